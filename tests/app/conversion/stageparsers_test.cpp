/*
 * Checks the AI conversion stages without a provider, from two sides: the functions that build a
 * request and the parsers that turn the model's reply text into records. The replies mix good
 * entries with wrong types, blanks, repeats and unknown names, and the expectations fix what is
 * dropped, converted or trimmed. A bad entry is skipped while its neighbours survive, and names
 * are compared without regard to case or outer spaces. Parsers that receive known names use them
 * to filter what the model refers to. A reply that cannot be read gives an empty result.
 */
#include "app/conversion/entitystages.h"
#include "app/conversion/gametoolsstage.h"
#include "app/conversion/longtailstage.h"
#include "app/conversion/mediastage.h"
#include "app/conversion/tablestage.h"
#include "app/conversion/timelinestage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

using Pairs = std::vector<TextPair>;

TEST(StageRequests, ShareOneShapeAndFillTheUserMessage)
{
    // systemStart needs to match only the beginning of the system message, while user must match
    // the whole user message. The provider in the folder conversion tests recognises stages by
    // similar openings, so rewording a prompt affects both sets of tests.
    struct Case
    {
        const char* name;
        AiRequest request;
        QString systemStart;
        QString user;
    };
    const QStringList known = {"Mara", "Jonn"};
    // Without names the new-entities request says "(none)", whereas the enrich request leaves the
    // line empty. Tables, long tail and game tools send the source text with nothing around it.
    const std::vector<Case> cases = {
        {"entities without names", buildNewEntitiesRequest("text", {}),
         "You convert source notes and prose",
         "Existing codex entities (do NOT include these):\n(none)\n\nSource:\ntext"},
        {"entities with names", buildNewEntitiesRequest("text", known),
         "You convert source notes and prose",
         "Existing codex entities (do NOT include these):\nMara, Jonn\n\nSource:\ntext"},
        {"details without names", buildEnrichEntitiesRequest("t", {}), "You enrich",
         "Known entities:\n\n\nSource:\nt"},
        {"timeline", buildTimelineRequest("t", known), "You build a story timeline",
         "Known entities:\nMara, Jonn\n\nSource:\nt"},
        {"tables", buildTablesRequest("t"), "You lift tabular material", "t"},
        {"long tail", buildLongTailRequest("t"), "You finish converting", "t"},
        {"game tools", buildGameToolsRequest("t"), "You convert tabletop-game", "t"},
        {"media", buildImagePlacementRequest({"a.png", "b.png"}, known, "ctx"),
         "You place a folder's images",
         "Images:\na.png\nb.png\n\nKnown entities:\nMara, Jonn\n\nSource context:\nctx"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.request.messages.size(), 2u) << c.name;
        EXPECT_EQ(c.request.messages[0].role, QStringLiteral("system")) << c.name;
        EXPECT_TRUE(c.request.messages[0].content.startsWith(c.systemStart)) << c.name;
        EXPECT_EQ(c.request.messages[1].role, QStringLiteral("user")) << c.name;
        EXPECT_EQ(c.request.messages[1].content, c.user) << c.name;
        // These settings are the same for each stage. A stage that needs its own temperature,
        // model or tools has to be taken out of this shared check.
        EXPECT_DOUBLE_EQ(c.request.temperature, 0.2) << c.name;
        EXPECT_EQ(c.request.maxTokens, 0) << c.name;
        EXPECT_TRUE(c.request.model.isEmpty()) << c.name;
        EXPECT_TRUE(c.request.tools.empty()) << c.name;
    }
}

TEST(NewEntitiesReply, ReadsDefensively)
{
    // The array is found inside prose and a code fence. Of Mara's aliases, the blank one, her own
    // name and the repeated "red" go, while the number 7 becomes "7". The second "mara" is dropped
    // along with its category, and a name that is not a string drops its entry.
    const QString reply = QStringLiteral(
        "Here you go:\n```json\n[\"junk\", 3,"
        " {\"name\": \" Mara \", \"aliases\": [\"\", \"MARA\", \"Red\", \"red\", 7],"
        "  \"fields\": {\"Role\": \"Smuggler\", \"Age\": 31, \"Empty\": \"\", \"List\": []}},"
        " {\"name\": \"mara\", \"category\": \"Items\"},"
        " {\"name\": 5},"
        " {\"name\": \"Evermere\", \"category\": \"Realms\", \"summary\": \" A city. \","
        "  \"aliases\": \"nope\", \"fields\": []}]\n```\nDone.");
    const auto entities = parseNewEntitiesReply(reply);
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0].name, QStringLiteral("Mara"));
    // A missing category becomes "Other", while an unfamiliar one such as Realms is kept as it is.
    EXPECT_EQ(entities[0].category, QStringLiteral("Other"));
    EXPECT_EQ(entities[0].aliases, (QStringList{"Red", "7"}));
    // Age comes before Role because QJsonObject orders its keys. The number becomes text, and the
    // empty value and the list are left out.
    EXPECT_EQ(entities[0].fields, (Pairs{{"Age", "31"}, {"Role", "Smuggler"}}));
    EXPECT_EQ(entities[1].category, QStringLiteral("Realms"));
    EXPECT_EQ(entities[1].summary, QStringLiteral("A city."));
    // A string in place of the alias list and an array in place of the fields object count as
    // empty; the entity itself stays.
    EXPECT_TRUE(entities[1].aliases.isEmpty());
    EXPECT_TRUE(entities[1].fields.empty());

    // The three cases are no JSON at all, an object where an array is expected, and an array that
    // is cut off. For the last one nothing is salvaged, although its first entry has a readable
    // name.
    for (const char* unreadable : {"no json here", "{\"name\": \"x\"}", "[{\"name\": \"x\""})
        EXPECT_TRUE(parseNewEntitiesReply(QString::fromUtf8(unreadable)).empty()) << unreadable;
}

TEST(EnrichEntitiesReply, KeepsOnlyKnownEntitiesAndTargets)
{
    const QStringList known = {"Mara", "Master Coriander"};
    // Stranger is not a known entity, so its record is dropped. Among Mara's references, Rival has
    // an unknown target and the blank key has no label, which leaves Mentor. A timed value needs a
    // date and a field given as a string, so one of three remains.
    const QString reply = QStringLiteral(
        "[{\"name\": \"Stranger\", \"born\": \"1\"},"
        " {\"name\": \" mara \", \"references\": {\"Mentor\": \"master coriander\","
        "   \"Rival\": \"Nobody\", \" \": \"Mara\"}, \"born\": 1203, \"died\": null,"
        "   \"timedValues\": [{\"field\": \"Rank\", \"when\": \"Y12\", \"value\": \"Captain\"},"
        "                    {\"field\": \"Rank\", \"value\": \"Admiral\"},"
        "                    {\"field\": 4, \"when\": \"Y1\", \"value\": \"x\"}]},"
        " {\"name\": \"Mara\", \"born\": \"999\"}]");
    const auto records = parseEnrichEntitiesReply(reply, known);
    // The second record for Mara is dropped whole, so its "999" does not replace 1203. Merging two
    // records happens between replies in the folder run, not within one reply.
    ASSERT_EQ(records.size(), 1u);
    // The result keeps the reply's trimmed spelling, not the spelling in the known list, so
    // callers must compare names without regard to case.
    EXPECT_EQ(records[0].entity, QStringLiteral("mara"));
    EXPECT_EQ(records[0].references, (Pairs{{"Mentor", "master coriander"}}));
    EXPECT_EQ(records[0].born, QStringLiteral("1203"));
    EXPECT_TRUE(records[0].died.isEmpty());
    ASSERT_EQ(records[0].timedValues.size(), 1u);
    EXPECT_EQ(records[0].timedValues[0].value, QStringLiteral("Captain"));
}

TEST(TimelineReplyParse, FiltersEventsErasAndNames)
{
    const QStringList known = {"Mara", "Evermere"};
    const QString reply = QStringLiteral(
        "{\"calendarHint\": \" Years counted AR. \","
        " \"events\": ["
        "  {\"title\": \"Siege\", \"when\": \"Year 12\", \"participants\": [\"Mara\", \"MARA\","
        "   \"Ghost\"], \"location\": \"Nowhere\"},"
        "  {\"title\": \"siege \", \"when\": \"Year 12\"},"
        "  {\"title\": \"Siege\", \"when\": \"Year 13\", \"location\": \"evermere\"},"
        "  {\"title\": \"Founding\", \"when\": 1203, \"until\": 1210},"
        "  {\"title\": \"Undated\", \"when\": \"\", \"until\": \"Y5\"}],"
        " \"eras\": [{\"name\": \"Dawn\", \"from\": \"Y0\"}, {\"name\": \"Dusk\"},"
        "  {\"name\": 3, \"from\": \"Y1\"}]}");
    const TimelineReply parsed = parseTimelineReply(reply, known);
    EXPECT_EQ(parsed.calendarHint, QStringLiteral("Years counted AR."));
    // Five events come in and three remain. "siege " repeats title and date of the first, and
    // Undated has no start, which its end date cannot replace. Siege in Year 13 counts as a
    // separate event.
    ASSERT_EQ(parsed.events.size(), 3u);
    // Unknown names are removed from an event without dropping it: Ghost and the place Nowhere
    // disappear, and MARA repeats Mara.
    EXPECT_EQ(parsed.events[0].participants, QStringList{"Mara"});
    EXPECT_TRUE(parsed.events[0].location.isEmpty());
    EXPECT_EQ(parsed.events[1].when, QStringLiteral("Year 13"));
    EXPECT_EQ(parsed.events[1].location, QStringLiteral("evermere"));
    EXPECT_EQ(parsed.events[2].when, QStringLiteral("1203"));
    EXPECT_EQ(parsed.events[2].until, QStringLiteral("1210"));
    // An era needs a name given as a string and a start, so Dusk and the era named 3 are dropped.
    // The end may be missing.
    ASSERT_EQ(parsed.eras.size(), 1u);
    EXPECT_EQ(parsed.eras[0].name, QStringLiteral("Dawn"));
    EXPECT_TRUE(parsed.eras[0].to.isEmpty());

    EXPECT_TRUE(parseTimelineReply(QStringLiteral("[1,2]"), known).events.empty());
}

TEST(TablesReply, BoundsAndFitsRows)
{
    const QString reply = QStringLiteral(
        "[{\"title\": \"Gear\", \"headers\": []},"
        " {\"title\": \"gear \", \"headers\": [\"Item\", \"\", 3, \"Cost\"],"
        "  \"rows\": [[\"Rope\"], [\"Lamp\", 2, true, \"extra\"], [\"\", \"  \", null], \"x\"]},"
        " {\"title\": \"GEAR\", \"headers\": [\"A\"], \"rows\": [[\"1\"]]},"
        " {\"title\": \"Empty\", \"headers\": [\"A\"], \"rows\": []},"
        " {\"title\": 7, \"headers\": [\"A\"]}]");
    const auto tables = parseTablesReply(reply);
    // The first Gear has no headers and is dropped without reserving its title, so "gear " can
    // take it and GEAR is then the repeat. A table without rows is kept, and one whose title is a
    // number is not.
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].title, QStringLiteral("gear"));
    EXPECT_EQ(tables[0].headers, (QStringList{"Item", "3", "Cost"}));
    // The blank header is removed, which leaves three columns. Rows are fitted to that width: Rope
    // is padded with two empty cells, and Lamp loses "extra". The row of blanks and the entry that
    // is not an array are dropped.
    ASSERT_EQ(tables[0].rows.size(), 2u);
    EXPECT_EQ(tables[0].rows[0], (QStringList{"Rope", "", ""}));
    EXPECT_EQ(tables[0].rows[1], (QStringList{"Lamp", "2", "true"}));
    EXPECT_EQ(tables[1].title, QStringLiteral("Empty"));
    EXPECT_TRUE(tables[1].rows.empty());
}

TEST(TablesReply, CutsAtColumnAndRowLimits)
{
    QJsonArray headers;
    QJsonArray wideRow;
    // 70 columns and 5100 rows must stay above the two limits. If a limit is raised beyond these
    // numbers, the input has to grow with it or the checks below fail.
    for (int i = 0; i < 70; ++i) {
        headers.append(QStringLiteral("H%1").arg(i));
        wideRow.append(i);
    }
    QJsonArray rows;
    for (int i = 0; i < 5100; ++i)
        rows.append(wideRow);
    const QJsonArray reply{QJsonObject{{"title", "Big"}, {"headers", headers}, {"rows", rows}}};
    const auto tables =
        parseTablesReply(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].headers.size(), maxProposedColumns);
    EXPECT_EQ(static_cast<int>(tables[0].rows.size()), maxProposedRows);
    // Rows are cut to the same width as the headers, so a cell cannot end up without a column.
    EXPECT_EQ(tables[0].rows.back().size(), maxProposedColumns);
}

TEST(LongTailReplyParse, ReadsThreeListsWithSeparateKeys)
{
    // Atlas appears as a source and as a task, and both stay because each list checks repeats on
    // its own. Within the tasks, "atlas" is a repeat. The thread without a name is dropped.
    const QString reply = QStringLiteral(
        "{\"sources\": [{\"title\": \"Atlas\", \"year\": 1987, \"author\": 4}, \"x\"],"
        " \"tasks\": [{\"title\": \"Atlas\", \"done\": true}, {\"title\": \"atlas\"},"
        "  {\"title\": \"Map\", \"done\": \"true\", \"due\": 12}],"
        " \"plotThreads\": [{\"name\": \"Revenge\", \"description\": \"Mara's arc\"},"
        "  {\"description\": \"no name\"}],"
        " \"gmOnly\": true, \"gmOnlyReason\": \" Spoilers. \"}");
    const LongTailReply parsed = parseLongTailReply(reply);
    ASSERT_EQ(parsed.sources.size(), 1u);
    // A year or due date may be a number and becomes text, but an author that is a number is
    // ignored.
    EXPECT_EQ(parsed.sources[0].year, QStringLiteral("1987"));
    EXPECT_TRUE(parsed.sources[0].author.isEmpty());
    ASSERT_EQ(parsed.tasks.size(), 2u);
    EXPECT_TRUE(parsed.tasks[0].done);
    EXPECT_TRUE(parsed.tasks[0].due.isEmpty());
    // done must be a JSON boolean; the string "true" does not count. The same holds for gmOnly
    // below.
    EXPECT_FALSE(parsed.tasks[1].done);
    EXPECT_EQ(parsed.tasks[1].due, QStringLiteral("12"));
    EXPECT_EQ(parsed.plotThreads, (Pairs{{"Revenge", "Mara's arc"}}));
    EXPECT_TRUE(parsed.gmOnly);
    EXPECT_EQ(parsed.gmOnlyReason, QStringLiteral("Spoilers."));

    const LongTailReply wrongTypes = parseLongTailReply(
        QStringLiteral("{\"tasks\": {\"title\": \"x\"}, \"sources\": [{\"title\": \"S\"}],"
                       " \"gmOnly\": \"true\"}"));
    // A list of the wrong type empties that list alone, and the sources beside it are still read.
    EXPECT_TRUE(wrongTypes.tasks.empty());
    EXPECT_EQ(wrongTypes.sources.size(), 1u);
    EXPECT_FALSE(wrongTypes.gmOnly);
}

TEST(ImagePlacementReply, AcceptsOnlyOfferedImagesAndOneCoverPerEntity)
{
    const QStringList images = {"art/Mara.PNG", "art/mara2.png", "maps/coast.png", "x.png"};
    const QStringList known = {"Mara"};
    // The path that was not offered is dropped. "art/MARA.png" names the same image as the entry
    // before it, ignoring case, so the repeat is dropped too, and four of six placements remain.
    const QString reply = QStringLiteral(
        "[{\"image\": \"../../etc/passwd\", \"entity\": \"Mara\"},"
        " {\"image\": \" art/mara.png \", \"entity\": \"mara\", \"cover\": true, \"caption\": \"M\"},"
        " {\"image\": \"art/MARA.png\", \"entity\": \"Mara\"},"
        " {\"image\": \"art/mara2.png\", \"entity\": \"Mara\", \"cover\": true},"
        " {\"image\": \"maps/coast.png\", \"entity\": \"Mara\", \"cover\": true,"
        "  \"caption\": \"c\", \"mapTitle\": \"Coast\"},"
        " {\"image\": \"x.png\", \"entity\": \"Ghost\", \"cover\": true, \"caption\": \"kept\"}]");
    const auto placements = parseImagePlacementReply(reply, images, known);
    ASSERT_EQ(placements.size(), 4u);
    EXPECT_EQ(placements[0].image, QStringLiteral("art/mara.png"));
    EXPECT_TRUE(placements[0].cover);
    EXPECT_EQ(placements[0].caption, QStringLiteral("M"));
    EXPECT_EQ(placements[1].entity, QStringLiteral("Mara"));
    // Mara's cover is already taken by the first placement, so the second keeps the entity but
    // loses the flag.
    EXPECT_FALSE(placements[1].cover);
    EXPECT_EQ(placements[2].mapTitle, QStringLiteral("Coast"));
    // A map title takes precedence: entity, cover and caption are cleared, even though Mara is a
    // known entity.
    EXPECT_TRUE(placements[2].entity.isEmpty());
    EXPECT_FALSE(placements[2].cover);
    EXPECT_TRUE(placements[2].caption.isEmpty());
    // An unknown entity is cleared, and the cover flag goes with it, since a cover needs an
    // entity. The caption stays.
    EXPECT_TRUE(placements[3].entity.isEmpty());
    EXPECT_FALSE(placements[3].cover);
    EXPECT_EQ(placements[3].caption, QStringLiteral("kept"));
}

TEST(GameToolsReplyParse, ReadsLexiconStatBlocksAndRollTables)
{
    // 1200 outcomes exceed the limit, so the last roll table must come back cut to
    // maxRollTableOutcomes.
    QJsonArray many;
    for (int i = 0; i < 1200; ++i)
        many.append(i);
    const QJsonObject object{
        {"languageName", " Elvish "},
        {"lexicon", QJsonArray{QJsonObject{{"word", "mae"}}, QJsonObject{{"word", "Mae"},
                                                                          {"meaning", "good"}},
                               QJsonObject{{"word", "MAE"}, {"meaning", "again"}}}},
        {"statBlocks", QJsonArray{QJsonObject{{"name", "Wolf"},
                                              {"stats", QJsonObject{{"STR", 18}, {"DEX", ""}}}},
                                  QJsonObject{{"name", "wolf"}},
                                  QJsonObject{{"name", "Bare"}}}},
        {"rollTables", QJsonArray{QJsonObject{{"title", "Loot"}, {"outcomes", QJsonArray{}}},
                                  QJsonObject{{"title", "loot"}, {"outcomes", QJsonArray{"a"}}},
                                  QJsonObject{{"title", "Weather"},
                                              {"outcomes", QJsonArray{"", "Rain", 2}}},
                                  QJsonObject{{"title", "Many"}, {"outcomes", many}}}},
    };
    const GameToolsReply parsed = parseGameToolsReply(
        QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    EXPECT_EQ(parsed.languageName, QStringLiteral("Elvish"));
    // "mae" without a meaning is dropped and does not block "Mae", which is kept with its own
    // spelling. "MAE" is then a repeat, and its meaning is ignored.
    EXPECT_EQ(parsed.lexicon, (Pairs{{"Mae", "good"}}));
    // A stat block needs only a name, so Bare is kept without stats, while "wolf" repeats Wolf.
    // Blank values such as DEX are left out.
    ASSERT_EQ(parsed.statBlocks.size(), 2u);
    EXPECT_EQ(parsed.statBlocks[0].stats, (Pairs{{"STR", "18"}}));
    EXPECT_TRUE(parsed.statBlocks[1].stats.empty());
    // Neither Loot table survives, one having no outcomes and the other a single one. Weather
    // loses its blank outcome and keeps two.
    ASSERT_EQ(parsed.rollTables.size(), 2u);
    EXPECT_EQ(parsed.rollTables[0].outcomes, (QStringList{"Rain", "2"}));
    EXPECT_EQ(parsed.rollTables[1].outcomes.size(), maxRollTableOutcomes);
}

} // namespace
} // namespace ks::app
