#pragma once
// The frame the row-table dialogs share: an intro above the table, an add and a remove
// button under it, then OK and Cancel.

class QDialog;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QString;
class QTableWidget;

namespace ks::desktop {

struct RowTableControls
{
    QPushButton* add = nullptr;
    // Already removes the table's current row.
    QPushButton* remove = nullptr;
    // Cancel already rejects; the caller connects OK.
    QDialogButtonBox* buttons = nullptr;
};

// Lays the intro, the table and the buttons out in the dialog, the buttons made after the
// table so that the tab order runs from the table down.
RowTableControls layOutRowTableDialog(QDialog* dialog, QLabel* intro, QTableWidget* table,
                                      const QString& addText, const QString& removeText);

// Removes the table's current row, if any.
void removeCurrentTableRow(QTableWidget* table);

} // namespace ks::desktop
