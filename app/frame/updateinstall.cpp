/*
 * Carries an update from the check to the running installer. A claimed check fetches the manifest,
 * which is judged against the running version; a newer one leads to the installer's download, its
 * comparison with the manifest's digest, the save into a private folder and, after a second
 * comparison, the start. Both downloads share one bounded request and one translation of its
 * outcome, and report through a callback when the exchange finishes. The remaining functions turn
 * results into translated texts for the user interface.
 */
#include "app/frame/updateinstall.h"

#include "app/net/httpexchange.h"
#include "app/storage/settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

// A missing value counts as on.
const QString autoUpdateCheckKey = u"general/autoUpdateCheck"_s;
// Holds the ISO time at which the last automatic check was claimed, whether or not it succeeded.
const QString lastUpdateCheckKey = u"general/lastUpdateCheck"_s;

// The texts are looked up under this context name; with another name, translations filed under it
// would no longer be found.
QString tr(const char* text)
{
    return QCoreApplication::translate("ks::desktop::MainWindow", text);
}

// What a download from the update service may take: a manifest is a few lines, an installer
// some tens of megabytes. A server that sends more, or never stops, is cut off with a reason.
struct DownloadBounds
{
    qint64 maxBytes;
    int idleTimeoutMs;
    int totalTimeoutMs;
};
// 1 MiB in all, 30 seconds idle, one minute in total.
constexpr DownloadBounds manifestBounds{1024 * 1024, 30 * 1000, 60 * 1000};
// 1 GiB in all, one minute idle, one hour in total.
constexpr DownloadBounds installerBounds{1024LL * 1024 * 1024, 60 * 1000, 60 * 60 * 1000};

// Set while a ScopedUpdateDownloadLimits lives.
std::optional<std::pair<qint64, int>> loweredLimits;

// Whole units, rounded down: 1.5 MiB reads as 1 MB. Anything under 2 KiB reads as 1 KB, so that a
// small limit is never shown as 0.
QString byteCountText(qint64 bytes)
{
    return bytes >= 1024 * 1024 ? tr("%1 MB").arg(bytes / (1024 * 1024))
                                : tr("%1 KB").arg(std::max<qint64>(1, bytes / 1024));
}

// Rounded down as well: 90000 ms gives 1 minute, 150000 ms gives 2 minutes, and 500 ms still gives
// 1 second.
QString durationText(int ms)
{
    if (ms >= 60000)
        return ms < 120000 ? tr("1 minute") : tr("%1 minutes").arg(ms / 60000);
    return ms < 2000 ? tr("1 second") : tr("%1 seconds").arg(ms / 1000);
}

// The bounds in force: the ones given, or lower ones a test set.
DownloadBounds effective(DownloadBounds bounds)
{
    // Taking the smaller value means the override can tighten a bound but never widen it; the idle
    // timeout is left as given.
    if (loweredLimits) {
        bounds.maxBytes = std::min(bounds.maxBytes, loweredLimits->first);
        bounds.totalTimeoutMs = std::min(bounds.totalTimeoutMs, loweredLimits->second);
    }
    return bounds;
}

// A download from the update server, bounded in size and time: a server that sends more, or
// never stops, is cut off with the reason. A redirect is followed only within the server.
HttpExchange* boundedGet(QObject* parent, const QString& url, DownloadBounds bounds)
{
    HttpExchangeRequest request;
    request.url = QUrl(url, QUrl::TolerantMode);
    request.maxBodyBytes = bounds.maxBytes;
    request.idleTimeoutMs = bounds.idleTimeoutMs;
    request.totalTimeoutMs = bounds.totalTimeoutMs;
    auto* exchange = new HttpExchange(std::move(request), parent);
    // Started before the callers connect their handlers, so they rely on the signals coming only
    // after this function has returned.
    exchange->start();
    return exchange;
}

// How a finished download ended: its body, or why there is none.
struct Download
{
    QByteArray body;
    QString errorText; // empty when the body came
    bool cancelled = false;
};

// The bounds must be the ones the exchange was started with, because the messages quote them as
// the limit that was hit.
Download finishedDownload(HttpExchange& exchange, DownloadBounds bounds)
{
    HttpExchangeResult result = exchange.takeResult();
    using enum HttpExchangeResult::Outcome;
    switch (result.outcome) {
    case Answered:
        // An answer with an error status is still an answer; without this test its error page
        // would be taken for the manifest or the installer.
        if (result.status >= 400)
            return {{}, result.errorText};
        return {std::move(result.body), {}};
    case Failed:
        return {{}, result.errorText};
    case TooLarge:
        return {{}, tr("The update server sent more than %1; the download was stopped.")
                        .arg(byteCountText(bounds.maxBytes))};
    case TooLong:
        return {{}, tr("The update server did not finish within %1; the download was stopped.")
                        .arg(durationText(bounds.totalTimeoutMs))};
    // The flag lets the installer's download tell a cancel from a failure. The manifest request
    // looks only at the text, so there a cancel is reported as a network error.
    case Cancelled:
        return {{}, tr("The download was cancelled."), true};
    }
    // An outcome outside the cases above counts as an empty body without an error, which the
    // manifest reader then rejects.
    return {};
}

} // namespace

// The limits are shared by the whole process and are read when a download is requested, so one
// already running keeps its own. Only one such object may live at a time, since the destructor
// clears the limits instead of restoring earlier ones.
ScopedUpdateDownloadLimits::ScopedUpdateDownloadLimits(qint64 maxBytes, int totalTimeoutMs)
{
    loweredLimits = std::pair(maxBytes, totalTimeoutMs);
}

ScopedUpdateDownloadLimits::~ScopedUpdateDownloadLimits()
{
    loweredLimits.reset();
}

namespace {

// Upper-case hexadecimal, the form in which the validated manifest holds its digest.
QString sha256Upper(const QByteArray& bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toUpper());
}

// Creates the folder and makes it the user's own. Only the owner may change a folder's
// permissions, so success also proves that nobody else placed it there first.
bool preparePrivateFolder(const QString& folder)
{
    // The result of mkpath is not needed, because a folder that could not be made fails the isDir
    // test below.
    QDir().mkpath(folder);
    const QFileInfo info(folder);
    // isDir follows links, so a link to a folder would pass it; the second test turns that away.
    if (!info.isDir() || info.isSymLink())
        return false;
#ifdef Q_OS_WIN
    return true; // the temporary folder is per user already
#else
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                             | QFileDevice::ExeOwner);
#endif
}

} // namespace

bool claimAutomaticUpdateCheck(Settings& settings, const QDateTime& now)
{
    if (!settingFlag(settings, autoUpdateCheckKey, true))
        return false;
    // An invalid time gives an empty text, which is never due, so nothing is stored for it.
    const QString stamp = now.toString(Qt::ISODate);
    if (!isUpdateCheckDue(settings.value(lastUpdateCheckKey).value_or(QString()), stamp))
        return false;
    // Stored when the check is claimed, not when it ends: a check that then fails is not repeated
    // automatically until the interval has passed.
    settings.setValue(lastUpdateCheckKey, stamp);
    return true;
}

// An offer that is equal or older counts as up to date: running 1.2 against 1.2.0 is no update,
// running 1.9 against 1.10 is. The manifest is passed on only with NewerVersion; otherwise the
// result carries no info.
UpdateCheckResult evaluateUpdateManifest(const QByteArray& body, const QString& runningVersion,
                                         const UpdateServer& server)
{
    UpdateCheckResult result;
    std::optional<UpdateInfo> info = parseUpdateInfo(body, server);
    if (!info)
        result.status = UpdateCheckStatus::Unreadable;
    else if (isNewerVersion(runningVersion, info->version))
        result = {UpdateCheckStatus::NewerVersion, {}, std::move(info)};
    else
        result.status = UpdateCheckStatus::UpToDate;
    return result;
}

// Returns at once and calls done when the exchange finishes. The exchange is both child of the
// parent and context of the connection, so if the parent is destroyed first, the handler goes with
// it and done is not called. The returned pointer must not be used after done has returned.
HttpExchange* requestUpdateManifest(QObject* parent, const UpdateServer& server,
                                    const QString& runningVersion,
                                    std::function<void(const UpdateCheckResult&)> done)
{
    const DownloadBounds bounds = effective(manifestBounds);
    HttpExchange* exchange = boundedGet(parent, updateFeedUrl(server), bounds);
    QObject::connect(exchange, &HttpExchange::finished, exchange,
                     [exchange, bounds, server, runningVersion, done = std::move(done)] {
                         // Deletion waits for the event loop, so the exchange can still be read in
                         // the rest of this handler.
                         exchange->deleteLater();
                         Download download = finishedDownload(*exchange, bounds);
                         UpdateCheckResult result;
                         if (!download.errorText.isEmpty()) {
                             result.status = UpdateCheckStatus::NetworkError;
                             result.errorText = download.errorText;
                         } else {
                             result = evaluateUpdateManifest(download.body, runningVersion,
                                                             server);
                         }
                         done(result);
                     });
    return exchange;
}

QString installerFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
        .filePath(u"KestrineUpdate"_s);
}

// A version from the validated manifest holds only digits and dots, so it cannot add a folder to
// the path.
QString installerFileName(const QString& version)
{
    return u"Kestrine-%1-Setup.exe"_s.arg(version);
}

InstallerResult saveVerifiedInstaller(const QByteArray& body, const UpdateInfo& update,
                                      const QString& folder)
{
    // Compared while the bytes are still in memory, so a mismatch leaves nothing on disk.
    if (sha256Upper(body) != update.sha256.toUpper())
        return {InstallerStatus::IntegrityFailed, {}, {}};
    const InstallerResult notSaved{InstallerStatus::NotSaved, {}, {}};
    if (!preparePrivateFolder(folder))
        return notSaved;
    const QString path = QDir(folder).filePath(installerFileName(update.version));
    QSaveFile file(path);
    // The bytes go to a temporary file that commit moves into place; if a step fails, no partial
    // installer appears under the final name and an earlier file there stays. The size comparison
    // also catches a short write.
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
        return notSaved;
#ifndef Q_OS_WIN
    // The same start works everywhere: the platform's installer must be executable.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    | QFileDevice::ExeOwner);
#endif
    return {InstallerStatus::Saved, {}, path};
}

// The same ownership and lifetime as the manifest request. The body is held in memory as a whole
// and reaches the disk only through saveVerifiedInstaller, so done receives a path only with
// Saved.
HttpExchange* downloadInstaller(QObject* parent, const UpdateInfo& update,
                                const QString& folder, std::function<void(int)> progress,
                                std::function<void(const InstallerResult&)> done)
{
    const DownloadBounds bounds = effective(installerBounds);
    HttpExchange* exchange = boundedGet(parent, update.installerUrl, bounds);
    QObject::connect(exchange, &HttpExchange::progress, exchange,
                     [progress = std::move(progress)](qint64 received, qint64 total) {
                         // Without a known total there is no percentage to report, and the
                         // division must not see 0. With 512 of 2048 bytes received, progress gets
                         // 25.
                         if (total > 0 && progress)
                             progress(int(received * 100 / total));
                     });
    QObject::connect(exchange, &HttpExchange::finished, exchange,
                     [exchange, bounds, update, folder, done = std::move(done)] {
                         exchange->deleteLater();
                         Download download = finishedDownload(*exchange, bounds);
                         // Tested before the error text, because a cancelled download carries a
                         // text too and would otherwise be reported as Failed.
                         if (download.cancelled)
                             done({InstallerStatus::Cancelled, {}, {}});
                         else if (!download.errorText.isEmpty())
                             done({InstallerStatus::Failed, download.errorText, {}});
                         else
                             done(saveVerifiedInstaller(download.body, update, folder));
                     });
    return exchange;
}

// Hashes the file again as it is on disk now, since it may have changed or vanished after it was
// saved; either case gives false and starts nothing.
bool startInstaller(const QString& filePath, const QString& sha256)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly) || sha256Upper(file.readAll()) != sha256.toUpper())
        return false;
    file.close();
    // The detached process outlives this program, which the installer has to replace. True means
    // only that it was started, not that the installation succeeded.
    return QProcess::startDetached(filePath, {u"/SILENT"_s, u"/RELAUNCH"_s}, QString());
}

// The first member of a message is true for the failures and false for the up-to-date notice. A
// newer version gives no message, as it calls for the install question instead.
std::optional<UpdateMessage> updateCheckMessage(const UpdateCheckResult& result,
                                                const QString& runningVersion)
{
    const QString title = tr("Check for Updates");
    switch (result.status) {
    case UpdateCheckStatus::NetworkError:
        return UpdateMessage{
            true, title, tr("Could not reach the update service: %1").arg(result.errorText)};
    case UpdateCheckStatus::Unreadable:
        return UpdateMessage{true, title, tr("The update information could not be read.")};
    case UpdateCheckStatus::UpToDate:
        return UpdateMessage{
            false, title,
            tr("You're up to date — Kestrine %1 is the newest version.").arg(runningVersion)};
    case UpdateCheckStatus::NewerVersion:
        break;
    }
    return std::nullopt;
}

std::optional<UpdateMessage> installerMessage(const InstallerResult& result)
{
    const QString title = tr("Update");
    switch (result.status) {
    case InstallerStatus::Failed:
        return UpdateMessage{true, title, tr("The download failed: %1").arg(result.errorText)};
    case InstallerStatus::IntegrityFailed:
        return UpdateMessage{true, title,
                             tr("The downloaded installer failed its integrity check and was "
                                "discarded. Nothing was installed.")};
    case InstallerStatus::NotSaved:
        return UpdateMessage{true, title, tr("The installer could not be saved to disk.")};
    // Neither is a problem to report: a saved installer is ready to be started, and a cancel needs
    // no error message.
    case InstallerStatus::Saved:
    case InstallerStatus::Cancelled:
        break;
    }
    return std::nullopt;
}

QString updateButtonText(const QString& version)
{
    return tr("Update available: %1 — Install…").arg(version);
}

QString updateButtonToolTip()
{
    return tr("A newer version of Kestrine is ready to download and install");
}

QString updateQuestionTitle()
{
    return tr("Update Available");
}

QString updateQuestionText(const QString& offered, const QString& running)
{
    // Both versions are filled in by one call, so a placeholder inside the first text is not
    // replaced by the second. The order matters: %1 is the offered version, %2 the running one,
    // and translations may swap their places.
    return tr("Kestrine %1 is available (you have %2). Download and install it now? The app "
              "will save your work, close, update itself, and reopen.")
        .arg(offered, running);
}

QString updateDownloadLabel(const QString& version)
{
    return tr("Downloading Kestrine %1…").arg(version);
}

} // namespace ks::app
