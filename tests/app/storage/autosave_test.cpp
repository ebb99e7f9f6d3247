/*
 * Drives an AutosaveController against a real project folder in a temporary directory and checks
 * which signals it emits, what reaches the disk and how its timer answers to new intervals. The
 * fixture saves a one-document project and opens it again as a Workspace. The save tests then edit
 * through the undo stack, call saveNow() directly instead of waiting for a tick, and compare the
 * order of signals that SignalLog recorded. What was written is judged by reopening the project or
 * reading the object's file, not by asking the workspace in memory.
 */
#include "app/storage/autosave.h"

#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/project.h"
#include "support/tempproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

// A fixed id lets the tests find the same document again after a reopen and build the path of its
// file below objects/.
const core::ContentId documentId =
    core::ContentId::fromString(u"00000000-0000-4000-8000-000000000001"_s);

// Records the controller's signals in the order they arrive.
class SignalLog
{
public:
    explicit SignalLog(AutosaveController& controller)
    {
        // The lambdas capture this and have no context object to disconnect them, so a log must
        // stay alive for as long as its controller may emit.
        QObject::connect(&controller, &AutosaveController::aboutToSave,
                         [this] { events.append(u"aboutToSave"_s); });
        QObject::connect(&controller, &AutosaveController::saved,
                         [this] { events.append(u"saved"_s); });
        QObject::connect(&controller, &AutosaveController::saveFailed,
                         [this](const QString& message) {
                             events.append(u"saveFailed"_s);
                             lastMessage = message;
                         });
    }

    QStringList events;
    QString lastMessage;
};

class AutosaveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes gtest skip the test body, so the tests may use
        // workspace_ without checking it for null.
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.filePath(u"Novel"_s);
        core::Project project;
        project.addObject(
            std::make_unique<core::Document>(documentId, core::DocumentKind::Prose, u"one"_s));
        ASSERT_FALSE(saveProject(project, folder_).has_value());
        auto opened = Workspace::open(folder_);
        ASSERT_TRUE(opened.has_value());
        workspace_ = std::move(*opened);
    }

    // The title changes through a command on the undo stack, which is what marks the workspace as
    // modified. The workspace passed in must hold documentId.
    void edit(Workspace& workspace, const QString& title)
    {
        workspace.undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
            workspace.project()->findAs<core::Document>(documentId), title));
    }

    // Declared first and so destroyed last: the workspace is gone before its folder is removed.
    test::TempDir dir_;
    QString folder_;
    std::unique_ptr<Workspace> workspace_;
};

TEST_F(AutosaveTest, SignalsForEachKindOfTick)
{
    // Has no folder to save to. Marking it modified shows that the missing folder, not a lack of
    // changes, is what holds the save back.
    Workspace unsaved;
    unsaved.markModified();

    struct Case
    {
        const char* name;
        Workspace* workspace;
        std::function<void(Workspace&)> prepare;
        QStringList expected;
        QString messageStart = {};
    };
    // The order matters because three cases share workspace_: the unmodified one must run before
    // any edit, and the failing one must come last, since it leaves a file where the taxonomy
    // folder was.
    const std::vector<Case> cases{
        {"not modified", workspace_.get(), [](Workspace&) {}, {u"aboutToSave"_s}},
        {"never saved, even though modified", &unsaved, [](Workspace&) {}, {u"aboutToSave"_s}},
        {"modified", workspace_.get(), [this](Workspace& w) { edit(w, u"two"_s); },
         {u"aboutToSave"_s, u"saved"_s}},
        {"the save fails", workspace_.get(),
         [this](Workspace& w) {
             edit(w, u"three"_s);
             ASSERT_TRUE(QDir(folder_).rmdir(u"taxonomy"_s));
             ASSERT_TRUE(dir_.write(u"Novel/taxonomy"_s, "a file, not a folder"));
         },
         {u"aboutToSave"_s, u"saveFailed"_s}, u"Cannot create taxonomy folder: "_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutosaveController controller(c.workspace);
        SignalLog log(controller);
        c.prepare(*c.workspace);
        controller.saveNow();
        EXPECT_EQ(log.events, c.expected);
        EXPECT_TRUE(log.lastMessage.startsWith(c.messageStart)) << log.lastMessage.toStdString();
    }
    EXPECT_TRUE(workspace_->isModified());
}

TEST_F(AutosaveTest, EditorsFlushedOnAboutToSaveAreSaved)
{
    AutosaveController controller(workspace_.get());
    SignalLog log(controller);
    // A listener writes pending editor text into the model only when asked.
    QObject::connect(&controller, &AutosaveController::aboutToSave,
                     [this] { edit(*workspace_, u"flushed"_s); });
    // The workspace is still unmodified at this point, so a save can follow only if the controller
    // looks at the modified state after emitting aboutToSave.
    controller.saveNow();
    EXPECT_EQ(log.events, (QStringList{u"aboutToSave"_s, u"saved"_s}));
    EXPECT_FALSE(workspace_->isModified());
    auto reopened = Workspace::open(folder_);
    ASSERT_TRUE(reopened.has_value());
    EXPECT_EQ((*reopened)->project()->findAs<core::Document>(documentId)->title(), u"flushed"_s);
}

TEST_F(AutosaveTest, AChangeOnDiskIsReportedInsteadOfOverwritten)
{
    AutosaveController controller(workspace_.get());
    SignalLog log(controller);
    controller.start();
    edit(*workspace_, u"mine"_s);
    const QString objectFile =
        QDir(folder_).filePath(u"objects/"_s + documentId.toString() + u".json"_s);
    const QByteArray theirs =
        u"{\"id\": \"%1\", \"type\": \"document\", \"title\": \"their longer title\"}"_s
            .arg(documentId.toString())
            .toUtf8();
    {
        // The end of the block closes the file, so the foreign bytes are on disk before saveNow()
        // compares.
        QFile file(objectFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(theirs);
    }

    controller.saveNow();
    EXPECT_EQ(log.events, (QStringList{u"aboutToSave"_s, u"saveFailed"_s}));
    EXPECT_TRUE(log.lastMessage.startsWith(u"The project was changed on disk"_s));
    EXPECT_TRUE(controller.isActive()) << "the next tick tries again";
    QFile file(objectFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), theirs);
}

TEST_F(AutosaveTest, IntervalIsClampedAndARunningTimerKeepsRunning)
{
    AutosaveController controller(workspace_.get());
    EXPECT_EQ(controller.interval(), 30'000);
    EXPECT_FALSE(controller.isActive());
    controller.start();
    struct Case
    {
        int requested;
        int expected;
    };
    // Both limits are tried at their value and one step beyond: 14'999 rises to 15'000 and
    // 3'600'001 falls to 3'600'000. The timer was started once before the loop, so every change of
    // interval must leave it running.
    const std::vector<Case> cases{
        {-5, 15'000},          {0, 15'000},          {14'999, 15'000},
        {15'000, 15'000},      {60'000, 60'000},     {3'600'000, 3'600'000},
        {3'600'001, 3'600'000}, {std::numeric_limits<int>::max(), 3'600'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        controller.setInterval(c.requested);
        EXPECT_EQ(controller.interval(), c.expected);
        EXPECT_TRUE(controller.isActive());
    }
    controller.stop();
    EXPECT_FALSE(controller.isActive());
}

} // namespace
} // namespace ks::app
