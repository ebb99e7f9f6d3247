/*
 * Drives the dialog that lists, renames and deletes the timelines of a workspace, without showing
 * any window. The fixture fills one workspace and swaps both interactive prompts for lambdas that
 * record what they were asked and reply from fixture fields. A test therefore sets the reply,
 * picks a row, calls the rename or delete method, and then compares the project, the undo stack
 * and the list. Replies that change nothing must leave the undo stack empty, while a real change
 * adds exactly one step.
 */
#include "desktop/timeline/managetimelinesdialog.h"

#include "timelinedialogfixture.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using test::idFrom;

QStringList rowTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

class ManageTimelinesDialogTest : public ::testing::Test
{
protected:
    // Ids and titles are added out of order, so a correctly sorted list cannot come from insertion
    // order. Timeline 2 gets three events and timeline 5 one; the others stay empty, because the
    // wording of the delete question depends on that.
    ManageTimelinesDialogTest()
    {
        core::Project& project = *workspace.project();
        test::addTimeline(project, 3, "Beta");
        test::addTimeline(project, 2, "Alpha");
        test::addTimeline(project, 1, "Beta");
        test::addTimeline(project, 4, "");
        test::addTimeline(project, 5, "Gamma");
        for (int n : {10, 11, 12})
            test::addEvent(project, n, 2, QStringLiteral("A%1").arg(n));
        test::addEvent(project, 13, 5, "G");
    }

    // The lambdas read the reply fields when they are called, so a test may change a reply after
    // opening the dialog. They capture the fixture itself, so the dialog must not outlive it.
    std::unique_ptr<ManageTimelinesDialog> open()
    {
        auto dialog = std::make_unique<ManageTimelinesDialog>(&workspace);
        dialog->setRenamePrompt([this](const QString& current) {
            renamedFrom << current;
            return answer;
        });
        dialog->setConfirmation([this](const QString& question) {
            questions << question;
            return yes;
        });
        return dialog;
    }

    app::Workspace workspace;
    // Left empty, it plays a prompt that was dismissed without a title.
    std::optional<QString> answer;
    bool yes = true;
    QStringList renamedFrom;
    QStringList questions;
};

TEST_F(ManageTimelinesDialogTest, ListsByTitleThenIdText)
{
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Manage Timelines"));
    EXPECT_EQ(rowTexts(dialog->list()),
              QStringList({"(untitled)", "Alpha", "Beta", "Beta", "Gamma"}));
    EXPECT_EQ(dialog->list()->currentRow(), 0);
    // The two "Beta" rows are ordered by id text: 1 before 3.
    dialog->list()->setCurrentRow(2);
    // Renaming id 1 sorts it behind id 3: the rows become "(untitled)", "Alpha", "Beta" (3), "Beta
    // one" (1), "Gamma", so row 2 now holds id 3.
    answer = QStringLiteral("Beta one");
    dialog->renameCurrent();
    EXPECT_EQ(workspace.project()->findAs<core::Timeline>(idFrom(1))->title(),
              QStringLiteral("Beta one"));
    // The same row number stays current, now showing another timeline.
    EXPECT_EQ(dialog->list()->currentRow(), 2);
    EXPECT_EQ(dialog->list()->currentItem()->text(), QStringLiteral("Beta"));
}

TEST_F(ManageTimelinesDialogTest, RenamesOnlyToANewNonBlankTitle)
{
    auto dialog = open();
    dialog->list()->setCurrentRow(1);
    // The four replies are no title, the same title, the same title once trimmed, and only blanks.
    // Each one still reaches the prompt, hence four recorded names, but none may push an undo
    // step.
    for (const std::optional<QString>& given :
         {std::optional<QString>(), std::optional<QString>("Alpha"),
          std::optional<QString>("  Alpha  "), std::optional<QString>("   ")}) {
        answer = given;
        dialog->renameCurrent();
    }
    EXPECT_EQ(renamedFrom.size(), 4);
    EXPECT_EQ(workspace.undoStack().count(), 0);

    answer = QStringLiteral("  Aleph ");
    dialog->renameCurrent();
    ASSERT_EQ(workspace.undoStack().count(), 1);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Rename timeline"));
    EXPECT_EQ(workspace.project()->findAs<core::Timeline>(idFrom(2))->title(),
              QStringLiteral("Aleph"));
}

TEST_F(ManageTimelinesDialogTest, DeletesATimelineWithItsEventsInOneStep)
{
    auto dialog = open();
    core::Project& project = *workspace.project();
    dialog->list()->setCurrentRow(1); // Alpha, three events
    yes = false;
    dialog->deleteCurrent();
    EXPECT_EQ(questions, QStringList({"Delete the timeline \"Alpha\" and all its events?"}));
    EXPECT_EQ(workspace.undoStack().count(), 0);

    yes = true;
    dialog->deleteCurrent();
    ASSERT_EQ(workspace.undoStack().count(), 1);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Delete timeline"));
    // Alpha and its events 10 to 12 go together, while event 13 stays because it belongs to
    // timeline 5.
    for (int n : {2, 10, 11, 12})
        EXPECT_FALSE(project.contains(idFrom(n))) << n;
    EXPECT_TRUE(project.contains(idFrom(13)));
    EXPECT_EQ(dialog->list()->currentRow(), 1);
    EXPECT_EQ(dialog->list()->currentItem()->text(), QStringLiteral("Beta"));

    workspace.undoStack().undo();
    for (int n : {2, 10, 11, 12})
        EXPECT_TRUE(project.contains(idFrom(n))) << n;

    // A timeline without events; deleting the last row makes row 0 current.
    auto again = open();
    // The undo has brought Alpha back, so this newly opened dialog has five rows again and both
    // "Beta" rows sit at 2 and 3.
    again->list()->setCurrentRow(3); // the second "Beta", id 3
    again->deleteCurrent();
    EXPECT_EQ(questions.last(), QStringLiteral("Delete the timeline \"Beta\"?"));
    // Four rows are left and Gamma is at index 3. Once it is gone the selection goes to row 0, not
    // to the new last row 2.
    again->list()->setCurrentRow(again->list()->count() - 1);
    again->deleteCurrent();
    EXPECT_EQ(again->list()->currentRow(), 0);
}

TEST_F(ManageTimelinesDialogTest, ButtonsDoNothingWithoutTimelines)
{
    app::Workspace empty;
    ManageTimelinesDialog dialog(&empty);
    // Both prompts agree here, so the empty undo stack can only come from there being no current
    // row, not from a refusal.
    dialog.setConfirmation([](const QString&) { return true; });
    dialog.setRenamePrompt([](const QString&) { return std::optional<QString>("x"); });
    dialog.renameCurrent();
    dialog.deleteCurrent();
    EXPECT_EQ(empty.undoStack().count(), 0);
    EXPECT_EQ(dialog.list()->count(), 0);
}

} // namespace
} // namespace ks::desktop
