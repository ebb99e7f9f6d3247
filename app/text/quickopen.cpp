#include "app/text/quickopen.h"

#include "app/storage/mountedlibraries.h"
#include "app/formats/objecttitle.h"
#include "app/timeline/htmltext.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"

#include <QStringList>

#include <algorithm>

namespace ks::app {

namespace {

constexpr std::int32_t titleWordScore = 10;
constexpr std::int32_t textWordScore = 1;
constexpr std::int32_t titlePrefixScore = 25;
constexpr qsizetype snippetLead = 20;
constexpr qsizetype snippetLength = 80;

bool passesFilter(const core::ContentObject& object, QuickOpenFilter filter)
{
    switch (filter) {
    case 1: return object.kind() == core::ObjectKind::Document;
    case 2: return object.kind() == core::ObjectKind::Entity;
    default: return true;
    }
}

} // namespace

QuickOpenScope quickOpenScope(const core::Project* project, const MountedLibraries* libraries)
{
    return {project, libraries};
}

QString quickOpenText(const core::ContentObject& object)
{
    // A rich-text body is searched and shown as the words the writer sees, never its markup.
    if (object.kind() == core::ObjectKind::Document)
        return htmlToPlainText(static_cast<const core::Document&>(object).body());
    if (object.kind() == core::ObjectKind::Entity) {
        const auto& entity = static_cast<const core::Entity&>(object);
        QStringList parts;
        for (const auto& [key, value] : entity.values())
            parts.append(value);
        for (const QString& alias : entity.aliases())
            parts.append(alias);
        return parts.join(QLatin1Char(' '));
    }
    return {};
}

std::vector<QuickOpenResult> quickOpenSearch(const QuickOpenScope& scope, const QString& query,
                                             QuickOpenFilter filter)
{
    std::vector<QuickOpenResult> results;
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty() || !scope.project)
        return results;
    // Only the space separates words: a tab typed into the query is part of a word.
    const QStringList words = needle.split(QLatin1Char(' '), Qt::SkipEmptyParts);

    const core::Project& project = *scope.project;
    const std::vector<core::ContentId> ids =
        scope.libraries ? scope.libraries->allObjectIds(project) : project.ids();
    for (const core::ContentId& id : ids) {
        const core::ContentObject* object =
            scope.libraries ? scope.libraries->findObject(project, id) : project.find(id);
        if (!object || !passesFilter(*object, filter))
            continue;

        const QString title = objectTitle(object);
        const QString text = quickOpenText(*object);
        const QString lowerTitle = title.toLower();
        const QString lowerText = text.toLower();

        std::int32_t score = 0;
        bool rejected = false;
        for (const QString& word : words) {
            if (lowerTitle.contains(word)) {
                score += titleWordScore;
            } else if (lowerText.contains(word)) {
                score += textWordScore;
            } else {
                rejected = true;
                break;
            }
        }
        if (rejected)
            continue;
        if (lowerTitle.startsWith(needle))
            score += titlePrefixScore;

        QString snippet;
        if (!text.isEmpty()) {
            const qsizetype at = lowerText.indexOf(words.front());
            const qsizetype start = at > snippetLead ? at - snippetLead : 0;
            // Full lower-casing can change the length of a few characters; the offset is
            // taken from the lowered text and clamped to the original.
            snippet = text.mid(std::min(start, text.size()), snippetLength).simplified();
        }
        results.push_back({id, title, snippet, score});
    }

    std::ranges::stable_sort(results, [](const QuickOpenResult& a, const QuickOpenResult& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.title < b.title;
    });
    return results;
}

} // namespace ks::app
