#include "app/frame/updateinstall.h"

#include "app/net/httpexchange.h"
#include "eventwait.h"
#include "support/floodpeer.h"
#include "support/memorysettings.h"
#include "support/tempproject.h"
#include "updatepeer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

const QString lastKey = u"general/lastUpdateCheck"_s;

QString sha256Lower(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// An "installer" that only writes down how it was started, beside itself.
const QByteArray installerScript =
    "#!/bin/sh\nprintf '%s %s' \"$1\" \"$2\" > \"$(dirname \"$0\")/started.txt\"\n";

TEST(UpdateSchedule, AutomaticCheckRunsOnceADayUnlessSwitchedOff)
{
    const QDateTime now(QDate(2024, 5, 10), QTime(12, 0));
    const QString stamp = now.toString(Qt::ISODate);
    struct Case
    {
        const char* name;
        std::optional<QString> autoCheck;
        std::optional<QString> last;
        bool runs;
    };
    const std::vector<Case> cases = {
        {"first start", std::nullopt, std::nullopt, true},
        {"switched off", u"false"_s, std::nullopt, false},
        {"False with a capital is still on", u"False"_s, std::nullopt, true},
        {"second start within a day", std::nullopt, u"2024-05-10T08:00:00"_s, false},
        {"a day later", u"true"_s, u"2024-05-09T12:00:00"_s, true},
        {"unreadable last check", std::nullopt, u"garbage"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MemorySettings settings;
        if (c.autoCheck)
            settings.setValue(u"general/autoUpdateCheck", *c.autoCheck);
        if (c.last)
            settings.setValue(lastKey, *c.last);
        EXPECT_EQ(claimAutomaticUpdateCheck(settings, now), c.runs);
        // The time stamp is written before the check runs, and only when it runs.
        EXPECT_EQ(settings.value(lastKey), c.runs ? std::optional<QString>(stamp) : c.last);
    }
}

class UpdateFlowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.isListening());
        server = {u"http"_s, u"127.0.0.1"_s, peer.port()};
    }

    QByteArray manifest(const QString& version, const QString& sha256) const
    {
        return QJsonDocument(QJsonObject{
                                 {u"version"_s, version},
                                 {u"installerUrl"_s, peer.url(u"/setup.exe"_s)},
                                 {u"sha256"_s, sha256},
                             })
            .toJson();
    }

    UpdateCheckResult check(int timeoutMs = 5000)
    {
        std::optional<UpdateCheckResult> result;
        requestUpdateManifest(nullptr, server, u"0.1.2"_s,
                              [&](const UpdateCheckResult& r) { result = r; });
        EXPECT_TRUE(test::processEventsUntil([&] { return result.has_value(); }, timeoutMs));
        return result.value_or(UpdateCheckResult{});
    }

    InstallerResult download(const UpdateInfo& update, const QString& folder,
                             std::vector<int>* progress = nullptr, bool cancel = false)
    {
        std::optional<InstallerResult> result;
        HttpExchange* exchange = nullptr;
        exchange = downloadInstaller(
            nullptr, update, folder,
            [&](int percent) {
                if (progress)
                    progress->push_back(percent);
                if (cancel && exchange)
                    exchange->abort();
            },
            [&](const InstallerResult& r) { result = r; });
        EXPECT_TRUE(test::processEventsUntil([&] { return result.has_value(); }));
        return result.value_or(InstallerResult{});
    }

    test::UpdatePeer peer;
    UpdateServer server;
    test::TempDir dir;
};

TEST_F(UpdateFlowTest, CheckReportsNewerSameUnreadableAndUnreachable)
{
    const QString digest = sha256Lower(installerScript);
    struct Case
    {
        const char* name;
        test::PeerRoute manifest;
        UpdateCheckStatus status;
        const char* message; // start of the interactive message; empty: none
    };
    const std::vector<Case> cases = {
        {"newer version", {200, manifest(u"0.2"_s, digest)}, UpdateCheckStatus::NewerVersion,
         ""},
        {"same version", {200, manifest(u"0.1.2.0"_s, digest)}, UpdateCheckStatus::UpToDate,
         "You're up to date — Kestrine 0.1.2 is the newest version."},
        {"older version", {200, manifest(u"0.1"_s, digest)}, UpdateCheckStatus::UpToDate,
         "You're up to date"},
        {"bad digest", {200, manifest(u"0.2"_s, u"abc"_s)}, UpdateCheckStatus::Unreadable,
         "The update information could not be read."},
        {"not JSON", {200, "<html>"}, UpdateCheckStatus::Unreadable,
         "The update information could not be read."},
        {"server error", {500, "oops"}, UpdateCheckStatus::NetworkError,
         "Could not reach the update service: "},
        // A manifest is a few lines; a server sending megabytes is cut off, not read.
        {"larger than a manifest can be", {200, QByteArray(2 * 1024 * 1024, ' ')},
         UpdateCheckStatus::NetworkError,
         "Could not reach the update service: The update server sent more than 1 MB; the "
         "download was stopped."},
        {"a manifest that never ends, its length not announced",
         {200, QByteArray(64 * 1024, ' '), false, true}, UpdateCheckStatus::NetworkError,
         "Could not reach the update service: The update server sent more than 1 MB; the "
         "download was stopped."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.route(u"/latest.json"_s, c.manifest);
        const UpdateCheckResult result = check();
        EXPECT_EQ(result.status, c.status);
        const std::optional<UpdateMessage> message = updateCheckMessage(result, u"0.1.2"_s);
        if (*c.message == '\0') {
            EXPECT_FALSE(message);
            ASSERT_TRUE(result.update);
            EXPECT_EQ(result.update->version, u"0.2"_s);
            EXPECT_EQ(result.update->sha256, digest.toUpper());
        } else {
            ASSERT_TRUE(message);
            EXPECT_EQ(message->title, u"Check for Updates"_s);
            EXPECT_TRUE(message->text.startsWith(QString::fromUtf8(c.message)))
                << message->text.toStdString();
            EXPECT_EQ(message->warning, c.status != UpdateCheckStatus::UpToDate);
            EXPECT_FALSE(result.update);
        }
    }
    EXPECT_EQ(peer.requestedPaths().size(), cases.size());
}

// What the client holds of a hostile manifest stays a small multiple of its limit of 1 MB:
// the network side used to read on as fast as the server sent, and an endless manifest was
// refused as more than 1 MB only after 2.7 GB had come in. Measured is the most memory the
// process held meanwhile (where that cannot be read, the bytes the client took from the peer,
// all it can have held besides some buffering in the system). The window's thread is kept
// busy for a while first, as a loaded machine keeps it, so that whatever the network side
// reads ahead of it shows. A chunked manifest, endless or with one chunk announced as 10 GB,
// was still held by the gigabyte while the network library read it.
TEST_F(UpdateFlowTest, WhatIsHeldOfAHostileManifestStaysNearTheLimit)
{
    const qint64 limit = 1024 * 1024;
    const qint64 bound = 4 * limit + 16 * 1024 * 1024;
    const QString tooLarge = u"The update server sent more than 1 MB; the download was stopped."_s;
    struct Case
    {
        const char* name;
        test::FloodPeer::Mode mode;
        int totalTimeoutMs;
        QString error;
        UpdateCheckStatus status = UpdateCheckStatus::NetworkError;
        qint64 capBytes = 512LL * 1024 * 1024;
    };
    const std::vector<Case> cases = {
        {"endless, as fast as it is read", test::FloodPeer::Mode::Endless, 60000, tooLarge},
        {"a length announced beyond the limit", test::FloodPeer::Mode::Announced, 60000,
         tooLarge},
        {"a trickle that is never idle", test::FloodPeer::Mode::Trickle, 1500,
         u"The update server did not finish within 1 second; the download was stopped."_s},
        // Asked for uncompressed, a compressed answer comes as the bytes sent: counted like
        // any other, and no manifest. Taken in by the network side, an endless one was held
        // by the half gigabyte.
        {"compressed, endless", test::FloodPeer::Mode::Compressed, 60000, tooLarge},
        {"half a megabyte compressed, kept as sent", test::FloodPeer::Mode::Compressed, 60000,
         {}, UpdateCheckStatus::Unreadable, 512 * 1024},
        {"chunked, endless", test::FloodPeer::Mode::Chunked, 60000, tooLarge},
        {"a chunk announced beyond the limit", test::FloodPeer::Mode::HugeChunk, 60000,
         tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FloodPeer flood(c.mode, c.capBytes);
        ASSERT_TRUE(flood.isListening());
        // The whole download's time is lowered for the trickle alone, to meet it at once.
        const ScopedUpdateDownloadLimits limits(limit, c.totalTimeoutMs);
        server = {u"http"_s, u"127.0.0.1"_s, flood.port()};
        QTimer::singleShot(0, [] { QThread::msleep(1500); });
        const test::PeakMemory memory;
        const UpdateCheckResult checked = check(30000);
        const std::optional<qint64> held = memory.growth();
        EXPECT_EQ(checked.status, c.status);
        EXPECT_EQ(checked.errorText, c.error);
        // The peer counts what was sent, which the client may also have read and dropped.
        if (held)
            EXPECT_LE(*held, bound) << "the most memory the client held beyond its start";
        else
            EXPECT_LE(flood.bytesSent(), bound) << "bytes taken from the peer";
    }
}

// A server that keeps sending a byte now and then is never idle, so only the limit on the
// whole download stops it: the manifest and the installer alike, each with the reason. The
// limits are lowered here, so that they are met at once.
TEST_F(UpdateFlowTest, ADownloadThatNeverEndsIsStoppedWithTheReason)
{
    const ScopedUpdateDownloadLimits limits(1024 * 1024, 1500);
    peer.route(u"/latest.json"_s, {200, "{", false, true});
    const UpdateCheckResult checked = check();
    EXPECT_EQ(checked.status, UpdateCheckStatus::NetworkError);
    EXPECT_EQ(checked.errorText,
              u"The update server did not finish within 1 second; the download was stopped."_s);

    peer.route(u"/setup.exe"_s, {200, "MZ", false, true});
    UpdateInfo update;
    update.version = u"9.1.0"_s;
    update.installerUrl = peer.url(u"/setup.exe"_s);
    update.sha256 = sha256Lower(installerScript).toUpper();
    const InstallerResult downloaded = download(update, dir.filePath(u"KestrineUpdate"_s));
    EXPECT_EQ(downloaded.status, InstallerStatus::Failed);
    EXPECT_EQ(downloaded.errorText,
              u"The update server did not finish within 1 second; the download was stopped."_s);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"KestrineUpdate/Kestrine-9.1.0-Setup.exe"_s)));
}

// The manifest and the installer come from the update server itself: a redirect to another
// server is not followed, and the message names where it pointed. A redirect within the
// server is followed.
TEST_F(UpdateFlowTest, ARedirectToAnotherServerIsRefusedNamingIt)
{
    test::UpdatePeer elsewhere;
    ASSERT_TRUE(elsewhere.isListening());
    const QString digest = sha256Lower(installerScript);
    elsewhere.route(u"/latest.json"_s, {200, manifest(u"9.1.0"_s, digest)});
    elsewhere.route(u"/setup.exe"_s, {200, installerScript});
    const QString refused = u"The server redirected the request to another server, "
                            "http://127.0.0.1:%1; the redirect was not followed."_s.arg(
                                elsewhere.port());

    peer.route(u"/latest.json"_s,
               {302, "moved", false, false, elsewhere.url(u"/latest.json"_s).toUtf8()});
    const UpdateCheckResult checked = check();
    EXPECT_EQ(checked.status, UpdateCheckStatus::NetworkError);
    EXPECT_FALSE(checked.update);
    const std::optional<UpdateMessage> checkMessage = updateCheckMessage(checked, u"0.1.2"_s);
    ASSERT_TRUE(checkMessage);
    EXPECT_EQ(checkMessage->text, u"Could not reach the update service: "_s + refused);

    peer.route(u"/setup.exe"_s,
               {302, "moved", false, false, elsewhere.url(u"/setup.exe"_s).toUtf8()});
    const UpdateInfo update{u"9.1.0"_s, peer.url(u"/setup.exe"_s), digest.toUpper(), {}};
    const InstallerResult downloaded = download(update, dir.filePath(u"KestrineUpdate"_s));
    EXPECT_EQ(downloaded.status, InstallerStatus::Failed);
    const std::optional<UpdateMessage> downloadMessage = installerMessage(downloaded);
    ASSERT_TRUE(downloadMessage);
    EXPECT_EQ(downloadMessage->text, u"The download failed: "_s + refused);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"KestrineUpdate"_s)));
    EXPECT_TRUE(elsewhere.requestedPaths().isEmpty());

    peer.route(u"/latest.json"_s, {302, "moved", false, false, "/feed/latest.json"});
    peer.route(u"/feed/latest.json"_s, {200, manifest(u"9.1.0"_s, digest)});
    EXPECT_EQ(check().status, UpdateCheckStatus::NewerVersion);
}

TEST_F(UpdateFlowTest, VerifiedInstallerIsSavedPrivatelyAndStartedWithItsArguments)
{
    peer.route(u"/latest.json"_s, {200, manifest(u"9.1.0"_s, sha256Lower(installerScript))});
    peer.route(u"/setup.exe"_s, {200, installerScript});
    const UpdateCheckResult found = check();
    ASSERT_EQ(found.status, UpdateCheckStatus::NewerVersion);

    const QString folder = dir.filePath(u"KestrineUpdate"_s);
    ASSERT_TRUE(dir.write(u"KestrineUpdate/Kestrine-9.1.0-Setup.exe"_s, "an earlier download"));
    std::vector<int> progress;
    const InstallerResult saved = download(*found.update, folder, &progress);
    ASSERT_EQ(saved.status, InstallerStatus::Saved);
    EXPECT_FALSE(installerMessage(saved));
    EXPECT_EQ(saved.filePath, folder + u"/Kestrine-9.1.0-Setup.exe"_s);
    EXPECT_EQ(dir.read(u"KestrineUpdate/Kestrine-9.1.0-Setup.exe"_s), installerScript);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);

#ifndef Q_OS_WIN
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());

    ASSERT_TRUE(startInstaller(saved.filePath, found.update->sha256));
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return dir.read(u"KestrineUpdate/started.txt"_s) == "/SILENT /RELAUNCH"; }));

    // A file changed after it was saved is never started.
    QFile::remove(dir.filePath(u"KestrineUpdate/started.txt"_s));
    ASSERT_TRUE(dir.write(u"KestrineUpdate/Kestrine-9.1.0-Setup.exe"_s,
                          installerScript + "# changed\n"));
    QFile::setPermissions(saved.filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
    EXPECT_FALSE(startInstaller(saved.filePath, found.update->sha256));
    test::processEventsFor(200);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"KestrineUpdate/started.txt"_s)));
#endif
    EXPECT_FALSE(startInstaller(folder + u"/missing.exe"_s, found.update->sha256));
}

TEST_F(UpdateFlowTest, FailedDownloadsWriteNothingAndSayWhy)
{
    const QString version = u"9.1.0"_s;
    UpdateInfo update{version, peer.url(u"/setup.exe"_s), sha256Lower(installerScript).toUpper(),
                      {}};
    struct Case
    {
        const char* name;
        test::PeerRoute installer;
        bool cancel;
        InstallerStatus status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"digest mismatch", {200, installerScript + "tampered"}, false,
         InstallerStatus::IntegrityFailed,
         "The downloaded installer failed its integrity check and was discarded. Nothing was "
         "installed."},
        {"server error", {500, "oops"}, false, InstallerStatus::Failed,
         "The download failed: "},
        {"cancelled", {200, QByteArray(4096, 'x'), true}, true, InstallerStatus::Cancelled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.route(u"/setup.exe"_s, c.installer);
        const QString folder = dir.filePath(u"update-"_s + QString::fromUtf8(c.name));
        const InstallerResult result = download(update, folder, nullptr, c.cancel);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.filePath.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder));
        const std::optional<UpdateMessage> message = installerMessage(result);
        if (*c.message == '\0') {
            EXPECT_FALSE(message);
        } else {
            ASSERT_TRUE(message);
            EXPECT_EQ(message->title, u"Update"_s);
            EXPECT_TRUE(message->text.startsWith(QString::fromUtf8(c.message)))
                << message->text.toStdString();
        }
    }
}

TEST_F(UpdateFlowTest, InstallerIsNotSavedWhereItCouldBeSwapped)
{
    const UpdateInfo update{u"9.1.0"_s, peer.url(u"/setup.exe"_s),
                            sha256Lower(installerScript), {}};
    // A folder name already taken by a file.
    ASSERT_TRUE(dir.write(u"taken"_s, "file"));
    InstallerResult result =
        saveVerifiedInstaller(installerScript, update, dir.filePath(u"taken"_s));
    EXPECT_EQ(result.status, InstallerStatus::NotSaved);
    EXPECT_EQ(installerMessage(result)->text, u"The installer could not be saved to disk."_s);
#ifndef Q_OS_WIN
    // A link planted where the folder should be.
    ASSERT_TRUE(dir.write(u"elsewhere/keep.txt"_s, "x"));
    ASSERT_TRUE(QFile::link(dir.filePath(u"elsewhere"_s), dir.filePath(u"link"_s)));
    result = saveVerifiedInstaller(installerScript, update, dir.filePath(u"link"_s));
    EXPECT_EQ(result.status, InstallerStatus::NotSaved);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"elsewhere/Kestrine-9.1.0-Setup.exe"_s)));
#endif
    EXPECT_TRUE(installerFolder().endsWith(u"/KestrineUpdate"_s));
    EXPECT_EQ(installerFileName(u"1.2.3"_s), u"Kestrine-1.2.3-Setup.exe"_s);
}

TEST(UpdateTexts, CarryTheVersions)
{
    EXPECT_EQ(updateButtonText(u"1.2"_s), u"Update available: 1.2 — Install…"_s);
    EXPECT_EQ(updateQuestionText(u"1.2"_s, u"0.1.2"_s),
              u"Kestrine 1.2 is available (you have 0.1.2). Download and install it now? The "
              "app will save your work, close, update itself, and reopen."_s);
    EXPECT_EQ(updateDownloadLabel(u"1.2"_s), u"Downloading Kestrine 1.2…"_s);
}

} // namespace
} // namespace ks::app
