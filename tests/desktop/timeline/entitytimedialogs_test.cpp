/*
 * Checks the two dialogs that attach calendar dates to an entity: one for its birth and death, one
 * for a table of field values that change over time. Both receive stored minutes, show them as
 * year, month and day, and turn the editors back into minutes when asked. Values that were not
 * edited must come back unchanged. The table dialog is lenient: it drops rows without a key and
 * replaces unreadable numbers instead of refusing them.
 */
#include "desktop/timeline/entitylifespandialog.h"
#include "desktop/timeline/entitystatetimelinedialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::desktop {
namespace {

TEST(EntityLifespanDialog, LoadsAndReadsDaysAndUnknownSides)
{
    const core::Calendar calendar;
    const std::int64_t birth = calendar.toMinute({1200, 3, 14, 14, 30});
    EntityLifespanDialog dialog(calendar);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Lifespan"));
    auto* diedYear = dialog.findChild<QSpinBox*>(QStringLiteral("diedYear"));
    ASSERT_NE(diedYear, nullptr);
    // A side starts out unknown, and its date editors stay disabled until its check box is set.
    EXPECT_FALSE(diedYear->isEnabled());

    dialog.setLifespan(birth, std::nullopt);
    EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("bornYear"))->value(), 1200);
    // Combo indexes count from 0 and calendar months from 1, so March is index 2.
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("bornMonth"))->currentIndex(), 2);
    EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("bornDay"))->value(), 14);
    // A day left as it was keeps its time of day, so OK without an edit changes nothing; a
    // day the writer changed starts at midnight.
    EXPECT_EQ(dialog.born(), birth);
    EXPECT_EQ(dialog.died(), std::nullopt);
    dialog.findChild<QSpinBox*>(QStringLiteral("bornDay"))->setValue(15);
    EXPECT_EQ(dialog.born(), calendar.toMinute({1200, 3, 15, 0, 0}));
    // Returning to the stored day brings back 14:30 as well. What counts is whether the shown date
    // equals the stored one, not whether an editor was ever touched.
    dialog.findChild<QSpinBox*>(QStringLiteral("bornDay"))->setValue(14);
    EXPECT_EQ(dialog.born(), birth);

    dialog.findChild<QCheckBox*>(QStringLiteral("diedKnown"))->setChecked(true);
    EXPECT_TRUE(diedYear->isEnabled());
    diedYear->setValue(1280);
    dialog.findChild<QComboBox*>(QStringLiteral("diedMonth"))->setCurrentIndex(1);
    // The day's upper limit follows the chosen month, here 28 for February.
    EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("diedDay"))->maximum(), 28);
    // The day was never set, so it is still 1.
    EXPECT_EQ(dialog.died(), calendar.toMinute({1280, 2, 1, 0, 0}));

    dialog.findChild<QCheckBox*>(QStringLiteral("bornKnown"))->setChecked(false);
    // Clearing the check box makes the side unknown, even though its editors held a date.
    EXPECT_EQ(dialog.born(), std::nullopt);
}

// The Field column is as wide as the field names it offers, so that "description" does not
// read "d…n".
TEST(EntityStateTimelineDialog, TheFieldColumnShowsWholeFieldNames)
{
    const core::Calendar calendar;
    EntityStateTimelineDialog dialog(calendar, {u"description"_s, u"affiliation"_s});
    dialog.show();
    // Widths are only meaningful once the window has been shown and laid out, so the test waits
    // for that before measuring.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Rows added while the dialog is open, the first included.
    for (int i = 0; i < 2; ++i) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == u"Add Change"_s)
                QTest::mouseClick(button, Qt::LeftButton);
        }
        // Lets pending layout work run, so that the next row is added to a settled table.
        QApplication::processEvents();
    }
    QTableWidget* table = dialog.table();
    ASSERT_EQ(table->rowCount(), 2);
    for (int row = 0; row < table->rowCount(); ++row) {
        auto* field = qobject_cast<QComboBox*>(table->cellWidget(row, 0));
        ASSERT_NE(field, nullptr);
        field->setCurrentText(u"affiliation"_s);
        const int needed = field->fontMetrics().horizontalAdvance(u"affiliation"_s);
        // The column alone is not enough to check: the combo's frame and arrow take part of it, so
        // the text area itself has to fit the name.
        EXPECT_GE(field->lineEdit()->width(), needed) << row;
        EXPECT_GE(table->columnWidth(0), field->sizeHint().width()) << row;
    }
}

class EntityStateTimelineDialogTest : public ::testing::Test
{
protected:
    // For the plain text cells: year in column 1, day in column 3 and value in column 4. Columns 0
    // and 2 hold combo boxes and are reached through comboAt().
    void setCell(int row, int column, const QString& text)
    {
        dialog.table()->item(row, column)->setText(text);
    }
    QComboBox* comboAt(int row, int column)
    {
        return qobject_cast<QComboBox*>(dialog.table()->cellWidget(row, column));
    }

    // Declared before the dialog because members are initialised in this order and the dialog is
    // constructed from it.
    core::Calendar calendar;
    EntityStateTimelineDialog dialog{calendar, {"rank", "home"}};
};

TEST_F(EntityStateTimelineDialogTest, RoundTripsRowsInTableOrderWithDuplicates)
{
    // The rows are neither in date order nor distinct, and "custom" is not among the offered
    // fields. None of this may be sorted, merged or dropped on the way through the table.
    const std::vector<core::TimedValue> values = {
        {"rank", calendar.toMinute({1250, 5, 2, 0, 0}), "captain"},
        {"custom", calendar.toMinute({-3, 12, 31, 0, 0}), ""},
        {"rank", calendar.toMinute({1250, 5, 2, 0, 0}), "captain"},
    };
    dialog.setTimedValues(values);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("State Over Time"));
    ASSERT_EQ(dialog.table()->rowCount(), 3);
    EXPECT_EQ(comboAt(1, 0)->currentText(), QStringLiteral("custom"));
    EXPECT_EQ(dialog.timedValues(), values);

    // Loading again replaces the earlier rows instead of adding to them.
    dialog.setTimedValues({values[0]});
    EXPECT_EQ(dialog.table()->rowCount(), 1);
}

TEST_F(EntityStateTimelineDialogTest, ReadsBlankKeysAndBadNumbersLeniently)
{
    dialog.addChange();
    dialog.addChange();
    dialog.addChange();
    EXPECT_EQ(dialog.table()->item(0, 1)->text(), QStringLiteral("1"));
    // A row whose key is blank is left out of the result, although it stays in the table.
    comboAt(0, 0)->setCurrentText("   ");
    comboAt(1, 0)->setCurrentText(" home ");
    // With neither year nor day readable, the row falls back to minute 0, the first day of year 1.
    // The key loses its surrounding spaces, but the value keeps them.
    setCell(1, 1, "twelve");
    setCell(1, 3, "");
    setCell(1, 4, " the inn ");
    comboAt(2, 0)->setCurrentText("rank");
    comboAt(2, 2)->setCurrentIndex(3);
    setCell(2, 1, "40");
    setCell(2, 3, "31"); // April has 30 days: counts on into May

    const std::vector<core::TimedValue> expected = {
        {"home", 0, " the inn "},
        {"rank", calendar.toMinute({40, 4, 31, 0, 0}), ""},
    };
    EXPECT_EQ(dialog.timedValues(), expected);

    dialog.table()->setCurrentCell(0, 4);
    dialog.removeCurrent();
    EXPECT_EQ(dialog.table()->rowCount(), 2);
}

TEST(EntityStateTimelineDialog, CalendarWithoutMonthsReadsMonthZero)
{
    core::Calendar calendar;
    calendar.setMonths({});
    EntityStateTimelineDialog dialog(calendar, {"rank"});
    dialog.setTimedValues({{"rank", 0, "x"}});
    auto* month = qobject_cast<QComboBox*>(dialog.table()->cellWidget(0, 2));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->count(), 0);
    dialog.table()->item(0, 1)->setText("2");
    // An empty combo has index -1, and since months are the index plus one, the date is read with
    // month 0. The row is still returned rather than dropped.
    EXPECT_EQ(dialog.timedValues().front().instant, calendar.toMinute({2, 0, 1, 0, 0}));
}

} // namespace
} // namespace ks::desktop
