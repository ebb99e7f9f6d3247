#pragma once
// The window shown while a folder conversion runs on its worker: a status line with the
// percentage, a progress bar, and an area where a question about one file is put with one
// button per answer. Cancel (and Escape, and the close button) only raises a flag that the
// worker polls through cancelRequested(); the dialog never closes itself, the main window
// closes it when the task has finished.

#include "app/conversion/conversionproposal.h"

#include <QDialog>
#include <QString>

#include <atomic>

class QEventLoop;
class QHBoxLayout;
class QLabel;
class QProgressBar;

namespace ks::desktop {

class ConversionProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ConversionProgressDialog(QWidget* parent = nullptr);

    // With a total of at least 1: the bar at done of total and "N% — message"; otherwise the
    // message alone and the bar left as it is.
    void setProgress(int done, int total, const QString& message);
    // Shows the question and waits, in a local event loop, for a button or for Cancel;
    // returns the chosen option's index, or the recommended index after Cancel.
    int askQuestion(const app::ConversionQuestion& question);
    // The cancel step: raises the flag and answers an open question with its recommendation.
    void reject() override;
    // Safe to call from the conversion worker.
    bool cancelRequested() const { return cancelled_.load(); }

    QLabel* statusLabel() const { return status_; }
    QProgressBar* progressBar() const { return bar_; }
    QWidget* questionArea() const { return questionArea_; }

private:
    QLabel* status_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* questionTitle_ = nullptr;
    QLabel* questionText_ = nullptr;
    QWidget* questionArea_ = nullptr;
    QHBoxLayout* optionRow_ = nullptr;
    QEventLoop* questionLoop_ = nullptr;
    int answer_ = -1;
    std::atomic<bool> cancelled_{false};
};

} // namespace ks::desktop
