#include "mcp/tools/world/worldoverview.h"

#include "app/formats/objecttitle.h"
#include "app/storage/mountedlibraries.h"
#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "app/text/utf8phrasesearch.h"
#include "core/chunkedwork.h"
#include "core/categoryoutline.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/objectruns.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "mcp/server/indexes.h"
#include "mcp/server/textindex.h"
#include "mcp/server/worldlookup.h"

#include <QDir>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ks::app {

namespace {

constexpr int deepestListedLevel = 32;
constexpr qsizetype searchCap = 50;
constexpr qsizetype snippetContext = 40;
constexpr qsizetype overviewSummaryLimit = 80;

// Why the load passed over the file, in the overview's short words.
QString passedOverWords(const QString& path)
{
    const PassedOverFile file = passedOverFile(path);
    if (file.linkOutside)
        return QStringLiteral("a link that leads out of the project folder; not read");
    if (!file.tooLarge)
        return QStringLiteral("not a regular file but a pipe, a socket or a device");
    QString words = QStringLiteral("%1, larger than the %2 a project file may be; not opened")
                        .arg(fileSizeText(file.size),
                             fileSizeText(ProjectFileRecord::maxReadSize()));
    if (!file.kind.isEmpty())
        words.prepend(file.title.isEmpty()
                          ? QStringLiteral("%1: ").arg(file.kind)
                          : QStringLiteral("%1 \u201C%2\u201D: ").arg(file.kind, file.title));
    return words;
}

void appendContentsSection(const core::Project& project, const QStringList& passedOver,
                           QStringList& lines)
{
    // Ordered by the kind's file name, as the section lists them.
    std::map<QString, int> counts;
    for (const auto& [id, object] : project.objects())
        if (!object->aiExcluded())
            ++counts[core::objectKindToString(object->kind())];
    lines.append(QStringLiteral("## Contents"));
    if (counts.empty())
        lines.append(QStringLiteral("The project is empty so far."));
    for (const auto& [kind, count] : counts)
        lines.append(QStringLiteral("- %1: %2").arg(kind, QString::number(count)));
    // Nothing was read from them, so whatever they were meant to hold is not counted above.
    for (const QString& path : passedOver)
        lines.append(QStringLiteral("- passed over: %1 (%2)")
                         .arg(QDir::toNativeSeparators(path), passedOverWords(path)));
}

void appendCategoryLines(const core::CategoryOutline& outline,
                         const QHash<core::ContentId, int>& counts, const core::Category& root,
                         int depth, QStringList& lines, std::unordered_set<core::ContentId>& listed)
{
    std::vector<std::pair<const core::Category*, int>> stack{{&root, depth}};
    while (!stack.empty()) {
        const auto [category, level] = stack.back();
        stack.pop_back();
        // A category is listed once, which also ends a parent cycle stored in damaged files.
        if (level > deepestListedLevel || !listed.insert(category->id()).second)
            continue;
        lines.append(QStringLiteral("%1- %2 (%3)")
                         .arg(QString(level * 2, QLatin1Char(' ')), category->name(),
                              QString::number(counts.value(category->id(), 0))));
        const auto& children = outline.children(category->id());
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.emplace_back(*child, level + 1);
    }
}

void appendCategorySection(const core::Project& project, QStringList& lines)
{
    QHash<core::ContentId, int> counts;
    for (const auto& [id, object] : project.objects())
        if (object->kind() == core::ObjectKind::Entity && !object->aiExcluded())
            ++counts[static_cast<const core::Entity&>(*object).categoryId()];
    lines.append(QStringLiteral("## Categories"));
    const core::Taxonomy& taxonomy = project.taxonomy();
    // Read once: asking the taxonomy for each category's children scans all of them.
    const core::CategoryOutline outline(taxonomy);
    const auto& roots = outline.children(core::ContentId());
    const core::UnplacedCategories unplaced = core::unplacedCategories(taxonomy);
    if (roots.empty() && unplaced.loopHeads.empty()) {
        lines.append(QStringLiteral("No categories yet."));
        return;
    }
    std::unordered_set<core::ContentId> listed;
    for (const core::Category* root : roots)
        appendCategoryLines(outline, counts, *root, 0, lines, listed);
    // Files of other programs can hold categories whose parent links loop: they are listed
    // from one category of each loop, and said to loop, rather than left out.
    if (!unplaced.loopHeads.empty()) {
        lines.append(QStringLiteral("%1 category(ies) have parent links that loop back to "
                                    "them; listed from one of each loop:")
                         .arg(unplaced.inLoops.size()));
        for (const core::ContentId& head : unplaced.loopHeads)
            if (const core::Category* category = taxonomy.find(head))
                appendCategoryLines(outline, counts, *category, 0, lines, listed);
    }
}

void appendCalendarSection(const core::Project& project, QStringList& lines)
{
    const core::Calendar& calendar = project.calendar();
    lines.append(QStringLiteral("## Calendar"));
    const QString era = calendar.eraName().isEmpty()
                            ? QStringLiteral("no era label")
                            : QStringLiteral("era '%1'").arg(calendar.eraName());
    lines.append(QStringLiteral("%1 months, %2 days per year, %3.")
                     .arg(QString::number(calendar.months().size()),
                          QString::number(calendar.daysPerYear()), era));
    if (!project.audiences().empty())
        lines.append(QStringLiteral("Audiences: %1.")
                         .arg(QStringList(project.audiences().begin(), project.audiences().end())
                                  .join(QStringLiteral(", "))));
}

void appendLibrariesSection(const core::Project& project, const MountedLibraries& libraries,
                            QStringList& lines)
{
    lines.append(QStringLiteral("## Mounted libraries"));
    if (project.libraryMounts().empty()) {
        lines.append(QStringLiteral("No mounted libraries."));
        return;
    }
    for (const core::LibraryMount& mount : project.libraryMounts()) {
        QString line = QStringLiteral("- %1 -- %2 (%3)")
                           .arg(mount.name,
                                mount.writable ? QStringLiteral("read/write")
                                               : QStringLiteral("read-only"),
                                mount.path);
        // A library that could not be read holds nothing here: say why, so that its
        // objects' absence is not taken for an empty library.
        for (const UnmountedLibrary& skipped : libraries.unmounted())
            if (skipped.name == mount.name && skipped.path == mount.path) {
                line += QStringLiteral(" -- not loaded: %1").arg(skipped.problem);
                break;
            }
        lines.append(line);
        // Nothing was read from them, as of the project's own.
        for (const MountedLibrary& library : libraries.libraries())
            if (library.name == mount.name && library.path == mount.path) {
                for (const QString& path : library.passedOver)
                    lines.append(QStringLiteral("  - passed over: %1 (%2)")
                                     .arg(QDir::toNativeSeparators(path), passedOverWords(path)));
                break;
            }
    }
}

QString hitLine(const SourcedObject& sourced, const QString& detail)
{
    QString line = QStringLiteral("- %1 (%2)").arg(objectTitle(sourced.object),
                                                  objectDescription(sourced));
    if (!detail.isEmpty())
        line += QStringLiteral(" -- %1").arg(detail);
    return line;
}

QString searchSummary(const SourcedObject& sourced)
{
    QString summary;
    if (sourced.object->kind() == core::ObjectKind::Entity)
        summary = static_cast<const core::Entity&>(*sourced.object)
                      .value(QStringLiteral("summary"))
                      .value_or(QString());
    else if (sourced.object->kind() == core::ObjectKind::Document)
        summary = static_cast<const core::Document&>(*sourced.object).synopsis();
    return elideText(summary, overviewSummaryLimit);
}

// The body around the first occurrence, with dots where the body goes on.
QString bodySnippet(const QString& body, qsizetype position, qsizetype length)
{
    qsizetype start = std::max<qsizetype>(position - snippetContext, 0);
    qsizetype end = std::min(position + length + snippetContext, body.size());
    // Keep surrogate pairs whole at both cuts.
    if (start > 0 && body.at(start).isLowSurrogate())
        --start;
    if (end < body.size() && body.at(end).isLowSurrogate())
        ++end;
    QString snippet = body.mid(start, end - start).simplified();
    if (start > 0)
        snippet.prepend(QStringLiteral("..."));
    if (end < body.size())
        snippet.append(QStringLiteral("..."));
    return snippet;
}

// The query as the search looks for it in stored bodies, most of them without decoding.
class BodyQuery
{
public:
    explicit BodyQuery(const QString& query) : search_(query) {}

    bool isHeldBy(const core::Document& document) const
    {
        return search_.isIn(document.bodyUtf8());
    }

private:
    Utf8PhraseSearch search_;
};

enum class SearchHit { None, Title, Alias, Body };

// How an object with this title and kind meets the query; object() gives the object
// itself, asked for only when the title alone cannot tell. namesMayHold, bodyMayHold:
// false when the title and aliases, or the body, are known not to contain the query.
template <typename Object>
SearchHit searchHit(const QString& title, core::ObjectKind kind, Object object,
                    const QString& query, const BodyQuery& bodyQuery, bool namesMayHold,
                    bool bodyMayHold)
{
    if (title.isEmpty())
        return SearchHit::None;
    if (namesMayHold && title.contains(query, Qt::CaseInsensitive))
        return SearchHit::Title;
    if (kind == core::ObjectKind::Entity) {
        if (!namesMayHold)
            return SearchHit::None;
        for (const QString& alias : static_cast<const core::Entity&>(*object()).aliases())
            if (alias.contains(query, Qt::CaseInsensitive))
                return SearchHit::Alias;
        return SearchHit::None;
    }
    if (kind != core::ObjectKind::Document || !bodyMayHold)
        return SearchHit::None;
    return bodyQuery.isHeldBy(static_cast<const core::Document&>(*object())) ? SearchHit::Body
                                                                            : SearchHit::None;
}

QString searchHitLine(const SourcedObject& sourced, SearchHit hit, const QString& query)
{
    if (hit == SearchHit::Title)
        return hitLine(sourced, searchSummary(sourced));
    if (hit == SearchHit::Alias) {
        for (const QString& alias : static_cast<const core::Entity&>(*sourced.object).aliases())
            if (alias.contains(query, Qt::CaseInsensitive))
                return hitLine(sourced, QStringLiteral("alias '%1'").arg(alias));
    }
    const QString body = static_cast<const core::Document&>(*sourced.object).body();
    return hitLine(sourced,
                   bodySnippet(body, body.indexOf(query, 0, Qt::CaseInsensitive), query.size()));
}

// Calls take(id, hit) for every object of the open project and its libraries that the
// query hits, in id order, objects kept from AI left out. The index's signatures rule out
// most objects without a look at them, and its titles answer most of the rest; without the
// index (or for a query too short for signatures) every object is looked at. While the index
// is still being built, right after the project opened, the objects are looked at rather than
// waited for: reading every text for it costs many times what one search does.
template <typename Take>
void forEachHit(Workspace& workspace, const QString& query, Take take)
{
    core::Project& open = *workspace.project();
    const McpTextIndex* index = McpIndexes::findReady<McpTextIndex>(open);
    const McpTextIndex::Probe probe(query);
    const BodyQuery bodyQuery(query);
    if (index && probe.rulesOut()) {
        MountedLibraries& libraries = workspace.libraries();
        // The rows and the project's objects both go in id order: without libraries each
        // object is met by walking on through the project, where a lookup from the top for
        // every row that may hit costs more than the rest of a search for a common word.
        auto next = open.objects().begin();
        const auto end = open.objects().end();
        for (const McpTextIndex::Row& row : index->rows()) {
            const bool name = row.nameMayContain(probe);
            const bool body = row.kind == core::ObjectKind::Document && row.textMayContain(probe);
            if ((!name && !body) || row.aiExcluded)
                continue;
            const auto object = [&]() -> const core::ContentObject* {
                if (!libraries.isEmpty())
                    return libraries.findObject(open, row.id);
                while (next != end && next->first < row.id)
                    ++next;
                return next != end && next->first == row.id ? next->second.get() : nullptr;
            };
            if (const SearchHit hit =
                    searchHit(row.title, row.kind, object, query, bodyQuery, name, body);
                hit != SearchHit::None)
                take(row.id, hit);
        }
        return;
    }
    // Safe on several threads: it only reads the object.
    const auto hitOf = [&](const core::ContentObject* object) {
        if (object->aiExcluded())
            return SearchHit::None;
        return searchHit(objectTitle(object), object->kind(), [object] { return object; }, query,
                         bodyQuery, true, true);
    };
    if (!workspace.libraries().isEmpty()) {
        for (const SourcedObject& sourced : sourcedObjects(workspace))
            if (const SearchHit hit = hitOf(sourced.object); hit != SearchHit::None)
                take(sourced.object->id(), hit);
        return;
    }
    // The project's own objects in runs of neighbouring ids on a few threads, the hits then
    // taken in id order here; the builds ahead stand still meanwhile.
    const McpIndexes::CallFirst first;
    const auto runs = core::objectRuns(open, open.objects().size() / 400 + 1);
    std::vector<std::vector<std::pair<core::ContentId, SearchHit>>> hits(runs.size());
    core::forEachItem(runs.size(), [&](std::size_t i) {
        for (auto it = runs[i].first; it != runs[i].second; ++it)
            if (const SearchHit hit = hitOf(it->second.get()); hit != SearchHit::None)
                hits[i].emplace_back(it->first, hit);
    });
    for (const auto& run : hits)
        for (const auto& [id, hit] : run)
            take(id, hit);
}

} // namespace

McpToolResult getProjectOverview(Workspace& workspace)
{
    const core::Project& project = *workspace.project();
    QStringList lines;
    appendContentsSection(project, workspace.passedOverFiles(), lines);
    appendCategorySection(project, lines);
    appendCalendarSection(project, lines);
    appendLibrariesSection(project, workspace.libraries(), lines);
    return {true, lines.join(QLatin1Char('\n'))};
}

McpToolResult searchTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString query = stringArgument(arguments, QStringLiteral("query"));
    if (query.isEmpty())
        return {false, QStringLiteral("search needs a non-empty \"query\".")};
    // Title and alias hits come first, then body hits. Every hit counts, but only those
    // that can be shown are kept and written.
    std::vector<std::pair<core::ContentId, SearchHit>> titleHits;
    std::vector<core::ContentId> bodyHits;
    qsizetype titleTotal = 0;
    qsizetype bodyTotal = 0;
    forEachHit(workspace, query, [&](const core::ContentId& id, SearchHit hit) {
        if (hit == SearchHit::Body) {
            if (bodyTotal++ < searchCap)
                bodyHits.push_back(id);
        } else if (titleTotal++ < searchCap) {
            titleHits.emplace_back(id, hit);
        }
    });
    const qsizetype total = titleTotal + bodyTotal;
    if (total == 0)
        return {true, QStringLiteral("No matches for '%1'.").arg(query)};
    QStringList lines;
    for (const auto& [id, hit] : titleHits)
        lines.append(searchHitLine(sourcedObject(workspace, id), hit, query));
    for (const core::ContentId& id : bodyHits) {
        if (lines.size() == searchCap)
            break;
        lines.append(searchHitLine(sourcedObject(workspace, id), SearchHit::Body, query));
    }
    if (total > searchCap)
        lines.append(QStringLiteral("Showing %1 of %2 matches; refine the query to see the rest.")
                         .arg(QString::number(searchCap), QString::number(total)));
    return {true, lines.join(QLatin1Char('\n'))};
}

} // namespace ks::app
