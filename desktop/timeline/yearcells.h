#pragma once
// Whole years of the project's calendar in table cells: the eras and markers dialogs show
// each instant as its year and read a changed year back as the first minute of that year.

#include "core/calendar.h"

#include <QString>

#include <cstdint>

class QSpinBox;
class QTableWidget;
class QWidget;

namespace ks::desktop {

// A spin box over -1000000..1000000 showing the year of the minute.
QSpinBox* newYearSpinBox(const core::Calendar& calendar, std::int64_t minute, QWidget* parent);

// The first minute of the year in the cell's spin box; year 0 when the cell holds none. A
// spin box still showing the year it was filled with gives back the minute it was filled
// with, so that a dialog accepted without changes changes nothing.
std::int64_t yearCellMinute(const QTableWidget* table, int row, int column,
                            const core::Calendar& calendar);

// The trimmed text of a cell; empty when the cell has no item.
QString trimmedCellText(const QTableWidget* table, int row, int column);

} // namespace ks::desktop
