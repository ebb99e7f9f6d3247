#include "app/text/manuscriptfigures.h"

#include "app/storage/workspace.h"
#include "app/text/projectmentions.h"
#include "core/documentcommands.h"
#include "core/entitycommands.h"
#include "core/timeline.h"
#include "core/objectcommands.h"

#include "projectbuilder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;
using test::nid;

// Enough text that the first count goes to a worker thread.
std::unique_ptr<core::Project> largeProject(const QString& word)
{
    auto project = std::make_unique<core::Project>();
    const int documents = 40;
    const qsizetype perDocument = ManuscriptFigures::countAtOnceBelowBytes / documents + 1024;
    QString body;
    while (body.size() < perDocument)
        body += u"\"%1,\" said the rider. The %1 rode on. "_s.arg(word);
    for (int i = 1; i <= documents; ++i)
        test::addDocument(*project, i, u"Scene %1"_s.arg(i), body)
            .setPointOfView(i % 2 ? u"Ana"_s : u"Ben"_s);
    test::addEntity(*project, 100, u"Rider"_s);
    return project;
}

// The mention figures are those of the project as the count found it: they are counted with
// it, and only then.
void expectRecount(const ManuscriptFigures& figures, const core::Project& project,
                   bool withMentions = true)
{
    EXPECT_EQ(figures.totals(), DocumentFigures::of(project).totals());
    EXPECT_EQ(figures.coverage(), worldCoverage(project));
    if (withMentions) {
        EXPECT_EQ(figures.mentions(), manuscriptStatistics(project));
    }
}

// Lets the event loop run, as the window's does, until the condition holds.
template <typename Condition>
bool waitFor(Condition condition, int milliseconds = 20000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool waitForCount(ManuscriptFigures& figures)
{
    return waitFor([&figures] { return !figures.isCounting(); });
}

// How often the figures said they were counted.
struct CountedSpy
{
    explicit CountedSpy(ManuscriptFigures& figures)
    {
        QObject::connect(&figures, &ManuscriptFigures::counted, [this] { ++count; });
    }
    int count = 0;
};

TEST(ManuscriptFiguresTest, ASmallProjectIsCountedAtOnce)
{
    Workspace workspace;
    test::addDocument(*workspace.project(), 1, u"One"_s, u"Rain and the rider."_s);
    ManuscriptFigures figures;
    CountedSpy counted(figures);
    figures.setWorkspace(&workspace);
    EXPECT_TRUE(figures.ensureCounted());
    EXPECT_FALSE(figures.isCounting());
    expectRecount(figures, *workspace.project());
    EXPECT_EQ(counted.count, 0);
}

// The count runs beside the event loop; an edit made meanwhile is in the figures that arrive.
TEST(ManuscriptFiguresTest, ALargeProjectIsCountedOnAWorkerAndCaughtUpWithEditsMadeMeanwhile)
{
    Workspace workspace(largeProject(u"rider"_s));
    ManuscriptFigures figures;
    CountedSpy counted(figures);
    figures.setWorkspace(&workspace);
    ASSERT_FALSE(figures.ensureCounted());
    EXPECT_TRUE(figures.isCounting());
    EXPECT_FALSE(figures.ensureCounted()) << "asking again starts no second count";

    core::Project& project = *workspace.project();
    workspace.undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(
        project.findAs<core::Document>(nid(3)), u"Only this now."_s));
    workspace.undoStack().push(std::make_unique<core::RemoveObjectCommand>(&project, nid(4)));
    workspace.undoStack().push(std::make_unique<core::SetDocumentPointOfViewCommand>(
        project.findAs<core::Document>(nid(5)), u"Cara"_s));

    ASSERT_TRUE(waitForCount(figures));
    ASSERT_EQ(counted.count, 1);
    EXPECT_TRUE(figures.ensureCounted());
    expectRecount(figures, project, false);
}

// A project replaced (or read again) while its count runs never receives that count: the
// figures count the new one.
TEST(ManuscriptFiguresTest, ACountOfAReplacedProjectIsThrownAway)
{
    Workspace first(largeProject(u"rider"_s));
    Workspace second(largeProject(u"stranger"_s));
    ManuscriptFigures figures;
    CountedSpy counted(figures);
    figures.setWorkspace(&first);
    ASSERT_FALSE(figures.ensureCounted());

    figures.setWorkspace(&second);
    EXPECT_FALSE(figures.isCounting()) << "the first count no longer reports";
    ASSERT_FALSE(figures.ensureCounted());
    ASSERT_TRUE(waitForCount(figures));
    waitFor([] { return false; }, 50);
    EXPECT_EQ(counted.count, 1);
    expectRecount(figures, *second.project());
}

// Once counted, the figures follow the undo stack's record of what changed, and a document
// the editor wrote into beside it.
TEST(ManuscriptFiguresTest, CountedFiguresFollowTheEditsTheyAreTold)
{
    Workspace workspace(largeProject(u"rider"_s));
    test::TempDir folder;
    ASSERT_FALSE(workspace.saveAsFolder(folder.filePath(u"p"_s)));
    ManuscriptFigures figures;
    figures.setWorkspace(&workspace);
    figures.ensureCounted();
    ASSERT_TRUE(waitForCount(figures));
    core::Project& project = *workspace.project();

    core::ChangeSet none;
    workspace.undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(
        project.findAs<core::Document>(nid(7)), u"Short now."_s));
    figures.follow(none);
    expectRecount(figures, project, false);

    project.findAs<core::Document>(nid(8))->setBody(u"Typed beside the stack."_s);
    figures.followDocument(nid(8));
    EXPECT_EQ(figures.totals(), DocumentFigures::of(project).totals());

    // The codex and the timelines the same way.
    workspace.undoStack().push(std::make_unique<core::SetFieldValueCommand>(
        project.findAs<core::Entity>(nid(100)), u"role"_s, u"Courier"_s));
    workspace.undoStack().push(std::make_unique<core::AddObjectCommand>(
        &project, std::make_unique<core::Entity>(nid(101), core::ContentId(), u"Gate"_s)));
    workspace.undoStack().push(std::make_unique<core::AddObjectCommand>(
        &project, std::make_unique<core::Timeline>(nid(102), u"Main"_s)));
    figures.follow(none);
    expectRecount(figures, project, false);
    workspace.undoStack().undo();
    workspace.undoStack().undo();
    workspace.undoStack().undo();
    figures.follow(none);
    expectRecount(figures, project, false);

    // After a save the stack's record is empty: the edits the session kept still say it.
    workspace.undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(
        project.findAs<core::Document>(nid(9)), u"Saved then counted."_s));
    core::ChangeSet edits;
    edits.merge(workspace.undoStack().changes());
    ASSERT_FALSE(workspace.save());
    figures.follow(edits);
    expectRecount(figures, project, false);
}

// A project of more objects than one slice takes is walked a slice at a time between turns of
// the event loop; what is edited meanwhile, before or after the place the walk has reached,
// and told as the window tells it, is in the figures that arrive.
TEST(ManuscriptFiguresTest, EditsBesideASlicedWalkAreInTheFigures)
{
    auto made = largeProject(u"rider"_s);
    const int entities = 2 * ManuscriptFigures::objectsPerSlice + 10;
    for (int i = 0; i < entities; ++i) {
        core::Entity& entity = test::addEntity(*made, 1000 + i, u"Person %1"_s.arg(i));
        if (i % 3 == 0)
            entity.setValue(u"home"_s, u"The harbour"_s);
    }
    Workspace workspace(std::move(made));
    core::Project& project = *workspace.project();
    ManuscriptFigures figures;
    CountedSpy counted(figures);
    figures.setWorkspace(&workspace);
    ASSERT_FALSE(figures.ensureCounted());
    ASSERT_TRUE(figures.isCounting());

    const auto push = [&workspace](std::unique_ptr<core::Command> command) {
        workspace.undoStack().push(std::move(command));
    };
    // Behind the walk (low ids) and ahead of it (high ids), in every way the coverage counts.
    push(std::make_unique<core::SetFieldValueCommand>(project.findAs<core::Entity>(nid(1001)),
                                                      u"home"_s, u"A cellar"_s));
    push(std::make_unique<core::RemoveObjectCommand>(&project, nid(1003)));
    push(std::make_unique<core::SetFieldValueCommand>(
        project.findAs<core::Entity>(nid(1000 + entities - 2)), u"home"_s, u"A tower"_s));
    push(std::make_unique<core::RemoveObjectCommand>(&project, nid(1000 + entities - 1)));
    push(std::make_unique<core::AddObjectCommand>(
        &project, std::make_unique<core::Entity>(nid(900), core::ContentId(), u"Early"_s)));
    push(std::make_unique<core::AddObjectCommand>(
        &project, std::make_unique<core::Timeline>(nid(99000), u"Late"_s)));
    push(std::make_unique<core::SetDocumentBodyCommand>(project.findAs<core::Document>(nid(2)),
                                                        u"Cut short."_s));
    core::ChangeSet none;
    figures.follow(none);
    // Another turn of the walk, then more.
    QCoreApplication::processEvents();
    push(std::make_unique<core::RemoveObjectCommand>(&project, nid(1000 + entities / 2)));
    figures.follow(none);

    ASSERT_TRUE(waitForCount(figures));
    EXPECT_EQ(counted.count, 1);
    expectRecount(figures, project, false);

    // An edit that cannot say what it touched, while a count is under way, has the coverage
    // counted afresh.
    figures.setWorkspace(&workspace);
    ASSERT_FALSE(figures.ensureCounted());
    push(std::make_unique<core::AddObjectCommand>(
        &project, std::make_unique<core::Entity>(nid(901), core::ContentId(), u"Unsaid"_s)));
    core::ChangeSet everything;
    everything.touchEverything();
    figures.follow(everything);
    ASSERT_TRUE(waitForCount(figures));
    expectRecount(figures, project, false);
}

// Read from the window's table of mentions, the mention figures are those a count of every
// text gives, and follow the table as it follows the edits.
TEST(ManuscriptFiguresTest, MentionFiguresReadFromTheTableAreThoseOfACount)
{
    auto made = std::make_unique<core::Project>();
    test::addEntity(*made, 1, u"Aldric"_s);
    test::addEntity(*made, 2, u"Mara"_s).setValue(u"notes"_s, u"Rides with Aldric."_s);
    test::addEntity(*made, 3, u"Bo"_s);
    test::addDocument(*made, 10, u"Arrival"_s, u"Aldric came with Mara. Aldric again."_s);
    test::addDocument(*made, 11, u"Departure"_s, u"Nobody saw Zed leave."_s);
    Workspace workspace(std::move(made));
    core::Project& project = *workspace.project();
    auto mentions = std::make_shared<ProjectMentions>();
    mentions->setWorkspace(&workspace);
    ManuscriptFigures figures;
    figures.shareMentions(mentions);
    figures.setWorkspace(&workspace);
    figures.ensureCounted();
    ASSERT_TRUE(waitFor([&figures] { return figures.mentionsCounted(); }));
    EXPECT_EQ(figures.mentions(), manuscriptStatistics(project));

    // A mentioned entity goes, a new one is mentioned.
    workspace.undoStack().push(std::make_unique<core::RemoveObjectCommand>(&project, nid(1)));
    workspace.undoStack().push(std::make_unique<core::AddObjectCommand>(
        &project, std::make_unique<core::Entity>(nid(4), core::ContentId(), u"Zed"_s)));
    core::ChangeSet edits;
    edits.merge(workspace.undoStack().changes());
    figures.follow(edits);
    mentions->follow(edits);
    const MentionStatistics counted = manuscriptStatistics(project);
    EXPECT_TRUE(waitFor([&] { return mentions->ensureReady() && figures.mentions() == counted; }))
        << figures.mentions().mentions << " mentions";
}

TEST(ManuscriptFiguresTest, GoingAwayWhileCountingStopsTheCount)
{
    Workspace workspace(largeProject(u"rider"_s));
    auto figures = std::make_unique<ManuscriptFigures>();
    figures->setWorkspace(&workspace);
    ASSERT_FALSE(figures->ensureCounted());
    figures.reset();
    // The worker ends on its own, holding only the snapshot.
    waitFor([] { return false; }, 100);
}

} // namespace
} // namespace ks::app
