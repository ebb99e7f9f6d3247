/*
 * Builds a Markdown report on a whole manuscript as one list of lines, joined at the end. The
 * figures are computed first by the analysis functions, then laid out section by section in
 * tables; the style check runs over the bodies of the project's documents gathered into one text.
 * Small helpers round the figures and keep names from breaking a table. Empty strings in the list
 * become the blank lines that set headings and tables apart, so a section ends with one unless it
 * is the last.
 */
#include "app/formats/healthreport.h"

#include "app/text/manuscriptanalysis.h"
#include "app/text/readability.h"
#include "app/world/manuscriptstats.h"
#include "core/document.h"
#include "core/project.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace ks::app {

namespace {

// Whole percent, halves away from zero; 0 when there is no whole.
std::int64_t share(std::int64_t part, std::int64_t whole)
{
    // Guards the division when nothing was counted. Otherwise 1 of 8 is 12.5 and gives 13, 7 of 8
    // is 87.5 and gives 88, so the rounded shares of a table can add up to 101.
    if (whole <= 0)
        return 0;
    return std::lround(static_cast<double>(part) * 100.0 / static_cast<double>(whole));
}

QString decimal(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// A point-of-view name that stays inside one table cell on one line.
QString tableCell(const QString& pointOfView)
{
    QString name = pointOfView.isEmpty() ? QStringLiteral("(unassigned)") : pointOfView;
    // A bare bar would open another cell and a line break would end the row, so the bar is escaped
    // and the breaks become spaces.
    name.replace(u'|', QStringLiteral("\\|"));
    name.replace(u'\r', u' ');
    name.replace(u'\n', u' ');
    return name;
}

// Counts the issues by category and lists the most frequent first; categories without issues get
// no row.
QStringList styleBlock(const std::vector<StyleIssue>& issues)
{
    if (issues.empty())
        return {QStringLiteral("No style issues flagged.")};
    // The map holds the categories in the order of their enumeration values, and the stable sort
    // keeps that order among equal counts: 3, 5, 3 comes out as 5 and then the two 3s in their
    // first order.
    std::map<int, std::int64_t> counts;
    for (const StyleIssue& issue : issues)
        ++counts[static_cast<int>(issue.category)];
    std::vector<std::pair<int, std::int64_t>> ordered(counts.begin(), counts.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList lines = {QStringLiteral("| Category | Issues |"), QStringLiteral("| --- | --- |")};
    for (const auto& [category, count] : ordered) {
        lines << QStringLiteral("| %1 | %2 |")
                     .arg(styleCategoryLabel(static_cast<StyleCategory>(category)),
                          QString::number(count));
    }
    lines << QStringLiteral("| **Total** | %1 |").arg(QString::number(issues.size()));
    return lines;
}

} // namespace

// The switch has no default, so a compiler that checks enumerations can report a category added
// without a label; until it has one, it reads "Other".
QString styleCategoryLabel(StyleCategory category)
{
    switch (category) {
    case StyleCategory::Readability:
        return QStringLiteral("Hard-to-read sentences");
    case StyleCategory::Passive:
        return QStringLiteral("Passive voice");
    case StyleCategory::CrutchWord:
        return QStringLiteral("Crutch words");
    case StyleCategory::Repetition:
        return QStringLiteral("Repeated words");
    case StyleCategory::Wordiness:
        return QStringLiteral("Wordy phrases");
    case StyleCategory::Adverb:
        return QStringLiteral("Weak adverbs");
    case StyleCategory::Cliche:
        return QStringLiteral("Clich\u00e9s");
    }
    return QStringLiteral("Other");
}

QString allDocumentText(const core::Project& project)
{
    QString text;
    for (const core::ContentId& id : project.ids()) {
        const auto* document = project.findAs<core::Document>(id);
        if (!document)
            continue;
        // The test looks at what has been gathered so far: empty bodies at the start add no
        // separator, but one after some text does.
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += document->body();
    }
    return text;
}

QString manuscriptHealthReport(const core::Project& project)
{
    const ManuscriptStats stats = computeManuscriptStats(project);
    const ReadabilityStats readability = manuscriptReadability(project);
    const std::vector<PointOfViewShare> pointsOfView = pointOfViewBalance(project);
    const WorldCoverage coverage = worldCoverage(project);
    const std::vector<StyleIssue> issues =
        checkStyle(defaultStyleRules(), allDocumentText(project));

    const auto number = [](std::int64_t value) { return QString::number(value); };
    // Widened before adding, so that the sum is not made in a narrower type. When both counts are
    // 0, share gives 0% for the two rows.
    const std::int64_t spoken =
        static_cast<std::int64_t>(stats.dialogueWords) + stats.narrationWords;

    QStringList lines;
    lines << QStringLiteral("# Manuscript Health Report") << QString()
          << QStringLiteral("## Overview") << QString()
          << QStringLiteral("| Metric | Value |") << QStringLiteral("| --- | --- |")
          << QStringLiteral("| Documents | %1 |").arg(number(stats.documents))
          << QStringLiteral("| Total words | %1 |").arg(number(stats.words))
          << QStringLiteral("| Total characters | %1 |").arg(number(stats.characters))
          << QStringLiteral("| Average words per document | %1 |").arg(number(stats.averageWords))
          << QStringLiteral("| Longest document | %1 words |").arg(number(stats.longest))
          << QStringLiteral("| Shortest document | %1 words |").arg(number(stats.shortest))
          << QString();

    lines << QStringLiteral("## Dialogue and narration") << QString()
          << QStringLiteral("| Measure | Words | Share |") << QStringLiteral("| --- | --- | --- |")
          << QStringLiteral("| Dialogue | %1 | %2% |")
                 .arg(number(stats.dialogueWords), number(share(stats.dialogueWords, spoken)))
          << QStringLiteral("| Narration | %1 | %2% |")
                 .arg(number(stats.narrationWords), number(share(stats.narrationWords, spoken)))
          << QString();

    lines << QStringLiteral("## Readability") << QString()
          << QStringLiteral("| Metric | Value |") << QStringLiteral("| --- | --- |")
          << QStringLiteral("| Flesch Reading Ease | %1 (higher is easier) |")
                 .arg(decimal(readability.fleschReadingEase, 1))
          << QStringLiteral("| Flesch\u2013Kincaid Grade | %1 |")
                 .arg(decimal(readability.fleschKincaidGrade, 1))
          << QStringLiteral("| Average words per sentence | %1 |")
                 .arg(decimal(readability.wordsPerSentence, 1))
          << QStringLiteral("| Average syllables per word | %1 |")
                 .arg(decimal(readability.syllablesPerWord, 2))
          << QString();

    // The whole for the shares is the sum of the rows themselves, not stats.words, so the column
    // adds up to about 100%.
    std::int64_t povWords = 0;
    for (const PointOfViewShare& row : pointsOfView)
        povWords += row.words;
    lines << QStringLiteral("## Point-of-view balance") << QString()
          << QStringLiteral("| Point of view | Words | Scenes | Share |")
          << QStringLiteral("| --- | --- | --- | --- |");
    for (const PointOfViewShare& row : pointsOfView) {
        // One arg call fills the four places in a single pass, so a "%2" inside a point-of-view
        // name is not taken for a place of its own. The last "%" is printed as the percent sign.
        lines << QStringLiteral("| %1 | %2 | %3 | %4% |")
                     .arg(tableCell(row.pointOfView), number(row.words), number(row.scenes),
                          number(share(row.words, povWords)));
    }
    lines << QString();

    lines << QStringLiteral("## Writing style") << QString() << styleBlock(issues) << QString();

    lines << QStringLiteral("## World coverage") << QString()
          << QStringLiteral("| Metric | Value |") << QStringLiteral("| --- | --- |")
          << QStringLiteral("| Entities | %1 |").arg(number(coverage.entities))
          << QStringLiteral("| Under-developed entities | %1 |")
                 .arg(number(coverage.underdevelopedEntities))
          << QStringLiteral("| Timelines | %1 |").arg(number(coverage.timelines))
          << QStringLiteral("| Timeline events | %1 |").arg(number(coverage.timelineEvents));

    return lines.join(u'\n') + u'\n';
}

} // namespace ks::app
