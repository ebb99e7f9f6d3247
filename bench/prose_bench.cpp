// Speed of the writer's proofreading services: the style check of a whole manuscript, spell
// checking throughput (beside the hunspell program on the same text, when it is installed)
// and suggestions for a long misspelling.

#include "app/text/spellchecker.h"
#include "app/text/stylechecker.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <random>

namespace {

constexpr int manuscriptWords = 300'000;

// Plain words, all in the dictionary, and the phrases that the style rules look for.
constexpr std::array<const char*, 64> plainWords = {
    "the", "of", "and", "a", "to", "in", "she", "he", "was", "it", "that", "with", "for",
    "on", "her", "his", "they", "at", "by", "from", "river", "castle", "night", "door", "road",
    "letter", "sword", "window", "storm", "mother", "captain", "village", "forest", "silver",
    "quiet", "cold", "old", "dark", "bright", "narrow", "walked", "turned", "watched",
    "whispered", "carried", "opened", "listened", "remembered", "before", "after", "under",
    "over", "through", "against", "again", "never", "because", "while", "where", "when",
    "stone", "glass", "bridge", "winter"};

constexpr std::array<const char*, 16> styleTriggers = {
    "very", "really really", "in order to", "was taken", "were forgotten", "quickly",
    "kind of", "at the end of the day", "slowly", "is able to", "the the", "was not seen",
    "bite the bullet", "just", "prior to", "had been carried"};

constexpr std::array<const char*, 8> misspellings = {
    "speling", "recieve", "definatley", "wierd", "teh", "becuase", "goverment", "seperate"};

// A deterministic manuscript of about `words` words: sentences of 4 to 55 words, a
// paragraph break every few sentences, one style trigger or misspelling now and then.
QString makeManuscript(int words, bool withMisspellings)
{
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> sentenceLength(4, 55);
    std::uniform_int_distribution<int> percent(0, 99);
    QString text;
    text.reserve(qsizetype(words) * 7);
    int written = 0;
    int sentences = 0;
    while (written < words) {
        const int length = sentenceLength(random);
        for (int i = 0; i < length; ++i) {
            const int roll = percent(random);
            const char* word = nullptr;
            if (roll < 4)
                word = styleTriggers[std::size_t(random() % styleTriggers.size())];
            else if (withMisspellings && roll < 6)
                word = misspellings[std::size_t(random() % misspellings.size())];
            else
                word = plainWords[std::size_t(random() % plainWords.size())];
            QString piece = QString::fromLatin1(word);
            if (i == 0)
                piece[0] = piece[0].toUpper();
            if (i > 0)
                text.append(u' ');
            text.append(piece);
            ++written;
        }
        text.append(sentences % 3 == 2 ? QStringView(u"?") : QStringView(u"."));
        text.append(++sentences % 5 == 0 ? QStringView(u"\n\n") : QStringView(u" "));
    }
    return text;
}

const QString& manuscript()
{
    static const QString text = makeManuscript(manuscriptWords, true);
    return text;
}

// The words of a text: maximal runs of letters.
template <typename Visit>
void forEachWord(QStringView text, Visit&& visit)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && text[i].isLetter();
        if (letter && start < 0)
            start = i;
        else if (!letter && start >= 0) {
            visit(text.sliced(start, i - start));
            start = -1;
        }
    }
}

const ks::app::WordSetSpellChecker& englishChecker()
{
    static const ks::app::WordSetSpellChecker checker = [] {
        ks::app::WordSetSpellChecker c;
        c.loadWordList(ks::app::embeddedWordList());
        return c;
    }();
    return checker;
}

// Seconds that `hunspell -l -d en_US` takes for the input, or nothing when it cannot run.
std::optional<double> hunspellSeconds(const QByteArray& input)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("hunspell"));
    if (program.isEmpty())
        return std::nullopt;
    QTemporaryFile file;
    if (!file.open() || file.write(input) != input.size() || !file.flush())
        return std::nullopt;
    QProcess process;
    process.setStandardInputFile(file.fileName());
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, {QStringLiteral("-l"), QStringLiteral("-d"), QStringLiteral("en_US")});
    if (!process.waitForFinished(300'000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return double(timer.nsecsElapsed()) / 1e9;
}

// Words per second of hunspell on the manuscript, its start-up (loading the dictionary)
// subtracted; measured once, best of three.
std::optional<double> hunspellWordsPerSecond(qint64 words)
{
    static const std::optional<double> rate = [words]() -> std::optional<double> {
        // The same words, wrapped at about 80 columns as a text file would be: hunspell's
        // time grows much faster than the length of a line, and paragraphs of a thousand
        // characters would measure that rather than its checking.
        QString wrapped = manuscript();
        qsizetype column = 0;
        for (QChar& c : wrapped) {
            if (c == u'\n')
                column = 0;
            else if (c == u' ' && column > 72) {
                c = u'\n';
                column = 0;
            } else
                ++column;
        }
        const QByteArray text = wrapped.toUtf8();
        double best = -1;
        for (int run = 0; run < 3; ++run) {
            const auto full = hunspellSeconds(text);
            const auto startup = hunspellSeconds(QByteArray("x\n"));
            if (!full || !startup)
                return std::nullopt;
            const double seconds = *full - *startup;
            if (seconds > 0 && (best < 0 || seconds < best))
                best = seconds;
        }
        if (best <= 0)
            return std::nullopt;
        return double(words) / best;
    }();
    return rate;
}

void BM_StyleCheckManuscript(benchmark::State& state)
{
    const ks::app::StyleRuleList rules = ks::app::defaultStyleRules();
    const QString& text = manuscript();
    std::size_t findings = 0;
    for (auto _ : state) {
        const auto issues = ks::app::checkStyle(rules, text);
        findings = issues.size();
        benchmark::DoNotOptimize(issues.data());
    }
    state.counters["words"] = manuscriptWords;
    state.counters["findings"] = double(findings);
    state.SetLabel("goal: under 1 s for 300,000 words");
}
BENCHMARK(BM_StyleCheckManuscript)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SpellCheckManuscript(benchmark::State& state)
{
    const auto& checker = englishChecker();
    const QString& text = manuscript();
    qint64 words = 0;
    qint64 wrong = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        words = 0;
        wrong = 0;
        forEachWord(text, [&](QStringView word) {
            ++words;
            if (!checker.isCorrect(word))
                ++wrong;
        });
        benchmark::DoNotOptimize(wrong);
    }
    const double ours = double(words) * double(state.iterations())
                        / (double(timer.nsecsElapsed()) / 1e9);
    state.SetItemsProcessed(state.iterations() * words);
    state.counters["words_per_second"] = ours;
    state.counters["misspelled"] = double(wrong);
    if (const auto hunspell = hunspellWordsPerSecond(words)) {
        state.counters["hunspell_words_per_second"] = *hunspell;
        state.counters["times_hunspell"] = ours / *hunspell;
    } else {
        state.SetLabel("hunspell -l is not available");
    }
}
BENCHMARK(BM_SpellCheckManuscript)->Unit(benchmark::kMillisecond);

// A ten-letter misspelling with a word one edit away, and one with none, which makes the
// second stage walk the edits of every edit.
void BM_SuggestTenLetterMisspelling(benchmark::State& state, const char* word)
{
    const auto& checker = englishChecker();
    const QString typed = QString::fromLatin1(word);
    QStringList suggestions;
    for (auto _ : state) {
        suggestions = checker.suggestions(typed, 7);
        benchmark::DoNotOptimize(suggestions.data());
    }
    const QString label = QStringLiteral("goal: under 100 ms; ") + typed
                          + QStringLiteral(" -> ") + suggestions.join(QStringLiteral(", "));
    state.SetLabel(label.toStdString());
}
BENCHMARK_CAPTURE(BM_SuggestTenLetterMisspelling, one_edit, "beleivable")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SuggestTenLetterMisspelling, two_edits, "definatley")
    ->Unit(benchmark::kMillisecond);

} // namespace

// QProcess wants an application object, so the benchmarks get a main of their own.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
