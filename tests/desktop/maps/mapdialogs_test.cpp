/*
 * Builds the pin, region and travel dialogs over one small project and checks what they list and
 * what they hand back. The dialogs are not run modally: a test sets values through the dialog's
 * methods or widgets, then reads them back through the accessors. The region dialog takes its
 * pickers and the travel dialog its route labels from the fixture's entities and maps, so the
 * names and ids chosen there decide the expected texts and counts.
 */
#include "desktop/maps/mappindialog.h"
#include "desktop/maps/mapregiondialog.h"
#include "desktop/maps/maptraveldialog.h"

#include "core/entity.h"
#include "core/project.h"
#include "support/ids.h"
#include "support/qtprinters.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using ks::test::idFrom;

class MapDialogsTest : public ::testing::Test
{
protected:
    MapDialogsTest()
    {
        // Two entities share a name and one has none, so a list that merged entries by name or
        // skipped blank names would come out short.
        addEntity(1, "Bree");
        addEntity(2, "Bree");
        addEntity(3, "");
        auto map = std::make_unique<core::Map>(idFrom(10), "World");
        // Three regions but two distinct layers: "roads" occurs twice, and "Roads" differs from it
        // by case alone.
        core::MapRegion a;
        a.layer = "roads";
        core::MapRegion b;
        b.layer = "Roads";
        core::MapRegion c;
        c.layer = "roads";
        map->setRegions({a, b, c});
        project.addObject(std::move(map));
        project.addObject(std::make_unique<core::Map>(idFrom(11), "Town"));
    }

    // The number becomes the id, so a test can name the entity as idFrom(n). Ids 42 and 99 are
    // left unused for links that lead nowhere.
    void addEntity(int n, const QString& name)
    {
        project.addObject(std::make_unique<core::Entity>(idFrom(n), core::ContentId(), name));
    }

    core::Project project;
};

TEST_F(MapDialogsTest, PinDialogReturnsTextAsTypedAndDeleteAccepts)
{
    MapPinDialog plain(" a ", "n", false);
    EXPECT_EQ(plain.deleteButton(), nullptr);
    EXPECT_EQ(plain.label(), QStringLiteral(" a "));
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Pin"));

    MapPinDialog deletable("a", "n", true);
    ASSERT_NE(deletable.deleteButton(), nullptr);
    // The click both records the request and accepts the dialog, so the result code alone does not
    // tell a deletion from an edit.
    deletable.deleteButton()->click();
    EXPECT_TRUE(deletable.deleteRequested());
    EXPECT_EQ(deletable.result(), QDialog::Accepted);
}

TEST_F(MapDialogsTest, RegionDialogPickersAndRoundTrip)
{
    MapRegionDialog dialog(&project, nullptr, idFrom(10));
    QStringList locations;
    for (int i = 0; i < dialog.locationPicker()->count(); ++i)
        locations << dialog.locationPicker()->itemText(i);
    // "(none)" plus the three entities makes four; both entries called Bree stay.
    EXPECT_EQ(locations.size(), 4);
    EXPECT_EQ(locations[0], QStringLiteral("(none)"));
    EXPECT_EQ(locations.count("Bree"), 2);
    EXPECT_TRUE(locations.contains("(unnamed)"));
    ASSERT_EQ(dialog.subMapPicker()->count(), 2) << "the edited map is not its own sub-map";
    EXPECT_EQ(dialog.subMapPicker()->itemText(1), QStringLiteral("Town"));
    QStringList layers;
    for (int i = 0; i < dialog.layerPicker()->count(); ++i)
        layers << dialog.layerPicker()->itemText(i);
    // The choice without a layer comes first, the repeated "roads" is listed once, and the two
    // spellings stay apart.
    EXPECT_EQ(layers, (QStringList{"", "Roads", "roads"}));

    // The label keeps its blanks while the layer is trimmed. Id 99 belongs to no entity of the
    // project.
    dialog.setRegion(" Vale ", idFrom(99), idFrom(11), "  hills ");
    EXPECT_EQ(dialog.label(), QStringLiteral(" Vale "));
    EXPECT_TRUE(dialog.locationId().isNull()) << "a missing entity reads as none";
    EXPECT_EQ(dialog.subMapId(), idFrom(11));
    EXPECT_EQ(dialog.layer(), QStringLiteral("hills"));
    // A second call replaces all earlier values, so the null id takes the sub-map back to none.
    dialog.setRegion("", idFrom(2), {}, {});
    EXPECT_EQ(dialog.locationId(), idFrom(2));
    EXPECT_TRUE(dialog.subMapId().isNull());
}

TEST_F(MapDialogsTest, TravelDialogRoutes)
{
    MapTravelDialog dialog(&project, 5.123, "km", 2000000.0,
                           {{idFrom(1), idFrom(42), 1000000.0}, {idFrom(3), idFrom(1), 12.5}});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Travel & Routes"));
    // The speed box shows 5.12; untouched, it hands back what is stored. A width beyond the
    // box's range is no value it can stand for: it is clamped.
    EXPECT_DOUBLE_EQ(dialog.travelSpeedPerHour(), 5.123);
    EXPECT_DOUBLE_EQ(dialog.widthDistance(), 1000000.0);
    // A box the writer changes hands back what it shows.
    dialog.findChildren<QDoubleSpinBox*>().at(0)->setValue(7.5);
    EXPECT_DOUBLE_EQ(dialog.travelSpeedPerHour(), 7.5);
    ASSERT_EQ(dialog.routeList()->count(), 2);
    // Id 42 names no entity and reads as unknown, which is told apart from entity 3, which exists
    // without a name.
    EXPECT_EQ(dialog.routeList()->item(0)->text(),
              QStringLiteral("Bree → (unknown)  (1e+06 km)"));
    // The distance follows the locale's decimal sign, so the expected text is built with QLocale
    // instead of being written out.
    EXPECT_EQ(dialog.routeList()->item(1)->text(),
              QStringLiteral("(unnamed) → Bree  (%1 km)").arg(QLocale().toString(12.5)));

    std::optional<core::MapRoute> answer;
    // The prompt captures the answer by reference, so each addRoute call sees the value set just
    // before it; an empty one means cancelled. The three choices match the three entities.
    dialog.setRoutePrompt([&](const auto& choices) {
        EXPECT_EQ(choices.size(), 3u);
        return answer;
    });
    dialog.addRoute();
    answer = core::MapRoute{idFrom(1), idFrom(1), 3.0};
    dialog.addRoute();
    EXPECT_EQ(dialog.routes().size(), 2u) << "cancelled, then the same place at both ends";
    answer = core::MapRoute{idFrom(2), idFrom(1), 3.0};
    dialog.addRoute();
    EXPECT_EQ(dialog.routes().size(), 3u);

    // List rows and routes share their index: removing row 0 leaves the 12.5 route in front.
    dialog.routeList()->setCurrentRow(0);
    dialog.removeRoute();
    ASSERT_EQ(dialog.routes().size(), 2u);
    EXPECT_EQ(dialog.routes()[0].distance, 12.5);
    // Without a current row, removal must leave the routes alone.
    dialog.routeList()->setCurrentRow(-1);
    dialog.removeRoute();
    EXPECT_EQ(dialog.routes().size(), 2u);
}

} // namespace
} // namespace ks::desktop
