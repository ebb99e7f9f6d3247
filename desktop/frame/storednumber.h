#pragma once
// Stored numbers shown in a dialog. A spin box holds a fixed number of decimals, and a number
// written for a table cell is read back from its text; either may show a stored number
// rounded. What a dialog hands back must be the stored number itself until the writer changes
// what is shown, so that OK without an edit changes nothing.

#include <QString>

class QDoubleSpinBox;

namespace ks::desktop::ui {

/// Shows the stored number in the box (rounded to its decimals, clamped to its range) and
/// remembers it for storedOrEditedValue when it lies within the box's range.
void showStoredValue(QDoubleSpinBox* box, double stored);

/// The number the box was given through showStoredValue while it still shows what it showed
/// then; the box's own value once the writer changed it (or when it was never given one).
double storedOrEditedValue(const QDoubleSpinBox* box);

/// The shortest text that reads back as exactly the same number ("1234567.891", "0.1",
/// "2e+06"), for a cell the writer edits as text.
QString exactNumberText(double value);

} // namespace ks::desktop::ui
