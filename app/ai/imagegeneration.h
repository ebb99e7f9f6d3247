#pragma once
// Image generation through an OpenAI-compatible images service. Blocking; run on a worker
// thread with a copy of the settings.

#include <QByteArray>
#include <QString>

namespace ks::app {

struct AiSettings;

struct AiImageRequest
{
    QString prompt;
    QString model;
    QString size; // empty: not sent
};

// The image file's bytes in whatever format the service produced. url is set only when the
// service answered with a link instead of data; it is kept after the download.
struct AiImageResult
{
    bool ok = false;
    QByteArray image;
    QString url;
    QString error;
};

// An answer that only links to the image is completed by downloading the link (without the
// key).
AiImageResult requestImage(const AiSettings& settings, const QString& prompt,
                           const QString& size);

QString buildImageRequestJson(const AiImageRequest& request);
AiImageResult parseImageResponse(const QString& body);

} // namespace ks::app
