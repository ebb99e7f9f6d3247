#pragma once
// Spell checking of single words against an English word list and the writer's own words.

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

// Looks words up, lower-cased, in two in-memory sets: the dictionary and the writer's own
// words. Until a non-empty word list is loaded it accepts every word and suggests nothing.
// Adding a word only changes memory; keeping the writer's words is the caller's concern.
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
    // Known words within one edit (within two when none is within one), closest first.
    QStringList suggestions(QStringView word, int maximum) const override;

private:
    QSet<QString> dictionary_;
    QSet<QString> personal_;
    std::optional<QSet<QString>> names_ = QSet<QString>();
};

// The English word list embedded in the program (":/dictionaries/en_US.txt"), one word per
// line; an empty list when the resource cannot be read.
QStringList embeddedWordList();

} // namespace ks::app
