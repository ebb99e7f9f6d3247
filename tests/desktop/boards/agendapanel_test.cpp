/*
 * Tests the panel that groups open, dated tasks by how soon they are due. The fixture gives the
 * panel a workspace and scripted hooks, and the tests add tasks directly to the project and call
 * refresh() to make them appear. Actions are started by emitting the tree's own signals; the hooks
 * then stand in for the menu, the question and the editor. Results are read from the tree, from
 * the stacked page and from the project.
 */
#include "desktop/boards/agendapanel.h"

#include "boardtesting.h"

#include <QLabel>
#include <QPalette>
#include <QShortcut>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

class AgendaPanelTest : public testing::Test
{
protected:
    // The hooks are in place before the session, so the panel has its modal steps replaced by the
    // time it gets any data.
    void SetUp() override
    {
        core::registerIdMetaTypes();
        panel.setHooks(script.hooks());
        panel.setSession(&workspace);
    }

    QTreeWidget* tree() { return panel.findChild<QTreeWidget*>(); }
    // Page 0 holds the tree and page 1 the message for an empty agenda.
    int page() { return panel.findChild<QStackedWidget*>()->currentIndex(); }

    // "Group: child | child" per group.
    QStringList outline()
    {
        QStringList lines;
        for (int g = 0; g < tree()->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = tree()->topLevelItem(g);
            QStringList children;
            for (int c = 0; c < group->childCount(); ++c)
                children << group->child(c)->text(0);
            lines << group->text(0) + QStringLiteral(": ") + children.join(" | ");
        }
        return lines;
    }

    // Counts days from today, with negative values in the past. It changes the project alone, so
    // the panel needs a refresh() afterwards.
    core::Task* due(const QString& title, int days)
    {
        return test::boards::addTask(workspace, title, "Tasks", "To Do", 0,
                             QDate::currentDate().addDays(days));
    }

    // The order matters on destruction: the panel goes first, while the workspace it was given and
    // the script its hooks point to still exist.
    app::Workspace workspace;
    test::boards::ScriptedHooks script;
    AgendaPanel panel;
};

// Covers two ways to an empty agenda: a panel without a session, and a session whose tasks are
// either done or undated.
TEST_F(AgendaPanelTest, EmptyStateWithoutDueOpenTasks)
{
    AgendaPanel lonely;
    EXPECT_EQ(lonely.findChild<QStackedWidget*>()->currentIndex(), 1);
    bool found = false;
    for (QLabel* label : lonely.findChildren<QLabel*>())
        found = found || label->text() == QStringLiteral("Nothing due — you're all caught up.");
    EXPECT_TRUE(found);

    due("Done already", 1)->setDone(true);
    test::boards::addTask(workspace, "Undated");
    panel.refresh();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
}

// Day 7 still belongs to "This week" and day 8 starts "Later". The tasks are added out of order so
// that insertion order cannot pass for sorting.
TEST_F(AgendaPanelTest, GroupsInOrderWithWeekBoundary)
{
    const QDate today = QDate::currentDate();
    due("Eight", 8);
    due("Seven", 7);
    due("Now", 0);
    due("Past", -1);
    // Due on the same day as "Seven" and added after it, yet listed first because of its priority.
    core::Task* urgent = due("Zed", 7);
    urgent->setPriority(core::TaskPriority::Urgent);
    panel.refresh();
    EXPECT_EQ(page(), 0);
    auto iso = [&](int days) { return today.addDays(days).toString(Qt::ISODate); };
    EXPECT_EQ(outline(),
              (QStringList{"Overdue: Past  —  " + iso(-1), "Today: Now  —  " + iso(0),
                           "This week: Zed  —  " + iso(7) + " | Seven  —  " + iso(7),
                           "Later: Eight  —  " + iso(8)}));
    // Enabled and nothing else: group headings cannot be selected.
    EXPECT_EQ(tree()->topLevelItem(0)->flags(), Qt::ItemIsEnabled);
    EXPECT_TRUE(tree()->topLevelItem(0)->font(0).bold());
}

// The overdue colour depends on the tree's base colour: a dark base of 30 calls for the light red,
// a light base of 250 for the darker one. The refresh comes after the palette change so that the
// rows are coloured from the new palette.
TEST_F(AgendaPanelTest, OverdueColourFollowsTheme)
{
    due("Past", -3);
    struct Case
    {
        QColor base;
        QColor expected;
    };
    for (const Case& c : {Case{QColor(30, 30, 30), QColor(255, 138, 128)},
                          Case{QColor(250, 250, 250), QColor(192, 57, 43)}}) {
        QPalette palette = tree()->palette();
        palette.setColor(QPalette::Base, c.base);
        tree()->setPalette(palette);
        panel.refresh();
        EXPECT_EQ(tree()->topLevelItem(0)->child(0)->foreground(0).color(), c.expected);
    }
}

TEST_F(AgendaPanelTest, ActionsIgnoreGroupsAndUnlinkedTasks)
{
    core::Task* task = due("Past", -1);
    const core::ContentId id = task->id();
    panel.refresh();
    QSignalSpy navigate(&panel, &AgendaPanel::navigateRequested);
    QSignalSpy changed(&panel, &AgendaPanel::tasksChanged);
    auto* deleteShortcut = tree()->findChild<QShortcut*>();

    // The menu signal carries the same point for the heading and for the task, so it is the
    // current item that decides whether a menu opens.
    tree()->setCurrentItem(tree()->topLevelItem(0));
    Q_EMIT tree()->customContextMenuRequested(QPoint(1, 1));
    Q_EMIT deleteShortcut->activated();
    EXPECT_TRUE(script.menuEntries.isEmpty());
    EXPECT_TRUE(script.questions.isEmpty());

    tree()->setCurrentItem(tree()->topLevelItem(0)->child(0));
    script.menuChoice = QStringLiteral("Go to Linked Object");
    Q_EMIT tree()->customContextMenuRequested(QPoint(1, 1));
    // The script appends entries from menu to menu, so this comparison has to come before a second
    // menu is opened. The link entry is listed even without a target, but choosing it navigates
    // nowhere.
    EXPECT_EQ(script.menuEntries,
              (QStringList{"Edit Task…", "Go to Linked Object", "Delete Task"}));
    EXPECT_EQ(navigate.count(), 0);

    const core::ContentId target = core::ContentId::generate();
    task->setTargetId(target);
    panel.refresh();
    // Looks the row up again, since a refresh may replace the tree items.
    tree()->setCurrentItem(tree()->topLevelItem(0)->child(0));
    Q_EMIT tree()->customContextMenuRequested(QPoint(1, 1));
    ASSERT_EQ(navigate.count(), 1);
    EXPECT_EQ(navigate.at(0).at(0).value<core::ContentId>(), target);

    // The script answers yes to questions by default, so the deletion goes through. The id was
    // copied earlier because the task pointer should not be relied on once the task is removed.
    Q_EMIT deleteShortcut->activated();
    EXPECT_FALSE(workspace.project()->contains(id));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(page(), 1);
}

TEST_F(AgendaPanelTest, CompletedInEditorLeavesAtRefresh)
{
    core::Task* task = due("Finish", 2);
    panel.refresh();
    QSignalSpy changed(&panel, &AgendaPanel::tasksChanged);
    // Stands in for the editor: it marks the task done through the undo stack and then reports
    // acceptance. The test does not call refresh() afterwards, so the panel itself has to drop the
    // finished task and signal the change once.
    script.onEdit = [](app::Workspace* workspace, core::ContentId id) {
        workspace->undoStack().push(std::make_unique<core::SetTaskDoneCommand>(
            workspace->project()->findAs<core::Task>(id), true));
    };
    tree()->setCurrentItem(tree()->topLevelItem(0)->child(0));
    Q_EMIT tree()->itemDoubleClicked(tree()->currentItem(), 0);
    EXPECT_TRUE(task->isDone());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(page(), 1);
}

} // namespace
} // namespace ks::desktop
