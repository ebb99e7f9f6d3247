/*
 * Covers the panel that lists the timeline conflicts of a workspace and offers actions on them.
 * The fixture builds a project with known conflicts but leaves the panel without a session, so
 * each test attaches a workspace first and then reads the conflicts and the list side by side,
 * where row and conflict index are the same number. Activation and menu entries are triggered
 * directly, and signal spies show which request the panel sends out. The tests also cover what
 * happens without a session, with no conflicts, and with a conflict whose only id is null.
 */
#include "desktop/timeline/timelineconflictpanel.h"

#include "timelinedialogfixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using test::idFrom;

// Separators have no useful text, so they are written as "--", which lets one comparison cover
// both the order and the grouping of a menu.
QStringList actionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
    return texts;
}

// Returns the first match, or null when the text is absent. The tests trigger the result straight
// away, so the text must be exactly that of an entry in the menu.
QAction* actionNamed(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

class TimelineConflictPanelTest : public ::testing::Test
{
protected:
    // Home covers minutes 0 to 600 and Inn starts at 100, so they overlap from 100 to 600 with
    // Frodo in two different places. Lost points to a location, 99, that was never added, and the
    // rule to an entity, 98, that was never added either.
    TimelineConflictPanelTest()
    {
        core::Project& project = *workspace.project();
        test::addTimeline(project, 1, "Main");
        test::addEntity(project, 20, "Frodo");
        test::addEntity(project, 21, "Shire");
        test::addEntity(project, 22, "Bree");
        auto* home = test::addEvent(project, 10, 1, "Home", 0, 600);
        home->setLocationId(idFrom(21));
        home->setParticipants({idFrom(20)});
        auto* inn = test::addEvent(project, 11, 1, "Inn", 100, 600);
        inn->setLocationId(idFrom(22));
        inn->setParticipants({idFrom(20)});
        test::addEvent(project, 12, 1, "Lost", 5000)->setLocationId(idFrom(99));
        core::ContinuityRule rule;
        rule.name = "Ring";
        rule.entityId = idFrom(98);
        rule.fieldKey = "bearer";
        project.setContinuityRules({rule});
        panel.resize(400, 400);
    }

    // Gives the centre of a row in the coordinates of the list's viewport, which is the kind of
    // point the context menu is asked for.
    QPoint pointOfRow(int row)
    {
        return panel.list()->visualItemRect(panel.list()->item(row)).center();
    }

    // Looks only at conflicts that carry exactly one id, so the Home and Inn pair is never
    // matched. Returns the first such row, or -1 when there is none.
    int rowNaming(int n)
    {
        const auto& conflicts = panel.conflicts();
        for (std::size_t i = 0; i < conflicts.size(); ++i)
            if (conflicts[i].eventIds.size() == 1 && conflicts[i].eventIds[0] == idFrom(n))
                return static_cast<int>(i);
        return -1;
    }

    app::Workspace workspace;
    TimelineConflictPanel panel;
};

TEST_F(TimelineConflictPanelTest, ShowsTheEmptyPageWithoutWorkspaceOrConflicts)
{
    auto* stack = panel.findChild<QStackedWidget*>();
    ASSERT_NE(stack, nullptr);
    // Page 1 of the stack is the empty message and page 0 the list, as the switches below show.
    EXPECT_EQ(stack->currentIndex(), 1);

    app::Workspace clean;
    panel.setSession(&clean);
    EXPECT_EQ(stack->currentIndex(), 1);
    EXPECT_EQ(panel.list()->count(), 0);

    panel.setSession(&workspace);
    EXPECT_EQ(stack->currentIndex(), 0);
    panel.setSession(nullptr);
    EXPECT_EQ(stack->currentIndex(), 1);
    EXPECT_TRUE(panel.conflicts().empty());
}

TEST_F(TimelineConflictPanelTest, ListsValidatorFindingsBeforeRuleFindings)
{
    panel.setSession(&workspace);
    const auto& conflicts = panel.conflicts();
    ASSERT_EQ(panel.list()->count(), static_cast<int>(conflicts.size()));
    ASSERT_GE(conflicts.size(), 3u);
    for (int row = 0; row < panel.list()->count(); ++row)
        EXPECT_EQ(panel.list()->item(row)->text(),
                  conflicts[static_cast<std::size_t>(row)].description);
    // The rule's finding names its entity and comes last.
    EXPECT_EQ(conflicts.back().eventIds, std::vector<core::ContentId>({idFrom(98)}));
    // The search runs from the top and returns the first match, so this also proves that no
    // earlier row names the rule's entity.
    EXPECT_EQ(rowNaming(98), static_cast<int>(conflicts.size()) - 1);
    EXPECT_GE(rowNaming(12), 0);
}

TEST_F(TimelineConflictPanelTest, ActivatingARowAsksToOpenItsFirstId)
{
    panel.setSession(&workspace);
    QSignalSpy fix(&panel, &TimelineConflictPanel::fixRequested);
    const int ruleRow = rowNaming(98);
    // The signal is emitted by hand, so the test does not depend on which click or key the
    // platform style treats as activation.
    Q_EMIT panel.list()->itemActivated(panel.list()->item(ruleRow));
    ASSERT_EQ(fix.count(), 1);
    EXPECT_EQ(fix.at(0).at(0).value<core::ContentId>(), idFrom(98));
}

TEST_F(TimelineConflictPanelTest, ContextMenuOffersOneJumpPerEvent)
{
    panel.setSession(&workspace);
    const auto& conflicts = panel.conflicts();
    int pairRow = -1;
    // Finds the conflict between Home and Inn, the one with an id for each event. The row is
    // looked up because its position depends on how many other findings there are.
    for (std::size_t i = 0; i < conflicts.size(); ++i)
        if (conflicts[i].eventIds.size() == 2)
            pairRow = static_cast<int>(i);
    ASSERT_GE(pairRow, 0);

    QMenu pair;
    panel.fillContextMenu(pair, pointOfRow(pairRow));
    EXPECT_EQ(actionTexts(pair),
              QStringList({"Jump to Event 1", "Jump to Event 2", "Copy Description",
                           "Suggest Fix with AI…", "--", "Re-check Timeline",
                           "Manage Continuity Rules…"}));
    QSignalSpy fix(&panel, &TimelineConflictPanel::fixRequested);
    // The second entry must lead to the second id of the conflict, which is Inn, event 11.
    actionNamed(pair, "Jump to Event 2")->trigger();
    ASSERT_EQ(fix.count(), 1);
    EXPECT_EQ(fix.at(0).at(0).value<core::ContentId>(), idFrom(11));

    QMenu single;
    panel.fillContextMenu(single, pointOfRow(rowNaming(12)));
    // With a single id the entry carries no number.
    EXPECT_EQ(actionTexts(single).first(), QStringLiteral("Jump to Event"));
    QSignalSpy suggest(&panel, &TimelineConflictPanel::suggestFixRequested);
    actionNamed(single, "Suggest Fix with AI…")->trigger();
    ASSERT_EQ(suggest.count(), 1);
    actionNamed(single, "Copy Description")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              conflicts[static_cast<std::size_t>(rowNaming(12))].description);

    QMenu below;
    // This point is near the bottom of the 400 pixel high panel, under the last row. With no
    // conflict there, only the entries that concern the whole timeline remain.
    panel.fillContextMenu(below, QPoint(5, 390));
    EXPECT_EQ(actionTexts(below), QStringList({"Re-check Timeline", "Manage Continuity Rules…"}));
    QSignalSpy rules(&panel, &TimelineConflictPanel::manageRulesRequested);
    actionNamed(below, "Manage Continuity Rules…")->trigger();
    EXPECT_EQ(rules.count(), 1);
}

// The rule has no entity id, so its finding carries one id that is null. The id list is therefore
// not empty, and the panel has to test the id itself before it offers a jump or sends a request.
TEST_F(TimelineConflictPanelTest, ConflictWithoutIdsOffersNoJumpAndActivatesNothing)
{
    app::Workspace other;
    core::ContinuityRule rule;
    rule.name = "Nameless";
    other.project()->setContinuityRules({rule});
    panel.setSession(&other);
    ASSERT_EQ(panel.list()->count(), 1);
    ASSERT_EQ(panel.conflicts().front().eventIds.size(), 1u);
    ASSERT_TRUE(panel.conflicts().front().eventIds.front().isNull());

    QSignalSpy fix(&panel, &TimelineConflictPanel::fixRequested);
    Q_EMIT panel.list()->itemActivated(panel.list()->item(0));
    EXPECT_EQ(fix.count(), 0);
    QMenu menu;
    panel.fillContextMenu(menu, pointOfRow(0));
    EXPECT_EQ(actionTexts(menu),
              QStringList({"Copy Description", "Suggest Fix with AI…", "--",
                           "Re-check Timeline", "Manage Continuity Rules…"}));
}

} // namespace
} // namespace ks::desktop
