/*
 * Supplies the undoable edits of an entity. Five of them only hand SetValueCommand the new value,
 * a way to read the current one, a way to write it and a label. SetFieldValueCommand does its own
 * apply and revert instead, because a field key can be absent as well as hold a value, and undo
 * has to bring back either state. It keeps a plain pointer, so the entity has to outlive the
 * command.
 */
#include "core/entitycommands.h"

#include <QString>

namespace ks::core {

namespace {

using Lifespan = std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>;

} // namespace

SetEntityNameCommand::SetEntityNameCommand(Entity* entity, QString name)
    : SetValueCommand(
          entity, std::move(name), [](const Entity& e) { return e.name(); },
          [](Entity& e, QString v) { e.setName(std::move(v)); },
          QStringLiteral("Rename entity"))
{
}

SetEntityAliasesCommand::SetEntityAliasesCommand(Entity* entity, std::set<QString> aliases)
    : SetValueCommand(
          entity, std::move(aliases), [](const Entity& e) { return e.aliases(); },
          [](Entity& e, std::set<QString> v) { e.setAliases(std::move(v)); },
          QStringLiteral("Set aliases"))
{
}

SetEntityGalleryCommand::SetEntityGalleryCommand(Entity* entity,
                                                 std::vector<ContentId> gallery)
    : SetValueCommand(
          entity, std::move(gallery), [](const Entity& e) { return e.gallery(); },
          [](Entity& e, std::vector<ContentId> v) { e.setGallery(std::move(v)); },
          QStringLiteral("Set entity gallery"))
{
}

SetEntityTimedValuesCommand::SetEntityTimedValuesCommand(Entity* entity,
                                                         std::vector<TimedValue> values)
    : SetValueCommand(
          entity, std::move(values), [](const Entity& e) { return e.timedValues(); },
          [](Entity& e, std::vector<TimedValue> v) { e.setTimedValues(std::move(v)); },
          QStringLiteral("Set state over time"))
{
}

// Both ends travel as one pair, so a single undo brings back the two together.
SetEntityLifespanCommand::SetEntityLifespanCommand(Entity* entity,
                                                   std::optional<std::int64_t> birth,
                                                   std::optional<std::int64_t> death)
    : SetValueCommand(
          entity, Lifespan{birth, death},
          [](const Entity& e) { return Lifespan{e.birthInstant(), e.deathInstant()}; },
          [](Entity& e, Lifespan v) {
              e.setBirthInstant(v.first);
              e.setDeathInstant(v.second);
          },
          QStringLiteral("Edit lifespan"))
{
}

SetFieldValueCommand::SetFieldValueCommand(Entity* entity, QString key, QString value)
    : entity_(entity), key_(std::move(key)), value_(std::move(value))
{
}

void SetFieldValueCommand::apply()
{
    // Has to be read before the write below; otherwise old_ would hold the new value and revert
    // would change nothing.
    old_ = entity_->value(key_);
    entity_->setValue(key_, value_);
}

void SetFieldValueCommand::revert()
{
    // An absent key and a key with empty text are different states: writing an empty text for the
    // first would leave hasValue true after the undo.
    if (old_)
        entity_->setValue(key_, *old_);
    else
        entity_->removeValue(key_);
}

QString SetFieldValueCommand::description() const
{
    return QStringLiteral("Set field value");
}

} // namespace ks::core

namespace ks::core {

void SetFieldValueCommand::collectChanges(ChangeSet& changes) const
{
    // Only the entity is reported, not which key changed.
    changes.touchObject(entity_->id());
}

} // namespace ks::core
