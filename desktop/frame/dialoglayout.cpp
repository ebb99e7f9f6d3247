/*
 * Sets spacing on layouts the caller has already made, and builds a button box wired to its
 * dialog.
 */
#include "desktop/frame/dialoglayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLayout>

namespace ks::desktop::ui {

void polishDialogLayout(QLayout* layout)
{
    if (!layout)
        return;
    layout->setContentsMargins(16, 16, 16, 16);
    // On a form this sets both spacings to 12, so polishFormLayout must run afterwards to keep its
    // 8 across.
    layout->setSpacing(12);
}

void polishFormLayout(QFormLayout* layout)
{
    if (!layout)
        return;
    layout->setRowWrapPolicy(QFormLayout::WrapLongRows);
    layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(12);
}

QDialogButtonBox* okCancelButtons(QDialog* dialog)
{
    // The dialog is the box's parent, so it deletes the box even if no layout takes it.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

} // namespace ks::desktop::ui
