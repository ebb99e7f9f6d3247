#include "app/ai/httpaiprovider.h"

#include "app/ai/aihttp.h"
#include "fakeaiserver.h"
#include "support/floodpeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using test::CannedReply;
using test::FakeAiServer;

class HttpAiProviderTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.isListening()); }

    AiSettings settings(const QString& key = {}) const
    {
        AiSettings ai;
        ai.endpoint = server.url();
        ai.model = u"local-model"_s;
        ai.apiKey = key;
        return ai;
    }

    static AiRequest hello()
    {
        AiRequest request;
        request.messages = {{u"user"_s, u"Hello"_s, {}, {}}};
        return request;
    }

    FakeAiServer server;
};

TEST_F(HttpAiProviderTest, NotConfiguredSendsNothing)
{
    struct Case
    {
        const char* name;
        QString endpoint;
        QString model;
    };
    for (const Case& c : std::vector<Case>{{"no endpoint", {}, u"m"_s},
                                           {"no model", server.url(), {}}}) {
        SCOPED_TRACE(c.name);
        AiSettings ai;
        ai.endpoint = c.endpoint;
        ai.model = c.model;
        HttpAiProvider provider(ai);
        EXPECT_FALSE(provider.isConfigured());
        const AiResponse response = provider.complete(hello());
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.error,
                  u"AI is not configured: set an endpoint and model in AI \u25B8 Settings."_s);
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HttpAiProviderTest, PostsTheRequestWithKeyAndModel)
{
    struct Case
    {
        const char* name;
        QString key;
        QString requestModel;
        QByteArray authorization; // empty: no header
        QString sentModel;
    };
    const std::vector<Case> cases = {
        {"no key, settings' model", {}, {}, {}, u"local-model"_s},
        {"key as bearer, request's own model", u"sk-test-1"_s, u"other"_s,
         "Bearer sk-test-1", u"other"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = server.requestCount();
        server.enqueue(CannedReply::json(test::chatReply(u"Hi there"_s, 3, 2)));
        AiRequest request = hello();
        request.model = c.requestModel;
        request.temperature = 0.1;
        HttpAiProvider provider(settings(c.key));
        ASSERT_TRUE(provider.isConfigured());
        const AiResponse response = provider.complete(request);
        ASSERT_TRUE(response.ok) << response.error.toStdString();
        EXPECT_EQ(response.text, u"Hi there"_s);
        EXPECT_EQ(response.usage, (AiUsage{3, 2, 5}));

        ASSERT_EQ(server.requestCount(), before + 1);
        const test::RecordedRequest sent = server.requests().back();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.path, "/v1/chat/completions");
        EXPECT_EQ(sent.headers.value("content-type"), "application/json");
        EXPECT_EQ(sent.headers.contains("authorization"), !c.authorization.isEmpty());
        EXPECT_EQ(sent.headers.value("authorization"), c.authorization);
        EXPECT_EQ(sent.json().value(u"model"_s).toString(), c.sentModel);
        EXPECT_DOUBLE_EQ(sent.json().value(u"temperature"_s).toDouble(), 0.1)
            << "the request's temperature goes out, not the settings'";
        EXPECT_EQ(sent.json().value(u"messages"_s).toArray().size(), 1);
    }
}

TEST_F(HttpAiProviderTest, TurnsServiceFailuresIntoMessages)
{
    struct Case
    {
        const char* name;
        CannedReply reply;
        bool ok;
        QString error; // empty: only checked to be non-empty
    };
    const std::vector<Case> cases = {
        {"error status with the service's message",
         CannedReply::json(R"({"error":{"message":"Invalid API key"}})", 401), false,
         u"Invalid API key"_s},
        {"error status with an HTML page",
         {502, "<html><body>Bad gateway</body></html>", "text/html",
          CannedReply::Mode::Answer},
         false, u"Malformed response from the model."_s},
        {"malformed JSON", CannedReply::json("{\"choices\": [", 200), false,
         u"Malformed response from the model."_s},
        {"choices win whatever the status",
         CannedReply::json(QJsonDocument(test::chatReply(u"still fine"_s)).toJson(), 500),
         true, {}},
        {"connection dropped without a reply", CannedReply::drop(), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.reply);
        HttpAiProvider provider(settings(u"sk-never-shown"_s));
        const AiResponse response = provider.complete(hello());
        EXPECT_EQ(response.ok, c.ok);
        if (!c.ok) {
            EXPECT_FALSE(response.error.isEmpty());
            EXPECT_FALSE(response.error.contains(u"sk-never-shown"_s));
            EXPECT_TRUE(response.text.isEmpty());
            EXPECT_TRUE(response.toolCalls.empty());
        }
        if (!c.error.isEmpty()) {
            EXPECT_EQ(response.error, c.error);
        }
    }
}

TEST_F(HttpAiProviderTest, UnreachableServiceGivesTheTransportText)
{
    QString deadUrl;
    {
        FakeAiServer gone;
        deadUrl = gone.url();
    }
    AiSettings ai = settings();
    ai.endpoint = deadUrl;
    const AiResponse response = HttpAiProvider(ai).complete(hello());
    EXPECT_FALSE(response.ok);
    EXPECT_TRUE(response.error.contains(u"refused"_s, Qt::CaseInsensitive))
        << response.error.toStdString();
}

TEST_F(HttpAiProviderTest, SilentServiceIsAbortedAfterTheTransferTimeout)
{
    // The provider waits 60 s; the shared exchange is driven here with a short timeout.
    server.enqueue(CannedReply::silent());
    const AiHttpReply reply = postAiJson(server.url(), u"sk-x"_s, "{}", 300);
    EXPECT_TRUE(reply.transportError);
    EXPECT_TRUE(reply.body.isEmpty());
    EXPECT_TRUE(reply.errorText.contains(u"cancel"_s, Qt::CaseInsensitive)
                || reply.errorText.contains(u"timed out"_s, Qt::CaseInsensitive))
        << reply.errorText.toStdString();
}

// What the client holds of a hostile reply stays a small multiple of its limit. The network
// side used to read on as fast as the peer sent while the reader caught up, and an endless
// reply was refused as larger than 16 MB only after 0.5 to 1 GB had come in. Measured is the
// most memory the process held meanwhile (where that cannot be read, the bytes the client
// took from the peer, all it can have held besides some buffering in the system). The reading
// thread is kept busy for a while first, as a loaded machine keeps it, so that whatever the
// network side reads ahead of it shows. A compressed reply was taken in by the network side
// beyond any read-ahead, and an endless one was refused as larger than 16 MB only once half a
// gigabyte was held: the reply is asked for uncompressed, and one compressed anyway comes as
// the bytes sent, counted like any other. A chunked reply went past any read-ahead the
// network library was given, and an endless one was held by the gigabyte: the client reads
// the socket itself now.
TEST(AiHttpBounds, WhatIsHeldOfAHostileReplyStaysNearTheLimit)
{
    const qint64 limit = AiHttpLimits{}.maxReplyBytes;
    const qint64 bound = 4 * limit + 16 * 1024 * 1024;
    const QString tooLarge = u"The service's reply is larger than 16 MB, so it was not read."_s;
    struct Case
    {
        const char* name;
        test::FloodPeer::Mode mode;
        int totalTimeoutMs;
        QString error;
        // The most the peer sends; the reply kept (the bytes as sent) when it is not refused.
        qint64 capBytes = 512LL * 1024 * 1024;
    };
    const std::vector<Case> cases = {
        {"endless, as fast as it is read", test::FloodPeer::Mode::Endless, 60000, tooLarge},
        {"a length announced beyond the limit", test::FloodPeer::Mode::Announced, 60000,
         tooLarge},
        {"a trickle that is never idle", test::FloodPeer::Mode::Trickle, 1000,
         u"The service did not finish its reply within 1 second, so it was stopped."_s},
        {"compressed, endless", test::FloodPeer::Mode::Compressed, 60000, tooLarge},
        {"a megabyte compressed, kept as sent", test::FloodPeer::Mode::Compressed, 60000, {},
         1024 * 1024},
        {"chunked, endless", test::FloodPeer::Mode::Chunked, 60000, tooLarge},
        {"a chunk announced beyond the limit", test::FloodPeer::Mode::HugeChunk, 60000,
         tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FloodPeer peer(c.mode, c.capBytes);
        ASSERT_TRUE(peer.isListening());
        AiHttpLimits limits;
        limits.totalTimeoutMs = c.totalTimeoutMs;
        QTimer::singleShot(0, [] { QThread::msleep(1500); });
        const test::PeakMemory memory;
        const AiHttpReply reply =
            postAiJson(peer.url(u"/v1/chat/completions"_s), {}, "{}", 60000, limits);
        const std::optional<qint64> held = memory.growth();
        EXPECT_EQ(reply.transportError, !c.error.isEmpty());
        EXPECT_EQ(reply.errorText, c.error);
        if (c.error.isEmpty())
            EXPECT_LE(reply.body.size(), c.capBytes + 64 * 1024);
        else
            EXPECT_TRUE(reply.body.isEmpty());
        // The peer counts what was sent, which the client may also have read and dropped.
        if (held)
            EXPECT_LE(*held, bound) << "the most memory the client held beyond its start";
        else
            EXPECT_LE(peer.bytesSent(), bound) << "bytes taken from the peer";
    }
}

// A service that sends too much, or never stops sending, is cut off as surely as one that
// sends nothing: by the size of what it sends (announced or not), by the whole exchange's
// duration, or by the writer's Cancel; nothing of the reply is kept.
TEST_F(HttpAiProviderTest, RepliesAreBoundedInSizeAndDurationAndCanBeCancelled)
{
    const QByteArray kilobyte(1024, 'x');
    struct Case
    {
        const char* name;
        CannedReply reply;
        AiHttpLimits limits;
        int cancelAfterMs; // < 0: never
        QString error;
        bool cancelled;
    };
    const auto limits = [](qint64 bytes, int totalMs) {
        AiHttpLimits l;
        l.maxReplyBytes = bytes;
        l.totalTimeoutMs = totalMs;
        return l;
    };
    const std::vector<Case> cases = {
        {"a long reply announced", CannedReply::json(kilobyte.repeated(200), 500),
         limits(64 * 1024, 60000), -1,
         u"The service's reply is larger than 64 KB, so it was not read."_s, false},
        {"an endless reply of unannounced length", CannedReply::endless(kilobyte.repeated(16)),
         limits(64 * 1024, 60000), -1,
         u"The service's reply is larger than 64 KB, so it was not read."_s, false},
        {"an endless trickle, never idle, within the size", CannedReply::endless("{"),
         limits(1024 * 1024 * 1024, 1000), -1,
         u"The service did not finish its reply within 1 second, so it was stopped."_s, false},
        {"a silent service, cancelled", CannedReply::silent(), limits(1024, 60000), 200,
         u"Cancelled."_s, true},
        {"an endless trickle, cancelled", CannedReply::endless("{"), limits(1024 * 1024, 60000),
         200, u"Cancelled."_s, true},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.reply);
        c.limits.cancel = makeAiCancelFlag();
        QFuture<void> canceller;
        if (c.cancelAfterMs >= 0)
            canceller = QtConcurrent::run([flag = c.limits.cancel, after = c.cancelAfterMs] {
                QThread::msleep(after);
                flag->store(true);
            });
        const AiHttpReply reply = postAiJson(server.url(), u"sk-x"_s, "{}", 60000, c.limits);
        canceller.waitForFinished();
        EXPECT_TRUE(reply.transportError);
        EXPECT_TRUE(reply.body.isEmpty());
        EXPECT_EQ(reply.errorText, c.error);
        EXPECT_EQ(reply.cancelled, c.cancelled);
    }

    // The provider passes its flag on and says so in the response.
    server.enqueue(CannedReply::silent());
    const AiCancelFlag cancel = makeAiCancelFlag();
    QFuture<void> canceller = QtConcurrent::run([cancel] {
        QThread::msleep(200);
        cancel->store(true);
    });
    const AiResponse response = HttpAiProvider(settings(), cancel).complete(hello());
    canceller.waitForFinished();
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.error, u"Cancelled."_s);
}

// A redirect to another server is not followed, since the key would go with the request;
// the message names where the service pointed (scheme, host and port only, hosts in their
// encoded form). A redirect within the same server is followed.
TEST_F(HttpAiProviderTest, ARedirectToAnotherServerIsRefusedNamingIt)
{
    FakeAiServer elsewhere;
    ASSERT_TRUE(elsewhere.isListening());
    const auto refused = [](const QString& target) {
        return u"The server redirected the request to another server, %1; the redirect was "
               "not followed."_s.arg(target);
    };
    struct Case
    {
        const char* name;
        QByteArray location;
        QString error;
    };
    const std::vector<Case> cases = {
        {"another port on the same machine", elsewhere.url().toUtf8(),
         refused(u"http://127.0.0.1:%1"_s.arg(QUrl(elsewhere.url()).port()))},
        {"another host; its user, path and query left out",
         "https://sk-user:pw@other.example:8443/v1/chat?key=1#top",
         refused(u"https://other.example:8443"_s)},
        {"relative to the scheme", "//other.example/v1", refused(u"http://other.example"_s)},
        {"a host in another script, shown encoded", "http://\xD0\xB5xample.com/",
         refused(u"http://xn--xample-2of.com"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(CannedReply::redirect(c.location));
        const AiResponse response = HttpAiProvider(settings(u"sk-never-shown"_s)).complete(hello());
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.error, c.error);
    }
    EXPECT_EQ(elsewhere.requestCount(), 0);

    server.enqueue(CannedReply::redirect("/v2/chat/completions"));
    server.enqueue(CannedReply::json(test::chatReply(u"moved here"_s)));
    const AiResponse moved = HttpAiProvider(settings(u"sk-1"_s)).complete(hello());
    ASSERT_TRUE(moved.ok) << moved.error.toStdString();
    EXPECT_EQ(moved.text, u"moved here"_s);
    EXPECT_EQ(server.requests().back().path, "/v2/chat/completions");
    EXPECT_EQ(server.requests().back().headers.value("authorization"), "Bearer sk-1");
}

// An error message of megabytes is shown as a short excerpt, never whole.
TEST_F(HttpAiProviderTest, ALongErrorMessageComesAsAnExcerpt)
{
    const QString message = u"Internal error. "_s.repeated(100000);
    server.enqueue(
        CannedReply::json(QJsonObject{{u"error"_s, QJsonObject{{u"message"_s, message}}}}, 500));
    const AiResponse response = HttpAiProvider(settings()).complete(hello());
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.error, message.left(300) + u"\u2026"_s);
}

TEST_F(HttpAiProviderTest, RunsOnAWorkerThreadWithItsOwnProvider)
{
    server.enqueue(CannedReply::json(test::chatReply(u"from a worker"_s)));
    const AiSettings copy = settings();
    QFuture<AiResponse> future =
        QtConcurrent::run([copy] { return HttpAiProvider(copy).complete(hello()); });
    future.waitForFinished();
    ASSERT_TRUE(future.result().ok);
    EXPECT_EQ(future.result().text, u"from a worker"_s);
}

} // namespace
} // namespace ks::app
