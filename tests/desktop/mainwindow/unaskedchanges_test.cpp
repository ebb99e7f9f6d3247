// A value changes only when the writer changes it: a dialog left as it was changes nothing
// (whatever precision it shows), a calendar that moves the events' dates says so first, an
// audience that is gone still restricts, Return never restores every shortcut, a one-line
// field keeps no line break, and a typed deadline lands as typed.

#include "windowscenario.h"

#include "app/frame/shortcutregistry.h"
#include "core/calendar.h"
#include "core/chart.h"
#include "core/codexcommands.h"
#include "core/entity.h"
#include "core/map.h"
#include "core/objectcommands.h"
#include "core/objectsof.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/timelineevent.h"
#include "core/undostack.h"
#include "app/storage/workspace.h"
#include "app/world/codextreemodel.h"
#include "desktop/codex/visibilitydialogs.h"
#include "desktop/frame/settingsdialog.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/maps/mappanel.h"
#include "desktop/sheets/chartspanel.h"
#include "desktop/timeline/calendardialog.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;

// These tests drive the real window and then look at the stored project. An edit goes through the
// undo stack as a command, so where a test must show that nothing was changed it takes
// stack().count() beforehand and compares it afterwards. A value written back unchanged would
// still show up there as an extra step.
class UnaskedChanges : public ks::test::WindowScenario
{
protected:
    ks::core::UndoStack& stack() const { return window().workspace().undoStack(); }

    // Titles need not be unique: the first object of the type with this title is returned. A miss
    // records a failure but does not end the test, so callers check the pointer with ASSERT_NE
    // before they use it. The const_cast lets the result be handed to commands, which take a
    // pointer they can modify.
    template <typename T>
    T* objectTitled(const QString& title) const
    {
        for (const T* object : ks::core::objectsOf<T>(project()))
            if (object->title() == title)
                return const_cast<T*>(object);
        ADD_FAILURE() << "no object titled " << title.toStdString();
        return nullptr;
    }

    // A click on the dialog's OK (or Close) button, as the writer's mouse would give it.
    static void clickButton(QDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        // The ASSERTs in here leave this helper and not the calling test, so after a missing
        // button the caller's next lines still run. That matters in dialog handlers, where the
        // caller goes on to read the dialog.
        QDialogButtonBox* box = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        QPushButton* button = box->button(which);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // Runs the menu entry of a tool-bar drop-down in the dock, as choosing it would.
    void chooseInDropDown(const QString& dockName, const QString& button, const QString& entry)
    {
        // The entry is triggered without opening the menu, so no popup has to be answered. A
        // handler for the dialog that the entry opens has to be registered before this is called.
        QDockWidget* shown = raiseDock(dockName);
        ASSERT_NE(shown, nullptr);
        for (QToolButton* candidate : shown->findChildren<QToolButton*>()) {
            // Buttons without a menu are passed over even if the text fits, and a fitting button
            // whose menu lacks the entry does not end the search. The failure below is reached
            // when no button in the dock had the entry.
            if (candidate->text() != button || !candidate->menu())
                continue;
            for (QAction* action : candidate->menu()->actions()) {
                if (action->text() == entry) {
                    action->trigger();
                    settle();
                    return;
                }
            }
        }
        ADD_FAILURE() << "no entry " << entry.toStdString() << " under " << button.toStdString();
    }
};

// ---- The calendar ---------------------------------------------------------------------------

TEST_F(UnaskedChanges, ACalendarThatMovesEventsSaysSoAndIsAppliedOnlyWhenTheWriterAgrees)
{
    const ks::core::TimelineEvent* charting = objectTitled<ks::core::TimelineEvent>(
        u"Wren charts the river"_s);
    ASSERT_NE(charting, nullptr);
    // The start is kept as a count of minutes, not as a date. It is read now so that the end of
    // the test can show that a new calendar leaves it alone.
    const std::int64_t minute = charting->startMinute();
    const int events = int(ks::core::objectsOf<ks::core::TimelineEvent>(project()).size());
    // A copy, so it still holds the old months after the project's calendar has been replaced.
    const ks::core::Calendar before = project().calendar();
    const int steps = stack().count();

    // Adding a month: the question names the count and one event's date before and after;
    // No leaves the project alone and the dialog open with what was typed.
    answerQuestions(false);
    // Noted inside the handler between the two clicks on OK, since by the time the handler has
    // returned the dialog has been accepted and can no longer tell.
    bool stillOpen = false;
    runNextDialogModally([&](QDialog& dialog) {
        auto& calendar = dynamic_cast<ks::desktop::CalendarDialog&>(dialog);
        // The first button labelled "Add" in child order is taken; the !add condition keeps a
        // later one with the same label from replacing it.
        QPushButton* add = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == ks::desktop::CalendarDialog::tr("Add") && !add)
                add = button;
        ASSERT_NE(add, nullptr);
        QTest::mouseClick(add, Qt::LeftButton);
        // The answer set before the dialog opened is No, so this OK must come back to the open
        // dialog. The nine rows checked below include the month just added, while the project
        // still has its old calendar.
        clickButton(dialog, QDialogButtonBox::Ok);
        stillOpen = dialog.isVisible();
        EXPECT_EQ(calendar.monthTable()->rowCount(), 9);
        EXPECT_EQ(project().calendar(), before);
        // Yes applies it.
        answerQuestions(true);
        clickButton(dialog, QDialogButtonBox::Ok);
    });
    chooseInDropDown(u"Timeline"_s, u"Manage ▾"_s, u"Edit Calendar…"_s);

    EXPECT_TRUE(stillOpen) << "No keeps the dialog open";
    // The same question twice: once answered No and once answered Yes. One message would mean that
    // the second OK applied the calendar without asking.
    ASSERT_EQ(messages().size(), 2) << messages().join(u'\n').toStdString();
    const QString question = messages().first();
    EXPECT_TRUE(question.startsWith(u"Edit Calendar: This calendar changes the dates of %1 "
                                    u"event(s)."_s.arg(events)))
        << question.toStdString();
    EXPECT_TRUE(question.contains(u"For example, “Wren charts the river” moves from 1 Thawmoon, "
                                  u"Year 1180 AC to "_s))
        << question.toStdString();
    EXPECT_EQ(project().calendar().months().size(), 9u);
    // One step for the whole exchange: the refused OK must leave nothing on the stack, and the
    // accepted one a single entry that the undo below takes back.
    EXPECT_EQ(stack().count(), steps + 1);
    EXPECT_EQ(charting->startMinute(), minute) << "the moment stays; only its reading changes";

    // A renamed month moves no date: applied without a question.
    stack().undo();
    runNextDialogModally([&](QDialog& dialog) {
        auto& calendar = dynamic_cast<ks::desktop::CalendarDialog&>(dialog);
        // Column 0 holds the month's name and column 1 its number of days. Changing the name alone
        // leaves the day counts, and with them the reading of every date, as they were.
        calendar.monthTable()->item(0, 0)->setText(u"Thaw"_s);
        clickButton(dialog, QDialogButtonBox::Ok);
    });
    chooseInDropDown(u"Timeline"_s, u"Manage ▾"_s, u"Edit Calendar…"_s);
    // Questions are still being answered with Yes here, so one asked needlessly would be accepted
    // and the new name stored all the same. The message count staying at two is what shows that
    // none was asked.
    EXPECT_EQ(messages().size(), 2) << messages().join(u'\n').toStdString();
    EXPECT_EQ(project().calendar().months().front().name, u"Thaw"_s);
}

// Months adding up to more days than a year can count would store every date typed in them
// as another ("3 Thaw 5" as "3 Frost, Year 6"): OK says why and leaves the calendar alone.
TEST_F(UnaskedChanges, ACalendarWhoseYearCannotBeCountedIsRefused)
{
    const ks::core::Calendar before = project().calendar();
    const int steps = stack().count();
    bool stillOpen = false;
    runNextDialogModally([&](QDialog& dialog) {
        auto& calendar = dynamic_cast<ks::desktop::CalendarDialog&>(dialog);
        QTableWidget* months = calendar.monthTable();
        // Keyboard focus belongs to the active window. Without this, QApplication::focusWidget()
        // below might not give the cell's editor.
        QApplication::setActiveWindow(&dialog);
        months->setFocus();
        months->setCurrentCell(0, 1);
        QTest::keyClick(months, Qt::Key_F2);
        // F2 opens an editor on the current cell and moves the focus into it, so a focus still on
        // the table means that no editor came. The view deletes the editor when the edit ends,
        // hence the QPointer.
        const QPointer<QWidget> editor = QApplication::focusWidget();
        EXPECT_TRUE(editor && editor != months) << "F2 opened no editor";
        // A check with a branch instead of an ASSERT: an early return would skip the reject() at
        // the end and leave the dialog standing.
        if (editor && editor != months) {
            // The largest signed 32-bit number as the length of a single month. One more day in
            // another month takes the sum past what such a number can hold.
            QTest::keyClicks(editor, u"2147483647"_s);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // The editor hands its text to the table once the events go round.
        const bool typed = QTest::qWaitFor(
            [&] { return months->item(0, 1)->text() == u"2147483647"_s; }, 10000);
        EXPECT_TRUE(typed) << months->item(0, 1)->text().toStdString();
        if (typed) {
            clickButton(dialog, QDialogButtonBox::Ok);
            stillOpen = dialog.isVisible();
        }
        // The refused OK leaves the dialog open, so nothing else would close it. This is reached
        // on each path through the handler, failed checks included.
        dialog.reject();
    });
    chooseInDropDown(u"Timeline"_s, u"Manage ▾"_s, u"Edit Calendar…"_s);

    EXPECT_TRUE(stillOpen) << "the dialog stays open with what was typed";
    ASSERT_EQ(messages().size(), 1) << messages().join(u'\n').toStdString();
    EXPECT_TRUE(messages().first().startsWith(u"Edit Calendar: The months add up to "_s))
        << messages().first().toStdString();
    // The number is formatted by the locale, with its group separators, as the message shows it to
    // the writer. The bare digits would not be found in the text.
    EXPECT_TRUE(messages().first().contains(QLocale().toString(qint64(2147483647))))
        << messages().first().toStdString();
    EXPECT_EQ(project().calendar(), before);
    // A refused calendar must not leave a step either, not even one that stores the same value
    // again.
    EXPECT_EQ(stack().count(), steps);
}

// ---- Dialogs left unchanged -----------------------------------------------------------------

TEST_F(UnaskedChanges, OkInAnUnchangedDialogKeepsEveryStoredDigit)
{
    ks::core::Chart* ranks = objectTitled<ks::core::Chart>(u"Guild Ranks"_s);
    ASSERT_NE(ranks, nullptr);
    // A copy to edit. The chart itself gets the new numbers through the command below, and the
    // same copy later serves as the expected value.
    std::vector<ks::core::ChartSeries> series = ranks->series();
    ASSERT_FALSE(series.empty());
    ASSERT_FALSE(ranks->categories().empty());
    series.front().values.front() = 1234567.891;
    // In binary floating point this sum is 0.30000000000000004 and not 0.3. A grid that wrote its
    // displayed text back would store 0.3 and fail the exact comparison at the end.
    series.front().values.back() = 0.1 + 0.2;
    // One value beyond the categories: the grid cannot show it, and nothing was asked of it.
    series.front().values.push_back(7);
    stack().push(std::make_unique<ks::core::SetChartCommand>(
        ranks, ranks->title(), ranks->kind(), ranks->categories(), series,
        ranks->valueAxisTitle(), ranks->categoryAxisTitle()));
    ks::core::Map* evermere = objectTitled<ks::core::Map>(u"Evermere"_s);
    ASSERT_NE(evermere, nullptr);
    // More decimals than the boxes show.
    stack().push(std::make_unique<ks::core::SetMapTravelSettingsCommand>(
        evermere, 1.234, evermere->distanceUnit(), 2500.125));
    settle();

    // What differs between the dialogs is how they are reached, so each case brings its own way to
    // open one; the loop below does the rest alike for both.
    struct Case
    {
        const char* name;
        QString dock;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"Edit Chart…", u"Charts"_s,
         [&] {
             // value(0) gives a null pointer when the list has no such entry, which the ASSERT
             // catches. The entry is clicked first because the Edit button works on the chart
             // chosen in the list.
             QListWidget* list = window().panels().charts->list();
             const QListWidgetItem* item =
                 list->findItems(u"Guild Ranks"_s, Qt::MatchExactly).value(0);
             ASSERT_NE(item, nullptr);
             click(list->viewport(), list->visualItemRect(item).center());
             click(ks::test::childWithToolTip<QToolButton>(
                 window().panels().charts, ks::desktop::ChartsPanel::tr("Edit Chart…")));
         }},
        {"Travel…", u"Maps"_s,
         [&] {
             click(ks::test::childWithToolTip<QToolButton>(
                 window().panels().maps,
                 ks::desktop::MapPanel::tr("Edit travel speed and routes between locations")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raiseDock(c.dock);
        const int steps = stack().count();
        // Guards against an empty success: if the dialog never appeared, the step count would be
        // unchanged too and the test would pass without having clicked OK.
        bool shown = false;
        answerOwnDialog([&shown](QDialog& dialog) {
            shown = true;
            clickButton(dialog, QDialogButtonBox::Ok);
        });
        c.open();
        settle(300);
        EXPECT_TRUE(shown);
        EXPECT_EQ(stack().count(), steps) << "no step for an unchanged dialog";
    }
    // The comparisons are exact on purpose. A tolerance would hide the very loss looked for: a box
    // showing two decimals would hand 1.234 back as 1.23. The equality of the series also covers
    // the extra 7 that lies beyond the categories.
    EXPECT_EQ(ranks->series(), series);
    EXPECT_EQ(evermere->travelSpeedPerHour(), 1.234);
    EXPECT_EQ(evermere->widthDistance(), 2500.125);

    // A field the writer changes is taken; the one beside it keeps every digit.
    answerOwnDialog([](QDialog& dialog) {
        // The travel speed is the first spin box in child order. Selecting its text first makes
        // the typed 3 replace the number instead of being inserted into it.
        QDoubleSpinBox* speed = dialog.findChildren<QDoubleSpinBox*>().value(0);
        ASSERT_NE(speed, nullptr);
        speed->setFocus();
        speed->selectAll();
        QTest::keyClicks(speed, u"3"_s);
        clickButton(dialog, QDialogButtonBox::Ok);
    });
    click(ks::test::childWithToolTip<QToolButton>(
        window().panels().maps,
        ks::desktop::MapPanel::tr("Edit travel speed and routes between locations")));
    settle(300);
    EXPECT_EQ(evermere->travelSpeedPerHour(), 3.0);
    // The dialog did store something this time, yet the untouched width must come through with all
    // three decimals. It is not enough to skip the command when nothing at all has changed; each
    // field has to keep its own stored value.
    EXPECT_EQ(evermere->widthDistance(), 2500.125);
}

// ---- Audiences ------------------------------------------------------------------------------

TEST_F(UnaskedChanges, AnAudienceThatIsGoneStillRestricts)
{
    ks::core::Entity* wren = entityNamed(u"Wren the Charter"_s);
    ASSERT_NE(wren, nullptr);
    // The order builds the case: "Players" is an audience when the entity is limited to it, and
    // then the list is set again without that name. The entity is left with a restriction that no
    // current audience matches.
    stack().push(std::make_unique<ks::core::SetAudiencesCommand>(
        &project(), std::vector<QString>{u"Players"_s, u"Readers"_s}));
    stack().push(std::make_unique<ks::core::SetObjectVisibilityCommand>(
        wren, std::set<QString>{u"Players"_s}));
    stack().push(std::make_unique<ks::core::SetAudiencesCommand>(
        &project(), std::vector<QString>{u"Readers"_s}));
    settle();
    // Counted after the three steps of the preparation, so what is compared at the end is the
    // effect of the dialog alone.
    const int steps = stack().count();

    raiseDock(u"Codex"_s);
    QTreeView* tree = window().panels().codexTree;
    const QModelIndex index = window().panels().codexModel->indexForId(wren->id());
    ASSERT_TRUE(index.isValid());
    // An item outside the visible part of the tree has no usable rectangle, so it has to be
    // scrolled into view before visualRect() can give a point to click.
    tree->scrollTo(index);
    settle();
    QStringList boxes;
    answerDialog([&boxes](QDialog& dialog) {
        auto& visibility = dynamic_cast<ks::desktop::ObjectVisibilityDialog&>(dialog);
        EXPECT_FALSE(visibility.everyoneBox()->isChecked());
        // Label and tick are written into one string per box, so a single comparison after the
        // dialog has closed covers which boxes there are, their order and their state.
        for (QCheckBox* box : visibility.audienceBoxes())
            boxes << box->text() + (box->isChecked() ? u" [x]"_s : u" [ ]"_s);
        clickButton(dialog, QDialogButtonBox::Ok);
        return dialog.result();
    });
    // The choice is registered before the context menu is asked for, since the menu may hold up
    // the code that opens it until something is chosen.
    ks::test::chooseInNextMenu(u"Visibility…"_s);
    const QPoint at = tree->visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    settle();

    // The missing audience is still listed, after the current ones, and ticked. That is how OK can
    // give back the same set: were the box left out, the ticks would add up to an empty set and
    // the restriction would be lost.
    EXPECT_EQ(boxes, (QStringList{u"Readers [ ]"_s, u"Players (no longer an audience) [x]"_s}));
    EXPECT_EQ(wren->visibleTo(), std::set<QString>{u"Players"_s});
    EXPECT_FALSE(wren->isVisibleTo(u"Readers"_s));
    EXPECT_EQ(stack().count(), steps);
}

// ---- Shortcuts ------------------------------------------------------------------------------

TEST_F(UnaskedChanges, ReturnNeverRestoresEveryShortcutAndRestoringAsksFirst)
{
    // A real message box takes the keyboard from the key editor; the answer does the same.
    ks::desktop::MainWindowPrompts& prompts = window().prompts();
    // A copy of the handler, taken before it is replaced. The new one calls it first, so warnings
    // still arrive in messages(); a reference here would make the handler call itself without end.
    const auto note = prompts.warning;
    prompts.warning = [note](const QString& title, const QString& text) {
        note(title, text);
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
    };
    // No is the answer throughout this test, so restoring the defaults is asked about and must
    // then not happen.
    answerQuestions(false);
    const QString quickOpenKey = u"shortcuts/file.quickOpen"_s;
    int conflicts = 0;
    runNextDialogModally([&](QDialog& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        int keyboard = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == ks::desktop::SettingsDialog::tr("Keyboard"))
                keyboard = i;
        ASSERT_GE(keyboard, 0);
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(keyboard).center());
        settle();
        // Each page of the dialog may have a table of its own, and those on hidden pages are not
        // visible. After the click on the tab, visibility picks out the one on the Keyboard page.
        QTableWidget* table = nullptr;
        for (QTableWidget* candidate : dialog.findChildren<QTableWidget*>())
            if (candidate->isVisible())
                table = candidate;
        ASSERT_NE(table, nullptr);
        const auto rowOf = [table](const QString& label) {
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->item(row, 0)->text() == label)
                    return row;
            return -1;
        };
        // The editor is looked up by row whenever it is needed, so no pointer is kept that a
        // rebuilt row would leave dangling.
        const auto editorOf = [table](int row) {
            return qobject_cast<QKeySequenceEdit*>(table->cellWidget(row, 1));
        };
        const int quickOpen = rowOf(u"Quick Open"_s);
        const int open = rowOf(u"Open Project"_s);
        ASSERT_GE(quickOpen, 0);
        ASSERT_GE(open, 0);

        // The writer binds a shortcut of their own.
        table->scrollToItem(table->item(quickOpen, 0));
        QTest::mouseClick(editorOf(quickOpen), Qt::LeftButton);
        QTest::keyClick(editorOf(quickOpen), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        // A key sequence editor goes on listening for about a second after the last key, in case
        // more of the sequence follows. The shortcut is stored once that time is over, so the wait
        // has to be longer.
        settle(1500);
        ASSERT_EQ(settings().value(quickOpenKey).value_or(QString()), u"Ctrl+Alt+K"_s);

        // A click on a row's label and Return: the page stays as it is, nothing is asked.
        const QRect label = table->visualItemRect(table->item(quickOpen, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, label.center());
        // In a dialog, Return presses the default button, and push buttons there are auto-default
        // unless told otherwise. The key goes to whatever has the focus after the click on the
        // label, which is where such a press could set off "Restore all defaults".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(settings().value(quickOpenKey).value_or(QString()), u"Ctrl+Alt+K"_s);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

        // "Restore all defaults" asks; No keeps the writer's shortcut.
        QPushButton* restore = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->isVisible()
                && button->text() == ks::desktop::SettingsDialog::tr("Restore all defaults"))
                restore = button;
        ASSERT_NE(restore, nullptr);
        // The question is answered No, so the shortcut must survive. That the question was asked
        // at all is checked after the dialog has closed, by counting its title among the messages.
        QTest::mouseClick(restore, Qt::LeftButton);
        settle();
        EXPECT_EQ(settings().value(quickOpenKey).value_or(QString()), u"Ctrl+Alt+K"_s);

        // A key already in use is refused with one warning.
        table->scrollToItem(table->item(open, 0));
        QTest::mouseClick(editorOf(open), Qt::LeftButton);
        QTest::keyClick(editorOf(open), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        settle(1500);
        // The warning takes the focus from the key editor, which ends the editing a second time. A
        // count of exactly one shows that this second end does not warn again. The row must then
        // show the standard key for Open and not the refused Ctrl+Alt+K.
        conflicts = int(messages().filter(u"Shortcut In Use"_s).size());
        EXPECT_EQ(editorOf(open)->keySequence(), QKeySequence(QKeySequence::Open));

        clickButton(dialog, QDialogButtonBox::Close);
    });
    trigger(u"edit.preferences"_s);

    EXPECT_EQ(conflicts, 1) << messages().join(u'\n').toStdString();
    EXPECT_EQ(messages().filter(u"Restore All Defaults"_s).size(), 1)
        << messages().join(u'\n').toStdString();
    EXPECT_EQ(settings().value(quickOpenKey).value_or(QString()), u"Ctrl+Alt+K"_s);
}

// While it records, a key sequence editor would take Return, Escape or Tab as the next key of the
// shortcut, giving something like "Ctrl+Alt+B, Return". The test presses each of them both during
// the recording and after it, and expects the bare combination in the settings and in the editor.
TEST_F(UnaskedChanges, ReturnEnterEscapeOrTabEndAShortcutAndNeverBecomeOne)
{
    const QString todaysNoteKey = u"shortcuts/note.todaysNote"_s;
    // Kept apart from the dialog handler because an ASSERT leaves the function it stands in: when
    // one fails here, the handler still goes on to click Close.
    const auto bindTodaysNote = [&](QDialog& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == ks::desktop::SettingsDialog::tr("Keyboard"))
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                                  tabs->tabBar()->tabRect(i).center());
        settle();
        QTableWidget* table = nullptr;
        for (QTableWidget* candidate : dialog.findChildren<QTableWidget*>())
            if (candidate->isVisible())
                table = candidate;
        ASSERT_NE(table, nullptr);
        int row = -1;
        for (int at = 0; at < table->rowCount(); ++at)
            if (table->item(at, 0)->text() == u"Today's Note"_s)
                row = at;
        ASSERT_GE(row, 0);
        table->scrollToItem(table->item(row, 0));
        // The pointer turns null if the row's editor is deleted when a shortcut is stored, and the
        // loop checks it before each use.
        const QPointer<QKeySequenceEdit> edit =
            qobject_cast<QKeySequenceEdit*>(table->cellWidget(row, 1));
        ASSERT_NE(edit, nullptr);
        // Keys are sent to the window and not to the editor, so they take the way of real ones:
        // shortcuts, the dialog's own keys and the change of focus by Tab all get their chance at
        // them.
        QWindow* keyboard = dialog.windowHandle();

        const struct
        {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            // Pressed once the editor ended the editing by itself, a moment after the
            // combination; else right after the combination.
            bool afterTheEditorsOwnEnd;
        } rows[] = {
            {"Return right after the combination", Qt::Key_Return, {}, false},
            {"Return a moment later", Qt::Key_Return, {}, true},
            {"Enter of the keypad right after", Qt::Key_Enter, Qt::KeypadModifier, false},
            {"Enter of the keypad a moment later", Qt::Key_Enter, Qt::KeypadModifier, true},
            {"Escape right after", Qt::Key_Escape, {}, false},
            {"Escape a moment later", Qt::Key_Escape, {}, true},
            {"Tab right after", Qt::Key_Tab, {}, false},
            {"Tab a moment later", Qt::Key_Tab, {}, true},
        };
        // Raised before use, so the eight rows bind Ctrl+Alt+B to Ctrl+Alt+I. With a new
        // combination in each row, a value left from the row before cannot pass for the expected
        // one, and the check after the dialog looks for the last, Ctrl+Alt+I.
        char letter = 'A';
        for (const auto& step : rows) {
            SCOPED_TRACE(step.name);
            ASSERT_TRUE(edit);
            const QString combination = u"Ctrl+Alt+%1"_s.arg(QChar::fromLatin1(++letter));
            QTest::mouseClick(edit, Qt::LeftButton);
            ASSERT_TRUE(edit->hasFocus());
            // Set up before the combination is pressed, so that an end of editing which follows
            // quickly is not missed.
            QSignalSpy ended(edit, &QKeySequenceEdit::editingFinished);
            QTest::keyClick(keyboard, letter, Qt::ControlModifier | Qt::AltModifier);
            if (step.afterTheEditorsOwnEnd) {
                // Here the editor has finished by itself and the setting is already stored; the
                // key pressed next must neither add to it nor clear it. In the other rows the key
                // arrives while the editor is still recording.
                ASSERT_TRUE(ended.wait(10000));
                ASSERT_EQ(settings().value(todaysNoteKey).value_or(QString()), combination);
            }
            QTest::keyClick(keyboard, step.key, step.modifiers);
            settle();
            EXPECT_EQ(settings().value(todaysNoteKey).value_or(QString()), combination);
            EXPECT_EQ(edit->keySequence().toString(QKeySequence::PortableText), combination);
            // By default Escape rejects a dialog and Return presses its default button. Both must
            // stop at the shortcut editor, or the writer would lose the page by ending a shortcut.
            EXPECT_TRUE(dialog.isVisible());
            if (step.key == Qt::Key_Tab)
                EXPECT_FALSE(edit->hasFocus()) << "Tab moves on";
        }
    };
    runNextDialogModally([&](QDialog& dialog) {
        bindTodaysNote(dialog);
        clickButton(dialog, QDialogButtonBox::Close);
    });
    trigger(u"edit.preferences"_s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(settings().value(todaysNoteKey).value_or(QString()), u"Ctrl+Alt+I"_s);
}

// ---- One-line fields ------------------------------------------------------------------------

TEST_F(UnaskedChanges, AOneLineFieldKeepsNoLineBreakTheWriterEndedItWith)
{
    ks::core::Entity* evermere = entityNamed(u"Evermere"_s);
    ASSERT_NE(evermere, nullptr);
    // Fields belong to a category and not to a single entity, so the two new ones are added to the
    // category of Evermere. This comes before the entity is opened, so that the inspector can show
    // them.
    const ContentId locations = evermere->categoryId();
    stack().push(std::make_unique<ks::core::AddFieldCommand>(
        &project().taxonomy(), locations,
        ks::core::FieldDefinition(u"founded"_s, u"Founded"_s, ks::core::FieldType::Date)));
    stack().push(std::make_unique<ks::core::AddFieldCommand>(
        &project().taxonomy(), locations,
        ks::core::FieldDefinition(u"site"_s, u"Site"_s, ks::core::FieldType::Url)));
    settle();
    openEntity(u"Evermere"_s);

    // The last row is the contrast: the same keys in a field for longer text must keep the line
    // break, so "Tiered." and Enter are stored as "Tiered.\n". Without it, a change that strips
    // breaks everywhere would pass.
    const struct
    {
        const char* name;
        QString label;
        QString key;
        QString typed;
        QString stored;
    } rows[] = {
        {"a number", u"Population"_s, u"population"_s, u"62"_s, u"62"_s},
        {"a date", u"Founded"_s, u"founded"_s, u"1 Thawmoon 1180"_s, u"1 Thawmoon 1180"_s},
        {"a web address", u"Site"_s, u"site"_s, u"https://evermere.example"_s,
         u"https://evermere.example"_s},
        {"a text keeps its lines", u"Description"_s, u"description"_s, u"Tiered."_s,
         u"Tiered.\n"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* field = inspectorField(row.label);
        ASSERT_NE(field, nullptr);
        click(field);
        // Selects what the field already holds, so the typed text replaces it. Enter then gives
        // the field its chance to take a line break, and Tab leaves the field before the stored
        // value is read.
        pressKey(Qt::Key_A, Qt::ControlModifier);
        type(row.typed);
        pressEnter();
        pressTab();
        settle();
        EXPECT_EQ(evermere->value(row.key).value_or(QString()), row.stored);
    }
}

// ---- The deadline ---------------------------------------------------------------------------

TEST_F(UnaskedChanges, ATypedDeadlineLandsAsTypedAndAPassedOneSaysSo)
{
    // The goal starts with a word target and no deadline, so the click on the tick box is what
    // brings the deadline in. The ASSERT after it makes sure that the box was not ticked before
    // and has now been cleared.
    ks::core::WritingGoal goal;
    goal.setManuscriptWordTarget(900000);
    stack().push(std::make_unique<ks::core::SetWritingGoalCommand>(&project(), goal));
    QDockWidget* goals = raiseDock(u"Goals"_s);
    ASSERT_NE(goals, nullptr);
    QCheckBox* tick = docked<QCheckBox>(u"Goals"_s);
    QDateEdit* deadline = docked<QDateEdit>(u"Goals"_s);
    ASSERT_NE(tick, nullptr);
    ASSERT_NE(deadline, nullptr);
    click(tick);
    ASSERT_TRUE(project().writingGoal().hasDeadline());
    // The label is found by its tool tip because its text is what changes. It is looked up afresh
    // on each call, and an empty string means that no such label is there.
    const auto status = [goals] {
        for (QLabel* label : goals->findChildren<QLabel*>())
            if (label->toolTip().startsWith(u"Whether your recent pace"_s))
                return label->text();
        return QString();
    };

    // A click on the box's frame, beside its text and its arrow, and away again changes
    // nothing (the plain box took it for a step down, a day earlier each time).
    const QDate before = project().writingGoal().deadline();
    const int untouched = stack().count();
    click(deadline, QPoint(1, deadline->height() / 2));
    pressTab();
    EXPECT_EQ(project().writingGoal().deadline(), before);
    EXPECT_EQ(stack().count(), untouched);

    // Read once, so that the row's date and the text expected for it stay in step even if midnight
    // passes while the test runs.
    const QDate today = QDate::currentDate();
    // The order of the rows counts: the first leaves the box in April, which has 30 days, and the
    // second then types a 31 over it. Both lie in the next year, so neither can have passed; an
    // empty text means that the status is not checked.
    const struct
    {
        const char* name;
        QDate date;
        QString shown;
    } rows[] = {
        {"a day of a month of 30 days", QDate(today.year() + 1, 4, 16), QString()},
        // Read part by part, the 31 typed over April became the 30th before "Dec" came.
        {"the 31st of another month typed over it", QDate(today.year() + 1, 12, 31), QString()},
        {"a date that has passed", today.addDays(-1),
         u"Deadline passed on %1"_s.arg(QLocale().toString(today.addDays(-1), u"d MMM yyyy"_s))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int steps = stack().count();
        // Where the window sends a click on the box: its text field.
        click(deadline->findChild<QLineEdit*>());
        pressKey(Qt::Key_A, Qt::ControlModifier);
        type(QLocale().toString(row.date, u"d MMM yyyy"_s));
        pressTab();
        settle(200);
        EXPECT_EQ(project().writingGoal().deadline(), row.date);
        // The digits and letters go in one after another, yet they must end as a single undo step.
        // A step for each readable state in between would make the writer undo one date several
        // times.
        EXPECT_EQ(stack().count(), steps + 1) << "one step for one typed date";
        EXPECT_EQ(deadline->date(), row.date);
        if (!row.shown.isEmpty()) {
            // The status reads "Counting…" until the words have been counted. The loop waits for
            // that in turns of 20 ms, at most 100 of them, and the check below reports whatever is
            // shown then.
            for (int wait = 0; wait < 100 && status() == u"Counting…"_s; ++wait)
                settle(20);
            EXPECT_EQ(status(), row.shown);
        }
    }
}

// As a keyboard types into the window: a capital comes with a press of Shift (or with Caps
// Lock on, whose press reaches the window too), and Shift with Caps Lock on types a small
// letter.
void typeAsKeyboard(QWindow* window, const QString& text, bool capsLock)
{
    if (capsLock)
        QTest::keyClick(window, Qt::Key_CapsLock);
    for (const QChar typed : text) {
        // The text has to stay within Latin-1, since a key click takes a single char; a character
        // beyond that becomes 0.
        const char key = typed.toLatin1();
        // Shift is needed when the case wanted differs from what the key gives by itself. Without
        // Caps Lock, "Dec" is a shifted D and plain e and c; with it, a plain D and shifted e and
        // c. Digits and spaces are not letters and go without Shift.
        const bool shift = typed.isLetter() && (typed.isUpper() != capsLock);
        QTest::keyClick(window, key, shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
    // A second press turns Caps Lock off again, so the next text starts from the same state.
    if (capsLock)
        QTest::keyClick(window, Qt::Key_CapsLock);
    QApplication::processEvents();
}

TEST_F(UnaskedChanges, ADeadlineTypedWithShiftOrCapsLockLandsAsTyped)
{
    ks::core::WritingGoal goal;
    goal.setManuscriptWordTarget(900000);
    // A deadline in the goal from the start, unlike in the test above, so the date box is enabled
    // without a click on the tick box.
    const QDate april(QDate::currentDate().year() + 1, 4, 16);
    goal.setDeadline(april);
    stack().push(std::make_unique<ks::core::SetWritingGoalCommand>(&project(), goal));
    raiseDock(u"Goals"_s);
    QDateEdit* deadline = docked<QDateEdit>(u"Goals"_s);
    ASSERT_NE(deadline, nullptr);
    ASSERT_TRUE(deadline->isEnabled());

    const QDate december(april.year() + 1, 12, 31);
    // The month's short name is taken from the locale, so the typed text is one the date box can
    // read in whatever language the test runs.
    const QString month = QLocale().toString(december, u"MMM"_s);
    const QString day = QString::number(december.day());
    const QString year = QString::number(december.year());
    // The third and fourth rows type the same capitals by different means: with Shift held for
    // each letter, and with Caps Lock and no Shift. A press of Shift or Caps Lock is a key event
    // of its own, and it must not make the box read or drop a half-typed date.
    const struct
    {
        const char* name;
        QString typed;
        bool capsLock;
    } rows[] = {
        {"small letters, no Shift", u"%1 %2 %3"_s.arg(day, month.toLower(), year), false},
        {"Shift for the capital", u"%1 %2 %3"_s.arg(day, month, year), false},
        {"Shift for every letter", u"%1 %2 %3"_s.arg(day, month.toUpper(), year), false},
        {"Caps Lock on", u"%1 %2 %3"_s.arg(day, month.toUpper(), year), true},
        {"Caps Lock on and Shift for the capital", u"%1 %2 %3"_s.arg(day, month, year), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Back to April, so that a 31 read before the month is typed becomes the 30th.
        goal.setDeadline(april);
        stack().push(std::make_unique<ks::core::SetWritingGoalCommand>(&project(), goal));
        settle();
        // The box has to have followed the project back to April before typing starts; otherwise
        // the December date of the row before would still be there and the row would prove
        // nothing.
        ASSERT_EQ(deadline->date(), april);
        // Counted after the step that put April back, so the one step expected below is the typed
        // date.
        const int steps = stack().count();
        click(deadline->findChild<QLineEdit*>());
        pressKey(Qt::Key_A, Qt::ControlModifier);
        // Typed into the main window and not into the field, so the presses of Caps Lock reach the
        // box through the focus, as those of a keyboard do.
        typeAsKeyboard(window().windowHandle(), row.typed, row.capsLock);
        pressTab();
        settle();
        EXPECT_EQ(project().writingGoal().deadline().toString(Qt::ISODate),
                  december.toString(Qt::ISODate));
        EXPECT_EQ(deadline->date().toString(Qt::ISODate), december.toString(Qt::ISODate));
        EXPECT_EQ(stack().count(), steps + 1) << "one step for one typed date";
    }
}

} // namespace
