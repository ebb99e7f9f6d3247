/*
 * Checks what the read-only tools tell the model about a world. makeWorld builds a project,
 * buildWorldSnapshot copies the visible part of it into plain values, and runAgentReadTool answers
 * from that copy alone, without the project. Excluded entities are dropped while the snapshot is
 * built, so the tools never get to see them.
 */
#include "app/ai/agentreadtools.h"
#include "app/ai/worldsnapshot.h"

#include "aitestsupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using test::nid;

// Categories: 1 People (children 3 Nobles, 4 Sailors), 2 Places; entities 11-15.
std::unique_ptr<core::Project> makeWorld()
{
    auto world = std::make_unique<core::Project>();
    core::Project& project = *world;
    test::addCategory(project, 1, u"People"_s);
    test::addCategory(project, 2, u"Places"_s);
    test::addCategory(project, 3, u"Nobles"_s, {}, nid(1));
    test::addCategory(project, 4, u"Sailors"_s, {}, nid(1));
    core::Entity& mara = test::addEntity(project, 11, u"Mara Vell"_s, nid(4));
    mara.setValue(u"home"_s, u"Port Lir"_s);
    // An empty value is copied into the snapshot, but get_entity leaves its line out.
    mara.setValue(u"ship"_s, u""_s);
    test::addEntity(project, 12, u"Port Lir"_s, nid(2)).setValue(u"climate"_s, u"Misty"_s);
    // No category has id 99. The entity still appears, with an empty category name, and is then
    // listed without the brackets.
    test::addEntity(project, 13, u"Orphan"_s, nid(99)).setValue(u"secret"_s, u"none"_s);
    // The only member of Nobles, and excluded. Its home is also "Port Lir", so a search for that
    // text would show it if the exclusion failed.
    core::Entity& hidden = test::addEntity(project, 14, u"Hidden Heir"_s, nid(3));
    hidden.setValue(u"home"_s, u"Port Lir"_s);
    hidden.setAiExcluded(true);
    test::addEntity(project, 15, u"mara vell"_s); // same name, later id
    // The body holds a name that the searches look for, yet no expected result mentions the
    // document: entities alone are searched.
    test::addDocument(project, 16, u"Chapter One"_s, u"Mara Vell"_s);
    return world;
}

TEST(WorldSnapshotTest, CopiesWhatTheAiMaySee)
{
    const WorldSnapshot snapshot = buildWorldSnapshot(*makeWorld());
    // In ascending id order, with 14 missing. This order decides which of two equal names
    // get_entity describes: "MARA VELL" fits 11 and 15, and 11 wins.
    const std::vector<SnapshotEntity> expected = {
        {u"Mara Vell"_s, u"Sailors"_s, {{u"home"_s, u"Port Lir"_s}, {u"ship"_s, u""_s}}},
        {u"Port Lir"_s, u"Places"_s, {{u"climate"_s, u"Misty"_s}}},
        {u"Orphan"_s, u""_s, {{u"secret"_s, u"none"_s}}},
        {u"mara vell"_s, u""_s, {}},
    };
    EXPECT_EQ(snapshot.entities, expected);
    EXPECT_EQ(snapshot.categories,
              (QStringList{u"Places"_s, u"People"_s, u"Sailors"_s, u"Nobles"_s}))
        << "depth first, siblings by descending id; a category of excluded entities stays";
}

TEST(AgentReadToolsTest, AnswersFromTheSnapshot)
{
    const WorldSnapshot snapshot = buildWorldSnapshot(*makeWorld());
    struct Case
    {
        const char* name;
        QString tool;
        QString arguments;
        // The full reply. Bad arguments and unknown tools are answered with plain text too, as the
        // function returns no separate status.
        QString expected;
    };
    // The query "port lir" finds Mara Vell through her home value and Port Lir through its name. A
    // single space is a real query: it matches the three names that contain one, while Orphan has
    // none in its name or its value "none".
    const std::vector<Case> cases = {
        {"search by part of a name, any case", u"search_codex"_s, uR"({"query":"VELL"})"_s,
         u"- Mara Vell (Sailors)\n- mara vell"_s},
        {"search in values, never an excluded entity", u"search_codex"_s,
         uR"({"query":"port lir"})"_s, u"- Mara Vell (Sailors)\n- Port Lir (Places)"_s},
        {"field keys are not searched", u"search_codex"_s, uR"({"query":"climate"})"_s,
         u"No codex entities match \"climate\"."_s},
        {"excluded names are not found", u"search_codex"_s, uR"({"query":"Heir"})"_s,
         u"No codex entities match \"Heir\"."_s},
        {"arguments that are not json", u"search_codex"_s, u"query=Mara"_s,
         u"Provide a non-empty search query."_s},
        {"missing query", u"search_codex"_s, u"{}"_s, u"Provide a non-empty search query."_s},
        {"a query of spaces is searched", u"search_codex"_s, uR"({"query":" "})"_s,
         u"- Mara Vell (Sailors)\n- Port Lir (Places)\n- mara vell"_s},
        {"arguments inside prose", u"search_codex"_s, uR"(call: {"query":"Orph"})"_s,
         u"- Orphan"_s},
        {"entity with empty values left out, first of equal names", u"get_entity"_s,
         uR"({"name":"MARA VELL"})"_s, u"Mara Vell (Sailors)\nhome: Port Lir"_s},
        {"unknown category: name alone", u"get_entity"_s, uR"({"name":"orphan"})"_s,
         u"Orphan\nsecret: none"_s},
        {"no trimming", u"get_entity"_s, uR"({"name":" Orphan"})"_s,
         u"No entity named \" Orphan\"."_s},
        {"excluded entity is never described", u"get_entity"_s,
         uR"({"name":"Hidden Heir"})"_s, u"No entity named \"Hidden Heir\"."_s},
        {"non-string name", u"get_entity"_s, uR"({"name":5})"_s, u"No entity named \"\"."_s},
        {"categories", u"list_categories"_s, u""_s, u"Places\nPeople\nSailors\nNobles"_s},
        {"tool names are case-sensitive", u"Get_Entity"_s, uR"({"name":"Orphan"})"_s,
         u"Unknown tool: Get_Entity"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runAgentReadTool(snapshot, {u"call"_s, c.tool, c.arguments}), c.expected);
    }
    // With no categories the reply is a sentence and not an empty string.
    EXPECT_EQ(runAgentReadTool(WorldSnapshot{}, {u"c"_s, u"list_categories"_s, u"{}"_s}),
              u"No categories are defined."_s);
}

TEST(AgentReadToolsTest, DefinitionsCarryValidSchemas)
{
    const std::vector<AiToolDefinition> tools = agentReadTools();
    ASSERT_EQ(tools.size(), 3u);
    QStringList names;
    for (const AiToolDefinition& tool : tools) {
        names.append(tool.name);
        // Parameters are kept as JSON text. If parsing fails, fromJson returns a null document,
        // for which isObject is false.
        EXPECT_TRUE(QJsonDocument::fromJson(tool.parameters.toUtf8()).isObject())
            << tool.name.toStdString();
    }
    // The order is compared as well, so moving a definition breaks this test.
    EXPECT_EQ(names, (QStringList{u"search_codex"_s, u"get_entity"_s, u"list_categories"_s}));
}

} // namespace
} // namespace ks::app
