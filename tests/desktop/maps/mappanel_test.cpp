/*
 * Drives the map panel through its own methods and checks three results: the map in the project,
 * the undo stack, and what the view shows. Questions the panel asks are answered from fixture
 * members, so a test sets the answer before the step that asks. Maps and regions put straight into
 * the project bypass the undo stack, which lets the counts measure the panel's steps alone. The
 * panel takes such direct changes in through setSession or refresh.
 */
#include "desktop/maps/mappanel.h"

#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/project.h"
#include "desktop/maps/mapview.h"
#include "support/iconbuttons.h"
#include "support/ids.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using ks::test::idFrom;

// The outline is a triangle that contains the point (0.3, 0.2), which the tests click or probe.
// Regions made here all cover the same spot, so a hit there goes to the last one in the list that
// is not hidden.
core::MapRegion region(QString label, QString layer = {}, core::ContentId entity = {})
{
    core::MapRegion r;
    r.label = std::move(label);
    r.points = {{0.1, 0.1}, {0.4, 0.1}, {0.4, 0.4}};
    r.layer = std::move(layer);
    r.linkedEntityId = entity;
    return r;
}

// A workspace with maps added directly and scripted answers to the panel's questions.
class MapPanelTest : public ::testing::Test
{
protected:
    // The callbacks capture the fixture and read its members when called, so a test can change an
    // answer between steps without installing the prompts again.
    MapPanelTest()
    {
        MapPanel::Prompts prompts;
        // Keeps the text the panel offers, so that a test can check the suggestion apart from the
        // answer.
        prompts.text = [this](const QString&, const QString&, const QString& text) {
            offeredText = text;
            return textAnswer;
        };
        // Every confirmation is answered with yes, so deletions go ahead and tests check the
        // recorded wording.
        prompts.confirm = [this](const QString&, const QString& text) {
            questions.append(text);
            return true;
        };
        prompts.warn = [this](const QString&, const QString& text) { warnings.append(text); };
        prompts.openImage = [this] { return imageAnswer; };
        prompts.grid = [this](core::MapGridKind, int) { return gridAnswer; };
        prompts.pin = [this](const QString&, const QString&, bool allowDelete) {
            deleteOffered = allowDelete;
            return pinAnswer;
        };
        prompts.region = [this](const MapPanel::RegionAnswer& start) {
            regionStart = start;
            return regionAnswer;
        };
        // This prompt edits the token in place instead of returning an answer; false means the
        // token is not to be placed.
        prompts.token = [this](core::MapToken& token) {
            if (!tokenAccept)
                return false;
            token.label = "Knight";
            return true;
        };
        prompts.travel = [this](const core::Map&) { return travelAnswer; };
        panel.setPrompts(prompts);
    }

    // The project takes ownership and the returned pointer is borrowed. The cast holds because the
    // object just handed over is a Map.
    core::Map* addMap(int n, const QString& title)
    {
        return static_cast<core::Map*>(
            workspace.project()->addObject(std::make_unique<core::Map>(idFrom(n), title)));
    }

    app::Workspace workspace;
    MapPanel panel;
    std::optional<QString> textAnswer;
    QString offeredText;
    QStringList questions;
    QStringList warnings;
    QString imageAnswer;
    std::optional<std::pair<core::MapGridKind, int>> gridAnswer;
    std::optional<MapPanel::PinAnswer> pinAnswer;
    bool deleteOffered = false;
    // Empty means the writer cancelled, and the drawn outline is then dropped.
    std::optional<MapPanel::RegionAnswer> regionAnswer;
    MapPanel::RegionAnswer regionStart;
    bool tokenAccept = true;
    std::optional<MapPanel::TravelAnswer> travelAnswer;
};

TEST_F(MapPanelTest, MapsInIdOrderCreateRenameDelete)
{
    // A project without maps is a valid state: the chooser is empty and the view holds a null map.
    panel.setSession(&workspace);
    EXPECT_EQ(panel.chooser()->count(), 0);
    EXPECT_EQ(panel.view()->map(), nullptr);

    textAnswer = QStringLiteral("World");
    panel.createMap();
    // This is the text the panel suggested, not the scripted answer, though both are the same word
    // here.
    EXPECT_EQ(offeredText, QStringLiteral("World"));
    // Id 1 sorts before the created map although "Zeta" was added later and follows "World" by
    // title. The refresh changes the order but keeps the current map.
    addMap(1, "Zeta");
    panel.refresh();
    ASSERT_EQ(panel.chooser()->count(), 2);
    EXPECT_EQ(panel.chooser()->itemText(0), QStringLiteral("Zeta"));
    EXPECT_EQ(panel.currentMap()->title(), QStringLiteral("World"));

    // Renaming to the title the map already has pushes nothing, so the count stays at the one step
    // from creating it.
    textAnswer = QStringLiteral("World");
    panel.renameMap();
    EXPECT_EQ(workspace.undoStack().count(), 1);
    // A title of blanks is taken as typed, neither trimmed nor refused.
    textAnswer = QStringLiteral("   ");
    panel.renameMap();
    EXPECT_EQ(panel.currentMap()->title(), QStringLiteral("   "));

    // Deleting the current map moves the panel to the one that remains; deleting that one too
    // empties the view.
    panel.deleteMap();
    EXPECT_EQ(questions.last(), QStringLiteral("Delete the map \"   \"?"));
    EXPECT_EQ(panel.currentMapId(), idFrom(1));
    panel.deleteMap();
    EXPECT_EQ(panel.chooser()->count(), 0);
    EXPECT_EQ(panel.view()->map(), nullptr);

    panel.selectMap(idFrom(42));
    EXPECT_TRUE(panel.currentMapId().isNull());
}

TEST_F(MapPanelTest, BaseImageNeedsAFolderAndCopiesIntoAssets)
{
    addMap(1, "M");
    panel.setSession(&workspace);
    // This workspace has no folder the image could be copied to, so the panel warns and leaves the
    // undo stack untouched.
    panel.setBaseImage();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("Save the project first"));
    EXPECT_EQ(workspace.undoStack().count(), 0);

    ks::test::TempDir dir;
    app::Workspace saved(std::make_unique<core::Project>(), dir.filePath("project"));
    saved.project()->addObject(std::make_unique<core::Map>(idFrom(1), "M"));
    panel.setSession(&saved);
    // Twice as wide as high, so the proportions of the view's image rectangle show that this
    // picture was loaded.
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath("coast.png")));
    imageAnswer = dir.filePath("coast.png");
    panel.setBaseImage();
    // The stored path is relative to the project folder, while the picked file lay outside it.
    EXPECT_EQ(panel.currentMap()->imageAssetPath(), QStringLiteral("assets/coast.png"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("project/assets/coast.png")));
    EXPECT_EQ(panel.view()->imageRect().width() / 2, panel.view()->imageRect().height());

    // The image already in the assets folder is kept, not removed and copied over itself.
    imageAnswer = dir.filePath("project/./assets/coast.png");
    panel.setBaseImage();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("project/assets/coast.png")));
    // Both picks count as a step, the second although its file was already in place. Its path was
    // spelled with "./", so comparing the path texts would not have shown that it is the same
    // file.
    EXPECT_EQ(saved.undoStack().count(), 2);
    EXPECT_EQ(saved.undoStack().undoText(), QStringLiteral("Set map image"));
}

// The image path is project data another program may have written: only a file of the
// project is shown, and one that cannot be shown says why instead of "No base image".
TEST_F(MapPanelTest, BaseImageOnlyFromTheProjectAndWhyNot)
{
    ks::test::TempDir dir;
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // A readable picture, so a refusal of it can come only from where it lies and not from its
    // contents.
    ASSERT_TRUE(picture.save(dir.filePath("outside.png")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("project/assets")));
    ASSERT_TRUE(picture.save(dir.filePath("project/assets/good.png")));
    ASSERT_TRUE(dir.write("project/assets/broken.png", "not a picture at all"));
    // By its path the link is inside the assets folder, but it leads outside. The check has to
    // follow links to notice.
    ASSERT_TRUE(QFile::link(dir.filePath("outside.png"), dir.filePath("project/assets/link.png")));
    app::Workspace saved(std::make_unique<core::Project>(), dir.filePath("project"));
    auto* map = static_cast<core::Map*>(
        saved.project()->addObject(std::make_unique<core::Map>(idFrom(1), "M")));
    struct Case
    {
        const char* path;
        bool shown;
        const char* problem; // the start of what is said instead
    };
    const std::vector<Case> cases = {
        {"assets/good.png", true, ""},
        {"../outside.png", false, "The base image “../outside.png” lies outside the project"},
        {"assets/link.png", false, "The base image “assets/link.png” lies outside the project"},
        {"/etc/hostname", false, "The base image “/etc/hostname” lies outside the project"},
        {"assets/broken.png", false, "The base image “assets/broken.png” could not be shown: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The path goes straight into the model, past the copying that setBaseImage does, as if it
        // had been read from a project file. Setting the session again makes the view take it in.
        map->setImageAssetPath(c.path);
        panel.setSession(&saved);
        // The 2:1 proportions of the picture tell whether it is shown; without it the rectangle
        // must have others.
        EXPECT_EQ(panel.view()->imageRect().width() / 2 == panel.view()->imageRect().height(),
                  c.shown);
        EXPECT_EQ(panel.view()->imageProblem().isEmpty(), c.shown);
        if (!c.shown) {
            // Only the start is compared, since the reason after the colon in the broken case is
            // left open. The texts hold curly quotes, hence fromUtf8.
            EXPECT_TRUE(panel.view()->imageProblem().startsWith(QString::fromUtf8(c.problem)))
                << panel.view()->imageProblem().toStdString();
        }
    }
}

TEST_F(MapPanelTest, PinsRegionsAndTokensEachPushOneStep)
{
    core::Map* map = addMap(1, "M");
    panel.setSession(&workspace);

    // The last member of the answer asks for deletion. A pin being placed is not offered that, an
    // existing one is, and the label keeps its blanks.
    pinAnswer = MapPanel::PinAnswer{" Inn ", "note", false};
    panel.onPinPlaced({0.5, 0.5});
    ASSERT_EQ(map->pins().size(), 1u);
    EXPECT_EQ(map->pins()[0].label, QStringLiteral(" Inn "));
    EXPECT_FALSE(deleteOffered);
    pinAnswer = MapPanel::PinAnswer{"", "", true};
    panel.onPinActivated(0);
    EXPECT_TRUE(deleteOffered);
    EXPECT_TRUE(map->pins().empty());
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Edit map pins"));

    // A cancelled dialog discards the outline and pushes no step.
    regionAnswer.reset();
    panel.onRegionDrawn({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_TRUE(map->regions().empty());
    // No entity with id 7 exists here; the link is stored all the same. A new region starts out
    // revealed.
    regionAnswer = MapPanel::RegionAnswer{"Vale", idFrom(7), {}, "land"};
    panel.onRegionDrawn({{0, 0}, {1, 0}, {1, 1}});
    ASSERT_EQ(map->regions().size(), 1u);
    EXPECT_TRUE(map->regions()[0].revealed);
    EXPECT_EQ(map->regions()[0].linkedEntityId, idFrom(7));

    panel.setRegionRevealed(0, false);
    EXPECT_FALSE(map->regions()[0].revealed);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Edit map regions"));

    tokenAccept = false;
    panel.onTokenPlaced({0.2, 0.2});
    EXPECT_TRUE(map->tokens().empty());
    tokenAccept = true;
    panel.onTokenPlaced({0.2, 0.2});
    ASSERT_EQ(map->tokens().size(), 1u);
    EXPECT_EQ(map->tokens()[0].label, QStringLiteral("Knight"));
    panel.onTokenMoved(0, {0.9, 0.9});
    EXPECT_EQ(map->tokens()[0].position, (core::MapPoint{0.9, 0.9}));
    // There is one token, so index 5 is out of range and must be ignored without a step.
    panel.onTokenMoved(5, {0.1, 0.1});
    panel.deleteToken(0);
    EXPECT_TRUE(map->tokens().empty());
    EXPECT_EQ(questions.last(), QStringLiteral("Delete this token?"));
    // Seven steps: pin placed, pin deleted, region drawn, region hidden, token placed, token
    // moved, token deleted. The cancelled region, the refused token and the move of a token that
    // is not there add none.
    EXPECT_EQ(workspace.undoStack().count(), 7);
}

TEST_F(MapPanelTest, SelectionEditDeleteAndNavigation)
{
    core::Map* map = addMap(1, "M");
    addMap(2, "Sub");
    // Carries both links, so activating it shows that the linked map wins over the entity.
    core::MapRegion toSub = region("", "", idFrom(9));
    toSub.linkedMapId = idFrom(2);
    core::MapRegion toEntity = region("Town", "", idFrom(9));
    toEntity.linkedMapId = idFrom(99); // names no map: falls back to the entity
    map->setRegions({toSub, toEntity});
    panel.setSession(&workspace);
    QSignalSpy selected(&panel, &MapPanel::regionSelected);
    QSignalSpy opened(&panel, &MapPanel::objectActivated);

    EXPECT_FALSE(panel.editRegionButton()->isEnabled());
    panel.view()->setHiddenLayers({}); // no change
    // Emits the view's signal by name, so the panel's reaction is tested without a mouse click.
    // The argument is the region's index.
    QMetaObject::invokeMethod(panel.view(), "selectionChanged", Q_ARG(int, 1));
    EXPECT_TRUE(panel.editRegionButton()->isEnabled());
    EXPECT_EQ(selected.last().at(0).value<core::ContentId>(), idFrom(9));

    panel.onRegionActivated(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<core::ContentId>(), idFrom(9));
    // Following a link to a map switches the panel itself and does not emit objectActivated, so
    // the count stays at one. The switch also clears the selection, which is announced with a null
    // id.
    panel.onRegionActivated(0);
    EXPECT_EQ(panel.currentMapId(), idFrom(2));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(panel.editRegionButton()->isEnabled());
    EXPECT_TRUE(selected.last().at(0).value<core::ContentId>().isNull());

    panel.selectMap(idFrom(1));
    // The minimum size is lifted first, because a resize below it would be held back and the view
    // would not get the size asked for.
    panel.view()->setMinimumSize(0, 0);
    panel.view()->resize(416, 216);
    // Both regions cover this point; the later one, index 1, takes the click.
    QTest::mouseClick(panel.view(), Qt::LeftButton, {},
                      panel.view()->toWidgetPoint({0.3, 0.2}).toPoint());
    ASSERT_EQ(panel.view()->selectedRegion(), 1);
    // The answer carries no points, so the edit must keep the region's outline of three.
    regionAnswer = MapPanel::RegionAnswer{"Renamed", {}, {}, " hills "};
    panel.editRegion();
    EXPECT_EQ(regionStart.label, QStringLiteral("Town"));
    EXPECT_EQ(map->regions()[1].label, QStringLiteral("Renamed"));
    EXPECT_EQ(map->regions()[1].points.size(), 3u);
    EXPECT_EQ(panel.view()->selectedRegion(), -1) << "every edit clears the selection";
    // The edit cleared the selection, so the region has to be clicked again before deleteRegion
    // has something to delete.
    QTest::mouseClick(panel.view(), Qt::LeftButton, {},
                      panel.view()->toWidgetPoint({0.3, 0.2}).toPoint());
    panel.deleteRegion();
    EXPECT_EQ(questions.last(), QStringLiteral("Delete the region \"Renamed\"?"));
    EXPECT_EQ(map->regions().size(), 1u);
}

TEST_F(MapPanelTest, LayersMenuHidesWithoutCommandsAndEditsReset)
{
    core::Map* map = addMap(1, "M");
    panel.setSession(&workspace);
    // Built without a parent, the menu belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> empty(panel.buildLayersMenu(nullptr));
    ASSERT_EQ(empty->actions().size(), 1);
    // A disabled entry explains the empty menu instead of leaving it blank.
    EXPECT_EQ(empty->actions()[0]->text(), QStringLiteral("No layers yet"));
    EXPECT_FALSE(empty->actions()[0]->isEnabled());

    map->setRegions({region("a", "rivers"), region("b", "Rivers"), region("c")});
    panel.refresh();
    std::unique_ptr<QMenu> menu(panel.buildLayersMenu(nullptr));
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    // Layers that differ by case get an entry each, capitals first, and the entry for regions
    // without a layer comes last.
    EXPECT_EQ(texts, (QStringList{"Rivers", "rivers", "(No layer)"}));
    // Unchecking hides region 2, the one without a layer. The hit at the shared spot then falls
    // through to region 1, and as hiding is a matter of the view, no step is pushed.
    menu->actions()[2]->setChecked(false);
    EXPECT_EQ(panel.hiddenLayers(), QSet<QString>{QString()});
    EXPECT_EQ(panel.view()->regionAt(0.3, 0.2), 1);
    EXPECT_EQ(workspace.undoStack().count(), 0);

    pinAnswer = MapPanel::PinAnswer{"p", "", false};
    // Any edit would do here: placing a pin changes the map, and with that the hidden layers show
    // again.
    panel.onPinPlaced({0.5, 0.5});
    EXPECT_TRUE(panel.hiddenLayers().isEmpty());
}

TEST_F(MapPanelTest, GridTravelAndTimeWindow)
{
    core::Map* map = addMap(1, "M");
    map->setRegions({region("a", "", idFrom(5)), region("b"), region("c", "", idFrom(6))});
    panel.setSession(&workspace);

    // The map has no grid yet, so choosing none leaves it as it was and pushes no step.
    gridAnswer = std::pair{core::MapGridKind::None, 16};
    panel.editGrid();
    EXPECT_EQ(workspace.undoStack().count(), 0);
    gridAnswer = std::pair{core::MapGridKind::Hex, 8};
    panel.editGrid();
    EXPECT_EQ(map->gridKind(), core::MapGridKind::Hex);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Edit map grid"));

    // These values match a map whose travel settings were not touched, so the count stays at the
    // one grid step.
    travelAnswer = MapPanel::TravelAnswer{5.0, "km", 0.0, {}};
    panel.editTravel();
    EXPECT_EQ(workspace.undoStack().count(), 1);
    // Changing the travel values and the routes in one answer pushes two steps, taking the count
    // from 1 to 3.
    travelAnswer = MapPanel::TravelAnswer{3.0, "mi", 120.0, {{idFrom(5), idFrom(6), 12.5}}};
    panel.editTravel();
    EXPECT_EQ(workspace.undoStack().count(), 3);
    EXPECT_EQ(map->distanceUnit(), QStringLiteral("mi"));
    EXPECT_EQ(map->routes().size(), 1u);

    // Ids are matched against the regions' linked entities: 6 finds region 2 and 77 finds nothing.
    // The null id must not match region 1, which has no link.
    panel.setTimeWindow({idFrom(6), core::ContentId(), idFrom(77)});
    EXPECT_EQ(panel.view()->highlightedRegions(), QSet<int>{2});
    // The highlight does not outlive a refresh; the time window has to be set again.
    panel.refresh();
    EXPECT_TRUE(panel.view()->highlightedRegions().isEmpty());
}

TEST_F(MapPanelTest, ButtonsMirrorViewModes)
{
    addMap(1, "M");
    panel.setSession(&workspace);
    panel.pinToolButton()->setChecked(true);
    EXPECT_TRUE(panel.view()->isPinPlacing());
    // The placing modes exclude each other: checking one button releases the other and switches
    // the view.
    panel.regionToolButton()->setChecked(true);
    EXPECT_FALSE(panel.pinToolButton()->isChecked());
    EXPECT_TRUE(panel.view()->isDrawing());
}

TEST_F(MapPanelTest, ToolRowShowsGlyphsWithToolTips)
{
    // No session is set, so the buttons and their tool tips must be there without a map. Rename
    // and Delete occur twice, for the map and for the region, and differ by tool tip alone.
    test::expectIconButtons(
        panel, {{ui::Add, "New Map — create a map"},
                {ui::Rename, "Rename the current map"},
                {ui::Delete, "Delete the current map"},
                {ui::Image, "Set the map's background image"},
                {ui::Travel, "Edit travel speed and routes between locations"},
                {ui::Layers, "Show or hide region layers"},
                {ui::Grid, "Overlay a square or hex battle-map grid"},
                {ui::Region, "Click points on the map to outline a region"},
                {ui::Pin, "Click the map to drop a labelled pin"},
                {ui::Token, "Click the map to place a token; drag a token to move it"},
                {ui::Measure, "Measure distance and travel time between two points (set the "
                              "map width in Travel… first)"},
                {ui::Reveal, "Show only regions revealed to players; right-click a region to "
                             "reveal or hide it"},
                {ui::Rename, "Edit the selected region"},
                {ui::Delete, "Delete the selected region"}});
    // Equals the number of entries listed above, so a button added to the panel without an entry
    // there fails the test.
    EXPECT_EQ(panel.findChildren<QToolButton*>().size(), 14);
}

} // namespace
} // namespace ks::desktop
