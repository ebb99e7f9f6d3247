#pragma once
// The "Sprint" dock: a timed writing sprint with an optional word goal, counting the words
// written in the editor while it runs.
#include "core/id.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace ks::desktop {

// Words are counted from what the owner reports after every change of the editor's text.
// Words written in a document left during the sprint are banked, so switching documents
// keeps them; deleting text never makes a document count below zero.
class SprintPanel : public QWidget
{
    Q_OBJECT

public:
    explicit SprintPanel(QWidget* parent = nullptr);
    ~SprintPanel() override;

    // The word count of the whole current document and that document's id.
    void setWordCount(int count, const ks::core::ContentId& documentId);

    // Start when ready, stop early when running (the Start/Stop button).
    void toggle();
    // One second of the countdown (the 1000 ms timer's timeout).
    void tick();
    bool isRunning() const { return running_; }
    int wordsWritten() const;

    QSpinBox* durationBox() const { return duration_; }
    QSpinBox* goalBox() const { return goal_; }
    QPushButton* startButton() const { return start_; }
    QLabel* timeLabel() const { return time_; }
    QLabel* progressLabel() const { return progress_; }
    QLabel* resultLabel() const { return result_; }

    // "m:ss".
    static QString timeText(int seconds);

private:
    void start();
    void finish();
    void updateDisplay();

    QSpinBox* duration_ = nullptr;
    QSpinBox* goal_ = nullptr;
    QPushButton* start_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* progress_ = nullptr;
    QLabel* result_ = nullptr;
    QTimer* timer_ = nullptr;
    bool running_ = false;
    int remainingSeconds_ = 0;
    int totalSeconds_ = 0;
    int baselineCount_ = 0;
    int currentCount_ = 0;
    ks::core::ContentId currentDocument_;
    int bankedWords_ = 0;
};

} // namespace ks::desktop
