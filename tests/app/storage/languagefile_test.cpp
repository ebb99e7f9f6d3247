/*
 * Checks the conversion between a Language and its JSON object in both directions. A fully filled
 * language goes through the shared fixture check, which covers the written bytes and a read
 * followed by a second write. The other tests call the writer and reader directly, to pin down
 * which keys appear for empty values and what the reader yields for missing or malformed input.
 */
#include "app/storage/languagefile.h"
#include "core/language.h"

#include "kindfixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

using core::Language;
using core::LanguageDefinition;
using ks::test::fixtureId;
using ks::test::parseObject;

TEST(LanguageFileTest, EveryFieldMatchesTheFixture)
{
    Language language(fixtureId(1), QStringLiteral("High Vellish"));
    language.setDefinition({QStringLiteral("High Vellish"),
                            QStringLiteral("p t k s m n l r th"),
                            QStringLiteral("a e i o u"),
                            QStringLiteral("CV CVC V"),
                            2,
                            5,
                            QStringLiteral("Verb last."),
                            {{QStringLiteral("kar"), QStringLiteral("stone"),
                              QStringLiteral("noun"), QStringLiteral("also a surname")},
                             {QStringLiteral("ta"), QStringLiteral("one"), {}, {}}}});
    ks::test::expectFixtureRoundTrip(language, QStringLiteral("language.json"),
                                     languageFromJson, languageToJson);
}

TEST(LanguageFileTest, NewLanguageAndLexiconEntries)
{
    const Language language(fixtureId(1), QStringLiteral("Vellish"));
    QJsonObject json;
    languageToJson(language, json);
    // The id and type keys are absent because this test starts from an empty object instead of
    // commonKeys. Empty strings and an empty lexicon are still written out as keys.
    EXPECT_EQ(json, parseObject(R"({"name": "Vellish", "consonants": "", "vowels": "",
        "patterns": "", "minSyllables": 1, "maxSyllables": 3, "grammarNotes": "",
        "lexicon": []})"));
    EXPECT_EQ(languageFromJson(fixtureId(1), json)->definition(), language.definition());

    // Inside a lexicon entry the rule differs: the two empty trailing fields must leave no key at
    // all, so only word and gloss remain.
    Language withWord(fixtureId(1), {});
    withWord.setLexicon({{QStringLiteral("kar"), QStringLiteral("stone"), {}, {}}});
    QJsonObject wordJson;
    languageToJson(withWord, wordJson);
    EXPECT_EQ(wordJson.value(QLatin1String("lexicon")).toArray().at(0).toObject(),
              parseObject(R"({"word": "kar", "gloss": "stone"})"));
}

TEST(LanguageFileTest, Reading)
{
    struct Case
    {
        const char* name;
        const char* json;
        std::int32_t minSyllables;
        std::int32_t maxSyllables;
        std::size_t lexiconSize;
    };
    // Each count falls back on its own: 2.5 is not whole, so the minimum becomes 1 while the valid
    // maximum 4 stays. 1e12 and -3000000000 lie outside the 32-bit range, giving 1 and 3. A
    // minimum of 4 above a maximum of 2 is kept as read. Lexicon elements that are not objects
    // still count, so [1, {}, "x"] gives three entries.
    const std::vector<Case> cases = {
        {"missing counts", R"({})", 1, 3, 0},
        {"fractional minimum", R"({"minSyllables": 2.5, "maxSyllables": 4})", 1, 4, 0},
        {"counts beyond 32 bits", R"({"minSyllables": 1e12, "maxSyllables": -3000000000})",
         1, 3, 0},
        {"counts as text", R"({"minSyllables": "2", "maxSyllables": "9"})", 1, 3, 0},
        {"stored unchecked", R"({"minSyllables": 4, "maxSyllables": 2})", 4, 2, 0},
        {"lexicon not an array", R"({"lexicon": {"word": "kar"}})", 1, 3, 0},
        {"lexicon elements never skipped", R"({"lexicon": [1, {}, "x"]})", 1, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto language = languageFromJson(fixtureId(9), parseObject(c.json));
        EXPECT_EQ(language->minSyllables(), c.minSyllables);
        EXPECT_EQ(language->maxSyllables(), c.maxSyllables);
        EXPECT_EQ(language->lexicon().size(), c.lexiconSize);
    }
}

} // namespace
} // namespace ks::app
