#include "app/formats/codexexport.h"

#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "support/ids.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

namespace ks::app {
namespace {

using core::ContentId;
using Fields = std::vector<std::pair<QString, QString>>;

using ks::test::idNumber;

core::Entity* addEntity(core::Project& project, int n, ContentId category, const QString& name,
                        const std::map<QString, QString>& values = {})
{
    auto entity = std::make_unique<core::Entity>(idNumber(n), category, name);
    for (const auto& [key, value] : values)
        entity->setValue(key, value);
    return static_cast<core::Entity*>(project.addObject(std::move(entity)));
}

// People (age "Age", home without a label) with the child category Heroes (title "Title"),
// and Places.
struct World
{
    core::Project project;
    ContentId people = idNumber(900);
    ContentId heroes = idNumber(901);
    ContentId places = idNumber(902);

    World()
    {
        core::Category peopleCategory(people, "People");
        peopleCategory.addField({"age", "Age", core::FieldType::Number});
        peopleCategory.addField({"home", "", core::FieldType::Text});
        project.taxonomy().addCategory(peopleCategory);
        core::Category heroCategory(heroes, "Heroes");
        heroCategory.setParentId(people);
        heroCategory.addField({"title", "Title", core::FieldType::Text});
        project.taxonomy().addCategory(heroCategory);
        project.taxonomy().addCategory(core::Category(places, "Places"));
    }
};

TEST(CodexExportTest, EntryFields)
{
    World world;
    struct Case
    {
        const char* name;
        ContentId category;
        std::map<QString, QString> values;
        Fields expected;
    };
    const std::vector<Case> cases = {
        {"defined fields first with label or key, then undefined keys; empties kept",
         world.people,
         {{"nickname", "Bo"}, {"home", ""}, {"age", "40"}},
         {{"Age", "40"}, {"home", ""}, {"nickname", "Bo"}}},
        {"inherited fields before the category's own", world.heroes,
         {{"title", "Sir"}, {"age", "30"}, {"zeal", "high"}, {"armour", "  plate "}},
         {{"Age", "30"}, {"Title", "Sir"}, {"armour", "  plate "}, {"zeal", "high"}}},
        {"a missing category leaves the raw keys", idNumber(999), {{"age", "1"}}, {{"age", "1"}}},
        {"no values, no fields", world.people, {}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::Entity* entity = addEntity(world.project, ++n, c.category, "E", c.values);
        EXPECT_EQ(codexEntryFields(world.project, *entity), c.expected);
    }
}

TEST(CodexExportTest, CollectFiltersAndSorts)
{
    World world;
    addEntity(world.project, 1, world.places, "Harbor");
    addEntity(world.project, 2, world.people, "Mara", {{"age", "40"}});
    addEntity(world.project, 3, idNumber(999), "Orphan");
    addEntity(world.project, 4, world.people, "Ann")->setVisibleTo({"GM"});
    addEntity(world.project, 5, world.heroes, "Zed")->setVisibleTo({"GM", "Players"});
    auto note =
        std::make_unique<core::Document>(idNumber(6), core::DocumentKind::Note, "Not codex");
    world.project.addObject(std::move(note));

    const auto names = [&](const QString& audience) {
        QStringList result;
        for (const CodexEntry& entry : collectCodexEntries(world.project, audience))
            result << entry.category + "/" + entry.name;
        return result;
    };
    EXPECT_EQ(names(""), QStringList({"Heroes/Zed", "People/Ann", "People/Mara", "Places/Harbor",
                                      "Uncategorized/Orphan"}));
    EXPECT_EQ(names("Players"),
              QStringList({"Heroes/Zed", "People/Mara", "Places/Harbor", "Uncategorized/Orphan"}));

    const std::vector<CodexEntry> entries = collectCodexEntries(world.project, "");
    EXPECT_EQ(entries[2].id, idNumber(2));
    EXPECT_EQ(entries[2].fields, (Fields{{"Age", "40"}}));
    EXPECT_TRUE(collectCodexEntries(core::Project(), "").empty());
}

TEST(CodexExportTest, ReferencesShowTheTitleOfWhatTheyName)
{
    World world;
    core::Category ships(idNumber(903), "Ships");
    ships.addField({"captain", "Captain", core::FieldType::Reference});
    ships.addField({"port", "Home port", core::FieldType::Reference});
    ships.addField({"log", "Log", core::FieldType::Reference});
    ships.addField({"crew", "Crew", core::FieldType::Reference});
    world.project.taxonomy().addCategory(ships);
    addEntity(world.project, 1, world.people, "Mara");
    addEntity(world.project, 2, world.places, "Saltmere")->setVisibleTo({"GM"});
    auto log =
        std::make_unique<core::Document>(idNumber(3), core::DocumentKind::Note, "Ship's log");
    world.project.addObject(std::move(log));
    addEntity(world.project, 4, world.people, "Stowaway")->setAiExcluded(true);
    addEntity(world.project, 5, idNumber(903), "Gull",
              {{"captain", idNumber(1).toString()},
               {"port", idNumber(2).toString()},
               {"log", "{" + idNumber(3).toString() + "}"},
               {"crew", idNumber(4).toString()},
               {"nickname", idNumber(1).toString()}});
    const core::Entity* gull = world.project.findAs<core::Entity>(idNumber(5));
    ASSERT_NE(gull, nullptr);

    // Raw ids meant nothing to a reader; an undefined key is not a reference.
    EXPECT_EQ(codexEntryFields(world.project, *gull),
              (Fields{{"Captain", "Mara"},
                      {"Home port", "Saltmere"},
                      {"Log", "Ship's log"},
                      {"Crew", "Stowaway"},
                      {"nickname", idNumber(1).toString()}}));

    const auto fieldsFor = [&](const QString& audience, const ExportFilter& filter) {
        for (const CodexEntry& entry : collectCodexEntries(world.project, audience, filter)) {
            if (entry.name == "Gull")
                return entry.fields;
        }
        return Fields();
    };
    // What the audience may not see, or the caller may not name, has no title to show.
    const Fields players = fieldsFor("Players", {});
    ASSERT_EQ(players.size(), 5u);
    EXPECT_EQ(players[1], (std::pair<QString, QString>("Home port", "")));
    const Fields forAi =
        fieldsFor("", [](const core::ContentObject& object) { return !object.aiExcluded(); });
    ASSERT_EQ(forAi.size(), 5u);
    EXPECT_EQ(forAi[1], (std::pair<QString, QString>("Home port", "Saltmere")));
    EXPECT_EQ(forAi[3], (std::pair<QString, QString>("Crew", "")));

    // A value that names nothing stays as written.
    addEntity(world.project, 6, idNumber(903), "Ghost", {{"captain", "not an id"},
                                                    {"port", idNumber(77).toString()}});
    EXPECT_EQ(codexEntryFields(world.project, *world.project.findAs<core::Entity>(idNumber(6))),
              (Fields{{"Captain", "not an id"}, {"Home port", idNumber(77).toString()}}));
}

TEST(CodexExportTest, SortsByTheLocaleNotByCodePoints)
{
    // Qt collates with the default locale; the test machine's own is often plain "C".
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    core::Project project;
    project.taxonomy().addCategory(core::Category(idNumber(900), "alpha"));
    project.taxonomy().addCategory(core::Category(idNumber(901), "Beta"));
    addEntity(project, 1, idNumber(901), "b");
    addEntity(project, 2, idNumber(900), "a");
    const auto entries = collectCodexEntries(project, "");
    QLocale::setDefault(previous);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].category, "alpha");
    EXPECT_EQ(entries[1].category, "Beta");
}

TEST(CodexExportTest, Markdown)
{
    struct Case
    {
        const char* name;
        std::vector<CodexEntry> entries;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"no entries, no text", {}, ""},
        {"one heading per category run, bullets per field",
         {{idNumber(1), "People", "Mara", {{"Age", "40"}, {"home", ""}, {"nickname", "Bo"}}},
          {idNumber(2), "People", "Ann", {}},
          {idNumber(3), "Places", "*Harbor*", {{"Note", "two\nlines"}}}},
         "## People\n\n### Mara\n\n- **Age:** 40\n- **home:** \n- **nickname:** Bo\n\n"
         "### Ann\n\n## Places\n\n### *Harbor*\n\n- **Note:** two\nlines\n\n"},
        {"an empty first category still gets its heading",
         {{idNumber(1), "", "Nameless", {}}},
         "## \n\n### Nameless\n\n"},
        {"control characters dropped, a vertical tab a space",
         {{idNumber(1), "Pe\002ople", "Ma\037ra", {{"A\003ge", "4\0130\tyears"}}}},
         "## People\n\n### Mara\n\n- **Age:** 4 0\tyears\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codexEntryMarkdown(c.entries), c.expected);
    }
}

TEST(CodexExportTest, UnsupportedClaims)
{
    core::Project project;
    struct Note
    {
        int n;
        core::DocumentKind kind;
        QString body;
        bool citesSource;
        bool reported;
    };
    const std::vector<Note> notes = {
        {5, core::DocumentKind::Note, "Dragons ate the moon.", false, true},
        {1, core::DocumentKind::Note, "Written citation (Smith 2001).", false, true},
        {2, core::DocumentKind::Note, "Cited properly.", true, false},
        {3, core::DocumentKind::Note, "  \n\t ", false, false},
        {4, core::DocumentKind::Prose, "A scene without sources.", false, false},
        {6, core::DocumentKind::Screenplay, "INT. ROOM", false, false},
    };
    for (const Note& note : notes) {
        auto document = std::make_unique<core::Document>(idNumber(note.n), note.kind, "D");
        document->setBody(note.body);
        if (note.citesSource)
            document->setSourceIds({idNumber(100)});
        project.addObject(std::move(document));
    }
    std::vector<ContentId> reported;
    for (const core::Document* document : unsupportedClaims(project))
        reported.push_back(document->id());
    EXPECT_EQ(reported, (std::vector<ContentId>{idNumber(1), idNumber(5)}));
}

} // namespace
} // namespace ks::app
