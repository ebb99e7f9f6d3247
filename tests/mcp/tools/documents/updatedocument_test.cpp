/*
 * Checks the tools that change a document's fields, move it in the tree or append text to its
 * body. A table of calls pins the exact reply, the order in which arguments are checked and the
 * empty undo stack after a refusal. Since that table compares replies and not the stored fields,
 * separate tests look at sibling order, sort indexes and undo. The append table checks reply, body
 * and undo count together. The tables build a new manuscript for each row, so rows can be added or
 * reordered freely.
 */
#include "mcp/tools/documents/updatedocument.h"
#include "core/documentoutline.h"
#include "mcp/tools/documents/documentfixture.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace ks::app {
namespace {

using test::fixedId;

// Part I (1) holds Chapter 1 (2), Chapter 2 (3) and Chapter 3 (4); Chapter 1 holds Scene (5);
// Part II (6) and the excluded Hidden (7) stand at the top level; Loop A and Loop B (8, 9)
// are each other's parents.
void buildManuscript(test::Manuscript& m)
{
    m.add({.id = 1, .title = "Part I", .sortIndex = 0});
    m.add({.id = 2, .title = "Chapter 1", .parent = 1, .sortIndex = 0, .body = "old body"});
    // The gaps in the sort indexes (0, 4, 7) let a test tell a renumbering to 0, 1, 2 from a move
    // that leaves the siblings' indexes alone.
    m.add({.id = 3, .title = "Chapter 2", .parent = 1, .sortIndex = 4});
    m.add({.id = 4, .title = "Chapter 3", .parent = 1, .sortIndex = 7});
    m.add({.id = 5, .title = "Scene", .parent = 2, .sortIndex = 0});
    m.add({.id = 6, .title = "Part II", .sortIndex = 1});
    m.add({.id = 7, .title = "Hidden", .sortIndex = 2, .aiExcluded = true});
    // Neither loop document has an empty parent, so the two appear in no listing of the top level,
    // and walking up from either one never reaches a root.
    m.add({.id = 8, .title = "Loop A", .parent = 9});
    m.add({.id = 9, .title = "Loop B", .parent = 8});
}

// Returns the ids in the order childDocuments gives them. A parent of 0 stands for the top level,
// which is asked for with a default-constructed id.
std::vector<core::ContentId> children(const test::Manuscript& m, int parent)
{
    return core::childDocuments(m.project, parent ? fixedId(parent) : core::ContentId());
}

// The reply lists changes in a fixed order: title, kind, body, synopsis, status, point of view,
// target, parent. The rows with two faulty arguments show which check answers first: new title
// before kind, kind before target, target before parent.
TEST(McpUpdateDocument, AppliesEveryChangeInTableOrder)
{
    // The placeholder takes the parent's title as stored, not as typed: asking for "chapter 1" is
    // answered with 'Chapter 1'.
    const QString cycle = "'Chapter 1' cannot be moved under '%1' -- that would place the "
                          "document inside its own subtree.";
    const QString nothing = "update_document changes nothing without at least one of "
                            "\"new_title\", \"body\", \"synopsis\", \"status\", "
                            "\"point_of_view\", \"word_count_target\", \"kind\", or \"parent\".";
    // The message asks for an integer, but the fraction row shows that 2.5 is accepted and clears
    // the target. A string such as "500" is refused and not converted.
    const QString badTarget =
        "\"word_count_target\" must be a non-negative integer (0 clears the target).";
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // Titles and kinds are matched without regard to case and surrounding blanks, and a blank
    // synopsis, status or point of view clears the field. When both parent and parent_id are
    // given, the id decides: 'Part I' exists, yet the unknown id "nope" refuses the call. The Loop
    // A row also needs the search for a cycle to end by itself, because the ancestors run 8, 9, 8
    // and so on without meeting Chapter 1.
    const std::vector<Case> cases = {
        {"rename, status and move",
         {{"title", "chapter 1"}, {"new_title", " Chapter One "}, {"status", " Draft "},
          {"parent", "Part II"}},
         true,
         "Updated 'Chapter 1': renamed to 'Chapter One', status set to 'Draft', moved under "
         "'Part II'."},
        {"all eight, whatever the key order",
         {{"title", "Chapter 1"}, {"parent_id", fixedId(6).toString()},
          {"word_count_target", 800}, {"point_of_view", "Mara"}, {"status", ""},
          {"synopsis", "  "}, {"body", "Anew."}, {"kind", " NOTE "}, {"new_title", "C1"}},
         true,
         "Updated 'Chapter 1': renamed to 'C1', kind set to note, body replaced (5 characters), "
         "synopsis cleared, status cleared, point of view set to 'Mara', word-count target set "
         "to 800, moved under 'Part II'."},
        {"set and cleared phrases",
         {{"title", "Chapter 1"}, {"synopsis", "Short"}, {"point_of_view", " "},
          {"word_count_target", 0}, {"body", ""}},
         true,
         "Updated 'Chapter 1': body replaced (0 characters), synopsis set, point of view "
         "cleared, word-count target cleared."},
        {"a fraction reads as 0", {{"title", "Chapter 1"}, {"word_count_target", 2.5}}, true,
         "Updated 'Chapter 1': word-count target cleared."},
        {"an empty parent is the top level", {{"title", "Chapter 1"}, {"parent", ""}}, true,
         "Updated 'Chapter 1': moved under the top level."},
        {"an empty parent id is the top level", {{"title", "Chapter 1"}, {"parent_id", " "}},
         true, "Updated 'Chapter 1': moved under the top level."},
        {"renaming to a title another document has is accepted",
         {{"title", "Chapter 1"}, {"new_title", "chapter 2"}}, true,
         "Updated 'Chapter 1': renamed to 'chapter 2'."},
        {"a parent whose ancestors loop is no cycle of this document",
         {{"title", "Chapter 1"}, {"parent", "Loop A"}}, true,
         "Updated 'Chapter 1': moved under 'Loop A'."},
        {"only the title", {{"title", "Chapter 1"}}, false, nothing},
        {"only the id", {{"id", fixedId(2).toString()}}, false, nothing},
        {"an empty new title", {{"title", "Chapter 1"}, {"new_title", "  "}}, false,
         "\"new_title\" must not be empty."},
        {"the new title is checked before the kind",
         {{"title", "Chapter 1"}, {"new_title", ""}, {"kind", "poem"}}, false,
         "\"new_title\" must not be empty."},
        {"an empty kind", {{"title", "Chapter 1"}, {"kind", ""}}, false,
         "Unknown document kind '' (use prose, note, or screenplay)."},
        {"the kind is checked before the target",
         {{"title", "Chapter 1"}, {"kind", " Poem "}, {"word_count_target", -1}}, false,
         "Unknown document kind 'Poem' (use prose, note, or screenplay)."},
        {"a target sent as a string", {{"title", "Chapter 1"}, {"word_count_target", "500"}},
         false, badTarget},
        {"a negative target", {{"title", "Chapter 1"}, {"word_count_target", -5}}, false,
         badTarget},
        {"the target is checked before the parent",
         {{"title", "Chapter 1"}, {"word_count_target", -5}, {"parent", "Nowhere"}}, false,
         badTarget},
        {"the document itself as parent", {{"title", "Chapter 1"}, {"parent", "chapter 1"}},
         false, cycle.arg("Chapter 1")},
        {"a descendant as parent", {{"title", "Chapter 1"}, {"parent", "Scene"}}, false,
         cycle.arg("Scene")},
        {"an excluded parent", {{"title", "Chapter 1"}, {"parent", "Hidden"}}, false,
         "'Hidden' is excluded from AI."},
        {"an unknown parent id",
         {{"title", "Chapter 1"}, {"parent", "Part I"}, {"parent_id", "nope"}}, false,
         "No document with id 'nope' exists."},
        {"an unknown document", {{"title", "Chapter 9"}, {"status", "x"}}, false,
         "No document titled 'Chapter 9' exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manuscript and undo stack for each row keep an accepted rename or move from
        // changing what the next row finds.
        test::Manuscript m;
        buildManuscript(m);
        const McpToolResult result = updateDocument(m.project, m.undoStack, c.arguments);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.text);
        if (!c.ok) {
            // The count is checked for refusals alone, as accepted calls push their changes.
            EXPECT_EQ(m.undoStack.count(), 0) << "a refusal pushes nothing";
        }
    }
}

// A move places the document after its new siblings, even when the parent stays the same, and
// closes gaps in the sort indexes.
TEST(McpUpdateDocument, MovesLastAndRenumbersEvenUnderTheSameParent)
{
    test::Manuscript m;
    buildManuscript(m);
    ASSERT_TRUE(
        updateDocument(m.project, m.undoStack, {{"title", "Chapter 1"}, {"parent", "Part I"}}).ok);
    // Chapter 1 began first with index 0. Moved to the parent it already had, it goes behind
    // Chapter 2 (4) and Chapter 3 (7), and the three become 0, 1 and 2.
    EXPECT_EQ(children(m, 1), (std::vector{fixedId(3), fixedId(4), fixedId(2)}));
    EXPECT_EQ(m.document(3)->sortIndex(), 0);
    EXPECT_EQ(m.document(4)->sortIndex(), 1);
    EXPECT_EQ(m.document(2)->sortIndex(), 2);

    // This move starts from the order left by the first one, in which Chapter 2 leads the children
    // of Part I.
    ASSERT_TRUE(updateDocument(m.project, m.undoStack, {{"title", "Chapter 2"}, {"parent", ""}})
                    .ok);
    // Chapter 2 lands behind Part I, Part II and Hidden. The excluded document still holds its
    // place among the siblings, while the two loop documents do not count as top level.
    EXPECT_EQ(children(m, 0), (std::vector{fixedId(1), fixedId(6), fixedId(7), fixedId(3)}));
    EXPECT_EQ(children(m, 1), (std::vector{fixedId(4), fixedId(2)}));
}

// Giving the title the document already has is still reported as a rename and not skipped.
TEST(McpUpdateDocument, PushesEvenUnchangedValuesAndUndoesTogether)
{
    test::Manuscript m;
    buildManuscript(m);
    // The reference is taken before the call and read after the undo, so both must work on this
    // same object and not put another in its place.
    core::Document& chapter = *m.document(2);
    // The call may push several commands. The macro joins them into one step, so the single undo
    // below has to bring back all the fields at once.
    m.undoStack.beginMacro("one call");
    const McpToolResult result = updateDocument(
        m.project, m.undoStack,
        {{"title", "Chapter 1"}, {"new_title", "Chapter 1"}, {"status", "Draft"},
         {"parent", "Part II"}, {"word_count_target", 300}});
    m.undoStack.endMacro();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.text, "Updated 'Chapter 1': renamed to 'Chapter 1', status set to 'Draft', "
                           "word-count target set to 300, moved under 'Part II'.");
    EXPECT_EQ(chapter.parentId(), fixedId(6));
    m.undoStack.undo();
    EXPECT_EQ(chapter.status(), "");
    EXPECT_EQ(chapter.wordCountTarget(), 0);
    EXPECT_EQ(chapter.parentId(), fixedId(1));
    // Undo must restore the order of the siblings as well as the parent: Chapter 1 comes first
    // again, not last as after a new move.
    EXPECT_EQ(children(m, 1), (std::vector{fixedId(2), fixedId(3), fixedId(4)}));
}

// The form of the existing body decides how text is joined. In rich text each block between blank
// lines becomes a paragraph placed before the closing body tag; Markdown gets a blank line and
// then the text unchanged; an empty body takes the text as it is, blanks included.
TEST(McpAppendToDocument, AppendsInTheBodysFormOrRefuses)
{
    const QString rich = "<!DOCTYPE html><html><body><p>Old</p></body></html>";
    // Two blocks with 2 + 3 words, which gives the 5 in the replies.
    const QString twoSentences = "She ran.\n\nThe door slammed.";
    struct Case
    {
        const char* name;
        QString body;
        QJsonObject arguments;
        QString text;
        QString newBody; // only for a success
    };
    // A refusal leaves newBody as {}, a null string. Null, not merely empty, is what marks a
    // refusal, so a success row must give a non-null string.
    const std::vector<Case> cases = {
        {"rich text", rich, {{"title", "Doc"}, {"text", twoSentences}},
         "Appended 5 word(s) to 'Doc'.",
         "<!DOCTYPE html><html><body><p>Old</p><p>She ran.</p>\n<p>The door slammed.</p>\n"
         "</body></html>"},
        {"markdown", "# Old", {{"title", "Doc"}, {"text", twoSentences}},
         "Appended 5 word(s) to 'Doc'.", "# Old\n\n" + twoSentences},
        {"empty body", "", {{"title", "Doc"}, {"text", " Go. "}}, "Appended 1 word(s) to 'Doc'.",
         " Go. "},
        {"blank text", "# Old", {{"title", "Doc"}, {"text", " \n\n "}},
         "append_to_document needs non-empty \"text\".", {}},
        {"no text", "# Old", {{"title", "Doc"}}, "append_to_document needs non-empty \"text\".",
         {}},
        {"text that is no string", "# Old", {{"title", "Doc"}, {"text", 12}},
         "append_to_document needs non-empty \"text\".", {}},
        {"no document", "# Old", {{"text", "x"}}, "Provide the document \"title\" (or its id).",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Manuscript m;
        core::Document& document = m.add({.id = 1, .title = "Doc", .body = c.body});
        const McpToolResult result = appendToDocument(m.project, m.undoStack, c.arguments);
        EXPECT_EQ(result.text, c.text);
        // Success, the expected body and the undo count are all derived from newBody: null means
        // refused, body unchanged and nothing pushed; otherwise exactly one command.
        EXPECT_EQ(result.ok, !c.newBody.isNull());
        EXPECT_EQ(document.body(), c.newBody.isNull() ? c.body : c.newBody);
        EXPECT_EQ(m.undoStack.count(), c.newBody.isNull() ? 0 : 1);
    }
}

} // namespace
} // namespace ks::app
