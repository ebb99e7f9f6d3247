/*
 * Pins the prompt generator in two ways: exact sentences for a few seeds, and a pattern that a
 * large batch must fit. The exact texts break if the word lists or the order of random draws
 * change, while the pattern covers the wording between them.
 */
#include "app/world/loreprompts.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <vector>

namespace ks::app {
namespace {

TEST(LorePromptsTest, PromptsFollowTheDrawOrderOfTheSeed)
{
    // Computed by a separate implementation of the engine, draw rule and draw order.
    const std::vector<std::pair<std::uint64_t, QString>> cases = {
        {0, QString::fromUtf16(u"In the forgotten citadel, a broken oath still festers \u2014 "
                               u"and only a saint with the wrong name knows why.")},
        {2, "A singing garden where memory is traded like coin, watched over by a child who "
            "remembers a war no one else survived."},
        {5, "A gilded cathedral where the dead refuse to stay buried, watched over by a "
            "clockwork confessor."},
        // The keeper leads, capitalised; the article before the adjective stays fixed.
        {18, "A blind archivist guards a ashen observatory where the dead refuse to stay "
             "buried."},
    };
    for (const auto& [seed, expected] : cases) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(generateLorePrompt(seed), expected);
    }
    // A batch uses consecutive seeds, so starting from 0 its entry 5 must equal the prompt for
    // seed 5, which is the third case above.
    const QStringList batch = generateLorePrompts(6, 0);
    ASSERT_EQ(batch.size(), 6);
    EXPECT_EQ(batch[0], cases[0].second);
    EXPECT_EQ(batch[5], cases[2].second);
    EXPECT_TRUE(generateLorePrompts(0, 0).isEmpty());
}

TEST(LorePromptsTest, EveryPromptIsOneOfTheThreeTemplates)
{
    // The outer group makes both anchors apply to all three alternatives, so extra text before or
    // after a sentence fails.
    const QRegularExpression shapes(QString::fromUtf16(
        u"^(A [a-z]+ [a-z]+ where [^,]+, watched over by [^.]+\\.|In the [a-z]+ [a-z]+, .+ "
        u"\u2014 and only .+ knows why\\.|[A-Z][^.]* guards a [a-z]+ [a-z]+ where .+\\.)$"));
    for (const QString& prompt : generateLorePrompts(200, 77)) {
        EXPECT_TRUE(shapes.match(prompt).hasMatch()) << prompt.toStdString();
        // The loose parts of the pattern, such as .+, would let an unfilled QString::arg marker
        // like %1 through.
        EXPECT_FALSE(prompt.contains('%')) << prompt.toStdString();
    }
}

} // namespace
} // namespace ks::app
