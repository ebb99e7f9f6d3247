#pragma once
// Spell checking of single words against an English word list and the writer's own words.

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace ks::app {

class SpellChecker
{
public:
    virtual ~SpellChecker();
    virtual bool isCorrect(QStringView word) const = 0;
    virtual void addWord(QString word) = 0;
    virtual QStringList suggestions(QStringView word, int maximum) const = 0;
};

// The words spelling looks at: runs of the letters A-Z and a-z, an apostrophe (' or ’)
// between two letters joining them into one word, so that "isn’t" and "o'clock" are one word
// and a closing quote after a word is not part of it.
const QRegularExpression& spellingWordPattern();
// A word as spelling looks it up: lower-cased, its apostrophes straight.
QString foldedSpellingWord(QStringView word);
// Whether a word of the text (folded), or the part of one before an apostrophe (as spelling
// knows "Orlenne’s" by "orlenne"), is one of the folded words.
bool spellingWordsMeet(const QString& text, const QSet<QString>& foldedWords);

// Looks words up, lower-cased, in two in-memory sets: the dictionary and the writer's own
// words. Until a non-empty word list is loaded it accepts every word and suggests nothing.
// Adding a word only changes memory; keeping the writer's words is the caller's concern.
// The two apostrophes are one to it. A word with an apostrophe is also correct as a
// contraction or a possessive of a correct word ("Orlenne’s", "they'll", "isn’t"), since the
// word list holds no apostrophes.
class WordSetSpellChecker final : public SpellChecker
{
public:
    // Replaces the dictionary by the lower-cased words of the list.
    void loadWordList(const QStringList& words);

    bool isCorrect(QStringView word) const override;
    void addWord(QString word) override;
    // The words of the project's names (lower-cased), correct beside the writer's own, in
    // place of those given before. Without them (nullopt: they are still being gathered) every
    // word is correct, so that no name is marked for the moment it is not known yet.
    void setNameWords(std::optional<QSet<QString>> words);
    bool hasNameWords() const { return names_.has_value(); }
    const std::optional<QSet<QString>>& nameWords() const { return names_; }
    // Known words within one edit (within two when none is within one), closest first.
    QStringList suggestions(QStringView word, int maximum) const override;

private:
    // Whether the word (lower-cased, its apostrophes straight) is known, whole or as a
    // contraction or a possessive of a known word.
    bool knows(const QString& word) const;

    QSet<QString> dictionary_;
    QSet<QString> personal_;
    std::optional<QSet<QString>> names_ = QSet<QString>();
};

// The English word list embedded in the program (":/dictionaries/en_US.txt"), one word per
// line; an empty list when the resource cannot be read.
QStringList embeddedWordList();

} // namespace ks::app
