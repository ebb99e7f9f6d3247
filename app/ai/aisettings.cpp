/*
 * Moves AiSettings to and from the settings store as one text value per field, except the API key,
 * which goes through AiKeyStore::current(). Loading starts from the struct's defaults and replaces
 * only what is stored and readable, so a missing or malformed number keeps its default. Each
 * number must be written in a form that its reading side parses.
 */
#include "app/ai/aisettings.h"

#include "app/ai/aikeystore.h"
#include "app/storage/settings.h"

#include <QLocale>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

const QString endpointKey = u"ai/endpoint"_s;
// Used here only to remove the clear-text copy; it has to equal AiKeyStore::keychainKey, the name
// start() looks under.
const QString apiKeyKey = u"ai/apiKey"_s;
const QString modelKey = u"ai/model"_s;
const QString temperatureKey = u"ai/temperature"_s;
const QString redactKey = u"ai/redactOnCloud"_s;
const QString embeddingsEndpointKey = u"ai/embeddingsEndpoint"_s;
const QString embeddingsModelKey = u"ai/embeddingsModel"_s;
const QString imageEndpointKey = u"ai/imageEndpoint"_s;
const QString imageModelKey = u"ai/imageModel"_s;
const QString speechEndpointKey = u"ai/speechEndpoint"_s;
const QString speechModelKey = u"ai/speechModel"_s;
const QString speechVoiceKey = u"ai/speechVoice"_s;
const QString tokenBudgetKey = u"ai/tokenBudget"_s;

// A missing value leaves the field's default alone, while a stored empty string replaces it.
void readText(const Settings& settings, const QString& key, QString& field)
{
    if (const std::optional<QString> stored = settings.value(key))
        field = *stored;
}

} // namespace

AiSettings loadAiSettings(const Settings& settings)
{
    AiSettings ai;
    readText(settings, endpointKey, ai.endpoint);
    // Takes the key held at this moment without waiting, so it may be empty while the keychain is
    // still being read.
    ai.apiKey = AiKeyStore::current().key();
    readText(settings, modelKey, ai.model);
    if (const std::optional<QString> stored = settings.value(temperatureKey)) {
        bool ok = false;
        const double value = QLocale::c().toDouble(*stored, &ok);
        // The finite check is needed because "inf" and "nan" parse successfully as doubles.
        if (ok && std::isfinite(value))
            ai.temperature = value;
    }
    // Only the exact text "true" turns this on; "TRUE" or "1" reads as false.
    if (const std::optional<QString> stored = settings.value(redactKey))
        ai.redactOnCloud = *stored == u"true"_s;
    readText(settings, embeddingsEndpointKey, ai.embeddingsEndpoint);
    readText(settings, embeddingsModelKey, ai.embeddingsModel);
    readText(settings, imageEndpointKey, ai.imageEndpoint);
    readText(settings, imageModelKey, ai.imageModel);
    readText(settings, speechEndpointKey, ai.speechEndpoint);
    readText(settings, speechModelKey, ai.speechModel);
    readText(settings, speechVoiceKey, ai.speechVoice);
    if (const std::optional<QString> stored = settings.value(tokenBudgetKey)) {
        bool ok = false;
        // Text that is not a decimal integer, or a number too large for int, clears ok and the
        // default budget stays.
        const int value = stored->toInt(&ok, 10);
        if (ok)
            ai.tokenBudget = value;
    }
    return ai;
}

void saveAiSettings(Settings& settings, const AiSettings& ai)
{
    settings.setValue(endpointKey, ai.endpoint);
    // Must come before the removal below, so that the new key is held before the old copy goes. An
    // unchanged key causes no keychain write.
    AiKeyStore::current().setKey(ai.apiKey);
    // A copy an earlier version kept in the clear is superseded by the key just saved.
    settings.remove(apiKeyKey);
    settings.setValue(modelKey, ai.model);
    // Keeps six significant digits, so 0.123456789 is stored as "0.123457". The decimal point is a
    // dot whatever the user's locale, matching the C locale used for loading.
    settings.setValue(temperatureKey, QString::number(ai.temperature, 'g', 6));
    settings.setValue(redactKey, ai.redactOnCloud ? u"true"_s : u"false"_s);
    settings.setValue(embeddingsEndpointKey, ai.embeddingsEndpoint);
    settings.setValue(embeddingsModelKey, ai.embeddingsModel);
    settings.setValue(imageEndpointKey, ai.imageEndpoint);
    settings.setValue(imageModelKey, ai.imageModel);
    settings.setValue(speechEndpointKey, ai.speechEndpoint);
    settings.setValue(speechModelKey, ai.speechModel);
    settings.setValue(speechVoiceKey, ai.speechVoice);
    settings.setValue(tokenBudgetKey, QString::number(ai.tokenBudget));
}

} // namespace ks::app
