#pragma once
// Numbers as the interface language writes them, for the window to show. Qt 6.4's
// QLocale::toString groups the digits of a language that leaves four-digit numbers ungrouped
// (Spanish, Portuguese, Polish) wrongly from a million up: "2147.483.647" for 2.147.483.647,
// "1000.000" for a million. These split the leading digits as the locale groups the rest, and
// leave every other number as the locale writes it.

#include <QLocale>
#include <QString>

namespace ks::app {

QString localeNumber(qint64 value, const QLocale& locale = QLocale());
// format and precision as QLocale::toString takes them for a double.
QString localeNumber(double value, char format, int precision,
                     const QLocale& locale = QLocale());
// A number the locale wrote (QLocale::toString) grouped again: the digits before the first
// group separator in groups of the length of the group after it.
QString regroupedNumber(QString text, const QLocale& locale);

} // namespace ks::app
