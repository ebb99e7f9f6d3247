/*
 * Checks finding and replacing in text and the choice of documents that a search covers. Search
 * options become a regular expression in buildFindRegex, and that pattern goes to findMatches or
 * replaceAllMatches, so literal, whole-word and regex searches run through the same code. Tables
 * of small cases fix the ordinary behaviour; separate tests take the extremes, such as an engine
 * that gives up, a result too large to store and a very long line. Match offsets are also compared
 * with those of pcre2grep where it is installed.
 */
#include "app/text/findreplace.h"

#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "projectbuilder.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <utility>
#include <vector>

namespace ks::app {
namespace {

using test::addDocument;
using test::nid;

// The options are filled in the order text, match case, whole word, regex mode.
FindOptions literal(const QString& text, bool matchCase = false, bool wholeWord = false)
{
    return {text, matchCase, wholeWord, false};
}

// Whole word is left off because regex mode ignores it; the case that proves this spells its
// options out.
FindOptions regex(const QString& text, bool matchCase = false)
{
    return {text, matchCase, false, true};
}

// An expected match lists its start in the text, its length, the line it starts on and its column
// there. In "one\ntwo three" the word "three" starts at 8 but in column 4, because its line begins
// at 4.
struct FindCase
{
    const char* name;
    FindOptions options;
    QString text;
    std::vector<TextMatch> expected;
};

TEST(FindReplaceTest, ListsMatchesWithTheirLine)
{
    // Whole word asks for a word boundary at both ends. After "Mr." comes a space, and between a
    // dot and a space there is no boundary, so nothing is found. In "café" the last letter does
    // not count as a word character, so "caf" ends at a boundary and matches. Empty matches are
    // stepped over without ending the search: x* on "axxbx" still yields the runs at 1 and 4. A
    // line feed belongs to the line it ends, so a match starting on it in "ab\ncd" is in column 2
    // of "ab".
    const std::vector<FindCase> cases = {
        {"empty text finds nothing", literal(""), "anything", {}},
        {"whole word finds the word", literal("cat", false, true), "the cat sat",
         {{4, 3, "the cat sat", 4}}},
        {"whole word skips the word inside another", literal("cat", false, true),
         "concatenate", {}},
        {"regex mode ignores whole word", {"cat", false, true, true}, "concatenate",
         {{3, 3, "concatenate", 3}}},
        {"whole word beside a non-word character needs a word after it",
         literal("Mr.", true, true), "Mr. Smith", {}},
        {"whole word: non-ASCII letters are no word characters", literal("caf", false, true),
         "caf\u00e9", {{0, 3, "caf\u00e9", 0}}},
        {"pattern characters are literal outside regex mode", literal("a.b"), "axb a.b",
         {{4, 3, "axb a.b", 4}}},
        {"regex characters in literal text", literal("(x)*"), "(x)* x", {{0, 4, "(x)* x", 0}}},
        {"case-insensitive by default", literal("Cat"), "cat CAT",
         {{0, 3, "cat CAT", 0}, {4, 3, "cat CAT", 4}}},
        {"match case", literal("Cat", true), "cat Cat CAT", {{4, 3, "cat Cat CAT", 4}}},
        {"a pattern of only empty matches lists nothing", regex("^"), "abc", {}},
        {"empty matches between real ones are skipped", regex("x*"), "axxbx",
         {{1, 2, "axxbx", 1}, {4, 1, "axxbx", 4}}},
        {"an empty match at the text's end is no failure", regex("\\b"), "ab", {}},
        {"an empty text", regex("x*"), "", {}},
        {"line and column from the match start", literal("three"), "one\ntwo three",
         {{8, 5, "two three", 4}}},
        {"a match over a line feed keeps its first line", regex("b\\nc"), "ab\ncd",
         {{1, 3, "ab", 1}}},
        {"a match that begins with a line feed carries the line before", regex("\\nc"),
         "ab\ncd", {{2, 2, "ab", 2}}},
        {"a carriage return stays part of its line", literal("b"), "a\r\nb\r\n",
         {{3, 1, "b\r", 0}}},
        {"no multi-line mode: $ is the end of the text", regex("a$"), "a\na",
         {{2, 1, "a", 0}}},
        {"a dot stops at a line feed", regex("a.b"), "a\nb", {}},
        {"word characters are ASCII only", regex("\\w+"), "na\u00efve",
         {{0, 2, "na\u00efve", 0}, {3, 2, "na\u00efve", 3}}},
        {"offsets in UTF-16 code units", literal("star"), "\U0001F31F star",
         {{3, 4, "\U0001F31F star", 3}}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QRegularExpression pattern = buildFindRegex(c.options);
        ASSERT_TRUE(pattern.isValid());
        // Starts as the opposite of what is expected, so that the check also fails if findMatches
        // never writes it.
        bool complete = false;
        EXPECT_EQ(findMatches(c.text, pattern, &complete), c.expected);
        EXPECT_TRUE(complete);
    }
}

TEST(FindReplaceTest, InvalidPatternFindsAndReplacesNothing)
{
    const QRegularExpression pattern = buildFindRegex(regex("(unclosed"));
    EXPECT_FALSE(pattern.isValid());
    EXPECT_TRUE(findMatches("(unclosed", pattern).empty());
    const ReplaceResult result = replaceAllMatches("(unclosed", pattern, "x");
    EXPECT_EQ(result.text, "(unclosed");
    EXPECT_EQ(result.count, 0);
    // Outside regex mode the text is escaped, so the same unbalanced bracket gives a valid
    // pattern.
    EXPECT_TRUE(buildFindRegex(literal("(unclosed")).isValid());
}

struct ReplaceCase
{
    const char* name;
    FindOptions options;
    QString text;
    QString replacement;
    QString expectedText;
    int expectedCount;
};

TEST(FindReplaceTest, ReplacesEveryMatchWithCaptureReferences)
{
    // A reference is a backslash with a single digit from 1, so \10 is group 1 followed by a 0,
    // while \0 and $1 are copied as they stand. With two backslashes and a 1, the first backslash
    // has no digit after it and is copied, and the second forms \1: for the match "a" the result
    // is a backslash and an "a". A group that is missing or took no part inserts nothing.
    const std::vector<ReplaceCase> cases = {
        {"groups swap", regex("(\\w+)-(\\w+)"), "black-white", "\\2 and \\1",
         "white and black", 1},
        {"a group the pattern lacks inserts nothing", regex("(\\w+)-(\\w+)"), "a-b", "[\\3]",
         "[]", 1},
        {"dollar references are literal", regex("(\\w+)"), "cat", "$1", "$1", 1},
        {"backslash zero is literal", regex("(a)"), "a", "\\0", "\\0", 1},
        {"backslash ten is group one and a zero", regex("(a)"), "a", "\\10", "a0", 1},
        {"a doubled backslash keeps one and expands", regex("(a)"), "a", "\\\\1", "\\a", 1},
        {"a trailing backslash is copied", regex("(a)"), "a", "x\\", "x\\", 1},
        {"a backslash before a letter is copied", regex("(a)"), "a", "\\n", "\\n", 1},
        {"a group that took no part expands to nothing", regex("(a)|(b)"), "ab", "[\\1\\2]",
         "[a][b]", 2},
        {"each match expands its own groups", regex("(\\d)"), "1 2 3", "<\\1>",
         "<1> <2> <3>", 3},
        {"empty replacement deletes and counts", literal("na"), "banana", "", "ba", 2},
        {"inserted text is not searched again", literal("a"), "aaa", "aa", "aaaaaa", 3},
        {"no match leaves the text and counts zero", literal("z"), "abc", "x", "abc", 0},
        {"empty matches replace nothing", regex("x*"), "abc", "-", "abc", 0},
        {"empty matches up to the text's end", regex("y*"), "", "-", "", 0},
        {"empty pattern replaces nothing", literal(""), "abc", "-", "abc", 0},
        {"text around the matches is kept", literal("cat", false, true), "a cat, a cat.",
         "dog", "a dog, a dog.", 2},
        {"non-ASCII text around the matches", literal("\u00e9t\u00e9"),
         "l'\u00e9t\u00e9 \U0001F31F", "hiver", "l'hiver \U0001F31F", 1},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplaceResult result =
            replaceAllMatches(c.text, buildFindRegex(c.options), c.replacement);
        EXPECT_EQ(result.text, c.expectedText);
        EXPECT_EQ(result.count, c.expectedCount);
        EXPECT_TRUE(result.complete);
    }
}

TEST(FindReplaceTest, SearchableTextTurnsMarkersIntoOneSpace)
{
    // An embed or a footnote mark becomes a single space whatever its length, in addition to the
    // spaces around it, so "See" and "here" end up three spaces apart. The caret must directly
    // follow the bracket, which is why "[not^one]" is left alone.
    const std::vector<std::pair<QString, QString>> cases = {
        {"See ![[Harbour#North]] here[^fn1].", "See   here ."},
        {"![[]] and [^]", "  and  "},
        {"[^a][^b]", "  "},
        {"no markers [not^one] ![x]", "no markers [not^one] ![x]"},
        {"![[A]]\n[^two words]", " \n "},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(searchableText(text), expected);
    }
}

// A pattern that backtracks catastrophically on a run of letters without the required end:
// the engine stops at its match limit. That must not pass for "no (more) matches", and a
// replace must not come back half done.
TEST(FindReplaceTest, EngineGivingUpIsReportedNotTakenForNoMatch)
{
    const QRegularExpression pattern = buildFindRegex(regex("(a+)+b"));
    // The first "ab" matches at once. In the run of 32 letters a "c" stands where the pattern
    // needs its "b", so the engine tries the many ways to divide the run between the two nested
    // repeats. The "b" at the very end is needed too: PCRE2 can reject a text early if a character
    // the pattern requires does not occur in it.
    const QString text = QStringLiteral("ab ") + QString(32, u'a') + QStringLiteral("cb");

    bool complete = true;
    const std::vector<TextMatch> matches = findMatches(text, pattern, &complete);
    EXPECT_FALSE(complete);
    ASSERT_EQ(matches.size(), 1u) << "the match before the give-up is kept";
    EXPECT_EQ(matches.front().start, 0);

    // The search keeps the match it had found, but the replace discards it, so the count goes back
    // to 0 along with the text.
    const ReplaceResult result = replaceAllMatches(text, pattern, "X");
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.text, text);
    EXPECT_EQ(result.count, 0);

    // Here each run of letters ends in "b", so the same pattern finishes: it is the text that
    // makes the engine give up.
    const QString tame = QStringLiteral("ab aab");
    EXPECT_EQ(replaceAllMatches(tame, pattern, "X").text, "X X");
}

// storedTextSize must never count less than a JSON file holds for the text, or a body
// could be built that no file can store.
TEST(FindReplaceTest, StoredTextSizeIsTheSizeOfTheTextInAJsonFile)
{
    const std::vector<std::pair<const char*, QString>> cases = {
        {"ASCII", QStringLiteral("plain words")},
        {"quotes and backslashes", QStringLiteral("say \"no\" \\ then")},
        {"line feeds and tabs", QStringLiteral("one\ntwo\tthree\r")},
        {"other control characters", QString(QChar(1)) + QChar(0x1f) + QChar(0x7f)},
        {"two- and three-byte characters", QStringLiteral("caf\u00e9 \u20ac \u4e2d")},
        {"a character outside the basic plane", QStringLiteral("\U0001F600 ok")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Qt's own JSON writer supplies the expected size, so escapes and UTF-8 lengths need not
        // be worked out by hand. A line feed, for example, is written as a backslash and an n and
        // counts as two bytes.
        const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        EXPECT_EQ(storedTextSize(text), json.size() - 4) << json.toStdString(); // ["..."]
    }
}

// A replacement that multiplies the text (100,000 letters, each replaced by 10,000) asked
// for gigabytes and ended the program; with a limit the size is counted first and nothing
// is built beyond it.
TEST(FindReplaceTest, ReplacingRefusesATextLargerThanTheLimitBeforeBuildingIt)
{
    struct Case
    {
        const char* name;
        QString text;
        FindOptions options;
        QString replacement;
        // Counted in stored bytes, as storedTextSize does; -1 stands for no limit.
        qint64 limit;
        bool tooLarge;
        qint64 size; // when too large
    };
    const qint64 fileLimit = 256 * 1024 * 1024;
    // Replacing each "b" in "ab ab" by "xyz" gives "axyz axyz", 9 bytes, which fits a limit of 9
    // but not of 8. With captures, "a1 a2" becomes "111 222", 7 bytes. In the escape case a quote
    // is stored as two bytes and the euro sign as three, so two replacements of 5 and the space
    // between them make 11.
    const std::vector<Case> cases = {
        {"each letter becomes ten thousand", QString(100'000, u'a'), literal("a"),
         QString(10'000, u'Z'), fileLimit, true, 1'000'000'000},
        {"exactly the limit is kept", QStringLiteral("ab ab"), literal("b"),
         QStringLiteral("xyz"), 9, false, 0},
        {"one byte over", QStringLiteral("ab ab"), literal("b"), QStringLiteral("xyz"), 8,
         true, 9},
        {"captures count with their text", QStringLiteral("a1 a2"), regex("a(\\d)"),
         QStringLiteral("\\1\\1\\1"), 6, true, 7},
        {"escaped characters count as stored", QStringLiteral("a a"), literal("a"),
         QStringLiteral("\"\u20ac"), 9, true, 11},
        {"no limit", QString(10, u'a'), literal("a"), QString(100, u'Z'), -1, false, 0},
        {"a text over the limit that nothing changes is not refused", QString(50, u'a'),
         literal("b"), QStringLiteral("x"), 10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplaceResult result =
            replaceAllMatches(c.text, buildFindRegex(c.options), c.replacement, c.limit);
        EXPECT_EQ(result.tooLarge, c.tooLarge);
        // Stays true even for a refused text: this flag tells whether the engine finished, and
        // tooLarge tells about the size.
        EXPECT_TRUE(result.complete);
        // There are three outcomes: a refused replace returns the original text and the size it
        // would have had, a replace that took place fits the limit, and one without matches
        // returns its text even if that alone exceeds the limit.
        if (c.tooLarge) {
            EXPECT_EQ(result.size, c.size);
            EXPECT_EQ(result.count, 0);
            EXPECT_EQ(result.text, c.text);
        } else if (result.count > 0) {
            // Without a limit the stored size is compared with the number of characters. That
            // holds for the plain letters of the one such case, but would not for text with
            // escapes or non-ASCII characters.
            EXPECT_LE(storedTextSize(result.text), c.limit < 0 ? result.text.size() : c.limit);
        } else {
            EXPECT_EQ(result.text, c.text);
        }
    }
}

// Every match on one long line carries that line: found afresh for each match, by walking
// back to the line's start and copying it, that took time and memory with the square of
// the line's length (terabytes here).
TEST(FindReplaceTest, ManyMatchesOnALongLineShareTheLine)
{
    constexpr int letters = 200'000;
    // The title and its line feed take 6 units and hold no "a", so the letter in column k of the
    // second line starts at 6 + k. The lone "a" on the third line accounts for the extra match.
    const QString text = QStringLiteral("title\n") + QString(letters, u'a') + u'\n' + u'a';
    const std::vector<TextMatch> matches = findMatches(text, buildFindRegex(literal("a")));
    ASSERT_EQ(matches.size(), std::size_t(letters + 1));
    EXPECT_EQ(matches[letters - 1].start, 6 + letters - 1);
    EXPECT_EQ(matches[letters - 1].column, letters - 1);
    EXPECT_EQ(matches[letters - 1].line.size(), letters);
    // Addresses are compared because equal text would not tell one shared copy from many.
    EXPECT_EQ(matches[0].line.constData(), matches[letters - 1].line.constData())
        << "the matches of one line share one copy of it";
    EXPECT_EQ(matches[letters].line, "a");
    EXPECT_EQ(matches[letters].column, 0);
}

// The offsets must be the engine's own: compare with the command-line tool of the same
// expression library on ASCII text. Its patterns work line by line, so the patterns here
// never reach over a line feed.
TEST(FindReplaceTest, RegexOffsetsAgreeWithPcre2grep)
{
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("pcre2grep"));
    if (grep.isEmpty())
        GTEST_SKIP() << "pcre2grep is not installed (Debian package pcre2-utils)";

    // Kept to ASCII so that the tool's byte offsets and the UTF-16 offsets of findMatches are the
    // same numbers.
    const QByteArray text =
        "The well-known keeper of the lighthouse counted 1200 gulls at noon.\n"
        "Colour or color? The keeper's logbook said: color-coded, 42 entries.\n"
        "\n"
        "A cat sat on the mat; concatenate the cattle. CAT! Mr. Reed wrote a.b and axb.\n"
        "Bookkeeping took three weeks -- that that was the rule, thought Anna.\n";
    test::TempDir dir;
    ASSERT_TRUE(dir.write("prose.txt", text));

    struct GrepCase
    {
        const char* name;
        FindOptions options;
        QStringList grepFlags;
    };
    // The flags have to mirror the options: -F for literal text, -w for whole word and -i for
    // ignoring case. A mismatch would compare two different searches.
    const std::vector<GrepCase> cases = {
        {"capitalised words", regex("\\b[A-Z][a-z]+\\b", true), {}},
        {"hyphenated pair", regex("(\\w+)-(\\w+)", true), {}},
        {"numbers", regex("\\d{2,}", true), {}},
        {"optional letter", regex("colou?r", true), {}},
        {"alternation", regex("th(e|at)\\b", true), {}},
        {"doubled letters by back-reference", regex("(\\w)\\1", true), {}},
        {"lookbehind", regex("(?<=k)e+", true), {}},
        {"case-insensitive", regex("cat"), {"-i"}},
        {"lazy quantifier", regex("k.*?e", true), {}},
        {"literal dot outside regex mode", literal("a.b", true), {"-F"}},
        {"literal whole word", literal("cat", true, true), {"-F", "-w"}},
        {"literal whole word, any case", literal("the", false, true), {"-F", "-w", "-i"}},
    };
    for (const GrepCase& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        // With --file-offsets the tool prints one "offset,length" line for each match. The -e
        // makes the next argument the pattern, whatever character it starts with.
        process.start(grep, QStringList(c.grepFlags)
                                << "--file-offsets" << "-e" << c.options.text
                                << dir.filePath("prose.txt"));
        ASSERT_TRUE(process.waitForFinished(10000));
        // Status 1 only means that nothing matched, which the check for an empty list below
        // reports more clearly; higher values are errors.
        ASSERT_LE(process.exitCode(), 1) << process.readAllStandardError().toStdString();
        std::vector<std::pair<int, int>> expected;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(',');
            // Drops the empty piece after the last line feed, and empty matches as well, since
            // findMatches does not list those.
            if (parts.size() == 2 && parts.at(1).toInt() > 0)
                expected.emplace_back(parts.at(0).toInt(), parts.at(1).toInt());
        }
        ASSERT_FALSE(expected.empty()) << "each case is chosen to match";

        std::vector<std::pair<int, int>> actual;
        for (const TextMatch& match :
             findMatches(QString::fromLatin1(text), buildFindRegex(c.options)))
            actual.emplace_back(match.start, match.length);
        EXPECT_EQ(actual, expected);
    }
}

// GoogleTest creates a new fixture for each test, so each one starts with an empty project and can
// reuse the same numbers.
class FindScopeTest : public testing::Test
{
protected:
    // With parent 0 the document stays at the top level. The parent need not exist yet, or at all,
    // which is how the tests make orphans and cycles.
    core::Document& doc(int number, const QString& title, int sortIndex, int parent = 0)
    {
        core::Document& document = addDocument(project, number, title);
        document.setSortIndex(sortIndex);
        if (parent)
            document.setParentId(nid(parent));
        return document;
    }

    std::vector<core::ContentId> ids(std::initializer_list<int> numbers)
    {
        std::vector<core::ContentId> result;
        for (int number : numbers)
            result.push_back(nid(number));
        return result;
    }

    core::Project project;
};

TEST_F(FindScopeTest, WalksEachDocumentBeforeItsChildrenInOutlineOrder)
{
    // Siblings are ordered by sort index, then title, then id. Under document 1 this puts 4 first
    // with index 0, then 3 "A" before 2 "B", both with index 1; 5 follows its parent 3 directly,
    // giving 1, 4, 3, 5, 2.
    doc(1, "Chapter", 0);
    doc(2, "B", 1, 1);
    doc(3, "A", 1, 1);
    doc(4, "C", 0, 1);
    doc(5, "Sub of A", 0, 3);
    doc(6, "Part Two", 1);
    doc(7, "same", 0, 6);
    doc(8, "same", 0, 6);  // equal sort index and title: id text decides
    doc(9, "b lower", 1, 6);
    doc(10, "B upper", 1, 6); // upper case sorts first by code unit
    // No document 99 exists, so 11 is neither at the top level nor below anything that is. A walk
    // of the whole manuscript misses it and its child 12.
    doc(11, "Orphan", 0, 99);
    doc(12, "Under orphan", 0, 11);
    test::addEntity(project, 20, QStringLiteral("Harbour"));
    core::Document& note = doc(13, "Note", 2, 6);
    // Notes are walked like prose, so 13 appears last under Part Two by its sort index.
    note.setKind(core::DocumentKind::Note);

    const std::vector<std::pair<const char*, std::pair<int, std::vector<core::ContentId>>>>
        cases = {
            {"chapter with scenes in sort order", {1, ids({1, 4, 3, 5, 2})}},
            {"whole manuscript: every top-level tree in turn",
             {0, ids({1, 4, 3, 5, 2, 6, 7, 8, 10, 9, 13})}},
            {"a leaf alone", {4, ids({4})}},
            {"an orphan is searched when it is the scope", {11, ids({11, 12})}},
            {"an entity is no scope", {20, {}}},
            {"an unknown id is no scope", {98, {}}},
        };
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        // Number 0 in the table becomes a null id, which asks for the whole manuscript.
        const core::ContentId scope = c.first ? nid(c.first) : core::ContentId();
        EXPECT_EQ(documentSubtreeIds(project, scope), c.second);
    }
}

TEST_F(FindScopeTest, ParentLinksInACycleEndTheWalk)
{
    doc(1, "A", 0, 2);
    doc(2, "B", 0, 1);
    doc(3, "C", 0, 2);
    // From 1 the walk reaches its child 2, whose children are 1 and 3. Document 1 has already been
    // visited and is skipped, so each document appears once and the walk ends.
    EXPECT_EQ(documentSubtreeIds(project, nid(1)), ids({1, 2, 3}));
    EXPECT_TRUE(documentSubtreeIds(project, {}).empty()) << "no top-level document";
}

} // namespace
} // namespace ks::app
