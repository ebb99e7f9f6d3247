/*
 * Checks that the template dialog edits its own copy of the project's entity templates and writes
 * it back on accept. The tests select a list row, call rename or delete, then accept or reject,
 * and compare the project's templates with the undo stack. Rename asks for a name through a
 * replaceable prompt, so no input window opens.
 */
#include "desktop/codex/entitytemplatesdialog.h"

#include "codextesting.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using core::EntityTemplate;
using test::fixedId;

// The three templates cover the ways a category can resolve: a null id, a known id, and id 999,
// which the taxonomy lacks.
class EntityTemplatesDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto project = std::make_unique<core::Project>();
        project->taxonomy().addCategory(core::Category(fixedId(100), QStringLiteral("Person")));
        EntityTemplate villager{QStringLiteral("Villager"), core::ContentId(),
                                {{QStringLiteral("a"), QStringLiteral("1")},
                                 {QStringLiteral("b"), QStringLiteral("2")},
                                 {QStringLiteral("c"), QStringLiteral("3")}}};
        EntityTemplate guard{QStringLiteral("Guard"), fixedId(100), {}};
        EntityTemplate lost{QStringLiteral("Lost"), fixedId(999), {}};
        project->setEntityTemplates({villager, guard, lost});
        workspace = test::makeWorkspace(std::move(project));
    }

    std::unique_ptr<app::Workspace> workspace;
};

TEST_F(EntityTemplatesDialogTest, RowsNameTheCategoryAndCountFields)
{
    ManageEntityTemplatesDialog dialog(workspace.get());
    ASSERT_EQ(dialog.list()->count(), 3);
    // Comparing prefixes leaves the rest of each row open, such as the ending after "field".
    EXPECT_TRUE(dialog.list()->item(0)->text().startsWith(
        QStringLiteral("Villager — (any category), 3 field")));
    EXPECT_TRUE(dialog.list()->item(1)->text().startsWith(QStringLiteral("Guard — Person, 0 ")));
    EXPECT_TRUE(
        dialog.list()->item(2)->text().startsWith(QStringLiteral("Lost — (unknown category)")));
}

TEST_F(EntityTemplatesDialogTest, RenameAndDeleteWorkOnACopyUntilOk)
{
    // Plain auto makes a copy here, so the comparison after the dialog closes is against the
    // earlier state.
    const auto stored = workspace->project()->entityTemplates();
    {
        ManageEntityTemplatesDialog dialog(workspace.get());
        dialog.list()->setCurrentRow(1);
        dialog.deleteTemplate();
        // Deleting Guard at row 1 moves Lost up into that row, and the selection stays on it.
        EXPECT_EQ(dialog.list()->currentRow(), 1); // the following template
        EXPECT_TRUE(dialog.list()->item(1)->text().startsWith(QStringLiteral("Lost")));
        dialog.deleteTemplate();
        // Lost was the last row, so no template follows it and nothing is selected.
        EXPECT_EQ(dialog.list()->currentRow(), -1);
        dialog.reject();
    }
    EXPECT_EQ(workspace->project()->entityTemplates(), stored);

    ManageEntityTemplatesDialog same(workspace.get());
    // Returning the current name makes the rename a no-op; accepting must then push no step.
    same.setRenamePrompt([](const QString& current) { return std::optional<QString>(current); });
    same.list()->setCurrentRow(0);
    same.renameTemplate();
    same.accept();
    EXPECT_EQ(workspace->undoStack().count(), 0);

    ManageEntityTemplatesDialog renamed(workspace.get());
    // The answers stand for a cancelled prompt, a blank name and a padded one. The first two leave
    // the name alone, and the third is trimmed to "Farmer".
    std::vector<std::optional<QString>> answers = {std::nullopt, QStringLiteral("   "),
                                                   QStringLiteral(" Farmer ")};
    std::size_t next = 0;
    // Each call uses up one answer, so the three renames below match the three entries exactly.
    renamed.setRenamePrompt([&](const QString&) { return answers[next++]; });
    renamed.list()->setCurrentRow(0);
    for (int i = 0; i < 3; ++i)
        renamed.renameTemplate();
    renamed.accept();
    EXPECT_EQ(workspace->project()->entityTemplates()[0].name, QStringLiteral("Farmer"));
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Update entity templates"));
}

TEST_F(EntityTemplatesDialogTest, DeletingEverythingIsOneUndoableStep)
{
    ManageEntityTemplatesDialog dialog(workspace.get());
    // A newly opened dialog has no current row.
    dialog.deleteTemplate(); // no current row: nothing
    EXPECT_EQ(dialog.list()->count(), 3);
    while (dialog.list()->count() > 0) {
        // The row is set before every delete, as deleting without a current row would leave the
        // count unchanged and the loop running.
        dialog.list()->setCurrentRow(0);
        dialog.deleteTemplate();
    }
    dialog.accept();
    EXPECT_TRUE(workspace->project()->entityTemplates().empty());
    // Three deletions inside one dialog become one step, and a single undo restores all three
    // templates.
    EXPECT_EQ(workspace->undoStack().count(), 1);
    workspace->undoStack().undo();
    EXPECT_EQ(workspace->project()->entityTemplates().size(), 3u);
}

} // namespace
} // namespace ks::desktop
