#pragma once
// A constructed language: phonology texts for the word generator, syllable limits, grammar
// notes and a lexicon. Stored as given: the limits are not checked against each other.

#include "core/command.h"
#include "core/contentobject.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ks::core {

struct LexiconEntry
{
    QString word;
    QString gloss;
    QString partOfSpeech;
    QString notes;

    friend bool operator==(const LexiconEntry&, const LexiconEntry&) = default;
};

// Every field of a language but its id: the unit in which a language is edited.
struct LanguageDefinition
{
    QString name;
    QString consonants; // free text such as "p t k s m n l r th sh"
    QString vowels;     // free text such as "a e i o u"
    QString patterns;   // C and V letters such as "CV CVC V"
    std::int32_t minSyllables = 1;
    std::int32_t maxSyllables = 3;
    QString grammarNotes;
    std::vector<LexiconEntry> lexicon;

    friend bool operator==(const LanguageDefinition&, const LanguageDefinition&) = default;
};

class Language : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::Language;

    Language(ContentId id, QString name) : ContentObject(id, staticKind)
    {
        definition_.name = std::move(name);
    }

    const LanguageDefinition& definition() const { return definition_; }
    void setDefinition(LanguageDefinition definition) { definition_ = std::move(definition); }

    const QString& name() const { return definition_.name; }
    void setName(QString name) { definition_.name = std::move(name); }
    const QString& consonants() const { return definition_.consonants; }
    void setConsonants(QString text) { definition_.consonants = std::move(text); }
    const QString& vowels() const { return definition_.vowels; }
    void setVowels(QString text) { definition_.vowels = std::move(text); }
    const QString& patterns() const { return definition_.patterns; }
    void setPatterns(QString text) { definition_.patterns = std::move(text); }
    std::int32_t minSyllables() const { return definition_.minSyllables; }
    void setMinSyllables(std::int32_t count) { definition_.minSyllables = count; }
    std::int32_t maxSyllables() const { return definition_.maxSyllables; }
    void setMaxSyllables(std::int32_t count) { definition_.maxSyllables = count; }
    const QString& grammarNotes() const { return definition_.grammarNotes; }
    void setGrammarNotes(QString text) { definition_.grammarNotes = std::move(text); }
    const std::vector<LexiconEntry>& lexicon() const { return definition_.lexicon; }
    void setLexicon(std::vector<LexiconEntry> lexicon) { definition_.lexicon = std::move(lexicon); }

private:
    LanguageDefinition definition_;
};

// Replaces every field of the language at once.
class SetLanguageCommand : public SetValueCommand<Language, LanguageDefinition>
{
public:
    SetLanguageCommand(Language* language, LanguageDefinition definition);
};

} // namespace ks::core
