/*
 * Plays sessions of footnote calls against a document titled "Chapter" and checks replies, stored
 * notes and undo history. Each test opens a project with the body and notes it needs, then hands
 * an ordered list of steps to a shared runner. Steps build on one another: an id added early is
 * updated, removed or refused later, so moving a step changes the replies expected after it. The
 * tools edit the definitions alone; markers in the body decide just how notes are listed and which
 * hints a reply carries.
 */
#include "mcp/tools/documents/footnotetools.h"

#include "mcp/tools/core/coretools.h"
#include "mcp/toolharness.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using test::mcpId;
using Notes = std::vector<core::Footnote>;

class McpFootnoteToolsTest : public testing::Test
{
protected:
    // Called by each test instead of a SetUp, because body and notes differ from test to test. It
    // has to run before any other use of the harness.
    void open(const QString& body, Notes notes = {})
    {
        auto project = std::make_unique<core::Project>();
        auto document = std::make_unique<core::Document>(mcpId(1), core::DocumentKind::Prose,
                                                         QStringLiteral("Chapter"));
        document->setBody(body);
        document->setFootnotes(std::move(notes));
        project->addObject(std::move(document));
        auto hidden = std::make_unique<core::Document>(mcpId(2), core::DocumentKind::Prose,
                                                       QStringLiteral("Hidden"));
        // A second document, there to check that footnote tools refuse one that is excluded from
        // AI.
        hidden->setAiExcluded(true);
        project->addObject(std::move(hidden));
        harness.open(std::move(project), [](McpServer& server, Workspace& workspace,
                                            McpChangeLog& log) {
            registerMcpCoreTools(server, workspace, log);
            registerMcpFootnoteTools(server, workspace, log);
        });
    }

    // Refers to the live document's own list, so it shows later edits and must not be kept across
    // a call that changes the notes.
    const Notes& notes() { return harness.document(1)->footnotes(); }

    // Returns a copy, since the reopened project is gone when the function ends. If the folder
    // cannot be opened the result is empty, which fails against the non-empty lists it is compared
    // with.
    Notes notesOnDisk()
    {
        auto loaded = harness.reopened();
        return loaded ? loaded->project()->findAs<core::Document>(mcpId(1))->footnotes()
                      : Notes{};
    }

    test::McpToolHarness harness;
};

struct Step
{
    const char* tool;
    QJsonObject arguments;
    bool ok;
    QString text;
};

// A session of calls in order, as an agent would make them; every call names "Chapter".
void runSteps(test::McpToolHarness& harness, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        QJsonObject arguments = step.arguments;
        // A step that names its own document keeps it, which is how the "Hidden" and "Nowhere"
        // cases work. The title is added before the trace is made, so a failure shows the
        // arguments as sent.
        if (!arguments.contains("title") && !arguments.contains("id"))
            arguments.insert("title", "Chapter");
        SCOPED_TRACE(QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact))
                         .prepend(QString::fromUtf8(step.tool) + " ")
                         .toStdString());
        const test::McpCallResult result = harness.call(step.tool, arguments);
        EXPECT_EQ(result.ok, step.ok);
        EXPECT_EQ(result.text, step.text);
    }
}

TEST_F(McpFootnoteToolsTest, AddListUpdateRemoveRoundTrip)
{
    open("A[^b] B[^a] C[^b]");
    // Text and ids are trimmed, ids differ by case, and an "endnote" that is not a boolean, such
    // as "yes", gives a footnote. Referenced notes are numbered by their first marker in the body,
    // so b comes before a although a was added first, and the second [^b] gets no number.
    // Unreferenced notes follow in the order they were defined.
    runSteps(harness, {
        {"list_footnotes", {}, true, "No footnotes in 'Chapter' yet."},
        {"add_footnote", {{"text", "  Alpha source.  "}, {"footnote_id", " a "}}, true,
         "Added footnote [^a] to 'Chapter'."},
        {"add_footnote", {{"text", "Beta"}, {"endnote", true}}, true,
         "Added endnote [^fn1] to 'Chapter'. Put a [^fn1] marker in the body to reference it."},
        {"add_footnote", {{"text", "Bee"}, {"footnote_id", "b"}, {"endnote", "yes"}}, true,
         "Added footnote [^b] to 'Chapter'."},
        {"add_footnote", {{"text", "Upper"}, {"footnote_id", "A"}}, true,
         "Added footnote [^A] to 'Chapter'. Put a [^A] marker in the body to reference it."},
        {"add_footnote", {{"text", "Again"}, {"footnote_id", "a"}}, false,
         "Footnote [^a] is already defined in 'Chapter'; use update_footnote to change it."},
        {"add_footnote", {{"text", "   "}}, false, "add_footnote needs a non-empty \"text\"."},
        {"add_footnote", {{"footnote_id", "c"}}, false,
         "add_footnote needs a non-empty \"text\"."},
        {"add_footnote", {{"title", "Hidden"}, {"text", "x"}}, false,
         "'Hidden' is excluded from AI."},
        {"list_footnotes", {}, true,
         "# Footnotes of 'Chapter'\n\n"
         "1. [^b] (footnote) Bee\n"
         "2. [^a] (footnote) Alpha source.\n\n"
         "Unreferenced definitions (no [^id] marker in the body):\n"
         "- [^fn1] Beta\n"
         "- [^A] Upper"},
        {"update_footnote", {{"footnote_id", "fn1"}, {"endnote", false}}, true,
         "Updated footnote [^fn1]."},
        {"update_footnote", {{"footnote_id", "fn1"}, {"text", " "}, {"endnote", true}}, false,
         "A footnote's \"text\" must not be empty."},
        {"update_footnote", {{"footnote_id", "b"}, {"text", " Bee, revised. "}}, true,
         "Updated footnote [^b]."},
        {"update_footnote", {{"footnote_id", "b"}}, false,
         "update_footnote changes nothing; provide \"text\" and/or \"endnote\"."},
        {"update_footnote", {{"footnote_id", "B"}, {"text", "x"}}, false,
         "No footnote [^B] is defined in 'Chapter'."},
        {"update_footnote", {{"footnote_id", "  "}, {"text", "x"}}, false,
         "update_footnote needs \"footnote_id\" (the footnote's id)."},
        {"remove_footnote", {{"footnote_id", "a"}}, true,
         "Removed footnote [^a]. The body still has a [^a] marker -- remove it from the prose "
         "too so it is not left dangling."},
        {"remove_footnote", {{"footnote_id", "A"}}, true, "Removed footnote [^A]."},
        {"remove_footnote", {{"footnote_id", "a"}}, false,
         "No footnote [^a] is defined in 'Chapter'."},
        {"remove_footnote", {}, false,
         "remove_footnote needs \"footnote_id\" (the footnote's id)."},
        {"remove_footnote", {{"title", "Nowhere"}, {"footnote_id", "b"}}, false,
         "No document titled 'Nowhere' exists."},
        {"list_footnotes", {}, true,
         "# Footnotes of 'Chapter'\n\n"
         "1. [^b] (footnote) Bee, revised.\n\n"
         "Unreferenced definitions (no [^id] marker in the body):\n"
         "- [^fn1] Beta"},
    });
    // The notes were defined as a, fn1, b, A, and a and A are gone. The endnote flag of fn1 is
    // false because the update that set it back to true also carried blank text and was refused as
    // a whole.
    const Notes expected = {{"fn1", "Beta", false}, {"b", "Bee, revised.", false}};
    EXPECT_EQ(notes(), expected);
    EXPECT_EQ(notesOnDisk(), expected) << "every edit is saved at once";
    EXPECT_EQ(harness.document(1)->body(), "A[^b] B[^a] C[^b]") << "the body is never edited";

    // Eight successful edits, each one undo step; failures left nothing behind.
    EXPECT_EQ(harness.workspace->undoStack().count(), 8);
    // The log grows in step with the undo history: listings and refused calls add no entry.
    EXPECT_EQ(harness.log.entries.size(), 8);
    EXPECT_TRUE(harness.call("undo_last").ok);
    // The last successful edit was the removal of A, so the undo brings that note back in its old
    // place at the end, while a stays removed.
    EXPECT_EQ(notes(), (Notes{{"fn1", "Beta", false}, {"b", "Bee, revised.", false},
                              {"A", "Upper", false}}));
    EXPECT_EQ(notesOnDisk(), notes());
}

// When two definitions share an id, the listing shows the later one, but update and remove act on
// the earlier. An edit can therefore succeed without changing what the listing shows.
TEST_F(McpFootnoteToolsTest, DuplicateIdsListTheLaterAndEditTheFirst)
{
    // The two differ in text and in the endnote flag, so each expectation can tell which of them
    // was used.
    open("See[^d].", {{"d", "first", false}, {"d", "second", true}});
    runSteps(harness, {
        {"list_footnotes", {}, true,
         "# Footnotes of 'Chapter'\n\n1. [^d] (endnote) second"},
        {"update_footnote", {{"footnote_id", "d"}, {"text", "first, edited"}}, true,
         "Updated footnote [^d]."},
    });
    // The flags stay false and true: an update that gives just "text" leaves the endnote flag
    // alone.
    EXPECT_EQ(notes(), (Notes{{"d", "first, edited", false}, {"d", "second", true}}));
    runSteps(harness, {
        {"remove_footnote", {{"footnote_id", "d"}}, true,
         "Removed footnote [^d]. The body still has a [^d] marker -- remove it from the prose "
         "too so it is not left dangling."},
    });
    // One removal takes away one definition, not every note with that id.
    EXPECT_EQ(notes(), (Notes{{"d", "second", true}}));
}

TEST_F(McpFootnoteToolsTest, NewIdsFillTheFirstGap)
{
    // With fn1 and fn3 taken, the lowest free number is 2. After that 1 to 3 are in use, so the
    // next is 4. Counting the notes and adding one would have produced fn3, which exists.
    open("Text.", {{"fn1", "One", false}, {"fn3", "Three", false}});
    runSteps(harness, {
        {"add_footnote", {{"text", "Two"}}, true,
         "Added footnote [^fn2] to 'Chapter'. Put a [^fn2] marker in the body to reference it."},
        {"add_footnote", {{"text", "Four"}}, true,
         "Added footnote [^fn4] to 'Chapter'. Put a [^fn4] marker in the body to reference it."},
    });
}

} // namespace
} // namespace ks::app
