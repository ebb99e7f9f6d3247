/*
 * Checks the way from entities to a table and back. spreadsheetFromEntities lists the entities of
 * a category, mapSheetColumns matches a header row to fields, and saveRowsToEntities turns sheet
 * rows into one undoable command. The fixture supplies a small project, and sheetOf makes the
 * sheets that are saved. Saving only builds the command, or gives null when there is nothing to
 * change; the project changes once the command is pushed on the undo stack, so tests push first
 * and then look at the entities.
 */
#include "app/world/spreadsheetbinding.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/projectfolder.h"
#include "core/command.h"
#include "core/commandroundtrip.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/undostack.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;
using core::ContentId;
using core::Entity;
using core::FieldType;
using ks::test::numberedId;

using Values = std::map<QString, QString>;
using Rows = std::vector<std::vector<QString>>;

// Each test gets a fresh instance with five entities in two categories, so changes to project or
// stack do not carry over.
class SpreadsheetBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        core::Category characters(numberedId(1), u"Characters"_s);
        characters.addField(core::FieldDefinition(u"age"_s, u"Age"_s, FieldType::Number));
        characters.addField(core::FieldDefinition(u"mentor"_s, u"Mentor"_s,
                                                  FieldType::Reference));
        // The label is left empty so that the table header has to fall back to the key, home.
        characters.addField(core::FieldDefinition(u"home"_s, QString(), FieldType::Text));
        project.taxonomy().addCategory(std::move(characters));
        // Minor is a child of Characters, yet a table lists only a category's direct members, so
        // Minnie must not appear in the one for category 1.
        core::Category minor(numberedId(2), u"Minor"_s);
        minor.setParentId(numberedId(1));
        project.taxonomy().addCategory(std::move(minor));

        // The mentors cover three cases: an id that resolves (11), an id that names nothing (99)
        // and plain text that is no id. The names mix capitals and small letters to pin the sort
        // order.
        entity(10, "Zed", 1, {{u"age"_s, u"30"_s}, {u"mentor"_s, numberedId(11).toString()}});
        entity(11, "anna", 1, {{u"age"_s, u"70"_s}});
        entity(12, "Bram", 1, {{u"mentor"_s, numberedId(99).toString()}});
        entity(13, "Cole", 1, {{u"mentor"_s, u"the old hermit"_s}, {u"home"_s, u"Vale"_s}});
        entity(14, "Minnie", 2, {});
    }

    Entity& entity(int id, const char* name, int category, const Values& values)
    {
        auto entity = std::make_unique<Entity>(numberedId(id), numberedId(category),
                                               QString::fromUtf8(name));
        for (const auto& [key, value] : values)
            entity->setValue(key, value);
        // addObject takes ownership. The cast holds because the object is the Entity made above.
        return *static_cast<Entity*>(project.addObject(std::move(entity)));
    }

    // Dereferences the lookup without a check, so the id must belong to an existing entity.
    Entity& at(int id) { return *project.findAs<Entity>(numberedId(id)); }

    // A sheet holding the rows, row 0 being the header row.
    static std::unique_ptr<core::Spreadsheet> sheetOf(const Rows& rows)
    {
        auto sheet = std::make_unique<core::Spreadsheet>(numberedId(500), u"Sheet"_s);
        sheet->setRowCount(std::uint32_t(rows.size()));
        std::size_t columns = 0;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            // Rows may differ in length; the sheet gets as many columns as the longest one has.
            columns = std::max(columns, rows[row].size());
            for (std::size_t column = 0; column < rows[row].size(); ++column)
                sheet->setCellText(int(row), int(column), rows[row][column]);
        }
        sheet->setColumnCount(std::uint32_t(columns));
        return sheet;
    }

    static Rows tableRows(const EntityTable& table)
    {
        // Puts the headers back as row 0, the layout that sheetOf and the save expect.
        Rows rows{table.headers};
        rows.insert(rows.end(), table.rows.begin(), table.rows.end());
        return rows;
    }

    // which lists sheet row numbers; left empty, every data row is considered. The null argument
    // means no mounted libraries. The sheet is destroyed on return while the command is pushed
    // later, so the command must carry its own data and keep no pointer to the sheet.
    std::unique_ptr<core::Command> save(const Rows& rows, const std::vector<int>& which = {})
    {
        const auto sheet = sheetOf(rows);
        return saveRowsToEntities(project, *sheet, numberedId(1), which, nullptr);
    }

    // Compares the name exactly, without trimming, and returns the first match or null. The kind
    // check has to come before the cast.
    const Entity* named(const QString& name) const
    {
        for (const auto& [id, object] : project.objects())
            if (object->kind() == core::ObjectKind::Entity
                && static_cast<const Entity&>(*object).name() == name)
                return static_cast<const Entity*>(object.get());
        return nullptr;
    }

    core::Project project;
    // Declared after project and so destroyed before it: the commands on the stack never outlive
    // the project they were built for.
    core::UndoStack stack;
};

TEST_F(SpreadsheetBindingTest, TableListsTheCategorysOwnEntitiesByName)
{
    entity(15, "Cole", 1, {}); // same name: ordered after 13 by id
    const EntityTable table = spreadsheetFromEntities(project, numberedId(1), nullptr);
    EXPECT_EQ(table.headers, (std::vector<QString>{"Name", "Age", "Mentor", "home"}));
    EXPECT_EQ(table.keys, (std::vector<QString>{"", "age", "mentor", "home"}));
    const Rows rows{
        {"Bram", "", "", ""},                        // the reference names nothing
        {"Cole", "", "the old hermit", "Vale"},      // not an id: shown as stored
        {"Cole", "", "", ""},
        {"Zed", "30", "anna", ""},                   // the referenced entity's name
        {"anna", "70", "", ""},                      // capitals before small letters
    };
    EXPECT_EQ(table.rows, rows);
    // entityIds runs parallel to rows, which leave out the header, so rows[i] belongs to
    // entityIds[i].
    EXPECT_EQ(table.entityIds, (std::vector<ContentId>{numberedId(12), numberedId(13),
                                                       numberedId(15), numberedId(10),
                                                       numberedId(11)}));
}

TEST_F(SpreadsheetBindingTest, ReferencesShowNamesFromMountedLibraries)
{
    const ks::test::TempDir folder;
    core::Project library;
    entity(16, "Pupil", 1, {{u"mentor"_s, numberedId(30).toString()}});
    // The library entity has a null category id, so its name has to be found without any schema on
    // the library's side.
    library.addObject(std::make_unique<Entity>(numberedId(30), ContentId(), u"Sage"_s));
    ASSERT_FALSE(saveProject(library, folder.filePath(u"lib"_s)));
    project.setLibraryMounts({{folder.filePath(u"lib"_s), u"Lib"_s, false}});
    MountedLibraries libraries;
    libraries.reload(project, folder.path());

    const auto mentorOfPupil = [&](const MountedLibraries* mounted) {
        const EntityTable table = spreadsheetFromEntities(project, numberedId(1), mounted);
        for (std::size_t row = 0; row < table.rows.size(); ++row)
            if (table.entityIds[row] == numberedId(16))
                return table.rows[row][2];
        // Differs from an empty cell, so a pupil missing from the table is not mistaken for one
        // whose mentor could not be resolved.
        return u"(missing)"_s;
    };
    EXPECT_EQ(mentorOfPupil(&libraries), u"Sage"_s);
    EXPECT_EQ(mentorOfPupil(nullptr), QString());

    // Saving resolves the library entity's name to its id.
    const auto sheet = sheetOf({{"Name", "Mentor"}, {"anna", "Sage"}});
    // The libraries are needed for saving too, as Sage exists only there. The sheet has no Age
    // column, so anna's age is not touched.
    auto command = saveRowsToEntities(project, *sheet, numberedId(1), {}, &libraries);
    ASSERT_TRUE(command);
    stack.push(std::move(command));
    EXPECT_EQ(at(11).value(u"mentor"_s), numberedId(30).toString());
}

TEST_F(SpreadsheetBindingTest, HeaderRowMapsColumnsToFields)
{
    struct Case
    {
        const char* name;
        std::vector<QString> headers;
        int nameColumn;
        std::vector<MappedSheetColumn> columns;
    };
    // An expected column gives the sheet column, the field key and the type. Headers are trimmed
    // before matching, and Home matches by key because the label is empty. A repeated or unknown
    // header gets no entry. In the last case column 0 serves both as the name column and as the
    // mentor column.
    const std::vector<Case> cases{
        {"labels and keys in any letter case",
         {"name", "AGE", " mentor ", "Home"},
         0,
         {{1, "age", FieldType::Number}, {2, "mentor", FieldType::Reference},
          {3, "home", FieldType::Text}}},
        {"the first Name column counts; a field maps once",
         {"Age", "Name", "NAME", "age", "Unknown", ""},
         1,
         {{0, "age", FieldType::Number}}},
        {"no Name header: column 0 holds the names", {"Mentor", "Age"}, 0,
         {{0, "mentor", FieldType::Reference}, {1, "age", FieldType::Number}}},
    };
    const auto fields = project.taxonomy().effectiveFields(numberedId(1));
    for (const Case& c : cases) {
        const auto sheet = sheetOf({c.headers});
        const SheetColumnMap map = mapSheetColumns(*sheet, fields);
        EXPECT_EQ(map.nameColumn, c.nameColumn) << c.name;
        EXPECT_EQ(map.columns, c.columns) << c.name;
    }
}

TEST_F(SpreadsheetBindingTest, SavingAnUnchangedTableDoesNothing)
{
    // Bram's mentor shows as an empty cell because id 99 resolves to nothing, and Zed's shows as
    // anna. Neither counts as a change: an empty cell is skipped, and anna resolves back to the
    // stored id 11.
    const Rows rows = tableRows(spreadsheetFromEntities(project, numberedId(1), nullptr));
    EXPECT_EQ(save(rows), nullptr);
    EXPECT_EQ(save({{"Name", "Age"}}), nullptr) << "no data rows";
    EXPECT_EQ(save({{"Name", "Age"}, {"  ", "3"}}), nullptr) << "no name";
}

TEST_F(SpreadsheetBindingTest, SaveUpdatesAndCreatesEntitiesInOneUndoableStep)
{
    // The same id in another spelling: it has to be recognised as entity 11 and saved in the plain
    // form.
    const QString upperBraced = "{" + numberedId(11).toString().toUpper() + "}";
    const Rows rows{
        {"Name", "Age", "Mentor", "Home", "Notes"},
        {"Zed", "31", "anna", "", "ignored"},  // age changes; mentor shows its current name
        {" Zed ", "99", "", "", ""},           // a repeated name: the first row won
        {"anna", "", "Zed", "", ""},           // empty cell keeps 70; Zed's id saved
        {"Newbie", "5", "Zed", "", ""},        // a new entity of the category
        {"Cole", "", upperBraced, "", ""},     // an id naming an entity
        {"Bram", "", "Nobody at all", "", ""}, // resolves to nothing: no change
        {"", "1", "", "", ""},
    };
    auto command = save(rows);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->description(), u"Save rows to entities"_s);
    // The five entities come from SetUp. Newbie joins them only with the push below.
    EXPECT_EQ(project.objects().size(), 5u) << "building the command changes nothing";
    stack.push(std::move(command));

    EXPECT_EQ(at(10).value(u"age"_s), u"31"_s);
    EXPECT_EQ(at(10).value(u"mentor"_s), numberedId(11).toString());
    EXPECT_EQ(at(11).value(u"age"_s), u"70"_s);
    EXPECT_EQ(at(11).value(u"mentor"_s), numberedId(10).toString());
    EXPECT_EQ(at(13).value(u"mentor"_s), numberedId(11).toString())
        << "stored without braces, lower case, like every reference";
    // The stored id survives although the cell's text matches no entity: an unresolved name must
    // not wipe out a reference.
    EXPECT_EQ(at(12).value(u"mentor"_s), numberedId(99).toString());
    const Entity* newbie = named(u"Newbie"_s);
    ASSERT_TRUE(newbie);
    EXPECT_EQ(newbie->categoryId(), numberedId(1));
    // The empty Home cell leaves no home value at all, not an empty one, and Notes is dropped
    // because no field matches it.
    EXPECT_EQ(newbie->values(), (Values{{u"age"_s, u"5"_s},
                                        {u"mentor"_s, numberedId(10).toString()}}));

    // One undo has to take back the changes of all rows, the new entity included. anna had no
    // mentor before, so the value has to be absent again and not just empty.
    stack.undo();
    EXPECT_EQ(named(u"Newbie"_s), nullptr);
    EXPECT_EQ(at(10).value(u"age"_s), u"30"_s);
    EXPECT_FALSE(at(11).hasValue(u"mentor"_s));
    EXPECT_EQ(at(13).value(u"mentor"_s), u"the old hermit"_s);
}

TEST_F(SpreadsheetBindingTest, AmbiguousNamesAndChosenRows)
{
    entity(20, "Twin", 1, {});
    entity(21, " Twin", 1, {});
    // Null also shows that no third Twin is created: a name that fits two entities is skipped,
    // since nothing tells which one is meant.
    EXPECT_EQ(save({{"Name", "Age"}, {"Twin", "4"}}), nullptr) << "two entities trim to Twin";

    const Rows rows{{"Name", "Age"}, {"Zed", "1"}, {"anna", "2"}, {"Fresh", ""}};
    // The numbers are sheet rows and may come in any order: 3 is Fresh and 2 is anna. The header
    // row 0 and the out-of-range -4 are ignored.
    auto command = save(rows, {0, 3, 2, -4});
    ASSERT_TRUE(command);
    stack.push(std::move(command));
    EXPECT_EQ(at(10).value(u"age"_s), u"30"_s) << "row 1 was not chosen";
    EXPECT_EQ(at(11).value(u"age"_s), u"2"_s);
    const Entity* fresh = named(u"Fresh"_s);
    ASSERT_TRUE(fresh) << "a new entity is made even without values";
    EXPECT_TRUE(fresh->values().empty());
}

} // namespace
} // namespace ks::app
