#include "app/ai/aisettings.h"

#include "support/memorysettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

class AiSettingsTest : public testing::Test
{
protected:
    // The key of a session outlives any one store; every test starts without one.
    void SetUp() override { forgetSessionApiKey(); }
    void TearDown() override { forgetSessionApiKey(); }
};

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
        test::MemorySettings store;
        for (const auto& [key, value] : c.stored)
            store.setValue(key, value);
        EXPECT_EQ(loadAiSettings(store), c.expected);
    }
}

TEST_F(AiSettingsTest, SavingAndLoadingReproducesEveryField)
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
    saveAiSettings(store, settings);
    EXPECT_EQ(loadAiSettings(store), settings);
    EXPECT_EQ(store.value(u"ai/temperature"_s), u"0.7"_s);
    EXPECT_EQ(store.value(u"ai/redactOnCloud"_s), u"true"_s);
    EXPECT_EQ(store.value(u"ai/tokenBudget"_s), u"42"_s);
    EXPECT_EQ(store.value(u"ai/imageModel"_s), u""_s) << "empty texts are written too";

    settings.temperature = 1.0;
    saveAiSettings(store, settings);
    EXPECT_EQ(store.value(u"ai/temperature"_s), u"1"_s);
}

TEST_F(AiSettingsTest, TheKeyIsNeverWrittenToTheStore)
{
    test::MemorySettings store;
    // A key left in the clear (by hand or by an older version) is still used ...
    store.setValue(u"ai/apiKey"_s, u"sk-old"_s);
    EXPECT_EQ(loadAiSettings(store).apiKey, u"sk-old"_s);

    // ... and the next save takes it out of the store, keeping the key for the session.
    AiSettings settings = loadAiSettings(store);
    settings.apiKey = u"sk-new-secret"_s;
    saveAiSettings(store, settings);
    EXPECT_FALSE(store.contains(u"ai/apiKey"_s));
    for (const auto& [key, value] : store.all())
        EXPECT_FALSE(value.contains(u"sk-"_s)) << key.toStdString();
    EXPECT_EQ(loadAiSettings(store).apiKey, u"sk-new-secret"_s);

    // Clearing the key in the settings clears it for the session.
    settings.apiKey.clear();
    saveAiSettings(store, settings);
    EXPECT_TRUE(loadAiSettings(store).apiKey.isEmpty());

    settings.apiKey = u"sk-again"_s;
    saveAiSettings(store, settings);
    forgetSessionApiKey();
    EXPECT_TRUE(loadAiSettings(store).apiKey.isEmpty());
}

} // namespace
} // namespace ks::app
