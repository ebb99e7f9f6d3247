/*
 * Converts between zero-based cell positions and the text the grid shows, in both directions.
 * Column letters form a base 26 without a zero digit, so both directions shift by one.
 */
#include "desktop/sheets/cellreference.h"

namespace ks::desktop {

QString columnLetters(int column)
{
    if (column < 0)
        return {};
    QString name(QChar(u'A' + column % 26));
    // The minus one makes up for the missing zero digit: 27 gives B, then 27 / 26 - 1 = 0 puts A
    // in front, so AB.
    int rest = column / 26 - 1;
    while (rest >= 0) {
        name.prepend(QChar(u'A' + rest % 26));
        rest = rest / 26 - 1;
    }
    return name;
}

QString cellReferenceText(int row, int column)
{
    return columnLetters(column) + QString::number(row + 1);
}

ParsedCellReference parseCellReference(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    if (at < trimmed.size() && trimmed.at(at) == u'$')
        ++at;
    qint64 value = 0;
    bool anyLetter = false;
    while (at < trimmed.size() && trimmed.at(at).isLetter()) {
        value = value * 26 + (trimmed.at(at).toUpper().unicode() - 64);
        // Tested after each letter, so that a long run of letters cannot overflow the value.
        if (value > 1000000)
            return {};
        anyLetter = true;
        ++at;
    }
    if (!anyLetter || value < 1)
        return {};
    if (at < trimmed.size() && trimmed.at(at) == u'$')
        ++at;
    const QString digits = trimmed.mid(at);
    bool ok = false;
    const int number = digits.toInt(&ok, 10);
    if (digits.isEmpty() || !ok || number < 1)
        return {};
    return {number - 1, int(value - 1), true};
}

} // namespace ks::desktop
