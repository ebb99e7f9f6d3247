// The corkboard follows the project and the document the writer is in, in the window: out of
// sight (behind another tab) it makes no cards, and finds the board once it is raised; in
// sight it makes the cards again only for a document of another board.

#include "windowscenario.h"

#include "core/document.h"
#include "desktop/boards/corkboardpanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/documentscontroller.h"
#include "desktop/mainwindow/panels.h"

#include <QAbstractItemModel>
#include <QLayout>
#include <QListView>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CorkboardWindowTest : public ks::test::WindowScenario
{
protected:
    QStringList cards() const
    {
        const QAbstractItemModel* board = window().panels().corkboard->view()->model();
        QStringList titles;
        for (int row = 0; row < board->rowCount(); ++row)
            titles.append(board->index(row, 0).data().toString());
        return titles;
    }

    // The card widgets of a board of ordinary size, in their order.
    std::vector<QWidget*> cardWidgets() const
    {
        std::vector<QWidget*> widgets;
        QLayout* flow = window().panels().corkboard->cardArea()->widget()->layout();
        for (int i = 0; i < flow->count(); ++i)
            widgets.push_back(flow->itemAt(i)->widget());
        return widgets;
    }

    QWidget* cardTitled(const QString& title) const
    {
        for (QWidget* card : cardWidgets())
            if (card->accessibleName() == title)
                return card;
        ADD_FAILURE() << "no card " << title.toStdString();
        return nullptr;
    }
};

TEST_F(CorkboardWindowTest, TheBoardFollowsTheOpenDocumentOnceItCanBeSeen)
{
    const QAbstractItemModel* board = window().panels().corkboard->view()->model();
    const QStringList partOne{u"Chapter One"_s, u"Chapter Two"_s};

    // Behind the Outline's tab: opening a chapter makes no cards.
    raiseDock(u"Outline"_s);
    settle();
    QSignalSpy made(board, &QAbstractItemModel::modelReset);
    openDocument(u"Chapter One"_s);
    settle();
    EXPECT_EQ(made.size(), 0) << "cards made out of sight";

    raiseDock(u"Corkboard"_s);
    settle();
    EXPECT_EQ(cards(), partOne);

    // In sight: another chapter of the same part leaves the cards as they are.
    made.clear();
    openDocument(u"Chapter Two"_s);
    settle();
    EXPECT_EQ(made.size(), 0) << "cards made again for the same board";
    EXPECT_EQ(cards(), partOne);

    // A document of the top level shows the top level's documents.
    openDocument(u"Story Outline"_s);
    settle();
    EXPECT_FALSE(cards().contains(u"Chapter One"_s));
    EXPECT_TRUE(cards().contains(u"Part One: The Drowned Quarter"_s));
    EXPECT_TRUE(cards().contains(u"Story Outline"_s));

    // Out of sight again, then back: the board of the document opened meanwhile.
    raiseDock(u"Outline"_s);
    settle();
    openDocument(u"Chapter One"_s);
    settle();
    raiseDock(u"Corkboard"_s);
    settle();
    EXPECT_EQ(cards(), partOne);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// A project opened while the corkboard is behind another tab: no cards are made for it until
// the corkboard is raised, and then they are those of the board of the document in the editor.
TEST_F(CorkboardWindowTest, AProjectOpenedOutOfSightHasItsCardsMadeOnceRaised)
{
    const QAbstractItemModel* board = window().panels().corkboard->view()->model();
    raiseDock(u"Outline"_s);
    settle();
    // Out of sight the board may be emptied, never filled.
    int made = 0;
    QObject::connect(board, &QAbstractItemModel::modelReset, board, [&] {
        if (board->rowCount() > 0)
            ++made;
    });
    openAsFolder();
    if (HasFatalFailure())
        return;
    openDocument(u"Chapter Two"_s);
    settle();
    EXPECT_EQ(made, 0) << "cards made out of sight";

    raiseDock(u"Corkboard"_s);
    settle();
    EXPECT_EQ(cards(), (QStringList{u"Chapter One"_s, u"Chapter Two"_s}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// A board of ordinary size shows a widget per card, flowing in the dock; a click on a card
// opens its document, and a right-click on one offers the card's menu, whose Open opens it.
TEST_F(CorkboardWindowTest, AnOrdinaryBoardIsACardWidgetEachThatClicksOpen)
{
    raiseDock(u"Corkboard"_s);
    openDocument(u"Chapter One"_s);
    settle();
    ks::desktop::CorkboardPanel* corkboard = window().panels().corkboard;
    ASSERT_TRUE(corkboard->cardArea()->isVisible());
    EXPECT_FALSE(corkboard->view()->isVisible());
    QStringList shown;
    for (const QWidget* card : cardWidgets()) {
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(card->size(), QSize(200, 150));
        shown.append(card->accessibleName());
    }
    EXPECT_EQ(shown, (QStringList{u"Chapter One"_s, u"Chapter Two"_s}));
    EXPECT_EQ(shown, cards()) << "the widgets show the board's cards";
    const std::vector<QWidget*> widgets = cardWidgets();
    EXPECT_EQ(widgets[0]->pos(), QPoint(8, 8));
    EXPECT_EQ(widgets[1]->pos(), QPoint(216, 8)) << "side by side, 8 pixels apart";

    click(cardTitled(u"Chapter Two"_s));
    EXPECT_EQ(editor().currentId(), documentTitled(u"Chapter Two"_s)->id());
    EXPECT_EQ(cardWidgets(), widgets) << "the same board keeps its cards";

    ks::test::chooseInNextMenu(ks::desktop::DocumentsController::tr("Open"));
    QWidget* first = cardTitled(u"Chapter One"_s);
    ASSERT_NE(first, nullptr);
    rightClick(first, QPoint(50, 50));
    settle(100);
    EXPECT_EQ(editor().currentId(), documentTitled(u"Chapter One"_s)->id());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

} // namespace
