#pragma once
// The six edits of an entity. Each saves the old value afresh at every apply.

#include "core/command.h"
#include "core/entity.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace ks::core {

class SetEntityNameCommand : public SetValueCommand<Entity, QString>
{
public:
    SetEntityNameCommand(Entity* entity, QString name);
};

class SetEntityAliasesCommand : public SetValueCommand<Entity, std::set<QString>>
{
public:
    SetEntityAliasesCommand(Entity* entity, std::set<QString> aliases);
};

class SetEntityGalleryCommand : public SetValueCommand<Entity, std::vector<ContentId>>
{
public:
    SetEntityGalleryCommand(Entity* entity, std::vector<ContentId> gallery);
};

class SetEntityTimedValuesCommand : public SetValueCommand<Entity, std::vector<TimedValue>>
{
public:
    SetEntityTimedValuesCommand(Entity* entity, std::vector<TimedValue> values);
};

// Both ends at once; an absent end clears that end.
class SetEntityLifespanCommand
    : public SetValueCommand<Entity, std::pair<std::optional<std::int64_t>,
                                               std::optional<std::int64_t>>>
{
public:
    SetEntityLifespanCommand(Entity* entity, std::optional<std::int64_t> birth,
                             std::optional<std::int64_t> death);
};

// Sets one value. An empty value keeps the key present; undo removes the key again when
// the entity did not have it before.
class SetFieldValueCommand : public Command
{
public:
    SetFieldValueCommand(Entity* entity, QString key, QString value);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Entity* entity_;
    QString key_;
    QString value_;
    std::optional<QString> old_;
};

} // namespace ks::core
