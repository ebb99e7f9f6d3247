#include "app/storage/linediff.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>

namespace ks::app {

// Beside the type's own namespace, so that a failed comparison prints it.
void PrintTo(const DiffLine& line, std::ostream* out)
{
    *out << "{" << line.kind << " \"" << line.text.toStdString() << "\"}";
}

namespace {

constexpr int U = DiffLine::Unchanged;
constexpr int A = DiffLine::Added;
constexpr int R = DiffLine::Removed;

struct DiffCase
{
    const char* name;
    QString oldText;
    QString newText;
    std::vector<DiffLine> expected;
};

TEST(LineDiffTest, SmallTexts)
{
    const std::vector<DiffCase> cases = {
        {"two empty texts are one unchanged empty line", "", "", {{U, ""}}},
        {"empty old text", "", "a", {{R, ""}, {A, "a"}}},
        {"final line feed removed", "a\nb\n", "a\nb", {{U, "a"}, {U, "b"}, {R, ""}}},
        {"final line feed added", "a", "a\n", {{U, "a"}, {A, ""}}},
        {"replaced middle line: removal before addition",
         "a\nb\nc",
         "a\nB\nc",
         {{U, "a"}, {R, "b"}, {A, "B"}, {U, "c"}}},
        {"carriage return stays part of the line",
         "a\r\nb",
         "a\nb",
         {{R, "a\r"}, {A, "a"}, {U, "b"}}},
        {"comparison is case-sensitive and untrimmed",
         "Word\n x",
         "word\nx",
         {{R, "Word"}, {R, " x"}, {A, "word"}, {A, "x"}}},
        {"suffix never overlaps the prefix (old longer)", "x\nx\nx", "x\nx",
         {{U, "x"}, {U, "x"}, {R, "x"}}},
        {"suffix never overlaps the prefix (new longer)", "a", "a\na", {{U, "a"}, {A, "a"}}},
        {"swapped lines: the tie removes first", "a\nb", "b\na", {{R, "a"}, {U, "b"}, {A, "a"}}},
        {"insertion in the middle", "x\nb\ny", "x\na\nb\ny",
         {{U, "x"}, {A, "a"}, {U, "b"}, {U, "y"}}},
        {"deletion in the middle", "x\na\nb\ny", "x\nb\ny",
         {{U, "x"}, {R, "a"}, {U, "b"}, {U, "y"}}},
        {"common lines inside a changed middle",
         "1\na\nk\nb\n2",
         "3\nk\nc\n4",
         {{R, "1"}, {R, "a"}, {A, "3"}, {U, "k"}, {R, "b"}, {R, "2"}, {A, "c"}, {A, "4"}}},
        {"all new lines", "a\nb", "", {{R, "a"}, {R, "b"}, {A, ""}}},
    };
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(diffLines(c.oldText, c.newText), c.expected);
    }
}

// Lines "<prefix><k>" for k in [0, count), with every tenth line the same in both texts, so
// that an exact diff finds common lines while the size fallback must not.
QString numberedLines(const char* prefix, int count)
{
    QStringList lines;
    for (int k = 0; k < count; ++k)
        lines.append(k % 10 == 5 ? QStringLiteral("shared %1").arg(k)
                                 : QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(k));
    return lines.join(QLatin1Char('\n'));
}

TEST(LineDiffTest, LargeMiddleFallsBackOnlyAboveTheLimit)
{
    struct SizeCase
    {
        const char* name;
        int oldCount;
        int newCount;
        bool exact;
    };
    const std::vector<SizeCase> cases = {
        {"4000 by 4000 (16,000,000 cells) is diffed line by line", 4000, 4000, true},
        {"4000 by 4001 is just over the limit", 4000, 4001, false},
        {"5000 by 5000 gives all removed, then all added", 5000, 5000, false},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = diffLines(numberedLines("old ", c.oldCount),
                                     numberedLines("new ", c.newCount));
        const DiffStats stats = diffStats(lines);
        if (c.exact) {
            EXPECT_EQ(stats.unchanged, c.oldCount / 10);
            EXPECT_EQ(stats.removed, c.oldCount - c.oldCount / 10);
        } else {
            EXPECT_EQ(stats, (DiffStats{c.newCount, c.oldCount, 0}));
            ASSERT_EQ(lines.size(), std::size_t(c.oldCount + c.newCount));
            for (std::size_t k = 0; k < lines.size(); ++k)
                ASSERT_EQ(lines[k].kind, k < std::size_t(c.oldCount) ? R : A) << k;
            EXPECT_EQ(lines.front().text, "old 0");
            EXPECT_EQ(lines.back().text, QStringLiteral("new %1").arg(c.newCount - 1));
        }
    }
}

TEST(LineDiffTest, LargeFallbackKeepsCommonPrefixAndSuffix)
{
    const QString head = QStringLiteral("title\n");
    const QString tail = QStringLiteral("\nthe end");
    const auto lines = diffLines(head + numberedLines("old ", 5000) + tail,
                                 head + numberedLines("new ", 5000) + tail);
    EXPECT_EQ(diffStats(lines), (DiffStats{5000, 5000, 2}));
    EXPECT_EQ(lines.front(), (DiffLine{U, "title"}));
    EXPECT_EQ(lines.back(), (DiffLine{U, "the end"}));
}

// Every old line appears once as unchanged or removed, every new line once as unchanged or
// added, each in its text's order; and the same inputs always give the same lines.
TEST(LineDiffTest, OutputRebuildsBothTexts)
{
    std::mt19937 random(1234);
    const QStringList vocabulary = {"a", "b", "c", "", "d\r"};
    const auto randomText = [&] {
        QStringList lines;
        const int count = int(random() % 12);
        for (int k = 0; k <= count; ++k)
            lines.append(vocabulary[random() % vocabulary.size()]);
        return lines.join(QLatin1Char('\n'));
    };
    for (int round = 0; round < 500; ++round) {
        const QString oldText = randomText();
        const QString newText = randomText();
        SCOPED_TRACE(oldText.toStdString() + " -> " + newText.toStdString());
        const auto lines = diffLines(oldText, newText);
        QStringList oldLines;
        QStringList newLines;
        for (const DiffLine& line : lines) {
            if (line.kind != A)
                oldLines.append(line.text);
            if (line.kind != R)
                newLines.append(line.text);
        }
        EXPECT_EQ(oldLines.join(QLatin1Char('\n')), oldText);
        EXPECT_EQ(newLines.join(QLatin1Char('\n')), newText);
        EXPECT_EQ(diffLines(oldText, newText), lines);
    }
}

TEST(LineDiffTest, StatsCountEachKindAndIgnoreOthers)
{
    EXPECT_EQ(diffStats(diffLines("a\nb\nc", "a\nB\nc")), (DiffStats{1, 1, 2}));
    EXPECT_EQ(diffStats({}), (DiffStats{0, 0, 0}));
    EXPECT_EQ(diffStats({{A, "x"}, {A, "y"}, {R, "z"}, {7, "odd"}, {-1, "odd"}, {U, ""}}),
              (DiffStats{2, 1, 1}));
}

} // namespace
} // namespace ks::app
