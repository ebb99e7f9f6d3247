#pragma once
// A spreadsheet as a table view of one codex category: one row per entity with its name
// under "Name" and one column per field. spreadsheetFromEntities builds the table from the
// codex; saveRowsToEntities turns the rows of a sheet back into edits of the entities (and
// new entities for names not in the category yet) as one undoable command. Neither
// function changes the project.

#include "core/id.h"
#include "core/taxonomy.h"

#include <QString>

#include <memory>
#include <vector>

namespace ks::core {
class Command;
class Entity;
class Project;
class Spreadsheet;
} // namespace ks::core

namespace ks::app {

class MountedLibraries;

// Four parallel views of one table: the column titles ("Name", then each field's label or,
// when that is empty, its key), the field key of each column (empty for "Name"), one row per
// entity (its name, then the display text of each value) and the entity of each row.
struct EntityTable
{
    std::vector<QString> headers;
    std::vector<QString> keys;
    std::vector<std::vector<QString>> rows;
    std::vector<core::ContentId> entityIds;
};

// A sheet column that holds a field of the category.
struct MappedSheetColumn
{
    int column = 0;
    QString key;
    core::FieldType type = core::FieldType::Text;

    friend bool operator==(const MappedSheetColumn&, const MappedSheetColumn&) = default;
};

// Which sheet column holds the names and which hold fields, read from the header row.
struct SheetColumnMap
{
    int nameColumn = 0;
    std::vector<MappedSheetColumn> columns;
};

// The entities whose category is exactly the given one (not its sub-categories), sorted by
// name by UTF-16 code units and then by id. A reference value shows the name of the entity
// it names (found in the project, then the libraries when given), empty when it names none,
// and unchanged when it is not an id. The libraries may be null.
EntityTable spreadsheetFromEntities(const core::Project& project,
                                    const core::ContentId& categoryId,
                                    const MountedLibraries* libraries);

// Reads row 0 of the sheet: the first header equal to "Name" in any letter case is the name
// column (column 0 when there is none); every other non-empty header maps to the first
// field, not mapped yet, whose label or key it equals in any letter case.
SheetColumnMap mapSheetColumns(const core::Spreadsheet& sheet,
                               const std::vector<core::FieldDefinition>& fields);

// One "Save rows to entities" command for the given sheet rows (empty: every data row), or
// null when no row changes anything. The first row of a trimmed name wins; a name carried
// by two entities of the category is skipped; an empty cell never clears a value; a name the
// category lacks becomes a new entity. The libraries may be null.
// The project is only read here; the command edits it when pushed.
std::unique_ptr<core::Command> saveRowsToEntities(core::Project& project,
                                                  const core::Spreadsheet& sheet,
                                                  const core::ContentId& categoryId,
                                                  const std::vector<int>& rows,
                                                  const MountedLibraries* libraries);

} // namespace ks::app
