#include "app/world/manuscriptstats.h"

#include "app/text/documentfigures.h"
#include "core/document.h"
#include "core/project.h"

#include <algorithm>
#include <limits>

namespace ks::app {

namespace {

std::int32_t clampCount(std::int64_t value)
{
    return std::int32_t(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

ManuscriptStats computeManuscriptStats(const core::Project& project)
{
    DocumentFigures figures;
    return computeManuscriptStats(project, figures);
}

ManuscriptStats computeManuscriptStats(const core::Project& project, DocumentFigures& figures)
{
    std::int64_t documents = 0;
    std::int64_t words = 0;
    std::int64_t characters = 0;
    std::int64_t longest = 0;
    std::int64_t shortest = 0;
    std::int64_t dialogue = 0;
    std::int64_t narration = 0;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Document)
            continue;
        const TextCounts& counts = figures.counts(static_cast<const core::Document&>(*object));
        words += counts.words;
        characters += counts.characters;
        longest = std::max<std::int64_t>(longest, counts.words);
        shortest = documents == 0 ? counts.words : std::min<std::int64_t>(shortest, counts.words);
        ++documents;
        dialogue += counts.dialogueWords;
        narration += counts.narrationWords;
    }
    figures.prune(project, std::size_t(documents));

    ManuscriptStats stats;
    stats.documents = clampCount(documents);
    stats.words = clampCount(words);
    stats.characters = clampCount(characters);
    stats.longest = clampCount(longest);
    stats.shortest = clampCount(shortest);
    stats.averageWords = documents > 0 ? clampCount(words / documents) : 0;
    stats.dialogueWords = clampCount(dialogue);
    stats.narrationWords = clampCount(narration);
    return stats;
}

} // namespace ks::app
