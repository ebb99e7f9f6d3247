#pragma once
// The update flow below the main window's dialogs: when the automatic check runs, the
// manifest request, the installer download, its integrity check and safe storage, and the
// start of the installer. The window shows the texts and asks the questions.

#include "app/frame/updatecheck.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QDateTime;
class QObject;

namespace ks::app {

class HttpExchange;
class Settings;

// The automatic check runs this long after start-up.
inline constexpr int automaticUpdateCheckDelayMs = 3000;

// Whether the automatic check should run now: general/autoUpdateCheck is not "false" and
// general/lastUpdateCheck is at least a day old. When it should, now is stored as the last
// check at once, so that a check that then fails is not retried before tomorrow.
bool claimAutomaticUpdateCheck(Settings& settings, const QDateTime& now);

// A manifest may take at most 1 MB and a minute, an installer 1 GB and an hour: a server that
// sends more, or never stops sending, is cut off and the reason given. Tests lower both limits
// for the life of the object, so that they are met with small replies.
class ScopedUpdateDownloadLimits
{
public:
    ScopedUpdateDownloadLimits(qint64 maxBytes, int totalTimeoutMs);
    ~ScopedUpdateDownloadLimits();
    ScopedUpdateDownloadLimits(const ScopedUpdateDownloadLimits&) = delete;
    ScopedUpdateDownloadLimits& operator=(const ScopedUpdateDownloadLimits&) = delete;
};

enum class UpdateCheckStatus { NetworkError, Unreadable, UpToDate, NewerVersion };

struct UpdateCheckResult
{
    UpdateCheckStatus status = UpdateCheckStatus::UpToDate;
    QString errorText; // the network's error text, for NetworkError
    std::optional<UpdateInfo> update; // the manifest, for NewerVersion
};

// The outcome of a manifest that arrived.
UpdateCheckResult evaluateUpdateManifest(const QByteArray& body, const QString& runningVersion,
                                         const UpdateServer& server);

// Fetches the server's manifest. done runs once, on the calling thread, when the download
// ended; the download then deletes itself, and it goes with parent before that. Here and for
// the installer a redirect is followed only within the same server; one to another server
// fails, naming it. Only a small multiple of the limits above is ever held.
HttpExchange* requestUpdateManifest(QObject* parent, const UpdateServer& server,
                                    const QString& runningVersion,
                                    std::function<void(const UpdateCheckResult&)> done);

enum class InstallerStatus { Saved, Cancelled, Failed, IntegrityFailed, NotSaved };

struct InstallerResult
{
    InstallerStatus status = InstallerStatus::Failed;
    QString errorText; // the network's error text, for Failed
    QString filePath; // the saved installer, for Saved
};

// "KestrineUpdate" in the user's temporary folder.
QString installerFolder();
// "Kestrine-<version>-Setup.exe".
QString installerFileName(const QString& version);

// Writes the downloaded installer into the folder, only when its SHA-256 matches the
// manifest's (compared in upper case); a mismatch writes nothing. The folder is created
// and kept private to the user; a folder that cannot be made private (one that another
// user owns, or a link) is refused. The file is written atomically, replacing an earlier
// installer of the same name.
InstallerResult saveVerifiedInstaller(const QByteArray& body, const UpdateInfo& update,
                                      const QString& folder);

// Downloads the manifest's installer and saves it with saveVerifiedInstaller. progress gets
// the percentage whenever the total size is known; aborting the download ends in Cancelled.
// done runs once; the download deletes itself afterwards, and goes with parent before that.
HttpExchange* downloadInstaller(QObject* parent, const UpdateInfo& update,
                                const QString& folder, std::function<void(int)> progress,
                                std::function<void(const InstallerResult&)> done);

// Starts the saved installer detached with "/SILENT" and "/RELAUNCH", once the main window
// agreed to close. The file's digest is checked again first, so that a file changed since
// it was saved is never run. False when the file does not match or could not be started.
bool startInstaller(const QString& filePath, const QString& sha256);

// Texts of the main window's update messages.
struct UpdateMessage
{
    bool warning = true; // else an information box
    QString title;
    QString text;
};

// The message of an interactive check; none when a newer version was found (the window
// asks its question instead).
std::optional<UpdateMessage> updateCheckMessage(const UpdateCheckResult& result,
                                                const QString& runningVersion);
// The warning after a download; none when the installer was saved or the user cancelled.
std::optional<UpdateMessage> installerMessage(const InstallerResult& result);
// "Update available: %1 — Install…", the status-bar button.
QString updateButtonText(const QString& version);
QString updateButtonToolTip();
// The question before downloading.
QString updateQuestionTitle();
QString updateQuestionText(const QString& offered, const QString& running);
// The progress dialog's label.
QString updateDownloadLabel(const QString& version);

} // namespace ks::app
