/*
 * Drives the calendar dialog without showing it: each test opens it on a workspace, edits the
 * month table, weekday list or era field directly, and calls apply() in place of pressing OK. The
 * outcome is read from the dialog result, the captured warnings and questions, and the project
 * with its undo stack. A refused apply() must leave the undo stack empty, while an accepted one
 * with edits adds a single step. The last test exercises the row operations alone and never
 * applies.
 */
#include "desktop/timeline/calendardialog.h"

#include "app/text/localenumber.h"

#include "timelinedialogfixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

class CalendarDialogTest : public ::testing::Test
{
protected:
    // Returns a dialog whose messages land in the fixture's lists instead of waiting for a person.
    // The handlers capture the fixture, so the dialog must not outlive it; the tests hold it in a
    // local variable, which is destroyed first.
    std::unique_ptr<CalendarDialog> open()
    {
        auto dialog = std::make_unique<CalendarDialog>(&workspace);
        dialog->setWarningHandler([this](const QString& message) { warnings << message; });
        // Answering true lets apply() carry on past a question and reach Accepted.
        dialog->setQuestionHandler([this](const QString& question) {
            questions << question;
            return true;
        });
        return dialog;
    }

    app::Workspace workspace;
    QStringList warnings;
    QStringList questions;
};

TEST_F(CalendarDialogTest, OkWithoutEditsPushesNothing)
{
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Calendar"));
    EXPECT_EQ(dialog->monthTable()->rowCount(), 12);
    // Both lists open on their last row: December is row 11 of 12, and the seventh weekday is row
    // 6.
    EXPECT_EQ(dialog->monthTable()->currentRow(), 11);
    EXPECT_EQ(dialog->weekdayList()->currentRow(), 6);
    dialog->apply();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(workspace.undoStack().count(), 0);
}

TEST_F(CalendarDialogTest, RefusesBadMonthsAndWeekdays)
{
    struct Case
    {
        const char* name;
        QString monthName;
        QString days;
        QString warning;
    };
    const QString length = QStringLiteral("Every month needs a length of at least one day.");
    // May's 31 days of the 365 become the largest a month can have: a year of more days
    // than can be counted would store every date typed in it as another.
    const QString tooLong =
        QStringLiteral("The months add up to %1 days; a year can hold at most %2 days, or its "
                       "dates could not be stored exactly. Shorten some months.")
            .arg(ks::app::localeNumber(qint64(365 - 31) + 2147483647),
                 ks::app::localeNumber(qint64(2147483647)));
    // Each case puts its values into May's row and expects exactly one warning. The first breaks
    // both cells but expects only the name message, so names are reported before lengths.
    // 2147483647 still fits an int; with the other 334 days the total is 2147483981, so it is the
    // sum that is refused.
    const Case cases[] = {
        {"blank name before a bad length", "   ", "0", "Every month needs a name."},
        {"a year longer than can be counted", "Frost", "2147483647", tooLong},
        {"zero days", "Frost", "0", length},
        {"negative days", "Frost", "-3", length},
        {"letters", "Frost", "many", length},
        {"empty", "Frost", "", length},
    };
    for (const Case& c : cases) {
        warnings.clear();
        // A fresh dialog for each case starts from the unchanged project calendar, so an earlier
        // bad cell cannot cause the next warning.
        auto dialog = open();
        dialog->monthTable()->item(4, 0)->setText(c.monthName);
        dialog->monthTable()->item(4, 1)->setText(c.days);
        dialog->apply();
        EXPECT_EQ(warnings, QStringList({c.warning})) << c.name;
        EXPECT_NE(dialog->result(), QDialog::Accepted) << c.name;
    }
    EXPECT_EQ(workspace.undoStack().count(), 0);

    warnings.clear();
    auto dialog = open();
    // Blank weekdays are dropped rather than refused one by one, so blanking them all leaves none
    // and gives a single warning.
    for (int row = 0; row < dialog->weekdayList()->count(); ++row)
        dialog->weekdayList()->item(row)->setText(" ");
    dialog->apply();
    EXPECT_EQ(warnings, QStringList({"A calendar needs at least one weekday."}));

    // The dialog keeps its last month row, so a calendar without months has to come from the
    // project, set before the dialog opens.
    core::Calendar monthless;
    monthless.setMonths({});
    workspace.project()->setCalendar(monthless);
    warnings.clear();
    dialog = open();
    dialog->apply();
    EXPECT_EQ(warnings, QStringList({"A calendar needs at least one month."}));
}

TEST_F(CalendarDialogTest, OneOkIsOneUndoStepAndKeepsStoredMinutes)
{
    core::Project& project = *workspace.project();
    test::addTimeline(project, 1, "Main");
    // 1 February of year 1 lies 31 days after minute 0, at 31 * 1440 = 44640. Once January has 32
    // days, the same minute reads as 32 January, which is the move the question announces.
    const std::int64_t february = project.calendar().toMinute({1, 2, 1, 0, 0});
    auto* event = test::addEvent(project, 10, 1, "Feast", february);
    const std::int64_t stored = event->startMinute();

    auto dialog = open();
    dialog->monthTable()->item(0, 1)->setText("32");
    dialog->eraEdit()->setText("  Third Age ");
    dialog->weekdayList()->item(1)->setText("  ");
    dialog->weekdayList()->item(2)->setText("");
    dialog->apply();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.front().contains(
        QStringLiteral("“Feast” moves from 1 February, Year 1 CE to 32 January, Year 1 Third Age.")))
        << questions.front().toStdString();
    ASSERT_EQ(workspace.undoStack().count(), 1);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Set calendar"));
    EXPECT_EQ(project.calendar().eraName(), QStringLiteral("Third Age"));
    EXPECT_EQ(project.calendar().months()[0].days, 32);
    // Two of the seven weekday names were blanked and are left out, which leaves five.
    EXPECT_EQ(project.calendar().weekdays().size(), 5u);
    EXPECT_EQ(event->startMinute(), stored);
    EXPECT_EQ(project.calendar().toDate(stored), (core::CalendarDate{1, 1, 32, 0, 0}));

    // Months, weekdays and era are stored as one calendar, so a single undo brings them all back.
    workspace.undoStack().undo();
    EXPECT_EQ(project.calendar(), core::Calendar());
}

TEST_F(CalendarDialogTest, RowButtonsRespectTheEnds)
{
    auto dialog = open();
    QTableWidget* months = dialog->monthTable();
    months->setCurrentCell(0, 0);
    dialog->moveMonth(-1);
    EXPECT_EQ(months->item(0, 0)->text(), QStringLiteral("January"));
    dialog->moveMonth(1);
    EXPECT_EQ(months->item(0, 0)->text(), QStringLiteral("February"));
    EXPECT_EQ(months->item(1, 0)->text(), QStringLiteral("January"));
    // The length travels with the name, and the selection follows the moved row.
    EXPECT_EQ(months->item(1, 1)->text(), QStringLiteral("31"));
    EXPECT_EQ(months->currentRow(), 1);
    months->setCurrentCell(11, 0);
    dialog->moveMonth(1);
    EXPECT_EQ(months->item(11, 0)->text(), QStringLiteral("December"));

    // The loop ends only if each call removes a row while more than one is left. The extra call
    // after it shows that the last month stays.
    while (months->rowCount() > 1)
        dialog->removeMonth();
    dialog->removeMonth();
    EXPECT_EQ(months->rowCount(), 1);
    dialog->addMonthRow(QStringLiteral("New Month"), 30);
    EXPECT_EQ(months->currentRow(), 1);

    QListWidget* weekdays = dialog->weekdayList();
    weekdays->setCurrentRow(0);
    dialog->moveWeekday(1);
    EXPECT_EQ(weekdays->item(1)->text(), QStringLiteral("Monday"));
    EXPECT_EQ(weekdays->currentRow(), 1);
    while (weekdays->count() > 1)
        dialog->removeWeekday();
    dialog->removeWeekday();
    EXPECT_EQ(weekdays->count(), 1);
}

} // namespace
} // namespace ks::desktop
