/*
 * Converts a language and its word list between the in-memory object and JSON. Both directions
 * spell the same keys separately, so a key renamed on one side only loses its value on the next
 * load. Reading reports no errors: a value of the wrong type becomes an empty text, an empty list
 * or a default count. The id comes from the caller and is not written here.
 */
#include "app/storage/languagefile.h"

#include "app/storage/objectfiles.h"
#include "core/language.h"

#include <QJsonArray>
#include <QJsonValue>

namespace ks::app {

namespace {

core::LexiconEntry entryFrom(const QJsonObject& json)
{
    return {jsonKey(json, "word").toString(), jsonKey(json, "gloss").toString(),
            jsonKey(json, "partOfSpeech").toString(), jsonKey(json, "notes").toString()};
}

QJsonObject entryTo(const core::LexiconEntry& entry)
{
    QJsonObject json{
        {QLatin1String("word"), entry.word},
        {QLatin1String("gloss"), entry.gloss},
    };
    // Left out when empty; entryFrom turns a missing key back into empty text, so nothing is lost.
    if (!entry.partOfSpeech.isEmpty())
        json.insert(QLatin1String("partOfSpeech"), entry.partOfSpeech);
    if (!entry.notes.isEmpty())
        json.insert(QLatin1String("notes"), entry.notes);
    return json;
}

} // namespace

std::unique_ptr<core::Language> languageFromJson(core::ContentId id, const QJsonObject& json)
{
    auto language = std::make_unique<core::Language>(id, jsonKey(json, "name").toString());
    language->setConsonants(jsonKey(json, "consonants").toString());
    language->setVowels(jsonKey(json, "vowels").toString());
    language->setPatterns(jsonKey(json, "patterns").toString());
    // toInt gives the fallback for fractions, other types and numbers outside 32 bits.
    language->setMinSyllables(jsonKey(json, "minSyllables").toInt(1));
    language->setMaxSyllables(jsonKey(json, "maxSyllables").toInt(3));
    language->setGrammarNotes(jsonKey(json, "grammarNotes").toString());
    std::vector<core::LexiconEntry> lexicon;
    // An element that is not an object still adds an entry, with four empty texts, so later
    // entries keep their positions.
    for (const QJsonValue element : jsonKey(json, "lexicon").toArray())
        lexicon.push_back(entryFrom(element.toObject()));
    language->setLexicon(std::move(lexicon));
    return language;
}

// Sets its keys in the caller's object, replacing values already there and leaving other keys
// alone.
void languageToJson(const core::Language& language, QJsonObject& json)
{
    json.insert(QLatin1String("name"), language.name());
    json.insert(QLatin1String("consonants"), language.consonants());
    json.insert(QLatin1String("vowels"), language.vowels());
    json.insert(QLatin1String("patterns"), language.patterns());
    json.insert(QLatin1String("minSyllables"), language.minSyllables());
    json.insert(QLatin1String("maxSyllables"), language.maxSyllables());
    json.insert(QLatin1String("grammarNotes"), language.grammarNotes());
    QJsonArray lexicon;
    for (const auto& entry : language.lexicon())
        lexicon.append(entryTo(entry));
    json.insert(QLatin1String("lexicon"), lexicon);
}

} // namespace ks::app
