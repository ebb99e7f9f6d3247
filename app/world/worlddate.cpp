/*
 * Turns free text into calendar fields by elimination: the time of day is cut out first, then the
 * remaining words are sorted into numbers and at most one month word. The time has to go before
 * the split, because "14:30" is neither a number nor a month and would reject the whole text. How
 * many numbers remain, and whether a month was named, decides what each number means. Month names,
 * month lengths and the era name come from the calendar passed in.
 */
#include "app/world/worlddate.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace ks::app {

namespace {

constexpr qint64 maximumYear = 1000000000000;

// The 1-based number of the month the word names, or 0 when it names none or several.
int monthFromWord(const core::Calendar& calendar, const QString& word)
{
    // Full names are tried before abbreviations, so a month whose name begins another's stays
    // reachable: with "Sun" and "Sunrise", "sun" is the first one although both start with it.
    const auto& months = calendar.months();
    for (std::size_t i = 0; i < months.size(); ++i) {
        if (months[i].name.compare(word, Qt::CaseInsensitive) == 0)
            return int(i + 1);
    }
    int found = 0;
    for (std::size_t i = 0; i < months.size(); ++i) {
        if (months[i].name.startsWith(word, Qt::CaseInsensitive)) {
            // A second match makes the abbreviation ambiguous: with "March" and "May", "ma" gives
            // 0 and "mar" gives March.
            if (found != 0)
                return 0;
            found = int(i + 1);
        }
    }
    return found;
}

} // namespace

bool takeTimeOfDay(QString& text, int& hour, int& minute)
{
    static const QRegularExpression pattern(QStringLiteral("\\b(\\d{1,2}):(\\d{2})\\b"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return true;
    // \d also matches digits of other scripts, which toInt does not read: no valid time.
    bool hourOk = false;
    bool minuteOk = false;
    const int h = match.captured(1).toInt(&hourOk);
    const int m = match.captured(2).toInt(&minuteOk);
    if (!hourOk || !minuteOk || h > 23 || m > 59)
        return false;
    // Written only after both parts pass, so a refused time such as 24:00 leaves the caller's
    // values and text as they were.
    hour = h;
    minute = m;
    text.remove(match.capturedStart(0), match.capturedLength(0));
    return true;
}

std::optional<core::CalendarDate> parseWorldDate(const core::Calendar& calendar,
                                                 const QString& text)
{
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return std::nullopt;
    int hour = 0;
    int minute = 0;
    if (!takeTimeOfDay(rest, hour, minute))
        return std::nullopt;

    rest.replace(u',', u' ');
    // Commas have become spaces, so "March,1203" splits in two; skipping empty parts absorbs the
    // gap left by a removed time.
    const QStringList tokens = rest.split(u' ', Qt::SkipEmptyParts);
    std::vector<qint64> numbers;
    int month = 0;
    qsizetype monthPosition = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        if (token.compare(u"Year", Qt::CaseInsensitive) == 0)
            continue;
        if (!calendar.eraName().isEmpty()
            && token.compare(calendar.eraName(), Qt::CaseInsensitive) == 0)
            continue;
        bool isNumber = false;
        // Digits too long for 64 bits fail here and go on to the month lookup as a word.
        const qint64 number = token.toLongLong(&isNumber);
        if (isNumber) {
            if (number < -maximumYear || number > maximumYear)
                return std::nullopt;
            numbers.push_back(number);
            continue;
        }
        // A second word that is not skipped is refused, even if it names the same month again.
        if (monthPosition >= 0)
            return std::nullopt;
        month = monthFromWord(calendar, token);
        if (month == 0)
            return std::nullopt;
        monthPosition = i;
    }

    core::CalendarDate date;
    date.hour = hour;
    date.minute = minute;
    if (monthPosition < 0) {
        // Without a month, two numbers could not be told apart as day and year, so only one is
        // accepted.
        if (numbers.size() != 1)
            return std::nullopt;
        date.year = numbers[0];
        return date;
    }
    date.month = month;
    if (numbers.size() == 1) {
        // The year must follow the month word as written: "1203 March" and "March 01203"
        // are not read.
        const qsizetype yearPosition = tokens.indexOf(QString::number(numbers[0]));
        // The search is for the number's plain decimal text, so "01203", read as 1203, is not
        // found and gives -1. In "March 1203" the positions are 0 and 1, which passes.
        if (yearPosition < 0 || yearPosition < monthPosition)
            return std::nullopt;
        date.year = numbers[0];
        return date;
    }
    if (numbers.size() == 2) {
        // Only the order of the numbers counts, not where the month stands: "3 March 1203" and
        // "March 3, 1203" both give day 3. "1203 March 3" takes 1203 as the day and fails the
        // range check.
        const qint64 days = calendar.months()[std::size_t(month - 1)].days;
        if (numbers[0] < 1 || numbers[0] > days)
            return std::nullopt;
        date.day = int(numbers[0]);
        date.year = numbers[1];
        return date;
    }
    return std::nullopt;
}

} // namespace ks::app
