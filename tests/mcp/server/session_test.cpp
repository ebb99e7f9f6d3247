#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "mcp/tools/core/coretools.h"
#include "mcp/server/session.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <utility>

namespace ks::app {
namespace {

// A saved folder project with one document, opened as the server would open it.
class McpSessionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto project = std::make_unique<core::Project>();
        documentId = core::ContentId::generate();
        project->addObject(std::make_unique<core::Document>(
            documentId, core::DocumentKind{}, QStringLiteral("Chapter One")));
        Workspace seed(std::move(project));
        ASSERT_FALSE(seed.saveAsFolder(dir.path()).has_value());
        auto opened = Workspace::open(dir.path());
        ASSERT_TRUE(opened.has_value());
        workspace = std::move(*opened);
    }

    core::Document* document() { return workspace->project()->findAs<core::Document>(documentId); }

    McpMutationBody rename(QString title, bool ok = true, int pushes = 1)
    {
        return [this, title, ok, pushes] {
            for (int i = 0; i < pushes; ++i)
                workspace->undoStack().push(
                    std::make_unique<core::SetDocumentTitleCommand>(document(), title));
            return McpToolResult{ok, ok ? QStringLiteral("Renamed.") : QStringLiteral("No.")};
        };
    }

    QString titleOnDisk()
    {
        auto loaded = Workspace::open(dir.path());
        return loaded ? (*loaded)->project()->findAs<core::Document>(documentId)->title()
                      : QString();
    }

    test::TempDir dir;
    std::unique_ptr<Workspace> workspace;
    core::ContentId documentId;
    McpChangeLog log;
};

TEST_F(McpSessionTest, SuccessfulCallIsOneStepSavedAndLogged)
{
    const McpToolResult result = runMutation(*workspace, log, "MCP: rename", rename("Two", true, 3));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(workspace->undoStack().count(), 1);
    EXPECT_EQ(workspace->undoStack().undoText(), "MCP: rename");
    EXPECT_FALSE(workspace->isModified());
    EXPECT_EQ(titleOnDisk(), "Two");
    EXPECT_EQ(log.entries, QStringList{"Renamed."});
    EXPECT_FALSE(workspace->hasExternalChange()) << "our own save is not an external change";
}

TEST_F(McpSessionTest, FailedCallLeavesNoTrace)
{
    ASSERT_TRUE(runMutation(*workspace, log, "MCP: a", rename("Kept")).ok);
    const McpToolResult failed = runMutation(*workspace, log, "MCP: b", rename("Lost", false, 2));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.text, "No.");
    EXPECT_EQ(document()->title(), "Kept");
    EXPECT_EQ(workspace->undoStack().count(), 1);
    EXPECT_EQ(log.entries, QStringList{"Renamed."});

    // A failure that pushed nothing must not undo the earlier call.
    EXPECT_FALSE(runMutation(*workspace, log, "MCP: c", rename("x", false, 0)).ok);
    EXPECT_EQ(document()->title(), "Kept");
}

TEST_F(McpSessionTest, BodyWithoutCommandsStillSavesAndLogs)
{
    const McpToolResult result = runMutation(*workspace, log, "MCP: nothing",
                                             [] { return McpToolResult{true, "Done."}; });
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(workspace->undoStack().count(), 0);
    EXPECT_EQ(log.entries, QStringList{"Done."});
}

TEST_F(McpSessionTest, UndoLastRevertsWholeCallsInOrder)
{
    EXPECT_EQ(undoLastTool(*workspace, log).text, "Nothing to undo.");
    runMutation(*workspace, log, "MCP: 1", rename("One"));
    runMutation(*workspace, log, "MCP: 2", rename("Two", true, 2));
    EXPECT_TRUE(undoLastTool(*workspace, log).ok);
    EXPECT_EQ(titleOnDisk(), "One");
    EXPECT_TRUE(undoLastTool(*workspace, log).ok);
    EXPECT_EQ(titleOnDisk(), "Chapter One");
    EXPECT_EQ(log.entries, (QStringList{"Renamed.", "Renamed.", "Undid the last change.",
                                        "Undid the last change."}));
}

TEST_F(McpSessionTest, HookAdoptsChangesMadeOnDisk)
{
    auto hook = mcpExternalChangeHook(*workspace, log);
    runMutation(*workspace, log, "MCP: 1", rename("Mine"));

    // Another program renames the document on disk.
    auto other = Workspace::open(dir.path());
    ASSERT_TRUE(other.has_value());
    (*other)->undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
        (*other)->project()->findAs<core::Document>(documentId), QStringLiteral("Theirs")));
    ASSERT_FALSE((*other)->save().has_value());

    hook("get_document");
    EXPECT_EQ(document()->title(), "Theirs");
    EXPECT_EQ(undoLastTool(*workspace, log).text, "Nothing to undo.")
        << "a reload empties the undo history";
}

// When the change on disk cannot be read back, editing must stop instead of saving the stale
// project over the newer files.
TEST_F(McpSessionTest, UnreadableChangeOnDiskBlocksEditing)
{
    auto hook = mcpExternalChangeHook(*workspace, log);
    QFile broken(dir.filePath("project.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("{ not json");
    broken.close();

    hook("update_document");
    EXPECT_FALSE(log.unadoptedChangeError.isEmpty());
    const McpToolResult refused = runMutation(*workspace, log, "MCP: x", rename("Stale"));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.text.startsWith("The project changed on disk and could not be reloaded"));
    EXPECT_EQ(document()->title(), "Chapter One");
    EXPECT_EQ(dir.read("project.json"), "{ not json");

    // Once the file is whole again the next call adopts it and editing goes on.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("{}");
    broken.close();
    hook("update_document");
    EXPECT_TRUE(log.unadoptedChangeError.isEmpty());
    EXPECT_TRUE(runMutation(*workspace, log, "MCP: y", rename("Fresh")).ok);
}

// objects/ replaced by a plain file, as a half-finished checkout can leave it, is no empty
// project: the reload fails, and editing stops until the folder is back.
TEST_F(McpSessionTest, AnUnreadableDataFolderBlocksEditing)
{
    auto hook = mcpExternalChangeHook(*workspace, log);
    ASSERT_TRUE(QDir(dir.filePath("objects")).removeRecursively());
    ASSERT_TRUE(dir.write("objects", "not a folder"));
    hook("update_document");
    EXPECT_EQ(log.unadoptedChangeError, "Cannot read folder: " + dir.filePath("objects"));
    EXPECT_NE(document(), nullptr) << "the open project stays";
    EXPECT_FALSE(runMutation(*workspace, log, "MCP: x", rename("Stale")).ok);
}

// Another program saves between the check before the call and the call's own save. The
// reply says what really happened: merged and saved, or (the same field) dropped, with the
// open project then holding what is on disk either way.
TEST_F(McpSessionTest, ASaveThatMeetsAnOutsideChangeIsMergedOrTrulyReported)
{
    struct Case
    {
        const char* name;
        const char* theirField;
        bool saved;
        QString titleOnDisk;
        QString synopsisOnDisk;
    };
    for (const Case& c : std::vector<Case>{
             {"another field", "synopsis", true, "Mine", "Theirs"},
             {"the same field", "title", false, "Theirs", ""}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        log = {};
        auto hook = mcpExternalChangeHook(*workspace, log);
        hook("update_document");
        const auto body = [&] {
            // The other program's save lands while the call runs.
            auto other = Workspace::open(dir.path());
            auto* theirs = (*other)->project()->findAs<core::Document>(documentId);
            if (QByteArray(c.theirField) == "title")
                (*other)->undoStack().push(
                    std::make_unique<core::SetDocumentTitleCommand>(theirs, "Theirs"));
            else
                (*other)->undoStack().push(
                    std::make_unique<core::SetDocumentSynopsisCommand>(theirs, "Theirs"));
            EXPECT_FALSE((*other)->save().has_value());
            return rename("Mine")();
        };
        const McpToolResult result = runMutation(*workspace, log, "MCP: rename", body);
        EXPECT_EQ(result.ok, c.saved) << result.text.toStdString();
        if (c.saved) {
            EXPECT_TRUE(result.text.contains("merged with those changes and saved"))
                << result.text.toStdString();
        } else {
            EXPECT_TRUE(result.text.contains("was not saved")) << result.text.toStdString();
            // The refusal leads: an agent reading the first words never takes it for done.
            EXPECT_TRUE(result.text.startsWith("The change was not saved: another program "
                                               "changed the same part of the project"))
                << result.text.toStdString();
            EXPECT_TRUE(result.text.contains("Chapter One — title") || result.text.contains("Mine — title"))
                << result.text.toStdString();
            EXPECT_FALSE(result.text.contains("can be undone")) << result.text.toStdString();
        }
        EXPECT_EQ(titleOnDisk(), c.titleOnDisk);
        auto loaded = Workspace::open(dir.path());
        EXPECT_EQ((*loaded)->project()->findAs<core::Document>(documentId)->synopsis(),
                  c.synopsisOnDisk);
        // What the open project holds is what is on disk.
        EXPECT_EQ(document()->title(), c.titleOnDisk);
        EXPECT_EQ(document()->synopsis(), c.synopsisOnDisk);
    }
}

TEST_F(McpSessionTest, UntrackedFileChangesDoNotReload)
{
    auto hook = mcpExternalChangeHook(*workspace, log);
    runMutation(*workspace, log, "MCP: 1", rename("Mine"));
    ASSERT_TRUE(dir.write("assets/map.png", "not really a picture"));
    hook("get_document");
    EXPECT_EQ(workspace->undoStack().count(), 1) << "no reload: the undo history is intact";
}

TEST_F(McpSessionTest, BackupsArePrunedToFifteen)
{
    const QString backups = desktopBackupsFolder(QDir(dir.path()).dirName());
    QDir().mkpath(backups);
    for (int i = 0; i < 15; ++i) {
        QFile old(QDir(backups).filePath(
            QStringLiteral("%1-20200101-0000000%2.ksbackup").arg(QDir(dir.path()).dirName()).arg(i, 2, 10, QLatin1Char('0'))));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    const McpToolResult result = backupProjectTool(*workspace);
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_TRUE(result.text.endsWith(" Pruned 1 older backup(s).")) << result.text.toStdString();
    EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), 15);

    Workspace unsaved;
    EXPECT_EQ(backupProjectTool(unsaved).text,
              "The project has no folder yet, so it cannot be backed up.");
}

// The agent's backups land where the desktop program keeps its own, as the tool says: the
// desktop's data folder, not the server's.
TEST_F(McpSessionTest, BackupsGoWhereTheDesktopProgramKeepsItsOwn)
{
    const QString server = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Kestrine MCP"));
    const QString folder = desktopBackupsFolder(QStringLiteral("Novel"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrine"));
    const QString desktop = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                .filePath(QStringLiteral("backups/Novel"));
    QCoreApplication::setApplicationName(server);
    EXPECT_EQ(QDir::cleanPath(folder), QDir::cleanPath(desktop));

    const McpToolResult result = backupProjectTool(*workspace);
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_TRUE(result.text.contains(desktopBackupsFolder(QDir(dir.path()).dirName())))
        << result.text.toStdString();
}

// The working copies and backups of one opener of a project file, beside the test's others.
WorkingCopyLayout openerLayout(const test::TempDir& dir, const QString& name)
{
    using namespace Qt::StringLiterals;
    return WorkingCopyLayout{dir.filePath(name + u"-copies"_s), dir.filePath(name + u"-backups"_s),
                             name};
}

// The project saved as the project file, as an opener with that layout would; false when the
// save fails.
bool packInto(std::unique_ptr<core::Project> project, const QString& file,
              const WorkingCopyLayout& layout)
{
    Workspace seed(std::move(project));
    return !seed.saveAsWithLayout(file, layout).has_value();
}

// Two openers of one project file append to the end of the same chapter, and the server's save
// meets the other's pack of it: packed before the save starts, or while the save waits its turn
// to pack. The answer says the change was dropped, the other's text stays in the file and is
// what the server's project holds, and the overlap is settled from the files that changed: the
// project is not read anew whole, and an unrelated object's file in the working folder is not
// rewritten. The change made anew is then saved.
TEST(McpSessionConflictTest, AnOverlapWithAnotherProgramsPackIsSettledFromTheChangedFiles)
{
    using namespace Qt::StringLiterals;
    struct Case
    {
        const char* name;
        bool whilePacking;
    };
    for (const Case& c : {Case{"packed before the save", false},
                          Case{"packed while the save waits its turn", true}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const core::ContentId chapterId = core::ContentId::generate();
        const core::ContentId otherId = core::ContentId::generate();
        auto project = std::make_unique<core::Project>();
        auto chapter = std::make_unique<core::Document>(chapterId, core::DocumentKind::Prose,
                                                        u"Scene 1"_s);
        chapter->setBody(u"<p>It began.</p>"_s);
        project->addObject(std::move(chapter));
        project->addObject(std::make_unique<core::Document>(otherId, core::DocumentKind::Prose,
                                                            u"Scene 2"_s));
        const QString file = dir.filePath(u"Book.kestrine"_s);
        const auto layout = [&dir](const QString& name) { return openerLayout(dir, name); };
        ASSERT_TRUE(packInto(std::move(project), file, layout(u"seed"_s)));
        auto window = Workspace::openWithLayout(file, layout(u"window"_s));
        auto server = Workspace::openWithLayout(file, layout(u"server"_s));
        ASSERT_TRUE(window.has_value() && server.has_value());

        const auto append = [chapterId](Workspace& workspace, const QString& paragraph) {
            auto* chapter = workspace.project()->findAs<core::Document>(chapterId);
            workspace.undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(
                chapter, chapter->body() + paragraph));
        };
        const QString writers = u"<p>The writer's line.</p>"_s;
        const QString agents = u"<p>The agent's line.</p>"_s;
        const auto windowSaves = [&] {
            append(**window, writers);
            EXPECT_EQ((*window)->save(), std::nullopt);
        };
        const auto bodyOnDisk = [&] {
            auto opened = Workspace::openWithLayout(file, layout(u"check"_s));
            return opened ? (*opened)->project()->findAs<core::Document>(chapterId)->body()
                          : QString();
        };

        Workspace& mcp = **server;
        const std::uint64_t generation = mcp.projectGeneration();
        const QString unrelated =
            QDir(mcp.folderPath()).filePath(u"objects/%1.json"_s.arg(otherId.toString()));
        const auto unrelatedStamp = ProjectFileRecord::stampOf(unrelated);
        ASSERT_TRUE(unrelatedStamp.has_value());
        bool packedByWindow = false;
        if (c.whilePacking)
            mcp.setBeforePack([&] {
                if (!std::exchange(packedByWindow, true))
                    windowSaves();
            });
        McpChangeLog log;
        const McpToolResult dropped = runMutation(mcp, log, u"MCP: append"_s, [&] {
            if (!c.whilePacking)
                windowSaves();
            append(mcp, agents);
            return McpToolResult{true, u"Appended 3 word(s) to 'Scene 1'."_s};
        });
        mcp.setBeforePack({});
        EXPECT_FALSE(dropped.ok);
        EXPECT_TRUE(dropped.text.contains(u"The change was dropped"_s))
            << dropped.text.toStdString();

        const QString onDisk = bodyOnDisk();
        EXPECT_TRUE(onDisk.contains(writers)) << onDisk.toStdString();
        EXPECT_FALSE(onDisk.contains(agents)) << onDisk.toStdString();
        EXPECT_EQ(mcp.project()->findAs<core::Document>(chapterId)->body(), onDisk);
        EXPECT_FALSE(mcp.isModified());
        EXPECT_EQ(mcp.projectGeneration(), generation) << "read anew whole";
        EXPECT_EQ(ProjectFileRecord::stampOf(unrelated), unrelatedStamp);

        const McpToolResult again = runMutation(mcp, log, u"MCP: append"_s, [&] {
            append(mcp, agents);
            return McpToolResult{true, u"Appended 3 word(s) to 'Scene 1'."_s};
        });
        EXPECT_TRUE(again.ok) << again.text.toStdString();
        EXPECT_EQ(bodyOnDisk(), onDisk + agents);
    }
}

// A server opening a project file that another program has just packed, and packs again right
// after, takes that change in at its next call from the members that changed, as it does later
// on: the project is not read anew whole.
TEST(McpSessionConflictTest, AChangePackedRightAfterTheOpeningIsTakenInMemberByMember)
{
    using namespace Qt::StringLiterals;
    test::TempDir dir;
    const core::ContentId chapterId = core::ContentId::generate();
    auto project = std::make_unique<core::Project>();
    project->addObject(std::make_unique<core::Document>(chapterId, core::DocumentKind::Prose,
                                                        u"Scene 1"_s));
    const QString file = dir.filePath(u"Book.kestrine"_s);
    const auto layout = [&dir](const QString& name) { return openerLayout(dir, name); };
    ASSERT_TRUE(packInto(std::move(project), file, layout(u"seed"_s)));
    auto window = Workspace::openWithLayout(file, layout(u"window"_s));
    ASSERT_TRUE(window.has_value());
    const auto windowRenames = [&](const QString& title) {
        auto* chapter = (*window)->project()->findAs<core::Document>(chapterId);
        (*window)->undoStack().push(
            std::make_unique<core::SetDocumentTitleCommand>(chapter, title));
        EXPECT_EQ((*window)->save(), std::nullopt);
    };
    // The file the server unpacks is only just written.
    windowRenames(u"Scene One"_s);
    auto server = Workspace::openWithLayout(file, layout(u"server"_s));
    ASSERT_TRUE(server.has_value());
    Workspace& mcp = **server;
    const std::uint64_t generation = mcp.projectGeneration();
    windowRenames(u"The First Scene"_s);

    McpChangeLog log;
    mcpExternalChangeHook(mcp, log)(u"get_document"_s);
    EXPECT_TRUE(log.unadoptedChangeError.isEmpty()) << log.unadoptedChangeError.toStdString();
    EXPECT_EQ(mcp.project()->findAs<core::Document>(chapterId)->title(), u"The First Scene"_s);
    EXPECT_EQ(mcp.projectGeneration(), generation) << "read anew whole";
}

} // namespace
} // namespace ks::app
