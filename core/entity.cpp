#include "core/entity.h"

namespace ks::core {

Entity::Entity(ContentId id, ContentId categoryId, QString name)
    : ContentObject(id, staticKind), categoryId_(categoryId), name_(std::move(name))
{
}

std::map<QString, QString> Entity::values() const
{
    std::map<QString, QString> decoded;
    for (const auto& [key, value] : values_)
        decoded.emplace_hint(decoded.end(), key, QString::fromUtf8(value));
    return decoded;
}

std::optional<QString> Entity::value(const QString& key) const
{
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return QString::fromUtf8(it->second);
}

void Entity::setValue(const QString& key, QString value)
{
    QByteArray encoded = value.toUtf8();
    // The encoder reserves room for the worst case; a value lives long, so give it back.
    encoded.squeeze();
    values_.insert_or_assign(key, std::move(encoded));
}

bool Entity::removeValue(const QString& key)
{
    return values_.erase(key) > 0;
}

std::optional<QString> Entity::valueAt(const QString& key, std::int64_t instant) const
{
    const TimedValue* best = nullptr;
    for (const TimedValue& timed : timedValues_) {
        if (timed.instant > instant || timed.fieldKey != key)
            continue;
        // >= so that, among equal instants, the one later in the vector wins.
        if (!best || timed.instant >= best->instant)
            best = &timed;
    }
    if (best)
        return best->value;
    return value(key);
}

} // namespace ks::core
