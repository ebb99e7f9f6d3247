/*
 * Checks how footnote references in a body are numbered, given definitions, matched to stored
 * notes and stripped. Most tests walk a table of literal cases and compare whole results, so the
 * order of the notes counts as well as their content. One test goes further and passes the
 * appended Markdown through markdownToHtml, because a definition that looks right as text could
 * still be split by the renderer. The tests share no state, and the rule behind many cases is that
 * ids match by their exact text.
 */
#include "app/text/footnotes.h"

#include "app/text/markdownhtml.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <vector>

namespace ks::app {
namespace {

using Notes = std::vector<core::Footnote>;

// In an expected entry the number stands between the text and the flag, and the flag must be the
// one stored with the note.
struct NumberCase
{
    const char* name;
    QString body;
    Notes notes;
    std::vector<NumberedFootnote> expected;
};

TEST(FootnotesTest, NumbersNotesByFirstReference)
{
    // In the first case b is met before a, so b gets 1 and a gets 2 although the notes are stored
    // the other way round; the second reference to b adds no entry. Numbers count matched notes,
    // so after the unknown zz the note a still gets 1.
    const std::vector<NumberCase> cases = {
        {"order of first reference, each once", "A[^b] B[^a] C[^b]",
         {{"a", "Alpha", false}, {"b", "Beta", true}},
         {{"b", "Beta", 1, true}, {"a", "Alpha", 2, false}}},
        {"unknown id takes no number", "[^zz] then [^a]", {{"a", "Alpha", false}},
         {{"a", "Alpha", 1, false}}},
        {"empty reference is none; ids keep their spaces", "[^] [^two words]",
         {{"", "Empty", false}, {"two words", "Spaced", false}},
         {{"two words", "Spaced", 1, false}}},
        {"ids compare case-sensitively", "[^FN1]", {{"fn1", "Lower", false}}, {}},
        {"a later duplicate id wins", "[^a]", {{"a", "First", false}, {"a", "Second", true}},
         {{"a", "Second", 1, true}}},
        {"unreferenced notes are left out", "plain", {{"a", "Alpha", false}}, {}},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(renumberFootnotes(c.body, c.notes), c.expected);
    }
}

struct DefinitionCase
{
    const char* name;
    QString body;
    Notes notes;
    QString expected;
};

TEST(FootnotesTest, AppendsDefinitionsAfterABlankLine)
{
    // A missing final line feed is supplied first, then one blank line is added whatever the body
    // ends with, so a body ending in two line feeds has three before the definition. The percent
    // signs guard against chained QString::arg calls, where a later call would fill markers
    // brought in by an earlier one.
    const std::vector<DefinitionCase> cases = {
        {"body without a final line feed", "Text[^fn1]", {{"fn1", "Source.", false}},
         "Text[^fn1]\n\n[^fn1]: Source.\n"},
        {"body with a final line feed", "Text[^fn1]\n", {{"fn1", "Source.", false}},
         "Text[^fn1]\n\n[^fn1]: Source.\n"},
        {"body with a blank line at its end still gets one more", "Text[^fn1]\n\n",
         {{"fn1", "Source.", false}}, "Text[^fn1]\n\n\n[^fn1]: Source.\n"},
        {"no reference: body unchanged", "Text\n", {{"fn1", "Source.", false}}, "Text\n"},
        {"definitions in number order with ids, not numbers", "x[^b] y[^a]",
         {{"a", "A.", false}, {"b", "B.", true}}, "x[^b] y[^a]\n\n[^b]: B.\n[^a]: A.\n"},
        {"placeholders in ids and texts are not filled again", "[^%2]",
         {{"%2", "50%1 off", false}}, "[^%2]\n\n[^%2]: 50%1 off\n"},
        {"a later duplicate supplies the text", "[^a]", {{"a", "Old", false}, {"a", "New", false}},
         "[^a]\n\n[^a]: New\n"},
        {"line breaks inside a note become spaces", "T[^a]",
         {{"a", "First line\nsecond\r\nthird", false}},
         "T[^a]\n\n[^a]: First line second third\n"},
    };
    for (const DefinitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(appendFootnoteDefinitions(c.body, c.notes), c.expected);
    }
}

// A note written over several lines must come out of the Markdown renderer whole, in the
// notes section, and leave nothing of itself in the body text.
TEST(FootnotesTest, MultiLineNoteSurvivesTheMarkdownRenderer)
{
    // The first note holds a single line break and an empty line. Left in the definition, the
    // empty line could end it and push the rest into the body.
    const Notes notes = {{"fn1", "Harbour records,\nvolume two.\n\nSee also the map.", false},
                         {"fn2", "Second note.", true}};
    const QString markdown =
        appendFootnoteDefinitions(QStringLiteral("The ship[^fn1] sailed.[^fn2]\n"), notes);
    const QString html = markdownToHtml(markdown);

    const qsizetype section = html.indexOf(QStringLiteral("<section class=\"footnotes\">"));
    // Stops the test when there is no notes section, since left(-1) returns the whole page and the
    // checks on the body would then mean nothing.
    ASSERT_GE(section, 0) << html.toStdString();
    const QString body = html.left(section);
    const QString footer = html.mid(section);
    EXPECT_FALSE(body.contains(QStringLiteral("volume two"))) << html.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("See also"))) << html.toStdString();
    // The item id uses the note's number, fn-1, and not the stored id fn1. The pattern accepts any
    // run of white space where the empty line was.
    const QRegularExpression wholeNote(QStringLiteral(
        "<li id=\"fn-1\"><p>Harbour records, volume two\\.\\s+See also the map\\."));
    EXPECT_TRUE(wholeNote.match(footer).hasMatch()) << html.toStdString();
    EXPECT_TRUE(footer.contains(QStringLiteral("<li id=\"fn-2\"><p>Second note.")));
}

TEST(FootnotesTest, NextIdIsTheFirstFreeNumber)
{
    // The lowest gap is taken, so fn1 and fn3 give fn2. FN1 and fn01 leave fn1 free because they
    // are different texts.
    const std::vector<std::pair<Notes, QString>> cases = {
        {{}, "fn1"},
        {{{"fn1", "", false}, {"fn3", "", false}}, "fn2"},
        {{{"FN1", "", false}}, "fn1"},
        {{{"fn1", "", false}, {"fn2", "", false}}, "fn3"},
        {{{"fn01", "", false}}, "fn1"},
    };
    for (const auto& [notes, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_EQ(nextFootnoteId(notes), expected);
    }
}

TEST(FootnotesTest, UnreferencedNotesKeepStoredOrder)
{
    const Notes notes = {{"c", "C", false}, {"a", "A", false}, {"b", "B", true},
                         {"A", "upper", false}};
    // The reference to a removes that note alone: A differs by case, and zz matches nothing.
    const Notes expected = {{"c", "C", false}, {"b", "B", true}, {"A", "upper", false}};
    EXPECT_EQ(unreferencedFootnotes(QStringLiteral("see [^a] and [^zz]"), notes), expected);
    EXPECT_EQ(unreferencedFootnotes(QString(), notes), notes);
}

TEST(FootnotesTest, StripRemovesDefinitionLinesAndReferences)
{
    // A definition line goes together with its line feed, while the blank line before it stays. In
    // the middle of a line the same characters count as a reference, so the colon and the text
    // after it remain. Brackets with an empty id are left as they are.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Hello[^1] world.\n\n[^1]: A note.\nmore", "Hello world.\n\nmore"},
        {"  [^a]: indented definition\nkept", "kept"},
        {"see [^a]: x", "see : x"},
        {"[^]: not a definition", "[^]: not a definition"},
        {"a\n\n\nb[^x]", "a\n\n\nb"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(stripFootnoteMarkup(text), expected);
    }
}

} // namespace
} // namespace ks::app
