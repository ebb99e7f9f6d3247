/*
 * Builds the HTML fragment for one map: a positioned box holding the image with an SVG drawing
 * laid over it, then a list of the regions. A single pass over the regions fills the drawing and
 * the list side by side, so both show the same regions in the same order with the same links.
 * Titles, labels, paths and link targets go through sanitizeHtmlText on their way into the markup,
 * and the image path must pass isPathInsideProject first.
 */
#include "app/text/websitemap.h"

#include "app/text/markdowninline.h"
#include "core/map.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace ks::app {

namespace {

// A pixel coordinate, halves rounded away from zero. Values read from a damaged file
// (not finite, or far off the image) cannot make the rounding undefined.
long long pixel(double size, double fraction)
{
    const double value = size * fraction;
    if (!std::isfinite(value))
        return 0;
    // Far inside the range of long long, and below 2^53, so the limit itself is exact as a double.
    constexpr double limit = 1e15;
    return std::llround(std::clamp(value, -limit, limit));
}

// The image path is project data: only a relative path that stays inside the project folder
// may become the page's image source. No scheme ("javascript:", "C:"), no absolute or
// host-relative path, no climbing out with "..", also when percent-encoded.
bool isPathInsideProject(const QString& path)
{
    // Decoding comes before the tests so that "%2e%2e/a.png" is judged as "../a.png".
    QString plain = QUrl::fromPercentEncoding(path.toUtf8());
    plain.replace(u'\\', u'/');
    if (plain.trimmed().isEmpty() || plain.startsWith(u'/'))
        return false;
    // Only a colon ahead of the first separator could end a scheme: "C:x.png" is refused,
    // "a/b:c.png" passes.
    for (const QChar c : plain) {
        if (c == u':')
            return false;
        if (c == u'/' || c == u'?' || c == u'#')
            break;
    }
    // Folds inner steps before judging: "a/../b.png" becomes "b.png" and passes, "a/../../b.png"
    // becomes "../b.png" and is refused.
    const QString clean = QDir::cleanPath(plain);
    return clean != u".." && !clean.startsWith(u"../") && clean != u".";
}

// An empty result means the region has no page to link to and is drawn without a link.
QString regionTarget(const ks::core::MapRegion& region)
{
    if (!region.linkedMapId.isNull())
        return region.linkedMapId.toString() + QStringLiteral(".html");
    if (!region.linkedEntityId.isNull())
        return region.linkedEntityId.toString() + QStringLiteral(".html");
    return QString();
}

} // namespace

QString mapPageHtml(const ks::core::Map& map, int imageWidth, int imageHeight)
{
    QString html = QStringLiteral(
        "<div class=\"map-figure\" style=\"position:relative;display:inline-block;"
        "max-width:100%;\">\n");
    if (isPathInsideProject(map.imageAssetPath())) {
        html += QStringLiteral("<img src=\"") + sanitizeHtmlText(map.imageAssetPath())
            + QStringLiteral("\" alt=\"") + sanitizeHtmlText(map.title())
            + QStringLiteral("\" style=\"display:block;width:100%;height:auto;\">\n");
    }

    QString overlay;
    QString list;
    for (const ks::core::MapRegion& region : map.regions()) {
        if (region.points.size() < 3)
            continue;
        QStringList corners;
        corners.reserve(qsizetype(region.points.size()));
        for (const ks::core::MapPoint& point : region.points) {
            // On an 800 by 600 image the point (0.25, 0.5) becomes "200,300".
            corners.append(QString::number(pixel(imageWidth, point.x)) + u','
                           + QString::number(pixel(imageHeight, point.y)));
        }
        const QString label = sanitizeHtmlText(region.label);
        const QString polygon = QStringLiteral("<polygon points=\"") + corners.join(u' ')
            + QStringLiteral("\" fill=\"transparent\" stroke=\"#3366cc\" stroke-opacity=\"0.4\" "
                             "stroke-width=\"2\"><title>")
            + label + QStringLiteral("</title></polygon>");
        const QString target = regionTarget(region);
        if (target.isEmpty()) {
            overlay += QStringLiteral("  ") + polygon + u'\n';
            list += QStringLiteral("  <li>") + label + QStringLiteral("</li>\n");
        } else {
            const QString href = sanitizeHtmlText(target);
            overlay += QStringLiteral("  <a href=\"") + href + QStringLiteral("\">") + polygon
                + QStringLiteral("</a>\n");
            list += QStringLiteral("  <li><a href=\"") + href + QStringLiteral("\">") + label
                + QStringLiteral("</a></li>\n");
        }
    }

    if (!overlay.isEmpty()) {
        // The viewBox spans the same pixel grid as the corners, and without a kept aspect ratio
        // the drawing stretches with the box, so outlines follow the image when the page scales
        // it.
        html += QStringLiteral("<svg viewBox=\"0 0 ") + QString::number(imageWidth) + u' '
            + QString::number(imageHeight)
            + QStringLiteral("\" preserveAspectRatio=\"none\" style=\"position:absolute;top:0;"
                             "left:0;width:100%;height:100%;\">\n")
            + overlay + QStringLiteral("</svg>\n");
    }
    html += QStringLiteral("</div>\n");
    if (!list.isEmpty())
        html += QStringLiteral("<ul class=\"map-regions\">\n") + list + QStringLiteral("</ul>\n");
    return html;
}

} // namespace ks::app
