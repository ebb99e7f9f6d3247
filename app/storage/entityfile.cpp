/*
 * Converts an entity to and from the keys of its JSON object. Reading builds it from id, category
 * and name, then adds field values, aliases, gallery, the two life instants and the timed values.
 * Writing leaves out empty lists and unset instants, and reading treats those missing keys as
 * nothing to set, so both sides must keep to that rule.
 */
#include "app/storage/entityfile.h"

#include "app/storage/objectfiles.h"

#include <QJsonArray>
#include <QJsonValue>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

// Present with any value, null included, sets the instant.
std::optional<std::int64_t> instantFromJson(const QJsonObject& json, const QString& key)
{
    // Presence has to be tested apart from the value, since 0 is a valid instant: no key gives no
    // instant, while a null gives 0.
    if (!json.contains(key))
        return std::nullopt;
    return int64FromJson(json.value(key));
}

} // namespace

std::unique_ptr<core::Entity> entityFromJson(core::ContentId id, const QJsonObject& json)
{
    auto entity = std::make_unique<core::Entity>(id, idFromJson(json.value(u"categoryId"_s)),
                                                 json.value(u"name"_s).toString());
    // Anything but an object gives no values. A value that is not a string keeps its key but loses
    // its content: {"age": 40} sets "age" to an empty string.
    const QJsonObject values = json.value(u"values"_s).toObject();
    for (auto it = values.begin(); it != values.end(); ++it)
        entity->setValue(it.key(), it.value().toString());

    const QJsonValue aliases = json.value(u"aliases"_s);
    if (aliases.isArray()) {
        // The set sorts the aliases and merges duplicates: ["B", "A", "B"] becomes "A", "B".
        std::set<QString> set;
        for (const QJsonValue alias : aliases.toArray())
            set.insert(alias.toString());
        entity->setAliases(std::move(set));
    }
    const QJsonValue gallery = json.value(u"gallery"_s);
    if (gallery.isArray()) {
        // A vector, unlike the aliases, so the order of the pictures and any repeats stay as
        // stored; only null ids are skipped.
        std::vector<core::ContentId> ids;
        for (const QJsonValue element : gallery.toArray()) {
            const core::ContentId mediaId = idFromJson(element);
            if (!mediaId.isNull())
                ids.push_back(mediaId);
        }
        entity->setGallery(std::move(ids));
    }
    entity->setBirthInstant(instantFromJson(json, u"birthInstant"_s));
    entity->setDeathInstant(instantFromJson(json, u"deathInstant"_s));

    const QJsonValue timed = json.value(u"timedValues"_s);
    if (timed.isArray()) {
        std::vector<core::TimedValue> timedValues;
        // Each element yields an entry: one that is not an object gets an empty key and value at
        // instant 0.
        for (const QJsonValue element : timed.toArray()) {
            const QJsonObject object = element.toObject();
            timedValues.push_back({object.value(u"key"_s).toString(),
                                   int64FromJson(object.value(u"instant"_s)),
                                   object.value(u"value"_s).toString()});
        }
        entity->setTimedValues(std::move(timedValues));
    }
    return entity;
}

void entityToJson(QJsonObject& json, const core::Entity& entity)
{
    json.insert(u"categoryId"_s, idToJsonText(entity.categoryId()));
    json.insert(u"name"_s, entity.name());
    QJsonObject values;
    for (const auto& [key, value] : entity.values())
        values.insert(key, value);
    json.insert(u"values"_s, values);
    if (!entity.aliases().empty()) {
        QJsonArray aliases;
        for (const QString& alias : entity.aliases())
            aliases.append(alias);
        json.insert(u"aliases"_s, aliases);
    }
    if (!entity.gallery().empty()) {
        QJsonArray gallery;
        for (const core::ContentId& id : entity.gallery())
            gallery.append(id.toString());
        json.insert(u"gallery"_s, gallery);
    }
    // The optional is tested, not the number, so a birth at instant 0 is kept. The cast matters
    // where std::int64_t is long, a type QJsonValue has no constructor for.
    if (entity.birthInstant())
        json.insert(u"birthInstant"_s, static_cast<qint64>(*entity.birthInstant()));
    if (entity.deathInstant())
        json.insert(u"deathInstant"_s, static_cast<qint64>(*entity.deathInstant()));
    if (!entity.timedValues().empty()) {
        QJsonArray timed;
        for (const auto& value : entity.timedValues())
            timed.append(QJsonObject{{u"key"_s, value.fieldKey},
                                     {u"instant"_s, static_cast<qint64>(value.instant)},
                                     {u"value"_s, value.value}});
        json.insert(u"timedValues"_s, timed);
    }
}

} // namespace ks::app
