/*
 * Tests the syllable lists, the names drawn from them and the way batches use seeds. Exact names
 * pin the draw order for a few seeds, and a pattern built from the same syllable lists checks the
 * shape of many more. A batch takes consecutive seeds, so a name in it can also be made alone from
 * its own seed.
 */
#include "app/world/namegenerator.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <vector>

namespace ks::app {
namespace {

// A pattern matching exactly the names a style can make: two or three start-and-middle
// pairs and one end, with the first letter upper-cased.
QRegularExpression namePattern(NameStyle style)
{
    const NameSyllables s = nameSyllables(style);
    const auto alternatives = [](const QStringList& list) {
        // Escaping makes the pattern match a syllable literally, whatever characters it holds.
        QStringList escaped;
        for (const QString& part : list)
            escaped.append(QRegularExpression::escape(part));
        // Without the group the bars would split the whole pattern instead of this one list.
        return "(?:" + escaped.join('|') + ")";
    };
    const QString pair = alternatives(s.starts) + alternatives(s.middles);
    // Matching ignores case because the syllables are lower-case but a name starts with a capital;
    // the capital itself needs a separate check.
    return QRegularExpression("^(?:" + pair + "){2,3}" + alternatives(s.ends) + "$",
                              QRegularExpression::CaseInsensitiveOption);
}

TEST(NameGeneratorTest, SyllableListsSplitAtSpaces)
{
    struct Case
    {
        NameStyle style;
        qsizetype starts, middles, ends;
        QString firstStart, lastEnd;
    };
    const std::vector<Case> cases = {
        {NameStyle::Fantasy, 14, 7, 10, "ael", "a"},
        {NameStyle::Harsh, 13, 6, 9, "gr", "nak"},
        {NameStyle::Elvish, 11, 7, 9, "el", "ith"},
    };
    for (const Case& c : cases) {
        const NameSyllables s = nameSyllables(c.style);
        EXPECT_EQ(s.starts.size(), c.starts);
        EXPECT_EQ(s.middles.size(), c.middles);
        EXPECT_EQ(s.ends.size(), c.ends);
        // Counts alone would miss a list of the right length with wrong edges, so one value from
        // either end is compared too.
        EXPECT_EQ(s.starts.first(), c.firstStart);
        EXPECT_EQ(s.ends.last(), c.lastEnd);
    }
}

TEST(NameGeneratorTest, NamesFollowTheDrawOrderOfTheSeed)
{
    // Computed by a separate implementation of the engine, draw rule and draw order.
    struct Case
    {
        NameStyle style;
        QStringList expected;
    };
    // The last row passes a value outside the three styles and expects the Fantasy names again.
    const std::vector<Case> cases = {
        {NameStyle::Fantasy, {"Therakaeaaeliaa", "Kaeiokaeerin", "Moriobeleaelior"}},
        {NameStyle::Harsh, {"Varagrumagrurnak", "Grumoggrumomok", "Khogmorogrogg"}},
        {NameStyle::Elvish, {"Naeafinaelioith", "Naeyafinewen", "Loryafineelyal"}},
        {NameStyle(7), {"Therakaeaaeliaa", "Kaeiokaeerin", "Moriobeleaelior"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        EXPECT_EQ(generateNames(c.style, 3, 7), c.expected);
        // Seeds 7, 8 and 9 make the batch, so its second name must equal the single name for seed
        // 8.
        EXPECT_EQ(generateName(c.style, 8), c.expected[1]);
    }
}

TEST(NameGeneratorTest, EveryNameHasTheStyleShape)
{
    for (NameStyle style : {NameStyle::Fantasy, NameStyle::Harsh, NameStyle::Elvish}) {
        SCOPED_TRACE(int(style));
        const QRegularExpression pattern = namePattern(style);
        const QStringList names = generateNames(style, 300, 0xfedcba9876543210u);
        // Stops here on a wrong count, as an empty batch would pass the loop below without
        // checking anything.
        ASSERT_EQ(names.size(), 300);
        for (const QString& name : names) {
            EXPECT_TRUE(pattern.match(name).hasMatch()) << name.toStdString();
            EXPECT_TRUE(name[0].isUpper()) << name.toStdString();
        }
    }
}

TEST(NameGeneratorTest, BatchesWrapTheSeedAndRefuseCountsBelowOne)
{
    EXPECT_TRUE(generateNames(NameStyle::Fantasy, 0, 1).isEmpty());
    EXPECT_TRUE(generateNames(NameStyle::Fantasy, -5, 1).isEmpty());
    // The seed after the largest 64-bit value wraps to 0 by unsigned arithmetic, so the batch
    // pairs this seed with 0.
    const std::uint64_t last = std::numeric_limits<std::uint64_t>::max();
    const QStringList wrapped = generateNames(NameStyle::Harsh, 2, last);
    EXPECT_EQ(wrapped, (QStringList{generateName(NameStyle::Harsh, last),
                                    generateName(NameStyle::Harsh, 0)}));
}

} // namespace
} // namespace ks::app
