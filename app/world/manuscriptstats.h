#pragma once
// Counts over every document of the project: words, characters, the longest, shortest and
// average document, and words inside and outside quotation marks.

#include <cstdint>

namespace ks::core {
class Project;
}

namespace ks::app {

struct FigureTotals;

// Sums that would pass the largest int stop there.
struct ManuscriptStats
{
    std::int32_t documents = 0;
    std::int32_t words = 0;
    std::int32_t characters = 0; // UTF-16 code units of the plain text, spaces included
    std::int32_t longest = 0;
    std::int32_t shortest = 0;
    std::int32_t averageWords = 0;
    std::int32_t dialogueWords = 0;
    std::int32_t narrationWords = 0;

    friend bool operator==(const ManuscriptStats&, const ManuscriptStats&) = default;
};

// Every document of any kind, in id order, counted on the plain text of its body. Straight
// and curly double quotation marks all toggle dialogue, which starts afresh per document.
ManuscriptStats computeManuscriptStats(const core::Project& project);
// The same from the running totals of the documents' figures.
ManuscriptStats computeManuscriptStats(const FigureTotals& totals);

} // namespace ks::app
