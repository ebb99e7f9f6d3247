/*
 * Checks how AI settings survive a save, a load and a restart, with the API key kept in a keychain
 * and the other fields in the settings store. loadAiSettings and saveAiSettings are handed only
 * the settings store, so a key store has to be started first for the key to travel with them.
 * Keychain work stays pending until answerAll runs or, in the last test, until the event loop
 * delivers it. The gap between a request and its answer is where many of the checks sit.
 */
#include "app/ai/aisettings.h"

#include "app/ai/aikeystore.h"
#include "support/fakesecretstore.h"
#include "support/memorysettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

// The keychain belongs to the fixture and each key store is made by the test, so destroying a key
// store ends a session while the stored secrets live on.
class AiSettingsTest : public testing::Test
{
protected:
    // One run of the program: a key store over the same fake keychain, started the way the
    // program starts it. Resetting it and making another is a restart.
    std::unique_ptr<AiKeyStore> startProgram(test::MemorySettings& store)
    {
        // Each FakeSecretStore receives the same shared keychain, which is how a second start
        // finds what the first one saved.
        auto keys = std::make_unique<AiKeyStore>(std::make_unique<test::FakeSecretStore>(keychain));
        keys->start(store);
        return keys;
    }

    // Shared ownership lets a test inspect the secrets and answer requests after the key store
    // that made them is gone.
    std::shared_ptr<test::FakeKeychain> keychain = std::make_shared<test::FakeKeychain>();
    // Every test starts from a store of its own, so no key is left from another test.
    AiKeyStore sessionKeys{nullptr};
};

// An absent entry and an entry holding empty text both come back as an empty string, so a test
// that must prove removal checks secrets.empty() instead.
QString storedKey(const test::FakeKeychain& keychain)
{
    const auto found = keychain.secrets.find(u"ai/apiKey"_s);
    return found == keychain.secrets.end() ? QString() : found->second;
}

// Nothing of the key in the settings file: not under its own name, not in any value.
void expectNoKeyIn(const test::MemorySettings& store, const QString& key)
{
    EXPECT_FALSE(store.contains(u"ai/apiKey"_s));
    // The search is for a substring, so a key embedded in a longer value is caught too. Pass a
    // non-empty key: every string contains the empty one, and any stored value would then fail the
    // check.
    for (const auto& [name, value] : store.all())
        EXPECT_FALSE(value.contains(key)) << name.toStdString();
}

TEST_F(AiSettingsTest, LoadsStoredTextsAndFallsBackOnUnusableValues)
{
    struct Case
    {
        const char* name;
        std::map<QString, QString> stored;
        AiSettings expected;
    };
    AiSettings defaults;
    AiSettings everything;
    // Nearly every text differs from the others, so a loader that mixes up two setting names
    // produces a value that does not match.
    everything.endpoint = u"http://localhost:1234/v1/chat/completions"_s;
    everything.model = u"writer-7b"_s;
    everything.temperature = 1.25;
    everything.redactOnCloud = true;
    everything.embeddingsEndpoint = u"e"_s;
    everything.embeddingsModel = u"em"_s;
    everything.imageEndpoint = u"i"_s;
    everything.imageModel = u"im"_s;
    everything.speechEndpoint = u"s"_s;
    everything.speechModel = u"sm"_s;
    everything.speechVoice = u"alto"_s;
    everything.tokenBudget = 5000;
    AiSettings capitalTrue = defaults;
    AiSettings emptyText = defaults;
    emptyText.temperature = 0.7;

    const std::vector<Case> cases = {
        {"empty store gives the defaults", {}, defaults},
        {"every key",
         {{u"ai/endpoint"_s, everything.endpoint}, {u"ai/model"_s, u"writer-7b"_s},
          {u"ai/temperature"_s, u"1.25"_s}, {u"ai/redactOnCloud"_s, u"true"_s},
          {u"ai/embeddingsEndpoint"_s, u"e"_s}, {u"ai/embeddingsModel"_s, u"em"_s},
          {u"ai/imageEndpoint"_s, u"i"_s}, {u"ai/imageModel"_s, u"im"_s},
          {u"ai/speechEndpoint"_s, u"s"_s}, {u"ai/speechModel"_s, u"sm"_s},
          {u"ai/speechVoice"_s, u"alto"_s}, {u"ai/tokenBudget"_s, u"5000"_s}},
         everything},
        {"True with a capital is false", {{u"ai/redactOnCloud"_s, u"True"_s}}, capitalTrue},
        {"a word for the temperature keeps 0.7", {{u"ai/temperature"_s, u"warm"_s}}, defaults},
        {"a decimal comma is no number", {{u"ai/temperature"_s, u"0,9"_s}}, defaults},
        {"a number and a letter is no budget", {{u"ai/tokenBudget"_s, u"12a"_s}}, defaults},
        {"a fractional budget is no integer", {{u"ai/tokenBudget"_s, u"1.5"_s}}, defaults},
        {"an empty endpoint stays empty", {{u"ai/endpoint"_s, u""_s}}, emptyText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case keeps one case's entries from hiding a missing fallback in the
        // next.
        test::MemorySettings store;
        for (const auto& [key, value] : c.stored)
            store.setValue(key, value);
        // The whole struct is compared, so a bad value that disturbs a neighbouring field fails as
        // well.
        EXPECT_EQ(loadAiSettings(store), c.expected);
    }
}

TEST_F(AiSettingsTest, SavingAndLoadingReproducesEveryFieldAcrossARestart)
{
    AiSettings settings;
    settings.endpoint = u"https://api.example.test/v1/chat/completions"_s;
    settings.apiKey = u"sk-secret-123"_s;
    settings.model = u"m"_s;
    settings.temperature = 0.7;
    settings.redactOnCloud = true;
    settings.embeddingsEndpoint = u"ee"_s;
    settings.speechVoice = u"v"_s;
    settings.tokenBudget = 42;

    test::MemorySettings store;
    auto keys = startProgram(store);
    // This completes the read begun by the start, so the save below does not meet a key store that
    // is still reading.
    keychain->answerAll();
    saveAiSettings(store, settings);
    // The save has not been answered by the keychain yet, so the key can only come from what the
    // running program holds.
    EXPECT_EQ(loadAiSettings(store), settings) << "the key serves at once";
    keychain->answerAll();
    EXPECT_EQ(storedKey(*keychain), u"sk-secret-123"_s);
    expectNoKeyIn(store, settings.apiKey);
    EXPECT_EQ(store.value(u"ai/temperature"_s), u"0.7"_s);
    EXPECT_EQ(store.value(u"ai/redactOnCloud"_s), u"true"_s);
    EXPECT_EQ(store.value(u"ai/tokenBudget"_s), u"42"_s);
    EXPECT_EQ(store.value(u"ai/imageModel"_s), u""_s) << "empty texts are written too";

    settings.temperature = 1.0;
    saveAiSettings(store, settings);
    // Whole numbers are written without a decimal part: 1.0 becomes "1", while 0.7 above stays
    // "0.7".
    EXPECT_EQ(store.value(u"ai/temperature"_s), u"1"_s);
    keychain->answerAll();

    // The next start reads the key back; until the keychain answers the key is not there,
    // and nothing waits for it.
    keys.reset();
    // The old key store is reset first because a plain assignment would build the new one while
    // the old one still exists, and two sessions would overlap.
    keys = startProgram(store);
    EXPECT_EQ(keys->state(), AiKeyStore::State::Reading);
    EXPECT_TRUE(loadAiSettings(store).apiKey.isEmpty());
    keychain->answerAll();
    EXPECT_EQ(keys->state(), AiKeyStore::State::Keychain);
    EXPECT_EQ(loadAiSettings(store), settings);

    // Clearing the key takes it out of the keychain.
    settings.apiKey.clear();
    // The read has finished here, so an empty key means removal. The same save during a read
    // leaves the stored key alone, as a later test shows.
    saveAiSettings(store, settings);
    keychain->answerAll();
    EXPECT_TRUE(keychain->secrets.empty());
    keys.reset();
    keys = startProgram(store);
    keychain->answerAll();
    EXPECT_TRUE(loadAiSettings(store).apiKey.isEmpty());
}

TEST_F(AiSettingsTest, AKeyLeftInTheClearMovesIntoTheKeychain)
{
    test::MemorySettings store;
    // The clear key must be in place before startProgram, since start is what picks it up.
    store.setValue(u"ai/apiKey"_s, u"sk-old"_s);
    store.setValue(u"ai/model"_s, u"m"_s);
    auto keys = startProgram(store);
    EXPECT_EQ(loadAiSettings(store).apiKey, u"sk-old"_s) << "usable before the keychain answers";
    keychain->answerAll();
    EXPECT_EQ(storedKey(*keychain), u"sk-old"_s);
    expectNoKeyIn(store, u"sk-old"_s);
    EXPECT_EQ(store.value(u"ai/model"_s), u"m"_s);

    keys.reset();
    keys = startProgram(store);
    keychain->answerAll();
    // The settings no longer contain the key after the move, so this second start can only get it
    // from the keychain.
    EXPECT_EQ(loadAiSettings(store).apiKey, u"sk-old"_s);
}

TEST_F(AiSettingsTest, WithoutAKeychainTheKeyLastsTheSessionAndIsNeverWritten)
{
    // Set before the start, so that the very first read already fails.
    keychain->available = false;
    test::MemorySettings store;
    auto keys = startProgram(store);
    keychain->answerAll();
    EXPECT_EQ(keys->state(), AiKeyStore::State::SessionOnly);
    // Asking for the notice also uses it up, so the order of these two calls matters.
    EXPECT_TRUE(keys->takeUnavailableNotice());
    EXPECT_FALSE(keys->takeUnavailableNotice()) << "said once";

    AiSettings settings = loadAiSettings(store);
    settings.apiKey = u"sk-session"_s;
    saveAiSettings(store, settings);
    keychain->answerAll();
    EXPECT_EQ(loadAiSettings(store).apiKey, u"sk-session"_s);
    expectNoKeyIn(store, u"sk-session"_s);
    EXPECT_TRUE(keychain->secrets.empty());
    EXPECT_FALSE(keys->takeUnavailableNotice()) << "a failed save does not say it again";

    keys.reset();
    keys = startProgram(store);
    keychain->answerAll();
    EXPECT_TRUE(loadAiSettings(store).apiKey.isEmpty()) << "gone with the session";

    // A key an earlier version left in the clear still serves, and stays until a save.
    store.setValue(u"ai/apiKey"_s, u"sk-old"_s);
    keys.reset();
    keys = startProgram(store);
    keychain->answerAll();
    EXPECT_EQ(loadAiSettings(store).apiKey, u"sk-old"_s);
    EXPECT_EQ(keys->state(), AiKeyStore::State::SessionOnly);
    // The notice is due once per key store, not once per installation, so a restart brings it
    // back.
    EXPECT_TRUE(keys->takeUnavailableNotice());
    // Saving the unchanged key is enough to remove the clear copy, even though the keychain cannot
    // take it.
    saveAiSettings(store, loadAiSettings(store));
    expectNoKeyIn(store, u"sk-old"_s);
}

TEST_F(AiSettingsTest, SavingWhileTheKeyIsBeingReadKeepsTheNewerKey)
{
    keychain->secrets[u"ai/apiKey"_s] = u"sk-kept"_s;
    test::MemorySettings store;

    // A form filled before the key arrived gives back no key: nothing the user changed, so
    // the key being read is not thrown away.
    auto keys = startProgram(store);
    // No answerAll has run since the start, so this copy carries an empty key although the
    // keychain has one.
    AiSettings early = loadAiSettings(store);
    early.model = u"m"_s;
    saveAiSettings(store, early);
    keychain->answerAll();
    EXPECT_EQ(loadAiSettings(store).apiKey, u"sk-kept"_s);
    EXPECT_EQ(storedKey(*keychain), u"sk-kept"_s);

    // A key typed meanwhile is newer than the one the read brings back.
    keys.reset();
    keys = startProgram(store);
    AiSettings typed = loadAiSettings(store);
    typed.apiKey = u"sk-typed"_s;
    saveAiSettings(store, typed);
    // The pending read would bring back "sk-kept"; its answer must not replace "sk-typed" in
    // memory or in the keychain.
    keychain->answerAll();
    EXPECT_EQ(loadAiSettings(store).apiKey, u"sk-typed"_s);
    EXPECT_EQ(storedKey(*keychain), u"sk-typed"_s);

    // Saving the key the store already holds asks nothing of the keychain.
    const int operations = keychain->operations;
    saveAiSettings(store, loadAiSettings(store));
    EXPECT_EQ(keychain->operations, operations);
}

TEST_F(AiSettingsTest, TheProgramsEndWaitsForAKeyOnItsWay)
{
    // Answers now arrive through the event loop, so nobody calls answerAll and finishPendingWork
    // has to let them in.
    keychain->answerFromEventLoop = true;
    test::MemorySettings store;
    auto keys = startProgram(store);
    // Settles the read from the start, leaving the save as the only work the second call waits
    // for.
    keys->finishPendingWork(5000);
    AiSettings settings;
    settings.apiKey = u"sk-late"_s;
    saveAiSettings(store, settings);
    // Proves the write is still under way; without this the wait below could pass with nothing to
    // wait for.
    EXPECT_TRUE(keychain->secrets.empty());
    keys->finishPendingWork(5000);
    EXPECT_EQ(storedKey(*keychain), u"sk-late"_s);
}

} // namespace
} // namespace ks::app
