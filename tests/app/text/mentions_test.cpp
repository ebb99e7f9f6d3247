/*
 * Checks how mentions of entities are found in text, gathered per entity, and how entity names are
 * offered for completion. EntityMentionMatcher searches one text; MentionIndex searches the field
 * values and document bodies of a project and answers by entity; mentionSourcesOf gives just the
 * source ids without an index and is held against the index's answers. Tests fill the project
 * before they build a matcher or index, because names are read at that point and later changes
 * need a rebuild. Ids mostly come from small numbers through nid, so expected lists can rely on id
 * order.
 */
#include "app/text/mentions.h"

#include "core/comment.h"

#include "projectbuilder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace ks::app {

// Kept outside the unnamed namespace below, because argument-dependent lookup, by which GoogleTest
// finds a PrintTo, does not look into an unnamed namespace nested in the type's own.
void PrintTo(const EntityMention& m, std::ostream* os)
{
    *os << "{" << m.start << ", " << m.length << ", " << m.entityId.toString().toStdString()
        << "}";
}

// Prints the fields in the order in which the expected lists write them, source first, so a
// failure can be compared with the table directly.
void PrintTo(const MentionRef& m, std::ostream* os)
{
    *os << "{" << m.sourceId.toString().toStdString() << ", " << m.start << ", " << m.length
        << "}";
}

namespace {

using test::addDocument;
using test::addEntity;
using test::nid;

// An entity as the tables write it. The number becomes its id through nid, and rows are added to
// the project in list order, so a table can make insertion order differ from id order.
struct Named
{
    int number;
    QString name;
    // The default lets a row leave the aliases out, as in {1, "Ann"}.
    std::set<QString> aliases = {};
};

// Each expected mention is start, length and entity. In "Anna met Ann." the longer name takes 0 to
// 4, and "Ann" is found at 9, after the nine characters of "Anna met ".
TEST(EntityMentionMatcherTest, FindsNamesAndAliasesAsWholeWords)
{
    struct Case
    {
        const char* name;
        std::vector<Named> entities;
        QString text;
        std::vector<EntityMention> expected;
    };
    // When two entities share a spelling, the later id wins, whatever the order they were added
    // in: with Mara added as 2 and then as 1, the mention goes to 2. A name has no precedence over
    // an alias, so "Bo" goes to entity 2, which has it only as an alias. An entity with an empty
    // name is left out along with its aliases. Matches don't overlap: "red king" is one mention,
    // and the "red" inside it is not reported for the other entity.
    const std::vector<Case> cases = {
        {"no entities", {}, "Anna met Ann.", {}},
        {"only empty names, aliases included", {{1, "", {"Ann"}}}, "Ann", {}},
        {"longest name wins, shorter still found", {{1, "Ann"}, {2, "Anna"}}, "Anna met Ann.",
         {{0, 4, nid(2)}, {9, 3, nid(1)}}},
        {"no mention inside a longer word", {{1, "Ann"}, {2, "Anna"}}, "Annabel", {}},
        {"any letter case", {{1, "Alice"}}, "ALICE and alice",
         {{0, 5, nid(1)}, {10, 5, nid(1)}}},
        {"an alias is found like a name", {{1, "Robert", {"Bob"}}}, "Then bob left.",
         {{5, 3, nid(1)}}},
        {"empty alias ignored", {{1, "Robert", {""}}}, "Robert", {{0, 6, nid(1)}}},
        {"shared name goes to the later id", {{2, "Mara"}, {1, "Mara"}}, "Mara",
         {{0, 4, nid(2)}}},
        {"shared name ignoring case goes to the later id", {{1, "Mara"}, {3, "mara"}},
         "MARA", {{0, 4, nid(3)}}},
        {"alias shared with another's name", {{1, "Bo"}, {2, "Robert", {"Bo"}}}, "Bo",
         {{0, 2, nid(2)}}},
        {"multi-word name", {{1, "Red King"}, {2, "Red"}}, "The red king and Red.",
         {{4, 8, nid(1)}, {17, 3, nid(2)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, since the cases reuse the same entity numbers.
        core::Project project;
        for (const Named& named : c.entities)
            addEntity(project, named.number, named.name).setAliases(named.aliases);
        // Has to come after the loop above, as the matcher takes the names and aliases when it is
        // constructed.
        const EntityMentionMatcher matcher(&project);
        EXPECT_EQ(matcher.findMentions(c.text), c.expected);
    }
}

TEST(EntityMentionMatcherTest, SeesCodexChangesOnlyAfterRebuild)
{
    core::Project project;
    core::Entity& ann = addEntity(project, 1, "Ann");
    EntityMentionMatcher matcher(&project);
    ann.setName("Nora");
    EXPECT_EQ(matcher.findMentions(u"Ann and Nora").size(), 1u);
    // Reads the names again. From here "Ann" is nobody's name, and "Nora" is found at 8, after the
    // eight characters of "Ann and ".
    matcher.rebuild();
    EXPECT_EQ(matcher.findMentions(u"Ann and Nora"), (std::vector<EntityMention>{{8, 4, nid(1)}}));
}

// Far more names than a single expression can hold.
TEST(EntityMentionMatcherTest, TenThousandEntitiesAreAllFound)
{
    core::Project project;
    // Entities take the ids 1 to 10000, so the document's id is set well above them.
    for (int i = 1; i <= 10000; ++i)
        addEntity(project, i, QStringLiteral("Person%1").arg(i))
            .setAliases({QStringLiteral("P%1 Alias").arg(i)});
    // Mixes a name, a name in capitals and an alias. They start at 0, 12 and 30, and the capitals
    // and the small letters must match regardless of how the entity spells them.
    addDocument(project, 20001, "Scene", "person1 met PERSON10000, then p5000 alias left.");
    const MentionIndex index(&project);
    // A single mention also shows that "PERSON10000", which begins with this entity's name, is not
    // counted for it.
    EXPECT_EQ(index.mentionsOf(nid(1)), (std::vector<MentionRef>{{nid(20001), 0, 7}}));
    EXPECT_EQ(index.mentionsOf(nid(10000)), (std::vector<MentionRef>{{nid(20001), 12, 11}}));
    EXPECT_EQ(index.mentionsOf(nid(5000)), (std::vector<MentionRef>{{nid(20001), 30, 11}}));
    EXPECT_TRUE(index.mentionsOf(nid(2)).empty());
}

// Each entity is asked who mentions it. The answer holds the source's id with offset and length,
// with sources in id order and text order within a source.
TEST(MentionIndexTest, RecordsEveryMentionBySource)
{
    core::Project project;
    core::Entity& ann = addEntity(project, 1, "Ann");
    // Ann's own name here must not count for her, but Bob's does, at offset 21.
    ann.setValue("bio", "Ann is the sister of Bob.");
    core::Entity& bob = addEntity(project, 2, "Bob");
    bob.setValue("a", "Ann");
    // An empty value still takes its place between two separators. Bob's text is "Ann", a space,
    // nothing, a space and "Arial", which puts "Arial" at 5 rather than 4.
    bob.setValue("b", "");
    bob.setValue("c", "Arial");
    addEntity(project, 3, "Arial");
    addEntity(project, 4, "Nobody");
    addDocument(project, 6, "Two", "Ann and ann.");
    // One entity is named like the font in the style attribute. The stored markup is searched as
    // it stands, so that attribute counts as a mention, and offsets include the tags.
    const QString rich = "<!DOCTYPE html><p style=\"font-family:'Arial'\">Bob</p>";
    addDocument(project, 5, "Rich", rich);

    const MentionIndex index(&project);
    struct Case
    {
        const char* name;
        int entity;
        std::vector<MentionRef> expected;
    };
    // An id that belongs to a document, or to nothing at all, gives an empty list and not a
    // failure.
    const std::vector<Case> cases = {
        {"own values are no mention; sources in id order, text order within",
         1,
         {{nid(2), 0, 3}, {nid(6), 0, 3}, {nid(6), 8, 3}}},
        {"named in another entity's values and in a rich-text body", 2,
         {{nid(1), 21, 3}, {nid(5), rich.indexOf("Bob"), 3}}},
        {"markup is scanned, offsets in the stored text; empty values leave spaces", 3,
         {{nid(2), 5, 5}, {nid(5), rich.indexOf("Arial"), 5}}},
        {"nobody mentions it", 4, {}},
        {"a document id", 5, {}},
        {"an id that names nothing", 99, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(index.mentionsOf(nid(c.entity)), c.expected);
    }
}

// Pins the text that is searched for each kind of object. An entity gives its field values in key
// order, joined by single spaces; its name and aliases are not part of it.
TEST(MentionIndexTest, ScanTextOfEachKind)
{
    core::Project project;
    core::Entity& entity = addEntity(project, 1, "Ann");
    entity.setAliases({"Annie"});
    // The keys are set out of order on purpose: the result follows a, b, c. With b empty, "x" and
    // "y" end up two spaces apart.
    entity.setValue("b", "");
    entity.setValue("c", "y");
    entity.setValue("a", "x");
    const core::Entity& bare = addEntity(project, 2, "Bare");
    const core::Document& document = addDocument(project, 3, "T", "<b>body</b>");
    const core::Comment& comment = test::add<core::Comment>(project, nid(4), nid(1), "me",
                                                             "Ann?", QDateTime());
    EXPECT_EQ(mentionSourceText(&entity), "x  y");
    EXPECT_EQ(mentionSourceText(&bare), "");
    EXPECT_EQ(mentionSourceText(&document), "<b>body</b>");
    // Though "Ann?" names an entity, a comment gives no text, so it can't become a source. A null
    // object gives an empty string too.
    EXPECT_EQ(mentionSourceText(&comment), "");
    EXPECT_EQ(mentionSourceText(nullptr), "");
}

// Mentions cross the border both ways: a library's document names a project entity, and a project
// document names a library entity.
TEST(MentionIndexTest, MountedLibrariesTakePartOnlyWhenGiven)
{
    // Declared before the mounted libraries, so it is destroyed after them and the folder outlasts
    // their use of it.
    test::TempDir folder;
    core::Project library;
    addEntity(library, 10, "Lorien");
    addDocument(library, 11, "Library note", "Ann visited.");
    core::Project project;
    addEntity(project, 1, "Ann");
    addDocument(project, 2, "Scene", "To Lorien.");
    MountedLibraries libraries;
    test::mountLibrary(folder, "lib", library, project, libraries);

    const MentionIndex withLibraries(&project, &libraries);
    EXPECT_EQ(withLibraries.mentionsOf(nid(1)), (std::vector<MentionRef>{{nid(11), 0, 3}}));
    EXPECT_EQ(withLibraries.mentionsOf(nid(10)), (std::vector<MentionRef>{{nid(2), 3, 6}}));

    // Without the libraries Ann has no source, as only the library's note names her, and Lorien is
    // not an entity that the index knows.
    const MentionIndex alone(&project);
    EXPECT_TRUE(alone.mentionsOf(nid(1)).empty());
    EXPECT_TRUE(alone.mentionsOf(nid(10)).empty());
}

// The sources of one entity's mentions, found without an index, are those the index of every
// mention gives: where another entity's longer name, or one it shares, stands over its own,
// in any letter case, across two field values, and never in its own values.
TEST(MentionSourcesOfTest, AreThoseOfTheIndexOfEveryMention)
{
    core::Project project;
    addEntity(project, 1, "Ann");
    core::Entity& anna = addEntity(project, 2, "Anna Karenina");
    anna.setAliases({"Anna", ""});
    // Two mentions in one value, yet this entity may appear only once among Ann's sources.
    anna.setValue("a", "Ann's friend; ann again");
    core::Entity& bob = addEntity(project, 3, "Bob");
    // Neither value holds the full name, but joined by a space they read "Anna Karenina". The
    // search has to work on the joined text to agree with the index.
    bob.setValue("a", "Anna");
    bob.setValue("b", "Karenina");
    addEntity(project, 4, "Robert").setAliases({"bob"}); // shares an alias: the later id wins
    addEntity(project, 5, "");
    addEntity(project, 6, QString::fromUtf8("Ãowyn"));
    addEntity(project, 7, "Kit").setAliases({"Sky"});
    addDocument(project, 10, "One", "Anna met ANN, then anna karenina.");
    addDocument(project, 11, "Two", "Bob and BOB. Annabel, Anne.");
    addDocument(project, 12, "Three", QString::fromUtf8("Ã©OWYN rode; Ann Karenina."));
    addDocument(project, 13, "Four", QString::fromUtf8("âªit and Å¿ky."));
    addDocument(project, 14, "Five", "<p>Kit</p><p>Anna Karenina</p>");
    addDocument(project, 15, "Empty", "");

    const MentionIndex index(&project);
    // Runs past the entities on purpose: 8 and 9 name nothing and 10 to 15 are documents, so both
    // ways must give an empty list for them.
    for (int entity = 1; entity <= 15; ++entity) {
        SCOPED_TRACE(entity);
        std::vector<core::ContentId> expected;
        // Turns mentions into sources by dropping a source equal to the one before it. That is
        // enough because the index keeps a source's mentions together: for Ann, 2, 2, 10, 12
        // becomes 2, 10, 12.
        for (const MentionRef& mention : index.mentionsOf(nid(entity)))
            if (expected.empty() || expected.back() != mention.sourceId)
                expected.push_back(mention.sourceId);
        EXPECT_EQ(mentionSourcesOf(project, nullptr, nid(entity)), expected);
    }
    // The cases above are met: not every entity goes unmentioned.
    EXPECT_EQ(mentionSourcesOf(project, nullptr, nid(1)),
              (std::vector<core::ContentId>{nid(2), nid(10), nid(12)}));
    EXPECT_EQ(mentionSourcesOf(project, nullptr, nid(2)),
              (std::vector<core::ContentId>{nid(3), nid(10), nid(14)}));
}

// In a project large enough to be searched in several runs of ids at once, with ids drawn at
// random, each entity's sources are still those of the index, in id order.
TEST(MentionSourcesOfTest, ALargeProjectSearchedInRunsGivesTheIndexsSources)
{
    // Random ids leave no fixed list to write down, so the index serves as the reference.
    core::Project project;
    std::vector<core::ContentId> entities;
    for (int i = 0; i < 40; ++i) {
        auto entity = std::make_unique<core::Entity>(core::ContentId::generate(),
                                                     core::ContentId(), QString("Name%1").arg(i));
        // Each entity names the next, and the remainder takes the last, 39, back to 0. So every
        // entity has at least one source among the entities.
        entity->setValue("notes", QString("Knows Name%1.").arg((i + 1) % 40));
        // The id has to be taken before the move on the next line empties the pointer.
        entities.push_back(entity->id());
        project.addObject(std::move(entity));
    }
    for (int i = 0; i < 1200; ++i) {
        auto document = std::make_unique<core::Document>(core::ContentId::generate(),
                                                         core::DocumentKind::Prose,
                                                         QString("Doc %1").arg(i));
        // The first name runs through all 40 entities, giving each 30 documents. The second, in
        // small letters, adds more for the first seven, and sometimes repeats the same entity
        // within a document.
        document->setBody(QString("Name%1 met name%2.").arg(i % 40).arg(i % 7));
        project.addObject(std::move(document));
    }
    const MentionIndex index(&project);
    for (const core::ContentId& entity : entities) {
        std::vector<core::ContentId> expected;
        for (const MentionRef& mention : index.mentionsOf(entity))
            if (expected.empty() || expected.back() != mention.sourceId)
                expected.push_back(mention.sourceId);
        // Stops here if the index finds nothing, since comparing two empty lists would prove
        // nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(mentionSourcesOf(project, nullptr, entity), expected);
    }
}

// The same layout as for the index, with Ann also named in the project's own scene. Given the
// libraries, her sources from both places form one list in id order.
TEST(MentionSourcesOfTest, TakeInTheMountedLibraries)
{
    test::TempDir folder;
    core::Project library;
    addEntity(library, 10, "Lorien");
    addDocument(library, 11, "Library note", "Ann visited.");
    core::Project project;
    addEntity(project, 1, "Ann");
    addDocument(project, 2, "Scene", "To Lorien, with ann.");
    MountedLibraries libraries;
    test::mountLibrary(folder, "lib", library, project, libraries);

    EXPECT_EQ(mentionSourcesOf(project, &libraries, nid(1)),
              (std::vector<core::ContentId>{nid(2), nid(11)}));
    EXPECT_EQ(mentionSourcesOf(project, &libraries, nid(10)),
              (std::vector<core::ContentId>{nid(2)}));
    EXPECT_EQ(mentionSourcesOf(project, nullptr, nid(1)), (std::vector<core::ContentId>{nid(2)}));
}

// Spellings are gathered from names and aliases alike, with empty ones dropped and repeats merged.
TEST(EntityCompletionNamesTest, DistinctNamesAndAliasesSorted)
{
    struct Case
    {
        const char* name;
        std::vector<Named> entities;
        std::vector<QString> expected;
    };
    // Unlike the matcher, which passes over an entity with an empty name, completion still offers
    // such an entity's aliases.
    const std::vector<Case> cases = {
        {"no entities", {}, {}},
        {"a name that is another's alias appears once", {{1, "Bob", {"Robert"}}, {2, "Robert"}},
         {"Bob", "Robert"}},
        {"an unnamed entity still offers its aliases", {{1, "", {"Zed", ""}}, {2, "Ann"}},
         {"Ann", "Zed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project project;
        for (const Named& named : c.entities)
            addEntity(project, named.number, named.name).setAliases(named.aliases);
        // Its title must not turn up among the names offered.
        addDocument(project, 50, "Not an entity");
        EXPECT_EQ(entityCompletionNames(&project), c.expected);
    }
}

// The order depends on the locale the test runs in, so no fixed list is expected. The test asks
// for the right count and for neighbours in order under QString::localeAwareCompare.
TEST(EntityCompletionNamesTest, SortedInTheLocalesOrder)
{
    core::Project project;
    int number = 1;
    for (const char* name : {"Bob", "alice", "Carol", "\u00e9mile", "Zo\u00eb", "zed", "Emma"})
        addEntity(project, number++, QString::fromUtf8(name));
    const std::vector<QString> names = entityCompletionNames(&project);
    EXPECT_EQ(names.size(), 7u);
    EXPECT_TRUE(std::ranges::is_sorted(names, [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a, b) < 0;
    })) << QStringList(names.begin(), names.end()).join(u", ").toStdString();
}

} // namespace
} // namespace ks::app
