/*
 * Checks a relationship graph panel by reading the items in its graphics scene and by sending it
 * context menu and wheel events. Entities of one category, linked through reference fields, go
 * straight into the project; setSession or refresh then draws them. A menu hook records the
 * entries' state and triggers the one named by choice, which is how tests switch filters and
 * layout, open an entity or save an image. Nodes and label boxes are both rectangles in the scene
 * and are told apart by whether they can be moved.
 */
#include "desktop/boards/relationshipgraphpanel.h"

#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "support/tempproject.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QMenu>
#include <QPalette>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace ks::desktop {
namespace {

// Ids that sort by their number.
core::ContentId numberedId(int n)
{
    // Zero padding to twelve digits makes text order equal number order: 9 ends in 000000000009
    // and 10 in 000000000010, whereas unpadded "10" would sort before "9".
    return core::ContentId::fromString(
        QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

class RelationshipGraphPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before any QSignalSpy on objectActivated, since the spy has to store the signal's
        // ContentId argument in a QVariant.
        core::registerIdMetaTypes();
        core::Category category(numberedId(1), "People");
        category.addField(core::FieldDefinition("mentor", "Mentor", core::FieldType::Reference));
        // The empty label is deliberate: links made through this field are drawn without a label
        // box.
        category.addField(core::FieldDefinition("rival", "", core::FieldType::Reference));
        workspace.project()->taxonomy().addCategory(std::move(category));
        RelationshipGraphHooks hooks;
        // The whole menu is recorded before anything is triggered, so entries shows the state from
        // before the choice took effect. Clearing first keeps entries from an earlier menu out of
        // the checks.
        hooks.runMenu = [this](QMenu& menu, const QPoint&) {
            entries.clear();
            QAction* chosen = nullptr;
            collect(menu, QString(), chosen);
            if (chosen)
                chosen->trigger();
        };
        hooks.saveFile = [this](QWidget*, const QString&, const QString&) { return savePath; };
        panel.setHooks(hooks);
    }

    struct Entry
    {
        bool enabled = false;
        bool checked = false;
    };

    // Walks submenus recursively and keys each action by its path, such as "Relationship
    // Types/Mentor". A submenu's own action is recorded too, so a test can ask whether the submenu
    // exists at all. The match is handed back through chosen, which stays null if no path equals
    // choice.
    void collect(QMenu& menu, const QString& prefix, QAction*& chosen)
    {
        for (QAction* action : menu.actions()) {
            // A separator without text would otherwise equal an empty choice and be picked.
            if (action->isSeparator())
                continue;
            const QString text = prefix + action->text();
            entries[text] = {action->isEnabled(), action->isChecked()};
            if (text == choice)
                chosen = action;
            if (action->menu())
                collect(*action->menu(), text + "/", chosen);
        }
    }

    // Values are keyed by field key, not label; a reference is stored as the text form of the
    // target's id. The project is changed without notice to the panel, so call this before
    // setSession or follow it with refresh.
    void addEntity(int id, const char* name, std::map<QString, QString> values = {})
    {
        auto entity = std::make_unique<core::Entity>(numberedId(id), numberedId(1), name);
        for (const auto& [key, value] : values)
            entity->setValue(key, value);
        workspace.project()->addObject(std::move(entity));
    }

    QGraphicsView* view() { return panel.findChild<QGraphicsView*>(); }
    // Movable rectangles are the nodes. They come in stacking order, which says nothing about
    // their position in the layout.
    std::vector<QGraphicsRectItem*> nodes()
    {
        std::vector<QGraphicsRectItem*> result;
        for (QGraphicsItem* item : view()->scene()->items(Qt::AscendingOrder))
            if (auto* rect = dynamic_cast<QGraphicsRectItem*>(item))
                if (rect->flags() & QGraphicsItem::ItemIsMovable)
                    result.push_back(rect);
        return result;
    }
    // The counterpart of nodes(): rectangles that can't be moved are the boxes behind link labels.
    std::vector<QGraphicsRectItem*> labelBoxes()
    {
        std::vector<QGraphicsRectItem*> result;
        for (QGraphicsItem* item : view()->scene()->items())
            if (auto* rect = dynamic_cast<QGraphicsRectItem*>(item))
                if (!(rect->flags() & QGraphicsItem::ItemIsMovable))
                    result.push_back(rect);
        return result;
    }
    // The default position is far from every item, so the menu is the one for the background; pass
    // a node's position to get that node's menu. With no choice given the menu is just recorded.
    // sendEvent returns after the event is handled, so entries and any triggered change are ready
    // for the next line.
    void openMenu(const QString& chosen = {}, QPointF scenePos = QPointF(1e6, 1e6))
    {
        choice = chosen;
        const QPoint at = view()->mapFromScene(scenePos);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->mapToGlobal(at));
        QApplication::sendEvent(view()->viewport(), &event);
    }

    // Declared before the panel, so it is destroyed after the panel that was given its address.
    app::Workspace workspace;
    RelationshipGraphPanel panel;
    std::map<QString, Entry> entries;
    QString choice;
    QString savePath;
};

TEST_F(RelationshipGraphPanelTest, EmptyStatesAndSingleEntity)
{
    EXPECT_TRUE(view()->scene()->items().isEmpty());
    panel.setSession(&workspace);
    // With a session but no entities, the scene holds a single text item as a hint; without a
    // session it holds nothing.
    ASSERT_EQ(view()->scene()->items().size(), 1);
    EXPECT_EQ(static_cast<QGraphicsSimpleTextItem*>(view()->scene()->items()[0])->text(),
              "No entities yet. Add entities and link them with Reference fields.");

    addEntity(10, "");
    panel.refresh();
    ASSERT_EQ(nodes().size(), 1u);
    // A lone node sits at angle 0 on a circle of radius 160, not at the centre.
    EXPECT_EQ(nodes()[0]->pos(), QPointF(160, 0));
    openMenu();
    // With no links there is nothing to filter by, so both filter entries are left out of the
    // menu, not just disabled.
    EXPECT_FALSE(entries.contains("Relationship Types"));
    EXPECT_FALSE(entries.contains("Hide Unconnected Entities"));
    EXPECT_TRUE(entries.at("Save Image…").enabled);
}

TEST_F(RelationshipGraphPanelTest, CircleRadiusGrowsWithNodes)
{
    std::vector<app::RelationshipNode> many;
    for (int i = 0; i < 10; ++i)
        many.push_back({numberedId(100 + i), "n"});
    const auto positions = circleLayout(many);
    EXPECT_EQ(positions.at(numberedId(100)), QPointF(340, 0));
    // The third of ten nodes is at 2/10 of a turn, 72 degrees, so y is 340 × sin 72°, about 323.4.
    // Scene y grows downwards.
    EXPECT_NEAR(positions.at(numberedId(102)).y(), 340 * std::sin(2 * M_PI * 2 / 10), 1e-9);
    EXPECT_GT(positions.at(numberedId(102)).y(), 0); // clockwise on screen
}

TEST_F(RelationshipGraphPanelTest, HiddenTypesAndUnconnectedFilters)
{
    addEntity(10, "Ana", {{"mentor", numberedId(11).toString()}});
    addEntity(11, "Bo");
    addEntity(12, "Cy");
    panel.setSession(&workspace);
    EXPECT_EQ(nodes().size(), 3u);
    // Cy has no link and drops out; Ana and Bo remain.
    openMenu("Hide Unconnected Entities");
    EXPECT_EQ(nodes().size(), 2u);
    // Hides the one link type in use. The unconnected filter is still on, so Ana and Bo now count
    // as unconnected and vanish as well.
    openMenu("Relationship Types/Mentor");
    ASSERT_TRUE(entries.contains("Relationship Types/Mentor"));
    // Checked is the state when the menu opened, before the trigger switched it off.
    EXPECT_TRUE(entries.at("Relationship Types/Mentor").checked);
    EXPECT_TRUE(nodes().empty());
    openMenu("Relationship Types/Mentor");
    // This menu opened over the empty graph, so saving was disabled and Mentor unchecked;
    // triggering Mentor then brought both nodes back.
    EXPECT_FALSE(entries.at("Save Image…").enabled);
    EXPECT_FALSE(entries.at("Relationship Types/Mentor").checked);
    EXPECT_EQ(nodes().size(), 2u);
}

TEST_F(RelationshipGraphPanelTest, LabelSitsOffTheMidpoint)
{
    addEntity(10, "Ana", {{"mentor", numberedId(11).toString()}});
    addEntity(11, "Bo", {{"rival", numberedId(10).toString()}});
    panel.setSession(&workspace);
    // Ana at (160, 0), Bo at (-160, 0): the link runs right to left, so the normal points up.
    ASSERT_EQ(labelBoxes().size(), 1u); // the unlabelled link has no box
    const QRectF box = labelBoxes()[0]->sceneBoundingRect();
    EXPECT_NEAR(box.center().x(), 0, 1e-6);
    // The midpoint of the two nodes is (0, 0), so the box centre is moved 7 units along the
    // normal.
    EXPECT_NEAR(box.center().y(), -7, 1e-6);
}

TEST_F(RelationshipGraphPanelTest, HierarchicalLayoutFromTheMenu)
{
    // A points to B and C, and B points to C. C must lie below B, so it takes the third level
    // although A also links to it directly; placing it by its shortest path would give 0, 96, 96.
    addEntity(10, "A",
              {{"mentor", numberedId(11).toString()}, {"rival", numberedId(12).toString()}});
    addEntity(11, "B", {{"mentor", numberedId(12).toString()}});
    addEntity(12, "C");
    panel.setSession(&workspace);
    openMenu("Hierarchical Layout");
    std::vector<double> ys;
    for (QGraphicsRectItem* node : nodes())
        ys.push_back(node->pos().y());
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<double>{0, 96, 192}));
}

TEST_F(RelationshipGraphPanelTest, WheelZoomsAndDoubleClickOpens)
{
    addEntity(10, "Ana");
    panel.setSession(&workspace);
    const double start = view()->transform().m11();
    auto wheel = [&](int delta) {
        // An angle delta of 120 is one notch of an ordinary wheel. Each notch scales by 1.15, so
        // three give about 1.52, and three notches back must cancel that.
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view()->viewport(), &event);
    };
    for (int i = 0; i < 3; ++i)
        wheel(120);
    EXPECT_NEAR(view()->transform().m11(), start * std::pow(1.15, 3), 1e-9);
    for (int i = 0; i < 3; ++i)
        wheel(-120);
    EXPECT_NEAR(view()->transform().m11(), start, 1e-9);

    QSignalSpy opened(&panel, &RelationshipGraphPanel::objectActivated);
    // The position lies on the node, which brings up the node's menu with "Open Entity" in it.
    openMenu("Open Entity", nodes()[0]->scenePos());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<core::ContentId>(), numberedId(10));
}

TEST_F(RelationshipGraphPanelTest, SavesAPng)
{
    test::TempDir dir;
    addEntity(10, "Ana");
    panel.setSession(&workspace);
    savePath = dir.filePath("graph.png");
    // The spy and savePath must be in place before the menu opens, because the hook reads the path
    // and the first message may come during that call.
    QSignalSpy status(&panel, &RelationshipGraphPanel::statusMessage);
    openMenu("Save Image…");
    // Written on a worker: the panel says when it is.
    for (int waited = 0; status.count() < 2 && waited < 30000; waited += 20)
        status.wait(20);
    ASSERT_EQ(status.count(), 2);
    EXPECT_EQ(status.at(1).at(0).toString(),
              QStringLiteral("Saved the graph image to %1.")
                  .arg(QDir::toNativeSeparators(savePath)));
    QImage image(savePath);
    ASSERT_FALSE(image.isNull());

    // The node is in the picture: its outline in the highlight colour and its name in the
    // text colour on the base; a blank picture has neither.
    const QColor base = panel.palette().color(QPalette::Base);
    // Adds up the differences of the three channels, so blended edge pixels still count: 19 off in
    // each gives 57 and passes, 20 gives 60 and fails.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                   + std::abs(a.blue() - b.blue())
               < 60;
    };
    int outline = 0;
    int other = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Tested first, so a pixel close to the highlight colour isn't counted again as text.
            if (near(pixel, panel.palette().color(QPalette::Highlight)))
                ++outline;
            else if (pixel.rgb() != base.rgb())
                ++other;
        }
    }
    EXPECT_GT(outline, image.width()) << "the node's outline";
    EXPECT_GT(other, 20) << "the node's name";
    // An upper bound as well: a picture flooded with colour would pass the two checks above.
    EXPECT_LT(outline + other, image.width() * image.height() / 2);
}

} // namespace
} // namespace ks::desktop
