/*
 * Checks how a goals panel turns a project's writing goal, writing log and document word counts
 * into labels and progress bars, and how edits in its boxes reach the undo stack. Helpers change
 * the project directly and so bypass undo, which means the panel shows such changes only after a
 * refresh. Logged words feed the daily progress and the pace, while words in document bodies feed
 * the manuscript total, so a test has to set up the source it needs.
 */
#include "desktop/editor/goalspanel.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/planning.h"
#include "core/project.h"
#include "support/qtprinters.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace ks::test {
namespace {

class GoalsPanelTest : public testing::Test
{
protected:
    GoalsPanelTest() { panel.setSession(&workspace); }

    void setGoal(int daily, int manuscript, QDate deadline = {})
    {
        core::WritingGoal goal;
        goal.setDailyWordTarget(daily);
        goal.setManuscriptWordTarget(manuscript);
        goal.setDeadline(deadline);
        workspace.project()->writingGoal() = goal;
        // The goal was written behind the panel's back, so it has to be told to read it again.
        panel.refresh();
    }

    // Adds a prose document whose body is that many one-letter words. It neither logs the words
    // nor refreshes the panel, so call it before setGoal.
    void addWords(int words)
    {
        auto document = std::make_unique<core::Document>(core::ContentId::generate(),
                                                         core::DocumentKind::Prose, "D");
        QStringList text;
        for (int i = 0; i < words; ++i)
            text.append(QStringLiteral("w"));
        document->setBody(text.join(' '));
        workspace.project()->addObject(std::move(document));
    }

    const core::WritingGoal& goal() { return workspace.project()->writingGoal(); }

    app::Workspace workspace;
    desktop::GoalsPanel panel;
};

TEST_F(GoalsPanelTest, EmptyGoalShowsNoTargets)
{
    EXPECT_EQ(panel.todayLabel()->text(), QStringLiteral("No daily target"));
    EXPECT_EQ(panel.manuscriptLabel()->text(), QStringLiteral("No manuscript target"));
    EXPECT_EQ(panel.projectionLabel()->text(), QStringLiteral("Set a manuscript target"));
    EXPECT_EQ(panel.deadlineStatusLabel()->text(), QStringLiteral("No deadline"));
    EXPECT_EQ(panel.paceLabel()->text(), QStringLiteral("0 words/day"));
    EXPECT_FALSE(panel.deadlineEdit()->isEnabled());
}

TEST_F(GoalsPanelTest, EditsPushOnlyChangesAndTheDeadlineBoxCommitsAtOnce)
{
    panel.commitEdits();
    EXPECT_EQ(workspace.undoStack().count(), 0);
    panel.dailyBox()->setValue(500);
    // Setting the value in code does not emit editingFinished, so the test emits it. The second
    // emission finds the goal unchanged and pushes nothing.
    Q_EMIT panel.dailyBox()->editingFinished();
    Q_EMIT panel.dailyBox()->editingFinished();
    EXPECT_EQ(goal().dailyWordTarget(), 500);
    EXPECT_EQ(workspace.undoStack().count(), 1);

    const QDate shown = panel.deadlineEdit()->date();
    EXPECT_EQ(shown, QDate::currentDate().addMonths(3));
    // Ticking the box adopts the date already shown, three months ahead, as the deadline.
    panel.deadlineBox()->setChecked(true);
    EXPECT_EQ(goal().deadline(), shown);
    EXPECT_TRUE(panel.deadlineEdit()->isEnabled());
    panel.deadlineEdit()->setDate(shown.addDays(1));
    EXPECT_EQ(goal().deadline(), shown.addDays(1));
    panel.deadlineBox()->setChecked(false);
    EXPECT_FALSE(goal().hasDeadline());
    // One entry for the daily target, then one each for ticking the box, moving the date and
    // clearing the box.
    EXPECT_EQ(workspace.undoStack().count(), 4);
}

TEST_F(GoalsPanelTest, DailyProgressFillsTheBarAndSaysWhenReached)
{
    workspace.project()->writingLog().addWords(QDate::currentDate(), 600);
    setGoal(500, 0);
    EXPECT_EQ(panel.todayLabel()->text(), QStringLiteral("600 / 500 words — reached"));
    // The value is held at the target of 500 although 600 words were logged; a QProgressBar
    // ignores a value above its maximum.
    EXPECT_EQ(panel.todayBar()->value(), 500);
    EXPECT_EQ(panel.todayBar()->maximum(), 500);
}

TEST_F(GoalsPanelTest, BehindAndOnTrackStatesOfTheDeadline)
{
    addWords(10);
    // The ten words are in a document but not in the log, so the total counts them while the
    // projection has no recent writing to use.
    setGoal(0, 1000, QDate::currentDate().addDays(10));
    EXPECT_EQ(panel.manuscriptLabel()->text(), QStringLiteral("10 / 1000 words"));
    EXPECT_EQ(panel.projectionLabel()->text(), QStringLiteral("Not enough recent writing"));
    EXPECT_TRUE(panel.deadlineStatusLabel()->text().startsWith(QStringLiteral("Behind — need ")));
    EXPECT_EQ(panel.deadlineStatusLabel()->styleSheet(), QStringLiteral("color: #e3b341;"));

    // Ten words already exceed the target of 5, so the status is on track even with a deadline
    // three days past.
    setGoal(0, 5, QDate::currentDate().addDays(-3));
    EXPECT_EQ(panel.projectionLabel()->text(), QStringLiteral("Target reached"));
    EXPECT_TRUE(panel.deadlineStatusLabel()->text().startsWith(QStringLiteral("On track for ")));
    EXPECT_EQ(panel.deadlineStatusLabel()->styleSheet(), QStringLiteral("color: #39d353;"));
    EXPECT_EQ(panel.manuscriptBar()->value(), 5);
}

TEST_F(GoalsPanelTest, PaceRoundsHalvesUp)
{
    // 1393 words over the fourteen days is 99.5 a day.
    workspace.project()->writingLog().addWords(QDate::currentDate(), 1393);
    panel.refresh();
    EXPECT_EQ(panel.paceLabel()->text(), QStringLiteral("100 words/day"));
}

} // namespace
} // namespace ks::test
