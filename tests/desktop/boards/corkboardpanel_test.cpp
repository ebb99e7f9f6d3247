/*
 * Runs the corkboard panel on a workspace with two top-level documents and two scenes under the
 * first. The base fixture sets the widget card limit to zero, so the board is painted by a list
 * view and the tests send events to its viewport. The derived fixture restores the default limit
 * and works on the card widgets in the flow layout. What the board shows is read from the outside:
 * activated ids, model rows, geometry, accessible names and rendered pixels.
 */
#include "desktop/boards/corkboardpanel.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/boards/cardpainter.h"
#include "desktop/frame/flowlayout.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

// The panel is configured and shown by a member initialiser, before SetUp runs. SetUp then fills
// the project and hands over the session, so a derived fixture can still change the limit before
// the first board is built.
class CorkboardPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        core::registerIdMetaTypes();
        chapter = addDocument("Chapter", {}, 0);
        // Scene B goes in before Scene A but has the higher sort index, so a board in insertion
        // order would not pass for one in sort order.
        sceneB = addDocument("Scene B", chapter, 1);
        sceneA = addDocument("Scene A", chapter, 0);
        loner = addDocument("Loner", {}, 1);
        // Comes last, so that the panel meets a project that already holds the four documents.
        panel.setSession(&workspace);
    }

    core::ContentId addDocument(const QString& title, core::ContentId parent, int sortIndex)
    {
        auto doc = std::make_unique<core::Document>(core::ContentId::generate(),
                                                    core::DocumentKind::Prose, title);
        doc->setParentId(parent);
        doc->setSortIndex(sortIndex);
        // Read before the move below, which leaves doc empty.
        const core::ContentId id = doc->id();
        workspace.project()->addObject(std::move(doc));
        return id;
    }

    // Where each card is shown in the view, in order.
    std::vector<QRect> cards()
    {
        std::vector<QRect> result;
        QListView* view = panel.view();
        for (int row = 0; row < view->model()->rowCount(); ++row)
            result.push_back(view->visualRect(view->model()->index(row, 0)));
        return result;
    }

    // A release of the button in the middle of the card, as the viewport receives it.
    void release(const QRect& card, Qt::MouseButton button)
    {
        const QPointF at = card.center();
        QMouseEvent event(QEvent::MouseButtonRelease, at, panel.view()->mapToGlobal(at),
                          button, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, so a signal spy can be read as soon as this returns. No
        // press is sent first.
        QApplication::sendEvent(panel.view()->viewport(), &event);
    }

    // Finds out what the board shows by clicking through it: a left release goes to each card in
    // row order and the ids that the panel reports are collected. The spy is local, so every call
    // starts from an empty list.
    std::vector<core::ContentId> activatedIds()
    {
        std::vector<core::ContentId> ids;
        QSignalSpy spy(&panel, &CorkboardPanel::documentActivated);
        for (const QRect& card : cards())
            release(card, Qt::LeftButton);
        for (const auto& args : spy)
            ids.push_back(args.at(0).value<core::ContentId>());
        return ids;
    }

    // Declared before the panel, so it is destroyed after it; the panel is given a pointer to it.
    app::Workspace workspace;
    CorkboardPanel panel;
    // Wide enough for a few cards a row, so that each has its own place. The board of any
    // size is painted here; the widget cards have a fixture of their own.
    bool visible = [this] {
        // A limit of zero makes even a board of two cards a painted one.
        panel.setWidgetCardLimit(0);
        panel.resize(700, 500);
        panel.show();
        return true;
    }();
    core::ContentId chapter, sceneA, sceneB, loner;
};

// A document with children shows those children; one without shows the board it lies on itself. So
// Chapter gives its two scenes, Scene B gives the same two, and Loner gives the top level again.
TEST_F(CorkboardPanelTest, ShowsTheRightDocuments)
{
    using Ids = std::vector<core::ContentId>;
    EXPECT_EQ(activatedIds(), (Ids{chapter, loner}));
    panel.setDocument(chapter);
    EXPECT_EQ(activatedIds(), (Ids{sceneA, sceneB}));
    // Made after Chapter's board is in place, so it counts resets caused by the step to Scene B
    // alone.
    QSignalSpy reset(panel.view()->model(), &QAbstractItemModel::modelReset);
    panel.setDocument(sceneB);
    EXPECT_EQ(reset.count(), 0) << "same board: no rebuild";
    panel.setDocument(loner);
    EXPECT_EQ(activatedIds(), (Ids{chapter, loner}));

    // Released beside every card: nothing to open.
    QSignalSpy activated(&panel, &CorkboardPanel::documentActivated);
    release(QRect(QPoint(650, 450), QSize(4, 4)), Qt::LeftButton);
    EXPECT_EQ(activated.count(), 0);

    // Without a session there is no project to look in, so the board stays empty even when a
    // document is set.
    CorkboardPanel lonely;
    lonely.setDocument(chapter);
    EXPECT_EQ(lonely.view()->model()->rowCount(), 0);
}

// A manuscript of twenty thousand top-level scenes: the board shows them all, flowing left to
// right, and builds no widget for any of them.
TEST_F(CorkboardPanelTest, AHugeBoardBuildsNoWidgetPerCard)
{
    // Sort indexes start at 2 because Chapter and Loner hold 0 and 1. Together with those two the
    // board has 20002 rows.
    for (int i = 0; i < 20000; ++i)
        addDocument(QStringLiteral("Scene %1").arg(i), {}, 2 + i);
    // Taken after the documents are added but before the refresh, so a widget made while
    // rebuilding would show up as a difference.
    const qsizetype widgetsBefore = panel.findChildren<QWidget*>().size();
    panel.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.view()->model()->rowCount(), 20002);
    EXPECT_EQ(panel.findChildren<QWidget*>().size(), widgetsBefore);
    const std::vector<QRect> shown = cards();
    EXPECT_EQ(shown[1].top(), shown[0].top()) << "the second card beside the first";
    EXPECT_GT(shown[1].left(), shown[0].right());
    EXPECT_GT(shown.back().top(), shown[0].bottom()) << "the last on a later line";
}

// The middle release and the context menu event both go to the first card. Neither may activate
// it, and the menu request must carry the card's id.
TEST_F(CorkboardPanelTest, RightClickAsksMiddleClickIgnored)
{
    panel.setDocument(chapter);
    QSignalSpy menu(&panel, &CorkboardPanel::contextMenuRequested);
    QSignalSpy activated(&panel, &CorkboardPanel::documentActivated);
    const QRect card = cards().at(0);
    release(card, Qt::MiddleButton);
    // The global position is arbitrary and unrelated to the card, which shows that it is passed on
    // unchanged and not worked out from the card.
    QContextMenuEvent context(QContextMenuEvent::Mouse, card.center(), QPoint(305, 405));
    QApplication::sendEvent(panel.view()->viewport(), &context);
    EXPECT_EQ(activated.count(), 0);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).value<core::ContentId>(), sceneA);
    EXPECT_EQ(menu.at(0).at(1).toPoint(), QPoint(305, 405));
}

TEST_F(CorkboardPanelTest, CardsPaintWithAndWithoutStatus)
{
    // Both documents are changed before their board is set, so the board is built with the new
    // values. Scene A is row 0 and Scene B is row 1.
    workspace.project()->findAs<core::Document>(sceneA)->setStatus(
        QStringLiteral("A very long status text that cannot fit on one card line at all"));
    workspace.project()->findAs<core::Document>(sceneB)->setSynopsis(QStringLiteral("Syn"));
    panel.setDocument(chapter);
    ASSERT_EQ(cards().size(), 2u);

    // Compared with the bare frame: the text area holds the title (and synopsis), and the
    // status strip at the bottom holds the status only on the card that has one.
    QListView* view = panel.view();
    // Paints one card through the view's delegate into an image of its own. The rectangle keeps
    // the size it has in the view but moves to the origin, so pixel coordinates are those of the
    // card and can be compared with the bare frame.
    const auto render = [view](int row) {
        const QModelIndex index = view->model()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.font = view->font();
        option.rect = QRect(QPoint(0, 0), view->visualRect(index).size());
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view->itemDelegate()->paint(&painter, option, index);
        return image;
    };
    QImage frame(QSize(200, 150), QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    {
        // The inner block ends the painter before the frame is read below.
        QPainter painter(&frame);
        paintCardFrame(&painter, frame.rect(), view->viewport()->palette(), false);
    }
    const QRect content = cardContentRect(frame.rect());
    // For a card of 200 x 150 and an inset of 10 the content covers rows 10 to 139. The strip then
    // starts at 139 - 15 = 124 and takes the 16 rows down to 139, and the text area keeps rows 10
    // to 123.
    const QRect strip(content.left(), content.bottom() - 15, content.width(), 16);
    const QRect text(content.left(), content.top(), content.width(), content.height() - 16);
    // Counts the pixels in the area that differ from the bare frame. The loops include bottom()
    // and right(), since QRect gives the last row and column that still belong to it.
    const auto differing = [&frame](const QImage& image, const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixel(x, y) != frame.pixel(x, y);
        return count;
    };
    const QImage withStatus = render(0);
    const QImage withSynopsis = render(1);
    // The pixel comparison needs images of equal size, so a mismatch stops the test here.
    ASSERT_EQ(withStatus.size(), frame.size());
    EXPECT_GT(differing(withStatus, text), 50) << "the title";
    EXPECT_GT(differing(withStatus, strip), 50) << "the status";
    EXPECT_GT(differing(withSynopsis, text), differing(withStatus, text) / 2)
        << "title and synopsis";
    EXPECT_EQ(differing(withSynopsis, strip), 0) << "no status, no strip";
}

// A board of ordinary size: a widget per card in the flow layout of the scroll area.
class CorkboardWidgetCardsTest : public CorkboardPanelTest
{
protected:
    // The limit is raised before the base SetUp sets the session, so the first board is already
    // built from widgets. The base fixture's initialiser had set it to zero.
    void SetUp() override
    {
        panel.setWidgetCardLimit(CorkboardPanel::defaultWidgetCardLimit);
        CorkboardPanelTest::SetUp();
    }

    // The card widgets, in the flow layout's order.
    std::vector<QWidget*> cardWidgets() const
    {
        std::vector<QWidget*> widgets;
        QLayout* flow = panel.cardArea()->widget()->layout();
        for (int i = 0; i < flow->count(); ++i)
            widgets.push_back(flow->itemAt(i)->widget());
        return widgets;
    }

    // Reads the titles from the accessible names, so the tests also cover what a screen reader is
    // told.
    QStringList titles() const
    {
        QStringList shown;
        for (const QWidget* card : cardWidgets())
            shown.append(card->accessibleName());
        return shown;
    }
};

// Covers the widget board from its first build to a resize: which cards it holds, that an
// unchanged board keeps them, and where the flow layout puts them at two widths.
TEST_F(CorkboardWidgetCardsTest, CardsFlowAsWidgetsAndWrapAtThePanelsWidth)
{
    EXPECT_TRUE(panel.cardArea()->isVisible());
    EXPECT_FALSE(panel.view()->isVisible());
    EXPECT_NE(dynamic_cast<FlowLayout*>(panel.cardArea()->widget()->layout()), nullptr);
    EXPECT_EQ(titles(), (QStringList{"Chapter", "Loner"}));

    panel.setDocument(chapter);
    EXPECT_EQ(titles(), (QStringList{"Scene A", "Scene B"}));
    // The pointers are kept, so the comparison below asks for the very same widgets and not just
    // for equal titles.
    const std::vector<QWidget*> made = cardWidgets();
    panel.setDocument(sceneB);
    EXPECT_EQ(cardWidgets(), made) << "same board: the same cards";

    // Five cards in a panel 700 wide: three a row, 8 pixels around and between them.
    for (int i = 0; i < 3; ++i)
        addDocument(QStringLiteral("Extra %1").arg(i), {}, 2 + i);
    // Going from Chapter's board to the top level rebuilds the cards, which brings in the three
    // new documents without a call to refresh.
    panel.setDocument(loner);
    QCoreApplication::processEvents();
    const std::vector<QWidget*> cards = cardWidgets();
    ASSERT_EQ(cards.size(), 5u);
    // Columns start at 8, 8 + 200 + 8 = 216 and 424. A fourth would end at 632 + 200 = 832, past
    // the width of 700, so it wraps to the row at 8 + 150 + 8 = 166.
    EXPECT_EQ(cards[0]->geometry(), QRect(8, 8, 200, 150));
    EXPECT_EQ(cards[1]->geometry(), QRect(216, 8, 200, 150));
    EXPECT_EQ(cards[2]->geometry(), QRect(424, 8, 200, 150));
    EXPECT_EQ(cards[3]->geometry(), QRect(8, 166, 200, 150));
    EXPECT_EQ(cards[4]->geometry(), QRect(216, 166, 200, 150));
    EXPECT_EQ(cards[0]->toolTip(), QString()) << "no synopsis, no tool tip";

    // Narrowed to one card a row, the board grows downwards in its scroll area.
    panel.resize(260, 500);
    QCoreApplication::processEvents();
    // A second column would end at 416, past 260. Each card now lies 158 below the one before, so
    // the fifth starts at 8 + 4 * 158 = 640 and ends at 790; with the margin of 8 the board needs
    // 798, more than the 500 of the panel.
    EXPECT_EQ(cards[1]->geometry(), QRect(8, 166, 200, 150));
    EXPECT_EQ(cards[4]->geometry(), QRect(8, 640, 200, 150));
    EXPECT_GE(panel.cardArea()->widget()->height(), 798);
    EXPECT_TRUE(panel.cardArea()->verticalScrollBar()->isVisible());
}

// The events go to the card widgets themselves, and the panel must turn them into the same two
// signals as on the painted board.
TEST_F(CorkboardWidgetCardsTest, ClicksOnACardAskTheWindow)
{
    panel.setDocument(chapter);
    QCoreApplication::processEvents();
    const std::vector<QWidget*> cards = cardWidgets();
    ASSERT_EQ(cards.size(), 2u);
    QSignalSpy activated(&panel, &CorkboardPanel::documentActivated);
    QSignalSpy menu(&panel, &CorkboardPanel::contextMenuRequested);

    QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<core::ContentId>(), sceneB);

    QTest::mouseClick(cards[0], Qt::MiddleButton, {}, QPoint(40, 40));
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(30, 30), QPoint(305, 405));
    QApplication::sendEvent(cards[0], &context);
    EXPECT_EQ(activated.count(), 1) << "the middle button opens nothing";
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).value<core::ContentId>(), sceneA);
    EXPECT_EQ(menu.at(0).at(1).toPoint(), QPoint(305, 405));
    // An accepted event is not passed on to the parent widgets, so the request is raised once.
    EXPECT_TRUE(context.isAccepted());
}

// Past the limit the board is painted and no widget is left for a card; back under it the
// cards are widgets again. The widgets of the board before go once the event loop comes back.
TEST_F(CorkboardWidgetCardsTest, ALargerBoardThanTheLimitIsPainted)
{
    // Chapter's board has two cards and stays within three; the top level has Chapter, Loner and
    // three extras, five in all, and goes past it.
    panel.setWidgetCardLimit(3);
    for (int i = 0; i < 3; ++i)
        addDocument(QStringLiteral("Extra %1").arg(i), {}, 2 + i);
    panel.setDocument(chapter);
    // A QPointer turns null when its widget is destroyed, so the deletion can be seen without
    // touching the widget.
    QPointer<QWidget> firstCard = cardWidgets().at(0);
    panel.setDocument(loner);
    EXPECT_TRUE(cardWidgets().empty());
    EXPECT_TRUE(panel.view()->isVisible());
    EXPECT_FALSE(panel.cardArea()->isVisible());
    EXPECT_EQ(panel.view()->model()->rowCount(), 5);
    // Carries out the pending deleteLater calls here, as the test runs no event loop that would do
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstCard.isNull());

    QSignalSpy activated(&panel, &CorkboardPanel::documentActivated);
    const QRect painted = cards().at(4);
    release(painted, Qt::LeftButton);
    ASSERT_EQ(activated.count(), 1) << "the painted cards answer clicks as before";

    panel.setDocument(chapter);
    EXPECT_EQ(titles(), (QStringList{"Scene A", "Scene B"}));
    EXPECT_TRUE(panel.cardArea()->isVisible());
    EXPECT_FALSE(panel.view()->isVisible());
}

} // namespace
} // namespace ks::desktop
