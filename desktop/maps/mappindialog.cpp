/*
 * Collects a pin's label and note in a modal form. OK, Cancel and the optional Delete button all
 * close the same dialog, so the caller tells saving from deleting by the flag that Delete sets,
 * not by the exec result.
 */
#include "desktop/maps/mappindialog.h"

#include "desktop/frame/dialoglayout.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks::desktop {

MapPinDialog::MapPinDialog(const QString& label, const QString& note, bool allowDelete,
                           QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Pin"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    labelEdit_ = new QLineEdit(label, this);
    noteEdit_ = new QPlainTextEdit(note, this);
    form->addRow(tr("Label:"), labelEdit_);
    form->addRow(tr("Note:"), noteEdit_);
    layout->addLayout(form);
    auto* box = ui::okCancelButtons(this);
    if (allowDelete) {
        deleteButton_ = box->addButton(tr("Delete"), QDialogButtonBox::DestructiveRole);
        connect(deleteButton_, &QPushButton::clicked, this, [this] {
            // Set before accept(), which ends exec(): the caller sees the same accepted result as
            // for OK and can then check the flag.
            deleteRequested_ = true;
            accept();
        });
    }
    layout->addWidget(box);
}

QString MapPinDialog::label() const
{
    return labelEdit_->text();
}

QString MapPinDialog::note() const
{
    return noteEdit_->toPlainText();
}

} // namespace ks::desktop
