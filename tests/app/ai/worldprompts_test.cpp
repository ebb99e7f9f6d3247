#include "app/ai/worldprompts.h"

#include "app/ai/worldindex.h"
#include "aitestsupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using test::nid;

TEST(WorldPromptsTest, AskWorldUsesTheFactsOfVisibleHits)
{
    core::Project project;
    test::addCategory(project, 1, u"Places"_s);
    test::addEntity(project, 2, u"Port Lir"_s, nid(1)).setValue(u"climate"_s, u"Misty"_s);
    test::addEntity(project, 3, u"Hidden"_s).setAiExcluded(true);
    test::addDocument(project, 4, u"Chapter"_s);
    test::addEntity(project, 5, u"Jonn"_s);

    // Five hits go in and two come out: id 3 is excluded, id 4 is a document and id 9 does not
    // exist. Jonn stays ahead of Port Lir because 0.9 comes before 0.5, although his id is higher.
    const QString facts = askWorldContext(
        project, {{nid(5), 0.9f}, {nid(3), 0.8f}, {nid(4), 0.7f}, {nid(9), 0.6f}, {nid(2), 0.5f}});
    EXPECT_EQ(facts, u"- Jonn\n- Port Lir (Places)\n  climate: Misty"_s)
        << "hit order kept; excluded, gone and non-entity hits skipped";

    EXPECT_EQ(buildAskWorldRequest(u"Where is it misty?"_s, facts).messages[1].content,
              u"World facts:\n"_s + facts + u"\n\nQuestion: Where is it misty?"_s);
    // Empty facts are replaced by "(none found)", so the model is told outright that there are
    // none.
    EXPECT_EQ(buildAskWorldRequest(u"Who?"_s, {}).messages[1].content,
              u"World facts:\n(none found)\n\nQuestion: Who?"_s);
}

TEST(WorldPromptsTest, IndexTextOfAnEntity)
{
    core::Project project;
    test::addCategory(project, 1, u"People"_s);
    core::Entity& mara = test::addEntity(project, 2, u"Mara"_s, nid(1));
    // Set out of order on purpose: the expected text has the value of "a" before that of "b". Keys
    // are not part of the text, and the empty "c" must not leave a trailing space.
    mara.setValue(u"b"_s, u"grey eyes"_s);
    mara.setValue(u"a"_s, u"smuggler"_s);
    mara.setValue(u"c"_s, u""_s);
    // Category 77 does not exist, so the name stands alone.
    test::addEntity(project, 3, u"Alone"_s, nid(77));
    test::addEntity(project, 4, u"Hidden"_s).setAiExcluded(true);
    test::addDocument(project, 5, u"Doc"_s);

    struct Case
    {
        int id;
        QString expected;
    };
    // Excluded entities, documents and unknown ids all give empty text, and WorldIndex takes no
    // entry for an empty embedding.
    for (const Case& c : std::vector<Case>{{2, u"Mara People smuggler grey eyes"_s},
                                           {3, u"Alone"_s},
                                           {4, {}},
                                           {5, {}},
                                           {9, {}}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(entityIndexText(project, nid(c.id)), c.expected);
    }
}

TEST(WorldPromptsTest, SimilarEntitiesLeaveTheEntityOut)
{
    WorldIndex index;
    index.update(nid(1), {1, 0});
    // The angle to {1, 0} grows with i, so id 2 is nearest at about 0.98 and id 13 farthest at
    // about 0.61. That makes twelve positive neighbours; id 20 points the other way and never
    // qualifies.
    for (int i = 2; i <= 13; ++i)
        index.update(nid(i), {1, float(i) / 10});
    index.update(nid(20), {-1, 0});

    const auto hits = findSimilarEntities(index, nid(1), 10);
    // The entity matches itself with a score of 1 and would take first place. Ten hits must remain
    // after it is left out, so it may not use up one of the requested places.
    ASSERT_EQ(hits.size(), 10u);
    EXPECT_EQ(hits.front().first, nid(2));
    for (const auto& hit : hits)
        EXPECT_NE(hit.first, nid(1));
    EXPECT_TRUE(findSimilarEntities(index, nid(1), 0).empty());
    EXPECT_TRUE(findSimilarEntities(index, nid(99), 5).empty()) << "not indexed";
    // Asking the index for one hit more than the limit would overflow a signed int at this value,
    // which is undefined behaviour. The answer is the twelve neighbours, ids 2 to 13.
    EXPECT_EQ(findSimilarEntities(index, nid(1), std::numeric_limits<int>::max()).size(), 12u);
}

TEST(WorldPromptsTest, EntityDetailsRequestAndReply)
{
    // An empty field list falls back to "Summary", and known facts of nothing but spaces count as
    // none.
    const AiRequest request = buildEntityDetailsRequest(
        u"Mara"_s, u"People"_s, {}, u"  "_s, u"Mara sailed at dawn."_s);
    EXPECT_DOUBLE_EQ(request.temperature, 0.3);
    EXPECT_EQ(request.messages[1].content,
              u"Entity: Mara\nType: People\nFields to fill: Summary\n\nAlready known:\n(none)"
              "\n\nStory text and canon:\nMara sailed at dawn."_s);
    EXPECT_TRUE(buildEntityDetailsRequest(u"M"_s, u"T"_s, {u"Age"_s, u"Home"_s}, u"k"_s, u"s"_s)
                    .messages[1]
                    .content.contains(u"Fields to fill: Age, Home\n\nAlready known:\nk\n"_s));

    using Pairs = std::vector<std::pair<QString, QString>>;
    struct Case
    {
        const char* name;
        QString reply;
        Pairs expected;
    };
    // Pairs come back sorted by key, so Age precedes Home although the reply has them the other
    // way round. Keys and values are trimmed, numbers and booleans become text, and a value with
    // no scalar text takes its key out with it.
    const std::vector<Case> cases = {
        {"fenced after a sentence",
         u"Here you go:\n```json\n{\"Home\": \" Port Lir \", \"Age\": 31, \"Alive\": true}\n```"_s,
         {{u"Age"_s, u"31"_s}, {u"Alive"_s, u"true"_s}, {u"Home"_s, u"Port Lir"_s}}},
        {"null, empty and nested values dropped",
         uR"({"A":null,"B":"","C":[1],"D":{"x":1}," E ":"e"})"_s, {{u"E"_s, u"e"_s}}},
        {"an array is no answer", uR"(["Home","x"])"_s, {}},
        {"no json", u"I cannot help."_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseEntityDetailsReply(c.reply), c.expected);
    }
}

TEST(WorldPromptsTest, StoryBibleRequestAndReply)
{
    const AiRequest request = buildStoryBibleRequest(u"Text."_s, {u"Mara"_s, u"Jonn"_s});
    EXPECT_DOUBLE_EQ(request.temperature, 0.2);
    EXPECT_EQ(request.messages[1].content,
              u"Existing codex entities (do NOT include these):\nMara, Jonn\n\nManuscript:\n"
              "Text."_s);
    EXPECT_TRUE(buildStoryBibleRequest(u"T"_s, {}).messages[1].content.contains(
        u"these):\n(none)\n"_s));

    // Six elements leave three entries. "ARIA" repeats "Aria" in another letter case, so the first
    // one wins with its category and summary; the bare string and the blank name are dropped.
    // Harbor has no category and gets "Other", while Crown keeps the one it came with.
    const QString reply = uR"(Sure: [
        {"name":" Aria ","category":"Characters","summary":" A pilot. "},
        {"name":"ARIA","category":"Locations"},
        "Bare string",
        {"name":"  "},
        {"name":"Harbor"},
        {"name":"Crown","category":"Relics","summary":"Lost."}])"_s;
    const std::vector<StoryBibleEntry> expected = {
        {u"Aria"_s, u"Characters"_s, u"A pilot."_s},
        {u"Harbor"_s, u"Other"_s, {}},
        {u"Crown"_s, u"Relics"_s, u"Lost."_s},
    };
    EXPECT_EQ(parseStoryBibleReply(reply), expected);
    // A lone object holds no array, so nothing is read from it, even though it has a name.
    EXPECT_TRUE(parseStoryBibleReply(uR"({"name":"x"})"_s).empty());
}

} // namespace
} // namespace ks::app
