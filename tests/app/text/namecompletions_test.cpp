/*
 * Checks which names are offered for typed letters, and how a change in names is reduced to the
 * words it affects. NameCompletions takes a list and returns those that begin with a prefix,
 * ignoring case and keeping the list's order; one test uses fixed cases, the other compares it
 * with a plain search through the list. EditorNames::of turns entity names and categories into a
 * set of lower-case words and, given an earlier set, also tells the difference.
 */
#include "app/text/namecompletions.h"

#include "app/text/mentions.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <vector>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

// Names as the editor offers them (already in the reader's order, which the completions
// keep), with letters whose case folding is special.
const std::vector<QString>& offeredNames()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    // "Straße" stands beside "STRASSE" and "Mårten" beside "Mara" to catch folding that goes too
    // far.
    static const std::vector<QString> names{
        u"Anne-Marie"_s,  u"annette"_s,       u"ANNIKA"_s,    u"Ärger"_s,     u"ärmel"_s,
        u"Mara"_s,        u"Marabel"_s,       u"marigold"_s,  u"Mårten"_s,    u"Σίσυφος"_s,
        u"σίγμα"_s,       u"Straße"_s,        u"STRASSE"_s,   u"İzmir"_s,     u"izmir"_s,
        u"Ꭰli"_s,         u"ꭰli"_s,           u"\U00010400x"_s, u"\U00010428x"_s,
        u"A"_s,           u"P1"_s,            u"P10"_s,       u"p100"_s,      u"Person 1"_s};
    return names;
}

// Case is ignored letter by letter: "straß" does not reach "STRASSE", and "ma" does not reach
// "Mårten". A prefix longer than a name, such as "Aa" against "A", finds nothing.
TEST(NameCompletions, OffersTheNamesTheTypedLettersBeginInTheirOrder)
{
    const NameCompletions completions(offeredNames());
    const struct
    {
        const char* name;
        QString prefix;
        QStringList expected;
    } cases[] = {
        {"case ignored, order kept", u"an"_s, {u"Anne-Marie"_s, u"annette"_s, u"ANNIKA"_s}},
        {"longer prefix narrows", u"ANNE"_s, {u"Anne-Marie"_s, u"annette"_s}},
        {"a whole name", u"marabel"_s, {u"Marabel"_s}},
        {"accented first letter", u"äR"_s, {u"Ärger"_s, u"ärmel"_s}},
        {"accent is not its base letter", u"ma"_s, {u"Mara"_s, u"Marabel"_s, u"marigold"_s}},
        {"Greek capital and small", u"σί"_s, {u"Σίσυφος"_s, u"σίγμα"_s}},
        {"sharp s stays one letter", u"straß"_s, {u"Straße"_s}},
        {"Cherokee small folds to capital", u"ꭰl"_s, {u"Ꭰli"_s, u"ꭰli"_s}},
        {"beyond the basic plane", u"\U00010428x"_s, {u"\U00010400x"_s, u"\U00010428x"_s}},
        {"digits after a letter", u"p1"_s, {u"P1"_s, u"P10"_s, u"p100"_s}},
        {"a word that begins no name", u"th"_s, {}},
        {"the name is shorter", u"Aa"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(completions.startingWith(c.prefix), c.expected);
    }
}

// Every prefix of every name, and each in other cases: the same names as reading every
// name with QString::startsWith, as the completer itself compares.
TEST(NameCompletions, AgreesWithReadingEveryName)
{
    const NameCompletions completions(offeredNames());
    for (const QString& name : offeredNames()) {
        // Counts UTF-16 units, so for the names that start beyond the basic plane the first prefix
        // is half a surrogate pair.
        for (qsizetype length = 1; length <= name.size(); ++length) {
            const QString left = name.left(length);
            // Changing case can change length: "straß" in capitals is "STRASS", which begins
            // "STRASSE" but not "Straße". The reference list is made from the same prefix, so it
            // follows.
            for (const QString& prefix : {left, left.toUpper(), left.toLower()}) {
                QStringList everyName;
                // Reads the names in offered order, so the comparison checks the order of the
                // result as well as its content.
                for (const QString& candidate : offeredNames())
                    if (candidate.startsWith(prefix, Qt::CaseInsensitive))
                        everyName.append(candidate);
                EXPECT_EQ(completions.startingWith(prefix), everyName) << prefix.toStdString();
            }
        }
    }
}

// Names made against the words of a moment ago say which words became, or stopped being, a
// name: those whose spelling marks change.
TEST(EditorNamesTest, NamesMadeAgainstEarlierWordsSayWhichChanged)
{
    // Makes new ids on every call, so even equal names belong to different entities. Only the
    // words can make two sets equal.
    const auto entities = [](std::initializer_list<const char*> names) {
        std::vector<EntityNames> made;
        for (const char* name : names)
            made.push_back({core::ContentId::generate(), QString::fromUtf8(name), {}});
        return made;
    };
    const QSet<QString> earlier =
        EditorNames::of(entities({"Mara Voss", "Ilse"}), {u"People"_s}).words;
    const struct
    {
        const char* name;
        std::vector<EntityNames> now;
        QStringList categories;
        // Words found in just one of the two sets. From "Mara Voss" to "Mara Lind", "voss" goes
        // and "lind" comes, while "mara" is in both and is left out.
        QSet<QString> changed;
    } cases[] = {
        {"the same names", entities({"Ilse", "Mara Voss"}), {u"People"_s}, {}},
        {"an entity added", entities({"Mara Voss", "Ilse", "Oren"}), {u"People"_s},
         {u"oren"_s}},
        {"an entity renamed, one word kept", entities({"Mara Lind", "Ilse"}), {u"People"_s},
         {u"voss"_s, u"lind"_s}},
        {"a category gone", entities({"Mara Voss", "Ilse"}), {}, {u"people"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EditorNames names = EditorNames::of(c.now, c.categories, earlier);
        EXPECT_EQ(names.changed, c.changed);
        // An assertion that ends the test, because the next line dereferences the optional.
        ASSERT_TRUE(names.since.has_value());
        EXPECT_EQ(*names.since, earlier);
        // Passing earlier words must affect only what is reported as changed, not the words
        // themselves.
        EXPECT_EQ(names.words, EditorNames::of(c.now, c.categories).words);
    }
    EXPECT_FALSE(EditorNames::of(entities({"Ilse"}), {}).since.has_value());
}

} // namespace
} // namespace ks::app
