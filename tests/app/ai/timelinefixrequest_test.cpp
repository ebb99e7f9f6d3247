/*
 * Pins the request built for a timeline conflict, from its two messages to its sampling settings.
 */
#include "app/ai/timelinefixrequest.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

TEST(TimelineFixRequestTest, TwoMessagesWithTheFixedTexts)
{
    // The "%2" is there on purpose: if the texts were filled in by chained QString::arg calls, the
    // second would replace it with the events.
    const AiRequest request = buildTimelineFixRequest("Mara dies before she is born (%2)",
                                                      "- Birth\n- Death");
    ASSERT_EQ(request.messages.size(), 2u);
    EXPECT_EQ(request.messages[0].role, "system");
    // The length stands for the wording, so an edit that changes it fails here.
    EXPECT_EQ(request.messages[0].content.size(), 394);
    EXPECT_TRUE(request.messages[0].content.contains(" -- "));
    EXPECT_EQ(request.messages[1].role, "user");
    EXPECT_EQ(request.messages[1].content,
              "Conflict:\nMara dies before she is born (%2)\n\nEvents involved:\n- Birth\n- Death"
              "\n\nHow can this be resolved?");
    for (const AiMessage& message : request.messages) {
        EXPECT_TRUE(message.toolCallId.isEmpty());
        EXPECT_TRUE(message.toolCalls.empty());
    }
    EXPECT_TRUE(request.model.isEmpty());
    EXPECT_DOUBLE_EQ(request.temperature, 0.3);
    EXPECT_EQ(request.maxTokens, 0);
    EXPECT_TRUE(request.tools.empty());

    // Empty arguments keep their headings and blank lines; no filler text is put in.
    EXPECT_EQ(buildTimelineFixRequest("", "").messages[1].content,
              "Conflict:\n\n\nEvents involved:\n\n\nHow can this be resolved?");
}

} // namespace
} // namespace ks::app
