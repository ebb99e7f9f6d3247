/*
 * Edits a list of dated field values as table rows, with the table as the only store while the
 * dialog is open. setTimedValues() replaces the rows, adding each through addRow(), and
 * timedValues() builds a new list from whatever the cells hold at that moment. Field and month are
 * combo boxes set as cell widgets, while year, day and value are plain text items, so the two
 * kinds are read back in different ways. Instants become dates and dates become instants through
 * calendar_.
 */
#include "desktop/timeline/entitystatetimelinedialog.h"

#include "desktop/frame/calendardatefields.h"
#include "desktop/timeline/rowtabledialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace ks::desktop {

namespace {

// The values are the table's column indexes, so their order must match the header labels set in
// the constructor. StateColumnCount has to stay last, as it gives the number of columns.
enum StateColumn {
    FieldColumn = 0,
    YearColumn,
    MonthColumn,
    DayColumn,
    ValueColumn,
    StateColumnCount
};

// A decimal int from the cell, or 1 when the cell is missing or holds no integer.
int numberOr1(const QTableWidgetItem* item)
{
    if (!item)
        return 1;
    bool ok = false;
    const int value = item->text().toInt(&ok);
    return ok ? value : 1;
}

} // namespace

EntityStateTimelineDialog::EntityStateTimelineDialog(core::Calendar calendar,
                                                     QStringList fieldKeys, QWidget* parent)
    : QDialog(parent), calendar_(std::move(calendar)), fieldKeys_(std::move(fieldKeys))
{
    setWindowTitle(tr("State Over Time"));
    resize(560, 360);

    auto* intro = new QLabel(
        tr("Record how this entity's field values change over the story timeline. Each row "
           "sets a field to a value from the given date onward; before the first change the "
           "field keeps its base value."),
        this);
    intro->setWordWrap(false);

    table_ = new QTableWidget(0, StateColumnCount, this);
    table_->setHorizontalHeaderLabels(
        {tr("Field"), tr("Year"), tr("Month"), tr("Day"), tr("Value")});
    table_->horizontalHeader()->setSectionResizeMode(FieldColumn, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(ValueColumn, QHeaderView::Stretch);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);

    const RowTableControls controls =
        layOutRowTableDialog(this, intro, table_, tr("Add Change"), tr("Remove"));
    connect(controls.add, &QPushButton::clicked, this, &EntityStateTimelineDialog::addChange);
    connect(controls.buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

EntityStateTimelineDialog::~EntityStateTimelineDialog() = default;

void EntityStateTimelineDialog::setTimedValues(const std::vector<core::TimedValue>& values)
{
    // Dropping all rows first makes a second call replace the list and not add to it.
    table_->setRowCount(0);
    for (const core::TimedValue& value : values)
        addRow(value);
}

std::vector<core::TimedValue> EntityStateTimelineDialog::timedValues() const
{
    std::vector<core::TimedValue> values;
    for (int row = 0; row < table_->rowCount(); ++row) {
        // The cast gives null when the cell holds no combo box; the row is then treated as having
        // no field.
        const auto* field = qobject_cast<QComboBox*>(table_->cellWidget(row, FieldColumn));
        const QString key = field ? field->currentText().trimmed() : QString();
        // A row without a field name is left out, so one that was added and never filled in does
        // no harm to the result.
        if (key.isEmpty())
            continue;
        const auto* month = qobject_cast<QComboBox*>(table_->cellWidget(row, MonthColumn));
        core::CalendarDate date;
        // Unreadable numbers do not drop the row: year "abc" with the third month and day 12 is
        // taken as day 12 of that month in year 1.
        date.year = numberOr1(table_->item(row, YearColumn));
        date.month = month ? month->currentIndex() + 1 : 1;
        date.day = numberOr1(table_->item(row, DayColumn));
        const QTableWidgetItem* value = table_->item(row, ValueColumn);
        // Rows keep their table order and are not sorted by date. The value is stored exactly as
        // typed, while the field key was trimmed.
        values.push_back({key, calendar_.toMinute(date), value ? value->text() : QString()});
    }
    return values;
}

void EntityStateTimelineDialog::addChange()
{
    // An empty value gives a row with a blank field, which timedValues() skips until a key is
    // entered.
    addRow({});
}

void EntityStateTimelineDialog::removeCurrent()
{
    removeCurrentTableRow(table_);
}

void EntityStateTimelineDialog::addRow(const core::TimedValue& value)
{
    const int row = table_->rowCount();
    table_->insertRow(row);

    auto* field = new QComboBox;
    // Editable so that a key missing from fieldKeys_ can still be shown and typed; a fixed list
    // would ignore such a text. Setting the text also blanks the box for a new row, which would
    // otherwise show the first key.
    field->setEditable(true);
    field->addItems(fieldKeys_);
    field->setCurrentText(value.fieldKey);
    // The box was created without a parent; the table takes ownership of it here.
    table_->setCellWidget(row, FieldColumn, field);
    // The table lays its columns out again for a new row's items, not for its field box: a
    // row added while the dialog is open would leave the column as narrow as its header.
    table_->resizeColumnToContents(FieldColumn);

    const core::CalendarDate date = calendar_.toDate(value.instant);
    table_->setItem(row, YearColumn, new QTableWidgetItem(QString::number(date.year)));
    auto* month = new QComboBox;
    fillMonthCombo(month, calendar_);
    // The count is tested first because std::clamp needs its upper bound to be no lower than 0.
    // With 12 months, a month number of 13 would select index 11, the last one.
    if (month->count() > 0)
        month->setCurrentIndex(std::clamp(date.month - 1, 0, month->count() - 1));
    table_->setCellWidget(row, MonthColumn, month);
    table_->setItem(row, DayColumn, new QTableWidgetItem(QString::number(date.day)));
    table_->setItem(row, ValueColumn, new QTableWidgetItem(value.value));
}

} // namespace ks::desktop
