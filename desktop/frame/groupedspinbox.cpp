/*
 * Overrides only how a value becomes text; turning typed text back into a value stays with
 * QSpinBox.
 */
#include "desktop/frame/groupedspinbox.h"

#include "app/text/localenumber.h"

namespace ks::desktop {

GroupedSpinBox::~GroupedSpinBox() = default;

QString GroupedSpinBox::textFromValue(int value) const
{
    if (!isGroupSeparatorShown())
        return QSpinBox::textFromValue(value);
    return app::localeNumber(value, locale());
}

} // namespace ks::desktop
