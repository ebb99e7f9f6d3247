/*
 * Calls the manuscript tree and single-document functions directly on projects built in memory,
 * without a server or a folder. The tree tests settle the order, indentation and counts of the
 * listing, and how it accounts for documents it cannot reach from the top. The document tests
 * settle which lines of metadata appear and how a body is shown. Both care about exclusion from AI
 * but apply it differently: the tree drops everything below an excluded document, while a direct
 * request looks at the requested document alone.
 */
#include "mcp/tools/documents/manuscripttools.h"
#include "mcp/tools/documents/documentfixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonObject>

#include <algorithm>
#include <functional>

namespace ks::app {
namespace {

using test::fixedId;

TEST(McpManuscriptTree, ListsReadingOrderWithIndentAndWords)
{
    test::Manuscript m;
    // Sibling order is sort index first, whatever the ids.
    m.add({.id = 9, .title = "Part One", .sortIndex = 0, .body = "a b"});
    // Chapter 2 is added first and has the lower id, so just the sort index can place it after
    // Chapter 1.
    m.add({.id = 2, .title = "Chapter 2", .parent = 9, .sortIndex = 1, .body = "c d e"});
    // A rich-text body counts as its visible words, here 2: neither markup nor style rules count,
    // and words in neighbouring paragraphs stay apart.
    m.add({.id = 3, .title = "Chapter 1", .parent = 9, .sortIndex = 0,
           .body = "<!DOCTYPE html><html><head><style>p {}</style></head>"
                   "<body><p>one</p><p>two</p></body></html>"});
    m.add({.id = 4, .title = "Scene", .parent = 3, .sortIndex = 0});
    m.add({.id = 5, .title = "Beat", .parent = 4, .sortIndex = 0, .body = "x"});
    m.add({.id = 6, .title = "Moment", .parent = 5, .sortIndex = 0});
    m.add({.id = 1, .title = "Notes", .sortIndex = 1, .kind = core::DocumentKind::Note});
    m.add({.id = 7, .title = "Draft", .sortIndex = 2, .kind = core::DocumentKind::Screenplay});
    // Left out: an excluded chapter hides its scenes even when they are not excluded; a
    // missing parent and a parent loop are never reached from the top. The tree says what it
    // left out, naming what is not kept from AI, so that its count and the project's agree.
    m.add({.id = 10, .title = "Cut", .parent = 9, .sortIndex = 2, .aiExcluded = true});
    m.add({.id = 11, .title = "Cut scene", .parent = 10});
    m.add({.id = 12, .title = "Orphan", .parent = 99, .body = "lost words"});
    m.add({.id = 13, .title = "Loop A", .parent = 14});
    m.add({.id = 14, .title = "Loop B", .parent = 13});

    const McpToolResult tree = getManuscriptTree(m.project);
    EXPECT_TRUE(tree.ok);
    // The 8 words are 2 + 2 + 1 + 3 from the listed documents; the two words of the orphan are not
    // in the sum. The note at the end accounts for four of the five documents left out. "Cut
    // scene" is counted but not named, and "Cut", excluded itself, is not mentioned at all.
    EXPECT_EQ(tree.text, "# Manuscript (8 document(s), 8 words)\n\n"
                         "- Part One (prose, 2 words)\n"
                         "  - Chapter 1 (prose, 2 words)\n"
                         "    - Scene (prose, 0 words)\n"
                         "      - Beat (prose, 1 words)\n"
                         "        - Moment (prose, 0 words)\n"
                         "  - Chapter 2 (prose, 3 words)\n"
                         "- Notes (note, 0 words)\n"
                         "- Draft (screenplay, 0 words)\n\n"
                         "Not in the tree: 2 document(s) whose parent links loop back to them: "
                         "'Loop A', 'Loop B'. 1 document(s) below a parent that does not exist: "
                         "'Orphan'. 1 document(s) below a document excluded from AI.");
}

// A document that is its own parent, or a loop of them, with a document kept from AI among
// them: the tree names the others, and never the one kept from AI.
TEST(McpManuscriptTree, NamesDocumentsInParentLoopsButNoneKeptFromAi)
{
    test::Manuscript m;
    m.add({.id = 1, .title = "Top"});
    m.add({.id = 2, .title = "Own parent", .parent = 2});
    // Secret and Kept are each other's parent, so neither can be reached from the top. The loop
    // has to be followed through the excluded document to see that Kept belongs to it.
    m.add({.id = 3, .title = "Secret", .parent = 4, .aiExcluded = true});
    m.add({.id = 4, .title = "Kept", .parent = 3});
    // Not part of the loop, but its chain of parents runs into one, so it is reported with the
    // loop's members.
    m.add({.id = 5, .title = "Under the loop", .parent = 4});
    const McpToolResult tree = getManuscriptTree(m.project);
    // Three are counted although four are out of reach, because Secret is left out of the number
    // as well as of the names.
    EXPECT_EQ(tree.text, "# Manuscript (1 document(s), 0 words)\n\n- Top (prose, 0 words)\n\n"
                         "Not in the tree: 3 document(s) whose parent links loop back to them: "
                         "'Own parent', 'Kept', 'Under the loop'.");
}

TEST(McpManuscriptTree, ADeepTreeIndentsToALimitAndNamesTheDepthBeyond)
{
    // A chain of documents each inside the one before: two spaces per level would make the
    // listing grow with the square of the depth.
    constexpr int chain = 5000;
    test::Manuscript m;
    // The first document gets parent 0, which means the top level, and each title carries its own
    // depth: L0 at the top, L4999 at the bottom.
    for (int i = 1; i <= chain; ++i)
        m.add({.id = i, .title = QStringLiteral("L%1").arg(i - 1), .parent = i - 1});

    const McpToolResult tree = getManuscriptTree(m.project);
    ASSERT_TRUE(tree.ok);
    const QStringList lines = tree.text.split(u'\n');
    ASSERT_EQ(lines.size(), 2 + chain);
    EXPECT_EQ(lines[0], "# Manuscript (5000 document(s), 0 words)");
    EXPECT_EQ(lines[2], "- L0 (prose, 0 words)");
    // Depth 32 is the last one shown by indentation alone, at two spaces a level. From 33 on the
    // indentation stays at 64 and the depth is written out instead.
    EXPECT_EQ(lines[2 + 32], QString(64, u' ') + "- L32 (prose, 0 words)");
    EXPECT_EQ(lines[2 + 33], QString(64, u' ') + "- [depth 33] L33 (prose, 0 words)");
    EXPECT_EQ(lines.last(), QString(64, u' ') + "- [depth 4999] L4999 (prose, 0 words)");
    // No line is longer than the deepest indentation and its own text, so the whole grows
    // with the number of documents.
    qsizetype longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, line.size());
    // The deepest line has 64 spaces and 37 characters of text, 101 in all; full indentation would
    // have put 9998 spaces before it.
    EXPECT_LE(longest, 120);
}

TEST(McpManuscriptTree, NothingToShow)
{
    test::Manuscript empty;
    // The short message is for a project with no documents. One whose documents are all out of the
    // listing gets the usual heading with zero counts, as the second half shows.
    EXPECT_EQ(getManuscriptTree(empty.project).text, "No documents yet.");
    test::Manuscript hidden;
    hidden.add({.id = 1, .title = "Secret", .aiExcluded = true});
    hidden.add({.id = 2, .title = "Orphan", .parent = 5});
    const McpToolResult result = getManuscriptTree(hidden.project);
    EXPECT_TRUE(result.ok);
    // The orphan is reported, but nothing hints that an excluded document exists.
    EXPECT_EQ(result.text, "# Manuscript (0 document(s), 0 words)\n\nNot in the tree: 1 "
                           "document(s) below a parent that does not exist: 'Orphan'.");
}

TEST(McpGetDocument, ShowsMetadataThenBody)
{
    // Ends in a blank line because the body's text follows it directly.
    const QString richNotice = "_This body was written in the rich-text editor; shown as plain "
                               "text (inline formatting not preserved)._\n\n";
    struct Case
    {
        const char* name;
        // Changes the plain "Scene" document before it is shown, so each case states just what
        // differs from the default.
        std::function<void(core::Document&)> prepare;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"nothing but the kind and words", [](core::Document&) {},
         "# Scene\n\n- Kind: prose\n- Words: 3\n\n## Body\n\none two three"},
        {"every line, in the fixed order",
         [](core::Document& d) {
             d.setKind(core::DocumentKind::Screenplay);
             d.setStatus("Draft");
             d.setPointOfView("Mara");
             d.setSynopsis("She leaves.");
             d.setWordCountTarget(500);
             // Both notes are counted although the body has no marker for either: the line gives
             // the number of definitions, not of references.
             d.setFootnotes({{"a", "cited"}, {"b", "never cited"}});
             d.setVersions({{"v1", "old", QDateTime::currentDateTimeUtc()}});
         },
         "# Scene\n\n- Kind: screenplay\n- Status: Draft\n- Point of view: Mara\n"
         "- Synopsis: She leaves.\n- Words: 3 (target 500)\n"
         "- Footnotes: 2 (use list_footnotes for the notes)\n"
         "- Versions: 1 saved snapshot(s) (use get_document_versions)\n\n## Body\n\n"
         "one two three"},
        {"a negative target is no target, spaces are shown as stored",
         [](core::Document& d) {
             // The words line then has no target part, as if none had been set.
             d.setWordCountTarget(-4);
             // A status of two spaces is not empty, so its line is kept and printed untrimmed: the
             // expected text has one space after the colon and then the two stored ones.
             d.setStatus("  ");
         },
         "# Scene\n\n- Kind: prose\n- Status:   \n- Words: 3\n\n## Body\n\none two three"},
        {"a blank body",
         [](core::Document& d) { d.setBody("   \n"); },
         "# Scene\n\n- Kind: prose\n- Words: 0\n\n## Body\n\n_The body is empty._"},
        {"a rich-text body as its paragraphs, words counted as before",
         [](core::Document& d) {
             // The four words are "First", "&", "second" and "Third"; the decoded ampersand stands
             // alone and counts as one. In the text shown, the double space shrinks to one and
             // paragraphs are parted by a blank line.
             d.setBody("<!DOCTYPE html><html><body><p>First  &amp; <i>second</i></p>\n"
                       "<p>Third</p></body></html>");
         },
         "# Scene\n\n- Kind: prose\n- Words: 4\n\n## Body\n\n" + richNotice
             + "First & second\n\nThird"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Manuscript m;
        // A new manuscript per case keeps one case's settings out of the next.
        c.prepare(m.add({.id = 1, .title = "Scene", .body = "one two three"}));
        const McpToolResult result = getDocument(m.project, {{"id", fixedId(1).toString()}});
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.text, c.expected);
    }
}

TEST(McpGetDocument, ServesWhatTheTreeHidesUnlessItIsExcludedItself)
{
    test::Manuscript m;
    m.add({.id = 1, .title = "Cut", .aiExcluded = true});
    m.add({.id = 2, .title = "Cut scene", .parent = 1, .body = "kept"});
    m.add({.id = 3, .title = "Orphan", .parent = 99});
    // The lower-case title finds "Cut scene", so the lookup ignores case. Its parent is excluded,
    // which hides it from the tree but does not stop a direct request.
    EXPECT_TRUE(getDocument(m.project, {{"title", "cut scene"}}).ok);
    EXPECT_TRUE(getDocument(m.project, {{"title", "Orphan"}}).ok);
    // Refused because of its own flag, with a message that says why and gives none of its
    // contents.
    const McpToolResult refused = getDocument(m.project, {{"title", "Cut"}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text, "'Cut' is excluded from AI.");
}

} // namespace
} // namespace ks::app
