/*
 * Checks two typing helpers as plain functions on fixed tables. autocorrectWord takes a finished
 * word and returns its replacement, or the same word when no rule applies. smartQuote takes a
 * straight quote and the character before it, and picks the opening or closing curly form from
 * that one character.
 */
#include "app/text/autocorrect.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

TEST(AutocorrectTest, CorrectsFinishedWords)
{
    struct Case
    {
        const char* typed;
        const char* corrected;
    };
    // Misspellings match as whole words, so "tehs" stays. Two leading capitals followed by
    // lower-case letters lose the second one, as in "WHere" to "Where"; "THeY" has a later capital
    // and "TH" nothing after the pair, so both stay. "TEh" gives "Teh", not "The": one call does
    // not make both repairs.
    const std::vector<Case> cases = {
        {"teh", "the"},          {"Teh", "The"},          {"TEH", "The"},
        {"the", "the"},          {"tehs", "tehs"},        {"alot", "a lot"},
        {"Alot", "A lot"},       {"ALOT", "A lot"},       {"hte", "the"},
        {"adn", "and"},          {"taht", "that"},        {"wiht", "with"},
        {"thier", "their"},      {"recieve", "receive"},  {"seperate", "separate"},
        {"definately", "definitely"}, {"occured", "occurred"}, {"wich", "which"},
        {"THe", "The"},          {"WHere", "Where"},      {"NAsa", "Nasa"},
        {"THeY", "THeY"},        {"TH", "TH"},            {"TEh", "Teh"},
        {"THE", "THE"},          {"", ""},                {"\u00c9Cole", "\u00c9cole"},
        {"tEH", "the"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(autocorrectWord(QString::fromUtf8(c.typed)), QString::fromUtf8(c.corrected));
    }
}

TEST(AutocorrectTest, SmartQuotesOpenOrClose)
{
    const QChar leftDouble(0x201C), rightDouble(0x201D);
    const QChar leftSingle(0x2018), rightSingle(0x2019);
    struct Case
    {
        const char* name;
        QChar previous;
        QChar dbl;
        QChar single;
    };
    // A null QChar means that nothing precedes the quote. Dashes differ: a hyphen and an em dash
    // open, an en dash closes. An opening quote is followed by another opening one, so nested
    // quotations work.
    const std::vector<Case> cases = {
        {"start of text", QChar(), leftDouble, leftSingle},
        {"after a space", u' ', leftDouble, leftSingle},
        {"after a line feed", u'\n', leftDouble, leftSingle},
        {"after a no-break space", QChar(0x00A0), leftDouble, leftSingle},
        {"after (", u'(', leftDouble, leftSingle},
        {"after [", u'[', leftDouble, leftSingle},
        {"after {", u'{', leftDouble, leftSingle},
        {"after a hyphen", u'-', leftDouble, leftSingle},
        {"after an em dash", QChar(0x2014), leftDouble, leftSingle},
        {"after an opening double quote", leftDouble, leftDouble, leftSingle},
        {"after an opening single quote", leftSingle, leftDouble, leftSingle},
        {"after a letter", u'n', rightDouble, rightSingle},
        {"after a full stop", u'.', rightDouble, rightSingle},
        {"after an en dash", QChar(0x2013), rightDouble, rightSingle},
        {"after a closing quote", rightDouble, rightDouble, rightSingle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(smartQuote(u'"', c.previous), c.dbl);
        EXPECT_EQ(smartQuote(u'\'', c.previous), c.single);
    }
    // Characters other than the two straight quotes come back unchanged.
    EXPECT_EQ(smartQuote(u'x', QChar()), QChar(u'x'));
    EXPECT_EQ(smartQuote(u'`', u'a'), QChar(u'`'));
}

} // namespace
} // namespace ks::app
