/*
 * Drives the beat sheet panel through its public calls and widgets, then checks the result on two
 * sides: the project's beat sheet and the text in the tree and labels. A template has to be chosen
 * first, since the tree's rows come from its beats. assignScene takes only a beat name and uses
 * the document last given to setCurrentDocument, so that call comes before it. The undo stack is
 * shared through the workspace, and its count tells whether an action was recorded.
 */
#include "desktop/editor/beatsheetpanel.h"

#include "app/storage/workspace.h"
#include "app/world/beattemplates.h"
#include "core/document.h"
#include "core/planning.h"
#include "core/project.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ks::test {
namespace {

class BeatSheetPanelTest : public testing::Test
{
protected:
    BeatSheetPanelTest()
    {
        scene = addScene(QStringLiteral("Opening"));
        // Left without a title so that a row filled with it has to fall back to "(untitled)".
        other = addScene(QString());
        panel.setSession(&workspace);
        // The context menu test needs this height: the first template's rows must end above the
        // bottom of the viewport.
        panel.resize(500, 400);
    }

    core::ContentId addScene(const QString& title)
    {
        auto document = std::make_unique<core::Document>(core::ContentId::generate(),
                                                         core::DocumentKind::Prose, title);
        // Read before the move below, which leaves the pointer null.
        const core::ContentId id = document->id();
        workspace.project()->addObject(std::move(document));
        return id;
    }

    void choose(const QString& templateId)
    {
        // An id the box does not hold gives index -1, which deselects rather than fails.
        panel.structureBox()->setCurrentIndex(panel.structureBox()->findData(templateId));
    }

    const core::BeatSheet& sheet() { return workspace.project()->beatSheet(); }

    // Declared before the panel, so it is destroyed after the panel that was given its address.
    app::Workspace workspace;
    desktop::BeatSheetPanel panel;
    core::ContentId scene;
    core::ContentId other;
};

TEST_F(BeatSheetPanelTest, ChoosingATemplateKeepsOnlyItsBeats)
{
    const auto templates = app::builtInBeatTemplates();
    ASSERT_GE(templates.size(), 2u);
    EXPECT_EQ(panel.progressLabel()->text(),
              QStringLiteral("No structure template applied. Choose one above."));
    EXPECT_EQ(panel.sceneLabel()->text(),
              QStringLiteral("Select a scene, then assign it to a beat."));

    const app::BeatSheetTemplate& first = templates.at(0);
    choose(first.id);
    EXPECT_EQ(sheet().templateId, first.id);
    // Stops the test here on a mismatch, because row 0 is dereferenced further down.
    ASSERT_EQ(panel.beatTree()->topLevelItemCount(), int(first.beats.size()));
    panel.setCurrentDocument(scene);
    EXPECT_EQ(panel.sceneLabel()->text(), QStringLiteral("This scene: Opening"));
    panel.assignScene(first.beats.at(0).name);
    EXPECT_EQ(panel.beatTree()->topLevelItem(0)->text(2), QStringLiteral("Opening"));
    EXPECT_EQ(panel.progressLabel()->text(),
              QStringLiteral("1 of %1 beats filled").arg(first.beats.size()));

    // Created after the assignment, so it counts only the signal from taking the template away.
    QSignalSpy changed(&panel, &desktop::BeatSheetPanel::beatSheetChanged);
    const int steps = workspace.undoStack().count();
    choose(QString());
    // Compared with the earlier count because choosing and assigning may have pushed steps too.
    // Dropping the template and its assignments together must add exactly one.
    EXPECT_EQ(workspace.undoStack().count(), steps + 1);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(sheet().assignments.empty());
    // A single undo has to bring back both the template and the scene assigned under it.
    workspace.undoStack().undo();
    EXPECT_EQ(sheet().templateId, first.id);
    EXPECT_EQ(sheet().assignments.size(), 1u);
}

TEST_F(BeatSheetPanelTest, AssigningTheSameSceneAgainPushesNothing)
{
    // A copy, so the beat names stay valid however long the returned list lives.
    const app::BeatSheetTemplate first = app::builtInBeatTemplates().at(0);
    choose(first.id);
    const QString beat = first.beats.at(1).name;
    panel.setCurrentDocument(scene);
    panel.assignScene(beat);
    const int steps = workspace.undoStack().count();
    panel.assignScene(beat);
    EXPECT_EQ(workspace.undoStack().count(), steps);
    panel.setCurrentDocument(other);
    panel.assignScene(beat);
    // A beat holds one scene: the second document replaces the first instead of adding an
    // assignment.
    ASSERT_EQ(sheet().assignments.size(), 1u);
    EXPECT_EQ(sheet().assignments.front().documentId, other);
    EXPECT_EQ(panel.beatTree()->topLevelItem(1)->text(2), QStringLiteral("(untitled)"));

    // Taken straight out of the project, so the panel is refreshed by hand. An assignment whose
    // document is gone reads as unassigned and does not count as filled.
    workspace.project()->takeObject(other);
    panel.refresh();
    EXPECT_EQ(panel.beatTree()->topLevelItem(1)->text(2), QStringLiteral("— unassigned —"));
    EXPECT_TRUE(panel.progressLabel()->text().startsWith(QStringLiteral("0 of ")));
}

TEST_F(BeatSheetPanelTest, TargetsUseThreeSignificantDigits)
{
    for (const auto& beats : app::builtInBeatTemplates()) {
        choose(beats.id);
        for (int row = 0; row < int(beats.beats.size()); ++row) {
            // Format 'g' with 3 digits drops trailing zeros: 12.5 gives "12.5%", 50 gives "50%"
            // and 33.333 gives "33.3%".
            EXPECT_EQ(panel.beatTree()->topLevelItem(row)->text(1),
                      QString::number(beats.beats.at(std::size_t(row)).targetPercent, 'g', 3)
                          + QLatin1Char('%'));
        }
    }
}

TEST_F(BeatSheetPanelTest, ContextMenuOnlyOverRows)
{
    const app::BeatSheetTemplate first = app::builtInBeatTemplates().at(0);
    choose(first.id);
    // Shown so that the rows are laid out before their rectangles are asked for.
    panel.show();
    QTreeWidgetItem* row = panel.beatTree()->topLevelItem(0);
    const QPoint over = panel.beatTree()->visualItemRect(row).center();
    std::unique_ptr<QMenu> menu(panel.createContextMenu(over));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    // With no current scene and an empty beat there is nothing to do, yet the row still gets a
    // menu with one disabled action.
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    // Two pixels above the viewport's bottom edge, on the empty area under the rows.
    const QPoint below(5, panel.beatTree()->viewport()->height() - 2);
    EXPECT_EQ(std::unique_ptr<QMenu>(panel.createContextMenu(below)), nullptr);

    panel.setCurrentDocument(scene);
    panel.assignScene(first.beats.at(0).name);
    menu.reset(panel.createContextMenu(over));
    // With a current scene and a filled beat there are three actions: index 1 opens the assigned
    // scene, index 2 clears the assignment.
    ASSERT_EQ(menu->actions().size(), 3);
    QSignalSpy activated(&panel, &desktop::BeatSheetPanel::objectActivated);
    menu->actions().at(1)->trigger();
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<core::ContentId>(), scene);
    menu->actions().at(2)->trigger();
    EXPECT_TRUE(sheet().assignments.empty());
}

} // namespace
} // namespace ks::test
