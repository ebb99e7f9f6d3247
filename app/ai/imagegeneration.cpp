/*
 * Gets one generated picture from an images service as raw file bytes. requestImage posts the
 * prompt and parses the answer, which holds either the picture as base64 or a link to it. Base64
 * data ends the work there; a link leads to a scheme check and a second request that downloads the
 * file. Both requests block, so a call can last as long as the two together.
 */
#include "app/ai/imagegeneration.h"

#include "app/ai/aihttp.h"
#include "app/ai/aisettings.h"
#include "app/ai/chatcompletions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

constexpr int generationTimeoutMs = 120000;
constexpr int downloadTimeoutMs = 60000;
// A generated picture, as base64 in JSON or as the file itself: far below this.
constexpr qint64 maxImageBytes = 64 * 1024 * 1024;

// Shared by the generation request and the download, so the same size cap holds whichever way the
// picture arrives.
AiHttpLimits imageLimits()
{
    AiHttpLimits limits;
    limits.maxReplyBytes = maxImageBytes;
    return limits;
}

AiImageResult imageFailure(const QString& error)
{
    AiImageResult result;
    result.error = error;
    return result;
}

} // namespace

QString buildImageRequestJson(const AiImageRequest& request)
{
    // Asks for a single picture inside the JSON. A service may ignore the format and send a link,
    // which is why the parser accepts both.
    QJsonObject body{
        {u"model"_s, request.model},
        {u"n"_s, 1},
        {u"prompt"_s, request.prompt},
        {u"response_format"_s, u"b64_json"_s},
    };
    if (!request.size.isEmpty())
        body.insert(u"size"_s, request.size);
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

AiImageResult parseImageResponse(const QString& body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return imageFailure(u"Malformed response from the image model."_s);
    const QJsonObject reply = document.object();
    if (const std::optional<QString> message = replyErrorMessage(reply))
        return imageFailure(message->isEmpty() ? u"The image model returned an error."_s
                                               : *message);
    const QJsonArray data = reply.value(u"data"_s).toArray();
    if (data.isEmpty())
        return imageFailure(u"The image model returned no image."_s);

    const QJsonObject first = data.first().toObject();
    // Data wins over a link: when an item has both, the link is ignored and url stays empty.
    const QString base64 = first.value(u"b64_json"_s).toString();
    if (!base64.isEmpty()) {
        AiImageResult result;
        result.ok = true;
        // The default decoding skips characters outside the alphabet.
        result.image = QByteArray::fromBase64(base64.toLatin1());
        return result;
    }
    const QString url = first.value(u"url"_s).toString();
    if (!url.isEmpty()) {
        // Here ok means only that the answer was usable: image is still empty, and requestImage
        // has to fetch it. Anyone calling the parser directly must expect this state.
        AiImageResult result;
        result.ok = true;
        result.url = url;
        return result;
    }
    return imageFailure(u"The image model returned neither image data nor a URL."_s);
}

AiImageResult requestImage(const AiSettings& settings, const QString& prompt,
                           const QString& size)
{
    if (settings.imageEndpoint.isEmpty() || settings.imageModel.isEmpty()) {
        return imageFailure(u"Image generation is not configured: set an image endpoint and "
                            "model in AI \u25B8 Settings."_s);
    }
    // A prompt of blanks alone is refused before anything is sent; any other prompt goes out
    // untrimmed.
    if (prompt.trimmed().isEmpty())
        return imageFailure(u"Provide a prompt describing the image to generate."_s);

    const QString body = buildImageRequestJson({prompt, settings.imageModel, size});
    const AiHttpReply reply = postAiJson(settings.imageEndpoint, settings.apiKey,
                                         body.toUtf8(), generationTimeoutMs, imageLimits());
    // With a body present the parser decides even after a transport error, so the service's own
    // message can reach the user.
    if (reply.transportError && reply.body.isEmpty())
        return imageFailure(reply.errorText);
    AiImageResult result = parseImageResponse(QString::fromUtf8(reply.body));
    // Failures and inline pictures are finished here. Only an ok result with a link and no bytes
    // goes on to the download.
    if (!result.ok || !result.image.isEmpty() || result.url.isEmpty())
        return result;

    // The address comes from the service: anything but the web's own schemes (file:, ftp:,
    // data:, qrc:) would make this program read something other than a generated image.
    const QString scheme = QUrl(result.url, QUrl::TolerantMode).scheme().toLower();
    // A relative link has an empty scheme and is refused as well.
    if (scheme != u"http"_s && scheme != u"https"_s) {
        return imageFailure(u"The image model's link is not an http or https address, so the "
                            "image was not downloaded."_s);
    }
    const AiHttpReply download = getAiUrl(result.url, downloadTimeoutMs, imageLimits());
    // Stricter than for the request above: a body that comes with a transport error is dropped,
    // since it may be an error page or a cut-off file. On success only the bytes are added; ok and
    // url are already set by the parser.
    if (!download.transportError && !download.body.isEmpty()) {
        result.image = download.body;
        return result;
    }
    // errorText can be empty when the transfer worked but brought no bytes, so a fixed text stands
    // in.
    return imageFailure(download.errorText.isEmpty()
                            ? u"Could not download the generated image."_s
                            : download.errorText);
}

} // namespace ks::app
