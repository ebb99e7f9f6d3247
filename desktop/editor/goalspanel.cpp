/*
 * Edits the daily target, the manuscript target and the deadline as one goal, and shows the
 * progress made towards it. refresh loads the goal into the boxes, fetches the word count from the
 * shared or own figures and calls showProgress, which computes one progress value and hands it to
 * the methods that fill the bars and labels. While the count is not ready, manuscriptWords_ is
 * empty and the labels say so; the figures' counted signal then runs refresh again. Edits go the
 * other way, through commitEdits to the undo stack, and updating_ keeps loaded values from being
 * committed.
 */
#include "desktop/editor/goalspanel.h"

#include "app/storage/workspace.h"
#include "app/text/manuscriptfigures.h"
#include "app/world/manuscriptstats.h"
#include "app/world/writinggoalprogress.h"
#include "core/planning.h"
#include "core/project.h"
#include "desktop/frame/groupedspinbox.h"
#include "desktop/frame/typeddateedit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ks::desktop {

namespace {

// Shared by the date box and the labels, so a deadline reads the same in both, such as 5 Mar 2031.
const QString kDateFormat = QStringLiteral("d MMM yyyy");

void showBar(QProgressBar* bar, int maximum, int value)
{
    // The range comes first because a progress bar ignores a value outside its range. A maximum of
    // 0 would turn it into a busy indicator, so callers without a target pass 1 and 0 for an empty
    // bar.
    bar->setRange(0, maximum);
    bar->setValue(value);
}

} // namespace

QLabel* sectionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    return label;
}

GoalsPanel::GoalsPanel(QWidget* parent) : QWidget(parent)
{
    // Comes first because the refresh at the end of the constructor already uses the figures.
    useFigures(std::make_shared<ks::app::ManuscriptFigures>());
    daily_ = new QSpinBox(this);
    daily_->setRange(0, 100000);
    daily_->setSingleStep(50);
    // Shown in place of the number at the minimum of the range, so 0 reads as "None".
    daily_->setSpecialValueText(tr("None"));
    daily_->setSuffix(tr(" words/day"));
    daily_->setToolTip(tr("Words you aim to write each day (0 = no daily goal)."));
    manuscript_ = new GroupedSpinBox(this);
    manuscript_->setRange(0, 100000000);
    manuscript_->setSingleStep(1000);
    manuscript_->setGroupSeparatorShown(true);
    manuscript_->setSpecialValueText(tr("None"));
    manuscript_->setSuffix(tr(" words"));
    manuscript_->setToolTip(tr("Total word count you are aiming for (0 = no manuscript goal)."));
    auto* deadlineRow = new QWidget(this);
    auto* deadlineLayout = new QHBoxLayout(deadlineRow);
    deadlineLayout->setContentsMargins(0, 0, 0, 0);
    hasDeadline_ = new QCheckBox(deadlineRow);
    hasDeadline_->setToolTip(
        tr("Track a target completion date and whether you are on pace to meet it."));
    deadline_ = new TypedDateEdit(deadlineRow);
    deadline_->setCalendarPopup(true);
    deadline_->setDisplayFormat(kDateFormat);
    // Only a starting date: it becomes the deadline if the check box is ticked before another date
    // is loaded or chosen.
    deadline_->setDate(QDate::currentDate().addMonths(3));
    deadline_->setEnabled(false);
    deadline_->setToolTip(tr("The date you want to finish the manuscript by."));
    deadlineLayout->addWidget(hasDeadline_);
    deadlineLayout->addWidget(deadline_);
    deadlineLayout->addStretch();

    todayBar_ = new QProgressBar(this);
    todayLabel_ = new QLabel(this);
    manuscriptBar_ = new QProgressBar(this);
    manuscriptLabel_ = new QLabel(this);
    pace_ = new QLabel(this);
    pace_->setToolTip(tr("Your average words per day over recent writing sessions."));
    projection_ = new QLabel(this);
    projection_->setToolTip(tr("Estimated finish date at your recent pace, given the manuscript "
                               "goal."));
    deadlineStatus_ = new QLabel(this);
    deadlineStatus_->setToolTip(tr("Whether your recent pace is on track to hit the deadline."));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sectionLabel(tr("Targets"), this));
    auto* targets = new QFormLayout;
    targets->addRow(tr("Daily goal"), daily_);
    targets->addRow(tr("Manuscript goal"), manuscript_);
    targets->addRow(tr("Deadline"), deadlineRow);
    layout->addLayout(targets);
    layout->addSpacing(8);
    layout->addWidget(sectionLabel(tr("Progress"), this));
    auto* progress = new QFormLayout;
    progress->addRow(tr("Today"), todayLabel_);
    progress->addRow(todayBar_);
    progress->addRow(tr("Manuscript"), manuscriptLabel_);
    progress->addRow(manuscriptBar_);
    progress->addRow(tr("Recent pace"), pace_);
    progress->addRow(tr("Projected finish"), projection_);
    progress->addRow(tr("Deadline"), deadlineStatus_);
    layout->addLayout(progress);
    layout->addStretch();

    // The number boxes report on Enter or on losing the focus, so typing 1500 pushes one command
    // and not one for each digit.
    connect(daily_, &QSpinBox::editingFinished, this, [this] { commitEdits(); });
    connect(manuscript_, &QSpinBox::editingFinished, this, [this] { commitEdits(); });
    connect(deadline_, &TypedDateEdit::dateChosen, this, [this] { commitEdits(); });
    // Also runs when refresh changes the box; the date is then enabled or disabled, but updating_
    // stops the commit.
    connect(hasDeadline_, &QCheckBox::toggled, this, [this](bool on) {
        deadline_->setEnabled(on);
        commitEdits();
    });
    refresh();
}

GoalsPanel::~GoalsPanel() = default;

void GoalsPanel::useFigures(std::shared_ptr<ks::app::ManuscriptFigures> figures)
{
    // Without this, figures that another owner keeps alive would go on refreshing the panel after
    // it was given different ones.
    if (figures_)
        disconnect(figures_.get(), nullptr, this, nullptr);
    figures_ = std::move(figures);
    // A count finished later arrives here and replaces the "Counting…" texts. The figures must not
    // be null, since refresh calls through them.
    connect(figures_.get(), &ks::app::ManuscriptFigures::counted, this, [this] { refresh(); });
}

void GoalsPanel::shareFigures(std::shared_ptr<ks::app::ManuscriptFigures> figures)
{
    // From now on setSession no longer binds the figures and refresh no longer tells them to look
    // at every text. The display itself changes only at the next refresh.
    ownsFigures_ = false;
    useFigures(std::move(figures));
}

void GoalsPanel::setSession(ks::app::Workspace* workspace)
{
    workspace_ = workspace;
    // Bound before the refresh, so that the words counted there are those of the new workspace.
    if (ownsFigures_)
        figures_->setWorkspace(workspace);
    refresh();
}

void GoalsPanel::commitEdits()
{
    if (updating_ || workspace_ == nullptr || workspace_->project() == nullptr)
        return;
    // The goal is built whole from the boxes, so changing one target writes the other values back
    // as they are shown.
    ks::core::WritingGoal goal;
    goal.setDailyWordTarget(daily_->value());
    goal.setManuscriptWordTarget(manuscript_->value());
    // A null date stands for no deadline; the date box keeps its own date, which returns if the
    // check box is ticked again.
    goal.setDeadline(hasDeadline_->isChecked() ? deadline_->date() : QDate());
    // editingFinished also comes when the focus leaves an untouched box; an equal goal must not
    // add an undo step.
    if (goal == workspace_->project()->writingGoal())
        return;
    workspace_->undoStack().push(
        std::make_unique<ks::core::SetWritingGoalCommand>(workspace_->project(), goal));
    refresh();
}

void GoalsPanel::refresh()
{
    const bool bound = workspace_ != nullptr && workspace_->project() != nullptr;
    const ks::core::WritingGoal goal =
        bound ? workspace_->project()->writingGoal() : ks::core::WritingGoal();
    // Setting the check box emits toggled. Without the flag, commitEdits would then read a mix of
    // new targets and the old date and push it as an edit.
    updating_ = true;
    daily_->setValue(goal.dailyWordTarget());
    manuscript_->setValue(goal.manuscriptWordTarget());
    hasDeadline_->setChecked(goal.hasDeadline());
    deadline_->setEnabled(goal.hasDeadline());
    // Set only when it differs: setting a date writes the box's text again, over a date the
    // writer may be typing while the panel refreshes.
    if (goal.hasDeadline() && deadline_->date() != goal.deadline())
        deadline_->setDate(goal.deadline());
    updating_ = false;
    // Figures of its own have nobody to tell them what changed: they look at every text.
    if (ownsFigures_)
        figures_->followEverything();
    // Three states are kept apart: 0 without a project, a number once counted, and empty while the
    // count is still running.
    if (!bound)
        manuscriptWords_ = 0;
    else if (figures_->ensureCounted())
        manuscriptWords_ = ks::app::computeManuscriptStats(figures_->totals()).words;
    else
        manuscriptWords_.reset();
    showProgress();
}

void GoalsPanel::refreshWrittenToday()
{
    showProgress();
}

void GoalsPanel::showProgress()
{
    ks::app::WritingGoalProgress progress;
    if (workspace_ != nullptr && workspace_->project() != nullptr) {
        const ks::core::Project& project = *workspace_->project();
        // While the words are being counted, 0 stands in for them. What depends on that 0 is
        // meaningless, so this method, showPace and showDeadlineStatus test manuscriptWords_
        // before showing it.
        progress = ks::app::writingGoalProgress(project.writingGoal(), manuscriptWords_.value_or(0),
                                                project.writingLog(), QDate::currentDate());
    }
    showDailyProgress(progress);
    if (progress.hasManuscriptTarget && !manuscriptWords_) {
        showBar(manuscriptBar_, progress.manuscriptTarget, 0);
        manuscriptLabel_->setText(tr("Counting…"));
    } else if (progress.hasManuscriptTarget) {
        // The bar stops at the target while the label gives the real count: 52000 words against
        // 50000 fill the bar and read "52000 / 50000 words".
        showBar(manuscriptBar_, progress.manuscriptTarget,
                std::min(progress.manuscriptTarget, progress.manuscriptWords));
        manuscriptLabel_->setText(
            tr("%1 / %2 words").arg(progress.manuscriptWords).arg(progress.manuscriptTarget));
    } else {
        showBar(manuscriptBar_, 1, 0);
        manuscriptLabel_->setText(tr("No manuscript target"));
    }
    showPace(progress);
    showDeadlineStatus(progress);
}

void GoalsPanel::showDailyProgress(const ks::app::WritingGoalProgress& progress)
{
    if (!progress.hasDailyTarget) {
        showBar(todayBar_, 1, 0);
        todayLabel_->setText(tr("No daily target"));
        return;
    }
    // Capped like the manuscript bar: 620 words against a target of 500 set the bar to 500, and
    // the label still says 620.
    showBar(todayBar_, progress.dailyTarget, std::min(progress.todayWords, progress.dailyTarget));
    todayLabel_->setText(progress.dailyMet
                             ? tr("%1 / %2 words — reached")
                                   .arg(progress.todayWords)
                                   .arg(progress.dailyTarget)
                             : tr("%1 / %2 words")
                                   .arg(progress.todayWords)
                                   .arg(progress.dailyTarget));
}

void GoalsPanel::showPace(const ks::app::WritingGoalProgress& progress)
{
    // Rounded to the nearest whole number, so a pace of 412.6 shows as 413.
    pace_->setText(tr("%1 words/day").arg(qint64(std::llround(progress.pacePerDay))));
    // The order of the cases matters: the count must be known before the target is called reached
    // or a finish date is shown, as both would otherwise rest on the 0 standing in for it.
    if (!progress.hasManuscriptTarget)
        projection_->setText(tr("Set a manuscript target"));
    else if (!manuscriptWords_)
        projection_->setText(tr("Counting…"));
    else if (progress.manuscriptMet)
        projection_->setText(tr("Target reached"));
    else if (progress.hasProjection)
        projection_->setText(QLocale().toString(progress.projectedFinish, kDateFormat));
    else
        projection_->setText(tr("Not enough recent writing"));
}

void GoalsPanel::showDeadlineStatus(const ks::app::WritingGoalProgress& progress)
{
    if (!progress.hasDeadline) {
        deadlineStatus_->setText(tr("No deadline"));
        // The label keeps its style sheet between calls, so each case without a colour has to
        // clear the one an earlier call may have set.
        deadlineStatus_->setStyleSheet(QString());
    } else if (!progress.hasManuscriptTarget) {
        // Without a manuscript target there is nothing to measure the pace against, so only the
        // date is shown.
        deadlineStatus_->setText(QLocale().toString(progress.deadline, kDateFormat));
        deadlineStatus_->setStyleSheet(QString());
    } else if (!manuscriptWords_) {
        deadlineStatus_->setText(tr("Counting…"));
        deadlineStatus_->setStyleSheet(QString());
    } else if (!progress.manuscriptMet && progress.daysLeft < 0) {
        // No number of words a day makes up for a day that has gone.
        deadlineStatus_->setText(
            tr("Deadline passed on %1").arg(QLocale().toString(progress.deadline, kDateFormat)));
        deadlineStatus_->setStyleSheet(QStringLiteral("color: #e3b341;"));
    } else if (progress.manuscriptMet || progress.onTrack) {
        deadlineStatus_->setText(
            tr("On track for %1").arg(QLocale().toString(progress.deadline, kDateFormat)));
        deadlineStatus_->setStyleSheet(QStringLiteral("color: #39d353;"));
    } else {
        // What remains is a counted manuscript short of its target, with the deadline not yet past
        // and a pace that is too slow.
        deadlineStatus_->setText(
            tr("Behind — need %1 words/day").arg(progress.wordsPerDayNeeded));
        deadlineStatus_->setStyleSheet(QStringLiteral("color: #e3b341;"));
    }
}

} // namespace ks::desktop
