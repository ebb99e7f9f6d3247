#pragma once
// Saves the open project on a timer. The desktop program creates one per workspace it
// adopts, sets the interval and starts or stops it from its settings, and listens to the
// signals to flush editors and report the outcome.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace ks::app {

class Workspace;

class AutosaveController : public QObject
{
    Q_OBJECT

public:
    // Accepted intervals, so that neither a mistyped setting nor a stale one can make the
    // timer hammer the disk or all but stop.
    static constexpr int kMinimumIntervalMs = 15'000;
    static constexpr int kMaximumIntervalMs = 3'600'000;
    static constexpr int kDefaultIntervalMs = 30'000;

    // The workspace must outlive the controller; a replaced workspace needs a new controller.
    explicit AutosaveController(Workspace* workspace, QObject* parent = nullptr);

    // Hands each save to `save` instead of saving here, for a program that saves beside its
    // window and tells the outcome itself: saved and saveFailed are then not sent.
    void setSaver(std::function<void()> save) { saver_ = std::move(save); }

    // Clamped to 15 s - 1 h; a running timer keeps running with the new interval.
    void setInterval(int milliseconds);
    int interval() const { return timer_.interval(); }
    bool isActive() const { return timer_.isActive(); }

public Q_SLOTS:
    void start();
    void stop();
    // One attempt, on the timer or on demand.
    void saveNow();

Q_SIGNALS:
    // Always first, before anything is tested: write pending editor text into the model
    // here (which may make the project modified).
    void aboutToSave();
    // After a save that succeeded.
    void saved();
    // After a save that failed (including one refused because the project changed on disk);
    // the project stays modified and the timer keeps running.
    void saveFailed(const QString& message);

private:
    Workspace* workspace_;
    QTimer timer_;
    std::function<void()> saver_;
};

} // namespace ks::app
