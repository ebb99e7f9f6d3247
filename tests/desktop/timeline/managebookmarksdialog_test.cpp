/*
 * Checks two list dialogs that rename, delete and reorder saved items. The bookmarks dialog works
 * on a list it is given and hands the edited list back through bookmarks(). The presets dialog
 * reads from the workspace and writes back in apply(), where all edits together become one undo
 * step, or none if nothing changed. A rename prompt set by the test supplies the new names.
 */
#include "desktop/timeline/managebookmarksdialog.h"
#include "desktop/timeline/managetimelineviewpresetsdialog.h"

#include "app/storage/workspace.h"
#include "core/project.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

// Which of Rename, Delete, Move Up and Move Down are enabled.
std::vector<bool> buttonStates(const ManageBookmarksDialog& dialog)
{
    // The order here is the order of every expected vector below.
    return {dialog.renameButton()->isEnabled(), dialog.deleteButton()->isEnabled(),
            dialog.upButton()->isEnabled(), dialog.downButton()->isEnabled()};
}

TEST(ManageBookmarksDialog, ButtonStatesFollowTheCurrentRow)
{
    ManageBookmarksDialog none({});
    EXPECT_EQ(none.windowTitle(), QStringLiteral("Manage Bookmarks"));
    EXPECT_EQ(buttonStates(none), std::vector<bool>({false, false, false, false}));

    ManageBookmarksDialog one({{"Siege", 1, 2}});
    // The first row is selected on opening. With a single row there is nowhere to move it, so only
    // Rename and Delete are enabled.
    EXPECT_EQ(buttonStates(one), std::vector<bool>({true, true, false, false}));
    one.deleteCurrent();
    EXPECT_EQ(one.list()->currentRow(), -1);
    EXPECT_EQ(buttonStates(one), std::vector<bool>({false, false, false, false}));

    ManageBookmarksDialog three({{"A", 1, 2}, {"", 3, 4}, {"C", 5, 6}});
    EXPECT_EQ(three.list()->item(1)->text(), QStringLiteral("(unnamed bookmark)"));
    // Row 0 of three can only go down; row 2, selected next, can only go up.
    EXPECT_EQ(buttonStates(three), std::vector<bool>({true, true, false, true}));
    three.list()->setCurrentRow(2);
    EXPECT_EQ(buttonStates(three), std::vector<bool>({true, true, true, false}));
    three.deleteCurrent();
    // Deleting the last row selects the one above it, so the writer can go on without choosing
    // again.
    EXPECT_EQ(three.list()->currentRow(), 1);
}

TEST(ManageBookmarksDialog, EditsTheCopyOnly)
{
    const std::vector<core::TimelineBookmark> stored = {{"A", 1, 2}, {"", 3, 4}, {"C", 5, 6}};
    ManageBookmarksDialog dialog(stored);
    std::optional<QString> answer;
    // The prompt captures the variable by reference, so assigning answer decides what the next
    // renameCurrent() receives.
    dialog.setRenamePrompt([&answer](const QString&) { return answer; });

    dialog.moveCurrent(1);
    EXPECT_EQ(dialog.list()->currentRow(), 1);
    // The selection followed the row down, so moving it up again restores the original order.
    dialog.moveCurrent(-1);
    EXPECT_EQ(dialog.bookmarks(), stored);

    dialog.list()->setCurrentRow(1);
    answer = QStringLiteral("   ");
    dialog.renameCurrent();
    EXPECT_EQ(dialog.list()->item(1)->text(), QStringLiteral("(unnamed bookmark)"));
    // The name is stored without its surrounding spaces. Moving the row from 1 to 2 then takes its
    // other values, 3 and 4, along with it.
    answer = QStringLiteral(" Feast ");
    dialog.renameCurrent();
    dialog.moveCurrent(1);
    const std::vector<core::TimelineBookmark> expected = {{"A", 1, 2}, {"C", 5, 6},
                                                          {"Feast", 3, 4}};
    EXPECT_EQ(dialog.bookmarks(), expected);
    EXPECT_EQ(dialog.list()->currentRow(), 2);
}

class ManageTimelineViewPresetsDialogTest : public ::testing::Test
{
protected:
    ManageTimelineViewPresetsDialogTest()
    {
        core::TimelineViewSettings compact;
        compact.density = core::TimelineDensity::Compact;
        // Set directly on the project, so the undo stack is still empty when a test begins. "Two"
        // has settings of its own, which lets the undo check notice lost settings as well as lost
        // names.
        workspace.project()->setTimelineViewPresets(
            {{"One", {}}, {"Two", compact}, {"Three", {}}, {"Four", {}}});
    }

    app::Workspace workspace;
};

TEST_F(ManageTimelineViewPresetsDialogTest, OkWithoutChangesPushesNothing)
{
    ManageTimelineViewPresetsDialog dialog(&workspace);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Manage Timeline Presets"));
    EXPECT_EQ(dialog.list()->count(), 4);
    dialog.apply();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(workspace.undoStack().count(), 0);
}

TEST_F(ManageTimelineViewPresetsDialogTest, SeveralEditsAreOneUndoStep)
{
    // Holds a copy, so the edits below cannot change what the undo is compared with.
    const auto before = workspace.project()->timelineViewPresets();
    ManageTimelineViewPresetsDialog dialog(&workspace);
    dialog.setRenamePrompt([](const QString&) { return std::optional<QString>(" Wide "); });
    // Deleting One and then Two leaves Three at row 0, which is renamed to Wide. Four is then at
    // row 1 and is deleted too.
    dialog.list()->setCurrentRow(0);
    dialog.deleteCurrent();
    EXPECT_EQ(dialog.list()->currentRow(), 0);
    dialog.deleteCurrent();
    dialog.renameCurrent();
    dialog.list()->setCurrentRow(1);
    dialog.deleteCurrent();
    // Nothing is selected after the last row goes, although Wide remains; the bookmarks dialog
    // selects the row above instead.
    EXPECT_EQ(dialog.list()->currentRow(), -1);
    dialog.apply();

    ASSERT_EQ(workspace.undoStack().count(), 1);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Update timeline view presets"));
    ASSERT_EQ(workspace.project()->timelineViewPresets().size(), 1u);
    EXPECT_EQ(workspace.project()->timelineViewPresets()[0].name, QStringLiteral("Wide"));
    workspace.undoStack().undo();
    EXPECT_EQ(workspace.project()->timelineViewPresets(), before);
}

} // namespace
} // namespace ks::desktop
