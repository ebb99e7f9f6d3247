#pragma once
// Line-by-line comparison of two texts: the lines that turn the old text into the new one.
// Used by the three-way merge of external changes and shown by the external-changes review
// and the version history.

#include <QString>

#include <vector>

namespace ks::app {

// One output line of a diff, without its line feed.
struct DiffLine
{
    static constexpr int Unchanged = 0; // in both texts
    static constexpr int Added = 1;     // only in the new text
    static constexpr int Removed = 2;   // only in the old text

    int kind = Unchanged;
    QString text;

    friend bool operator==(const DiffLine&, const DiffLine&) = default;
};

struct DiffStats
{
    int added = 0;
    int removed = 0;
    int unchanged = 0;

    friend bool operator==(const DiffStats&, const DiffStats&) = default;
};

// Splits both texts at every "\n" (keeping empty parts, so "" is one empty line and a final
// line feed gives an empty last line; "\r" stays in its line) and lists every old line once as
// unchanged or removed and every new line once as unchanged or added, each in its text's
// order. Between two equally long alignments a changed line shows as its old form removed,
// then its new form added. The result is deterministic. The part left between the common
// first and last lines is searched at a cost of about its length times the lines added and
// removed; only when that search would exceed 16,000,000 line pairs (and so would a search of
// every pair of its lines), that part is given as all removed then all added rather than
// searched for common lines.
std::vector<DiffLine> diffLines(const QString& oldText, const QString& newText);

// Counts the lines of each kind; lines of any other kind are not counted.
DiffStats diffStats(const std::vector<DiffLine>& lines);

} // namespace ks::app
