// Rendering a whole manuscript from Markdown to HTML, timed beside the reference CommonMark
// renderer cmark (Debian package "cmark") on the same text. The ratio counter is our time
// divided by cmark's; cmark's time includes starting its process, which is small beside a
// manuscript of this size.

#include "app/text/markdownhtml.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

constexpr int kManuscriptWords = 300000;

// A deterministic manuscript of about the given number of words, with the constructs a
// writer's Markdown holds: chapter headings, long paragraphs with emphasis, links and
// footnote references, dialogue quotes, short lists, the odd table and scene break.
QString manuscript(int words)
{
    static const QStringList vocabulary = QStringLiteral(
        "the river ran cold under the old stone bridge while Ann waited for news from the "
        "north and the wind carried smoke across fields of barley toward the ford where "
        "riders gathered at dusk speaking softly of war harvest debts and the long winter")
                                              .split(u' ');
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };

    QString text;
    text.reserve(qsizetype(words) * 7);
    int written = 0;
    int chapter = 0;
    int footnote = 0;
    while (written < words) {
        ++chapter;
        text += QStringLiteral("# Chapter %1\n\n").arg(chapter);
        for (int paragraph = 0; paragraph < 12 && written < words; ++paragraph) {
            const int length = 60 + int(next(80));
            for (int w = 0; w < length; ++w) {
                const QString& word =
                    vocabulary.at(qsizetype(next(std::uint32_t(vocabulary.size()))));
                switch (next(40)) {
                case 0: text += u'*' + word + u'*'; break;
                case 1: text += QStringLiteral("**") + word + QStringLiteral("**"); break;
                case 2: text += u'`' + word + u'`'; break;
                case 3:
                    text += u'[' + word + QStringLiteral("](chapter-%1.html)").arg(chapter);
                    break;
                case 4: text += word + QStringLiteral("[^%1]").arg(++footnote); break;
                case 5: text += word + QStringLiteral(" \\*"); break;
                default: text += word;
                }
                text += (w % 14 == 13) ? u'\n' : u' ';
            }
            written += length;
            text += QStringLiteral("\n\n");
            if (paragraph == 3)
                text += QStringLiteral("> \u201CNot yet,\u201D she said.\n"
                                       "> The ford can wait.\n\n");
            if (paragraph == 6)
                text += QStringLiteral("- barley\n- rye\n- *salt*\n\n");
            if (paragraph == 9)
                text += QStringLiteral(
                    "| Rider | Miles |\n|:---|---:|\n| Ann | 12 |\n| Bo | 7 |\n\n");
        }
        text += QStringLiteral("***\n\n");
    }
    for (int n = 1; n <= footnote; ++n)
        text += QStringLiteral("[^%1]: A note on *this* point.\n").arg(n);
    return text;
}

// Best of three runs of cmark over the file, in milliseconds; negative when cmark is missing.
double cmarkMilliseconds(const QString& path)
{
    const QString cmark = QStandardPaths::findExecutable(QStringLiteral("cmark"));
    if (cmark.isEmpty())
        return -1;
    double best = -1;
    for (int run = 0; run < 3; ++run) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(cmark, {path});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            return -1;
        process.readAllStandardOutput();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

void BM_MarkdownToHtmlManuscript(benchmark::State& state)
{
    const QString text = manuscript(kManuscriptWords);
    QTemporaryFile file;
    if (!file.open()) {
        state.SkipWithError("cannot write the manuscript for cmark");
        return;
    }
    file.write(text.toUtf8());
    file.flush();

    std::int64_t outputSize = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const QString html = ks::app::markdownToHtml(text);
        outputSize = html.size();
        benchmark::DoNotOptimize(html.constData());
    }
    const double ours = std::chrono::duration<double, std::milli>(
                            std::chrono::steady_clock::now() - start)
                            .count()
        / double(std::max<benchmark::IterationCount>(state.iterations(), 1));

    state.counters["words"] = kManuscriptWords;
    state.counters["input_kB"] = double(text.size()) / 1024.0;
    state.counters["output_kB"] = double(outputSize) / 1024.0;
    state.counters["ours_ms"] = ours;
    const double cmark = cmarkMilliseconds(file.fileName());
    if (cmark > 0) {
        state.counters["cmark_ms"] = cmark;
        state.counters["ratio_to_cmark"] = ours / cmark;
    } else {
        state.SetLabel("cmark not found: install the Debian package cmark for the ratio");
    }
}
BENCHMARK(BM_MarkdownToHtmlManuscript)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
