#pragma once
// The rules of the update check: where the manifest lives, which addresses an update may
// come from, the strict reading of the manifest, version order and the once-a-day throttle.

#include <QByteArray>
#include <QString>

#include <optional>

namespace ks::app {

class Settings;

// The maker's hosts: the download host serves the manifest and the installers.
inline constexpr char updateDownloadHost[] = "download.fenwarden.net";
inline constexpr char makerSiteDomain[] = "fenwarden.net";
// The setting that points the update check at another server (a base address such as
// "https://updates.example.org"; only its scheme, host and port count). Only https is
// accepted, and plain http only for a peer on
// 127.0.0.1; anything else leaves the maker's download host in place.
inline constexpr char updateServerKey[] = "general/updateServer";
// Seconds between two automatic checks.
inline constexpr int updateCheckIntervalSeconds = 86400;

// The validated manifest.
struct UpdateInfo
{
    QString version;
    QString installerUrl;
    QString sha256; // 64 upper-case hexadecimal digits
    QString notesUrl; // empty, or an allowed update address

    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

// Where updates come from: the maker's download host over https unless the setting above
// names another server.
struct UpdateServer
{
    QString scheme = QStringLiteral("https");
    QString host = QString::fromLatin1(updateDownloadHost);
    int port = -1; // -1: the scheme's default, and any port is accepted

    friend bool operator==(const UpdateServer&, const UpdateServer&) = default;
};

UpdateServer updateServerFromSettings(const Settings& settings);

// "https://" + the download host + "/latest.json" (or the configured server's feed).
QString updateFeedUrl();
QString updateFeedUrl(const UpdateServer& server);

// A valid https address on the download host, the maker's site or its "www." form; for a
// configured server, an address on that server (same scheme, host and port).
bool isAllowedUpdateUrl(const QString& url);
bool isAllowedUpdateUrl(const QString& url, const UpdateServer& server);

// No value unless the bytes are a JSON object whose version, sha256 and installerUrl pass
// their rules (the installer must come from the download host itself). A notes address
// that is not allowed is dropped, never the manifest.
std::optional<UpdateInfo> parseUpdateInfo(const QByteArray& bytes);
std::optional<UpdateInfo> parseUpdateInfo(const QByteArray& bytes, const UpdateServer& server);

// -1 when a is older than b, 1 when newer, 0 when equal. Parts are compared as numbers,
// missing or non-numeric parts count as 0: 1.2 equals 1.2.0, 1.10 is newer than 1.9.
int compareVersions(const QString& a, const QString& b);
bool isNewerVersion(const QString& running, const QString& candidate);

// Whether an automatic check is due at now, given the last check; both ISO 8601 texts. An
// unreadable now never is; an unreadable or empty last always is.
bool isUpdateCheckDue(const QString& last, const QString& now);

} // namespace ks::app
