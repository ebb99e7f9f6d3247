/*
 * Lets the user edit the project's calendar in widgets and writes the result back as one undoable
 * command. The constructor fills the era field, the month table and the weekday list from the
 * current calendar, and the buttons beside them change only those widgets. Nothing reaches the
 * project until apply() reads the widgets back, checks them, builds a new calendar and compares it
 * with the project's. When events would get other dates, movedDates() words a question, and the
 * push waits for a yes. Refusals and questions go through warn_ and ask_, which a caller can
 * replace.
 */
#include "desktop/timeline/calendardialog.h"

#include "app/storage/workspace.h"
#include "app/text/localenumber.h"
#include "core/calendar.h"
#include "core/objectsof.h"
#include "core/project.h"
#include "core/timelineevent.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/frame/modalprompts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ks::desktop {

namespace {

using ButtonList = std::vector<std::pair<QString, std::function<void()>>>;

// A column of push buttons followed by a stretch, beside a list or table.
QVBoxLayout* buttonColumn(QWidget* parent, const ButtonList& buttons)
{
    auto* column = new QVBoxLayout;
    for (const auto& [text, action] : buttons) {
        auto* button = new QPushButton(text, parent);
        // Push buttons in a dialog are auto-default, so without this Enter in the era field could
        // press Add or Remove instead of OK.
        button->setAutoDefault(false);
        // The parent is also the connection's context, so an action that captures the dialog
        // cannot run once the dialog is gone.
        QObject::connect(button, &QPushButton::clicked, parent, action);
        column->addWidget(button);
    }
    column->addStretch(1);
    return column;
}

// Compares down to the minute, so an event whose day stays but whose hour reads differently also
// counts as moved.
bool sameDate(const core::CalendarDate& a, const core::CalendarDate& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour
        && a.minute == b.minute;
}

// What the new calendar does to the events' dates, as the question to ask before applying
// it; empty when no event's date moves. Every instant keeps its minute count, so a change of
// month lengths (or of their number) makes the same moment read as another date, while a
// renamed month or era only changes the words.
QString movedDates(const core::Project& project, const core::Calendar& next)
{
    // Say the first month grows from 30 to 31 days: in a year whose start stays put, the 31st day
    // was day 1 of the second month and becomes day 31 of the first.
    const core::Calendar& now = project.calendar();
    int moved = 0;
    const core::TimelineEvent* example = nullptr;
    for (const core::TimelineEvent* event : core::objectsOf<core::TimelineEvent>(project)) {
        // Both ends are tested because an event can begin before the changed month and end after
        // it, so that only its end gets another date.
        const bool startMoves =
            !sameDate(now.toDate(event->startMinute()), next.toDate(event->startMinute()));
        const bool endMoves =
            !sameDate(now.toDate(event->endMinute()), next.toDate(event->endMinute()));
        if (!startMoves && !endMoves)
            continue;
        // Counted once per event, even when both its start and its end move.
        ++moved;
        // The earliest event whose start moves: the one a writer finds first on the timeline.
        if (startMoves && (!example || event->startMinute() < example->startMinute()))
            example = event;
    }
    if (moved == 0)
        return {};
    // The count goes in as the last argument of tr(), which fills %n and lets a translation choose
    // its plural form.
    QString text = CalendarDialog::tr(
        "This calendar changes the dates of %n event(s). Events keep their moment in time, "
        "which the new months read as another date.", nullptr, moved);
    // There is no example when only end dates move; the question then gives just the count. The
    // three-argument arg() replaces all the markers in one pass, so a title that itself contains
    // "%2" is left as typed.
    if (example)
        text += QLatin1Char(' ')
                + CalendarDialog::tr("For example, “%1” moves from %2 to %3.")
                      .arg(example->title(), now.formatMinute(example->startMinute()),
                           next.formatMinute(example->startMinute()));
    return text + QStringLiteral("\n\n") + CalendarDialog::tr("Apply the new calendar?");
}

} // namespace

CalendarDialog::CalendarDialog(app::Workspace* workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace)
{
    setWindowTitle(tr("Edit Calendar"));
    resize(460, 460);
    // These defaults open message boxes over the dialog. The setters swap them out, so apply()
    // must go through warn_ and ask_ and not open a box itself.
    warn_ = [this](const QString& message) {
        showWarning(this, tr("Edit Calendar"), message);
    };
    // Closing the box without choosing Yes counts as no.
    ask_ = [this](const QString& question) {
        return QMessageBox::question(this, tr("Edit Calendar"), question,
                                     QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    const core::Calendar& calendar = workspace_->project()->calendar();

    auto* intro = new QLabel(tr("Define this world's calendar: its era, its months (each with "
                                "a length), and its weekday cycle. Dates on the timeline use "
                                "these."),
                             this);
    intro->setWordWrap(true);

    eraEdit_ = new QLineEdit(calendar.eraName(), this);
    eraEdit_->setPlaceholderText(tr("e.g. CE, Third Age (optional)"));
    auto* eraRow = new QHBoxLayout;
    eraRow->addWidget(new QLabel(tr("Era name:"), this));
    eraRow->addWidget(eraEdit_, 1);

    months_ = new QTableWidget(0, 2, this);
    months_->setHorizontalHeaderLabels({tr("Month"), tr("Days")});
    months_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    months_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    months_->verticalHeader()->hide();
    months_->setSelectionBehavior(QAbstractItemView::SelectRows);
    months_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(months_, 1);
    monthRow->addLayout(buttonColumn(this, {
        {tr("Add"), [this] { addMonthRow(tr("New Month"), 30); }},
        {tr("Remove"), [this] { removeMonth(); }},
        {tr("Move Up"), [this] { moveMonth(-1); }},
        {tr("Move Down"), [this] { moveMonth(1); }},
    }));

    weekdays_ = new QListWidget(this);
    auto* weekdayRow = new QHBoxLayout;
    weekdayRow->addWidget(weekdays_, 1);
    weekdayRow->addLayout(buttonColumn(this, {
        {tr("Add"), [this] { addWeekday(tr("New Day")); }},
        {tr("Remove"), [this] { removeWeekday(); }},
        {tr("Move Up"), [this] { moveWeekday(-1); }},
        {tr("Move Down"), [this] { moveWeekday(1); }},
    }));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK leads to apply() and not straight to accept(), so input that fails a check keeps the
    // dialog open with everything typed still there.
    connect(buttons, &QDialogButtonBox::accepted, this, &CalendarDialog::apply);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(eraRow);
    layout->addWidget(new QLabel(tr("Months:"), this));
    layout->addLayout(monthRow, 1);
    layout->addWidget(new QLabel(tr("Weekdays (the first is the epoch day's weekday):"), this));
    layout->addLayout(weekdayRow, 1);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);

    // Loading uses the same helpers as the Add buttons, so it has to follow the creation of both
    // widgets. Each call makes its new row current, which leaves the last month and the last
    // weekday selected when the dialog opens.
    for (const core::CalendarMonth& month : calendar.months())
        addMonthRow(month.name, month.days);
    for (const QString& weekday : calendar.weekdays())
        addWeekday(weekday);
}

CalendarDialog::~CalendarDialog() = default;

void CalendarDialog::addMonthRow(const QString& name, int days)
{
    const int row = months_->rowCount();
    months_->insertRow(row);
    months_->setItem(row, 0, new QTableWidgetItem(name));
    // The length is kept as plain editable text, which is why apply() has to parse and check it
    // again.
    months_->setItem(row, 1, new QTableWidgetItem(QString::number(days)));
    // The new row becomes current so that Remove and the Move buttons act on it next.
    months_->setCurrentCell(row, 0);
}

void CalendarDialog::removeMonth()
{
    const int row = months_->currentRow();
    // The row is -1 when nothing is current. The last month cannot be removed, since a calendar
    // needs at least one.
    if (row >= 0 && months_->rowCount() > 1)
        months_->removeRow(row);
}

void CalendarDialog::moveMonth(int delta)
{
    const int row = months_->currentRow();
    const int target = row + delta;
    // Moving past either end does nothing: row 0 with delta -1 gives target -1, and in a table of
    // 12 rows row 11 with delta 1 gives 12.
    if (row < 0 || target < 0 || target >= months_->rowCount())
        return;
    // Both items are taken out before either is put back, because setItem() deletes whatever item
    // still sits in the cell.
    for (int column = 0; column < months_->columnCount(); ++column) {
        QTableWidgetItem* here = months_->takeItem(row, column);
        QTableWidgetItem* there = months_->takeItem(target, column);
        months_->setItem(row, column, there);
        months_->setItem(target, column, here);
    }
    // The selection follows the month, so repeated clicks carry the same one further.
    months_->setCurrentCell(target, 0);
}

void CalendarDialog::addWeekday(const QString& name)
{
    // Passing the list to the constructor appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(name, weekdays_);
    // List items are not editable by default, unlike table items, so without this flag a weekday
    // could not be renamed.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    weekdays_->setCurrentItem(item);
}

void CalendarDialog::removeWeekday()
{
    const int row = weekdays_->currentRow();
    // takeItem() hands ownership to the caller, hence the delete. The last weekday stays.
    if (row >= 0 && weekdays_->count() >= 2)
        delete weekdays_->takeItem(row);
}

void CalendarDialog::moveWeekday(int delta)
{
    const int row = weekdays_->currentRow();
    const int target = row + delta;
    if (row < 0 || target < 0 || target >= weekdays_->count())
        return;
    // The target still fits once the item is out: moving row 2 down among 7 leaves 6 items, and
    // inserting at 3 puts it just after its old neighbour, which has slid up to 2.
    QListWidgetItem* item = weekdays_->takeItem(row);
    weekdays_->insertItem(target, item);
    // Taking the current item out makes another one current, so the moved weekday is selected
    // again.
    weekdays_->setCurrentItem(item);
}

// The checks run in order and the first failure warns and returns, so one message appears at a
// time and the project is untouched until the push at the end.
void CalendarDialog::apply()
{
    std::vector<core::CalendarMonth> months;
    for (int row = 0; row < months_->rowCount(); ++row) {
        const QTableWidgetItem* nameItem = months_->item(row, 0);
        const QString name = nameItem ? nameItem->text().trimmed() : QString();
        if (name.isEmpty()) {
            warn_(tr("Every month needs a name."));
            return;
        }
        const QTableWidgetItem* daysItem = months_->item(row, 1);
        bool ok = false;
        // A missing cell leaves ok false, so it is refused just like "abc" or "30.5"; "0" and "-5"
        // parse but fail the lower bound.
        const int days = daysItem ? daysItem->text().toInt(&ok) : 0;
        if (!ok || days < 1) {
            warn_(tr("Every month needs a length of at least one day."));
            return;
        }
        months.push_back({name, days});
    }
    if (months.empty()) {
        warn_(tr("A calendar needs at least one month."));
        return;
    }
    // A value comes back only when the year is too long, and it is the total shown in the message.
    // The check needs the complete month list, so it follows the loop.
    if (const auto days = core::uncountableYearLength(months)) {
        warn_(tr("The months add up to %1 days; a year can hold at most %2 days, or its dates "
                 "could not be stored exactly. Shorten some months.")
                  .arg(app::localeNumber(*days), app::localeNumber(core::maxDaysPerYear)));
        return;
    }
    std::vector<QString> weekdays;
    for (int row = 0; row < weekdays_->count(); ++row) {
        const QString name = weekdays_->item(row)->text().trimmed();
        // Blank weekdays are dropped, not refused as blank month names are: "Sun", "" and "Moon"
        // give a cycle of two. Only a list with no names left is an error.
        if (!name.isEmpty())
            weekdays.push_back(name);
    }
    if (weekdays.empty()) {
        warn_(tr("A calendar needs at least one weekday."));
        return;
    }

    core::Calendar calendar;
    calendar.setMonths(std::move(months));
    calendar.setWeekdays(std::move(weekdays));
    calendar.setEraName(eraEdit_->text().trimmed());
    core::Project* project = workspace_->project();
    // Names were trimmed above, so added outer spaces alone do not count as a change. An equal
    // calendar closes the dialog without leaving an empty undo step.
    if (calendar == project->calendar()) {
        accept();
        return;
    }
    if (const QString moves = movedDates(*project, calendar); !moves.isEmpty()) {
        // A no returns to the open dialog with the edits intact, so the user can adjust them or
        // cancel.
        if (!ask_(moves))
            return;
        // Another program's change may have been taken in while the question was open.
        project = workspace_->project();
    }
    // The calendar is moved into the command here, so every comparison that reads it has to come
    // earlier.
    workspace_->undoStack().push(
        std::make_unique<core::SetCalendarCommand>(project, std::move(calendar)));
    accept();
}

} // namespace ks::desktop
