// The language tools through the server: reading, creating and editing constructed
// languages, growing their lexicons and translating, with their exact texts.

#include "mcp/tools/project/projecttoolsfixture.h"

#include "core/language.h"

namespace ks::app {
namespace {

using test::ProjectSeed;
using test::ProjectToolsHarness;

// Builds one lexicon entry as a client would send it. The part of speech is sent as an empty
// string when not given, so entries without one also exercise that form.
QJsonObject entry(const char* word, const char* gloss, const char* partOfSpeech = "")
{
    return {{"word", word}, {"gloss", gloss}, {"part_of_speech", partOfSpeech}};
}

// Adds a language with a small fixed sound system and returns a reference to it, so a test can
// exclude it from AI or adjust it before the seed is moved into the harness.
core::Language& addLanguage(ProjectSeed& seed, int number, const QString& name,
                            std::vector<core::LexiconEntry> lexicon = {})
{
    auto& language = seed.add<core::Language>(number, name);
    // Works on a copy because setDefinition replaces the whole definition. Starting from the
    // existing one keeps the fields not set here, such as the syllable bounds, which later read as
    // 1-3.
    core::LanguageDefinition definition = language.definition();
    definition.consonants = "p t k";
    definition.vowels = "a i";
    definition.patterns = "CV";
    definition.lexicon = std::move(lexicon);
    language.setDefinition(std::move(definition));
    return language;
}

// The cast for the tests below: a language with two words, one with none, an excluded one with a
// name of its own, and an excluded and a visible one whose names differ just in case. The last
// pair shows that a lookup ignores case and prefers the visible language, though the excluded one
// has the lower number.
ProjectSeed languages()
{
    ProjectSeed seed;
    addLanguage(seed, 1, "elvish",
                {{"mellon", "friend", "noun", ""}, {"ranna", "to wander", "", ""}});
    addLanguage(seed, 2, "Dwarvish");
    addLanguage(seed, 3, "Hidden").setAiExcluded(true);
    addLanguage(seed, 4, "Shared").setAiExcluded(true);
    addLanguage(seed, 5, "shared");
    return seed;
}

// The details must show a limited sample and cut long notes, while the listing must leave out
// excluded languages without hinting at them. Nothing is changed, so all rows can share one
// project.
TEST(McpLanguageTools, GetLanguageListsOrDetails)
{
    ProjectSeed seed = languages();
    std::vector<core::LexiconEntry> twelve;
    // Twelve entries go past the ten that the sample shows, while the word count still says 12.
    // Just the first has a part of speech, so the sample must print brackets for w1 and none for
    // the others.
    for (int i = 1; i <= 12; ++i)
        twelve.push_back({QStringLiteral("w%1").arg(i), QStringLiteral("g%1").arg(i),
                          i == 1 ? "verb" : "", ""});
    auto& big = addLanguage(seed, 6, "Big", twelve);
    core::LanguageDefinition definition = big.definition();
    // Exactly at the limit of 400 characters, so the notes appear whole and without dots. The
    // other language gets 401, and its last character, the c, gives way to " ...".
    definition.grammarNotes = QString(400, 'a');
    big.setDefinition(definition);
    auto& long_ = addLanguage(seed, 7, "Long");
    // Read afresh from the second language; going on with the first one's definition would carry
    // its twelve words over.
    definition = long_.definition();
    definition.grammarNotes = QString(400, 'b') + "c";
    definition.consonants = "";
    long_.setDefinition(definition);
    ProjectToolsHarness harness;
    harness.open(std::move(seed));

    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // A name of blanks counts as no name and gives the listing: seven languages less the two
    // excluded ones make 5. A name that matches nothing visible is refused, and an excluded
    // language gets that same refusal, so the reply does not reveal that it exists.
    const std::vector<Case> cases = {
        {"the listing in id order, excluded ones left out", {{"name", "  "}}, true,
         "## Languages (5)\n- **elvish** -- 2 word(s)\n- **Dwarvish** -- 0 word(s)\n"
         "- **shared** -- 0 word(s)\n- **Big** -- 12 word(s)\n- **Long** -- 0 word(s)"},
        {"a name in capitals with blanks",
         {{"name", " ELVISH "}}, true,
         "## elvish\n- Consonants: p t k\n- Vowels: a i\n- Patterns: CV\n- Syllables: 1-3\n"
         "- Lexicon: 2 word(s)\n- Sample: mellon = friend (noun); ranna = to wander"},
        {"ten sample entries; notes of exactly 400 characters whole", {{"name", "big"}}, true,
         "## Big\n- Consonants: p t k\n- Vowels: a i\n- Patterns: CV\n- Syllables: 1-3\n"
         "- Lexicon: 12 word(s)\n- Sample: w1 = g1 (verb); w2 = g2; w3 = g3; w4 = g4; w5 = g5; "
         "w6 = g6; w7 = g7; w8 = g8; w9 = g9; w10 = g10\n- Grammar notes: "
             + QString(400, 'a')},
        {"401 characters of notes are cut; an empty text leaves the line blank",
         {{"name", "Long"}}, true,
         "## Long\n- Consonants: \n- Vowels: a i\n- Patterns: CV\n- Syllables: 1-3\n"
         "- Lexicon: 0 word(s)\n- Grammar notes: "
             + QString(400, 'b') + " ..."},
        {"the visible one of a shared name", {{"name", "SHARED"}}, true,
         "## shared\n- Consonants: p t k\n- Vowels: a i\n- Patterns: CV\n- Syllables: 1-3\n"
         "- Lexicon: 0 word(s)"},
        {"an excluded language does not exist here", {{"name", " Hidden"}}, false,
         "No language named 'Hidden' exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("get_language", c.arguments), c.ok, c.text);
    }

    // Needs a project of its own, since the one above has languages. Calling without arguments
    // must list as well, and an empty listing is a success.
    ProjectToolsHarness empty;
    empty.open({});
    test::expectCall(empty.call("get_language"), true, "No languages yet.");
}

// The first part checks replies and refusals, the second what is stored when some fields are given
// and others are left to their defaults.
TEST(McpLanguageTools, CreateLanguageSeedsASoundSystem)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // Two rules stand out. A bound that is no integer is ignored, while an integer out of range is
    // refused; and a maximum given alone is checked against the default minimum, which is why -1
    // is compared with 1. The lexicon given at creation is taken as it is, so a repeated word
    // counts twice, unlike in add_lexicon_words.
    const std::vector<Case> cases = {
        {"only a name", {{"name", " Orcish "}}, true, "Created the language 'Orcish' (0 word(s))."},
        {"a starter lexicon may repeat a word",
         {{"name", "Orcish"}, {"lexicon", QJsonArray{entry("gor", "war"), entry("gor", "fight")}}},
         true, "Created the language 'Orcish' (2 word(s))."},
        {"the name of an excluded language is free", {{"name", "hidden"}}, true,
         "Created the language 'hidden' (0 word(s))."},
        {"a non-integer bound keeps the default", {{"name", "Orcish"}, {"min_syllables", 2.5}},
         true, "Created the language 'Orcish' (0 word(s))."},
        {"a visible duplicate", {{"name", "ELVISH"}}, false,
         "A language named 'ELVISH' already exists."},
        {"min below 1", {{"name", "Orcish"}, {"min_syllables", 0}}, false,
         "min_syllables must be at least 1."},
        {"max below min", {{"name", "Orcish"}, {"min_syllables", 3}, {"max_syllables", 2}}, false,
         "max_syllables (2) must be at least min_syllables (3)."},
        {"a negative max", {{"name", "Orcish"}, {"max_syllables", -1}}, false,
         "max_syllables (-1) must be at least min_syllables (1)."},
        {"an entry without a gloss",
         {{"name", "Orcish"}, {"lexicon", QJsonArray{entry("gor", "war"), entry("zug", " ")}}},
         false, "Every lexicon entry needs a non-empty \"word\" and \"gloss\"."},
        {"no name", {{"vowels", "a"}}, false, "create_language needs a non-empty \"name\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project per row, because several rows create the same name and would otherwise
        // collide with each other.
        ProjectToolsHarness harness;
        harness.open(languages());
        test::expectCall(harness.call("create_language", c.arguments), c.ok, c.text);
        // The project is fresh, so the absolute number of steps can be checked: one for a
        // creation, none for a refusal.
        EXPECT_EQ(harness.undoSteps(), c.ok ? 1 : 0);
    }

    ProjectToolsHarness harness;
    harness.open({});
    // Leaves out vowels, patterns and the minimum on purpose, so that the checks below can tell
    // given values from defaults.
    ASSERT_TRUE(harness.call("create_language", {{"name", "Orcish"},
                                                 {"consonants", "  g z k  "},
                                                 {"grammar_notes", "\n\nVerbs last.\n\n"},
                                                 {"max_syllables", 4}})
                    .ok);
    const core::Language* created = harness.created<core::Language>();
    ASSERT_NE(created, nullptr);
    const core::LanguageDefinition& definition = created->definition();
    // Sound lists are trimmed at both ends, but the grammar notes below keep their blank lines,
    // since they are free text whose layout belongs to the user.
    EXPECT_EQ(definition.consonants, "g z k");
    // Vowels and patterns were not sent, so these are the starting values that make a language
    // usable from its name alone.
    EXPECT_EQ(definition.vowels, "a e i o u");
    EXPECT_EQ(definition.patterns, "CV CVC V");
    EXPECT_EQ(definition.grammarNotes, "\n\nVerbs last.\n\n");
    EXPECT_EQ(definition.minSyllables, 1);
    EXPECT_EQ(definition.maxSyllables, 4);
}

// Words are compared trimmed and without regard to case, both with the lexicon and within the same
// call. In the first row Galad is new, "galad " repeats it and MELLON matches mellon, so 1 is
// added, 2 are reported as present, and elvish goes from 2 words to 3.
TEST(McpLanguageTools, AddLexiconWordsNeverDuplicatesAWord)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
        // Counted in elvish even when the call names another language. The row for Shared
        // therefore expects 2: its word goes to the other lexicon, and this one must stay as it
        // was.
        int words; // in elvish afterwards
    };
    // Order of checks matters in the row with the unknown language: the entries are validated
    // before the language is looked up, so the bad entry is what gets reported.
    const std::vector<Case> cases = {
        {"new words added; a word in two cases counts once",
         {{"language", "Elvish"},
          {"words", QJsonArray{entry("Galad", "light"), entry("galad ", "glow"),
                               entry("MELLON", "pal")}}},
         true,
         "Added 1 word(s) to the lexicon of 'elvish'. 2 word(s) were already present.", 3},
        {"every word present is a success that changes nothing",
         {{"language", "elvish"}, {"words", QJsonArray{entry("ranna", "roam")}}}, true,
         "Every given word is already in the lexicon of 'elvish'; nothing changed.", 2},
        {"a bad entry is reported before an unknown language",
         {{"language", "Nope"}, {"words", QJsonArray{entry("", "x")}}}, false,
         "Every lexicon entry needs a non-empty \"word\" and \"gloss\".", 2},
        {"an empty words array", {{"language", "elvish"}, {"words", QJsonArray{}}}, false,
         "add_lexicon_words needs a non-empty \"words\" array.", 2},
        {"an excluded language is refused",
         {{"language", "Hidden"}, {"words", QJsonArray{entry("a", "b")}}}, false,
         "'Hidden' is excluded from AI and cannot be changed.", 2},
        {"the visible one of a shared name is found",
         {{"language", "Shared"}, {"words", QJsonArray{entry("a", "b")}}}, true,
         "Added 1 word(s) to the lexicon of 'shared'.", 2},
        {"no language", {{"words", QJsonArray{entry("a", "b")}}}, false,
         "add_lexicon_words needs \"language\".", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectToolsHarness harness;
        harness.open(languages());
        test::expectCall(harness.call("add_lexicon_words", c.arguments), c.ok, c.text);
        // Checked after refusals as well, so a list with a bad entry may not have added part of
        // its words.
        EXPECT_EQ(harness.object<core::Language>(1)->lexicon().size(), std::size_t(c.words));
        if (c.ok) {
            // The log must hold this one reply and nothing else, including for a call that found
            // all its words present.
            EXPECT_EQ(harness.log.entries, QStringList{c.text}) << "logged even when unchanged";
        }
    }
}

// Fields that are left out keep their value, while a field that is sent replaces the old one
// entirely.
TEST(McpLanguageTools, UpdateLanguageRenamesAndReplaces)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
        QString nameAfter;
        std::size_t words;
    };
    // An absent lexicon leaves the words alone, but an empty array removes them all. A new name
    // may differ from the old one just in case, so the language must not be counted as its own
    // duplicate. The row with a taken name also sends vowels, and the whole call has to fail
    // without applying them.
    const std::vector<Case> cases = {
        {"a rename to its own name in capitals", {{"language", "elvish"}, {"new_name", "Elvish"}},
         true, "Updated the language 'Elvish'.", "Elvish", 2},
        {"an empty lexicon array empties it", {{"language", "elvish"}, {"lexicon", QJsonArray{}}},
         true, "Updated the language 'elvish'.", "elvish", 0},
        {"nothing to change is still one step", {{"language", "elvish"}}, true,
         "Updated the language 'elvish'.", "elvish", 2},
        {"another language's name", {{"language", "elvish"}, {"new_name", "dwarvish"},
                                     {"vowels", "e"}},
         false, "A language named 'dwarvish' already exists.", "elvish", 2},
        {"an excluded language's name is free", {{"language", "elvish"}, {"new_name", "Hidden"}},
         true, "Updated the language 'Hidden'.", "Hidden", 2},
        {"bounds checked", {{"language", "elvish"}, {"min_syllables", 3}, {"max_syllables", 2}},
         false, "max_syllables (2) must be at least min_syllables (3).", "elvish", 2},
        {"an excluded language", {{"language", "hidden"}, {"vowels", "e"}}, false,
         "'hidden' is excluded from AI and cannot be changed.", "elvish", 2},
        {"no language", {{"vowels", "e"}}, false,
         "update_language needs \"language\" (its name).", "elvish", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectToolsHarness harness;
        harness.open(languages());
        test::expectCall(harness.call("update_language", c.arguments), c.ok, c.text);
        // Looked up by number, not by name, because some rows rename it.
        const core::Language* elvish = harness.object<core::Language>(1);
        EXPECT_EQ(elvish->name(), c.nameAfter);
        EXPECT_EQ(elvish->lexicon().size(), c.words);
        // An accepted call without changes still makes a step, so the count follows success alone
        // and not whether anything differs.
        EXPECT_EQ(harness.undoSteps(), c.ok ? 1 : 0);
    }
}

// A lexicon longer than the sample get_language shows, read and then replaced by one session
// alone: the replacement is the whole dictionary, and the reply says nothing of other programs.
TEST(McpLanguageTools, ALexiconReadThenReplacedIsReplacedWhole)
{
    std::vector<core::LexiconEntry> lexicon;
    // Twenty-five words are well past the ten that the details show, so the reader has seen just a
    // part of the lexicon before replacing it.
    for (int n = 0; n < 25; ++n)
        lexicon.push_back({QStringLiteral("word%1").arg(n), QStringLiteral("gloss %1").arg(n), {}, {}});
    ProjectSeed seed;
    addLanguage(seed, 1, "Long", std::move(lexicon));
    ProjectToolsHarness harness;
    harness.open(std::move(seed));
    ASSERT_TRUE(harness.call("get_language", {{"name", "Long"}}).ok);
    // Sends a single word that was already there. Merging would leave 25 words and a guard against
    // unseen words might refuse the call or add a warning; the exact reply rules out both.
    test::expectCall(harness.call("update_language",
                                  {{"language", "Long"},
                                   {"lexicon", QJsonArray{entry("word3", "gloss 3")}}}),
                     true, "Updated the language 'Long'.");
    // Compares the complete lexicon, so the other 24 words must be gone and the kept one
    // unaltered.
    EXPECT_EQ(harness.object<core::Language>(1)->lexicon(),
              (std::vector<core::LexiconEntry>{{"word3", "gloss 3", {}, {}}}));
}

// Translation replaces word by word through the lexicon and leaves everything between the words
// alone; words it does not know pass through and are named at the end.
TEST(McpLanguageTools, TranslateThroughTheLexicon)
{
    ProjectSeed seed;
    // The gloss "to wander" has to match a plain "wander" in the text, so the leading "to" of a
    // verb must not get in the way.
    addLanguage(seed, 1, "Elvish",
                {{"mellon", "friend", "", ""}, {"ranna", "to wander", "", ""},
                 {"galad", "light", "", ""}});
    addLanguage(seed, 2, "Hidden").setAiExcluded(true);
    ProjectToolsHarness harness;
    harness.open(std::move(seed));
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // In the first row Friend becomes Mellon, taking over the capital, and wander and light become
    // ranna and galad. Three blanks follow the colon: one from the reply and two from the text,
    // whose trailing blank is kept too. In the second, Orc and orc pass through as written but are
    // listed once, as orc. The direction is trimmed and lower-cased before it is compared, so a
    // refused one is echoed as 'sideways'.
    const std::vector<Case> cases = {
        {"into the language by default, spacing and capitals kept",
         {{"language", "elvish"}, {"text", "  Friend, wander\n(light)! "}}, true,
         "Translated into 'Elvish':   Mellon, ranna\n(galad)! \n"
         "Every word was found in the lexicon."},
        {"out of the language; a missing word listed once in lower case",
         {{"language", "Elvish"}, {"text", "Mellon Orc orc"}, {"direction", " From_Conlang "}},
         true,
         "Translated from 'Elvish': Friend Orc orc\nUnknown word(s) passed through: orc."},
        {"an unknown direction",
         {{"language", "Elvish"}, {"text", "x"}, {"direction", "Sideways"}}, false,
         "Unknown direction 'sideways'; use to_conlang (default) or from_conlang."},
        {"blank text", {{"language", "Elvish"}, {"text", "  "}}, false,
         "translate needs \"language\" and \"text\"."},
        {"an excluded language does not exist here", {{"language", "Hidden"}, {"text", "x"}},
         false, "No language named 'Hidden' exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("translate", c.arguments), c.ok, c.text);
    }
}

} // namespace
} // namespace ks::app
