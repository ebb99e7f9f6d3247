/*
 * Checks how the continuity rules dialog turns stored rules into table rows and writes them back
 * when accepted. Each test fills a project, opens the dialog on its workspace, edits the table
 * through its cells and calls accept() directly, without showing a window. Results are read from
 * the project's rules and from the undo stack, whose count tells whether accepting pushed a step.
 * Columns 1 to 3 hold combo boxes, while columns 0, 4 and 5 hold plain items for name, value and
 * year.
 */
#include "desktop/codex/continuityrulesdialog.h"

#include "codextesting.h"

#include <QComboBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using core::ContinuityRule;
using test::fixedId;

// The two entities carry different value keys, status and home, and their category id 100 is never
// added to the taxonomy. The field keys the dialog offers therefore come from the stored values.
class ContinuityRulesDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto project = std::make_unique<core::Project>();
        // Zed goes in first and has the lower id, so a choice of Ann can only come from sorting by
        // name.
        auto* zed = test::addEntity(*project, fixedId(1), fixedId(100), QStringLiteral("Zed"));
        zed->setValue(QStringLiteral("status"), QStringLiteral("alive"));
        auto* ann = test::addEntity(*project, fixedId(2), fixedId(100), QStringLiteral("Ann"));
        ann->setValue(QStringLiteral("home"), QStringLiteral("Harbour"));
        workspace = test::makeWorkspace(std::move(project));
    }

    // Builds a rule that expects the value "alive"; without an instant it is bound to no point in
    // time.
    ContinuityRule rule(const QString& id, const core::ContentId& entity, const QString& key,
                        std::optional<std::int64_t> instant = std::nullopt)
    {
        ContinuityRule r;
        r.id = id;
        r.name = QStringLiteral("rule ") + id;
        r.entityId = entity;
        r.fieldKey = key;
        r.value = QStringLiteral("alive");
        r.instant = instant;
        return r;
    }

    core::Project& project() { return *workspace->project(); }
    // Gives null for a column that holds a plain item instead of a combo box.
    QComboBox* cell(ManageContinuityRulesDialog& dialog, int row, int column)
    {
        return qobject_cast<QComboBox*>(dialog.table()->cellWidget(row, column));
    }

    std::unique_ptr<app::Workspace> workspace;
};

TEST_F(ContinuityRulesDialogTest, UntouchedRulesPushNothingUnlessTheyAreRewritten)
{
    // The first minute of year 12, which the table's year column can represent exactly.
    const std::int64_t year12 = project().calendar().toMinute(core::CalendarDate{12, 1, 1, 0, 0});
    struct Case
    {
        const char* name;
        std::vector<ContinuityRule> stored;
        // Whether accepting the untouched dialog should add an undo step.
        bool pushed;
    };
    // The order matters: the checks after the loop read what the last case left in the project.
    // The 90 in the third case is minutes past the start of year 12, which a bare year cannot
    // hold, so that rule changes on saving.
    const std::vector<Case> cases = {
        {"complete rules", {rule("a", fixedId(1), "status"), rule("b", fixedId(2), "home", year12)},
         false},
        {"entity not in project keeps its id", {rule("a", fixedId(9), "status")}, false},
        {"instant inside a year is rewritten", {rule("a", fixedId(1), "status", year12 + 90)},
         true},
        {"empty field key is dropped", {rule("a", fixedId(1), "")}, true},
        {"null entity takes the first entity", {rule("a", core::ContentId(), "status")}, true},
    };
    for (const Case& c : cases) {
        project().setContinuityRules(c.stored);
        // The stack is shared by all cases and keeps growing, so each case compares the difference
        // rather than the total.
        const int before = workspace->undoStack().count();
        ManageContinuityRulesDialog dialog(workspace.get());
        dialog.accept();
        EXPECT_EQ(workspace->undoStack().count() - before, c.pushed ? 1 : 0) << c.name;
    }
    // The last case: saved with Ann, the alphabetically first entity.
    ASSERT_EQ(project().continuityRules().size(), 1u);
    EXPECT_EQ(project().continuityRules()[0].entityId, fixedId(2));
}

TEST_F(ContinuityRulesDialogTest, RowsShowRulesAndMissingEntities)
{
    const std::int64_t minus40 =
        project().calendar().toMinute(core::CalendarDate{-40, 1, 1, 0, 0});
    // Id 9 belongs to no entity, so the row needs a placeholder entry to keep it.
    ContinuityRule missing = rule("m", fixedId(9), "status", minus40);
    missing.comparison = core::ContinuityComparison::NotEquals;
    project().setContinuityRules({missing});
    ManageContinuityRulesDialog dialog(workspace.get());
    EXPECT_EQ(cell(dialog, 0, 1)->currentText(), QStringLiteral("(entity not in project)"));
    // The placeholder does not replace the real choices; Ann is still first in the list.
    EXPECT_EQ(cell(dialog, 0, 1)->itemText(0), QStringLiteral("Ann"));
    EXPECT_EQ(cell(dialog, 0, 2)->currentText(), QStringLiteral("status"));
    EXPECT_EQ(cell(dialog, 0, 3)->currentText(), QStringLiteral("must not be"));
    EXPECT_EQ(dialog.table()->item(0, 5)->text(), QStringLiteral("-40"));
    QStringList keys;
    for (int i = 0; i < cell(dialog, 0, 2)->count(); ++i)
        keys.append(cell(dialog, 0, 2)->itemText(i));
    // One key comes from each entity, listed in sorted order; "status" appears once although the
    // rule uses it too.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("home"), QStringLiteral("status")}));
}

TEST_F(ContinuityRulesDialogTest, NewRowsNeedAFieldAndKeepTheirText)
{
    ManageContinuityRulesDialog dialog(workspace.get());
    // A default rule has no field key, so its row is dropped on accept and the rule list stays as
    // it was.
    dialog.addRuleRow(ContinuityRule());
    dialog.accept();
    EXPECT_EQ(workspace->undoStack().count(), 0);

    ManageContinuityRulesDialog second(workspace.get());
    second.addRuleRow(ContinuityRule());
    second.addRuleRow(ContinuityRule());
    for (int row = 0; row < 2; ++row) {
        second.table()->item(row, 0)->setText(QStringLiteral(" Same "));
        // The field key is trimmed on saving, while the name and value keep their spaces, as the
        // checks below show.
        cell(second, row, 2)->setCurrentText(QStringLiteral("  status "));
        second.table()->item(row, 4)->setText(QStringLiteral(" dead "));
    }
    second.table()->item(0, 5)->setText(QStringLiteral("-40"));
    // Text that is not a year leaves the rule without an instant instead of blocking the save.
    second.table()->item(1, 5)->setText(QStringLiteral("soon"));
    second.accept();
    const auto& rules = project().continuityRules();
    ASSERT_EQ(rules.size(), 2u);
    // The default rule's null entity was shown as the first entry, Ann, and is saved that way.
    EXPECT_EQ(rules[0].entityId, fixedId(2));
    EXPECT_EQ(rules[0].fieldKey, QStringLiteral("status"));
    EXPECT_EQ(rules[0].name, QStringLiteral(" Same "));
    EXPECT_EQ(rules[0].value, QStringLiteral(" dead "));
    EXPECT_EQ(rules[0].instant,
              project().calendar().toMinute(core::CalendarDate{-40, 1, 1, 0, 0}));
    EXPECT_LT(*rules[0].instant, 0);
    EXPECT_FALSE(rules[1].instant.has_value());
    // Equal names must not lead to equal ids.
    EXPECT_NE(rules[0].id, rules[1].id);
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Set continuity rules"));

    ManageContinuityRulesDialog third(workspace.get());
    while (third.table()->rowCount() > 0) {
        // Removal acts on the current row, so row 0 is made current again before each call.
        third.table()->setCurrentCell(0, 0);
        third.removeSelectedRow();
    }
    third.accept();
    EXPECT_TRUE(project().continuityRules().empty());
}

TEST_F(ContinuityRulesDialogTest, ProjectWithoutEntitiesDropsNewRowsAndKeepsStoredOnes)
{
    // A separate project without entities replaces the fixture's; its one stored rule points at an
    // id it does not contain.
    auto empty = test::makeWorkspace(std::make_unique<core::Project>());
    empty->project()->setContinuityRules({rule("a", fixedId(1), "status")});
    ManageContinuityRulesDialog dialog(empty.get());
    dialog.addRuleRow(ContinuityRule());
    // Row 1 is the new row, below the stored rule in row 0. Giving it a field key leaves the lack
    // of an entity as the reason it is dropped.
    qobject_cast<QComboBox*>(dialog.table()->cellWidget(1, 2))->setCurrentText("status");
    dialog.accept();
    EXPECT_EQ(empty->undoStack().count(), 0);
    EXPECT_EQ(empty->project()->continuityRules().size(), 1u);
}

} // namespace
} // namespace ks::desktop
