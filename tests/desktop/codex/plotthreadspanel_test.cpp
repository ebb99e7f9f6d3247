/*
 * Drives the plot threads panel over an in-memory project of three prose scenes and one note, with
 * its dialogs replaced by callbacks that return canned answers. A test sets an answer field, calls
 * a panel method or touches a widget, then compares the project data, the undo stack and what the
 * panel shows. The callbacks read the fixture's fields when they run, so an answer can change
 * between two calls. Scene tags set directly on a document bypass the undo stack, which is why
 * step counts are compared with a baseline taken afterwards.
 */
#include "desktop/codex/plotthreadspanel.h"

#include "codextesting.h"

#include "core/document.h"
#include "core/planning.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using core::ContentId;
using core::PlotThread;
using test::fixedId;

class PlotThreadsPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto project = std::make_unique<core::Project>();
        for (int n = 1; n <= 3; ++n) {
            auto scene = std::make_unique<core::Document>(fixedId(n), core::DocumentKind::Prose,
                                                          QStringLiteral("Scene %1").arg(n));
            scene->setBody(QStringLiteral("<p>Text</p>"));
            project->addObject(std::move(scene));
        }
        // A document that is not a scene: the status must still report 3 untagged scenes, not 4.
        project->addObject(std::make_unique<core::Document>(fixedId(4), core::DocumentKind::Note,
                                                            QStringLiteral("Note")));
        workspace = test::makeWorkspace(std::move(project));
        PlotThreadPrompts prompts;
        // Capturing this rather than a value lets a test change textAnswer after SetUp. The
        // offered default is kept so that the rename test can check it.
        prompts.text = [this](const QString&, const QString&, const QString& current) {
            lastDefault = current;
            return textAnswer;
        };
        prompts.confirm = [this](const QString&, const QString&) { return confirmAnswer; };
        prompts.colour = [this](const QColor&, const QString&) { return colourAnswer; };
        // Records the offered list and the preselected index before answering, so both can be
        // checked even though the dialog never appears.
        prompts.item = [this](const QString&, const QString&, const QStringList& items,
                              int current) {
            offeredItems = items;
            preselected = current;
            return itemAnswer;
        };
        panel.setPrompts(prompts);
        panel.setSession(workspace.get());
    }

    core::Project& project() { return *workspace->project(); }
    core::Document* scene(int n) { return project().findAs<core::Document>(fixedId(n)); }
    // Goes through the panel, so it pushes an undo step and leaves textAnswer set to the name.
    // Taking back() relies on new threads being appended and on the name being accepted; with a
    // blank name it would return the previous thread's id, or read an empty vector.
    QString addThread(const QString& name)
    {
        textAnswer = name;
        panel.newThread();
        return project().plotThreads().back().id;
    }

    // Declared before the panel, so it is destroyed after it; the panel is handed only a raw
    // pointer to it.
    std::unique_ptr<app::Workspace> workspace;
    PlotThreadsPanel panel;
    std::optional<QString> textAnswer;
    QString lastDefault;
    bool confirmAnswer = true;
    QColor colourAnswer;
    std::optional<QString> itemAnswer;
    QStringList offeredItems;
    int preselected = -1;
};

// Page 1 is the empty state; page 0 appears once a thread exists.
TEST_F(PlotThreadsPanelTest, EmptyProjectShowsTheEmptyStateAndCountsUntaggedScenes)
{
    EXPECT_EQ(panel.currentPage(), 1);
    EXPECT_EQ(panel.statusLabel()->text(), QStringLiteral("3 untagged scene(s)"));
    EXPECT_EQ(panel.sceneLabel()->text(), QStringLiteral("Select a scene to set its threads."));
    EXPECT_FALSE(panel.membershipList()->isEnabled());

    // A panel that never got a session must survive refresh() and also land on the empty page.
    PlotThreadsPanel detached;
    detached.refresh();
    EXPECT_EQ(detached.currentPage(), 1);
}

TEST_F(PlotThreadsPanelTest, NewThreadsCycleThePaletteAndIgnoreBlankNames)
{
    QSignalSpy changed(&panel, &PlotThreadsPanel::plotThreadsChanged);
    // No value stands for a cancelled prompt, and three spaces for a name that is blank once
    // trimmed. Neither may push a step.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("   "))}) {
        textAnswer = answer;
        panel.newThread();
    }
    EXPECT_EQ(workspace->undoStack().count(), 0);
    // Nine threads are one more than the palette holds: index 7 takes the last colour and index 8
    // starts again with the colour of index 0. All nine share a name, so duplicates are accepted.
    for (int i = 0; i < 9; ++i)
        addThread(QStringLiteral(" Same "));
    const auto& threads = project().plotThreads();
    ASSERT_EQ(threads.size(), 9u);
    EXPECT_EQ(threads[0].name, QStringLiteral("Same"));
    EXPECT_EQ(threads[0].color, QStringLiteral("#c0392b"));
    EXPECT_EQ(threads[7].color, QStringLiteral("#2c3e50"));
    EXPECT_EQ(threads[8].color, QStringLiteral("#c0392b"));
    // The spy was already listening during the two rejected names, so a count of 9 also shows that
    // those sent no signal.
    EXPECT_EQ(changed.count(), 9);
    EXPECT_EQ(panel.currentPage(), 0);
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Edit plot threads"));
}

TEST_F(PlotThreadsPanelTest, MembershipAppendsRemovesAndIgnoresNoChange)
{
    const QString a = addThread(QStringLiteral("A"));
    const QString b = addThread(QStringLiteral("B"));
    // B is a real thread and "stale" matches none. The order matters below, because edits must
    // leave the surviving ids where they were.
    scene(1)->setPlotThreadIds({b, QStringLiteral("stale")});
    panel.setCurrentDocument(fixedId(1));
    EXPECT_EQ(panel.sceneLabel()->text(), QStringLiteral("This scene: Scene 1"));
    ASSERT_EQ(panel.membershipList()->count(), 2);
    EXPECT_EQ(panel.membershipList()->item(1)->checkState(), Qt::Checked);
    const int before = workspace->undoStack().count();

    // B is already set and A already absent, so both requests match the present state and must
    // leave the stack alone.
    panel.setSceneThread(b, true);
    panel.setSceneThread(a, false);
    EXPECT_EQ(workspace->undoStack().count(), before);

    // Row 0 is A because the list follows the order of creation. Changing the check state takes
    // the same signal path as a click, and the new id goes to the end, behind the stale one.
    panel.membershipList()->item(0)->setCheckState(Qt::Checked); // the writer ticks A
    EXPECT_EQ(scene(1)->plotThreadIds(),
              (std::vector<QString>{b, QStringLiteral("stale"), a}));
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Tag scene plot threads"));
    panel.setSceneThread(b, false);
    EXPECT_EQ(scene(1)->plotThreadIds(), (std::vector<QString>{QStringLiteral("stale"), a}));

    // Scene 1 carries thread A; a stale id alone would not count as tagged.
    EXPECT_EQ(panel.statusLabel()->text(), QStringLiteral("2 untagged scene(s)"));
    QTreeWidgetItem* threadA = panel.threadTree()->topLevelItem(0);
    ASSERT_EQ(threadA->childCount(), 1);
    EXPECT_EQ(threadA->child(0)->text(0), QStringLiteral("Scene 1"));
    QSignalSpy opened(&panel, &PlotThreadsPanel::objectActivated);
    // The signals are raised by hand on a thread row and then on its scene row. Only the scene row
    // leads to objectActivated, hence one signal from two double clicks.
    Q_EMIT panel.threadTree()->itemDoubleClicked(threadA, 0);
    Q_EMIT panel.threadTree()->itemDoubleClicked(threadA->child(0), 0);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<ContentId>(), fixedId(1));
}

// Deleting a thread touches the thread list and every scene tagged with it, yet must be undone by
// a single undo.
TEST_F(PlotThreadsPanelTest, DeletingATaggedThreadIsOneUndoableStep)
{
    const QString a = addThread(QStringLiteral("A"));
    const QString keep = addThread(QStringLiteral("Keep"));
    for (int n = 1; n <= 3; ++n)
        scene(n)->setPlotThreadIds({a, keep});
    // Holds the two steps from addThread; the tags written straight to the scenes add none.
    const int before = workspace->undoStack().count();
    confirmAnswer = false;
    panel.deleteThread(a);
    EXPECT_EQ(workspace->undoStack().count(), before);

    confirmAnswer = true;
    panel.deleteThread(a);
    EXPECT_EQ(workspace->undoStack().count(), before + 1);
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Delete plot thread"));
    ASSERT_EQ(project().plotThreads().size(), 1u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(scene(n)->plotThreadIds(), std::vector<QString>{keep}) << n;
    // Each scene still carries the other thread, so none is untagged and the status changes its
    // wording instead of showing a zero.
    EXPECT_EQ(panel.statusLabel()->text(), QStringLiteral("All scenes are on a thread"));

    workspace->undoStack().undo();
    EXPECT_EQ(project().plotThreads().size(), 2u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(scene(n)->plotThreadIds(), (std::vector<QString>{a, keep})) << n;
}

// Unlike scene membership, a rename to the same name still pushes a step. The expected before + 2
// is that rename plus the accepted colour; the cancelled colour adds nothing.
TEST_F(PlotThreadsPanelTest, RenameColourAndArcPushEvenWithoutChange)
{
    const QString a = addThread(QStringLiteral("A"));
    const int before = workspace->undoStack().count();
    textAnswer = QStringLiteral("A");
    panel.renameThread(a);
    EXPECT_EQ(lastDefault, QStringLiteral("A"));
    // A default-constructed QColor is invalid, which is how the colour prompt reports a cancel.
    colourAnswer = QColor(); // cancelled
    panel.chooseThreadColour(a);
    colourAnswer = QColor(QStringLiteral("#ABCDEF"));
    panel.chooseThreadColour(a);
    // The colour is stored in lower case, so "#ABCDEF" comes back as "#abcdef".
    EXPECT_EQ(project().plotThreads()[0].color, QStringLiteral("#abcdef"));
    EXPECT_EQ(workspace->undoStack().count(), before + 2);

    // Two entities with the same title force the offered labels apart. "Mira (2)" has to lead back
    // to id 21 and not 20, while the tree shows the plain title without the suffix.
    test::addEntity(project(), fixedId(20), fixedId(100), QStringLiteral("Mira"));
    test::addEntity(project(), fixedId(21), fixedId(100), QStringLiteral("Mira"));
    itemAnswer = QStringLiteral("Mira (2)");
    panel.chooseCharacterArc(a);
    EXPECT_EQ(offeredItems, (QStringList{QStringLiteral("(none — plain plot line)"),
                                         QStringLiteral("Mira"), QStringLiteral("Mira (2)")}));
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(project().plotThreads()[0].characterId, fixedId(21));
    EXPECT_EQ(panel.threadTree()->topLevelItem(0)->text(0), QStringLiteral("A  (arc: Mira)"));

    // Asked again, the prompt must start on the present character: index 2, after the "none" entry
    // and the first Mira.
    panel.chooseCharacterArc(a);
    EXPECT_EQ(preselected, 2);
    // Removing the entity leaves the thread with an arc that no longer resolves, which the
    // refreshed row shows as a question mark.
    project().takeObject(fixedId(21));
    panel.refresh();
    EXPECT_EQ(panel.threadTree()->topLevelItem(0)->text(0), QStringLiteral("A  (arc: ?)"));
}

TEST(PlotThreadPalette, SwatchFallsBackToGreyForUnknownColours)
{
    // Index 9 wraps round the eight colours to index 1.
    EXPECT_EQ(plotThreadPaletteColour(9), QStringLiteral("#2980b9"));
    // The pixel at (5, 5) lies well inside the 12 by 12 swatch, clear of anything drawn at its
    // edge.
    const QImage grey = plotThreadSwatch(QStringLiteral("not a colour")).pixmap(12, 12).toImage();
    EXPECT_EQ(grey.pixelColor(5, 5), QColor(QStringLiteral("#888888")));
    const QImage red = plotThreadSwatch(QStringLiteral("#c0392b")).pixmap(12, 12).toImage();
    EXPECT_EQ(red.pixelColor(5, 5), QColor(QStringLiteral("#c0392b")));
}

} // namespace
} // namespace ks::desktop
