#include "app/storage/linediff.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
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

// A long text edited in a few places far apart, as a chapter of thousands of paragraphs is
// when the writer types near its start and another program appends at its end: the few
// lines changed, however long the stretch between them, rather than the whole stretch
// removed and written anew.
TEST(LineDiffTest, FewChangesFarApartInALongText)
{
    struct FarCase
    {
        const char* name;
        int count;
        std::vector<int> changed; // lines rewritten
        int appended;             // lines added at the end
    };
    const std::vector<FarCase> cases = {
        {"6,000 lines, the 11th and the 5,990th rewritten", 6000, {10, 5989}, 0},
        {"8,000 lines, the 3rd rewritten and two appended", 8000, {2}, 2},
        {"5,000 lines, four rewritten", 5000, {1, 1200, 2500, 4998}, 0},
    };
    for (const FarCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList oldLines;
        for (int k = 0; k < c.count; ++k)
            oldLines.append(QStringLiteral("<p>paragraph %1 of the chapter</p>").arg(k));
        QStringList newLines = oldLines;
        for (const int k : c.changed)
            newLines[k] += QStringLiteral(" and more");
        for (int k = 0; k < c.appended; ++k)
            newLines.append(QStringLiteral("<p>appended %1</p>").arg(k));
        const auto lines = diffLines(oldLines.join(QLatin1Char('\n')),
                                     newLines.join(QLatin1Char('\n')));
        const int changed = int(c.changed.size());
        EXPECT_EQ(diffStats(lines),
                  (DiffStats{changed + c.appended, changed, c.count - changed}));
        for (const int k : c.changed) {
            const auto removed =
                std::find(lines.begin(), lines.end(), DiffLine{R, oldLines[k]});
            ASSERT_NE(removed, lines.end());
            ASSERT_NE(removed + 1, lines.end());
            EXPECT_EQ(*(removed + 1), (DiffLine{A, newLines[k]}));
        }
    }
}

// The lines a search of every pair of lines gives (the common first and last lines, then the
// longest common subsequence of the rest, a tie read as removed first), written out plainly:
// the diff must give exactly these, whatever part of the pairs it looks at.
std::vector<DiffLine> everyPairDiff(const QString& oldText, const QString& newText)
{
    QStringList a = oldText.split(QLatin1Char('\n'));
    QStringList b = newText.split(QLatin1Char('\n'));
    std::vector<DiffLine> head;
    std::vector<DiffLine> tail;
    while (!a.isEmpty() && !b.isEmpty() && a.front() == b.front()) {
        head.push_back({U, a.takeFirst()});
        b.removeFirst();
    }
    while (!a.isEmpty() && !b.isEmpty() && a.back() == b.back()) {
        tail.insert(tail.begin(), DiffLine{U, a.takeLast()});
        b.removeLast();
    }
    const std::size_t n = std::size_t(a.size());
    const std::size_t m = std::size_t(b.size());
    std::vector<std::vector<int>> table(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            table[i][j] = a[qsizetype(i)] == b[qsizetype(j)]
                              ? table[i + 1][j + 1] + 1
                              : std::max(table[i + 1][j], table[i][j + 1]);
    std::vector<DiffLine> out = head;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[qsizetype(i)] == b[qsizetype(j)]) {
            out.push_back({U, a[qsizetype(i++)]});
            ++j;
        } else if (j < m && (i == n || table[i + 1][j] < table[i][j + 1])) {
            out.push_back({A, b[qsizetype(j++)]});
        } else {
            out.push_back({R, a[qsizetype(i++)]});
        }
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

TEST(LineDiffTest, SameLinesAsASearchOfEveryPair)
{
    std::mt19937 random(77);
    const QStringList vocabulary = {"a", "b", "c", "", "d", "e"};
    const auto pick = [&] { return vocabulary[qsizetype(random() % vocabulary.size())]; };
    for (int round = 0; round < 600; ++round) {
        // Texts of up to 120 lines; the new one a copy with a few lines changed, added and
        // removed (ties abound with so few distinct lines), or, now and then, unrelated.
        QStringList oldLines;
        const int count = int(random() % 120);
        for (int k = 0; k <= count; ++k)
            oldLines.append(pick());
        QStringList newLines = oldLines;
        if (round % 10 == 0) {
            newLines.clear();
            for (int k = int(random() % 60); k >= 0; --k)
                newLines.append(pick());
        } else {
            for (int edits = int(random() % 25); edits > 0; --edits) {
                const qsizetype at = qsizetype(random() % std::uint32_t(newLines.size() + 1));
                switch (random() % 3) {
                case 0:
                    newLines.insert(at, pick());
                    break;
                case 1:
                    if (at < newLines.size())
                        newLines.removeAt(at);
                    break;
                default:
                    if (at < newLines.size())
                        newLines[at] = pick();
                }
            }
            if (newLines.isEmpty())
                newLines.append(pick());
        }
        const QString oldText = oldLines.join(QLatin1Char('\n'));
        const QString newText = newLines.join(QLatin1Char('\n'));
        SCOPED_TRACE(oldText.toStdString() + " -> " + newText.toStdString());
        ASSERT_EQ(diffLines(oldText, newText), everyPairDiff(oldText, newText));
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
