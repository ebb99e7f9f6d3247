#include "app/ai/speech.h"

#include "app/ai/aihttp.h"
#include "app/ai/aisettings.h"
#include "app/ai/chatcompletions.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

constexpr int speechTimeoutMs = 120000;
// Spoken audio of a passage: far below this.
constexpr qint64 maxAudioBytes = 64 * 1024 * 1024;

AiSpeechResult speechFailure(const QString& error)
{
    AiSpeechResult result;
    result.error = error;
    return result;
}

} // namespace

QString buildSpeechRequestJson(const AiSpeechRequest& request)
{
    QJsonObject body{
        {u"input"_s, request.input},
        {u"model"_s, request.model},
        {u"response_format"_s,
         request.responseFormat.isEmpty() ? u"mp3"_s : request.responseFormat},
    };
    if (!request.voice.isEmpty())
        body.insert(u"voice"_s, request.voice);
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QString speechErrorMessage(const QString& body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const std::optional<QString> message = replyErrorMessage(document.object());
    if (!message)
        return {};
    return message->isEmpty() ? u"The speech model returned an error."_s : *message;
}

AiSpeechResult requestSpeech(const AiSettings& settings, const QString& text)
{
    if (settings.speechEndpoint.isEmpty() || settings.speechModel.isEmpty()) {
        return speechFailure(u"Voice generation is not configured: set a speech endpoint and "
                             "model in AI \u25B8 Settings."_s);
    }
    if (text.trimmed().isEmpty())
        return speechFailure(u"Provide text to speak."_s);

    const QString body =
        buildSpeechRequestJson({text, settings.speechModel, settings.speechVoice, {}});
    const AiHttpReply reply =
        postAiJson(settings.speechEndpoint, settings.apiKey, body.toUtf8(), speechTimeoutMs,
                   AiHttpLimits{maxAudioBytes, AiHttpLimits{}.totalTimeoutMs, {}});
    // Audio is binary: only a body that is JSON text can carry an error message.
    if (const QString message = speechErrorMessage(QString::fromUtf8(reply.body));
        !message.isEmpty())
        return speechFailure(message);
    // An error status with a body that is not an error message (an HTML error page) is a
    // failure too: its bytes are no audio.
    if (reply.transportError)
        return speechFailure(reply.errorText);
    if (reply.body.isEmpty())
        return speechFailure(u"The speech model returned no audio."_s);
    AiSpeechResult result;
    result.ok = true;
    result.audio = reply.body;
    return result;
}

} // namespace ks::app
