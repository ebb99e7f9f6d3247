/*
 * Checks the requests that the writing helpers build for an AI model: a system message that opens
 * with a known role sentence, then a user message that must match to the last character. The first
 * test runs a table of builders through the same assertions. The second fills small projects in
 * memory and checks which codex entries reach the canon facts, first through canonFactsText alone
 * and then inside the whole continuity request.
 */
#include "app/ai/writingprompts.h"

#include "aitestsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using test::nid;

TEST(WritingPromptsTest, BuildersLayOutTheUsersTexts)
{
    struct Case
    {
        const char* name;
        std::function<AiRequest()> build;
        // Only the opening of the system prompt is compared, so its later wording can change
        // without touching the rows; the user text is compared whole.
        QString systemStart;
        QString user;
        double temperature;
    };
    // In the row about a second expansion, both texts contain percent markers. Chained
    // QString::arg calls would fill the %1 brought in by "Keep %1" with the passage, so the
    // markers must come out exactly as typed.
    const std::vector<Case> cases = {
        {"brainstorm", [] { return buildBrainstormRequest(u"sky whales"_s); },
         u"You are a creative brainstorming partner."_s, u"sky whales"_s, 0.7},
        {"continue", [] { return buildContinueRequest(u"She ran.\n"_s); },
         u"You are a writing assistant. Continue"_s, u"She ran.\n"_s, 0.7},
        {"rewrite: five lines",
         [] { return buildRewritingRequest(u"Line one.\nLine two."_s, u"Make it grim."_s); },
         u"You are an editing assistant."_s,
         u"Instruction: Make it grim.\n\nText:\nLine one.\nLine two."_s, 0.7},
        {"rewrite: no second expansion",
         [] { return buildRewritingRequest(u"100% of %2 and %1"_s, u"Keep %1"_s); },
         u"You are an editing assistant."_s,
         u"Instruction: Keep %1\n\nText:\n100% of %2 and %1"_s, 0.7},
        {"summarize", [] { return buildSummarizeRequest(u"Long text"_s); },
         u"You are a concise writing assistant."_s, u"Long text"_s, 0.7},
        {"voice check: sample first",
         [] { return buildVoiceCheckRequest(u"the passage"_s, u"the sample"_s); },
         u"You are a line editor safeguarding"_s,
         u"Reference sample (established voice):\nthe sample\n\nPassage to check:\nthe "
         "passage"_s,
         0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AiRequest request = c.build();
        // Asserted, because indexing the messages below would run out of bounds with fewer than
        // two.
        ASSERT_EQ(request.messages.size(), 2u);
        EXPECT_EQ(request.messages[0].role, u"system"_s);
        EXPECT_TRUE(request.messages[0].content.startsWith(c.systemStart));
        EXPECT_EQ(request.messages[1], (AiMessage{u"user"_s, c.user, {}, {}}));
        EXPECT_DOUBLE_EQ(request.temperature, c.temperature);
        EXPECT_TRUE(request.model.isEmpty());
        EXPECT_EQ(request.maxTokens, 0);
        EXPECT_TRUE(request.tools.empty());
    }
}

TEST(WritingPromptsTest, ContinuityCheckShowsOnlyTheCanonTheAiMaySee)
{
    core::Project project;
    test::addCategory(project, 1, u"People"_s);
    core::Entity& mara = test::addEntity(project, 2, u"Mara"_s, nid(1));
    mara.setValue(u"summary"_s, u"A smuggler."_s);
    mara.setValue(u"eyes"_s, u"grey"_s);
    // An excluded entity must not leave even its name in the facts.
    test::addEntity(project, 3, u"Secret"_s).setAiExcluded(true);
    // With neither category nor fields, this entity gives a bare name without brackets or colon.
    test::addEntity(project, 4, u"Jonn"_s);

    EXPECT_EQ(canonFactsText(project), u"- Mara (People): A smuggler.\n  eyes: grey\n- Jonn"_s);
    const AiRequest request =
        buildContinuityCheckRequest(project, u"The \"Storm\" Chapter"_s, u"Mara's eyes were "
                                                                           "blue."_s);
    EXPECT_EQ(request.messages[1].content,
              u"Canon facts:\n- Mara (People): A smuggler.\n  eyes: grey\n- Jonn\n\n"
              "Manuscript excerpt (\"The \"Storm\" Chapter\"):\nMara's eyes were blue."_s);

    // With its only entity excluded, the facts text is empty, and the request puts a placeholder
    // under the heading.
    core::Project hidden;
    test::addEntity(hidden, 1, u"Only Secret"_s).setAiExcluded(true);
    EXPECT_TRUE(canonFactsText(hidden).isEmpty());
    EXPECT_TRUE(buildContinuityCheckRequest(hidden, u"t"_s, u"x"_s)
                    .messages[1]
                    .content.startsWith(u"Canon facts:\n(none defined yet)\n\n"_s));
}

} // namespace
} // namespace ks::app
