/*
 * Reduces the running totals of the documents' figures to a flat record of 32-bit counts. The
 * project overload gathers the totals and hands them to the other one, so both give the same
 * numbers for the same documents.
 */
#include "app/world/manuscriptstats.h"

#include "app/text/documentfigures.h"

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
    return computeManuscriptStats(DocumentFigures::of(project).totals());
}

ManuscriptStats computeManuscriptStats(const FigureTotals& totals)
{
    ManuscriptStats stats;
    stats.documents = clampCount(totals.documents);
    stats.words = clampCount(totals.words);
    stats.characters = clampCount(totals.characters);
    if (!totals.documentsByWords.empty()) {
        // The entries are ordered by word count, so the two ends hold the extremes. With no
        // documents both stay 0.
        stats.longest = clampCount(totals.documentsByWords.rbegin()->first);
        stats.shortest = clampCount(totals.documentsByWords.begin()->first);
    }
    // Divides the totals before they are clamped and drops the fraction: 100 words in 3 documents
    // average 33.
    stats.averageWords = totals.documents > 0 ? clampCount(totals.words / totals.documents) : 0;
    stats.dialogueWords = clampCount(totals.dialogueWords);
    stats.narrationWords = clampCount(totals.narrationWords);
    return stats;
}

} // namespace ks::app
