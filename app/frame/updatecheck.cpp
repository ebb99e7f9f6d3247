/*
 * Decides which server an update may come from, whether a manifest is acceptable, and whether a
 * version or a check is due. The settings give a server, which then passes through the feed
 * address, the address checks and the manifest reader, so that all of them judge by the same
 * scheme, host and port. The overloads without a server use the default one. Nothing here touches
 * the network or keeps state; bad input ends in a default, a refusal or no value.
 */
#include "app/frame/updatecheck.h"

#include "app/storage/settings.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

// The only address a plain-http update server may have: a peer on this machine.
const QString loopbackHost = u"127.0.0.1"_s;

// Decoded and lower-cased, so that two spellings of one host compare equal.
QString decodedHost(const QUrl& url)
{
    return url.host(QUrl::FullyDecoded).toLower();
}

// With port -1 the port is not compared. Otherwise a missing port counts as the scheme's default:
// a server set to 443 accepts an https address without a port, while one set to 8443 refuses it.
bool isOnServer(const QUrl& url, const UpdateServer& server)
{
    return url.isValid() && url.scheme() == server.scheme
           && decodedHost(url) == server.host.toLower()
           && (server.port == -1 || url.port(server.scheme == u"https" ? 443 : 80)
                                        == server.port);
}

} // namespace

UpdateServer updateServerFromSettings(const Settings& settings)
{
    const std::optional<QString> stored = settings.value(QString::fromLatin1(updateServerKey));
    if (!stored || stored->trimmed().isEmpty())
        return {};
    const QUrl url(stored->trimmed(), QUrl::StrictMode);
    const QString host = decodedHost(url);
    if (!url.isValid() || host.isEmpty())
        return {};
    const bool https = url.scheme() == u"https";
    const bool localPeer = url.scheme() == u"http" && host == loopbackHost;
    if (!https && !localPeer)
        return {};
    // Path, query and user name are left behind; a missing port stays -1 and is not turned into
    // 443.
    return {url.scheme(), host, url.port(-1)};
}

QString updateFeedUrl()
{
    return updateFeedUrl(UpdateServer());
}

QString updateFeedUrl(const UpdateServer& server)
{
    QUrl url;
    url.setScheme(server.scheme);
    url.setHost(server.host);
    url.setPort(server.port);
    url.setPath(u"/latest.json"_s);
    return url.toString();
}

bool isAllowedUpdateUrl(const QString& url)
{
    return isAllowedUpdateUrl(url, UpdateServer());
}

bool isAllowedUpdateUrl(const QString& url, const UpdateServer& server)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid())
        return false;
    if (isOnServer(parsed, server))
        return true;
    // The maker's site holds release notes whichever server offers the update.
    const QString site = QString::fromLatin1(makerSiteDomain);
    const QString host = decodedHost(parsed);
    return parsed.scheme() == u"https" && (host == site || host == u"www."_s + site);
}

std::optional<UpdateInfo> parseUpdateInfo(const QByteArray& bytes)
{
    return parseUpdateInfo(bytes, UpdateServer());
}

std::optional<UpdateInfo> parseUpdateInfo(const QByteArray& bytes, const UpdateServer& server)
{
    static const QRegularExpression versionPattern(u"^\\d+(\\.\\d+){0,3}$"_s);
    static const QRegularExpression sha256Pattern(u"^[0-9A-F]{64}$"_s);

    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    UpdateInfo info;
    // A missing member or one that is no string reads as empty, so a version given as the JSON
    // number 1.2 fails the pattern below.
    info.version = object.value(u"version"_s).toString().trimmed();
    info.installerUrl = object.value(u"installerUrl"_s).toString().trimmed();
    // Upper-cased before the pattern is tried, so lower-case digests pass too.
    info.sha256 = object.value(u"sha256"_s).toString().trimmed().toUpper();
    info.notesUrl = object.value(u"notesUrl"_s).toString().trimmed();

    if (!versionPattern.match(info.version).hasMatch())
        return std::nullopt;
    if (!sha256Pattern.match(info.sha256).hasMatch())
        return std::nullopt;
    // The stricter check: an address on the maker's site is enough for the notes but not for the
    // installer.
    if (!isOnServer(QUrl(info.installerUrl, QUrl::TolerantMode), server))
        return std::nullopt;
    if (!info.notesUrl.isEmpty() && !isAllowedUpdateUrl(info.notesUrl, server))
        info.notesUrl.clear();
    return info;
}

int compareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    const qsizetype count = std::max(left.size(), right.size());
    // The first differing part decides: for 1.10 and 1.9 the first parts tie, then 10 against 9
    // gives 1.
    for (qsizetype i = 0; i < count; ++i) {
        const int x = i < left.size() ? left.at(i).toInt(nullptr, 10) : 0;
        const int y = i < right.size() ? right.at(i).toInt(nullptr, 10) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool isNewerVersion(const QString& running, const QString& candidate)
{
    return compareVersions(running, candidate) == -1;
}

bool isUpdateCheckDue(const QString& last, const QString& now)
{
    const QDateTime current = QDateTime::fromString(now, Qt::ISODate);
    if (!current.isValid())
        return false;
    const QDateTime previous = QDateTime::fromString(last, Qt::ISODate);
    if (!previous.isValid())
        return true;
    // The limit itself counts as due: 86399 seconds after the last check is too early, 86400 is
    // not.
    return previous.secsTo(current) >= updateCheckIntervalSeconds;
}

} // namespace ks::app
