#pragma once
// A spin box of whole numbers whose digits are grouped as the interface language groups them,
// millions included (see app/text/localenumber.h); without group separators shown it is a
// plain QSpinBox.

#include <QSpinBox>

namespace ks::desktop {

class GroupedSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;
    ~GroupedSpinBox() override;

protected:
    QString textFromValue(int value) const override;
};

} // namespace ks::desktop
