/*
 * Checks the digit grouping of localeNumber for whole numbers and for decimals, using fixed
 * locales so that the settings of the machine do not matter. Each table row holds a value and its
 * written form, and the decimal rows also name their locale.
 */
#include "app/text/localenumber.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

TEST(LocaleNumberTest, GroupsEveryNumberAsTheLanguageDoes)
{
    const QLocale spanish(u"es"_s);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The rows sit on both sides of the points where grouping changes: 9999 stays whole in Spanish
    // while 10000 becomes 10.000. The minus sign must not count as a digit, so -1000 stays
    // ungrouped too.
    const struct
    {
        qint64 value;
        QString spanish;
        QString english;
    } rows[] = {
        {0, u"0"_s, u"0"_s},
        {999, u"999"_s, u"999"_s},
        // Spanish leaves a number of four digits ungrouped.
        {1000, u"1000"_s, u"1,000"_s},
        {9999, u"9999"_s, u"9,999"_s},
        {10000, u"10.000"_s, u"10,000"_s},
        {999999, u"999.999"_s, u"999,999"_s},
        {1000000, u"1.000.000"_s, u"1,000,000"_s},
        {2147483647, u"2.147.483.647"_s, u"2,147,483,647"_s},
        {-2147483647, u"-2.147.483.647"_s, u"-2,147,483,647"_s},
        {-1000, u"-1000"_s, u"-1,000"_s},
        {-1234567, u"-1.234.567"_s, u"-1,234,567"_s},
        {std::numeric_limits<qint64>::max(), u"9.223.372.036.854.775.807"_s,
         u"9,223,372,036,854,775,807"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(localeNumber(row.value, spanish), row.spanish);
        EXPECT_EQ(localeNumber(row.value, english), row.english);
    }
}

TEST(LocaleNumberTest, GroupsTheWholePartOfADecimalAndLeavesOtherGroupingsAlone)
{
    // Digits after the decimal sign must not affect grouping: 1234.5 has four whole digits and
    // stays 1234,5 in Spanish.
    const struct
    {
        const char* name;
        QString locale;
        double value;
        QString written;
    } rows[] = {
        {"Spanish, a million and a half", u"es"_s, 1234567.5, u"1.234.567,5"_s},
        {"Spanish, four digits", u"es"_s, 1234.5, u"1234,5"_s},
        {"Spanish, below one", u"es"_s, -0.5, u"-0,5"_s},
        {"English", u"en_US"_s, 1234567.5, u"1,234,567.5"_s},
        {"Portuguese, grouped by spaces", u"pt_PT"_s, 1234567.5, u"1\u00a0234\u00a0567,5"_s},
        // Groups of two above the first three: the leading group is never the longer one.
        {"Hindi in India", u"hi_IN"_s, 123456789.5, u"12,34,56,789.5"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QLocale locale(row.locale);
        QString expected = row.written;
        // The separator as this Qt writes it for the language (a space of some width).
        expected.replace(u'\u00a0', locale.groupSeparator());
        // One fixed decimal is asked for, and the values end in .5 or are whole halves, which a
        // double holds exactly, so rounding cannot blur the comparison.
        EXPECT_EQ(localeNumber(row.value, 'f', 1, locale), expected);
    }
}

} // namespace
} // namespace ks::app
