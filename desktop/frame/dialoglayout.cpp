#include "desktop/frame/dialoglayout.h"

#include <QFormLayout>
#include <QLayout>

namespace ks::desktop::ui {

void polishDialogLayout(QLayout* layout)
{
    if (!layout)
        return;
    layout->setContentsMargins(16, 16, 16, 16);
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

} // namespace ks::desktop::ui
