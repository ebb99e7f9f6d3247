#pragma once
// The main window's update flow: the automatic check shortly after start-up, the check on
// demand, the status-bar button that announces a newer version, the question, the download
// with its progress dialog, and handing over to the installer once the window agreed to
// close. The rules underneath (manifest, digest, safe storage) are app/frame/updateinstall.

#include "app/frame/updatecheck.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QToolButton;
class QWidget;

namespace ks::app {
class Settings;
}

namespace ks::desktop {

class UpdateFlow : public QObject
{
    Q_OBJECT

public:
    // The boxes the flow shows, replaceable so that tests answer without a modal dialog.
    struct Prompts
    {
        std::function<void(const QString& title, const QString& text)> warning;
        std::function<void(const QString& title, const QString& text)> information;
        std::function<bool(const QString& title, const QString& text)> question; // Yes
    };

    // The window (also the parent) is closed before the installer starts; the settings must
    // outlive the flow.
    UpdateFlow(QWidget* window, app::Settings& settings);

    void setPrompts(Prompts prompts) { prompts_ = std::move(prompts); }
    // The status-bar button, hidden until a newer version is found; clicking it asks.
    void setButton(QToolButton* button);

    // At start-up: schedules a quiet check 3000 ms later when automatic checks are on and
    // the last one is a day old; the time of this check is stored at once.
    void maybeCheckForUpdates();
    // Interactive checks report every outcome; automatic ones only show the button.
    void checkForUpdates(bool interactive);
    void promptForUpdate();
    void downloadAndInstallUpdate();

    const std::optional<app::UpdateInfo>& pendingUpdate() const { return pending_; }

Q_SIGNALS:
    // After each check that reached its end, whatever the outcome (for the window's tests).
    void checkFinished();
    // After a download ended, saved or not.
    void downloadFinished();

private:
    QWidget* window_;
    app::Settings& settings_;
    QToolButton* button_ = nullptr;
    std::optional<app::UpdateInfo> pending_;
    Prompts prompts_;
};

} // namespace ks::desktop
