/*
 * Checks spreadsheet references under grid edits. A formula goes through
 * rewriteOutsideStringLiterals, which hands the stretches between string literals to a callback;
 * the callback picks shiftReferences or remapRowReferences according to the case. Two suites share
 * that one test body, and separate tests cover column letters and the map of row or column sizes.
 */
#include "core/a1reference.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace ks::core {
namespace {

TEST(A1ReferenceTest, ColumnLetters)
{
    // Indexes start at 0. There is no zero digit in this numbering, so Z (25) is followed by AA
    // (26), and ZZ (701) by AAA (702).
    const std::vector<std::pair<int, const char*>> cases{
        {0, "A"},    {25, "Z"},  {26, "AA"},    {51, "AZ"}, {52, "BA"},
        {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}, {-1, ""},
    };
    for (const auto& [index, letters] : cases)
        EXPECT_EQ(columnLetters(index), letters) << index;
}

// How a formula (the text after "=") is rewritten by one grid edit.
struct RewriteCase
{
    const char* name;
    enum Edit { InsertRow, DeleteRow, InsertColumn, DeleteColumn, Remap } edit;
    // Counts from 0, so index 1 means row 2 or column B.
    int index;  // unused for Remap
    const char* formula;
    const char* expected;
};

// Empty, but needed as the name under which both instantiations below attach their cases to the
// same TEST_P.
class ReferenceRewriteExamples : public testing::TestWithParam<RewriteCase>
{
};

TEST_P(ReferenceRewriteExamples, RewritesOutsideStringLiterals)
{
    const RewriteCase& c = GetParam();
    // The rows 0..2 of a block sorted into the order 2, 0, 1.
    const RowPermutation sorted{{0, 1}, {1, 2}, {2, 0}};
    // The second argument chooses rows (true) or columns (false). A last argument of 1 inserts,
    // and both 0 and -1 are expected to delete.
    const auto rewrite = [&](QStringView stretch) {
        switch (c.edit) {
        case RewriteCase::InsertRow: return shiftReferences(stretch, true, c.index, 1);
        case RewriteCase::DeleteRow: return shiftReferences(stretch, true, c.index, 0);
        case RewriteCase::InsertColumn: return shiftReferences(stretch, false, c.index, 1);
        case RewriteCase::DeleteColumn: return shiftReferences(stretch, false, c.index, -1);
        case RewriteCase::Remap: return remapRowReferences(stretch, sorted);
        }
        // Reached only if edit holds none of the listed values; it keeps the lambda returning a
        // string on every path.
        return stretch.toString();
    };
    EXPECT_EQ(rewriteOutsideStringLiterals(QString::fromUtf8(c.formula), rewrite),
              QString::fromUtf8(c.expected))
        << c.name;
}

// Each end of a range moves by itself: deleting row 3 turns A1:A5 into A1:A4, but in A1:A3 it hits
// the end itself and gives A1:#REF!. A reference that does not move is still written anew, so a01
// becomes A1.
INSTANTIATE_TEST_SUITE_P(
    Shifting, ReferenceRewriteExamples,
    testing::Values(
        RewriteCase{"row inserted before row 2 moves later rows, absolute ones too",
                    RewriteCase::InsertRow, 1, "A1+A2+$B$3", "A1+A3+$B$4"},
        RewriteCase{"deleted row inside a range shrinks it", RewriteCase::DeleteRow, 2,
                    "SUM(A1:A5)", "SUM(A1:A4)"},
        RewriteCase{"reference into a deleted row", RewriteCase::DeleteRow, 0, "A1*2",
                    "#REF!*2"},
        RewriteCase{"range ends shift independently (row 2)", RewriteCase::DeleteRow, 1,
                    "A1:A3", "A1:A2"},
        RewriteCase{"range ends shift independently (row 1)", RewriteCase::DeleteRow, 0,
                    "A1:A3", "#REF!:A2"},
        RewriteCase{"range ends shift independently (row 3)", RewriteCase::DeleteRow, 2,
                    "A1:A3", "A1:#REF!"},
        RewriteCase{"a deleted absolute reference loses its markers", RewriteCase::DeleteRow,
                    2, "$B$3+1", "#REF!+1"},
        RewriteCase{"every reference is written again", RewriteCase::InsertColumn, 5,
                    "a01+1", "A1+1"},
        RewriteCase{"column inserted before B", RewriteCase::InsertColumn, 1,
                    "B1+A1+$C$10", "C1+A1+$D$10"},
        RewriteCase{"column B deleted", RewriteCase::DeleteColumn, 1, "A1+B1+C1",
                    "A1+#REF!+B1"},
        RewriteCase{"string literal kept, reference shifted", RewriteCase::InsertRow, 0,
                    "CONCAT(\"B2\",B2)", "CONCAT(\"B2\",B3)"},
        RewriteCase{"quote pair stays inside the literal", RewriteCase::InsertRow, 0,
                    "\"\"\"A1\"\"\"&A1", "\"\"\"A1\"\"\"&A2"},
        RewriteCase{"unclosed literal runs to the end", RewriteCase::InsertRow, 0,
                    "A1&\"A1", "A2&\"A1"},
        RewriteCase{"a row number beyond int is left as it stands", RewriteCase::InsertRow, 0,
                    "A99999999999+A1", "A99999999999+A2"}));

// The permutation maps old row to new row, counted from 0: B2 is row 1, which goes to 2, hence B3,
// and $b$3 goes from 2 to 0, hence $b$1. Unlike shifting, this leaves the case of the letters
// alone, and both ends of a range stay put.
INSTANTIATE_TEST_SUITE_P(
    Remapping, ReferenceRewriteExamples,
    testing::Values(
        RewriteCase{"single reference follows its row", RewriteCase::Remap, 0, "B2*2", "B3*2"},
        RewriteCase{"range ends stay", RewriteCase::Remap, 0, "SUM(B1:B3)", "SUM(B1:B3)"},
        RewriteCase{"letters and markers stay as typed", RewriteCase::Remap, 0, "$b$3+b01",
                    "$b$1+b2"},
        RewriteCase{"rows outside the block stay", RewriteCase::Remap, 0, "C9", "C9"},
        RewriteCase{"literals are not remapped", RewriteCase::Remap, 0, "\"B2\"&B2",
                    "\"B2\"&B3"}));

TEST(A1ReferenceTest, ShiftSizeMap)
{
    const SpreadsheetSizeMap sizes{{1, 50}, {2, 60}, {4, 80}};
    // Deleting index 1 drops its size 50 and moves the later keys down, 2 to 1 and 4 to 3.
    // Inserting at 2 moves keys 2 and 4 up and leaves 1 alone.
    EXPECT_EQ(shiftSizeMap(sizes, 1, 0), (SpreadsheetSizeMap{{1, 60}, {3, 80}}));
    EXPECT_EQ(shiftSizeMap(sizes, 2, 1), (SpreadsheetSizeMap{{1, 50}, {3, 60}, {5, 80}}));
    // An edit beyond the last key changes nothing.
    EXPECT_EQ(shiftSizeMap(sizes, 9, 0), sizes);
}

} // namespace
} // namespace ks::core
