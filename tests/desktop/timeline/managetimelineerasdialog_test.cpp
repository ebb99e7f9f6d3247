/*
 * Checks the dialogs that edit a timeline's eras and markers in a table. The tests put decorations
 * on the project, open a dialog on the workspace, change cells or click buttons, and call apply().
 * The table shows instants as whole years, so a row keeps its exact minute unless its year is
 * changed. An apply() that changes nothing pushes no undo step; otherwise the whole list is
 * replaced in one.
 */
#include "desktop/timeline/managetimelineerasdialog.h"
#include "desktop/timeline/managetimelinemarkersdialog.h"

#include "app/storage/workspace.h"
#include "core/project.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

// The first minute of a year, which is what a changed year is stored as. Year 1 gives 0.
std::int64_t yearStart(const core::Calendar& calendar, std::int64_t year)
{
    return calendar.toMinute({year, 1, 1, 0, 0});
}

// Returns null when the cell holds no spin box. In the era table column 1 is the start year and
// column 2 the end year.
QSpinBox* spinAt(QTableWidget* table, int row, int column)
{
    return qobject_cast<QSpinBox*>(table->cellWidget(row, column));
}

// Finds a button by its exact label and returns null if there is none. The callers click the
// result without checking, so a changed label has to be changed here in the tests too.
QPushButton* buttonNamed(QWidget& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

class TimelineDecorationDialogsTest : public ::testing::Test
{
protected:
    // Must stay the first member: the two references below are initialised from it in declaration
    // order.
    app::Workspace workspace;
    core::Project& project = *workspace.project();
    const core::Calendar& calendar = project.calendar();
};

// OK without an edit changes nothing, also for instants within a year (set by the server or
// another view); a year the writer changed moves to that year's first minute.
TEST_F(TimelineDecorationDialogsTest, ErasOkWithoutEditsPushesNothing)
{
    struct Case
    {
        const char* name;
        core::TimelineEra era;
    };
    const Case cases[] = {
        {"whole years", {"Third Age", yearStart(calendar, 100), yearStart(calendar, 300),
                         "#112233"}},
        {"within years", {"Occupation", yearStart(calendar, 100) + 5000, -7, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written to the project directly, so the undo stack stays at 0 through the whole loop.
        project.setTimelineEras({c.era});
        ManageTimelineErasDialog unchanged(&workspace);
        EXPECT_EQ(unchanged.windowTitle(), QStringLiteral("Manage Eras"));
        unchanged.apply();
        EXPECT_EQ(unchanged.result(), QDialog::Accepted);
        EXPECT_EQ(workspace.undoStack().count(), 0);
        EXPECT_EQ(project.timelineEras(), std::vector<core::TimelineEra>{c.era});
    }

    ManageTimelineErasDialog moved(&workspace);
    // Continues with the era the last case left behind. Its end, minute -7, lies just before year
    // 1 and so shows as year 0. Raising it to 1 stores minute 0.
    EXPECT_EQ(spinAt(moved.table(), 0, 2)->value(), 0);
    spinAt(moved.table(), 0, 2)->setValue(1);
    moved.apply();
    ASSERT_EQ(workspace.undoStack().count(), 1);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Set timeline eras"));
    // The start's year was left alone and keeps its minute; the end moved to its new year.
    EXPECT_EQ(project.timelineEras(), std::vector<core::TimelineEra>({{"Occupation",
        yearStart(calendar, 100) + 5000, yearStart(calendar, 1), ""}}));
}

TEST_F(TimelineDecorationDialogsTest, ErasKeepOrderDropNamelessRowsAndStoreAsEntered)
{
    project.setTimelineEras({{"Gone", 0, 0, ""}, {"Kept", 0, 0, ""}});
    ManageTimelineErasDialog dialog(&workspace);
    QTableWidget* table = dialog.table();
    // A name of spaces counts as no name, so this row is dropped on apply while the others keep
    // their order.
    table->item(0, 0)->setText("  ");
    buttonNamed(dialog, "Add Era")->click();
    ASSERT_EQ(table->rowCount(), 3);
    // The end year is before the start year on purpose: the dialog neither swaps nor refuses them.
    // The colour is trimmed to "red".
    spinAt(table, 1, 1)->setValue(50);
    spinAt(table, 1, 2)->setValue(20);
    table->item(1, 3)->setText(" red ");
    spinAt(table, 2, 1)->setValue(2000000); // beyond the range: held at the limit
    dialog.apply();
    const std::vector<core::TimelineEra> expected = {
        {"Kept", yearStart(calendar, 50), yearStart(calendar, 20), "red"},
        {"New Era", yearStart(calendar, 1000000), 0, ""},
    };
    EXPECT_EQ(project.timelineEras(), expected);
}

TEST_F(TimelineDecorationDialogsTest, MarkersReadNameYearAndNow)
{
    project.setTimelineMarkers({{"Now", yearStart(calendar, 10), true},
                                {"Deadline", yearStart(calendar, 12), false}});
    ManageTimelineMarkersDialog same(&workspace);
    EXPECT_EQ(same.windowTitle(), QStringLiteral("Manage Markers"));
    same.apply();
    EXPECT_EQ(workspace.undoStack().count(), 0);
    // A marker within its year stays where it is.
    project.setTimelineMarkers({{"Now", yearStart(calendar, 10) + 90, true},
                                {"Deadline", yearStart(calendar, 12), false}});
    // Opened anew because the project's markers were replaced after the first dialog was built.
    ManageTimelineMarkersDialog within(&workspace);
    within.apply();
    EXPECT_EQ(workspace.undoStack().count(), 0);
    EXPECT_EQ(project.timelineMarkers().front().instant, yearStart(calendar, 10) + 90);

    ManageTimelineMarkersDialog dialog(&workspace);
    QTableWidget* table = dialog.table();
    buttonNamed(dialog, "Add Marker")->click();
    // Checked while the marker is still in row 1. Removing row 0 moves it up, and its check box
    // must move with it.
    qobject_cast<QCheckBox*>(table->cellWidget(1, 2))->setChecked(true);
    table->setCurrentCell(0, 0);
    buttonNamed(dialog, "Remove Selected")->click();
    dialog.apply();
    ASSERT_EQ(workspace.undoStack().count(), 1);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Set timeline markers"));
    // The original "Now" marker is gone and the flag is on "Deadline". The added marker starts at
    // minute 0 without the flag.
    const std::vector<core::TimelineMarker> expected = {
        {"Deadline", yearStart(calendar, 12), true},
        {"New Marker", 0, false},
    };
    EXPECT_EQ(project.timelineMarkers(), expected);
}

} // namespace
} // namespace ks::desktop
