/*
 * Covers the parts of the update check that need no network: reading the manifest, deciding which
 * addresses may be used, comparing versions and timing the automatic check. The manifest tests
 * start from one good object and change a single field, so each refusal has one cause. An optional
 * configured server passes through the same functions and replaces the maker's hosts. Versions and
 * times are passed in as text, so no test depends on the clock.
 */
#include "app/frame/updatecheck.h"

#include "support/memorysettings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

// 64 hexadecimal digits, the length of a SHA-256 digest. Lower case is deliberate, since the
// parser is expected to return it in upper case.
const QString digest = u"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"_s;
const QString installer = u"https://download.fenwarden.net/Kestrine-1.2.3-Setup.exe"_s;

QByteArray manifest(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

QJsonObject goodManifest()
{
    return {{u"version"_s, u"1.2.3"_s}, {u"installerUrl"_s, installer},
            {u"sha256"_s, digest}, {u"notesUrl"_s, u"https://fenwarden.net/notes/1.2.3"_s}};
}

// Takes the object by value and changes the copy. A default QJsonValue is null, not undefined, so
// inserting it keeps the key with a null value instead of removing it.
QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object.insert(key, value);
    return object;
}

TEST(UpdateManifest, AcceptsOnlyStrictManifests)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool accepted;
    };
    // A version is one to four groups of ASCII digits, given as a JSON string. The digest must
    // have exactly 64 hexadecimal digits. The installer must come over https from the download
    // host alone, compared as a whole name without regard to case: a longer name that merely
    // begins with it is refused, and so is the maker's main site.
    const std::vector<Case> cases = {
        {"good", manifest(goodManifest()), true},
        {"not JSON", "version=1.2.3", false},
        {"an array", "[{\"version\":\"1.2.3\"}]", false},
        {"four parts", manifest(with(goodManifest(), u"version"_s, u"1.2.3.4"_s)), true},
        {"five parts", manifest(with(goodManifest(), u"version"_s, u"1.2.3.4.5"_s)), false},
        {"leading letter", manifest(with(goodManifest(), u"version"_s, u"v1.2"_s)), false},
        {"pre-release", manifest(with(goodManifest(), u"version"_s, u"1.2-beta"_s)), false},
        {"non-ASCII digits",
         manifest(with(goodManifest(), u"version"_s, u"\u0661.\u0662"_s)), false},
        {"version as a number", manifest(with(goodManifest(), u"version"_s, 2)), false},
        {"no version", manifest(with(goodManifest(), u"version"_s, QJsonValue())), false},
        {"63 digits", manifest(with(goodManifest(), u"sha256"_s, digest.left(63))), false},
        {"65 digits", manifest(with(goodManifest(), u"sha256"_s, digest + u"a"_s)), false},
        {"not hexadecimal",
         manifest(with(goodManifest(), u"sha256"_s, digest.left(63) + u"g"_s)), false},
        {"installer over http",
         manifest(with(goodManifest(), u"installerUrl"_s,
                       u"http://download.fenwarden.net/k.exe"_s)), false},
        {"installer on the maker's site",
         manifest(with(goodManifest(), u"installerUrl"_s, u"https://fenwarden.net/k.exe"_s)),
         false},
        {"installer on another host",
         manifest(with(goodManifest(), u"installerUrl"_s,
                       u"https://download.fenwarden.net.evil.example/k.exe"_s)), false},
        {"installer host in capitals",
         manifest(with(goodManifest(), u"installerUrl"_s,
                       u"https://DOWNLOAD.Fenwarden.NET/k.exe"_s)), true},
        {"no installer", manifest(with(goodManifest(), u"installerUrl"_s, u""_s)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseUpdateInfo(c.bytes).has_value(), c.accepted);
    }
}

TEST(UpdateManifest, NormalisesTheFieldsItKeeps)
{
    QJsonObject object = goodManifest();
    // Surrounding blanks and line ends are trimmed before the strict checks, so this is accepted
    // as "1.2".
    object.insert(u"version"_s, u"  1.2 \n"_s);
    object.insert(u"sha256"_s, u" "_s + digest + u" "_s);
    object.insert(u"extra"_s, u"ignored"_s);
    const std::optional<UpdateInfo> info = parseUpdateInfo(manifest(object));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, u"1.2"_s);
    EXPECT_EQ(info->sha256, digest.toUpper());
    EXPECT_EQ(info->installerUrl, installer);
    EXPECT_EQ(info->notesUrl, u"https://fenwarden.net/notes/1.2.3"_s);

    struct Case
    {
        const char* name;
        QString notes;
        QString kept;
    };
    // The notes address is optional. One that is not allowed is emptied while the manifest is
    // still accepted, unlike a bad installer address, which refuses the whole manifest. Notes may
    // also come from any of the maker's three hosts, not just the download host.
    const std::vector<Case> cases = {
        {"foreign host dropped", u"https://example.org/notes"_s, QString()},
        {"http dropped", u"http://fenwarden.net/notes"_s, QString()},
        {"www kept", u"https://www.fenwarden.net/n"_s, u"https://www.fenwarden.net/n"_s},
        {"download host kept", u"https://download.fenwarden.net/n"_s,
         u"https://download.fenwarden.net/n"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseUpdateInfo(manifest(with(goodManifest(), u"notesUrl"_s, c.notes)));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->notesUrl, c.kept);
    }
}

TEST(UpdateManifest, AllowsHttpsOnTheMakersThreeHostsOnly)
{
    struct Case
    {
        const char* url;
        bool allowed;
    };
    // Scheme and host are both checked, and the host must match in full. A subdomain not on the
    // list, a longer name that begins with an allowed one, and an allowed name in the query are
    // all refused.
    const std::vector<Case> cases = {
        {"https://download.fenwarden.net/latest.json", true},
        {"https://fenwarden.net/", true},
        {"https://www.fenwarden.net/news", true},
        {"https://WWW.FENWARDEN.NET/news", true},
        {"http://fenwarden.net/", false},
        {"ftp://fenwarden.net/", false},
        {"https://shop.fenwarden.net/", false},
        {"https://fenwarden.net.example.org/", false},
        {"https://example.org/?fenwarden.net", false},
        {"", false},
        {"not a url at all", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isAllowedUpdateUrl(QString::fromUtf8(c.url)), c.allowed);
    }
    EXPECT_EQ(updateFeedUrl(), u"https://download.fenwarden.net/latest.json"_s);
}

TEST(UpdateManifest, ConfiguredServerMustBeHttpsOrALocalPeer)
{
    struct Case
    {
        const char* name;
        std::optional<QString> setting;
        QString feed;
    };
    const QString makers = u"https://download.fenwarden.net/latest.json"_s;
    // A setting that is blank or refused falls back to the maker's feed and is not reported as an
    // error. Only scheme, host and port are taken from an accepted one: the path "/base" is
    // dropped and the feed is always latest.json at the root. Plain http is accepted for the
    // numeric loopback address but not for the name localhost.
    const std::vector<Case> cases = {
        {"absent", std::nullopt, makers},
        {"blank", u"  "_s, makers},
        {"https host", u"https://updates.example.org/base"_s,
         u"https://updates.example.org/latest.json"_s},
        {"local peer", u"http://127.0.0.1:8123"_s, u"http://127.0.0.1:8123/latest.json"_s},
        {"plain http elsewhere is refused", u"http://updates.example.org"_s, makers},
        {"plain http to a name for this machine is refused", u"http://localhost:8123"_s, makers},
        {"other schemes are refused", u"file:///tmp/latest.json"_s, makers},
        {"garbage", u"::::"_s, makers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MemorySettings settings;
        if (c.setting)
            settings.setValue(QString::fromLatin1(updateServerKey), *c.setting);
        EXPECT_EQ(updateFeedUrl(updateServerFromSettings(settings)), c.feed);
    }

    // A configured peer serves the installer itself, on its own port.
    const UpdateServer peer{u"http"_s, u"127.0.0.1"_s, 8123};
    const auto accepted = parseUpdateInfo(
        manifest(with(goodManifest(), u"installerUrl"_s, u"http://127.0.0.1:8123/k.exe"_s)),
        peer);
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(isAllowedUpdateUrl(u"http://127.0.0.1:8123/notes"_s, peer));
    EXPECT_FALSE(isAllowedUpdateUrl(u"http://127.0.0.1:9999/notes"_s, peer));
    // The configured server takes the place of the maker's hosts and is not added to them, so even
    // the good manifest is refused here.
    EXPECT_FALSE(parseUpdateInfo(manifest(goodManifest()), peer));
    EXPECT_FALSE(parseUpdateInfo(
        manifest(with(goodManifest(), u"installerUrl"_s, u"http://127.0.0.1:9999/k.exe"_s)),
        peer));
}

TEST(UpdateVersions, ComparesNumericPartsWithMissingPartsAsZero)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    const std::vector<Case> cases = {
        {"0.1.2", "0.1.10", -1}, {"2", "1.9.9", 1}, {"1.x", "1.0", 0}, {"1.2", "1.2.0", 0},
        {"1.10", "1.9", 1},      {"0.1.2", "0.1.2", 0}, {"", "0", 0},  {"1..2", "1.0.2", 0},
        {"1.2.3.4", "1.2.3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const QString a = QString::fromLatin1(c.a);
        const QString b = QString::fromLatin1(c.b);
        EXPECT_EQ(compareVersions(a, b), c.expected);
        // Swapping the arguments must flip the sign, which each row then checks for both orders.
        EXPECT_EQ(compareVersions(b, a), -c.expected);
        // The first argument is the version at hand and the second the candidate: the answer is
        // true only when the second is higher, and equal versions are not newer.
        EXPECT_EQ(isNewerVersion(a, b), c.expected == -1);
    }
}

TEST(UpdateVersions, AutomaticCheckIsDueOnceADay)
{
    const QString now = u"2024-05-10T12:00:00"_s;
    struct Case
    {
        const char* name;
        QString last;
        QString now;
        bool due;
    };
    // A check is due once 86400 seconds have passed, the exact second included. A last check in
    // the future gives a negative age, so none is due until a full day after that time. An
    // unreadable last check counts as never, but an unreadable present time means not due, even
    // when no check was ever made.
    const std::vector<Case> cases = {
        {"never checked", QString(), now, true},
        {"unreadable last", u"yesterday"_s, now, true},
        {"86399 s ago", u"2024-05-09T12:00:01"_s, now, false},
        {"86400 s ago", u"2024-05-09T12:00:00"_s, now, true},
        {"last in the future", u"2024-05-11T00:00:00"_s, now, false},
        {"a day after a future last", u"2024-05-11T00:00:00"_s, u"2024-05-12T00:00:00"_s, true},
        {"unreadable now", QString(), u"soon"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isUpdateCheckDue(c.last, c.now), c.due);
    }
}

} // namespace
} // namespace ks::app
