/*
 * Runs a countdown and counts the words added meanwhile. The owner reports document word counts at
 * any time; starting a sprint takes the latest one as the baseline, and the words written are the
 * growth since then plus what was banked from documents left on the way. A one-second timer drives
 * tick(), which refreshes the labels and ends the sprint at zero; the button ends it early through
 * the same finish(). Duration and goal are locked while it runs, so the result is judged by the
 * goal set at the start.
 */
#include "desktop/editor/sprintpanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ks::desktop {

namespace {

constexpr int kTickMilliseconds = 1000;

} // namespace

SprintPanel::SprintPanel(QWidget* parent) : QWidget(parent)
{
    duration_ = new QSpinBox(this);
    duration_->setRange(1, 180);
    duration_->setValue(15);
    duration_->setSuffix(tr(" min"));
    duration_->setToolTip(tr("How long the writing sprint runs."));
    goal_ = new QSpinBox(this);
    goal_->setRange(0, 100000);
    goal_->setValue(0);
    goal_->setSpecialValueText(tr("No goal"));
    goal_->setSuffix(tr(" words"));
    goal_->setToolTip(tr("Optional word target to reach during the sprint (0 = no goal)."));
    time_ = new QLabel(timeText(duration_->value() * 60), this);
    time_->setToolTip(tr("Time remaining in the current sprint."));
    start_ = new QPushButton(tr("Start"), this);
    start_->setToolTip(tr("Start the sprint, or stop it early."));
    progress_ = new QLabel(tr("Ready"), this);
    progress_->setAlignment(Qt::AlignCenter);
    progress_->setToolTip(tr("Words written so far this sprint, and progress toward the goal."));
    result_ = new QLabel(this);
    result_->setWordWrap(true);
    result_->setAlignment(Qt::AlignCenter);
    timer_ = new QTimer(this);
    timer_->setInterval(kTickMilliseconds);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Duration"), duration_);
    form->addRow(tr("Word goal"), goal_);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addWidget(time_);
    row->addStretch();
    row->addWidget(start_);
    layout->addLayout(row);
    layout->addWidget(progress_);
    layout->addWidget(result_);
    layout->addStretch();

    connect(start_, &QPushButton::clicked, this, [this] { toggle(); });
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
}

SprintPanel::~SprintPanel() = default;

QString SprintPanel::timeText(int seconds)
{
    // Seconds are padded to two digits and minutes never roll over into hours: 65 gives "1:05" and
    // 10800 gives "180:00".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int SprintPanel::wordsWritten() const
{
    // Cutting to fewer words than the baseline counts as nothing: baseline 500 and count 480 add
    // 0, not -20, so banked words are not eaten up.
    return bankedWords_ + std::max(0, currentCount_ - baselineCount_);
}

void SprintPanel::setWordCount(int count, const ks::core::ContentId& documentId)
{
    if (running_ && documentId != currentDocument_) {
        // Must run before currentCount_ is overwritten, as it still belongs to the document being
        // left. Leaving one that grew from 1000 to 1120 banks 120; the next opens with 300 words
        // as its baseline, and at 350 the total is 170.
        bankedWords_ += std::max(0, currentCount_ - baselineCount_);
        baselineCount_ = count;
    }
    currentCount_ = count;
    currentDocument_ = documentId;
    if (running_)
        updateDisplay();
}

void SprintPanel::toggle()
{
    if (running_)
        finish();
    else
        start();
}

void SprintPanel::start()
{
    running_ = true;
    totalSeconds_ = duration_->value() * 60;
    remainingSeconds_ = totalSeconds_;
    // The last reported count is the starting point, so the owner has to report the open document
    // before the sprint starts.
    baselineCount_ = currentCount_;
    bankedWords_ = 0;
    start_->setText(tr("Stop"));
    duration_->setEnabled(false);
    goal_->setEnabled(false);
    result_->clear();
    timer_->start();
    updateDisplay();
}

void SprintPanel::tick()
{
    // tick() is public, and a call outside a sprint must not count down or finish anything.
    if (!running_)
        return;
    --remainingSeconds_;
    if (remainingSeconds_ > 0) {
        updateDisplay();
        return;
    }
    remainingSeconds_ = 0;
    updateDisplay();
    finish();
}

void SprintPanel::updateDisplay()
{
    time_->setText(timeText(remainingSeconds_));
    QString text = tr("%1 words written").arg(wordsWritten());
    if (goal_->value() > 0)
        text += tr(" of %1").arg(goal_->value());
    progress_->setText(text);
}

void SprintPanel::finish()
{
    timer_->stop();
    running_ = false;
    const int words = wordsWritten();
    const int elapsed = totalSeconds_ - remainingSeconds_;
    // Stopping a 900 second sprint with 600 left gives 300 seconds, so 120 words make 24 per
    // minute. A stop before the first tick has elapsed 0 and reports 0 instead of dividing by it.
    const long wpm = elapsed > 0 ? std::lround(words / (elapsed / 60.0)) : 0;
    QString text = tr("Sprint over: %1 words in %2 (%3 wpm).")
                       .arg(QString::number(words), timeText(elapsed), QString::number(wpm));
    if (goal_->value() > 0)
        text += words >= goal_->value() ? tr(" Goal met!") : tr(" Goal not reached.");
    result_->setText(text);
    start_->setText(tr("Start"));
    duration_->setEnabled(true);
    goal_->setEnabled(true);
    progress_->setText(tr("Ready"));
    // Shows the full length of the next sprint again rather than the time left over from this one.
    time_->setText(timeText(duration_->value() * 60));
}

} // namespace ks::desktop
