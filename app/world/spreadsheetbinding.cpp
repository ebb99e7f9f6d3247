/*
 * Turns the entities of one category into a table of texts, and edited sheet rows back into one
 * command. Both directions are tied together by text: columns are matched by header and rows by
 * trimmed entity name, so a row given an unused name makes a new entity rather than a rename. For
 * a save, saveRowsToEntities fills a SaveContext with the column map and name lookups, then passes
 * each row to buildEntityRowCommand, which chooses between update, creation and nothing.
 * References are shown as names but stored as ids; referenceDisplayText and resolveReference are
 * the two halves of that translation and must stay in step.
 */
#include "app/world/spreadsheetbinding.h"

#include "app/storage/mountedlibraries.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/spreadsheet.h"

#include <QUuid>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

// With libraries given, the search goes through them; otherwise only the project is asked. The
// kind is tested before the static_cast because an id may belong to another kind of object, such
// as a spreadsheet, and the cast itself checks nothing.
const core::Entity* findEntity(const core::Project& project, const MountedLibraries* libraries,
                               const core::ContentId& id)
{
    const core::ContentObject* object
        = libraries ? libraries->findObject(project, id) : project.find(id);
    return object && object->kind() == core::ObjectKind::Entity
               ? static_cast<const core::Entity*>(object)
               : nullptr;
}

// What a table cell shows for a reference value: the named entity's name, the empty text
// when the id names no entity, the value itself when it is not an id.
QString referenceDisplayText(const core::Project& project, const MountedLibraries* libraries,
                             const QString& value)
{
    if (value.isEmpty())
        return value;
    const QUuid uuid = QUuid::fromString(value);
    if (uuid.isNull())
        return value;
    // An id that names no entity becomes empty text, and a save skips empty cells, so such a
    // reference survives a round trip untouched.
    const core::Entity* entity = findEntity(project, libraries, core::ContentId(uuid));
    return entity ? entity->name() : QString();
}

// The lookups of one save, built once and used for every row.
struct SaveContext
{
    // The references and the libraries pointer are borrowed from the caller's arguments, so a
    // context must not outlive the saveRowsToEntities call that builds it.
    core::Project& project;
    const core::Spreadsheet& sheet;
    const core::ContentId& categoryId;
    const MountedLibraries* libraries;
    SheetColumnMap columns;
    // The category's entities by trimmed name, each list in id order.
    std::map<QString, std::vector<core::Entity*>> categoryEntities;
    // The first entity in id order of the project (and libraries) by trimmed name.
    std::map<QString, QString> idTextByName;
};

// The value a reference cell stores: an id naming an existing entity, else the id of the
// entity whose trimmed name the cell holds; nothing when it resolves to no entity.
std::optional<QString> resolveReference(const SaveContext& context, const QString& cell)
{
    // The id is tried before the name, so a cell holding an entity's id means that entity even if
    // another one bears the same text as its name.
    const QString trimmed = cell.trimmed();
    const core::ContentId id(QUuid::fromString(trimmed));
    // Stored without braces and in lower case, as every reference value is, so that exact
    // comparisons with id texts elsewhere still match.
    if (!id.isNull() && findEntity(context.project, context.libraries, id))
        return id.toString();
    // Names match exactly after trimming, letter case included: "Ann " finds "Ann", but "ann" does
    // not.
    const auto found = context.idTextByName.find(trimmed);
    if (found != context.idTextByName.end())
        return found->second;
    return std::nullopt;
}

// Compares each mapped cell with the entity's present value and collects one SetFieldValueCommand
// per real difference. The entity already belongs to the project, so it is changed through
// commands, not through setValue. Returns null when nothing differs.
std::unique_ptr<core::Command> updateEntityCommand(const SaveContext& context, int row,
                                                   core::Entity* entity)
{
    auto command = std::make_unique<core::CompositeCommand>(u"Update entity"_s);
    for (const MappedSheetColumn& column : context.columns.columns) {
        const QString cell = context.sheet.cellText(row, column.column);
        // Emptying a cell never clears a value.
        if (cell.isEmpty())
            continue;
        const QString current = entity->value(column.key).value_or(QString());
        QString newValue = cell;
        if (column.type == core::FieldType::Reference) {
            // An unchanged display name must be caught before it is resolved. If two entities are
            // called "Ann" and the value holds the id of the second, the cell reads "Ann";
            // resolving it could give the id of the first and move the reference although nobody
            // edited it.
            if (cell == referenceDisplayText(context.project, context.libraries, current))
                continue;
            // A text that resolves to nothing leaves the old reference in place, so no unresolved
            // name ends up in a reference field.
            const std::optional<QString> resolved = resolveReference(context, cell);
            if (!resolved)
                continue;
            newValue = *resolved;
        }
        // Also catches a reference written in another form, such as the stored id typed in upper
        // case, which resolves to the text already there.
        if (newValue == current)
            continue;
        command->add(std::make_unique<core::SetFieldValueCommand>(entity, column.key, newValue));
    }
    if (command->isEmpty())
        return nullptr;
    return command;
}

// Values are set directly, without a command per field, because the entity is not part of the
// project until the AddObjectCommand runs. A reference that resolves to nothing is left unset.
std::unique_ptr<core::Command> newEntityCommand(const SaveContext& context, int row,
                                                const QString& name)
{
    auto entity = std::make_unique<core::Entity>(core::ContentId::generate(), context.categoryId,
                                                 name);
    for (const MappedSheetColumn& column : context.columns.columns) {
        const QString cell = context.sheet.cellText(row, column.column);
        if (cell.isEmpty())
            continue;
        if (column.type != core::FieldType::Reference) {
            entity->setValue(column.key, cell);
            continue;
        }
        if (const std::optional<QString> resolved = resolveReference(context, cell))
            entity->setValue(column.key, *resolved);
    }
    return std::make_unique<core::AddObjectCommand>(&context.project, std::move(entity));
}

// The name must already be trimmed, as the keys of categoryEntities are.
std::unique_ptr<core::Command> buildEntityRowCommand(const SaveContext& context, int row,
                                                     const QString& name)
{
    const auto found = context.categoryEntities.find(name);
    if (found == context.categoryEntities.end())
        return newEntityCommand(context, row, name);
    // Two entities of one name: the row cannot tell which one it means.
    if (found->second.size() != 1)
        return nullptr;
    return updateEntityCommand(context, row, found->second.front());
}

} // namespace

EntityTable spreadsheetFromEntities(const core::Project& project,
                                    const core::ContentId& categoryId,
                                    const MountedLibraries* libraries)
{
    EntityTable table;
    const std::vector<core::FieldDefinition> fields
        = project.taxonomy().effectiveFields(categoryId);
    table.headers.push_back(u"Name"_s);
    // Each header is pushed together with its key and, further down, each row with its entity id,
    // because these lists are matched by index alone.
    table.keys.push_back(QString());
    for (const core::FieldDefinition& field : fields) {
        table.headers.push_back(field.label().isEmpty() ? field.key() : field.label());
        table.keys.push_back(field.key());
    }

    std::vector<const core::Entity*> entities;
    for (const core::ContentId& id : project.ids()) {
        const auto* entity = project.findAs<core::Entity>(id);
        if (entity && entity->categoryId() == categoryId)
            entities.push_back(entity);
    }
    // The id breaks ties between equal names, so the row order does not depend on the order of
    // project.ids().
    std::sort(entities.begin(), entities.end(), [](const core::Entity* a, const core::Entity* b) {
        if (a->name() != b->name())
            return a->name() < b->name();
        return a->id() < b->id();
    });

    for (const core::Entity* entity : entities) {
        std::vector<QString> row;
        row.reserve(fields.size() + 1);
        row.push_back(entity->name());
        for (const core::FieldDefinition& field : fields) {
            const QString value = entity->value(field.key()).value_or(QString());
            row.push_back(field.type() == core::FieldType::Reference
                              ? referenceDisplayText(project, libraries, value)
                              : value);
        }
        table.rows.push_back(std::move(row));
        table.entityIds.push_back(entity->id());
    }
    return table;
}

// Walks the headers from left to right and lets each field be taken once. With two fields labelled
// "Notes", the first "Notes" column takes the first field and the second column the other one; a
// third is ignored.
SheetColumnMap mapSheetColumns(const core::Spreadsheet& sheet,
                               const std::vector<core::FieldDefinition>& fields)
{
    SheetColumnMap map;
    std::optional<int> nameColumn;
    std::set<QString> mappedKeys;
    // The count is an unsigned 32-bit value; capping it before the cast keeps a huge one from
    // turning negative.
    const int columns = int(std::min<std::uint32_t>(sheet.columnCount(), INT_MAX));
    for (int column = 0; column < columns; ++column) {
        const QString header = sheet.cellText(0, column).trimmed();
        if (header.isEmpty())
            continue;
        if (header.compare(u"Name"_s, Qt::CaseInsensitive) == 0) {
            // Only the first "Name" column counts; a later one is never matched to a field.
            if (!nameColumn)
                nameColumn = column;
            continue;
        }
        for (const core::FieldDefinition& field : fields) {
            if (mappedKeys.contains(field.key()))
                continue;
            // The header is not empty here, so a field without a label can match by its key only.
            if (header.compare(field.label(), Qt::CaseInsensitive) == 0
                || header.compare(field.key(), Qt::CaseInsensitive) == 0) {
                map.columns.push_back({column, field.key(), field.type()});
                mappedKeys.insert(field.key());
                break;
            }
        }
    }
    map.nameColumn = nameColumn.value_or(0);
    return map;
}

std::unique_ptr<core::Command> saveRowsToEntities(core::Project& project,
                                                  const core::Spreadsheet& sheet,
                                                  const core::ContentId& categoryId,
                                                  const std::vector<int>& rows,
                                                  const MountedLibraries* libraries)
{
    // The lookups describe the project before the save, and no command runs while the rows are
    // read. An entity that one row creates therefore cannot be found by name from a reference cell
    // of another row.
    SaveContext context{project, sheet, categoryId, libraries, {}, {}, {}};
    context.columns = mapSheetColumns(sheet, project.taxonomy().effectiveFields(categoryId));
    for (const core::ContentId& id : project.ids()) {
        auto* entity = project.findAs<core::Entity>(id);
        if (entity && entity->categoryId() == categoryId)
            context.categoryEntities[entity->name().trimmed()].push_back(entity);
    }
    // Rows match only entities of this category, but a reference may point to another category or
    // into a library, hence this second, wider walk.
    const std::vector<core::ContentId> allIds
        = libraries ? libraries->allObjectIds(project) : project.ids();
    for (const core::ContentId& id : allIds)
        if (const core::Entity* entity = findEntity(project, libraries, id))
            context.idTextByName.try_emplace(entity->name().trimmed(), id.toString());

    std::vector<int> visit = rows;
    // Row 0 holds the headers, so a full save starts at row 1. The INT_MAX bound keeps the cast to
    // int in range.
    if (visit.empty())
        for (std::uint32_t row = 1; row < sheet.rowCount() && row <= INT_MAX; ++row)
            visit.push_back(int(row));

    auto command = std::make_unique<core::CompositeCommand>(u"Save rows to entities"_s);
    // Keeps two rows with the same new name from creating two entities, since categoryEntities
    // does not learn of the first. A name counts as seen even when its row changes nothing, so a
    // later row never takes over.
    std::set<QString> seenNames;
    for (const int row : visit) {
        if (row < 1)
            continue;
        const QString name = sheet.cellText(row, context.columns.nameColumn).trimmed();
        if (name.isEmpty() || !seenNames.insert(name).second)
            continue;
        command->add(buildEntityRowCommand(context, row, name));
    }
    if (command->isEmpty())
        return nullptr;
    return command;
}

} // namespace ks::app
