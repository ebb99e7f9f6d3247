/*
 * Tests a line-based three-way merge that cuts base, local and remote texts into a list of runs,
 * each marked as unchanged, changed on one side, changed alike or in conflict. The same runs then
 * feed the conflict check, the text with markers and the text resolved in favour of one side. A
 * table fixes exact results, random texts check rules that must hold for whatever input is drawn,
 * and git's own file merge serves as an outside reference where it is installed.
 */
#include "app/storage/threewaymerge.h"

#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <random>

namespace ks::app {

// Beside the type's own namespace, so that a failed comparison prints it.
void PrintTo(const MergeHunk& hunk, std::ostream* out)
{
    // Quotes each line so that a run holding one empty line, printed as [""], can be told from a
    // run with no lines, printed as [].
    const auto list = [](const std::vector<QString>& lines) {
        QStringList quoted;
        for (const QString& line : lines)
            quoted.append(u'"' + line + u'"');
        return u'[' + quoted.join(u", ") + u']';
    };
    *out << "{" << int(hunk.kind) << " base " << list(hunk.base).toStdString() << " local "
         << list(hunk.local).toStdString() << " remote " << list(hunk.remote).toStdString()
         << "}";
}

namespace {

using K = MergeHunkKind;

// An unchanged run carries its lines three times, once for each version, and not just in the base.
MergeHunk same(std::vector<QString> lines)
{
    return {K::Unchanged, lines, lines, lines};
}

// One row of the table: the three input texts, the runs they must give, and the three texts that
// must be rendered from those runs.
struct ThreeWayCase
{
    const char* name;
    QString base;
    QString local;
    QString remote;
    std::vector<MergeHunk> runs;
    QString marked;
    QString preferRemote; // resolveMerge with preferLocal false; preferring local is tested
                          // through the conflict-free text or the local side below
    QString preferLocal;
};

// One to eight lines drawn from a few short ones and the empty line, so that repeated lines
// and empty lines come up often.
QString shortRandomText(std::mt19937& random)
{
    static const QStringList vocabulary = {"a", "b", "c", "d", ""};
    QStringList lines;
    const int count = int(random() % 8);
    // The count is 0 to 7 and the loop includes it, so there is at least one line. A single empty
    // line joins to the empty string, which is how empty texts come up.
    for (int k = 0; k <= count; ++k)
        lines.append(vocabulary[random() % vocabulary.size()]);
    return lines.join(QLatin1Char('\n'));
}

TEST(ThreeWayMergeTest, RunsAndRenderings)
{
    // Texts are split at line feeds, so a final line feed leaves an empty last line: "x\n" is the
    // lines "x" and "", and the empty text is one empty line. That is why the case with an empty
    // base ends in an unchanged run of "". Changes join only when they overlap: in the chain case
    // local changes b and c, remote changes c and d, and the shared c makes one conflict over b, c
    // and d. Edits that merely touch, as in a to A beside b to B, stay apart.
    const std::vector<ThreeWayCase> cases = {
        {"three empty texts", "", "", "", {same({""})}, "", "", ""},
        {"edits on separate lines",
         "a\nb\nc", "a\nB\nc", "a\nb\nC",
         {same({"a"}), {K::LocalOnly, {"b"}, {"B"}, {"b"}}, {K::RemoteOnly, {"c"}, {"c"}, {"C"}}},
         "a\nB\nC", "a\nB\nC", "a\nB\nC"},
        {"neighbouring edits are separate runs",
         "a\nb", "A\nb", "a\nB",
         {{K::LocalOnly, {"a"}, {"A"}, {"a"}}, {K::RemoteOnly, {"b"}, {"b"}, {"B"}}},
         "A\nB", "A\nB", "A\nB"},
        {"insertions at the same place conflict",
         "a\nc", "a\nx\nc", "a\ny\nc",
         {same({"a"}), {K::Conflict, {}, {"x"}, {"y"}}, same({"c"})},
         "a\n<<<<<<< local\nx\n=======\ny\n>>>>>>> remote\nc", "a\ny\nc", "a\nx\nc"},
        {"the same insertion on both sides",
         "a\nc", "a\nx\nc", "a\nx\nc",
         {same({"a"}), {K::BothSame, {}, {"x"}, {"x"}}, same({"c"})},
         "a\nx\nc", "a\nx\nc", "a\nx\nc"},
        {"the same deletion on both sides",
         "a\nb\nc", "a\nc", "a\nc",
         {same({"a"}), {K::BothSame, {"b"}, {}, {}}, same({"c"})},
         "a\nc", "a\nc", "a\nc"},
        {"deleted locally, edited remotely",
         "a\nb\nc", "a\nc", "a\nB\nc",
         {same({"a"}), {K::Conflict, {"b"}, {}, {"B"}}, same({"c"})},
         "a\n<<<<<<< local\n=======\nB\n>>>>>>> remote\nc", "a\nB\nc", "a\nc"},
        {"last line edited keeps the final line feed",
         "a\nb\n", "a\nB\n", "a\nb\n",
         {same({"a"}), {K::LocalOnly, {"b"}, {"B"}, {"b"}}, same({""})},
         "a\nB\n", "a\nB\n", "a\nB\n"},
        {"overlapping changes join into one conflict",
         "a\nb\nc\nd", "a\nX\nY\nd", "a\nb\nZ\nd",
         {same({"a"}), {K::Conflict, {"b", "c"}, {"X", "Y"}, {"b", "Z"}}, same({"d"})},
         "a\n<<<<<<< local\nX\nY\n=======\nb\nZ\n>>>>>>> remote\nd", "a\nb\nZ\nd",
         "a\nX\nY\nd"},
        {"a chain of overlaps on alternating sides joins into one run",
         "a\nb\nc\nd\ne", "a\nB\nC\nd\ne", "a\nb\nC\nD\ne",
         {same({"a"}), {K::Conflict, {"b", "c", "d"}, {"B", "C", "d"}, {"b", "C", "D"}},
          same({"e"})},
         "a\n<<<<<<< local\nB\nC\nd\n=======\nb\nC\nD\n>>>>>>> remote\ne", "a\nb\nC\nD\ne",
         "a\nB\nC\nd\ne"},
        {"an insertion where the other side's change ends is not joined",
         "a\nb\nc", "a\nb\nX\nc", "a\nB\nc",
         {same({"a"}), {K::RemoteOnly, {"b"}, {"b"}, {"B"}}, {K::LocalOnly, {}, {"X"}, {}},
          same({"c"})},
         "a\nB\nX\nc", "a\nB\nX\nc", "a\nB\nX\nc"},
        {"changes at both ends, nothing in common",
         "a", "x", "y",
         {{K::Conflict, {"a"}, {"x"}, {"y"}}},
         "<<<<<<< local\nx\n=======\ny\n>>>>>>> remote", "y", "x"},
        {"against an empty base",
         "", "x\n", "y\n",
         {{K::Conflict, {}, {"x"}, {"y"}}, same({""})},
         "<<<<<<< local\nx\n=======\ny\n>>>>>>> remote\n", "y\n", "x\n"},
        {"a paragraph one side added after the line both changed is no conflict",
         "a\nb", "a\nB mine", "a\nB theirs\n\nnew",
         {same({"a"}), {K::Conflict, {"b"}, {"B mine"}, {"B theirs"}},
          {K::RemoteOnly, {}, {}, {"", "new"}}},
         "a\n<<<<<<< local\nB mine\n=======\nB theirs\n>>>>>>> remote\n\nnew",
         "a\nB theirs\n\nnew", "a\nB mine\n\nnew"},
        {"a line added before the edited one is told apart by likeness",
         "The door was shut.", "Added here.\nThe door was shut tight.",
         "The door was shut, then.",
         {{K::LocalOnly, {}, {"Added here."}, {}},
          {K::Conflict, {"The door was shut."}, {"The door was shut tight."},
           {"The door was shut, then."}}},
         "Added here.\n<<<<<<< local\nThe door was shut tight.\n=======\n"
         "The door was shut, then.\n>>>>>>> remote",
         "Added here.\nThe door was shut, then.", "Added here.\nThe door was shut tight."},
        {"lines both sides added at the same end stay in the conflict",
         "a", "A\nx", "AA\ny",
         {{K::Conflict, {"a"}, {"A", "x"}, {"AA", "y"}}},
         "<<<<<<< local\nA\nx\n=======\nAA\ny\n>>>>>>> remote", "AA\ny", "A\nx"},
        {"appended on one side, first line edited on the other",
         "a\nb\nc", "A\nb\nc", "a\nb\nc\nd",
         {{K::LocalOnly, {"a"}, {"A"}, {"a"}}, same({"b", "c"}), {K::RemoteOnly, {}, {}, {"d"}}},
         "A\nb\nc\nd", "A\nb\nc\nd", "A\nb\nc\nd"},
    };
    for (const ThreeWayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The renderings below work on these computed runs and not on the expected ones, so a
        // wrong merge can fail several checks of the same case at once.
        const auto runs = mergeThreeWay(c.base, c.local, c.remote);
        EXPECT_EQ(runs, c.runs);
        // The expected answer is derived from the kinds in the table, so a row needs no separate
        // flag that could disagree with its runs.
        const bool conflict = std::any_of(c.runs.begin(), c.runs.end(), [](const MergeHunk& h) {
            return h.kind == K::Conflict;
        });
        EXPECT_EQ(mergeHasConflicts(runs), conflict);
        EXPECT_EQ(renderMergeWithMarkers(runs, "local", "remote"), c.marked);
        // The preference decides only the conflicts. Changes made by one side are kept either way:
        // "Added here." from the local text appears in both resolved texts of its case.
        EXPECT_EQ(resolveMerge(runs, false), c.preferRemote);
        EXPECT_EQ(resolveMerge(runs, true), c.preferLocal);
    }
}

TEST(ThreeWayMergeTest, LabelsAreUsedAsGiven)
{
    // All three texts are one differing line, so the result is a single conflict. The label with a
    // space must come out unaltered, and no line feed follows the last marker because none of the
    // texts ends in one.
    const auto runs = mergeThreeWay("a", "b", "c");
    EXPECT_EQ(renderMergeWithMarkers(runs, "mine", "disk copy"),
              "<<<<<<< mine\nb\n=======\nc\n>>>>>>> disk copy");
}

// Whatever the texts, the runs cut each version into consecutive pieces: joining every run's
// base, local or remote lines gives back that version, no run is empty, unchanged runs hold
// equal lines, and no two stretches of untouched lines sit side by side.
TEST(ThreeWayMergeTest, RunsCoverEveryVersionExactly)
{
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 random(99);
    const auto randomText = [&] { return shortRandomText(random); };
    // The member argument is a pointer to one of the three line lists, which lets one function
    // rebuild whichever version is asked for. Joining with line feeds undoes the split: "a" and ""
    // give "a\n" again.
    const auto joined = [](const std::vector<MergeHunk>& runs, auto member) {
        QStringList lines;
        for (const MergeHunk& run : runs)
            for (const QString& line : run.*member)
                lines.append(line);
        return lines.join(QLatin1Char('\n'));
    };
    for (int round = 0; round < 2000; ++round) {
        const QString base = randomText();
        // In about a third of the rounds a side is simply the base, so that the checks for
        // one-sided changes below come up often. Two random texts would seldom be equal by chance.
        const QString local = random() % 3 == 0 ? base : randomText();
        const QString remote = random() % 3 == 0 ? base : randomText();
        SCOPED_TRACE((base + " | " + local + " | " + remote).toStdString());
        const auto runs = mergeThreeWay(base, local, remote);
        EXPECT_EQ(joined(runs, &MergeHunk::base), base);
        EXPECT_EQ(joined(runs, &MergeHunk::local), local);
        EXPECT_EQ(joined(runs, &MergeHunk::remote), remote);
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const MergeHunk& run = runs[k];
            EXPECT_FALSE(run.base.empty() && run.local.empty() && run.remote.empty());
            if (run.kind == K::Unchanged) {
                EXPECT_EQ(run.local, run.base);
                EXPECT_EQ(run.remote, run.base);
                if (k > 0) {
                    EXPECT_NE(runs[k - 1].kind, K::Unchanged);
                }
            }
        }
        if (local == remote) {
            EXPECT_EQ(resolveMerge(runs, true), local);
        }
        // The preference points at the side that did not change, and the remote text must win all
        // the same. If a remote edit were wrongly reported as a conflict, preferring local would
        // bring back the base lines and the check would fail.
        if (local == base) {
            EXPECT_EQ(resolveMerge(runs, true), remote);
        }
        // The mirror case: remote is untouched, so even preferring remote must give the local
        // text.
        if (remote == base) {
            EXPECT_EQ(resolveMerge(runs, false), local);
        }
    }
}

// A long text that both sides changed in a few places (a chapter the writer types in while an
// agent appends) merges as its changed middle does, the lines around it left as they are: the
// same runs as the middle's own merge with the shared lines added at either end, whichever
// lines the middle repeats.
TEST(ThreeWayMergeTest, ALongTextMergesAsItsChangedMiddle)
{
    std::mt19937 random(7);
    const auto randomText = [&] { return shortRandomText(random); };
    std::vector<QString> head;
    std::vector<QString> tail;
    for (int i = 0; i < 40; ++i) {
        // The numbered lines differ from one another, from those after the middle and from the
        // short random vocabulary, so none of them can match a line elsewhere in the text.
        head.push_back(QStringLiteral("<p>Paragraph %1 before.</p>").arg(i));
        tail.push_back(QStringLiteral("<p>Paragraph %1 after.</p>").arg(i));
    }
    const auto around = [&](const QString& middle) {
        QStringList lines(head.begin(), head.end());
        // The middle goes in as one element that may hold line feeds itself; after the join it
        // counts as its separate lines. An empty middle still adds one empty line, as it does when
        // merged by itself.
        lines.append(middle);
        lines.append(QStringList(tail.begin(), tail.end()));
        return lines.join(QLatin1Char('\n'));
    };
    for (int round = 0; round < 2000; ++round) {
        const QString base = randomText();
        const QString local = random() % 4 == 0 ? base : randomText();
        const QString remote = random() % 4 == 0 ? base : randomText();
        SCOPED_TRACE((base + " | " + local + " | " + remote).toStdString());
        // The expected runs come from merging the middle alone, so this test compares the merge
        // with itself and leaves the correctness of the small merge to the tests above.
        std::vector<MergeHunk> expected = mergeThreeWay(base, local, remote);
        // Even three empty texts give one unchanged run, and front() and back() below need a list
        // that is not empty.
        ASSERT_FALSE(expected.empty());
        // The shared head belongs to an unchanged run. If the middle starts with one, the head
        // extends it, since two unchanged runs may not be neighbours; otherwise a new run goes in
        // front. This relies on a default hunk being of the unchanged kind. A middle that is one
        // conflict thus becomes three runs: head, conflict, tail.
        if (expected.front().kind != K::Unchanged)
            expected.insert(expected.begin(), MergeHunk{});
        for (auto* lines : {&expected.front().base, &expected.front().local,
                            &expected.front().remote})
            lines->insert(lines->begin(), head.begin(), head.end());
        // Looks at the last run only after the head is in place. When the whole middle is one
        // unchanged run, front and back are the same hunk, which then takes the head before its
        // lines and the tail after them.
        if (expected.back().kind != K::Unchanged)
            expected.push_back(MergeHunk{});
        for (auto* lines : {&expected.back().base, &expected.back().local,
                            &expected.back().remote})
            lines->insert(lines->end(), tail.begin(), tail.end());
        EXPECT_EQ(mergeThreeWay(around(base), around(local), around(remote)), expected);
    }
}

// Where neither side changes a line next to the other side's change, the merge must agree with
// git's own three-way file merge, conflicts and markers included.
TEST(ThreeWayMergeTest, AgreesWithGitMergeFile)
{
    const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    // The comparison needs a git executable on the search path; without one the test is skipped
    // and does not fail.
    if (git.isEmpty())
        GTEST_SKIP() << "git is not installed";

    struct GitCase
    {
        const char* name;
        QString base;
        QString local;
        QString remote;
    };
    const std::vector<GitCase> cases = {
        {"edits far apart", "a\nb\nc\nd\ne\n", "a\nB\nc\nd\ne\n", "a\nb\nc\nD\ne\n"},
        {"same line edited differently", "a\nb\nc\n", "a\nX\nc\n", "a\nY\nc\n"},
        {"same line edited alike", "a\nb\nc\n", "a\nX\nc\n", "a\nX\nc\n"},
        {"insertion at the start, deletion at the end", "a\nb\nc\nd\n", "new\na\nb\nc\nd\n",
         "a\nb\nc\n"},
        {"deleted on one side, edited on the other", "a\nb\nc\nd\ne\n", "a\nb\nd\ne\n",
         "a\nb\nC\nd\ne\n"},
        {"insertions at the same place", "a\nc\n", "a\nx\nc\n", "a\ny\nc\n"},
        {"object file with two fields edited",
         "{\n    \"id\": \"1\",\n    \"name\": \"Ash\",\n    \"tags\": [\n    ],\n"
         "    \"title\": \"Old\"\n}\n",
         "{\n    \"id\": \"1\",\n    \"name\": \"Rowan\",\n    \"tags\": [\n    ],\n"
         "    \"title\": \"Old\"\n}\n",
         "{\n    \"id\": \"1\",\n    \"name\": \"Ash\",\n    \"tags\": [\n    ],\n"
         "    \"title\": \"New\"\n}\n"},
        {"block replaced on one side, far line on the other",
         "1\n2\n3\n4\n5\n6\n7\n8\n", "1\nx\ny\nz\n4\n5\n6\n7\n8\n", "1\n2\n3\n4\n5\n6\nS\n8\n"},
        {"conflict among clean edits", "1\n2\n3\n4\n5\n6\n7\n", "L\n2\n3\nl4\n5\n6\n7\n",
         "1\n2\n3\nr4\n5\n6\nR\n"},
        {"nothing changed on the remote side", "a\nb\n", "a\nb\nc\n", "a\nb\n"},
    };

    ks::test::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps git from reading the machine-wide configuration, where a setting such as
    // merge.conflictStyle could change the shape of the markers.
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    for (const GitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dir.write("base.txt", c.base.toUtf8()));
        ASSERT_TRUE(dir.write("local.txt", c.local.toUtf8()));
        ASSERT_TRUE(dir.write("remote.txt", c.remote.toUtf8()));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        // With -p git prints the result and leaves local.txt as it is. The files and their labels
        // go in the order local, base, remote, whereas mergeThreeWay takes the base first.
        process.start(git, {"merge-file", "-p", "-L", "local", "-L", "base", "-L", "remote",
                            "local.txt", "base.txt", "remote.txt"});
        // Waits up to 30 seconds. The output is complete only once the process has ended, and the
        // exit code below means something only after a normal exit.
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
        const QString expected = QString::fromUtf8(process.readAllStandardOutput());

        const auto runs = mergeThreeWay(c.base, c.local, c.remote);
        EXPECT_EQ(renderMergeWithMarkers(runs, "local", "remote"), expected);
        // git's exit code is the number of conflicts.
        EXPECT_EQ(mergeHasConflicts(runs), process.exitCode() > 0);
    }
}

} // namespace
} // namespace ks::app
