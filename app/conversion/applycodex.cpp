// Applying the codex half of a conversion proposal: new entities with the categories and
// fields they need, and the references, lifespans and values over time of known entities.

#include "app/conversion/conversionapplier.h"

#include "core/codexcommands.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/project.h"

namespace ks::app {

// Returns the id of the category with this name, queueing a command to create it when the maps
// know none. The command is only queued here, so the maps are updated at once: when two entities
// propose the same new category, the first queues it and the second finds its id. A blank name
// falls back to "Imported", so such entities share one category.
core::ContentId ConversionApplier::ensureCategory(const QString& name)
{
    QString categoryName = name.trimmed();
    if (categoryName.isEmpty())
        categoryName = QStringLiteral("Imported");
    const QString key = applyKey(categoryName);
    if (const auto found = categoriesByName.find(key); found != categoriesByName.end())
        return found->second;

    const core::ContentId id = core::ContentId::generate();
    // Queued before the command of any field, because AddFieldCommand refers to this id.
    commands.push_back(std::make_unique<core::AddCategoryCommand>(
        &project.taxonomy(), core::Category(id, categoryName)));
    categoriesByName[key] = id;
    // Has to be filled before resolveField is called below, which gives up on a category id it
    // does not find here.
    categoryKeysById[id.toString()] = key;
    ++report.categories;
    resolveField(id, QStringLiteral("Summary"), core::FieldType::Text);
    return id;
}

// Returns the key under which a category stores the named field, queueing the field's creation
// when it is new. The result is empty for an unknown category, a blank name or a field of another
// type, and the callers then drop the value. Only the type clash is reported: a reference proposed
// for a field that exists as Text is skipped with a message, and the field keeps its type.
std::optional<QString> ConversionApplier::resolveField(const core::ContentId& category,
                                                       const QString& name,
                                                       core::FieldType type)
{
    const auto categoryKey = categoryKeysById.find(category.toString());
    if (categoryKey == categoryKeysById.end())
        return std::nullopt;
    // A category without recorded fields gets an empty map here, which the reference then fills in
    // place.
    FieldMap& fields = fieldsByCategory[categoryKey->second];
    const QString key = applyKey(name);
    if (const auto found = fields.find(key); found != fields.end()) {
        if (found->second.second == type)
            return found->second.first;
        skip(QStringLiteral("Field '%1' already exists with a different type; a proposed value "
                            "for it was skipped.")
                 .arg(name));
        return std::nullopt;
    }
    if (key.isEmpty())
        return std::nullopt;
    commands.push_back(std::make_unique<core::AddFieldCommand>(
        &project.taxonomy(), category, core::FieldDefinition(key, name.trimmed(), type)));
    // Noted at once, since the queued command has not changed the taxonomy yet; a second request
    // for this field then returns the key instead of queueing a duplicate.
    fields[key] = {key, type};
    return key;
}

// Turns proposed entities into new ones. A name that is already taken is reported and left alone,
// so a conversion does not overwrite an existing entity here.
void ConversionApplier::applyEntities()
{
    for (const ProposedEntity& proposed : proposal.entities) {
        if (findEntity(proposed.name)) {
            skip(QStringLiteral("Entity '%1' already exists; the proposal was skipped.")
                     .arg(proposed.name));
            continue;
        }
        const core::ContentId category = ensureCategory(proposed.category);
        // The entity belongs to nobody else yet, so its values are set directly. Changes to
        // entities that are already known go through commands instead, as in applyReferences.
        auto entity =
            std::make_unique<core::Entity>(core::ContentId::generate(), category, proposed.name);
        if (!proposed.summary.trimmed().isEmpty())
            entity->setValue(QStringLiteral("summary"), proposed.summary.trimmed());
        if (!proposed.aliases.isEmpty())
            entity->setAliases(
                std::set<QString>(proposed.aliases.cbegin(), proposed.aliases.cend()));
        for (const auto& [label, value] : proposed.fields)
            if (const auto key = resolveField(category, label, core::FieldType::Text))
                entity->setValue(*key, value);
        // The pointer has to be taken before the move below, which leaves the local variable
        // empty.
        entitiesByName[applyKey(proposed.name)] = entity.get();
        addObject(std::move(entity));
        ++report.entities;
    }
}

// Adds details to entities that can be found by name. When the name is unknown, its references,
// lifespan and timed values are dropped together under a single message.
void ConversionApplier::applyDetails()
{
    for (const ProposedEntityDetails& details : proposal.entityDetails) {
        core::Entity* entity = findEntity(details.entity);
        if (!entity) {
            skip(QStringLiteral("Details for unknown entity '%1' were skipped.")
                     .arg(details.entity));
            continue;
        }
        applyReferences(*entity, details);
        applyLifespan(*entity, details);
        applyTimedValues(*entity, details);
    }
}

// Stores each reference as the target's id in text form. The target is looked up before the field
// is resolved, so a reference to a missing entity does not leave a new, unused field behind.
void ConversionApplier::applyReferences(core::Entity& entity, const ProposedEntityDetails& details)
{
    for (const auto& [label, target] : details.references) {
        const core::Entity* targetEntity = findEntity(target);
        if (!targetEntity) {
            skip(QStringLiteral("Reference '%1' -> '%2' was skipped (no such entity).")
                     .arg(label, target));
            continue;
        }
        if (const auto key = resolveField(entity.categoryId(), label, core::FieldType::Reference))
            commands.push_back(std::make_unique<core::SetFieldValueCommand>(
                &entity, *key, targetEntity->id().toString()));
    }
}

// Sets the birth and death dates that could be read. A blank date is passed over silently, a
// filled one that cannot be read is reported, and neither stops the other date from being applied.
void ConversionApplier::applyLifespan(core::Entity& entity, const ProposedEntityDetails& details)
{
    const auto birth = readDate(details.born);
    const auto death = readDate(details.died);
    if (!details.born.trimmed().isEmpty() && !birth)
        skip(QStringLiteral("'%1': birth date '%2' was not understood and was skipped.")
                 .arg(entity.name(), details.born));
    if (!details.died.trimmed().isEmpty() && !death)
        skip(QStringLiteral("'%1': death date '%2' was not understood and was skipped.")
                 .arg(entity.name(), details.died));
    if (!birth && !death)
        return;
    // The command takes both ends at once, so an end without a readable proposal is given its
    // current value. If only a birth date was read, the entity keeps the death date it had.
    commands.push_back(std::make_unique<core::SetEntityLifespanCommand>(
        &entity, birth ? birth : entity.birthInstant(), death ? death : entity.deathInstant()));
}

// Adds proposed values to the entity's dated ones. The command receives a whole list, so the work
// starts from a copy of the current values and ends in one command for all additions.
void ConversionApplier::applyTimedValues(core::Entity& entity, const ProposedEntityDetails& details)
{
    std::vector<core::TimedValue> values = entity.timedValues();
    bool changed = false;
    for (const ProposedTimedValue& proposed : details.timedValues) {
        const auto minute = readDate(proposed.when);
        if (!minute) {
            skip(QStringLiteral("'%1': timed value '%2' at '%3' was not understood and was "
                                "skipped.")
                     .arg(entity.name(), proposed.field, proposed.when));
            continue;
        }
        const QString key = applyKey(proposed.field);
        // The list searched includes values added earlier in this loop. For the same field and
        // instant the first value stays, whether it came from the entity or the proposal, and the
        // later one is dropped without a message.
        const bool present = std::any_of(values.cbegin(), values.cend(),
                                         [&](const core::TimedValue& value) {
                                             return applyKey(value.fieldKey) == key
                                                    && value.instant == *minute;
                                         });
        if (present)
            continue;
        values.push_back({key, *minute, proposed.value});
        changed = true;
    }
    // Nothing is queued when every proposed value was unreadable or already present.
    if (changed)
        commands.push_back(
            std::make_unique<core::SetEntityTimedValuesCommand>(&entity, std::move(values)));
}

} // namespace ks::app
