#include "app/text/localenumber.h"

namespace ks::app {

QString localeNumber(qint64 value, const QLocale& locale)
{
    return regroupedNumber(locale.toString(value), locale);
}

QString localeNumber(double value, char format, int precision, const QLocale& locale)
{
    return regroupedNumber(locale.toString(value, format, precision), locale);
}

QString regroupedNumber(QString text, const QLocale& locale)
{
    const QString separator = locale.groupSeparator();
    if (separator.isEmpty())
        return text;
    const qsizetype first = text.indexOf(separator);
    if (first < 0)
        return text;
    // The leading digits: after a sign or anything else the locale writes before them.
    qsizetype start = 0;
    while (start < first && !text.at(start).isDigit())
        ++start;
    // The group after the first separator has the length every later group has. (Indian
    // grouping has shorter groups above the first three digits: its leading group is never
    // longer than the one after it, and stays as it is.)
    const qsizetype next = first + separator.size();
    qsizetype end = next;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    const qsizetype group = end - next;
    if (group < 1)
        return text;
    for (qsizetype at = first - group; at > start; at -= group)
        text.insert(at, separator);
    return text;
}

} // namespace ks::app
