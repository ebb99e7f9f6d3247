#include "app/text/spellchecker.h"

#include "app/text/releaseonworker.h"
#include "app/text/suggestions.h"

#include <QFile>
#include <QIODevice>

#include <utility>

// The word list is compiled into the shared library, which is a static archive: nothing
// refers to a resource's registration, so the linker would drop it unless someone calls
// its initialiser. Q_INIT_RESOURCE must be used outside any namespace.
static void initDictionaryResource()
{
    static const bool initialised = [] {
        Q_INIT_RESOURCE(kestrine_dictionaries);
        return true;
    }();
    Q_UNUSED(initialised);
}

namespace ks::app {

SpellChecker::~SpellChecker() = default;

void WordSetSpellChecker::loadWordList(const QStringList& words)
{
    QSet<QString> dictionary;
    dictionary.reserve(words.size());
    for (const QString& word : words)
        dictionary.insert(word.toLower());
    dictionary_ = std::move(dictionary);
}

bool WordSetSpellChecker::isCorrect(QStringView word) const
{
    if (dictionary_.isEmpty() || !names_)
        return true;
    const QString lower = word.toString().toLower();
    return dictionary_.contains(lower) || personal_.contains(lower) || names_->contains(lower);
}

void WordSetSpellChecker::addWord(QString word)
{
    personal_.insert(word.toLower());
}

void WordSetSpellChecker::setNameWords(std::optional<QSet<QString>> words)
{
    // The words of every name in a large codex: freed off the thread that spells.
    releaseOnWorker(std::exchange(names_, std::move(words)));
}

QStringList WordSetSpellChecker::suggestions(QStringView word, int maximum) const
{
    if (dictionary_.isEmpty() || word.isEmpty() || maximum < 1)
        return {};
    const QString typed = word.toString();
    const QStringList candidates = suggestionCandidates(typed, [this](const QString& candidate) {
        return dictionary_.contains(candidate) || personal_.contains(candidate)
               || (names_ && names_->contains(candidate));
    });
    return rankSuggestions(typed, candidates, maximum);
}

QStringList embeddedWordList()
{
    initDictionaryResource();
    QFile file(QStringLiteral(":/dictionaries/en_US.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace ks::app
