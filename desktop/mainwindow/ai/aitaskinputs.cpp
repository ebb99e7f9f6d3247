/*
 * Gathers text and names from the project for AI requests and turns their results into readable
 * text. The collecting functions walk project.objects(), pick objects by kind() and cast them down
 * on the strength of that test, so a kind and its class must stay in step. They hand back values
 * that can leave the GUI thread, while the formatting functions work from results alone.
 * resolveCategory differs: it reads the taxonomy and queues commands, sharing a cache and a
 * pending list with its caller from one call to the next.
 */
#include "desktop/mainwindow/ai/aitaskinputs.h"

#include "app/text/bodyplaintext.h"
#include "app/timeline/continuitychecker.h"
#include "core/codexcommands.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/randomtable.h"
#include "core/source.h"
#include "core/spreadsheet.h"
#include "core/statblock.h"
#include "core/task.h"
#include "core/taxonomy.h"
#include "core/timelineevent.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// Looks strings up in the context ks::desktop::AiController, so these free functions share that
// class's translations. With a context the catalogue does not know, Qt falls back to the source
// text.
QString tr(const char* text)
{
    return QCoreApplication::translate("ks::desktop::AiController", text);
}

// Gives an empty string both for an id that is not an entity and for an entity without a name;
// describeConflictEvents leaves the place or person out in either case.
QString entityName(const core::Project& project, core::ContentId id)
{
    const auto* entity = project.findAs<core::Entity>(id);
    return entity ? entity->name() : QString();
}

} // namespace

std::vector<app::BatchDocument> batchDocuments(const core::Project& project)
{
    std::vector<app::BatchDocument> documents;
    for (const auto& [id, object] : project.objects()) {
        // The kind test must come first, since it is what makes the static_cast below valid.
        // Excluded documents are dropped before their text is extracted.
        if (object->kind() != core::ObjectKind::Document || object->aiExcluded())
            continue;
        const auto& document = static_cast<const core::Document&>(*object);
        // The blank test runs on the converted text, not on the stored body, so a document that
        // holds markup but no words is left out too.
        QString text = app::bodyPlainText(document.body(), app::MarkdownBody::AsWritten);
        if (text.trimmed().isEmpty())
            continue;
        documents.push_back({id.toString(), document.title(), std::move(text)});
    }
    return documents;
}

QString batchReportText(const std::vector<app::BatchResult>& results, app::AiUsage& usage)
{
    QString report;
    for (const auto& result : results) {
        // Added before ok is looked at, so tokens spent on a failed item are counted as well. The
        // total is added to and not reset, so the caller decides where counting starts.
        usage += result.usage;
        const QString title = result.title.isEmpty() ? tr("(untitled)") : result.title;
        report += u"=== %1 ===\n"_s.arg(title);
        report += result.ok ? result.text : tr("[error] %1").arg(result.error);
        // The last section gets this blank line too; batchAiCommand trims it off before showing
        // the report.
        report += u"\n\n"_s;
    }
    return report;
}

app::ConversionExistingNames collectExistingNames(const core::Project& project)
{
    app::ConversionExistingNames names;
    for (const auto& [id, object] : project.objects()) {
        switch (object->kind()) {
        case core::ObjectKind::Entity: {
            const auto& entity = static_cast<const core::Entity&>(*object);
            names.entities.append(entity.name());
            // Aliases go into the same list as the names: an entity "Robert" with the alias "Bob"
            // adds two entries. Duplicates are kept.
            for (const QString& alias : entity.aliases())
                names.entities.append(alias);
            break;
        }
        case core::ObjectKind::TimelineEvent:
            names.timelineEvents.append(static_cast<const core::TimelineEvent&>(*object).title());
            break;
        case core::ObjectKind::Spreadsheet:
            names.spreadsheets.append(static_cast<const core::Spreadsheet&>(*object).title());
            break;
        case core::ObjectKind::Source:
            names.sources.append(static_cast<const core::Source&>(*object).title());
            break;
        case core::ObjectKind::Task:
            names.tasks.append(static_cast<const core::Task&>(*object).title());
            break;
        case core::ObjectKind::StatBlock:
            names.statBlocks.append(static_cast<const core::StatBlock&>(*object).title());
            break;
        case core::ObjectKind::RandomTable:
            names.randomTables.append(static_cast<const core::RandomTable&>(*object).title());
            break;
        default:
            break;
        }
    }
    // Plot threads are held in a list of their own on the project, so the loop over objects() does
    // not supply them.
    for (const auto& thread : project.plotThreads())
        names.plotThreads.append(thread.name);
    return names;
}

void appendApplySummary(app::ConversionLog& log, const app::ConversionApplyReport& report)
{
    const QString section = u"Applied"_s;
    app::appendConversionLog(log, section,
                             tr("Codex: %1 categories, %2 entities.")
                                 .arg(report.categories)
                                 .arg(report.entities));
    app::appendConversionLog(
        log, section,
        tr("Writing: %1 documents (%2 GM-restricted), %3 events, %4 eras, %5 spreadsheets.")
            .arg(report.documents)
            .arg(report.gmRestricted)
            .arg(report.events)
            .arg(report.eras)
            .arg(report.spreadsheets));
    // Each arg() fills the lowest marker still left, so the calls must follow the order %1 to %8.
    // A translation may move the markers about without a change here.
    app::appendConversionLog(log, section,
                             tr("World: %1 sources, %2 tasks, %3 plot threads, %4 languages, "
                                "%5 stat blocks, %6 roll tables, %7 maps, %8 media.")
                                 .arg(report.sources)
                                 .arg(report.tasks)
                                 .arg(report.plotThreads)
                                 .arg(report.languages)
                                 .arg(report.statBlocks)
                                 .arg(report.rollTables)
                                 .arg(report.maps)
                                 .arg(report.media));
    for (const QString& line : report.skipped)
        app::appendConversionLog(log, section, line);
}

QString manuscriptText(const core::Project& project)
{
    QString text;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Document)
            continue;
        // Tests the text so far and not the position, so empty bodies at the start add no
        // separator. Later ones do: "A", "" and "B" give "A", four line feeds and "B".
        if (!text.isEmpty())
            text += u"\n\n"_s;
        text += static_cast<const core::Document&>(*object).body();
    }
    return text;
}

QString voiceReferenceSample(const core::Project& project, core::ContentId currentDocument)
{
    QStringList bodies;
    for (const auto& [id, object] : project.objects()) {
        if (id == currentDocument || object->kind() != core::ObjectKind::Document)
            continue;
        const QString& body = static_cast<const core::Document&>(*object).body();
        // Blank bodies are skipped so that the sample is empty when no other document has prose,
        // which is what aiCheckVoice tests.
        if (!body.trimmed().isEmpty())
            bodies.append(body);
    }
    return bodies.join(u"\n\n"_s);
}

QString describeConflictEvents(const core::Project& project,
                               const app::TimelineConflict& conflict)
{
    QStringList lines;
    for (const core::ContentId& id : conflict.eventIds) {
        // A conflict can name an event that is not found in the project; it is passed over, and if
        // none is found the result is empty.
        const auto* event = project.findAs<core::TimelineEvent>(id);
        if (!event)
            continue;
        QStringList parts{event->title().isEmpty() ? tr("(untitled event)") : event->title(),
                          tr("starts at minute %1").arg(event->startMinute()),
                          tr("lasts %1 min").arg(event->durationMinutes())};
        const QString location = entityName(project, event->locationId());
        if (!location.isEmpty())
            parts.append(tr("at %1").arg(location));
        QStringList people;
        for (const core::ContentId& participant : event->participants()) {
            const QString name = entityName(project, participant);
            if (!name.isEmpty())
                people.append(name);
        }
        // The names use the same comma as the parts, so this part has to stay last: "Siege, starts
        // at minute 120, lasts 30 min, at Old Fort, with Ann, Bo".
        if (!people.isEmpty())
            parts.append(tr("with %1").arg(people.join(u", "_s)));
        lines.append(parts.join(u", "_s));
    }
    return lines.join(u'\n');
}

// The id of a new category is generated here, so the caller can refer to it before the category
// exists. The queued commands must be applied in order, because the field command names the
// category that the one before it adds.
core::ContentId resolveCategory(core::Taxonomy& taxonomy, const QString& name,
                                const QString& fieldLabel,
                                std::map<QString, core::ContentId>& cache,
                                std::vector<std::unique_ptr<core::Command>>& pending)
{
    const QString key = name.toLower();
    // A queued category is not in the taxonomy yet, so without the cache "Places" followed by
    // "places" would queue two categories.
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;

    core::ContentId id;
    bool hasSummary = false;
    for (const core::ContentId& candidate : taxonomy.ids()) {
        const core::Category* category = taxonomy.find(candidate);
        if (category && category->name().compare(name, Qt::CaseInsensitive) == 0) {
            id = candidate;
            // Noted while the category is at hand; for a new category the flag stays false, so it
            // gets the field as well.
            hasSummary = category->field(u"summary") != nullptr;
            break;
        }
    }
    if (id.isNull()) {
        id = core::ContentId::generate();
        pending.push_back(std::make_unique<core::AddCategoryCommand>(
            &taxonomy, core::Category(id, name)));
    }
    if (!hasSummary) {
        pending.push_back(std::make_unique<core::AddFieldCommand>(
            &taxonomy, id, core::FieldDefinition(u"summary"_s, fieldLabel, core::FieldType::Text)));
    }
    // Existing categories are cached too, otherwise a second entity of the same category would
    // queue the summary field again.
    cache.emplace(key, id);
    return id;
}

QString entityMatchLine(const QString& name, float score)
{
    // Scales before rounding: 0.874 gives 87, and 0.875 becomes 87.5 and gives 88.
    const auto percent = static_cast<long long>(std::lround(static_cast<double>(score) * 100.0));
    return tr("%1  (%2% match)").arg(name).arg(percent);
}

} // namespace ks::desktop
