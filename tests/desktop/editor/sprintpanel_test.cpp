/*
 * Drives writing sprints by hand: the tests report word counts, toggle the sprint and call tick()
 * once for each simulated second, so no real time has to pass. The count reported before the start
 * is the baseline that progress is measured from. When a sprint ends, by time or by a second
 * toggle, the result is shown and the controls return to their ready state. Progress is kept per
 * document, so switching documents does not count existing text as written.
 */
#include "desktop/editor/sprintpanel.h"

#include "support/qtprinters.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace ks::test {
namespace {

using desktop::SprintPanel;

// Two distinct document identities. Their values do not matter, only that the panel can tell them
// apart.
const core::ContentId kFirst = core::ContentId::generate();
const core::ContentId kSecond = core::ContentId::generate();

TEST(SprintPanel, ResultsOfFinishedSprints)
{
    struct Case
    {
        const char* name;
        // Zero means no goal, and the result then has no goal sentence.
        int goal;
        int ticks;
        int words;
        QString result;
    };
    const std::vector<Case> cases{
        {"time up after a minute", 0, 60, 30, "Sprint over: 30 words in 1:00 (30 wpm)."},
        {"stopped after 30 seconds", 0, 30, 30, "Sprint over: 30 words in 0:30 (60 wpm)."},
        {"stopped at once", 0, 0, 12, "Sprint over: 12 words in 0:00 (0 wpm)."},
        {"goal met exactly", 30, 60, 30,
         "Sprint over: 30 words in 1:00 (30 wpm). Goal met!"},
        {"goal missed", 31, 60, 30,
         "Sprint over: 30 words in 1:00 (30 wpm). Goal not reached."},
        {"half rounds up", 0, 40, 1, "Sprint over: 1 words in 0:40 (2 wpm)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SprintPanel panel;
        panel.durationBox()->setValue(1);
        panel.goalBox()->setValue(c.goal);
        // The baseline has to be reported before toggle(), otherwise the 100 existing words could
        // not be told from new ones.
        panel.setWordCount(100, kFirst);
        panel.toggle();
        EXPECT_FALSE(panel.durationBox()->isEnabled());
        EXPECT_EQ(panel.startButton()->text(), QStringLiteral("Stop"));
        panel.setWordCount(100 + c.words, kFirst);
        for (int i = 0; i < c.ticks; ++i)
            panel.tick();
        // After 60 ticks the one-minute sprint has ended by itself, and another toggle would start
        // a new one.
        if (panel.isRunning())
            panel.toggle();
        EXPECT_EQ(panel.resultLabel()->text(), c.result);
        EXPECT_EQ(panel.progressLabel()->text(), QStringLiteral("Ready"));
        EXPECT_EQ(panel.timeLabel()->text(), QStringLiteral("1:00"));
        EXPECT_EQ(panel.startButton()->text(), QStringLiteral("Start"));
        EXPECT_TRUE(panel.goalBox()->isEnabled());
    }
}

TEST(SprintPanel, CountsAcrossDocumentsAndNeverBelowZero)
{
    SprintPanel panel;
    panel.goalBox()->setValue(500);
    panel.setWordCount(1000, kFirst);
    // Counts reported while ready are only stored.
    EXPECT_EQ(panel.progressLabel()->text(), QStringLiteral("Ready"));
    panel.toggle();
    EXPECT_EQ(panel.progressLabel()->text(), QStringLiteral("0 words written of 500"));
    EXPECT_EQ(panel.timeLabel()->text(), QStringLiteral("15:00"));

    panel.setWordCount(1100, kFirst);
    // The first count seen for a document is its baseline: 40 adds nothing, and 90 adds 50 to the
    // 100 from the first document.
    panel.setWordCount(40, kSecond);
    panel.setWordCount(90, kSecond);
    EXPECT_EQ(panel.wordsWritten(), 150);
    // Falling to 10, below the baseline of 40, makes this document contribute 0 rather than -30,
    // so the 100 words from the first document remain.
    panel.setWordCount(10, kSecond);
    EXPECT_EQ(panel.wordsWritten(), 100);
    EXPECT_EQ(panel.progressLabel()->text(), QStringLiteral("100 words written of 500"));
    panel.tick();
    EXPECT_EQ(panel.timeLabel()->text(), QStringLiteral("14:59"));
}

TEST(SprintPanel, TimeText)
{
    EXPECT_EQ(SprintPanel::timeText(900), QStringLiteral("15:00"));
    // 545 seconds is 9 minutes and 5 seconds: seconds are padded to two digits, minutes are not.
    EXPECT_EQ(SprintPanel::timeText(545), QStringLiteral("9:05"));
    EXPECT_EQ(SprintPanel::timeText(0), QStringLiteral("0:00"));
}

} // namespace
} // namespace ks::test
