#include "core/entity.h"

namespace ks::core {

Entity::Entity(ContentId id, ContentId categoryId, QString name)
    : ContentObject(id, staticKind), categoryId_(categoryId), name_(std::move(name))
{
}

std::optional<QString> Entity::value(const QString& key) const
{
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

void Entity::setValue(const QString& key, QString value)
{
    values_.insert_or_assign(key, std::move(value));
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
