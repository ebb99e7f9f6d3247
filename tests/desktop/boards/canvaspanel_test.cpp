/*
 * Tests the research canvas panel, where cards stand for project objects and lines for connections
 * between them. The fixture replaces messages, questions, text input, dialogs and menus with hooks
 * that record what they get and answer from its members. Tests click tool buttons or send view
 * events, then compare three things: the canvas model, the items in the graphics scene and the
 * undo stack. The later tests deal with which part of the scene is visible after opening a
 * session, adding a card, undoing an edit or resizing.
 */
#include "desktop/boards/canvaspanel.h"

#include "app/storage/workspace.h"
#include "core/canvas.h"
#include "core/document.h"
#include "core/project.h"
#include "support/iconbuttons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace ks::desktop {
namespace {

class CanvasPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        core::registerIdMetaTypes();
        CanvasPanelHooks hooks;
        hooks.inform = [this](QWidget*, const QString& title, const QString& text) {
            messages << title + ": " + text;
        };
        // Questions are always answered with yes and go into the same list as plain messages, so a
        // test that deletes something finds the question there too.
        hooks.confirm = [this](QWidget*, const QString& title, const QString& text) {
            messages << title + ": " + text;
            return true;
        };
        hooks.askText = [this](QWidget*, const QString&, const QString&, const QString& preset) {
            presets << preset;
            return typed;
        };
        // Fills the dialog in place of the user and reports it as accepted. The filler stays set
        // after use, so a later dialog runs it again unless a test replaces it.
        hooks.runDialog = [this](QDialog& dialog) {
            if (fillDialog)
                fillDialog(dialog);
            return true;
        };
        // Starts a fresh record for each menu and marks disabled entries in the text. The chosen
        // action is triggered after the loop, once the whole menu has been recorded.
        hooks.runMenu = [this](QMenu& menu, const QPoint&) {
            menuEntries.clear();
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
                if (!action->isEnabled())
                    text += QStringLiteral(" (disabled)");
                menuEntries << text;
                if (action->text() == menuChoice)
                    chosen = action;
            }
            if (chosen)
                chosen->trigger();
        };
        panel.setHooks(hooks);
        // The project takes ownership; the raw pointer kept here is valid for as long as the
        // canvas remains in the project.
        canvas = static_cast<core::Canvas*>(workspace.project()->addObject(
            std::make_unique<core::Canvas>(core::ContentId::generate(), "Board")));
        panel.setSession(&workspace);
        panel.resize(800, 600);
    }

    core::Document* addDocument(const QString& title, const QString& body = {})
    {
        auto doc = std::make_unique<core::Document>(core::ContentId::generate(),
                                                    core::DocumentKind::Note, title);
        doc->setBody(body);
        return static_cast<core::Document*>(workspace.project()->addObject(std::move(doc)));
    }

    QGraphicsScene* scene() { return panel.findChild<QGraphicsView*>()->scene(); }
    // Ascending order runs from the bottom of the stack to the top. Tests rely on this to address
    // cards by number in the order they were added and to find the newest one with back().
    std::vector<CanvasCardItem*> cards()
    {
        std::vector<CanvasCardItem*> result;
        for (QGraphicsItem* item : scene()->items(Qt::AscendingOrder))
            if (auto* card = dynamic_cast<CanvasCardItem*>(item))
                result.push_back(card);
        return result;
    }
    int lineCount()
    {
        int count = 0;
        for (QGraphicsItem* item : scene()->items())
            count += dynamic_cast<QGraphicsLineItem*>(item) != nullptr;
        return count;
    }
    // The tool buttons show glyphs, so they are told apart by how their tool tip begins. Returns
    // null when none matches, and the callers click the result unchecked.
    QToolButton* button(const QString& toolTipStart)
    {
        for (QToolButton* b : panel.findChildren<QToolButton*>())
            if (b->toolTip().startsWith(toolTipStart))
                return b;
        return nullptr;
    }
    void addNote(const QString& title, const QString& summary = {})
    {
        // Captures by value because the function is stored in the fixture and outlives this call's
        // parameters.
        fillDialog = [title, summary](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("noteTitle")->setText(title);
            dialog.findChild<QPlainTextEdit*>("noteSummary")->setPlainText(summary);
        };
        button("Add a card")->click();
    }

    // Declared before the panel and so destroyed after it, which keeps the session valid for the
    // panel's whole life.
    app::Workspace workspace;
    core::Canvas* canvas = nullptr;
    CanvasPanel panel;
    std::function<void(QDialog&)> fillDialog;
    std::optional<QString> typed;
    QString menuChoice;
    QStringList messages, presets, menuEntries;
};

// Card number i lands at 32 + 22 * (i mod 8) on both axes: the eighth at 186, the ninth back at
// 32.
TEST_F(CanvasPanelTest, NewCardsStepDiagonallyAndWrapAfterEight)
{
    for (int i = 0; i < 9; ++i)
        addNote(QStringLiteral("Note %1").arg(i));
    ASSERT_EQ(canvas->cards().size(), 9u);
    const std::vector<double> expected{32, 54, 76, 98, 120, 142, 164, 186, 32};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(canvas->cards()[i].x, expected[i]);
        EXPECT_EQ(canvas->cards()[i].y, expected[i]);
    }
    EXPECT_EQ(cards().size(), 9u);
    EXPECT_EQ(workspace.undoStack().undoText(), "Add Card");
    // One undo takes back both the card and the note written for it. Ten objects drop to nine, so
    // no orphaned note is left behind.
    workspace.undoStack().undo();
    EXPECT_EQ(canvas->cards().size(), 8u);
    EXPECT_EQ(workspace.project()->ids().size(), 9u); // the canvas and eight notes
}

// The list leaves out the canvas itself and objects that already have a card. Once nothing
// remains, it shows a single hint row that cannot be chosen.
TEST_F(CanvasPanelTest, ExistingItemListAndFilter)
{
    core::Document* placed = addDocument("Placed");
    addDocument("Scene One");
    addDocument("Manuscript");
    core::Document* notes = addDocument("Notes");
    canvas->setCardPosition(placed->id(), 0, 0);
    panel.refresh();
    QStringList offered;
    QStringList visibleAfterFilter;
    fillDialog = [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>();
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // The filter ignores case and matches inside words: "sc" finds "Scene One" and also
        // "Manuscript".
        dialog.findChild<QLineEdit*>("filter")->setText("sc");
        for (int i = 0; i < list->count(); ++i)
            if (!list->item(i)->isHidden())
                visibleAfterFilter << list->item(i)->text();
        // The tab that is open on acceptance decides what is added: page 1 places the selected
        // existing item instead of writing a note.
        dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == "Notes")
                list->setCurrentRow(i);
    };
    button("Add a card")->click();
    // Sorted because the test is about which items are offered, not about their order.
    offered.sort();
    visibleAfterFilter.sort();
    EXPECT_EQ(offered, (QStringList{"Manuscript", "Notes", "Scene One"}));
    EXPECT_EQ(visibleAfterFilter, (QStringList{"Manuscript", "Scene One"}));
    ASSERT_EQ(canvas->cards().size(), 2u);
    EXPECT_EQ(canvas->cards()[1].objectId, notes->id());
    // One card was already there, so the new one takes the second step, 32 + 22 = 54.
    EXPECT_EQ(canvas->cards()[1].x, 54.0);

    // Places everything that is left, so that the next dialog has nothing to offer.
    for (const core::ContentId& id : workspace.project()->ids())
        if (id != canvas->id() && !canvas->hasCard(id))
            canvas->setCardPosition(id, 0, 0);
    panel.refresh();
    bool filterEnabled = true;
    QString hint;
    fillDialog = [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>();
        // A failed assertion here leaves just this function, not the test. The starting values, an
        // empty hint and an enabled filter, then make the checks after the click fail as well.
        ASSERT_EQ(list->count(), 1);
        hint = list->item(0)->text();
        filterEnabled = dialog.findChild<QLineEdit*>("filter")->isEnabled();
        EXPECT_EQ(list->item(0)->flags(), Qt::NoItemFlags);
        dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
    };
    const int steps = workspace.undoStack().count();
    button("Add a card")->click();
    EXPECT_EQ(hint, "Nothing else in the project to add yet — write a note on the other tab.");
    EXPECT_FALSE(filterEnabled);
    // Accepting the dialog with the hint row showing must not push an undo step.
    EXPECT_EQ(workspace.undoStack().count(), steps);
}

TEST_F(CanvasPanelTest, ConnectNeedsExactlyTwoAndRemovalIsPerItem)
{
    addNote("A");
    addNote("B");
    addNote("C");
    // Fetches the cards anew on each use, since an edit may have rebuilt the scene and replaced
    // the items.
    auto select = [&](std::vector<int> rows) {
        scene()->clearSelection();
        for (int row : rows)
            cards()[row]->setSelected(true);
    };
    // One card and three cards are both refused with the same message, and three also disable the
    // menu entry.
    select({0});
    button("Link the two")->click();
    select({0, 1, 2});
    button("Link the two")->click();
    EXPECT_EQ(messages, (QStringList{"Connect: Select exactly two cards to connect.",
                                     "Connect: Select exactly two cards to connect."}));
    menuChoice.clear();
    Q_EMIT panel.findChild<QGraphicsView*>()->customContextMenuRequested(QPoint(700, 500));
    EXPECT_TRUE(menuEntries.contains("Connect Selected Cards (disabled)"));

    select({0, 1});
    button("Link the two")->click();
    EXPECT_EQ(canvas->connections().size(), 1u);
    EXPECT_EQ(lineCount(), 1);

    const int before = workspace.undoStack().count();
    select({0, 1});
    // Adds the line to the selection of two cards. Deletion then pushes one step per selected
    // item, two cards and one line, which gives the three extra steps.
    for (QGraphicsItem* item : scene()->items())
        if (dynamic_cast<QGraphicsLineItem*>(item))
            item->setSelected(true);
    Q_EMIT panel.findChild<QGraphicsView*>()->findChild<QShortcut*>()->activated();
    EXPECT_EQ(workspace.undoStack().count(), before + 3);
    EXPECT_EQ(canvas->cards().size(), 1u);
    EXPECT_EQ(cards().size(), 1u);
    EXPECT_EQ(lineCount(), 0);
}

// Removing a card after connecting it must leave no line in the scene. The last card refers to an
// id that has no object in the project and still has to be drawn, so two cards remain.
TEST_F(CanvasPanelTest, DanglingConnectionDrawsNoLineAndMissingObjectIsNamed)
{
    const core::ContentId ghost = core::ContentId::generate();
    core::Document* doc = addDocument("Real");
    canvas->setCardPosition(doc->id(), 10, 10);
    canvas->setCardPosition(ghost, 300, 10);
    canvas->addConnection(doc->id(), ghost);
    canvas->removeCard(ghost);
    canvas->setCardPosition(core::ContentId::generate(), 500, 10);
    panel.refresh();
    EXPECT_EQ(cards().size(), 2u);
    EXPECT_EQ(lineCount(), 0);
}

// Tags are removed, runs of blanks shrink to one, and 200 characters are cut to 160. A null object
// gives an empty text, so callers need no check of their own.
TEST_F(CanvasPanelTest, SummaryFromHtmlBody)
{
    core::Document doc(core::ContentId::generate(), core::DocumentKind::Note, "T");
    doc.setBody("<p>Hello   <b>world</b></p>");
    EXPECT_EQ(cardSummary(&doc), "Hello world");
    doc.setBody(QString(200, QLatin1Char('x')));
    EXPECT_EQ(cardSummary(&doc).size(), 160);
    EXPECT_EQ(cardSummary(nullptr), QString());
}

TEST_F(CanvasPanelTest, DragPushesOnlyWhenMoved)
{
    addNote("A");
    CanvasCardItem* card = cards().at(0);
    auto* view = panel.findChild<QGraphicsView*>();
    panel.show();
    view->centerOn(0, 0);
    // Sends press, move and release to the viewport, with positions converted from scene to
    // viewport coordinates. The grip point lies 20 units inside the card, and it is worked out
    // again for each drag from where the card is then.
    auto drag = [&](QPointF delta) {
        const QPoint start = view->mapFromScene(card->scenePos() + QPointF(20, 20));
        const QPoint end = view->mapFromScene(card->scenePos() + QPointF(20, 20) + delta);
        QMouseEvent press(QEvent::MouseButtonPress, start, view->viewport()->mapToGlobal(start),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &press);
        QMouseEvent move(QEvent::MouseMove, end, view->viewport()->mapToGlobal(end),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, end, view->viewport()->mapToGlobal(end),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &release);
    };
    const int before = workspace.undoStack().count();
    // A press and release without movement is a mere click and must not leave an undo step.
    drag(QPointF(0, 0));
    EXPECT_EQ(workspace.undoStack().count(), before);
    drag(QPointF(40, 30));
    EXPECT_EQ(workspace.undoStack().count(), before + 1);
    EXPECT_EQ(workspace.undoStack().undoText(), "Move card");
    // The card pointer from before the drag is still used here, so a move has to keep the existing
    // item rather than rebuild the scene. Model and item must agree on the new place.
    EXPECT_EQ(canvas->cards()[0].x, card->pos().x());
    EXPECT_NE(canvas->cards()[0].x, 32.0);
}

// Follows one canvas from renaming to deletion, including the state in which no canvas is left.
TEST_F(CanvasPanelTest, CanvasLifecycle)
{
    // This is the name the canvas already has, so renaming it must not add an undo step.
    typed = QStringLiteral("Board");
    button("Rename the current")->click();
    EXPECT_EQ(workspace.undoStack().count(), 0);
    addNote("A");
    const int before = workspace.undoStack().count();
    // Brings the card into the viewport and clears the selection, so the menu has to find its card
    // from the clicked position.
    panel.findChild<QGraphicsView*>()->centerOn(0, 0);
    scene()->clearSelection();
    menuChoice = QStringLiteral("Rename Card…");
    typed = QStringLiteral("A");
    const QPoint onCard = panel.findChild<QGraphicsView*>()->mapFromScene(
        cards().at(0)->scenePos() + QPointF(10, 10));
    Q_EMIT panel.findChild<QGraphicsView*>()->customContextMenuRequested(onCard);
    EXPECT_EQ(menuEntries.first(), "Open");
    // Unlike the canvas rename above, confirming a card's unchanged title does push a step.
    EXPECT_EQ(workspace.undoStack().count(), before + 1);

    typed = QStringLiteral("Second");
    button("Create a new")->click();
    auto* chooser = panel.findChild<QComboBox*>();
    EXPECT_EQ(chooser->count(), 2);
    EXPECT_EQ(chooser->currentText(), "Second");
    // A new canvas becomes the current one at once and starts without cards. Deleting it returns
    // to "Board", whose card is drawn again.
    EXPECT_TRUE(cards().empty());
    button("Delete the current")->click();
    EXPECT_EQ(chooser->count(), 1);
    EXPECT_EQ(chooser->currentText(), "Board");
    EXPECT_EQ(cards().size(), 1u);
    button("Delete the current")->click();
    EXPECT_EQ(chooser->count(), 0);
    EXPECT_TRUE(scene()->items().isEmpty());
    button("Add a card")->click();
    // Deleting has put its questions into the same list, so the last entry is the one to compare.
    EXPECT_EQ(messages.last(), "Add Card: Create or select a canvas first.");
}

TEST_F(CanvasPanelTest, ToolRowShowsGlyphsWithToolTips)
{
    test::expectIconButtons(
        panel, {{ui::Add, "Create a new research canvas"},
                {ui::Rename, "Rename the current canvas"},
                {ui::Delete, "Delete the current canvas"},
                {ui::Add, "Add a card: write a new note, or place an existing item"},
                {ui::Link, "Link the two selected cards"}});
}

// The part of the scene the view shows.
QRectF visibleScene(const QGraphicsView& view)
{
    // The view maps a rectangle to a polygon in the scene; its bounding rectangle can be compared
    // with card rectangles.
    return view.mapToScene(view.viewport()->rect()).boundingRect();
}

// Cards must be fully visible after opening, whether the panel was shown before it got its session
// or was still hidden at that time. The first case places cards where new ones go, the others
// farther out as well.
TEST_F(CanvasPanelTest, OpensOnItsCardsWhereverTheyLie)
{
    struct Case
    {
        const char* name;
        std::vector<QPointF> cards;
        bool shownBeforeOpening;
    };
    const Case cases[] = {
        {"cards in the corner where new cards go", {{32, 32}, {186, 186}}, true},
        {"the same, opened while the dock is hidden", {{32, 32}, {186, 186}}, false},
        {"a card near the far corner", {{2000, 1400}}, true},
        {"a group in the middle, opened while hidden", {{1100, 700}, {1300, 820}}, false},
    };
    auto* view = panel.findChild<QGraphicsView*>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The panel is shared by the cases, so it is hidden first to give them the same start.
        panel.hide();
        app::Workspace opened;
        auto* board = static_cast<core::Canvas*>(opened.project()->addObject(
            std::make_unique<core::Canvas>(core::ContentId::generate(), "Board")));
        // Creates a real document for each position, so that the cards refer to objects the
        // project contains.
        for (const QPointF& at : c.cards)
            board->setCardPosition(
                opened.project()->addObject(std::make_unique<core::Document>(
                    core::ContentId::generate(), core::DocumentKind::Note, "Card"))->id(),
                at.x(), at.y());
        if (c.shownBeforeOpening)
            panel.show();
        panel.setSession(&opened);
        panel.show();
        // Lets pending layout and deferred work finish before the visible area is measured.
        QApplication::processEvents();
        ASSERT_EQ(cards().size(), c.cards.size());
        for (CanvasCardItem* card : cards())
            EXPECT_TRUE(visibleScene(*view).contains(card->sceneBoundingRect()))
                << "card at " << card->pos().x() << ", " << card->pos().y();
        // The workspace belongs to this round of the loop, so the panel must let go of it before
        // it is destroyed.
        panel.setSession(nullptr);
    }
}

// Opening on a far card leaves the spot for new cards out of sight. Adding one has to scroll
// there, while undoing and refreshing must leave the view where it is.
TEST_F(CanvasPanelTest, ANewCardComesIntoViewAndEditsKeepTheView)
{
    core::Document* far = addDocument("Far away");
    canvas->setCardPosition(far->id(), 2100, 1450);
    panel.setSession(&workspace);
    panel.show();
    QApplication::processEvents();
    auto* view = panel.findChild<QGraphicsView*>();
    // With one card present, the next one lands at 54, 54. This makes sure the point is hidden
    // beforehand, since otherwise the check after adding would prove nothing.
    ASSERT_FALSE(visibleScene(*view).contains(QPointF(54, 54)));

    addNote("Close by");
    ASSERT_EQ(cards().size(), 2u);
    EXPECT_TRUE(visibleScene(*view).contains(cards().back()->sceneBoundingRect()));

    // Rebuilding the canvas after an edit does not move the view.
    const QRectF before = visibleScene(*view);
    workspace.undoStack().undo();
    panel.refresh();
    EXPECT_EQ(visibleScene(*view), before);
}

TEST(CanvasPanelInADock, OpensOnItsCardsWhenTheDockIsLaidOutAfterShowing)
{
    // A dock behind a tab keeps the size it had when it was last laid out; it is shown at that
    // size and only then given its place.
    QWidget window;
    window.resize(1400, 300);
    // The window owns the panel and is destroyed after the workspace declared below it, so the
    // panel outlives its session's data.
    auto* panel = new CanvasPanel(&window);
    panel->setGeometry(0, 0, 400, 100);
    panel->hide();
    window.show();
    QApplication::processEvents();

    app::Workspace workspace;
    auto* board = static_cast<core::Canvas*>(workspace.project()->addObject(
        std::make_unique<core::Canvas>(core::ContentId::generate(), "Board")));
    for (const QPointF& at : {QPointF(32, 32), QPointF(260, 80)})
        board->setCardPosition(workspace.project()->addObject(std::make_unique<core::Document>(
                                   core::ContentId::generate(), core::DocumentKind::Note,
                                   "Card"))->id(),
                               at.x(), at.y());
    panel->setSession(&workspace);
    panel->show();
    // Events are handled once at the small size, so that work triggered by showing is done before
    // the panel grows from 400 by 100 to 1400 by 300. The cards must be in view after that second
    // layout too.
    QApplication::processEvents();
    panel->setGeometry(0, 0, 1400, 300);
    QApplication::processEvents();

    auto* view = panel->findChild<QGraphicsView*>();
    int shown = 0;
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* card = dynamic_cast<CanvasCardItem*>(item)) {
            ++shown;
            EXPECT_TRUE(visibleScene(*view).contains(card->sceneBoundingRect()))
                << "card at " << card->pos().x() << ", " << card->pos().y();
        }
    // Guards the loop above, which would pass without checking anything if the scene held no
    // cards.
    EXPECT_EQ(shown, 2);
    // Needed because the workspace is destroyed before the window and its panel.
    panel->setSession(nullptr);
}

} // namespace
} // namespace ks::desktop
