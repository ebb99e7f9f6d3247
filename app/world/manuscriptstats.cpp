#include "app/world/manuscriptstats.h"

#include "app/timeline/htmltext.h"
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

bool isDoubleQuote(QChar c)
{
    return c == u'"' || c == QChar(0x201C) || c == QChar(0x201D);
}

struct QuoteSplit
{
    std::int64_t dialogue = 0;
    std::int64_t narration = 0;
};

QuoteSplit splitByQuotes(const QString& text)
{
    QuoteSplit split;
    bool insideQuotes = false;
    bool insideWord = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            insideWord = false;
        } else if (isDoubleQuote(c)) {
            insideQuotes = !insideQuotes;
            insideWord = false;
        } else if (!insideWord) {
            insideWord = true;
            ++(insideQuotes ? split.dialogue : split.narration);
        }
    }
    return split;
}

} // namespace

ManuscriptStats computeManuscriptStats(const core::Project& project)
{
    std::int64_t documents = 0;
    std::int64_t words = 0;
    std::int64_t characters = 0;
    std::int64_t longest = 0;
    std::int64_t shortest = 0;
    std::int64_t dialogue = 0;
    std::int64_t narration = 0;
    for (const core::ContentId& id : project.ids()) {
        const auto* document = project.findAs<core::Document>(id);
        if (!document)
            continue;
        const QString text = htmlToPlainText(document->body());
        const std::int64_t count = core::countWords(text);
        words += count;
        characters += text.size();
        longest = std::max(longest, count);
        shortest = documents == 0 ? count : std::min(shortest, count);
        ++documents;
        const QuoteSplit split = splitByQuotes(text);
        dialogue += split.dialogue;
        narration += split.narration;
    }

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
