/*
 * Drives the document tools through the server's JSON line interface, on a project that was saved
 * to a temporary folder and opened again. The fixture wraps each call in a tools/call request and
 * takes success and text from the reply. Edits are judged in three places: the undo stack, the
 * change log and a fresh load of the folder. The server has to handle initialize before the tests
 * send their calls.
 */
#include "app/storage/workspace.h"
#include "core/project.h"
#include "mcp/tools/core/coretools.h"
#include "mcp/server/documentlookup.h"
#include "mcp/server/program.h"
#include "mcp/server/server.h"
#include "mcp/server/session.h"
#include "mcp/tools/documents/documentfixture.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace ks::app {
namespace {

// The document tools served over a saved folder project, as the program registers them.
class McpDocumentToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto project = std::make_unique<core::Project>();
        auto part = std::make_unique<core::Document>(test::fixedId(1), core::DocumentKind::Prose,
                                                     "Part I");
        project->addObject(std::move(part));
        // The seed writes the project to the folder and the tests run on a workspace opened from
        // there, so their starting state has already been through a save and a load.
        Workspace seed(std::move(project));
        ASSERT_FALSE(seed.saveAsFolder(dir.path()).has_value());
        auto opened = Workspace::open(dir.path());
        ASSERT_TRUE(opened.has_value());
        workspace = std::move(*opened);
        // Core tools go in first; the order test relies on this when it skips four names by
        // position.
        registerMcpCoreTools(server, *workspace, log);
        registerMcpDocumentTools(server, *workspace, log);
        // As a client does before its first call.
        ASSERT_TRUE(server.handleLine(R"({"jsonrpc":"2.0","id":0,"method":"initialize"})"));
    }

    McpToolResult call(const QString& name, const QJsonObject& arguments = {})
    {
        const QJsonObject params{{"name", name}, {"arguments", arguments}};
        const QJsonObject request{
            {"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", params}};
        const auto reply = server.handleLine(
            QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
        const QJsonDocument parsed = QJsonDocument::fromJson(reply.value_or(QString()).toUtf8());
        const QJsonObject result = parsed.object()["result"].toObject();
        // A missing isError reads as false through toBool(), so a reply without the flag counts as
        // success. Just the first content item is read.
        return {!result["isError"].toBool(), result["content"][0]["text"].toString()};
    }

    // The document as a fresh load of the folder has it.
    QString statusOnDisk(const QString& title)
    {
        // Opens the folder anew instead of asking the live workspace, so an edit that changed
        // memory but was not saved is noticed.
        auto loaded = Workspace::open(dir.path());
        if (!loaded)
            return "<unreadable>";
        const auto found = documentsTitled(*(*loaded)->project(), title);
        // The angle-bracket results keep a failed lookup apart from a real empty status. No match,
        // or two documents sharing the title, both give "<missing>".
        return found.size() == 1 ? found.front()->status() : "<missing>";
    }

    // Members are destroyed in reverse order: the server first, then the log and workspace its
    // tools were registered with, and the folder last.
    test::TempDir dir;
    std::unique_ptr<Workspace> workspace;
    McpChangeLog log;
    McpServer server{"kestrine", "test", {}};
};

TEST_F(McpDocumentToolsTest, RegistersTheToolsInOrder)
{
    const QStringList documentTools = {
        "get_manuscript_tree", "get_document",          "create_document",
        "update_document",     "append_to_document",    "find_replace",
        "get_document_versions", "snapshot_document_version", "list_footnotes",
        "add_footnote",        "update_footnote",       "remove_footnote",
        "manage_variants"};
    QStringList listed;
    for (const McpToolDef& tool : server.tools())
        listed << tool.name;
    // After the four core tools.
    EXPECT_EQ(listed.mid(4), documentTools);
}

TEST_F(McpDocumentToolsTest, EditsAreOneSavedStepAndReadsLeaveNoTrace)
{
    ASSERT_TRUE(call("create_document", {{"title", "Chapter 1"}, {"parent", "Part I"}}).ok);
    EXPECT_EQ(workspace->undoStack().count(), 1);
    EXPECT_EQ(workspace->undoStack().undoText(), "MCP: create_document");
    // An empty status shows that the new document reached the disk; an unsaved one would give
    // "<missing>".
    EXPECT_EQ(statusOnDisk("Chapter 1"), "");

    // Rename, status and move travel in one call, and the empty parent means the top level. The
    // reply still names the document by its old title.
    const McpToolResult update = call("update_document", {{"title", "Chapter 1"},
                                                          {"status", "Draft"},
                                                          {"new_title", "Chapter One"},
                                                          {"parent", ""}});
    EXPECT_EQ(update.text, "Updated 'Chapter 1': renamed to 'Chapter One', status set to "
                           "'Draft', moved under the top level.");
    EXPECT_EQ(workspace->undoStack().count(), 2) << "three commands, one step";
    EXPECT_EQ(statusOnDisk("Chapter One"), "Draft");

    const QStringList logged = log.entries;
    for (const auto& [name, arguments] : std::vector<std::pair<QString, QJsonObject>>{
             {"get_manuscript_tree", {}},
             {"get_document", {{"title", "Chapter One"}}},
             {"get_document_versions", {{"title", "Chapter One"}}},
             {"update_document", {{"title", "Chapter One"}, {"kind", "poem"}}},
             {"append_to_document", {{"title", "Nobody"}, {"text", "x"}}}}) {
        // The last two calls ask for edits that cannot be made: the kind "poem", and a title no
        // document has. Their replies are not checked here, just that neither the stack nor the
        // log moved.
        call(name, arguments);
        EXPECT_EQ(workspace->undoStack().count(), 2) << name.toStdString();
        EXPECT_EQ(log.entries, logged) << name.toStdString();
    }

    // The listing of drafts runs in the wrapper: logged, yet no undo step.
    ASSERT_TRUE(call("manage_variants", {{"title", "Chapter One"}}).ok);
    EXPECT_EQ(log.entries.size(), logged.size() + 1);
    EXPECT_EQ(workspace->undoStack().count(), 2);

    ASSERT_TRUE(call("undo_last").ok);
    // Looking up the old title would give "<missing>" if the rename had survived the undo.
    EXPECT_EQ(statusOnDisk("Chapter 1"), "") << "one undo reverts the whole update";
}

} // namespace
} // namespace ks::app
