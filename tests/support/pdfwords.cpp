/*
 * Runs pdftotext on a PDF and rebuilds pages, lines and words from the text it prints. The output
 * is read once from top to bottom: a page tag opens a new page, and each word tag after it goes
 * into a line of that page, chosen by height. Sorting waits until all words are placed. A failed
 * run adds a test failure without stopping the test, so callers must check the optional before
 * using it.
 */
#include "support/pdfwords.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ks::test {

QString PdfLine::text() const
{
    QStringList pieces;
    for (const PdfWord& word : words)
        pieces.append(word.text);
    return pieces.join(u' ');
}

std::optional<std::vector<PdfPage>> pdfPages(const QString& path)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "the outside reader \"pdftotext\" is missing: install the Debian "
                         "package \"poppler-utils\" (listed in scripts/packages)";
        return std::nullopt;
    }
    QProcess process;
    process.start(program, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // The wait also returns false when the program never started or is still running after 60
    // seconds.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression pageTag(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression wordTag(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"[\\d.]+\">(.*)</word>"));
    std::vector<PdfPage> pages;
    for (const QString& line : output.split(u'\n')) {
        if (const auto page = pageTag.match(line); page.hasMatch()) {
            pages.push_back({page.captured(1).toDouble(), page.captured(2).toDouble(), {}});
            continue;
        }
        const auto word = wordTag.match(line);
        // A word before the first page tag is dropped, since pages.back() below needs a page.
        if (!word.hasMatch() || pages.empty())
            continue;
        QString text = word.captured(4);
        // The ampersand goes last so that nothing is decoded twice: "&amp;lt;" ends as "&lt;", not
        // as "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        PdfWord found{text,
                      word.captured(1).toDouble(), word.captured(2).toDouble(),
                      word.captured(3).toDouble()};
        std::vector<PdfLine>& lines = pages.back().lines;
        // Words of one line differ in their tops by a fraction of a point at most (bold and
        // italic glyphs stand a little higher or lower).
        const auto sameLine = std::find_if(lines.begin(), lines.end(), [&](const PdfLine& l) {
            // The top compared is that of the word that opened the line, and it never moves. After
            // a word at 100.0, one at 102.5 joins, while one at 103.2 opens a new line.
            return std::abs(l.top - found.top) < 3.0;
        });
        if (sameLine != lines.end())
            sameLine->words.push_back(found);
        else
            lines.push_back({found.top, {found}});
    }
    for (PdfPage& page : pages) {
        // Only the order changes here; text() and left() rely on the words running left to right.
        std::sort(page.lines.begin(), page.lines.end(),
                  [](const PdfLine& a, const PdfLine& b) { return a.top < b.top; });
        for (PdfLine& line : page.lines)
            std::sort(line.words.begin(), line.words.end(),
                      [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
    }
    return pages;
}

} // namespace ks::test
