#include "desktop/frame/storednumber.h"

#include <QDoubleSpinBox>
#include <QLocale>
#include <QVariant>

#include <cmath>

namespace ks::desktop::ui {

namespace {

constexpr char storedProperty[] = "ksStoredValue";
constexpr char shownProperty[] = "ksShownValue";

} // namespace

void showStoredValue(QDoubleSpinBox* box, double stored)
{
    box->setValue(stored);
    // Only the precision shown is no reason to change a number. One outside the box's range
    // (or no number at all) is not a value the box stands for: its clamped value replaces it.
    const bool keep = std::isfinite(stored) && stored >= box->minimum() && stored <= box->maximum();
    box->setProperty(storedProperty, keep ? QVariant(stored) : QVariant());
    box->setProperty(shownProperty, box->value());
}

double storedOrEditedValue(const QDoubleSpinBox* box)
{
    const QVariant stored = box->property(storedProperty);
    const QVariant shown = box->property(shownProperty);
    if (stored.isValid() && shown.isValid() && box->value() == shown.toDouble())
        return stored.toDouble();
    return box->value();
}

QString exactNumberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace ks::desktop::ui
