/*
 * Checks the dialog that edits a list of reckonings through one shared set of editors. Selecting a
 * row loads it into the editors, and each edit goes straight into the selected reckoning, where
 * reckonings() shows it. Loading and removing rows must therefore not count as edits, or one row's
 * values would end up in another. The epoch is stored in minutes but edited as a year of the
 * primary calendar.
 */
#include "desktop/timeline/managereckoningsdialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

// Leaves the calendar at its default, so tests vary only the name and the epoch.
core::Reckoning reckoning(const QString& name, std::int64_t epoch)
{
    core::Reckoning result;
    result.name = name;
    result.epochOffsetMinutes = epoch;
    return result;
}

TEST(ManageReckoningsDialog, EditorsWriteIntoTheSelectedReckoning)
{
    const core::Calendar primary;
    ManageReckoningsDialog dialog(primary, {reckoning("Republic", 0), reckoning("Crown", 0)});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Manage Reckonings"));
    EXPECT_EQ(dialog.list()->currentRow(), 0);

    dialog.nameEdit()->clear();
    // Typed as key presses because QLineEdit emits textEdited only for user edits, not for
    // setText() or clear().
    QTest::keyClicks(dialog.nameEdit(), "Rep");
    EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("Rep"));
    dialog.nameEdit()->selectAll();
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Backspace);
    // The list shows a placeholder for an empty name, but the stored name stays empty.
    EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("(unnamed reckoning)"));
    EXPECT_TRUE(dialog.reckonings()[0].name.isEmpty());

    dialog.eraEdit()->selectAll();
    QTest::keyClicks(dialog.eraEdit(), " AR ");
    dialog.epochYear()->setValue(2);
    // The era is kept exactly as typed, spaces included.
    EXPECT_EQ(dialog.reckonings()[0].calendar.eraName(), QStringLiteral(" AR "));
    // Year 1 starts at minute 0, so year 2 starts one year of 365 days later, at 525600.
    EXPECT_EQ(dialog.reckonings()[0].epochOffsetMinutes, 365LL * 1440);

    // Going to the other row and back checks both directions: the editors show the selected row's
    // values, and loading them leaves the other row's epoch at 0.
    dialog.list()->setCurrentRow(1);
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Crown"));
    EXPECT_EQ(dialog.epochYear()->value(), 1);
    dialog.list()->setCurrentRow(0);
    EXPECT_EQ(dialog.epochYear()->value(), 2);
    EXPECT_EQ(dialog.eraEdit()->text(), QStringLiteral(" AR "));
    EXPECT_EQ(dialog.reckonings()[1].epochOffsetMinutes, 0);
}

// An epoch within a year (the server stores any minute) stays where it is when the writer
// only renames the reckoning; changing its year moves it to that year's first minute.
TEST(ManageReckoningsDialog, AnEpochMovesOnlyWithItsYear)
{
    const core::Calendar primary;
    // Two full years are 1051200 minutes, and 4000 more lie on the third day of year 3, so the
    // editor shows 3 while the stored value is not a year's start.
    const std::int64_t withinYear3 = 2 * 365 * 1440 + 4000;
    ManageReckoningsDialog dialog(primary, {reckoning("Republic", withinYear3)});
    EXPECT_EQ(dialog.epochYear()->value(), 3);
    QTest::keyClicks(dialog.nameEdit(), " of Evermere");
    EXPECT_EQ(dialog.reckonings()[0].name, QStringLiteral("Republic of Evermere"));
    EXPECT_EQ(dialog.reckonings()[0].epochOffsetMinutes, withinYear3);
    dialog.epochYear()->setValue(4);
    EXPECT_EQ(dialog.reckonings()[0].epochOffsetMinutes, 3LL * 365 * 1440);
}

TEST(ManageReckoningsDialog, AddAndRemove)
{
    core::Calendar primary;
    primary.setEraName("CE");
    ManageReckoningsDialog dialog(primary, {});
    EXPECT_FALSE(dialog.nameEdit()->isEnabled());

    dialog.addReckoning();
    dialog.addReckoning();
    ASSERT_EQ(dialog.reckonings().size(), 2u);
    EXPECT_EQ(dialog.list()->currentRow(), 1);
    // The default name is selected, so typing replaces it at once.
    EXPECT_EQ(dialog.nameEdit()->selectedText(), QStringLiteral("New reckoning"));
    // A new reckoning starts as a copy of the primary calendar, with its epoch at minute 0.
    EXPECT_EQ(dialog.reckonings()[1].calendar, primary);
    EXPECT_EQ(dialog.reckonings()[1].epochOffsetMinutes, 0);

    // Gives the row about to be removed a value its neighbour does not have, so a stray write
    // would show.
    dialog.epochYear()->setValue(-40);
    dialog.removeReckoning();
    ASSERT_EQ(dialog.reckonings().size(), 1u);
    EXPECT_EQ(dialog.list()->currentRow(), 0);
    // Removing did not write the removed row's editors into its neighbour.
    EXPECT_EQ(dialog.reckonings()[0].epochOffsetMinutes, 0);

    dialog.removeReckoning();
    EXPECT_TRUE(dialog.reckonings().empty());
    // With no reckoning left the editors are cleared, put back to year 1 and disabled, since there
    // is nothing to write into.
    EXPECT_FALSE(dialog.nameEdit()->isEnabled());
    EXPECT_TRUE(dialog.nameEdit()->text().isEmpty());
    EXPECT_EQ(dialog.epochYear()->value(), 1);
}

} // namespace
} // namespace ks::desktop
