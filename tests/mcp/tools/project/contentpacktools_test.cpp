// The content-pack tools through the server: overlaying a pack and saving one, with the
// exact texts; nothing excluded from AI goes into a pack.

#include "mcp/tools/project/projecttoolsfixture.h"

#include "app/world/contentpacks.h"
#include "core/entity.h"
#include "core/task.h"
#include "core/taxonomy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ks::app {
namespace {

using test::mcpId;
using test::ProjectSeed;
using test::ProjectToolsHarness;

// A pack of one category and one entity in it, written below the project folder.
void writePack(const QString& folder, const QString& name)
{
    // Both ids are fixed, so each pack written here carries the same category 80 and the same
    // entity 81 whatever its name. A second pack applied to the same project therefore finds both
    // already present.
    core::Project pack;
    pack.taxonomy().addCategory(core::Category(mcpId(80), "Creatures"));
    pack.addObject(std::make_unique<core::Entity>(mcpId(81), mcpId(80), "Wyvern"));
    // Only the entity's id is chosen; its category is expected to go along, as the "1 categories"
    // in the replies below shows. A failed ASSERT leaves this helper alone, and the calling test
    // runs on.
    ASSERT_TRUE(saveContentPack(pack, {mcpId(81)}, {name, "", "", ""}, folder));
}

// All cases share one project and run in order, so each reply depends on what the earlier calls
// left behind. Moving or adding a case changes the counts expected of the others.
TEST(McpContentPackTools, ApplyAddsWhatIsMissingAndIsHarmlessTwice)
{
    ProjectToolsHarness harness;
    // The project starts without content; the first reply's "0 skipped" relies on that.
    harness.open({});
    const QString root = QDir::cleanPath(harness.dir.path());
    writePack(harness.dir.filePath("packs/bestiary"), "Bestiary");
    // The same two ids under an empty name: the reply has to fall back on the folder's last part,
    // 'unnamed'.
    writePack(harness.dir.filePath("packs/unnamed"), "");
    // Three different failures (no folder, an empty one, one with other files in it) must all give
    // the same "could not be read" text.
    ASSERT_TRUE(QDir().mkpath(harness.dir.filePath("packs/empty")));
    ASSERT_TRUE(harness.dir.write("packs/notes/ideas.md", "# Ideas\n\nA dragon."));
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // The blanks around the first path must be trimmed. Traced through: call one adds 1 category
    // and 1 object, calls two and three find 1 and 1 present, and the last four are refused.
    const std::vector<Case> cases = {
        {"a new pack", {{"pack_dir", " packs/bestiary "}}, true,
         "Applied the pack 'Bestiary': added 1 categories and 1 objects (0 skipped as already "
         "present)."},
        {"again: nothing new, still a success", {{"pack_dir", "packs/bestiary"}}, true,
         "The pack 'Bestiary' introduces nothing new (1 categories and 1 objects were already "
         "present)."},
        {"a pack without a name is named by its folder", {{"pack_dir", "packs/unnamed"}}, true,
         "The pack 'unnamed' introduces nothing new (1 categories and 1 objects were already "
         "present)."},
        {"no pack there", {{"pack_dir", "packs/none"}}, false,
         "The content pack at '" + root + "/packs/none' could not be read."},
        {"an empty folder is no pack", {{"pack_dir", "packs/empty"}}, false,
         "The content pack at '" + root + "/packs/empty' could not be read."},
        {"a folder of notes is no pack", {{"pack_dir", "packs/notes"}}, false,
         "The content pack at '" + root + "/packs/notes' could not be read."},
        {"no folder", {}, false, "apply_content_pack needs \"pack_dir\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("apply_content_pack", c.arguments), c.ok, c.text);
    }
    // Both are looked up by the ids they had in the pack, so applying must keep ids and not hand
    // out new ones.
    EXPECT_NE(harness.object<core::Entity>(81), nullptr);
    EXPECT_NE(harness.project().taxonomy().find(mcpId(80)), nullptr);
    EXPECT_EQ(harness.undoSteps(), 1) << "only the call that added something left a step";
    // Seven calls, of which three succeed: the log counts the two successes that added nothing,
    // while the undo steps do not.
    EXPECT_EQ(harness.log.entries.size(), 3);
}

// A pack is content from elsewhere: a file of it that is a link out of its folder would bring
// whatever file it names into the project (the server reads inside the project only). Such a
// pack is refused, naming the link, and adds nothing; a link that stays inside is fine.
TEST(McpContentPackTools, APackLinkingOutOfItsFolderIsRefused)
{
    // A pack elsewhere on the disk whose one entity the links lead to.
    const test::TempDir elsewhere;
    {
        // The category has the same id as the pack's, but the entity has its own id, 99, and a
        // telling name that can be searched for in the project afterwards.
        core::Project other;
        other.taxonomy().addCategory(core::Category(mcpId(80), "Creatures"));
        other.addObject(
            std::make_unique<core::Entity>(mcpId(99), mcpId(80), "OUTSIDE-VIA-LINK"));
        ASSERT_TRUE(saveContentPack(other, {mcpId(99)}, {}, elsewhere.path()));
    }
    // An object's file is named after its id, so a link with this name looks like one more object
    // of the pack.
    const QString objectName = mcpId(99).toString() + ".json";
    struct Case
    {
        const char* name;
        const char* link;   // in the pack, relative
        const char* target; // "outside": a file beside the project; "inside": one of the pack
        bool refused;
    };
    // The kind of file linked to does not matter: the category and project.json cases lead to an
    // entity's file too and are refused for where they lead. The fourth member says whether a
    // refusal is expected.
    const std::vector<Case> cases = {
        {"an object file", "objects/%1", "outside", true},
        {"the objects folder", "objects", "outside folder", true},
        {"a category file", "taxonomy/%1", "outside", true},
        {"project.json", "project.json", "outside", true},
        {"a link that stays in the pack", "objects/%1", "inside", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh project, since the checks on undo steps and on the entity's name
        // assume that nothing came in before.
        ProjectToolsHarness harness;
        harness.open({});
        const QString root = QDir::cleanPath(harness.dir.path());
        const QString pack = harness.dir.filePath("packs/bestiary");
        writePack(pack, "Bestiary");
        // Only the object and category entries hold a %1; "objects" and "project.json" come back
        // from arg() as they are.
        const QString link = QString(c.link).arg(objectName);
        // A real copy of the outside entity within the pack, as the target for the "inside" case.
        // It lies beside the objects folder and not in it, so only the link can make it an object
        // of the pack.
        ASSERT_TRUE(QFile::copy(elsewhere.filePath("objects/" + objectName),
                                pack + "/kept.json"));
        // Any word other than "outside" and "inside", here "outside folder", selects the whole
        // objects folder elsewhere.
        const QString target = QString(c.target) == "outside"
                                   ? elsewhere.filePath("objects/" + objectName)
                               : QString(c.target) == "inside" ? pack + "/kept.json"
                                                               : elsewhere.filePath("objects");
        // QFile::remove below deletes no folders, so the pack's own objects folder has to go first
        // or the link could not take its name.
        if (link == "objects") {
            ASSERT_TRUE(QDir(pack + "/objects").removeRecursively());
        }
        ASSERT_TRUE(QDir().mkpath(QFileInfo(pack + "/" + link).path()));
        // QFile::link does not replace an existing file. The result is not checked because in some
        // cases nothing stands there yet.
        QFile::remove(pack + "/" + link);
        ASSERT_TRUE(QFile::link(target, pack + "/" + link));

        const test::McpCallResult result =
            harness.call("apply_content_pack", {{"pack_dir", "packs/bestiary"}});
        if (c.refused) {
            // The reply names the link by its place in the pack, not the target it leads to.
            test::expectCall(result, false,
                             "The content pack at '" + root + "/packs/bestiary' could not be "
                             "read: '" + root + "/packs/bestiary/" + link + "' is a link "
                             "leading out of the pack's folder; nothing was added.");
            EXPECT_EQ(harness.undoSteps(), 0);
        } else {
            EXPECT_TRUE(result.ok) << result.text.toStdString();
        }
        // Looks through the whole project for the outside entity's name. In the "inside" case the
        // name must be found, since kept.json holds that same entity; this shows that the search
        // would notice a leak in the refused cases.
        bool outsideRead = false;
        for (const core::ContentId& id : harness.project().ids())
            if (const auto* entity = harness.project().findAs<core::Entity>(id))
                outsideRead = outsideRead || entity->name() == "OUTSIDE-VIA-LINK";
        EXPECT_EQ(outsideRead, !c.refused);
    }
}

TEST(McpContentPackTools, SaveWritesChosenObjectsOnly)
{
    ProjectSeed seed;
    core::Category people(mcpId(50), "People");
    // A reference field holds another object's id as its value, which is how Ally comes to lead to
    // Spy below.
    people.addField(core::FieldDefinition("friend", "Friend", core::FieldType::Reference));
    seed.project->taxonomy().addCategory(std::move(people));
    auto& mara = seed.add<core::Entity>(1, mcpId(50), "Mara");
    // These two titles differ only in case and a trailing blank, so 'REVISE' must match both and
    // be refused as ambiguous.
    seed.add<core::Task>(2, "Revise");
    seed.add<core::Task>(3, "revise ");
    auto& spy = seed.add<core::Entity>(4, mcpId(50), "Spy");
    // An entity and a task share the title 'Spy' and both are excluded. The reply must speak of
    // the exclusion and not of two matches.
    spy.setAiExcluded(true);
    auto& ally = seed.add<core::Entity>(5, mcpId(50), "Ally");
    // Ally itself may be shared, but its reference would draw Spy into the pack; the refusal
    // therefore names 'Spy', the object at fault, not the title asked for.
    ally.setValue("friend", mcpId(4).toString());
    seed.add<core::Task>(6, "Spy").setAiExcluded(true);
    // An empty reference must not be taken for an object that has to come along.
    mara.setValue("friend", "");
    ProjectToolsHarness harness;
    harness.open(std::move(seed));
    const QString root = QDir::cleanPath(harness.dir.path());
    // The one successful save writes to packs/people inside the project folder, so paths below
    // /packs/ are dropped from the copy before the times are compared.
    const auto projectFiles = [&harness] {
        auto times = harness.fileTimes();
        times.removeIf([](const auto& entry) { return entry.key().contains("/packs/"); });
        return times;
    };
    const auto timesBefore = projectFiles();

    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // Both titles of the first case find Mara after trimming and ignoring case, and the reply's 2
    // counts the repeated title again. The empty list has no folder either, which shows that
    // "objects" is checked first.
    const std::vector<Case> cases = {
        {"a relative folder inside the project",
         {{"objects", QJsonArray{" mara ", "Mara"}}, {"output_dir", "packs/people"},
          {"name", " People "}},
         true,
         "Saved 2 object(s) (plus their referenced categories) as the content pack at " + root
             + "/packs/people."},
        {"no objects, before the folder is looked at", {{"objects", QJsonArray{}}}, false,
         "save_content_pack needs \"objects\" (an array of object titles to include)."},
        {"no folder", {{"objects", QJsonArray{"Mara"}}}, false,
         "save_content_pack needs \"output_dir\"."},
        {"an empty title", {{"objects", QJsonArray{"Mara", " "}}, {"output_dir", "p"}}, false,
         "An object title in \"objects\" is empty."},
        {"a title of two objects", {{"objects", QJsonArray{"REVISE"}}, {"output_dir", "p"}},
         false, "The title 'REVISE' matches 2 objects; make it unique in the desktop app first."},
        {"a title only excluded objects have",
         {{"objects", QJsonArray{"spy"}}, {"output_dir", "p"}},
         false, "'spy' is excluded from AI and cannot be included in a content pack."},
        {"an excluded entity the chosen one refers to",
         {{"objects", QJsonArray{"Ally"}}, {"output_dir", "p"}}, false,
         "'Spy' is excluded from AI and cannot be included in a content pack."},
        {"an unknown title", {{"objects", QJsonArray{"Nobody"}}, {"output_dir", "p"}}, false,
         "No object titled 'Nobody' exists."},
        {"the project folder itself", {{"objects", QJsonArray{"Mara"}}, {"output_dir", root}},
         false,
         "'" + root + "' is the project's own data, which this tool neither reads nor writes; "
         "choose a file or folder of its own inside the project folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("save_content_pack", c.arguments), c.ok, c.text);
    }
    // Apart from the call aimed at the project folder, the refused cases that give a folder all
    // give "p", so this one check covers them.
    EXPECT_FALSE(QFile::exists(harness.dir.filePath("p"))) << "refused calls write nothing";
    EXPECT_EQ(readContentPackInfo(harness.dir.filePath("packs/people")).name, "People");
    EXPECT_TRUE(QFile::exists(harness.dir.filePath("packs/people/objects/" + mcpId(1).toString()
                                                    + ".json")));
    // Only an object title was asked for; its category's file must be there as well, or the pack's
    // entity would have no category where it is applied.
    EXPECT_TRUE(QFile::exists(harness.dir.filePath("packs/people/taxonomy/"
                                                    + mcpId(50).toString() + ".json")));
    // Saving reads the project without changing it, so unlike applying a pack it leaves neither an
    // undo step nor a log entry.
    EXPECT_EQ(harness.undoSteps(), 0);
    EXPECT_TRUE(harness.log.entries.isEmpty());
    EXPECT_EQ(projectFiles(), timesBefore) << "the project itself is untouched";
}

} // namespace
} // namespace ks::app
