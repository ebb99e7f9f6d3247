#pragma once
// An entity's field values over story time: each row says that from a date on a field has
// a value. Works at day precision and changes nothing: the caller compares the result with
// the entity and pushes the change only when it differs.

#include "core/calendar.h"
#include "core/entity.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QTableWidget;

namespace ks::desktop {

class EntityStateTimelineDialog : public QDialog
{
    Q_OBJECT

public:
    // fieldKeys: the keys offered in the Field column, in the category's field order.
    EntityStateTimelineDialog(core::Calendar calendar, QStringList fieldKeys,
                              QWidget* parent = nullptr);
    ~EntityStateTimelineDialog() override;

    // Replaces every row, one per value in the given order.
    void setTimedValues(const std::vector<core::TimedValue>& values);
    // The rows in table order, unsorted; rows without a field key are left out. Unreadable
    // years and days count as 1.
    std::vector<core::TimedValue> timedValues() const;

    QTableWidget* table() const { return table_; }
    // "Add Change": a row for an empty key at year 1, the first month, day 1.
    void addChange();
    // "Remove": the current row, if any.
    void removeCurrent();

private:
    void addRow(const core::TimedValue& value);

    core::Calendar calendar_;
    QStringList fieldKeys_;
    QTableWidget* table_ = nullptr;
};

} // namespace ks::desktop
