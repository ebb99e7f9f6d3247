// The panels' dialogs against a project that changes while they are open. The writer answers
// a dialog after another program (the server) deleted what it was about, or after an outside
// edit made the window reload the project: the answer goes to the object as it is then, or,
// when the object is gone, nothing changes and the status bar says so. Driven on the real
// window with the sample project, in the real docks, with clicks into the docked widgets; the
// questions are answered through each panel's own prompts.

#include "windowscenario.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "core/canvas.h"
#include "core/chart.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/map.h"
#include "core/project.h"
#include "core/randomtable.h"
#include "core/spreadsheet.h"
#include "core/statblock.h"
#include "desktop/boards/canvaspanel.h"
#include "desktop/codex/randomtablespanel.h"
#include "desktop/codex/statblockspanel.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/maps/chartspanel.h"
#include "desktop/maps/mappanel.h"
#include "desktop/maps/mapview.h"
#include "desktop/maps/spreadsheetpanel.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace ks::desktop {
namespace {

// The first child of that kind whose tool tip is the given one.
template <typename Widget>
Widget* childWithToolTip(QWidget* parent, const QString& toolTip)
{
    for (Widget* child : parent->findChildren<Widget*>()) {
        if (child->toolTip() == toolTip)
            return child;
    }
    ADD_FAILURE() << "no widget with the tool tip " << toolTip.toStdString();
    return nullptr;
}

// Chooses an entry of the next pop-up menu once it shows, as the writer's click would.
void chooseInNextMenu(const QString& text)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer->stop();
        timer->deleteLater();
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        menu->close();
    });
    timer->start();
}

// Right-clicks the row, which opens the list's context menu.
void openRowMenu(QListWidget* list, const QString& row)
{
    const QListWidgetItem* item = list->findItems(row, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr) << row.toStdString();
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
}

class PanelDialogsTest : public test::WindowScenario
{
protected:
    const Panels& panels() const { return window().panels(); }

    template <typename T>
    core::ContentId idOf(const QString& title) const
    {
        for (const core::ContentId& id : project().ids()) {
            const auto* object = project().findAs<T>(id);
            if (object && object->title() == title)
                return id;
        }
        ADD_FAILURE() << "the sample has no " << title.toStdString();
        return {};
    }

    // Another program changes the project file, and the window takes the change in as it
    // does when its file watcher fires: here, while a dialog is open.
    void changeOnDisk(const std::function<void(core::Project&)>& change)
    {
        auto other = app::Workspace::openWithLayout(
            projectFile(), {folder().filePath(u"other/copies"_s),
                            folder().filePath(u"other/backups"_s), u"20260101-000000000"_s});
        ASSERT_TRUE(other.has_value()) << other.error().toStdString();
        change(*(*other)->project());
        (*other)->markModified();
        ASSERT_EQ((*other)->save(), std::nullopt);
        window().externalChanges().checkExternalChanges();
        ASSERT_EQ(status(), u"Updated with external changes."_s);
    }
    // Takes the object out of the project on disk; held for putBack.
    void deleteOnDisk(const core::ContentId& id)
    {
        changeOnDisk([this, id](core::Project& other) { taken_ = other.takeObject(id); });
        ASSERT_EQ(project().find(id), nullptr);
    }
    void putBackOnDisk()
    {
        ASSERT_NE(taken_, nullptr);
        changeOnDisk([this](core::Project& other) { other.addObject(std::move(taken_)); });
    }
    // An unrelated outside edit: the project is read again, every object stays.
    void touchOnDisk()
    {
        changeOnDisk([](core::Project& other) {
            other.calendar().setEraName(u"of the Guild"_s);
        });
    }

    QString status() const { return window().statusBar()->currentMessage(); }

    // Nothing was changed: no step to undo, nothing unsaved.
    void expectUnchanged()
    {
        EXPECT_FALSE(window().workspace().isModified());
        EXPECT_FALSE(window().workspace().undoStack().canUndo());
    }

    // What a fresh program run reads from the project file after the window saved.
    std::unique_ptr<app::Workspace> savedAndReread()
    {
        save();
        auto reread = app::Workspace::openWithLayout(
            projectFile(), {folder().filePath(u"reread/copies"_s),
                            folder().filePath(u"reread/backups"_s), u"20260101-000000000"_s});
        EXPECT_TRUE(reread.has_value());
        return reread ? std::move(*reread) : nullptr;
    }

    std::unique_ptr<core::ContentObject> taken_;
};

// Every map handler that asks something first: the server deletes the map while the
// question is open. The handlers kept a pointer into the project across the dialog and wrote
// through it after the reload had freed it.
TEST_F(PanelDialogsTest, AMapDeletedWhileItsDialogIsOpenIsLeftAloneAndReported)
{
    MapPanel* maps = panels().maps;
    const auto clickTool = [maps](const QString& toolTip) {
        QTest::mouseClick(childWithToolTip<QToolButton>(maps, toolTip), Qt::LeftButton);
    };
    const auto clickOnMap = [maps](core::MapPoint point) {
        QTest::mouseClick(maps->view(), Qt::LeftButton, {},
                          maps->view()->toWidgetPoint(point).toPoint());
    };
    struct Case
    {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Case> cases{
        {"placing a pin",
         [&] {
             QTest::mouseClick(maps->pinToolButton(), Qt::LeftButton);
             clickOnMap({0.2, 0.8});
         }},
        {"editing a pin",
         [&] {
             const core::MapPoint pin = maps->currentMap()->pins().front().position;
             QTest::mouseDClick(maps->view(), Qt::LeftButton, {},
                                maps->view()->toWidgetPoint(pin).toPoint());
         }},
        {"placing a token",
         [&] {
             clickTool(MapPanel::tr("Click the map to place a token; drag a token to move it"));
             clickOnMap({0.3, 0.7});
         }},
        {"editing a region",
         [&] {
             clickOnMap({0.6, 0.5}); // inside the region "Evermere", away from pins and tokens
             ASSERT_GE(maps->view()->selectedRegion(), 0);
             QTest::mouseClick(maps->editRegionButton(), Qt::LeftButton);
         }},
        {"travel and routes",
         [&] { clickTool(MapPanel::tr("Edit travel speed and routes between locations")); }},
        {"the grid", [&] { clickTool(MapPanel::tr("Overlay a square or hex battle-map grid")); }},
        {"renaming the map", [&] { clickTool(MapPanel::tr("Rename the current map")); }},
        {"deleting the map", [&] { clickTool(MapPanel::tr("Delete the current map")); }},
    };

    raiseDock(u"Maps"_s);
    const core::ContentId mapId = idOf<core::Map>(u"Evermere"_s);
    int asked = 0;
    const auto meanwhile = [&] {
        ++asked;
        deleteOnDisk(mapId);
    };
    MapPanel::Prompts prompts;
    prompts.pin = [&](const QString&, const QString&, bool) {
        meanwhile();
        return std::optional<MapPanel::PinAnswer>(MapPanel::PinAnswer{u"Ford"_s, {}, false});
    };
    prompts.token = [&](core::MapToken& token) {
        meanwhile();
        token.label = u"Scout"_s;
        return true;
    };
    prompts.region = [&](const MapPanel::RegionAnswer& start) {
        meanwhile();
        MapPanel::RegionAnswer answer = start;
        answer.label = u"Old Town"_s;
        return std::optional<MapPanel::RegionAnswer>(answer);
    };
    prompts.travel = [&](const core::Map& map) {
        MapPanel::TravelAnswer answer{map.travelSpeedPerHour(), u"mi"_s, map.widthDistance(),
                                      map.routes()};
        meanwhile();
        return std::optional<MapPanel::TravelAnswer>(answer);
    };
    prompts.grid = [&](core::MapGridKind, int) {
        meanwhile();
        return std::optional<std::pair<core::MapGridKind, int>>({core::MapGridKind::Hex, 12});
    };
    prompts.text = [&](const QString&, const QString&, const QString&) {
        meanwhile();
        return std::optional<QString>(u"Old Evermere"_s);
    };
    prompts.confirm = [&](const QString&, const QString&) {
        meanwhile();
        return true;
    };
    maps->setPrompts(prompts);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(maps->currentMapId(), mapId);
        asked = 0;
        c.act();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(status(), goneWhileAskingMessage(u"Evermere"_s));
        EXPECT_EQ(project().find(mapId), nullptr);
        expectUnchanged();
        putBackOnDisk();
    }
}

// A reload while the dialog is open brings the map back as a new object: the writer's answer
// goes to it and reaches the disk. It went to the freed copy before and was lost at the save.
TEST_F(PanelDialogsTest, AnswersGivenDuringAReloadReachTheReloadedMapAndTheDisk)
{
    MapPanel* maps = panels().maps;
    raiseDock(u"Maps"_s);
    const core::ContentId mapId = idOf<core::Map>(u"Evermere"_s);
    const std::size_t pins = maps->currentMap()->pins().size();
    MapPanel::Prompts prompts;
    prompts.travel = [&](const core::Map& map) {
        MapPanel::TravelAnswer answer{map.travelSpeedPerHour(), u"mi"_s, map.widthDistance(),
                                      map.routes()};
        touchOnDisk();
        return std::optional<MapPanel::TravelAnswer>(answer);
    };
    prompts.pin = [&](const QString&, const QString&, bool) {
        touchOnDisk();
        return std::optional<MapPanel::PinAnswer>(MapPanel::PinAnswer{u"Ford"_s, {}, false});
    };
    maps->setPrompts(prompts);

    QTest::mouseClick(childWithToolTip<QToolButton>(
                          maps, MapPanel::tr("Edit travel speed and routes between locations")),
                      Qt::LeftButton);
    EXPECT_EQ(project().findAs<core::Map>(mapId)->distanceUnit(), u"mi"_s);
    EXPECT_EQ(maps->currentMapId(), mapId);
    QTest::mouseClick(maps->pinToolButton(), Qt::LeftButton);
    QTest::mouseClick(maps->view(), Qt::LeftButton, {},
                      maps->view()->toWidgetPoint({0.2, 0.8}).toPoint());
    ASSERT_EQ(project().findAs<core::Map>(mapId)->pins().size(), pins + 1);

    const auto reread = savedAndReread();
    ASSERT_NE(reread, nullptr);
    const auto* saved = reread->project()->findAs<core::Map>(mapId);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->distanceUnit(), u"mi"_s);
    EXPECT_EQ(saved->pins().back().label, u"Ford"_s);
    // The outside edit is kept too.
    EXPECT_EQ(reread->project()->calendar().eraName(), u"of the Guild"_s);
}

TEST_F(PanelDialogsTest, SpreadsheetAnswersFollowTheSheetAsItIsNow)
{
    SpreadsheetPanel* sheets = panels().spreadsheet;
    raiseDock(u"Spreadsheet"_s);
    const core::ContentId sheetId = idOf<core::Spreadsheet>(u"Guild Roster"_s);
    ASSERT_EQ(sheets->currentSpreadsheetId(), sheetId);
    QPushButton* data = childWithToolTip<QPushButton>(
        sheets, SpreadsheetPanel::tr("Import or export CSV / TSV files"));

    // Sorting while another program adds a row sorts the sheet as it is now, new row
    // included.
    SpreadsheetPanel::Prompts prompts;
    prompts.sort = [&](const QStringList&, bool) {
        changeOnDisk([&](core::Project& other) {
            auto* sheet = other.findAs<core::Spreadsheet>(sheetId);
            int last = 0;
            for (const core::SpreadsheetCell& cell : sheet->cells())
                last = std::max(last, cell.row);
            sheet->setRowCount(std::max<std::uint32_t>(sheet->rowCount(), last + 2));
            sheet->setCellText(last + 1, 0, u"Aardwen"_s);
        });
        return std::optional<SpreadsheetPanel::SortChoice>({0, true, true});
    };
    // Renaming a sheet the server deleted meanwhile changes nothing.
    prompts.text = [&](const QString&, const QString&, const QString&) {
        deleteOnDisk(sheetId);
        return std::optional<QString>(u"Roster"_s);
    };
    sheets->setPrompts(prompts);

    chooseInNextMenu(SpreadsheetPanel::tr("Sort Rows…"));
    QTest::mouseClick(data, Qt::LeftButton);
    const auto* sheet = project().findAs<core::Spreadsheet>(sheetId);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->cellText(0, 0), u"Name"_s);
    EXPECT_EQ(sheet->cellText(1, 0), u"Aardwen"_s);
    EXPECT_EQ(sheets->currentSpreadsheetId(), sheetId);
    save();

    QTest::mouseClick(
        childWithToolTip<QToolButton>(sheets, SpreadsheetPanel::tr("Rename the current "
                                                                   "spreadsheet")),
        Qt::LeftButton);
    EXPECT_EQ(status(), goneWhileAskingMessage(u"Guild Roster"_s));
    expectUnchanged();
}

// Objects of the other panels and of the window's own menus, each deleted by the server
// while the writer answers the question about it.
TEST_F(PanelDialogsTest, ObjectsDeletedWhileTheirQuestionIsOpenAreLeftAlone)
{
    struct Case
    {
        const char* name;
        QString dock;
        QString title;
        // Hands the question its answer, which runs `meanwhile` first.
        std::function<void(const std::function<void()>& meanwhile)> answer;
        std::function<void()> act;
    };
    const auto askedText = [](const std::function<void()>& meanwhile, const QString& text) {
        meanwhile();
        return std::optional<QString>(text);
    };
    const auto clickChart = [this](const QString& toolTip) {
        QListWidget* list = panels().charts->list();
        const QListWidgetItem* item = list->findItems(u"Guild Ranks"_s, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
        QTest::mouseClick(childWithToolTip<QToolButton>(panels().charts, toolTip),
                          Qt::LeftButton);
    };
    const std::vector<Case> cases{
        {"editing a chart", u"Charts"_s, u"Guild Ranks"_s,
         [this](const std::function<void()>& meanwhile) {
             ChartsPanel::Prompts prompts;
             prompts.edit = [meanwhile](const core::Chart* chart) {
                 ChartsPanel::ChartEdit edit{u"Ranks"_s,        chart->kind(),
                                             chart->categories(), chart->series(),
                                             {},                  {}};
                 meanwhile();
                 return std::optional<ChartsPanel::ChartEdit>(edit);
             };
             panels().charts->setPrompts(prompts);
         },
         [&] { clickChart(ChartsPanel::tr("Edit Chart…")); }},
        {"deleting a chart", u"Charts"_s, u"Guild Ranks"_s,
         [this](const std::function<void()>& meanwhile) {
             ChartsPanel::Prompts prompts;
             prompts.confirm = [meanwhile](const QString&, const QString&) {
                 meanwhile();
                 return true;
             };
             panels().charts->setPrompts(prompts);
         },
         [&] { clickChart(ChartsPanel::tr("Delete Chart")); }},
        {"renaming a canvas", u"Canvas"_s, u"What the maps remember"_s,
         [&, this](const std::function<void()>& meanwhile) {
             CanvasPanelHooks hooks = CanvasPanelHooks::interactive();
             hooks.askText = [&, meanwhile](QWidget*, const QString&, const QString&,
                                            const QString&) {
                 return askedText(meanwhile, u"Atlas"_s);
             };
             panels().canvas->setHooks(hooks);
         },
         [this] {
             QTest::mouseClick(childWithToolTip<QToolButton>(
                                   panels().canvas, CanvasPanel::tr("Rename the current canvas")),
                               Qt::LeftButton);
         }},
        {"renaming a random table", u"Random Tables"_s, u"What the river gives up"_s,
         [&, this](const std::function<void()>& meanwhile) {
             RandomTablePrompts prompts;
             prompts.text = [&, meanwhile](const QString&, const QString&, const QString&) {
                 return askedText(meanwhile, u"Flotsam"_s);
             };
             panels().randomTables->setPrompts(prompts);
         },
         [this] {
             chooseInNextMenu(RandomTablesPanel::tr("Rename…"));
             openRowMenu(panels().randomTables->findChild<QListWidget*>(),
                         u"What the river gives up"_s);
         }},
        {"renaming a stat block", u"Stat Blocks"_s, u"River Warden"_s,
         [&, this](const std::function<void()>& meanwhile) {
             StatBlockPrompts prompts;
             prompts.rename = [&, meanwhile](const QString&) {
                 return askedText(meanwhile, u"Warden"_s);
             };
             panels().statBlocks->setPrompts(prompts);
         },
         [this] {
             chooseInNextMenu(StatBlocksPanel::tr("Rename…"));
             openRowMenu(panels().statBlocks->findChild<QListWidget*>(), u"River Warden"_s);
         }},
        {"renaming a document", u"Documents"_s, u"Chapter Two"_s,
         [&, this](const std::function<void()>& meanwhile) {
             window().prompts().askText = [&, meanwhile](const QString&, const QString&,
                                                           const QString&) {
                 return askedText(meanwhile, u"The Ferry"_s);
             };
         },
         [this] {
             openDocument(u"Chapter Two"_s);
             pressKey(Qt::Key_F2);
         }},
        {"renaming an entity", u"Codex"_s, u"Wren the Charter"_s,
         [&, this](const std::function<void()>& meanwhile) {
             window().prompts().askText = [&, meanwhile](const QString&, const QString&,
                                                           const QString&) {
                 return askedText(meanwhile, u"Wren"_s);
             };
         },
         [this] {
             openEntity(u"Wren the Charter"_s);
             trigger(u"codex.renameEntity"_s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ContentId id;
        for (const core::ContentId& each : project().ids()) {
            const core::ContentObject* object = project().find(each);
            if (app::objectTitle(object) == c.title)
                id = each;
        }
        ASSERT_FALSE(id.isNull());
        raiseDock(c.dock);
        int asked = 0;
        c.answer([&] {
            ++asked;
            deleteOnDisk(id);
        });
        c.act();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(status(), goneWhileAskingMessage(c.title));
        EXPECT_EQ(project().find(id), nullptr);
        expectUnchanged();
        putBackOnDisk();
    }
}

} // namespace
} // namespace ks::desktop
