/*
 * Takes an update from check to installer. A check that finds a newer version keeps it in pending_
 * and shows the button; a click there, or an interactive check itself, asks the question, and a
 * yes downloads the installer, closes the window and starts it. Replies arrive in callbacks that
 * hold the flow through a QPointer, because it is a child of the window and may be gone by then.
 */
#include "desktop/frame/updateflow.h"

#include "app/frame/updateinstall.h"
#include "app/net/httpexchange.h"
#include "app/storage/settings.h"
#include "core/contentobject.h"
#include "desktop/frame/modalprompts.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QSslConfiguration>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace ks::desktop {

UpdateFlow::UpdateFlow(QWidget* window, app::Settings& settings)
    : QObject(window), window_(window), settings_(settings)
{
    prompts_.warning = [this](const QString& title, const QString& text) {
        showWarning(window_, title, text);
    };
    prompts_.information = [this](const QString& title, const QString& text) {
        showInformation(window_, title, text);
    };
    prompts_.question = [this](const QString& title, const QString& text) {
        return askQuestion(window_, title, text, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
}

void UpdateFlow::setButton(QToolButton* button)
{
    button_ = button;
    if (!button_)
        return;
    button_->setAutoRaise(true);
    button_->setToolTip(app::updateButtonToolTip());
    // Hidden until a check has filled pending_, without which a click would do nothing.
    button_->hide();
    connect(button_, &QToolButton::clicked, this, &UpdateFlow::promptForUpdate);
}

void UpdateFlow::maybeCheckForUpdates()
{
    // The claim comes first, so a refused one starts neither the worker nor the timer.
    if (!app::claimAutomaticUpdateCheck(settings_, QDateTime::currentDateTime()))
        return;
    // The first secure request loads the TLS libraries, reads their configuration and lists
    // the ciphers and curves they offer, which holds the window for tens of milliseconds or
    // more; done on a worker before the check is due, it is there when it comes. On a thread
    // reserved for it: the shared workers may all be busy reading a large project just opened
    // until after the check.
    QThreadPool* workers = QThreadPool::globalInstance();
    workers->reserveThread();
    // This call gives back the thread reserved above as it uses it, so the two must stay paired
    // and no release follows.
    workers->startOnReservedThread([] { QSslConfiguration::defaultConfiguration(); });
    // With this as the context, the timer's call is dropped if the flow is destroyed during the
    // delay.
    QTimer::singleShot(app::automaticUpdateCheckDelayMs, this,
                       [this] { checkForUpdates(false); });
}

void UpdateFlow::checkForUpdates(bool interactive)
{
    const QString running = core::applicationVersion();
    app::requestUpdateManifest(
        this, app::updateServerFromSettings(settings_), running,
        [self = QPointer<UpdateFlow>(this), interactive, running](
            const app::UpdateCheckResult& result) {
            if (!self)
                return;
            if (result.status == app::UpdateCheckStatus::NewerVersion && result.update) {
                // Stored before the prompt below, which returns at once while pending_ is empty.
                self->pending_ = result.update;
                if (self->button_) {
                    self->button_->setText(app::updateButtonText(result.update->version));
                    self->button_->show();
                }
                if (interactive)
                    self->promptForUpdate();
            } else if (interactive) {
                if (const auto message = app::updateCheckMessage(result, running)) {
                    if (message->warning)
                        self->prompts_.warning(message->title, message->text);
                    else
                        self->prompts_.information(message->title, message->text);
                }
            }
            Q_EMIT self->checkFinished();
        });
}

void UpdateFlow::promptForUpdate()
{
    if (!pending_)
        return;
    // A no leaves pending_ and the button as they are, so the same version can be offered again.
    if (prompts_.question(app::updateQuestionTitle(),
                          app::updateQuestionText(pending_->version,
                                                  core::applicationVersion())))
        downloadAndInstallUpdate();
}

void UpdateFlow::downloadAndInstallUpdate()
{
    if (!pending_)
        return;
    // A copy, since another check may replace pending_ during the download, and the hash used at
    // the end must belong to the file fetched here.
    const app::UpdateInfo update = *pending_;
    auto* progress = new QProgressDialog(app::updateDownloadLabel(update.version), tr("Cancel"),
                                         0, 100, window_);
    progress->setWindowModality(Qt::WindowModal);
    // Shows the dialog without QProgressDialog's usual wait of four seconds.
    progress->setMinimumDuration(0);
    QPointer<QProgressDialog> dialog(progress);
    app::HttpExchange* download = app::downloadInstaller(
        this, update, app::installerFolder(),
        [dialog](int percent) {
            // The window owns the dialog and may delete it while progress is still being reported.
            if (dialog)
                dialog->setValue(percent);
        },
        [self = QPointer<UpdateFlow>(this), dialog, update](const app::InstallerResult& result) {
            if (dialog) {
                dialog->close();
                dialog->deleteLater();
            }
            if (!self)
                return;
            if (const auto message = app::installerMessage(result))
                self->prompts_.warning(message->title, message->text);
            // Emitted for a failed download too, and before the window is asked to close.
            Q_EMIT self->downloadFinished();
            if (result.status != app::InstallerStatus::Saved)
                return;
            // The window saves or asks about unsaved work and may refuse: the installer then
            // stays on disk and the offer remains.
            if (self->window_ && !self->window_->close())
                return;
            app::startInstaller(result.filePath, update.sha256);
        });
    connect(progress, &QProgressDialog::canceled, download, &app::HttpExchange::abort);
}

} // namespace ks::desktop
