/*
 * Rewrites the A1 references in formula text and moves the size map's keys to match. Both
 * reference rewriters work alike: they walk the matches of one shared pattern, copy the text
 * between matches as it stands, turn letters and digits into zero-based indexes, change these and
 * write the reference again. They don't know about string literals, so a caller hands them
 * stretches through rewriteOutsideStringLiterals, which cuts a formula at its quotes. Indexes are
 * zero-based inside and one-based in the text.
 */
#include "core/a1reference.h"

#include "core/saturating.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

namespace ks::core {

namespace {

// Captures: the column's "$", the letters, the row's "$", the digits. No word boundaries:
// any run of letters directly followed by digits outside a string literal is a reference.
const QRegularExpression& referencePattern()
{
    // Compiled once, on the first call. Both rewriters read the captures by number, so a new group
    // must not shift groups 1 to 4.
    static const QRegularExpression pattern(QStringLiteral("(\\$?)([A-Za-z]+)(\\$?)([0-9]+)"));
    return pattern;
}

// Zero-based column of the letters; none when it would not fit an int. Such a reference
// means nothing to the evaluator either and is copied unchanged rather than mangled.
std::optional<int> columnIndex(QStringView letters)
{
    std::int64_t value = 0;
    for (const QChar letter : letters) {
        // A counts as 1 and Z as 26, so "AA" is 1 * 26 + 1 = 27, which becomes index 26. The limit
        // is checked after each letter, so the 64-bit value can't overflow however long the run
        // is.
        value = value * 26 + (letter.toUpper().unicode() - u'A' + 1);
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(value - 1);
}

// Zero-based row of the digits; none when they do not fit an int.
std::optional<int> rowIndex(QStringView digits)
{
    std::int64_t value = 0;
    for (const QChar digit : digits) {
        value = value * 10 + (digit.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    // Row "0" gives -1, which rowNumber turns back into 0.
    return int(value - 1);
}

QString rowNumber(int index)
{
    // Widened first, because a row saturated at the largest int would overflow when 1 is added.
    return QString::number(std::int64_t(index) + 1);
}

} // namespace

QString columnLetters(int index)
{
    QString letters;
    // Takes letters from the right. Index 27 starts with n = 28: 27 % 26 = 1 gives B, then n = 27
    // / 26 = 1 gives A in front, so "AB".
    for (std::int64_t n = std::int64_t(index) + 1; n >= 1; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + char16_t((n - 1) % 26)));
    return letters;
}

QString shiftReferences(QStringView text, bool rows, int index, int delta)
{
    const QString subject = text.toString();
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = referencePattern().globalMatch(subject);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(subject).sliced(copied, match.capturedStart(0) - copied);
        // Moved on before any of the early continues, so that a skipped reference isn't copied a
        // second time with the next stretch.
        copied = match.capturedEnd(0);

        std::optional<int> column = columnIndex(match.capturedView(2));
        std::optional<int> row = rowIndex(match.capturedView(4));
        if (!column || !row) {
            result += match.capturedView(0);
            continue;
        }
        // Refers to the one coordinate that may change; the other is written back with its old
        // value.
        int& position = rows ? *row : *column;
        if (delta >= 1) {
            // Inserting row index 2 turns A3 into A4 and leaves A2 alone. The step is one,
            // whatever the size of delta.
            if (position >= index)
                position = saturatingAdd(position, 1);
        } else if (position == index) {
            // Replaces the whole reference, its "$" signs included.
            result += QStringLiteral("#REF!");
            continue;
        } else if (position > index) {
            --position;
        }
        result.append(match.capturedView(1))
            .append(columnLetters(*column))
            .append(match.capturedView(3))
            .append(rowNumber(*row));
    }
    result += QStringView(subject).sliced(copied);
    return result;
}

QString remapRowReferences(QStringView text, const RowPermutation& permutation)
{
    const QString subject = text.toString();
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = referencePattern().globalMatch(subject);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype start = match.capturedStart(0);
        const qsizetype end = match.capturedEnd(0);
        result += QStringView(subject).sliced(copied, start - copied);
        copied = end;

        // Only a colon directly next to the match marks a range end, so in "A1:B2" both references
        // are copied as typed.
        const bool rangeEnd = (start > 0 && subject[start - 1] == u':')
                           || (end < subject.size() && subject[end] == u':');
        std::optional<int> row = rowIndex(match.capturedView(4));
        if (rangeEnd || !row) {
            result += match.capturedView(0);
            continue;
        }
        // Each reference is looked up once by its old row, so a swap of two rows can't map one
        // back. A row missing from the permutation keeps its number.
        if (const auto mapped = permutation.find(*row); mapped != permutation.end())
            row = mapped->second;
        result.append(match.capturedView(1))
            .append(match.capturedView(2))
            .append(match.capturedView(3))
            .append(rowNumber(*row));
    }
    result += QStringView(subject).sliced(copied);
    return result;
}

QString rewriteOutsideStringLiterals(QStringView formula,
                                     const std::function<QString(QStringView)>& rewrite)
{
    // For A1&"B2"&C3 the rewrite gets A1& and then &C3, while "B2" is copied with its quotes. The
    // rewrite must accept an empty stretch: it gets one when the formula is empty or begins or
    // ends with a literal.
    QString result;
    const qsizetype size = formula.size();
    qsizetype stretchStart = 0;
    qsizetype position = 0;
    while (position < size) {
        if (formula[position] != u'"') {
            ++position;
            continue;
        }
        result += rewrite(formula.sliced(stretchStart, position - stretchStart));
        // Two quotes in a row inside a literal stand for one and do not end it; a literal
        // without its closing quote runs to the end.
        qsizetype end = position + 1;
        while (end < size) {
            if (formula[end] == u'"') {
                if (end + 1 < size && formula[end + 1] == u'"') {
                    end += 2;
                    continue;
                }
                ++end;
                break;
            }
            ++end;
        }
        result += formula.sliced(position, end - position);
        position = end;
        stretchStart = end;
    }
    result += rewrite(formula.sliced(stretchStart));
    return result;
}

SpreadsheetSizeMap shiftSizeMap(const SpreadsheetSizeMap& sizes, int index, int delta)
{
    // Filled as a new map, so that a moved key can't land on an entry still to be moved. With
    // index 2, the keys 1, 2, 3 become 1, 3, 4 on insertion and 1, 2 on deletion, where the old 3
    // is now 2.
    SpreadsheetSizeMap shifted;
    for (const auto& [key, size] : sizes) {
        if (delta >= 1) {
            shifted[key >= index ? saturatingAdd(key, 1) : key] = size;
        } else if (key != index) {
            shifted[key > index ? key - 1 : key] = size;
        }
    }
    return shifted;
}

} // namespace ks::core
