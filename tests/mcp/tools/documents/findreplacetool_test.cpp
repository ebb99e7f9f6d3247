/*
 * Runs find_replace through a tool harness on a small manuscript whose documents each stand for
 * one rule: excluded from AI, rich text, an overlong line, a body that exhausts the regex engine,
 * a missing parent. One table covers calls that must leave files, undo history and change log
 * alone; the other tests replace text and check bodies in memory and, in part, on disk. Replies
 * are compared word for word, so a changed message or a changed fixture body breaks several
 * expectations together.
 */
#include "mcp/tools/documents/findreplacetool.h"

#include "app/storage/filerecord.h"
#include "app/storage/projectfolder.h"

#include "mcp/tools/core/coretools.h"
#include "mcp/toolharness.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace ks::app {
namespace {

using test::mcpId;

// 150 + 12 + 38 characters. The word starts past the 117 characters that a listing keeps, so the
// expected excerpt is all "x" and does not show the match itself.
const QString longLine =
    QString(150, u'x') + QStringLiteral(" lighthouse ") + QString(38, u'y'); // 200 characters
// For the pattern (a+)+b the leading "ab" matches at once. The 32 letters "a" that follow end in
// "c", so the engine tries the many ways to split the run between the two repetitions before it
// can fail. The tool therefore meets a real match first and the breakdown after it, and must
// report neither a partial list nor a partial replacement.
const QString catastrophicBody =
    QStringLiteral("ab ") + QString(32, u'a') + QStringLiteral("cb");
// The text matches "harbour" inside a paragraph, so searches find it, while a pattern replacement
// must leave the HTML as it is.
const QString richBody = QStringLiteral(
    "<!DOCTYPE html>\n<html><head><style>p { }</style></head>"
    "<body><p>The harbour at dawn.</p></body></html>");

// Part One
//   Harbour Scene
//   Secret (excluded from AI)
//     Under Secret
// Rich (rich text)
// Long
// Knots
// Orphan (its parent is gone)
class McpFindReplaceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto project = std::make_unique<core::Project>();
        // Sort indexes among siblings fix the order in which the listings expect their documents.
        // The numbers are also the ids that the tests use later, and parent 99 belongs to no
        // document.
        addDocument(*project, 1, "Part One",
                    "The harbour was quiet.\nHarbour lights, harbour bells.");
        addDocument(*project, 2, "Harbour Scene", "harbour harbour harbour harbour harbour", 1);
        // The flag goes on the scene itself and not on its child, which is how the tests tell that
        // exclusion does not pass down to "Under Secret" in a search.
        addDocument(*project, 3, "Secret", "harbour secret", 1, 1).setAiExcluded(true);
        addDocument(*project, 4, "Under Secret", "Under the harbour wall.", 3);
        addDocument(*project, 5, "Rich", richBody, 0, 1);
        addDocument(*project, 6, "Long", longLine, 0, 2);
        addDocument(*project, 7, "Knots", catastrophicBody, 0, 3);
        addDocument(*project, 8, "Orphan", "harbour orphan", 99);
        harness.open(std::move(project), [](McpServer& server, Workspace& workspace,
                                            McpChangeLog& log) {
            registerMcpCoreTools(server, workspace, log);
            registerMcpFindReplaceTool(server, workspace, log);
        });
    }

    // Parent 0 means no parent is set, leaving the document at the top level.
    static core::Document& addDocument(core::Project& project, int number, const char* title,
                                       const QString& body, int parent = 0, int sortIndex = 0)
    {
        auto document = std::make_unique<core::Document>(mcpId(number), core::DocumentKind::Prose,
                                                          QString::fromUtf8(title));
        document->setBody(body);
        document->setSortIndex(sortIndex);
        if (parent)
            document->setParentId(mcpId(parent));
        // Taken before the move, since the pointer is empty afterwards. The project then owns the
        // document, and the reference lets a caller set further properties on it.
        core::Document& ref = *document;
        project.addObject(std::move(document));
        return ref;
    }

    // Fetches the document anew on each call, so the result shows the state after the latest edit
    // or undo.
    QString body(int number) { return harness.document(number)->body(); }

    test::McpToolHarness harness;
};

// One tool call with the exact outcome expected of it; name appears just in the trace of a
// failure.
struct ToolCase
{
    const char* name;
    QJsonObject arguments;
    bool ok;
    QString text;
};

// Every call here only reads: none may touch a file, the undo history or the change log.
TEST_F(McpFindReplaceTest, ListsMatchesWithoutWritingAnything)
{
    // Qt's own message is used so that the test does not depend on its wording. The "%2" in the
    // pattern matters: with chained arg() calls, the error text would be filled into the pattern's
    // own "%2" instead of its place in the message.
    const QString invalidParenthesis = QRegularExpression("(%2").errorString();
    // Without "replace", or with dry_run, the tool lists. A line appears once per match, so the
    // second line of Part One, with two matches, is printed twice: 1 + 2 = 3. Harbour Scene has
    // five, of which three are shown and "...and 2 more" stands for the rest. The total is 3 + 5 +
    // 1 + 1 = 10. Matching ignores case unless case_sensitive is set, empty matches such as those
    // of "^" do not count, and a single space is a valid search text, found three times in Under
    // Secret.
    const std::vector<ToolCase> cases = {
        {"whole manuscript: scope order, excluded skipped, children of it searched",
         {{"find", "harbour"}},
         true,
         "Found 10 match(es) in 4 document(s):\n"
         "**Part One** (3 match(es))\n"
         "  - The harbour was quiet.\n"
         "  - Harbour lights, harbour bells.\n"
         "  - Harbour lights, harbour bells.\n"
         "**Harbour Scene** (5 match(es))\n"
         "  - harbour harbour harbour harbour harbour\n"
         "  - harbour harbour harbour harbour harbour\n"
         "  - harbour harbour harbour harbour harbour\n"
         "  - ...and 2 more\n"
         "**Under Secret** (1 match(es))\n"
         "  - Under the harbour wall.\n"
         "**Rich** (1 match(es))\n"
         "  - The harbour at dawn."},
        {"replace with dry_run lists", {{"find", "quiet"}, {"replace", "loud"}, {"dry_run", true}},
         true, "Found 1 match(es) in 1 document(s):\n**Part One** (1 match(es))\n"
               "  - The harbour was quiet."},
        {"long line cut to 117 characters", {{"find", "lighthouse"}}, true,
         "Found 1 match(es) in 1 document(s):\n**Long** (1 match(es))\n  - "
             + longLine.left(117) + "..."},
        {"match case", {{"find", "Harbour"}, {"case_sensitive", true}}, true,
         "Found 1 match(es) in 1 document(s):\n**Part One** (1 match(es))\n"
         "  - Harbour lights, harbour bells."},
        {"whole word", {{"find", "arbour"}, {"whole_word", true}}, true,
         "No matches for 'arbour'."},
        {"whole word is ignored in regex mode",
         {{"find", "arbour wall"}, {"whole_word", true}, {"regex", true}}, true,
         "Found 1 match(es) in 1 document(s):\n**Under Secret** (1 match(es))\n"
         "  - Under the harbour wall."},
        {"one space is a search", {{"find", " "}, {"scope", "Under Secret"}}, true,
         "Found 3 match(es) in 1 document(s):\n**Under Secret** (3 match(es))\n"
         "  - Under the harbour wall.\n  - Under the harbour wall.\n"
         "  - Under the harbour wall."},
        {"only empty matches", {{"find", "^"}, {"regex", true}}, true, "No matches for '^'."},
        {"a dot is literal outside regex mode", {{"find", "harbour."}}, true,
         "No matches for 'harbour.'."},
        {"scope by title: the excluded scene's child is searched",
         {{"find", "under"}, {"scope", "  part one "}}, true,
         "Found 1 match(es) in 1 document(s):\n**Under Secret** (1 match(es))\n"
         "  - Under the harbour wall."},
        {"an orphan is outside the whole manuscript", {{"find", "orphan"}}, true,
         "No matches for 'orphan'."},
        {"an orphan is searched as its own scope",
         {{"find", "orphan"}, {"scope_id", mcpId(8).toString()}}, true,
         "Found 1 match(es) in 1 document(s):\n**Orphan** (1 match(es))\n"
         "  - harbour orphan"},
        {"empty find", {{"find", ""}}, false, "find_replace needs non-empty \"find\" text."},
        {"find that is no string", {{"find", 3}}, false,
         "find_replace needs non-empty \"find\" text."},
        {"the find text is checked before the scope", {{"scope", "Nowhere"}}, false,
         "find_replace needs non-empty \"find\" text."},
        {"invalid regular expression, filled in one pass", {{"find", "(%2"}, {"regex", true}},
         false, "'(%2' is not a valid regular expression: " + invalidParenthesis},
        {"scope excluded from AI", {{"find", "harbour"}, {"scope", "Secret"}}, false,
         "'Secret' is excluded from AI."},
        {"scope that names nothing", {{"find", "harbour"}, {"scope", "Nowhere"}}, false,
         "No document titled 'Nowhere' exists."},
        {"the engine giving up is no \"no matches\"", {{"find", "(a+)+b"}, {"regex", true}},
         false,
         "The regular-expression engine gave up on '(a+)+b' (it backtracks too much) in 1 "
         "document(s): 'Knots'. The search is incomplete, so no matches are listed. Simplify "
         "the pattern, for example by avoiding nested repetition such as (a+)+."},
        // Replace calls that end without a change must not save either.
        {"replace without a match", {{"find", "zebra"}, {"replace", "horse"}}, true,
         "No matches for 'zebra'; nothing changed."},
        {"replace with matches only in rich text", {{"find", "dawn"}, {"replace", "dusk"}},
         false,
         "All 1 match(es) of 'dawn' are in rich-text document(s) ('Rich' (1 match(es))), "
         "which cannot be rewritten by pattern safely; nothing was changed. Replace those "
         "bodies wholesale with update_document instead."},
        {"replace where the engine gives up",
         {{"find", "(a+)+b"}, {"regex", true}, {"replace", "X"}}, false,
         "The regular-expression engine gave up on '(a+)+b' (it backtracks too much) in 1 "
         "document(s): 'Knots'. Nothing was changed. Simplify the pattern, for example by "
         "avoiding nested repetition such as (a+)+."},
    };
    const auto timesBefore = harness.fileTimes();
    // With no files recorded, the comparison after the loop would hold without proving anything.
    ASSERT_FALSE(timesBefore.isEmpty());
    // The cases share one project, which works because none of them changes it.
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        const test::McpCallResult result = harness.call("find_replace", c.arguments);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.text);
    }
    EXPECT_EQ(harness.fileTimes(), timesBefore);
    EXPECT_EQ(harness.workspace->undoStack().count(), 0);
    EXPECT_TRUE(harness.log.entries.isEmpty());
    // The "ab" at the start of this body matched before the engine gave up, so an unchanged body
    // shows that the found part was not replaced either.
    EXPECT_EQ(body(7), catastrophicBody);
}

TEST_F(McpFindReplaceTest, ReplaceAcrossDocumentsIsOneUndoStep)
{
    const auto contentsBefore = harness.fileContents();
    // No scope is given, so the whole manuscript tree is searched and the match ignores case.
    const test::McpCallResult result =
        harness.call("find_replace", {{"find", "harbour"}, {"replace", "port"}});
    // The 9 is 3 + 5 + 1 from the plain-text documents. The rich-text match is counted apart, and
    // here it does not fail the call because other matches could be replaced.
    const QString summary =
        "Replaced 9 match(es) of 'harbour' across 3 document(s): 'Part One' (3), "
        "'Harbour Scene' (5), 'Under Secret' (1). 1 match(es) in rich-text document(s) were "
        "left unchanged: 'Rich' (1 match(es)); replace those bodies wholesale with "
        "update_document.";
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.text, summary);
    // The replacement goes in as written: "Harbour" at the start of the second line becomes
    // "port", without a capital.
    EXPECT_EQ(body(1), "The port was quiet.\nport lights, port bells.");
    EXPECT_EQ(body(2), "port port port port port");
    EXPECT_EQ(body(4), "Under the port wall.");
    EXPECT_EQ(body(3), "harbour secret") << "excluded from AI";
    EXPECT_EQ(body(5), richBody) << "rich text is never rewritten by pattern";
    EXPECT_EQ(body(8), "harbour orphan") << "outside the manuscript tree";
    EXPECT_EQ(harness.workspace->undoStack().count(), 1);
    EXPECT_EQ(harness.workspace->undoStack().undoText(), "MCP: find_replace");
    // The log holds the very text the caller received, as one entry for the three documents.
    EXPECT_EQ(harness.log.entries, QStringList{summary});
    {
        // The block ends the life of this second copy of the project before undo_last changes the
        // folder again.
        auto onDisk = harness.reopened();
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->project()->findAs<core::Document>(mcpId(2))->body(),
                  "port port port port port");
    }
    EXPECT_NE(harness.fileContents(), contentsBefore) << "the replace saved at once";

    // One call must restore all three documents, since they were changed in one step.
    const test::McpCallResult undone = harness.call("undo_last");
    EXPECT_TRUE(undone.ok) << undone.text.toStdString();
    EXPECT_EQ(body(1), "The harbour was quiet.\nHarbour lights, harbour bells.");
    EXPECT_EQ(body(2), "harbour harbour harbour harbour harbour");
    EXPECT_EQ(body(4), "Under the harbour wall.");
    auto onDisk = harness.reopened();
    ASSERT_TRUE(onDisk);
    // These are the three documents that the replacement changed; comparing disk with memory shows
    // that the undo was saved as well.
    for (int number : {1, 2, 4}) {
        EXPECT_EQ(onDisk->project()->findAs<core::Document>(mcpId(number))->body(),
                  body(number));
    }
    // The undo itself must not leave a further step behind, so the history is now empty.
    EXPECT_EQ(harness.call("undo_last").text, "Nothing to undo.");
}

// A short match replaced by a long text multiplies a body: built first, it took gigabytes
// and ended the server. A body no project file could hold is refused before it is built,
// naming the document, and nothing changes.
TEST_F(McpFindReplaceTest, ABodyTooLargeToStoreIsRefusedBeforeItIsBuilt)
{
    // The lowered limit holds while this object lives, so it has to stay in scope until the call
    // has returned. It lets a small body stand for one too large to store.
    const ProjectFileRecord::ScopedReadLimit limit(1000);
    const auto contentsBefore = harness.fileContents();
    // Five matches of 300 characters each in Harbour Scene; three in Part One.
    const test::McpCallResult result = harness.call(
        "find_replace", {{"find", "harbour"}, {"replace", QString(300, u'Z')}});
    EXPECT_FALSE(result.ok);
    // Harbour Scene would become 5 x 300 characters plus the 4 spaces between the words, 1504 in
    // all. Part One keeps 32 characters and gains 3 x 300, which makes 932 and stays under 1000,
    // so just one document is named.
    EXPECT_EQ(result.text,
              QStringLiteral("Replacing 'harbour' would make the body of 1 document(s) larger "
                             "than the %1 a project file may be, so the project could not "
                             "store it: 'Harbour Scene' (at least %2). Nothing was changed. Use "
                             "a shorter replacement or replace in fewer places.")
                  .arg(fileSizeText(1000), fileSizeText(5 * 300 + 4)));
    EXPECT_EQ(body(2), "harbour harbour harbour harbour harbour");
    EXPECT_EQ(body(1), "The harbour was quiet.\nHarbour lights, harbour bells.")
        << "no document changes when one cannot be stored";
    EXPECT_EQ(harness.workspace->undoStack().count(), 0);
    EXPECT_TRUE(harness.log.entries.isEmpty());
    // Together with the empty history and log, this shows that the refusal came before any
    // document was written, including those that would have fitted.
    EXPECT_EQ(harness.fileContents(), contentsBefore);
}

TEST_F(McpFindReplaceTest, ReplacementTextAndScope)
{
    // In the first case the groups capture "harbour" and "wall", so \2 and \1 swap them, while
    // "$1" is plain text. In the second, the search text starts with a space, so the first of the
    // five words does not match and is what remains. In the third, a "replace" key that is present
    // but null still asks for a replacement, with empty text; a call without the key would list
    // instead.
    const std::vector<std::pair<ToolCase, QString>> cases = {
        {{"capture groups, dollar literal",
          {{"find", "(\\w+) (wall)"}, {"regex", true}, {"replace", "\\2 of the \\1 $1"},
           {"scope", "Under Secret"}},
          true,
          "Replaced 1 match(es) of '(\\w+) (wall)' across 1 document(s): 'Under Secret' (1)."},
         "Under the wall of the harbour $1."},
        {{"an empty replacement deletes",
          {{"find", " harbour"}, {"replace", ""}, {"scope", "Harbour Scene"}},
          true, "Replaced 4 match(es) of ' harbour' across 1 document(s): 'Harbour Scene' (4)."},
         "harbour"},
        {{"a null replacement deletes too",
          {{"find", "quiet"}, {"replace", QJsonValue::Null}, {"scope", "Part One"}},
          true, "Replaced 1 match(es) of 'quiet' across 1 document(s): 'Part One' (1)."},
         "The harbour was .\nHarbour lights, harbour bells."},
    };
    // The changes pile up in one project, so each case works on a document of its own and expects
    // a body that no earlier case touched.
    for (const auto& [c, expectedBody] : cases) {
        SCOPED_TRACE(c.name);
        const test::McpCallResult result = harness.call("find_replace", c.arguments);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.text);
        // The tool's own scope lookup turns the title into an id, so the table needs no separate
        // id for the document to check.
        const auto scope = scopeFromArguments(*harness.workspace->project(), c.arguments);
        ASSERT_TRUE(scope.error.isEmpty());
        EXPECT_EQ(harness.workspace->project()->findAs<core::Document>(scope.scope)->body(),
                  expectedBody);
    }
    // One step for each of the three cases.
    EXPECT_EQ(harness.workspace->undoStack().count(), 3);
}

} // namespace
} // namespace ks::app
