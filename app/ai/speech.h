#pragma once
// Text-to-speech through an OpenAI-compatible speech service. Blocking; run on a worker
// thread with a copy of the settings.

#include <QByteArray>
#include <QString>

namespace ks::app {

struct AiSettings;

struct AiSpeechRequest
{
    QString input;
    QString model;
    QString voice;          // empty: not sent
    QString responseFormat; // empty: "mp3"
};

// The reply body as received: MP3 unless another format was asked for.
struct AiSpeechResult
{
    bool ok = false;
    QByteArray audio;
    QString error;
};

AiSpeechResult requestSpeech(const AiSettings& settings, const QString& text);

QString buildSpeechRequestJson(const AiSpeechRequest& request);
// The service's error message when the body is a JSON object carrying an error; empty for
// audio bytes, text that is not JSON and JSON without an error.
QString speechErrorMessage(const QString& body);

} // namespace ks::app
