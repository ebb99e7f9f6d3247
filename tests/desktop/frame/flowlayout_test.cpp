#include "desktop/frame/flowlayout.h"

#include <QWidget>
#include <QWidgetItem>

#include <gtest/gtest.h>

#include <vector>

namespace ks::desktop {
namespace {

// A fixed-size item, so the layout's arithmetic can be checked exactly.
class FixedItem : public QSpacerItem
{
public:
    explicit FixedItem(QSize size) : QSpacerItem(size.width(), size.height()) {}
    QSize sizeHint() const override { return size_; }
    QSize minimumSize() const override { return size_; }
    void setGeometry(const QRect& rect) override { placed = rect; }
    QRect placed;

private:
    QSize size_{QSpacerItem::sizeHint()};
};

struct FlowCase
{
    const char* name;
    int width;
    std::vector<QSize> items;
    std::vector<QPoint> positions;
    int height;
};

class FlowLayoutTest : public testing::TestWithParam<FlowCase>
{
};

TEST_P(FlowLayoutTest, PlacesItemsAndMeasuresHeight)
{
    const FlowCase& row = GetParam();
    FlowLayout layout(nullptr, 10);
    std::vector<FixedItem*> items;
    for (const QSize size : row.items) {
        items.push_back(new FixedItem(size));
        layout.addItem(items.back());
    }
    EXPECT_EQ(layout.heightForWidth(row.width), row.height);
    layout.setGeometry(QRect(0, 0, row.width, 500));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->placed.topLeft(), row.positions[i]) << "item " << i;
        EXPECT_EQ(items[i]->placed.size(), row.items[i]) << "item " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FlowLayoutTest,
    testing::Values(
        // Usable row: x from 10 to 109 (right edge coordinate) at width 120.
        FlowCase{"empty", 120, {}, {}, 20},
        FlowCase{"oneRow", 120, {{40, 20}, {40, 30}}, {{10, 10}, {60, 10}}, 50},
        // The second item's end passes the right edge coordinate by one pixel: it wraps.
        FlowCase{"wrapsWhenItemEndPassesEdge", 120, {{45, 20}, {45, 20}},
                 {{10, 10}, {10, 40}}, 70},
        // The gap after the last item of a row is not counted against the edge.
        FlowCase{"trailingGapIgnored", 120, {{45, 20}, {44, 20}}, {{10, 10}, {65, 10}}, 40},
        FlowCase{"overwideItemAloneAtFullSize", 120, {{30, 20}, {300, 25}, {30, 20}},
                 {{10, 10}, {10, 40}, {10, 75}}, 105}),
    [](const testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

TEST(FlowLayout, OwnsItemsAndGuardsIndexes)
{
    FlowLayout layout(nullptr, 6);
    EXPECT_EQ(layout.contentsMargins(), QMargins(6, 6, 6, 6));
    EXPECT_TRUE(layout.hasHeightForWidth());
    EXPECT_EQ(layout.expandingDirections(), Qt::Orientations());
    layout.addItem(new FixedItem({10, 10}));
    layout.addItem(new FixedItem({30, 5}));
    EXPECT_EQ(layout.count(), 2);
    EXPECT_EQ(layout.itemAt(-1), nullptr);
    EXPECT_EQ(layout.itemAt(2), nullptr);
    EXPECT_EQ(layout.takeAt(-1), nullptr);
    EXPECT_EQ(layout.takeAt(2), nullptr);
    EXPECT_EQ(layout.minimumSize(), QSize(30 + 12, 10 + 12));
    EXPECT_EQ(layout.sizeHint(), layout.minimumSize());
    std::unique_ptr<QLayoutItem> taken(layout.takeAt(0));
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(taken->sizeHint(), QSize(10, 10));
}

TEST(FlowLayout, WrapsRealWidgetsInAParent)
{
    QWidget host;
    auto* layout = new FlowLayout(&host, 8);
    std::vector<QWidget*> cards;
    for (int i = 0; i < 3; ++i) {
        auto* card = new QWidget;
        card->setFixedSize(100, 60);
        layout->addWidget(card);
        cards.push_back(card);
    }
    host.resize(240, 300);
    layout->activate();
    EXPECT_EQ(cards[0]->pos(), QPoint(8, 8));
    EXPECT_EQ(cards[1]->pos(), QPoint(116, 8));
    EXPECT_EQ(cards[2]->pos(), QPoint(8, 76));
}

} // namespace
} // namespace ks::desktop
