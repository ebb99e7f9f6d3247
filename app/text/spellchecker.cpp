#include "app/text/spellchecker.h"

#include "app/storage/releaseonworker.h"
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

namespace {

constexpr QChar typographicApostrophe = u'\u2019';

// Lower-cased, with the typographic apostrophe that auto-correct types made straight.
QString foldedWord(QStringView word)
{
    QString folded = word.toString().toLower();
    folded.replace(typographicApostrophe, u'\'');
    return folded;
}

// Contractions and elisions whose first part is no word of its own.
const QSet<QString>& wholeContractions()
{
    static const QSet<QString> words = {
        QStringLiteral("can't"), QStringLiteral("won't"),   QStringLiteral("shan't"),
        QStringLiteral("ain't"), QStringLiteral("o'clock"), QStringLiteral("ma'am"),
        QStringLiteral("y'all"), QStringLiteral("ne'er"),   QStringLiteral("e'er"),
        QStringLiteral("o'er"),  QStringLiteral("c'mon"),
    };
    return words;
}

// The verbs that "n't" is written after.
const QSet<QString>& negatedVerbs()
{
    static const QSet<QString> verbs = {
        QStringLiteral("is"),    QStringLiteral("are"),    QStringLiteral("was"),
        QStringLiteral("were"),  QStringLiteral("do"),     QStringLiteral("does"),
        QStringLiteral("did"),   QStringLiteral("has"),    QStringLiteral("have"),
        QStringLiteral("had"),   QStringLiteral("could"),  QStringLiteral("would"),
        QStringLiteral("should"), QStringLiteral("must"),  QStringLiteral("might"),
        QStringLiteral("need"),  QStringLiteral("dare"),   QStringLiteral("ought"),
        QStringLiteral("may"),
    };
    return verbs;
}

// What follows a word after an apostrophe: the possessive (or "is", "has"), "would" or
// "had", "will", "are", "have", "am".
constexpr QStringView contractedEndings[] = {u"'s", u"'d", u"'ll", u"'re", u"'ve", u"'m"};

} // namespace

const QRegularExpression& spellingWordPattern()
{
    static const QRegularExpression pattern(QStringLiteral("[A-Za-z]+(?:['\u2019][A-Za-z]+)*"));
    return pattern;
}

QString foldedSpellingWord(QStringView word)
{
    return foldedWord(word);
}

bool spellingWordsMeet(const QString& text, const QSet<QString>& foldedWords)
{
    if (foldedWords.isEmpty())
        return false;
    if (foldedWords.size() <= 8) {
        // A few words: a search for each in the text rules out most texts without reading
        // their words one by one. The part before an apostrophe stands for the whole word,
        // whichever apostrophe the text has.
        bool anywhere = false;
        for (const QString& word : foldedWords) {
            const qsizetype apostrophe = word.indexOf(u'\'');
            const QStringView head = apostrophe > 0 ? QStringView(word).left(apostrophe)
                                                    : QStringView(word);
            if (text.contains(head, Qt::CaseInsensitive)) {
                anywhere = true;
                break;
            }
        }
        if (!anywhere)
            return false;
    }
    auto matches = spellingWordPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QString word = foldedWord(matches.next().capturedView());
        if (foldedWords.contains(word))
            return true;
        // Spelling knows a contraction or a possessive by the word before its ending.
        for (qsizetype at = word.indexOf(u'\''); at > 0; at = word.indexOf(u'\'', at + 1))
            if (foldedWords.contains(word.left(at)))
                return true;
    }
    return false;
}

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
    return knows(foldedWord(word));
}

bool WordSetSpellChecker::knows(const QString& word) const
{
    if (dictionary_.contains(word) || personal_.contains(word)
        || (names_ && names_->contains(word)))
        return true;
    if (!word.contains(u'\''))
        return false;
    if (wholeContractions().contains(word))
        return true;
    if (word.endsWith(QStringView(u"n't")))
        return negatedVerbs().contains(word.chopped(3));
    for (const QStringView ending : contractedEndings) {
        if (word.size() > ending.size() && word.endsWith(ending))
            return knows(word.chopped(ending.size()));
    }
    return false;
}

void WordSetSpellChecker::addWord(QString word)
{
    personal_.insert(foldedWord(word));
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
    // Candidates are made and ranked with straight apostrophes, and given back in the
    // apostrophe the writer typed.
    const bool typographic = word.contains(typographicApostrophe);
    QString typed = word.toString();
    typed.replace(typographicApostrophe, u'\'');
    const QStringList candidates = suggestionCandidates(
        typed, [this](const QString& candidate) { return knows(candidate); });
    QStringList ranked = rankSuggestions(typed, candidates, maximum);
    if (typographic) {
        for (QString& suggestion : ranked)
            suggestion.replace(u'\'', typographicApostrophe);
    }
    return ranked;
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
