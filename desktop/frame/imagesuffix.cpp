/*
 * Appends ".png" to a path unless its last suffix, compared in lower case, is a writable picture
 * format.
 */
#include "desktop/frame/imagesuffix.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImageWriter>

namespace ks::desktop {

QString withImageSuffix(const QString& path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toUtf8();
    if (!suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix))
        return path;
    // A trailing dot is reused: "map." becomes "map.png".
    return path.endsWith(u'.') ? path + QStringLiteral("png") : path + QStringLiteral(".png");
}

} // namespace ks::desktop
