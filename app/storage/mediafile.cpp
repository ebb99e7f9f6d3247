/*
 * Converts media objects to and from the JSON keys of their files, with one pair of functions for
 * a single annotation and one for the whole object. Enumerations travel as text and fall back to a
 * fixed value when the text is unknown. The crop is the one optional part: its absence from the
 * file is what says that there is none.
 */
#include "app/storage/mediafile.h"

#include "app/storage/objectfiles.h"
#include "core/media.h"

#include <QJsonArray>
#include <QJsonValue>

namespace ks::app {

namespace {

core::MediaAnnotation annotationFrom(const QJsonObject& json)
{
    core::MediaAnnotation annotation;
    annotation.type = core::annotationTypeFromString(jsonKey(json, "type").toString())
                          .value_or(core::AnnotationType::Rectangle);
    // A corner coordinate that is missing or not a number reads as 0, and the annotation is kept
    // all the same.
    annotation.x1 = jsonKey(json, "x1").toDouble(0.0);
    annotation.y1 = jsonKey(json, "y1").toDouble(0.0);
    annotation.x2 = jsonKey(json, "x2").toDouble(0.0);
    annotation.y2 = jsonKey(json, "y2").toDouble(0.0);
    annotation.color = jsonKey(json, "color").toString();
    annotation.text = jsonKey(json, "text").toString();
    return annotation;
}

QJsonObject annotationTo(const core::MediaAnnotation& annotation)
{
    return {
        {QLatin1String("type"), core::annotationTypeToString(annotation.type)},
        {QLatin1String("x1"), annotation.x1},
        {QLatin1String("y1"), annotation.y1},
        {QLatin1String("x2"), annotation.x2},
        {QLatin1String("y2"), annotation.y2},
        {QLatin1String("color"), annotation.color},
        {QLatin1String("text"), annotation.text},
    };
}

} // namespace

std::unique_ptr<core::Media> mediaFromJson(core::ContentId id, const QJsonObject& json)
{
    // Settled before the object is made, because the kind is passed to the constructor.
    const auto kind = core::mediaKindFromString(jsonKey(json, "kind").toString())
                          .value_or(core::MediaKind::Other);
    auto media = std::make_unique<core::Media>(id, kind, jsonKey(json, "caption").toString());
    media->setAssetPath(jsonKey(json, "assetPath").toString());
    // An element that is not an object arrives as an empty one and becomes a rectangle with all
    // corners at 0, so the annotations after it keep their positions.
    for (const QJsonValue element : jsonKey(json, "annotations").toArray())
        media->addAnnotation(annotationFrom(element.toObject()));
    const QJsonValue crop = jsonKey(json, "crop");
    // A missing, null or otherwise non-object crop leaves the media uncropped. An empty object
    // still sets a crop, with all four values 0.
    if (crop.isObject()) {
        const QJsonObject corners = crop.toObject();
        media->setCrop(core::MediaCrop{
            jsonKey(corners, "x1").toDouble(0.0), jsonKey(corners, "y1").toDouble(0.0),
            jsonKey(corners, "x2").toDouble(0.0), jsonKey(corners, "y2").toDouble(0.0)});
    }
    return media;
}

void mediaToJson(const core::Media& media, QJsonObject& json)
{
    json.insert(QLatin1String("kind"), core::mediaKindToString(media.mediaKind()));
    json.insert(QLatin1String("caption"), media.caption());
    json.insert(QLatin1String("assetPath"), media.assetPath());
    QJsonArray annotations;
    for (const auto& annotation : media.annotations())
        annotations.append(annotationTo(annotation));
    json.insert(QLatin1String("annotations"), annotations);
    // Leaving the key out matches the reader's object test; writing zeros instead would come back
    // as a real crop.
    if (const auto& crop = media.crop())
        json.insert(QLatin1String("crop"), QJsonObject{
                                               {QLatin1String("x1"), crop->x1},
                                               {QLatin1String("y1"), crop->y1},
                                               {QLatin1String("x2"), crop->x2},
                                               {QLatin1String("y2"), crop->y2},
                                           });
}

} // namespace ks::app
