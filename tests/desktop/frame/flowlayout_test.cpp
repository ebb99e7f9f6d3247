#include "desktop/frame/flowlayout.h"

#include <QSpacerItem>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace ks::desktop {
namespace {

// Places items of the given sizes with a spacing of 8 in a rectangle of the given width, and
// reads back where each went and the height the layout asked for at that width.
struct Placed
{
    std::vector<QRect> items;
    int height = 0;
};

Placed place(const std::vector<QSize>& sizes, int width, QPoint origin = {0, 0})
{
    FlowLayout layout(nullptr, 8);
    std::vector<QSpacerItem*> items;
    for (const QSize& size : sizes) {
        items.push_back(new QSpacerItem(size.width(), size.height()));
        layout.addItem(items.back());
    }
    layout.setGeometry(QRect(origin, QSize(width, 400)));
    Placed placed;
    for (const QSpacerItem* item : items)
        placed.items.push_back(item->geometry());
    placed.height = layout.heightForWidth(width);
    return placed;
}

TEST(FlowLayout, PlacesItemsLeftToRightAndWrapsAtTheRightEdge)
{
    const QSize card(50, 40);
    struct Case
    {
        const char* name;
        std::vector<QSize> sizes;
        int width;
        std::vector<QRect> expected;
        int height;
    };
    const std::vector<Case> cases = {
        // 8 + 50 + 8 + 50 + 8 + 50 + 8, and one pixel more for the right edge the third
        // may not reach: the gap after the last item is not counted, only its width.
        {"three fit: the gap after the last does not count",
         {card, card, card},
         183,
         {{8, 8, 50, 40}, {66, 8, 50, 40}, {124, 8, 50, 40}},
         56},
        {"one pixel less: the third starts the next row",
         {card, card, card},
         182,
         {{8, 8, 50, 40}, {66, 8, 50, 40}, {8, 56, 50, 40}},
         104},
        {"a row is as tall as its tallest item",
         {QSize(50, 20), QSize(50, 60), card},
         150,
         {{8, 8, 50, 20}, {66, 8, 50, 60}, {8, 76, 50, 40}},
         124},
        {"an item wider than the row is alone on its row at full size",
         {card, QSize(300, 30), card},
         200,
         {{8, 8, 50, 40}, {8, 56, 300, 30}, {8, 94, 50, 40}},
         142},
        {"the first item wider than the row stays on the first row",
         {QSize(300, 30)},
         100,
         {{8, 8, 300, 30}},
         46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Placed placed = place(c.sizes, c.width);
        EXPECT_EQ(placed.items, c.expected);
        EXPECT_EQ(placed.height, c.height);
    }

    // A rectangle away from the origin moves every item with it; the height is the same.
    const Placed moved = place({card, card, card}, 181, QPoint(10, 20));
    EXPECT_EQ(moved.items, (std::vector<QRect>{{18, 28, 50, 40}, {76, 28, 50, 40},
                                               {18, 76, 50, 40}}));
    EXPECT_EQ(moved.height, 104);
}

TEST(FlowLayout, SizesAndTheItemsItHolds)
{
    FlowLayout empty(nullptr, 8);
    EXPECT_EQ(empty.heightForWidth(300), 16) << "the top and bottom margins";
    EXPECT_EQ(empty.minimumSize(), QSize(15, 15)) << "an invalid size plus the margins";
    EXPECT_EQ(empty.sizeHint(), empty.minimumSize());
    EXPECT_TRUE(empty.hasHeightForWidth());
    EXPECT_EQ(empty.expandingDirections(), Qt::Orientations());
    EXPECT_EQ(empty.contentsMargins(), QMargins(8, 8, 8, 8));

    FlowLayout layout(nullptr, 8);
    auto* narrow = new QSpacerItem(50, 90, QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* wide = new QSpacerItem(120, 30, QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout.addItem(narrow);
    layout.addItem(wide);
    EXPECT_EQ(layout.count(), 2);
    EXPECT_EQ(layout.minimumSize(), QSize(136, 106)) << "the largest item in each direction";
    for (int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(layout.itemAt(index), nullptr);
        EXPECT_EQ(layout.takeAt(index), nullptr);
    }
    EXPECT_EQ(layout.itemAt(1), wide);
    QLayoutItem* taken = layout.takeAt(0);
    EXPECT_EQ(taken, narrow);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(layout.itemAt(0), wide);
    delete taken;
}

// The layout deletes the items it still holds; a widget's item goes, the widget stays its
// parent's. The gap between widgets of a real parent is the one spacing, as everywhere else.
TEST(FlowLayout, OwnsItsItemsAndLaysOutAWidgetsChildren)
{
    QWidget board;
    auto* layout = new FlowLayout(&board, 8);
    std::vector<QWidget*> cards;
    for (int i = 0; i < 4; ++i) {
        cards.push_back(new QWidget(&board));
        cards.back()->setFixedSize(200, 150);
        layout->addWidget(cards.back());
    }
    board.resize(640, 400);
    board.show();
    layout->activate();
    EXPECT_EQ(cards[0]->geometry(), QRect(8, 8, 200, 150));
    EXPECT_EQ(cards[1]->geometry(), QRect(216, 8, 200, 150));
    EXPECT_EQ(cards[2]->geometry(), QRect(424, 8, 200, 150));
    EXPECT_EQ(cards[3]->geometry(), QRect(8, 166, 200, 150));
    EXPECT_EQ(layout->heightForWidth(640), 324);
    EXPECT_EQ(layout->heightForWidth(200), 8 + 4 * 150 + 3 * 8 + 8);

    delete layout;
    EXPECT_EQ(board.findChildren<QWidget*>().size(), 4u) << "the widgets stay";
    EXPECT_EQ(board.layout(), nullptr);
}

} // namespace
} // namespace ks::desktop
