// The window killed half-way through Ctrl+S of a project file, while an agent packed the file
// meanwhile: the next opening of the file brings the save into it beside the agent's edits,
// asks the writer through the resolve dialog where both changed the same place, and keeps the
// side not chosen in a backup.

#include "windowscenario.h"

#include "app/storage/backups.h"
#include "app/storage/singlefile.h"
#include "app/storage/workingcopy.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/project.h"
#include "desktop/editor/externalchangesdialog.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/projectworkers.h"
#include "support/childprocess.h"
#include "support/outsiderace.h"
#include "support/qtprinters.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using ks::test::OutsideProgram;
using ks::test::WindowScenario;

struct ChoiceCase
{
    std::string name;
    bool keepMine;
};

void PrintTo(const ChoiceCase& row, std::ostream* out)
{
    *out << row.name;
}

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CutShortSave : public WindowScenario, public testing::WithParamInterface<ChoiceCase>
{
protected:
    QString objectFile(const QString& title) const
    {
        const ks::core::Document* document = documentTitled(title);
        EXPECT_NE(document, nullptr) << title.toStdString();
        return document ? u"objects/"_s + document->id().toString() + u".json"_s : QString();
    }

    QString synopsisOnDisk(const QString& relative) const
    {
        const auto object = OutsideProgram(projectFile()).readObject(relative);
        return object ? object->value(u"synopsis"_s).toString() : QString();
    }

    // A save by this program of the file, in a process of its own that is killed (SIGKILL)
    // once the save has written the working folder and waits to pack the file, as the window
    // is when killed half-way through Ctrl+S. The file's write lock, held here meanwhile, is
    // what keeps it from packing.
    void saveCutShort(const QString& chapter, const QString& synopsis, const QString& apart,
                      const QString& apartSynopsis)
    {
        const QString file = projectFile();
        const QString folder = ks::app::workingFolderPath(
            ks::app::defaultWorkingCopyLayout(file).workingCopiesRoot, file);
        const QString written = QDir(folder).filePath(chapter);
        ks::desktop::projectWorkers()->waitForDone(30000);
        const ks::app::ProjectFileWriteLock writing(file);
        ASSERT_TRUE(writing.isLocked());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto opened = ks::app::Workspace::open(file);
            if (!opened)
                _exit(2);
            ks::app::Workspace& writer = **opened;
            for (const auto& [relative, text] : {std::pair{chapter, synopsis},
                                                 std::pair{apart, apartSynopsis}}) {
                auto* document = writer.project()->findAs<ks::core::Document>(
                    ks::core::ContentId::fromString(
                        QFileInfo(relative).completeBaseName()));
                if (!document)
                    _exit(4);
                writer.undoStack().push(
                    std::make_unique<ks::core::SetDocumentSynopsisCommand>(document, text));
            }
            writer.save(); // waits for the lock held above
            _exit(3);
        }
        const bool reached = ks::test::waitForChildStep(
            [&] { return readWhole(written).contains(synopsis.toUtf8()); });
        const int status = ks::test::killChild(child);
        ASSERT_TRUE(reached) << "the save never wrote the working folder";
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    // The window lets the project file go, as a killed one does, by opening a copy of it as
    // a folder; the copy's path.
    QString letTheFileGo()
    {
        const QString otherProject = folder().filePath(u"Other project"_s);
        {
            auto sample = ks::app::Workspace::open(projectFile());
            EXPECT_TRUE(sample.has_value());
            if (sample) {
                EXPECT_EQ((*sample)->saveAsFolder(otherProject), std::nullopt);
            }
        }
        EXPECT_TRUE(window().lifecycle().openProjectAt(otherProject));
        return otherProject;
    }

    // Whether a backup of the project holds the text in the file.
    static bool backedUp(const QString& relative, const QString& text)
    {
        QDirIterator it(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                        {u"*.ksbackup"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (ks::app::bundleTextSnapshot(readWhole(it.next())).value(relative).contains(text))
                return true;
        return false;
    }
};

TEST_P(CutShortSave, TheNextOpeningMergesItAndAsksWhereItOverlaps)
{
    const ChoiceCase& row = GetParam();
    const QString file = projectFile();
    const QString chapter = objectFile(u"Chapter One"_s);
    const QString apart = objectFile(u"Story Outline"_s);
    const QString agentsOnly = objectFile(u"Chapter Two"_s);
    const QString otherProject = letTheFileGo();
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(window().workspace().hasProjectFile());
    const QString mine = u"The writer's synopsis."_s;
    const QString mineApart = u"The writer's outline."_s;
    saveCutShort(chapter, mine, apart, mineApart);
    ASSERT_FALSE(HasFatalFailure());
    // Meanwhile the agent's server packs the file: the same synopsis, and another document's.
    const QString theirs = u"The agent's synopsis."_s;
    const QString theirsApart = u"The agent's, elsewhere."_s;
    for (const auto& [relative, text] : {std::pair{chapter, theirs},
                                         std::pair{agentsOnly, theirsApart}})
        ASSERT_TRUE(OutsideProgram(file).change(relative, [&](QJsonObject object) {
            object.insert(u"synopsis"_s, text);
            return object;
        }));

    int rows = -1;
    answerDialog([&](QDialog& dialog) {
        auto* resolve = qobject_cast<ks::desktop::ExternalChangesDialog*>(&dialog);
        EXPECT_NE(resolve, nullptr);
        if (!resolve)
            return int(QDialog::Rejected);
        rows = resolve->conflictTable()->rowCount();
        if (row.keepMine)
            resolve->keepAllMine();
        else
            resolve->takeAllOnDisk();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(window().lifecycle().openProjectAt(file));
    settle(200);
    ASSERT_TRUE(settleOpening());
    settle();

    EXPECT_EQ(rows, 1) << "no resolve dialog";
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    // Where only one side changed, both are in, without a question.
    EXPECT_EQ(synopsisOnDisk(apart), mineApart);
    EXPECT_EQ(synopsisOnDisk(agentsOnly), theirsApart);
    // Where both did, the side chosen is in the file and the window; the other is kept.
    const QString chosen = row.keepMine ? mine : theirs;
    EXPECT_EQ(synopsisOnDisk(chapter), chosen);
    EXPECT_EQ(documentTitled(u"Chapter One"_s)->synopsis(), chosen);
    EXPECT_EQ(documentTitled(u"Story Outline"_s)->synopsis(), mineApart);
    EXPECT_TRUE(backedUp(chapter, row.keepMine ? theirs : mine));
    EXPECT_FALSE(window().workspace().isModified());

    // Settled: the next opening asks nothing.
    rows = -1;
    ASSERT_TRUE(window().lifecycle().openProjectAt(otherProject));
    ASSERT_TRUE(window().lifecycle().openProjectAt(file));
    settle(200);
    EXPECT_EQ(rows, -1);
    EXPECT_EQ(synopsisOnDisk(chapter), chosen);
    EXPECT_EQ(unexpectedCount(), 0);
}

// The window killed while its Ctrl+S is still taking in what the agent packed since the file
// was opened, before the save writes anything of its own into the working folder: the next
// opening brings the writer's text into the file beside the agent's, without a question.
class CutShortTakeIn : public CutShortSave
{
};

TEST_F(CutShortTakeIn, TheNextOpeningMergesTheWritersTextBesideTheAgents)
{
    const QString file = projectFile();
    const QString chapter = objectFile(u"Chapter One"_s);
    const QString agentsOnly = objectFile(u"Chapter Two"_s);
    letTheFileGo();
    ASSERT_FALSE(HasFailure());
    const QString mine = u"The writer's synopsis."_s;
    const QString theirs = u"The agent's synopsis."_s;
    const QString reached = folder().filePath(u"reached"_s);
    ks::desktop::projectWorkers()->waitForDone(30000);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto opened = ks::app::Workspace::open(file);
        if (!opened)
            _exit(2);
        ks::app::Workspace& writer = **opened;
        auto* document = writer.project()->findAs<ks::core::Document>(
            ks::core::ContentId::fromString(QFileInfo(chapter).completeBaseName()));
        if (!document)
            _exit(4);
        writer.undoStack().push(
            std::make_unique<ks::core::SetDocumentSynopsisCommand>(document, mine));
        // The agent packs the file after it was opened.
        if (!OutsideProgram(file).change(agentsOnly, [&](QJsonObject object) {
                object.insert(u"synopsis"_s, theirs);
                return object;
            }))
            _exit(5);
        // Ctrl+S meets the agent's pack and takes it in; the kill comes before it saves.
        if (!writer.save() || !writer.lastSaveMetOutsideChange())
            _exit(6);
        const ks::app::Workspace::AdoptOutcome took = writer.adoptExternalChanges().outcome;
        if (took != ks::app::Workspace::AdoptOutcome::Adopted
            && !(took == ks::app::Workspace::AdoptOutcome::NeedsReload
                 && writer.mergeWithDisk().merged))
            _exit(7);
        QFile(reached).open(QIODevice::WriteOnly);
        for (;;)
            pause();
    }
    const bool arrived = ks::test::waitForChildStep([&] { return QFileInfo::exists(reached); });
    const int status = ks::test::killChild(child);
    ASSERT_TRUE(arrived) << "the save never took the agent's change in: "
                         << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    ASSERT_TRUE(window().lifecycle().openProjectAt(file));
    settle(200);
    ASSERT_TRUE(settleOpening());
    settle();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(synopsisOnDisk(chapter), mine);
    EXPECT_EQ(synopsisOnDisk(agentsOnly), theirs);
    EXPECT_EQ(documentTitled(u"Chapter One"_s)->synopsis(), mine);
    EXPECT_EQ(documentTitled(u"Chapter Two"_s)->synopsis(), theirs);
    EXPECT_FALSE(window().workspace().isModified());
    EXPECT_TRUE(window().statusBar()->currentMessage().contains(u"was cut short"_s))
        << window().statusBar()->currentMessage().toStdString();
    EXPECT_EQ(unexpectedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Choices, CutShortSave,
                         testing::Values(ChoiceCase{"KeepMine", true},
                                         ChoiceCase{"TakeTheAgents", false}),
                         [](const testing::TestParamInfo<ChoiceCase>& info) {
                             return info.param.name;
                         });

} // namespace
