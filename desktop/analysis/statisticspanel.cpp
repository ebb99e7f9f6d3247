/*
 * Fills a form with figures on the manuscript, its readability, the codex and its mentions, below
 * a heat map of daily writing. The constructor builds the rows through addStat(), which also files
 * each label in stats_, the list that copying and lookup by title go through. refresh() covers the
 * counted figures and ends with refreshWrittenToday() for the writing log; refreshMentions() is
 * separate and has to be called beside it. Labels whose numbers are not ready show a waiting text
 * until the counted signal runs both again.
 */
#include "desktop/analysis/statisticspanel.h"

#include "app/storage/workspace.h"
#include "app/text/manuscriptfigures.h"
#include "app/text/readability.h"
#include "app/world/manuscriptstats.h"
#include "core/planning.h"
#include "core/project.h"
#include "desktop/analysis/savewidgetimage.h"
#include "desktop/analysis/writingheatmap.h"

#include <QClipboard>
#include <QDate>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QVBoxLayout>

#include <cmath>

namespace ks::desktop {

namespace {

// Shown where there is nothing to compute from, since a 0 would read as a real result.
const QString dash = QStringLiteral("\u2014");

} // namespace

StatisticsPanel::StatisticsPanel(QWidget* parent) : QWidget(parent)
{
    // Only connects, so it can run before the labels exist. The refresh at the end of the
    // constructor needs both the figures and the labels.
    useFigures(std::make_shared<app::ManuscriptFigures>());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Writing activity"), this));
    heatmap_ = new WritingHeatmap(this);
    // The cells' colours are the same in both themes: an empty day is dark grey, busier days
    // are a brighter green, so the legend names the green, not lightness.
    heatmap_->setToolTip(tr("Words written per day over the past year; the brighter the green, "
                            "the busier the day."));
    layout->addWidget(heatmap_);
    form_ = new QFormLayout;
    layout->addLayout(form_);
    layout->addStretch(1);
    // Makes Qt emit customContextMenuRequested, which the connection further down relies on,
    // instead of calling contextMenuEvent().
    setContextMenuPolicy(Qt::CustomContextMenu);

    // The order of these calls is the order of the rows in the form and of the lines in the copied
    // text.
    const auto make = [this](const QString& title, const QString& toolTip) {
        auto* value = new QLabel(this);
        addStat(title, value, toolTip);
        return value;
    };
    wordsToday_ = make(tr("Words today"), tr("Words logged today across all documents."));
    streak_ = make(tr("Writing streak"),
                   tr("Consecutive days up to today with at least one word written."));
    documents_ = make(tr("Documents"), tr("Number of documents in the manuscript."));
    totalWords_ = make(tr("Total words"), tr("Total word count across every document."));
    totalCharacters_ =
        make(tr("Total characters"), tr("Total character count across every document."));
    averageWords_ = make(tr("Average words / document"), tr("Mean word count per document."));
    longest_ = make(tr("Longest document"), tr("Word count of the longest document."));
    shortest_ = make(tr("Shortest document"), tr("Word count of the shortest document."));
    // The 200 in the tip is the divisor refresh() uses for the minutes; change them together.
    readingTime_ = make(tr("Reading time"),
                        tr("Estimated reading time at %1 words per minute.").arg(200));
    dialogue_ = make(tr("Dialogue"), tr("Share of classified prose that is dialogue (inside "
                                        "quotation marks) rather than narration."));
    readingEase_ =
        make(tr("Reading ease"), tr("Flesch Reading Ease (0–100): higher is easier to read."));
    gradeLevel_ = make(tr("Grade level"), tr("Flesch–Kincaid grade level: the US school grade "
                                             "needed to read the text comfortably."));
    sentenceLength_ = make(tr("Avg sentence"), tr("Average number of words per sentence."));
    entities_ = make(tr("Entities"), tr("Total worldbuilding entities in the codex."));
    needingWork_ = make(tr("Entities needing work"),
                        tr("Entities with few filled-in fields — candidates for more detail."));
    timelines_ = make(tr("Timelines"), tr("Number of timelines in the project."));
    events_ = make(tr("Timeline events"), tr("Total events across all timelines."));
    mentions_ =
        make(tr("Entity mentions"), tr("Total auto-detected mentions of entities in the prose."));
    isolated_ = make(tr("Isolated entities"), tr("Entities never mentioned in any document."));
    averageMentions_ =
        make(tr("Avg mentions / entity"), tr("Mean number of prose mentions per entity."));

    connect(this, &QWidget::customContextMenuRequested, this, &StatisticsPanel::showContextMenu);
    // With no workspace yet this fills the labels from empty figures, so none starts out blank.
    // refresh() leaves the three mention labels alone, hence the second call.
    refresh();
    refreshMentions();
}

void StatisticsPanel::addStat(const QString& title, QLabel* value, const QString& toolTip)
{
    auto* name = new QLabel(title, this);
    // Set on both labels, so the explanation appears over the title as well as over the value.
    name->setToolTip(toolTip);
    value->setToolTip(toolTip);
    form_->addRow(name, value);
    // The panel owns the label as its parent; this entry serves copying and lookup and keeps the
    // order of the rows.
    stats_.emplace_back(title, value);
}

void StatisticsPanel::useFigures(std::shared_ptr<app::ManuscriptFigures> figures)
{
    // The set being replaced may still be in use elsewhere, so its connection is cut before the
    // pointer is let go.
    if (figures_)
        disconnect(figures_.get(), nullptr, this, nullptr);
    figures_ = std::move(figures);
    connect(figures_.get(), &app::ManuscriptFigures::counted, this, [this] {
        refresh();
        refreshMentions();
    });
}

void StatisticsPanel::shareFigures(std::shared_ptr<app::ManuscriptFigures> figures)
{
    // Stops setSession() and refresh() from binding or steering a set that has another owner. The
    // labels keep their text until the next refresh.
    ownsFigures_ = false;
    useFigures(std::move(figures));
}

void StatisticsPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    if (ownsFigures_)
        figures_->setWorkspace(workspace);
    refresh();
    refreshMentions();
}

QString StatisticsPanel::countingText()
{
    return tr("Counting…");
}

QString StatisticsPanel::readingEaseLabel(double score)
{
    // Tested from the top, so each test only sees scores that failed those before it: 65 misses 90
    // and 70 and is "plain". Whatever is under 30, negative scores included, falls through to the
    // last label.
    if (score >= 90)
        return tr("very easy");
    if (score >= 70)
        return tr("easy");
    if (score >= 60)
        return tr("plain");
    if (score >= 50)
        return tr("fairly hard");
    if (score >= 30)
        return tr("hard");
    return tr("very hard");
}

void StatisticsPanel::refresh()
{
    const core::Project* project = workspace_ ? workspace_->project() : nullptr;
    // Figures of its own have nobody to tell them what changed: they look at every text.
    if (ownsFigures_)
        figures_->followEverything();
    // No project counts as counted, so the labels show empty figures instead of waiting for a
    // count that was never asked for.
    const bool counted = !project || figures_->ensureCounted();
    if (counted) {
        const app::ManuscriptStats stats = project ? app::computeManuscriptStats(figures_->totals())
                                                   : app::ManuscriptStats();
        documents_->setText(QString::number(stats.documents));
        totalWords_->setText(QString::number(stats.words));
        totalCharacters_->setText(QString::number(stats.characters));
        averageWords_->setText(QString::number(stats.averageWords));
        longest_->setText(tr("%1 words").arg(stats.longest));
        shortest_->setText(tr("%1 words").arg(stats.shortest));
        // Whole minutes, rounded down: 399 words give "~1 min", while 199 give 0 and so "under a
        // minute".
        const int minutes = stats.words / 200;
        readingTime_->setText(minutes >= 1 ? tr("~%1 min").arg(minutes) : tr("under a minute"));
        // Widened before adding, and again before the multiplication by 100 below, which would
        // overflow an int beyond some 21 million words. The percentage is cut, not rounded: 2
        // dialogue words out of 3 give 66%.
        const qint64 classified = qint64(stats.dialogueWords) + stats.narrationWords;
        dialogue_->setText(
            classified > 0 ? tr("%1% dialogue").arg(qint64(stats.dialogueWords) * 100 / classified)
                           : dash);

        const app::ReadabilityStats readability =
            project ? app::manuscriptReadability(figures_->totals()) : app::ReadabilityStats();
        // Without words there are no sentences to score, so the three readability rows show the
        // dash.
        if (readability.words != 0) {
            // The wording is chosen from the unrounded score, so 69.6 reads "70 (plain)".
            readingEase_->setText(QStringLiteral("%1 (%2)").arg(
                QString::number(std::lround(readability.fleschReadingEase)),
                readingEaseLabel(readability.fleschReadingEase)));
            // QLocale writes the decimal sign of the user's locale, which QString::number would
            // not.
            gradeLevel_->setText(
                tr("Grade %1").arg(QLocale().toString(readability.fleschKincaidGrade, 'f', 1)));
            sentenceLength_->setText(
                tr("%1 words").arg(QLocale().toString(readability.wordsPerSentence, 'f', 1)));
        } else {
            readingEase_->setText(dash);
            gradeLevel_->setText(dash);
            sentenceLength_->setText(dash);
        }
    } else {
        // Must name each label set in the branch above; one left out would keep its old number
        // while the others wait.
        for (QLabel* label : {documents_, totalWords_, totalCharacters_, averageWords_, longest_,
                              shortest_, readingTime_, dialogue_, readingEase_, gradeLevel_,
                              sentenceLength_})
            label->setText(countingText());
    }

    // The world figures come from the same set and wait for the same count.
    if (counted) {
        const app::WorldCoverage coverage = project ? figures_->coverage() : app::WorldCoverage();
        entities_->setText(QString::number(coverage.entities));
        needingWork_->setText(QString::number(coverage.underdevelopedEntities));
        timelines_->setText(QString::number(coverage.timelines));
        events_->setText(QString::number(coverage.timelineEvents));
    } else {
        for (QLabel* label : {entities_, needingWork_, timelines_, events_})
            label->setText(countingText());
    }
    // Outside the counted branches because the writing log needs no count: today's words and the
    // streak are right even while the manuscript is being counted.
    refreshWrittenToday();
}

void StatisticsPanel::refreshWrittenToday()
{
    const core::Project* project = workspace_ ? workspace_->project() : nullptr;
    // Read once, so that the words and the streak refer to the same day even if midnight passes in
    // between.
    const QDate today = QDate::currentDate();
    const int written = project ? project->writingLog().wordsOn(today) : 0;
    const int streak = project ? project->writingLog().streak(today) : 0;
    wordsToday_->setText(QString::number(written));
    streak_->setText(streak == 1 ? tr("1 day") : tr("%1 days").arg(streak));
    // The log is passed by address, not copied; null stands for no project.
    heatmap_->setWordHistory(project ? &project->writingLog() : nullptr);
}

void StatisticsPanel::refreshMentions()
{
    const bool bound = workspace_ && workspace_->project();
    // Mentions need a second count besides the texts, so these labels can still be waiting when
    // refresh() already shows its numbers. mentionsCounted() is asked only once the texts are
    // counted.
    if (bound && (!figures_->ensureCounted() || !figures_->mentionsCounted())) {
        for (QLabel* label : {mentions_, isolated_, averageMentions_})
            label->setText(countingText());
        return;
    }
    const app::MentionStatistics stats = bound ? figures_->mentions() : app::MentionStatistics();
    mentions_->setText(QString::number(stats.mentions));
    isolated_->setText(QString::number(stats.unmentionedEntities));
    // An average over no entities has no meaning, so it shows the dash, while the two counts above
    // show plain numbers.
    averageMentions_->setText(stats.entities > 0
                                  ? QLocale().toString(stats.averageMentions, 'f', 1)
                                  : dash);
}

QString StatisticsPanel::statisticsText() const
{
    QStringList lines;
    // Takes the text as displayed, so a copy made during a count carries the waiting text. A line
    // looks like "Documents: 12".
    for (const auto& [title, value] : stats_)
        lines << QStringLiteral("%1: %2").arg(title, value->text());
    return lines.join(u'\n');
}

QLabel* StatisticsPanel::valueLabel(const QString& title) const
{
    // Compares with the title as given to addStat(), which is already translated. An unknown title
    // gives null, so callers must check.
    for (const auto& [name, value] : stats_) {
        if (name == title)
            return value;
    }
    return nullptr;
}

void StatisticsPanel::copyStatistics()
{
    QGuiApplication::clipboard()->setText(statisticsText());
}

void StatisticsPanel::showContextMenu(const QPoint& position)
{
    // Lives on the stack: exec() returns only after the menu has closed, and a chosen action has
    // run by then.
    QMenu menu(this);
    menu.addAction(tr("Copy Statistics"), this, &StatisticsPanel::copyStatistics);
    menu.addAction(tr("Save as Image…"), this, [this] {
        saveWidgetImage(this, QStringLiteral("statistics.png"), saveImagePrompts_);
    });
    // The signal gives the position in the panel's own coordinates, while exec() expects screen
    // coordinates.
    menu.exec(mapToGlobal(position));
}

} // namespace ks::desktop
