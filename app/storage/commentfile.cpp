/*
 * Turns a comment into JSON keys and back. Both functions spell out the same key names, so a key
 * changed in one must be changed in the other.
 */
#include "app/storage/commentfile.h"

#include "app/storage/objectfiles.h"

#include <QJsonValue>

namespace ks::app {

using namespace Qt::StringLiterals;

std::unique_ptr<core::Comment> commentFromJson(core::ContentId id, const QJsonObject& json)
{
    auto comment = std::make_unique<core::Comment>(
        id, idFromJson(json.value(u"targetId"_s)), json.value(u"author"_s).toString(),
        json.value(u"body"_s).toString(), dateTimeFromJson(json.value(u"createdAt"_s)));
    comment->setParentId(idFromJson(json.value(u"parentId"_s)));
    comment->setAnchor(json.value(u"anchor"_s).toString());
    const QDateTime updatedAt = dateTimeFromJson(json.value(u"updatedAt"_s));
    if (updatedAt.isValid())
        comment->setUpdatedAt(updatedAt);
    // Only a JSON boolean counts here: a missing key, the number 1 or the text "true" reads as not
    // resolved.
    comment->setResolved(json.value(u"resolved"_s).toBool(false));
    return comment;
}

// Writes each key whatever its value, so an empty author or anchor is stored as such rather than
// left out.
void commentToJson(QJsonObject& json, const core::Comment& comment)
{
    json.insert(u"targetId"_s, idToJsonText(comment.targetId()));
    json.insert(u"createdAt"_s, dateTimeToJson(comment.createdAt()));
    json.insert(u"body"_s, comment.body());
    json.insert(u"author"_s, comment.author());
    json.insert(u"parentId"_s, idToJsonText(comment.parentId()));
    json.insert(u"anchor"_s, comment.anchor());
    json.insert(u"updatedAt"_s, dateTimeToJson(comment.updatedAt()));
    json.insert(u"resolved"_s, comment.isResolved());
}

} // namespace ks::app
