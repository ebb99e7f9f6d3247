/*
 * Builds the common frame of dialogs that edit a table row by row. layOutRowTableDialog() wires
 * removal and Cancel itself and returns the buttons, because adding a row and accepting are left
 * for the caller to connect.
 */
#include "desktop/timeline/rowtabledialog.h"

#include "desktop/frame/dialoglayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ks::desktop {

RowTableControls layOutRowTableDialog(QDialog* dialog, QLabel* intro, QTableWidget* table,
                                      const QString& addText, const QString& removeText)
{
    RowTableControls controls;
    controls.add = new QPushButton(addText, dialog);
    controls.remove = new QPushButton(removeText, dialog);
    controls.add->setAutoDefault(false);
    controls.remove->setAutoDefault(false);
    // The table is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards.
    QObject::connect(controls.remove, &QPushButton::clicked, table,
                     [table] { removeCurrentTableRow(table); });
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(controls.add);
    buttonRow->addWidget(controls.remove);
    buttonRow->addStretch(1);

    controls.buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(controls.buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    // Installs itself on the dialog, which must not have a layout yet, and makes the dialog the
    // parent of the intro and the table.
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(intro);
    layout->addWidget(table, 1);
    layout->addLayout(buttonRow);
    layout->addWidget(controls.buttons);
    ui::polishDialogLayout(layout);
    return controls;
}

void removeCurrentTableRow(QTableWidget* table)
{
    // Is -1 when no cell is current. Only the current row goes, even if several are selected.
    const int row = table->currentRow();
    if (row >= 0)
        table->removeRow(row);
}

} // namespace ks::desktop
