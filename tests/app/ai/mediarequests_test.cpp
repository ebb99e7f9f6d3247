// Embeddings, image and speech requests against the local peer, and their pure parts.
#include "app/ai/aisettings.h"
#include "app/ai/embeddings.h"
#include "app/ai/imagegeneration.h"
#include "app/ai/speech.h"

#include "fakeaiserver.h"
#include "support/tempproject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using test::CannedReply;
using test::FakeAiServer;

// GoogleTest builds a new fixture for each test, so the server starts with an empty queue and no
// recorded requests, and counts such as requestCount() need no starting value.
class MediaRequestsTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running against a server without a port.
    void SetUp() override { ASSERT_TRUE(server.isListening()); }

    // The three services share one server and one key, and are told apart by the path of the
    // recorded request. The speech voice is left unset; the speech test sets it itself.
    AiSettings configured() const
    {
        AiSettings ai;
        ai.apiKey = u"sk-media"_s;
        ai.embeddingsEndpoint = server.url(u"/v1/embeddings"_s);
        ai.embeddingsModel = u"embed"_s;
        ai.imageEndpoint = server.url(u"/v1/images/generations"_s);
        ai.imageModel = u"painter"_s;
        ai.speechEndpoint = server.url(u"/v1/audio/speech"_s);
        ai.speechModel = u"voice"_s;
        return ai;
    }

    FakeAiServer server;
};

TEST_F(MediaRequestsTest, NothingIsSentWithoutConfigurationOrInput)
{
    const AiSettings none;
    const AiSettings ai = configured();
    // Checks how the message starts, up to "set a"; the rest of its wording is left open.
    const auto notConfigured = [](const QString& service) {
        return u"%1 is not configured: set a"_s.arg(service);
    };

    // Both the settings and the input are empty here, and the missing configuration is what gets
    // reported.
    AiEmbeddingResponse embeddings = requestEmbeddings(none, {});
    EXPECT_FALSE(embeddings.ok);
    EXPECT_TRUE(embeddings.error.startsWith(u"Embeddings are not configured"_s));
    // With the service configured, an empty list is a success with no embeddings, not an error.
    embeddings = requestEmbeddings(ai, {});
    EXPECT_TRUE(embeddings.ok);
    EXPECT_TRUE(embeddings.embeddings.empty());

    EXPECT_TRUE(requestImage(none, u"a map"_s, {}).error.startsWith(
        notConfigured(u"Image generation"_s)));
    // A prompt of spaces counts as no prompt, and so does a speech text of a line break and a
    // space below.
    const AiImageResult blank = requestImage(ai, u"   "_s, {});
    EXPECT_FALSE(blank.ok);
    EXPECT_EQ(blank.error, u"Provide a prompt describing the image to generate."_s);

    EXPECT_TRUE(requestSpeech(none, u"Hello"_s).error.startsWith(
        notConfigured(u"Voice generation"_s)));
    EXPECT_EQ(requestSpeech(ai, u"\n "_s).error, u"Provide text to speak."_s);

    // No reply was queued, so a request that slipped through would be answered with a 500 and
    // still be counted here.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(MediaRequestsTest, EmbeddingsAreSentInOneRequestAndOrderedByIndex)
{
    // The items come out of order and partly unusable: index 1 first with a string among its
    // numbers, then index 0, then one with no index and a number where the array belongs.
    server.enqueue(CannedReply::json(
        R"({"data":[{"index":1,"embedding":[0.5,"x"]},{"index":0,"embedding":[1,2,3]},)"
        R"({"embedding":7}],"usage":{"prompt_tokens":9,"total_tokens":9}})"));
    const AiEmbeddingResponse response =
        requestEmbeddings(configured(), {u"Mara"_s, u"Jonn"_s, u"Harbor"_s});
    ASSERT_TRUE(response.ok) << response.error.toStdString();
    // The string "x" becomes 0, and the embedding 7, not being an array, becomes an empty vector.
    // The three texts thus still get three entries, so positions keep matching the input.
    const std::vector<std::vector<float>> expected = {{1, 2, 3}, {0.5f, 0}, {}};
    EXPECT_EQ(response.embeddings, expected)
        << "index 0 first; the item without index keeps its position 2";
    // The reply gives no completion tokens, so they count as 0 beside the 9 prompt and 9 total
    // tokens.
    EXPECT_EQ(response.usage, (AiUsage{9, 0, 9}));

    ASSERT_EQ(server.requestCount(), 1);
    const test::RecordedRequest sent = server.requests().back();
    EXPECT_EQ(sent.path, "/v1/embeddings");
    EXPECT_EQ(sent.headers.value("authorization"), "Bearer sk-media");
    // QJsonObject keeps its keys sorted, so the whole body can be compared as text: "input" comes
    // before "model".
    EXPECT_EQ(QString::fromUtf8(sent.body),
              uR"({"input":["Mara","Jonn","Harbor"],"model":"embed"})"_s);
}

TEST_F(MediaRequestsTest, EmbeddingsRepliesThatCannotBeUsed)
{
    struct Case
    {
        const char* name;
        QString body;
        QString error;
    };
    // An "error" may be an object or a plain string: "quota" is passed on as the message, while an
    // object without a message gets the general text.
    const std::vector<Case> cases = {
        {"not json", u"nope"_s, u"Malformed response from the embeddings model."_s},
        {"error without message", uR"({"error":{"type":"x"}})"_s,
         u"The embeddings model returned an error."_s},
        {"error message", uR"({"error":"quota"})"_s, u"quota"_s},
        {"empty data", uR"({"data":[]})"_s, u"The embeddings model returned no data."_s},
        {"data not an array", uR"({"data":{}})"_s, u"The embeddings model returned no data."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parses the text directly, so these cases need no reply from the server.
        const AiEmbeddingResponse response = parseEmbeddingsResponse(c.body);
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.error, c.error);
        EXPECT_TRUE(response.embeddings.empty());
    }
}

TEST_F(MediaRequestsTest, ImageBodyAndReplies)
{
    // The spaces around the prompt are kept, and an empty size is left out of the body; the next
    // check shows a given size going in.
    EXPECT_EQ(buildImageRequestJson({u" a castle "_s, u"p"_s, {}}),
              uR"({"model":"p","n":1,"prompt":" a castle ","response_format":"b64_json"})"_s);
    EXPECT_EQ(QJsonDocument::fromJson(buildImageRequestJson({u"x"_s, u"p"_s, u"512x512"_s})
                                          .toUtf8())
                  .object()
                  .value(u"size"_s),
              QJsonValue(u"512x512"_s));

    struct Case
    {
        const char* name;
        QString body;
        bool ok;
        QByteArray image;
        QString url;
        QString error;
    };
    // In the second case the raw literal holds the JSON escape \n, so the decoder meets a real
    // line break inside the data and must still give "hi".
    const std::vector<Case> cases = {
        {"data and url: the data wins", uR"({"data":[{"b64_json":"aGk=","url":"http://x"}]})"_s,
         true, "hi", {}, {}},
        {"characters outside the alphabet are skipped", uR"({"data":[{"b64_json":"aG\nk="}]})"_s,
         true, "hi", {}, {}},
        {"only a url", uR"({"data":[{"url":"http://x/1.png"}]})"_s, true, {},
         u"http://x/1.png"_s, {}},
        {"neither", uR"({"data":[{"revised_prompt":"y"}]})"_s, false, {}, {},
         u"The image model returned neither image data nor a URL."_s},
        {"no data", uR"({"data":[]})"_s, false, {}, {}, u"The image model returned no image."_s},
        {"error", uR"({"error":{"message":"unsafe prompt"}})"_s, false, {}, {},
         u"unsafe prompt"_s},
        {"not json", u"<html/>"_s, false, {}, {}, u"Malformed response from the image model."_s},
    };
    // Each case compares all four fields, so a success must also leave the error empty, and image
    // data must leave the url empty even when the reply had one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AiImageResult result = parseImageResponse(c.body);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.image, c.image);
        EXPECT_EQ(result.url, c.url);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST_F(MediaRequestsTest, ImageLinkIsDownloadedWithoutTheKey)
{
    // The bytes hold no zero, so the plain literal is taken whole; the mp3 bytes in the speech
    // test need an explicit length.
    const QByteArray png = "\x89PNG\r\n\x1a\nfake";
    // One queue serves both requests, so the order matters: first the JSON with the link, then the
    // file behind it.
    server.enqueue(CannedReply::json(
        QJsonObject{{u"data"_s, QJsonArray{QJsonObject{
                                    {u"url"_s, server.url(u"/files/castle.png"_s)}}}}}));
    server.enqueue({200, png, "image/png", CannedReply::Mode::Answer});
    const AiImageResult result = requestImage(configured(), u"a castle"_s, {});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.image, png);
    // The link stays in the result next to the downloaded bytes.
    EXPECT_EQ(result.url, server.url(u"/files/castle.png"_s));

    const std::vector<test::RecordedRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].headers.value("authorization"), "Bearer sk-media");
    EXPECT_EQ(sent[1].method, "GET");
    EXPECT_EQ(sent[1].path, "/files/castle.png");
    // The download goes to the same server as the generation request, and the key is still left
    // out.
    EXPECT_FALSE(sent[1].headers.contains("authorization"));
}

TEST_F(MediaRequestsTest, FailedImageDownloadFailsTheRequest)
{
    struct Case
    {
        const char* name;
        CannedReply download;
        QString error; // empty: the transport's text, not checked word for word
    };
    // The empty body comes with status 200, so it is the lack of bytes that makes this case fail.
    const std::vector<Case> cases = {
        {"empty body", {200, {}, "image/png", CannedReply::Mode::Answer},
         u"Could not download the generated image."_s},
        {"not found", {404, "missing", "text/plain", CannedReply::Mode::Answer}, {}},
        {"dropped", CannedReply::drop(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The generation succeeds in each case and the second reply is the failing download, so
        // the error can come from the download alone.
        server.enqueue(CannedReply::json(QJsonObject{
            {u"data"_s, QJsonArray{QJsonObject{{u"url"_s, server.url(u"/files/x.png"_s)}}}}}));
        server.enqueue(c.download);
        const AiImageResult result = requestImage(configured(), u"a castle"_s, u"256x256"_s);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.image.isEmpty());
        // A failed download clears the link too, so the caller is not left with half a result.
        EXPECT_TRUE(result.url.isEmpty());
        EXPECT_FALSE(result.error.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(result.error, c.error);
        }
    }
}

TEST_F(MediaRequestsTest, ImageLinksThatAreNotWebAddressesAreNotFetched)
{
    // A local file that a download would otherwise read and present as the image.
    test::TempDir folder;
    // The file really exists, so a download that did read it would bring back bytes and fail the
    // checks below.
    ASSERT_TRUE(folder.write(u"secret.txt"_s, "private notes"));
    const QString secret = folder.filePath(u"secret.txt"_s);

    // The capital "FILE" checks that the scheme's case makes no difference, and the last entry is
    // a bare path without a file scheme.
    const std::vector<QString> links = {
        QUrl::fromLocalFile(secret).toString(),
        u"FILE://"_s + secret,
        u"data:image/png;base64,aGk="_s,
        u"qrc:/icons/app.png"_s,
        u"ftp://127.0.0.1/x.png"_s,
        secret,
    };
    for (const QString& link : links) {
        SCOPED_TRACE(link.toStdString());
        // One reply per link is enough, since no download should follow to take a second one.
        server.enqueue(CannedReply::json(
            QJsonObject{{u"data"_s, QJsonArray{QJsonObject{{u"url"_s, link}}}}}));
        const AiImageResult result = requestImage(configured(), u"a castle"_s, {});
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.image.isEmpty());
        EXPECT_TRUE(result.url.isEmpty());
        EXPECT_EQ(result.error, u"The image model's link is not an http or https address, so "
                                "the image was not downloaded."_s);
    }
    // Six links must give six requests; a seventh would mean that a link was fetched from this
    // server.
    EXPECT_EQ(server.requests().size(), links.size()) << "only the generation requests went out";
}

TEST_F(MediaRequestsTest, SpeechBodyAndReplies)
{
    // An empty format becomes mp3 and an empty voice is left out; the spaces around the text are
    // kept.
    EXPECT_EQ(buildSpeechRequestJson({u" Hi "_s, u"tts"_s, {}, {}}),
              uR"({"input":" Hi ","model":"tts","response_format":"mp3"})"_s);
    EXPECT_EQ(buildSpeechRequestJson({u"Hi"_s, u"tts"_s, u"alto"_s, u"wav"_s}),
              uR"({"input":"Hi","model":"tts","response_format":"wav","voice":"alto"})"_s);

    // The length is given because the literal holds zero bytes: without it the array would end
    // after 4 of the 12 bytes.
    const QByteArray mp3("ID3\x04\x00\x00\x00\x00\x00\x00\xff\xfb", 12);
    struct Case
    {
        const char* name;
        CannedReply reply;
        bool ok;
        QByteArray audio;
        QString error; // empty on failure: the transport's text
    };
    // Failure does not hang on the status alone: a JSON error sent with 200 fails, and so does an
    // empty reply with 200.
    const std::vector<Case> cases = {
        {"audio bytes unchanged", {200, mp3, "audio/mpeg", CannedReply::Mode::Answer}, true,
         mp3, {}},
        {"error status with a JSON message",
         CannedReply::json(R"({"error":{"message":"voice not found"}})", 400), false, {},
         u"voice not found"_s},
        {"JSON error without message", CannedReply::json(R"({"error":"x"})", 200), false, {},
         u"x"_s},
        {"empty reply", {200, {}, "audio/mpeg", CannedReply::Mode::Answer}, false, {},
         u"The speech model returned no audio."_s},
        {"error page is no audio", {500, "<html>oops</html>", "text/html",
                                    CannedReply::Mode::Answer},
         false, {}, {}},
    };
    AiSettings ai = configured();
    ai.speechVoice = u"alto"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.reply);
        const AiSpeechResult result = requestSpeech(ai, u"Hello there."_s);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.audio, c.audio);
        // The outcome decides the check: no error on success, some error where the case names
        // none, and the exact text otherwise.
        if (c.ok) {
            EXPECT_TRUE(result.error.isEmpty());
        } else if (c.error.isEmpty()) {
            EXPECT_FALSE(result.error.isEmpty());
        } else {
            EXPECT_EQ(result.error, c.error);
        }
    }
    // The first recorded request is the first case's, since the body checks above send nothing.
    EXPECT_EQ(server.requests().front().json().value(u"voice"_s).toString(), u"alto"_s);

    // With the voice cleared, the key must be missing from the body, not sent as an empty string.
    ai.speechVoice.clear();
    server.enqueue({200, mp3, "audio/mpeg", CannedReply::Mode::Answer});
    ASSERT_TRUE(requestSpeech(ai, u"Hi"_s).ok);
    EXPECT_FALSE(server.requests().back().json().contains(u"voice"_s));
}

} // namespace
} // namespace ks::app
