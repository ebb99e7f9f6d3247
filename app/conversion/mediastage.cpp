/*
 * Asks the model where a folder's images belong, going by paths, known entity names and some
 * source text, and filters its answer against the same lists. The caller should therefore pass the
 * parser the images and names it put in the request. Each accepted element becomes either a map
 * with a title or a gallery image with an optional entity, cover flag and caption. Two sets run
 * through the loop: one admits an image once, the other grants an entity one cover.
 */
#include "app/conversion/mediastage.h"

#include "app/conversion/stagereading.h"

#include <QSet>

namespace ks::app {

namespace {

const QString mediaSystem = QStringLiteral(
    "You place a folder's images into a story bible using ONLY their file names and the source "
    "text you are given -- you cannot see the pixels, so never guess beyond what the names and "
    "text support. Reply with ONLY a JSON array. Each element is an object with keys \"image\" "
    "(one of the offered paths, verbatim), \"entity\" (a KNOWN entity whose gallery it belongs "
    "in, or \"\"), \"cover\" (true when it is clearly THE portrait/depiction of that entity), "
    "\"caption\" (a short caption or \"\"), and \"mapTitle\" (when the image is a MAP, the "
    "map's title -- then leave \"entity\" empty). Omit images you cannot place; they are "
    "imported to the media library regardless.");

} // namespace

AiRequest buildImagePlacementRequest(const QStringList& images, const QStringList& knownNames,
                                     const QString& context)
{
    return makeStageRequest(mediaSystem,
                            QStringLiteral("Images:\n") + images.join(QLatin1Char('\n'))
                                + QStringLiteral("\n\nKnown entities:\n")
                                + knownNames.join(QStringLiteral(", "))
                                + QStringLiteral("\n\nSource context:\n") + context);
}

std::vector<ProposedImagePlacement> parseImagePlacementReply(const QString& reply,
                                                             const QStringList& images,
                                                             const QStringList& knownNames)
{
    std::vector<ProposedImagePlacement> placements;
    QSet<QString> placedImages;
    QSet<QString> coveredEntities;
    for (const QJsonValue& element : replyJsonArray(reply)) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        ProposedImagePlacement placement;
        placement.image = memberText(object, QStringLiteral("image"));
        // Only the paths that were offered: a reply never names a file of its own choosing.
        if (!matchesKnownName(placement.image, images)
            || !insertIfNew(placedImages, placement.image))
            continue;
        // A map title takes precedence: entity, cover and caption are then not read at all, even
        // when the reply fills them in.
        placement.mapTitle = memberText(object, QStringLiteral("mapTitle"));
        if (placement.mapTitle.isEmpty()) {
            const QString entity = memberText(object, QStringLiteral("entity"));
            if (matchesKnownName(entity, knownNames)) {
                placement.entity = entity;
                // The flag is tested first, so an image that is no cover does not use up the
                // entity's single cover. Three images of one entity flagged false, true, true give
                // a cover only for the second; the third stays in the gallery without the flag.
                placement.cover = memberFlag(object, QStringLiteral("cover"))
                                  && insertIfNew(coveredEntities, entity);
            }
            placement.caption = memberText(object, QStringLiteral("caption"));
        }
        // An image whose entity is empty or unknown is still kept, with its caption and an empty
        // entity.
        placements.push_back(std::move(placement));
    }
    return placements;
}

} // namespace ks::app
