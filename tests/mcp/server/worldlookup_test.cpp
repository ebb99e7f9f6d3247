/*
 * Checks how the text in a tool call is turned into one object, one category, or a short piece of
 * text or JSON. Object queries run against a project that the harness has saved and reopened with
 * a library mounted, and each answer is reduced to an Outcome so that one table row can hold a
 * query and its expected result. The category test uses the same project but also watches the undo
 * stack, because that lookup may create what it does not find. The last three tests need no
 * project and call plain functions.
 */
#include "mcp/server/worldlookup.h"

#include "core/undostack.h"
#include "mcp/tools/world/worldfixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace ks::app {
namespace {

using test::idText;
using test::mcpId;

// Either found or error is filled. Comparing all three members therefore catches a query that
// succeeds where an error was expected, as well as the reverse.
struct Outcome
{
    QString found; // the id text of the result; empty on failure
    QString library;
    QString error;
};

// A codex where names collide in every way the lookup has to tell apart, and a library
// "Lore" that shares a name and an id with the open project.
class McpWorldLookupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        world.category(10, "Characters");
        world.entity(1, "Anna", 10);
        // The alias repeats the name of entity 1, so "Anna" has two answers although only one
        // object bears it as a name.
        world.entity(2, "Brannoc", 10).setAliases({"Anna", "The Smith"});
        world.entity(3, "Cora", 10);
        world.document(4, "Cora");
        world.document(5, "Dawn");
        world.entity(6, "Secret", 10).setAiExcluded(true);
        world.entity(7, "Eve", 10);
        // This second Eve is excluded and has no category. It must not count as a rival of entity
        // 7 when a query leaves excluded objects out.
        world.entity(8, "Eve").setAiExcluded(true);
        world.entity(9, "Fenn", 10);

        test::WorldBuilder library;
        library.category(61, "Beasts");
        library.entity(60, "Fenn", 61);
        // Reuses id 1, which Anna holds in the open project. The project's object has to win, and
        // this one must then be unreachable by its name too.
        library.entity(1, "Shadow Anna", 61);
        // The library has to be mounted while the builder still owns the project, because take()
        // on the next line hands that project to the harness, which saves and reopens it.
        test::mountLibrary(world.project(), library.take(), libraryDir);
        harness.open(world.take(), test::registerWorldAndCore);
    }

    Outcome resolve(const ObjectQuery& query)
    {
        // A marker that no real error would contain, so the check further down can tell an error
        // text left alone from one that was cleared.
        QString error = QStringLiteral("untouched");
        const SourcedObject sourced = resolveObject(*harness.workspace, query, error);
        // A failed lookup must leave the source fields empty as well, or a caller could report a
        // library for an object it never got.
        if (!sourced.object) {
            EXPECT_EQ(sourced.project, nullptr);
            EXPECT_TRUE(sourced.library.isEmpty());
            return {{}, {}, error};
        }
        EXPECT_EQ(error, "untouched") << "the error text is left alone on success";
        return {sourced.object->id().toString(), sourced.library, {}};
    }

    // Declared before the harness so that it is destroyed after it: the library folder still
    // exists while the workspace shuts down.
    test::TempDir libraryDir;
    test::McpToolHarness harness;
};

Outcome found(const QString& id, const QString& library = {})
{
    return {id, library, {}};
}

Outcome failed(const QString& error)
{
    return {{}, {}, error};
}

TEST_F(McpWorldLookupTest, ResolvesNamesAndIds)
{
    struct Case
    {
        const char* name;
        ObjectQuery query;
        Outcome expected;
    };
    const QString nil = QStringLiteral("00000000-0000-0000-0000-000000000000");
    // Well formed but held by no object, so it must fail as "no entity with id". The nil id above
    // fails earlier, as not a valid id at all.
    const QString unknown = mcpId(999).toString();
    // The values of a query are, in order, the name, the id, whether it is for an edit, whether
    // only entities count, and whether excluded objects are admitted. Names are trimmed and
    // compared without regard to case, yet messages quote them as typed: " ANNA " is reported as
    // 'ANNA' and matches entity 1 by name and entity 2 by alias. Where a list of matches includes
    // a library object, it comes after the project's own and carries the library name.
    const std::vector<Case> cases = {
        {"name with blanks and other case", {"  cora ", {}, false, true, false}, found(idText(3))},
        {"an alias answers like a name", {"the smith", {}, false, true, false}, found(idText(2))},
        {"a name and an alias collide",
         {" ANNA ", {}, false, true, false},
         failed("The name 'ANNA' matches 2 entitys:\n"
                  "- Anna (entity in Characters, id " + idText(1) + ")\n"
                  "- Brannoc (entity in Characters, id " + idText(2) + ")\n"
                  "Pass \"id\" with the one you mean.")},
        {"any kind: an entity and a document share a title",
         {"Cora", {}, false, false, false},
         failed("The name 'Cora' matches 2 objects:\n"
                  "- Cora (entity in Characters, id " + idText(3) + ")\n"
                  "- Cora (document, id " + idText(4) + ")\n"
                  "Pass \"id\" with the one you mean.")},
        {"a library entity shares the name",
         {"fenn", {}, false, true, false},
         failed("The name 'fenn' matches 2 entitys:\n"
                  "- Fenn (entity in Characters, id " + idText(9) + ")\n"
                  "- Fenn (entity in Beasts, library 'Lore', id " + idText(60) + ")\n"
                  "Pass \"id\" with the one you mean.")},
        {"a library object by id", {{}, idText(60), false, true, false}, found(idText(60), "Lore")},
        {"an id in both: the open project's object", {{}, idText(1), false, true, false},
         found(idText(1))},
        {"the library's shadowed object is not reachable by name",
         {"Shadow Anna", {}, false, true, false},
         failed("No entity named 'Shadow Anna' exists.")},
        {"entities only: a document is not found", {"Dawn", {}, false, true, false},
         failed("No entity named 'Dawn' exists.")},
        {"any kind: the document is found", {"dawn", {}, false, false, false}, found(idText(5))},
        {"an empty name", {"   ", {}, false, false, false},
         failed("A non-empty name is required.")},
        {"only an excluded object has the name", {"secret", {}, false, false, false},
         failed("'secret' is excluded from AI.")},
        {"the same for an edit", {"secret", {}, true, false, false},
         failed("'secret' is excluded from AI and cannot be changed.")},
        {"excluded objects may be asked for", {"secret", {}, true, false, true}, found(idText(6))},
        {"a visible and an excluded namesake: no ambiguity", {"Eve", {}, false, true, false},
         found(idText(7))},
        {"the id wins over the name", {"Anna", idText(3), false, true, false}, found(idText(3))},
        {"a wrong id fails though the name matches", {"Cora", unknown, false, true, false},
         failed("No entity with id '" + unknown + "' exists.")},
        {"an id in braces", {{}, "{" + idText(3) + "}", false, true, false}, found(idText(3))},
        {"the nil id", {{}, nil, false, false, false},
         failed("'" + nil + "' is not a valid id.")},
        {"text after an id", {{}, idText(3) + " x", false, false, false},
         failed("'" + idText(3) + " x' is not a valid id.")},
        {"not an entity", {{}, idText(4), false, true, false},
         failed("The id '" + idText(4) + "' is not an entity.")},
        {"an excluded object by id keeps its title to itself",
         {{}, idText(6), false, true, false},
         failed("'" + idText(6) + "' is excluded from AI.")},
        {"by id for an edit", {{}, idText(6), true, true, false},
         failed("'" + idText(6) + "' is excluded from AI and cannot be changed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = resolve(c.query);
        EXPECT_EQ(outcome.found, c.expected.found);
        EXPECT_EQ(outcome.library, c.expected.library);
        EXPECT_EQ(outcome.error, c.expected.error);
    }
}

TEST_F(McpWorldLookupTest, AnAmbiguityAmongExcludedObjectsNeverShowsTheirTitles)
{
    // Brannoc answers to "anna" only through his alias. Once he is excluded, his real title must
    // not appear in the list of matches.
    harness.workspace->project()->find(mcpId(2))->setAiExcluded(true);
    // The last flag admits excluded objects, which is what makes this ambiguous. The excluded line
    // then repeats the text of the query, "anna" in lower case, and gives the id, which is enough
    // to choose by.
    const Outcome outcome = resolve({"anna", {}, true, true, true});
    EXPECT_EQ(outcome.error, "The name 'anna' matches 2 entitys:\n"
                             "- Anna (entity in Characters, id " + idText(1) + ")\n"
                             "- anna (excluded from AI, id " + idText(2) + ")\n"
                             "Pass \"id\" with the one you mean.");
}

TEST_F(McpWorldLookupTest, ResolvesCategoriesByNameAndCreatesMissingOnes)
{
    core::Project& project = *harness.workspace->project();
    core::UndoStack& stack = harness.workspace->undoStack();
    EXPECT_EQ(findCategoryByName(project.taxonomy(), " characters "), mcpId(10));
    // A null id shows that the whole name has to match; the beginning of "Characters" is not
    // enough.
    EXPECT_TRUE(findCategoryByName(project.taxonomy(), "Char").isNull());

    // The parent given here does not exist, which does not matter: it is used only when a category
    // has to be created.
    EXPECT_EQ(resolveCategory(project, stack, "CHARACTERS", mcpId(999)), mcpId(10));
    EXPECT_EQ(stack.count(), 0) << "an existing category pushes nothing";

    // The macro gathers both creations into one step, so the single undo below has to remove both.
    stack.beginMacro("step");
    const core::ContentId places = resolveCategory(project, stack, "  Places ", mcpId(10));
    const core::ContentId orphan = resolveCategory(project, stack, "Orphans", mcpId(999));
    stack.endMacro();
    const core::Category* created = project.taxonomy().find(places);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->name(), "Places");
    EXPECT_EQ(created->parentId(), mcpId(10));
    // A category created by name alone still starts with one field, so its entities have somewhere
    // to hold a summary.
    ASSERT_EQ(created->fields().size(), 1u);
    EXPECT_EQ(created->fields()[0], test::field("summary", "Summary"));
    EXPECT_TRUE(project.taxonomy().find(orphan)->parentId().isNull())
        << "a parent that does not exist gives a root";

    // From here on the pointer in created must not be used, since the undo takes that category out
    // of the taxonomy. The checks look it up again by id.
    stack.undo();
    EXPECT_EQ(project.taxonomy().find(places), nullptr);
    EXPECT_EQ(project.taxonomy().find(orphan), nullptr);
}

TEST(McpWorldLookup, ElidesToOneShortLine)
{
    // 60 + 1 + 39 = 100 characters. Cut at 80, it keeps the 60 a's, the blank and 19 b's.
    const QString hundred = QString(60, 'a') + " " + QString(39, 'b');
    struct Case
    {
        const char* name;
        QString text;
        qsizetype limit;
        QString expected;
    };
    // The limit counts the text before the dots, so a shortened result can be up to three
    // characters longer than the limit. "abc def" cut at 4 gives "abc ", whose blank is dropped
    // before the dots. The emoji takes two UTF-16 units, at positions 2 and 3, so a cut at 3 would
    // keep half of it; the whole character is dropped instead.
    const std::vector<Case> cases = {
        {"short text, whitespace simplified", "  one\n\ttwo  ", 80, "one two"},
        {"exactly the limit", QString(80, 'x'), 80, QString(80, 'x')},
        {"longer: cut, trimmed, dots", hundred, 80,
         QString(60, 'a') + " " + QString(19, 'b') + "..."},
        {"the cut lands after a blank", "abc def", 4, "abc..."},
        {"a surrogate pair is not split", "ab" + QString::fromUtf8("\xF0\x9F\x90\x89") + "cd", 3,
         "ab..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(elideText(c.text, c.limit), c.expected);
    }
}

TEST(McpWorldLookup, BuildsInputSchemas)
{
    // The types "array" and "objects" are shorthand: both become a JSON array, the first with
    // string items and the second with object items. Other types pass through unchanged.
    const QJsonObject schema = objectSchema(
        {{"name", "string", "The name."},
         {"tags", "array", "Tags."},
         {"rows", "objects", "Rows."},
         {"flag", "boolean", "A flag."}},
        {"name", "rows"});
    EXPECT_EQ(schema["type"].toString(), "object");
    EXPECT_EQ(schema["required"].toArray(), QJsonArray({"name", "rows"}));
    const QJsonObject properties = schema["properties"].toObject();
    EXPECT_EQ(properties["name"].toObject(),
              QJsonObject({{"type", "string"}, {"description", "The name."}}));
    EXPECT_EQ(properties["tags"].toObject(),
              QJsonObject({{"type", "array"},
                           {"description", "Tags."},
                           {"items", QJsonObject{{"type", "string"}}}}));
    EXPECT_EQ(properties["rows"].toObject(),
              QJsonObject({{"type", "array"},
                           {"description", "Rows."},
                           {"items", QJsonObject{{"type", "object"}}}}));
    EXPECT_EQ(properties["flag"].toObject(),
              QJsonObject({{"type", "boolean"}, {"description", "A flag."}}));

    const QJsonObject empty = objectSchema({}, {});
    // With nothing required, the "required" key is left out rather than written as an empty list,
    // while "properties" is present even when empty.
    EXPECT_EQ(empty, QJsonObject({{"type", "object"}, {"properties", QJsonObject()}}));
}

TEST(McpWorldLookup, ReadsScalarArgumentsAsText)
{
    struct Case
    {
        const char* name;
        QJsonValue value;
        QString expected;
    };
    // Strings keep their blanks, so trimming is left to the caller. Whole numbers print without a
    // decimal point even when they arrive as doubles, but 1e16 takes the exponent form. Null and
    // arrays give empty text, which a caller cannot tell from an empty string.
    const std::vector<Case> cases = {
        {"a string unchanged", QJsonValue(" x "), " x "},
        {"a whole number", QJsonValue(42), "42"},
        {"a negative whole number", QJsonValue(-1250.0), "-1250"},
        {"a fraction", QJsonValue(1.5), "1.5"},
        {"a huge number", QJsonValue(1e16), "1e+16"},
        {"booleans", QJsonValue(true), "true"},
        {"null", QJsonValue(), ""},
        {"an array", QJsonValue(QJsonArray{1}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mcpScalarText(c.value), c.expected);
    }
}

} // namespace
} // namespace ks::app
