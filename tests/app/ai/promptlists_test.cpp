// Personas and prompt commands share their stored form and fallbacks; both are tested here.
#include "app/ai/aipersonas.h"
#include "app/ai/promptcommands.h"

#include "support/memorysettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

// The same raw text is stored under both keys, so one table proves that the two loaders fall back
// alike. Text that is missing, empty, not JSON, an object or an array without elements reads as
// the built-ins.
TEST(PromptListsTest, BuiltInsAreWhatAMissingOrUnusableListReads)
{
    const std::vector<AiPersona> personas = builtInPersonas();
    // Stops the test on a wrong count, since front() and back() on an empty vector are undefined
    // behaviour.
    ASSERT_EQ(personas.size(), 4u);
    EXPECT_EQ(personas.front().name, u"Writing Assistant"_s);
    EXPECT_EQ(personas.back().name, u"Continuity Checker"_s);
    const std::vector<PromptCommand> commands = builtInPromptCommands();
    ASSERT_EQ(commands.size(), 8u);
    EXPECT_EQ(commands.front().name, u"Tighten Prose"_s);
    EXPECT_EQ(commands.back().instruction,
              u"Write a concise \"previously, on...\" recap of this tabletop session's notes "
              "for the players: the key events, decisions, NPCs met and unresolved threads, "
              "in a few short paragraphs."_s);

    struct Case
    {
        const char* name;
        std::optional<QString> stored; // absent: key not set
    };
    const std::vector<Case> cases = {
        {"absent", std::nullopt},      {"empty text", u""_s},
        {"empty array", u"[]"_s},      {"an object", uR"({"name":"x"})"_s},
        {"not json", u"name=x"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own store, so a value written by one case cannot be read by the next.
        test::MemorySettings store;
        if (c.stored) {
            store.setValue(u"ai/personas"_s, *c.stored);
            store.setValue(u"ai/commands"_s, *c.stored);
        }
        EXPECT_EQ(loadAiPersonas(store), personas);
        EXPECT_EQ(loadPromptCommands(store), commands);
    }
}

// One element is enough to keep a list from being replaced by the built-ins, even if that element
// is unusable. The bare 7 turns into a persona with both fields empty, and the number 3 given as a
// prompt reads as empty text, not as "3".
TEST(PromptListsTest, ReadsEveryElementTolerantly)
{
    test::MemorySettings store;
    store.setValue(u"ai/personas"_s, uR"([7,{"name":"Muse","systemPrompt":3}])"_s);
    store.setValue(u"ai/commands"_s,
                   uR"([{"name":"Shorten"},{"name":"Shorten","instruction":"Cut."}])"_s);
    EXPECT_EQ(loadAiPersonas(store), (std::vector<AiPersona>{{}, {u"Muse"_s, {}}}));
    EXPECT_EQ(loadPromptCommands(store),
              (std::vector<PromptCommand>{{u"Shorten"_s, {}}, {u"Shorten"_s, u"Cut."_s}}))
        << "no element is skipped and no duplicate removed";
}

TEST(PromptListsTest, SavedListsComeBackAndAnEmptyListRemovesTheKey)
{
    test::MemorySettings store;
    const std::vector<AiPersona> personas = {{u"B"_s, u"second \"quoted\""_s}, {u"A"_s, u"1"_s}};
    saveAiPersonas(store, personas);
    // Compares the stored text itself, not just what loads back: compact JSON, quotes escaped, and
    // B still ahead of A because saving does not sort.
    EXPECT_EQ(store.value(u"ai/personas"_s),
              uR"([{"name":"B","systemPrompt":"second \"quoted\""},)"
              uR"({"name":"A","systemPrompt":"1"}])"_s);
    EXPECT_EQ(loadAiPersonas(store), personas);

    const std::vector<PromptCommand> commands = {{u"Shout"_s, u"Upper-case it."_s}};
    savePromptCommands(store, commands);
    EXPECT_EQ(loadPromptCommands(store), commands);

    // With the key gone, the next load takes the path of a key that was never set. An emptied list
    // therefore comes back as the built-ins, not as an empty list.
    saveAiPersonas(store, {});
    savePromptCommands(store, {});
    EXPECT_FALSE(store.contains(u"ai/personas"_s));
    EXPECT_FALSE(store.contains(u"ai/commands"_s));
    EXPECT_EQ(loadPromptCommands(store), builtInPromptCommands());
}

// Stands in for the plug-in contribution registry.
struct Registry
{
    std::vector<PromptCommand> commands;
    // This type is local to the test, so allPromptCommands must take its registry as a template
    // parameter. Returning a reference avoids a copy, and the list lives as long as the registry.
    const std::vector<PromptCommand>& promptCommands() const { return commands; }
};

TEST(PromptListsTest, PluginCommandsJoinBehindTheUsersByExactName)
{
    test::MemorySettings store;
    savePromptCommands(store, {{u"Tidy"_s, u"mine"_s}});
    // "Tidy" gives way to the user's own command, "tidy" stays because the comparison heeds letter
    // case, and of the two "Polish" entries the first is kept. Four contributed commands thus add
    // two to the user's one.
    const Registry registry{{{u"Tidy"_s, u"plug-in"_s},
                             {u"tidy"_s, u"other case"_s},
                             {u"Polish"_s, u"first"_s},
                             {u"Polish"_s, u"second"_s}}};
    const std::vector<PromptCommand> expected = {
        {u"Tidy"_s, u"mine"_s}, {u"tidy"_s, u"other case"_s}, {u"Polish"_s, u"first"_s}};
    EXPECT_EQ(allPromptCommands(store, registry), expected);

    test::MemorySettings empty;
    const std::vector<PromptCommand> merged = allPromptCommands(empty, registry);
    // Nothing is saved here, so the built-ins take the user's place. "Tidy", "tidy" and "Polish"
    // match none of their names, which makes 8 + 3 = 11.
    EXPECT_EQ(merged.size(), builtInPromptCommands().size() + 3)
        << "built-ins first when nothing is saved";
}

} // namespace
} // namespace ks::app
