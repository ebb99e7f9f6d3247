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
#include "core/comment.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/language.h"
#include "core/map.h"
#include "core/media.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/randomtable.h"
#include "core/source.h"
#include "core/spreadsheet.h"
#include "core/statblock.h"
#include "core/task.h"
#include "desktop/boards/agendapanel.h"
#include "desktop/research/annotationview.h"
#include "desktop/boards/canvaspanel.h"
#include "desktop/boards/kanbanboard.h"
#include "desktop/research/mediagallerypanel.h"
#include "desktop/research/mediaviewer.h"
#include "desktop/research/sourcedialog.h"
#include "desktop/research/sourcespanel.h"
#include "desktop/boards/submissionspanel.h"
#include "desktop/boards/tasklistpanel.h"
#include "desktop/boards/taskviewhooks.h"
#include "desktop/codex/languagespanel.h"
#include "desktop/codex/plotthreadspanel.h"
#include "desktop/codex/randomtablespanel.h"
#include "desktop/codex/statblockspanel.h"
#include "desktop/editor/commentspanel.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/editor/panelprompts.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/sheets/chartspanel.h"
#include "desktop/maps/mappanel.h"
#include "desktop/maps/mapview.h"
#include "desktop/sheets/spreadsheetpanel.h"
#include "support/qtprinters.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QColor>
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

using test::childWithToolTip;
using test::chooseInNextMenu;

// The first row of the view, at any depth and in any column, whose text holds the given one.
QModelIndex rowHolding(const QAbstractItemView* view, const QString& text)
{
    // The search is depth-first: the cells of a row are tried from left to right, then the rows
    // below it, then the next sibling. With rows A (child A1) and B the order is A, A1, B. The
    // text need only be contained in a cell, so a short text can hit an earlier row than the one
    // meant. An invalid index means no cell holds it.
    const QAbstractItemModel* model = view->model();
    // Held in a std::function because the lambda calls itself by name, which one declared with
    // auto could not do in its own initialiser. It captures by reference, which is fine as it does
    // not outlive this call.
    const std::function<QModelIndex(const QModelIndex&)> search =
        [&](const QModelIndex& parent) -> QModelIndex {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                if (index.data().toString().contains(text))
                    return index;
            }
            // Qt models hang the children of a row under its first column, so the descent goes
            // through column 0, even though the text is looked for in each column.
            if (const QModelIndex below = search(model->index(row, 0, parent)); below.isValid())
                return below;
        }
        return {};
    };
    // Starting at the view's root index rather than at an invalid one keeps the search to what the
    // view displays when it is rooted at a branch of its model.
    return search(view->rootIndex());
}

// The visible list, table or tree inside the panel that shows a row holding the text.
QAbstractItemView* viewShowing(const QWidget* panel, const QString& text)
{
    // A panel can hold several views, some on hidden pages, so visibility is checked before the
    // text. When two visible views show the text, the first one found is taken. A miss is recorded
    // as a failure but does not stop the test, so callers have to check for null.
    for (QAbstractItemView* view : panel->findChildren<QAbstractItemView*>()) {
        if (view->isVisible() && view->model() && rowHolding(view, text).isValid())
            return view;
    }
    ADD_FAILURE() << "no view shows " << text.toStdString();
    return nullptr;
}

// Right-clicks the row, which opens the list's context menu.
void openRowMenu(QListWidget* list, const QString& row)
{
    // The match is exact and takes the first row of that name; value(0) gives null for an empty
    // result instead of reading past its end. The ASSERT leaves this helper alone, and the calling
    // test carries on.
    const QListWidgetItem* item = list->findItems(row, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr) << row.toStdString();
    const QPoint at = list->visualItemRect(item).center();
    // The left click makes the row current before the menu is asked for. QTest's mouse clicks do
    // not produce a context menu event, so that one is built by hand, with both the viewport
    // position and the global position.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    // Delivery is synchronous: the handler, its menu and any question it asks run inside this
    // call. A caller therefore arms chooseInNextMenu before calling this helper, since afterwards
    // is too late.
    QApplication::sendEvent(list->viewport(), &event);
}

// The fixture plays both sides: the writer at the window's panels, and another program editing the
// same project file. A test installs prompts that make the outside change before they return their
// answer, then works the panel, so the change falls exactly between the question and its answer.
class PanelDialogsTest : public test::WindowScenario
{
protected:
    const Panels& panels() const { return window().panels(); }

    // Looks for an object of type T with exactly this title and gives its id. Tests keep the id
    // and not a pointer, because a reload replaces the objects while the id still finds the new
    // one. A miss records a failure and returns a null id.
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
        // A second workspace on the same project file stands for the other program. It gets its
        // own folders for copies and backups, so its files do not mix with those of the window
        // under test.
        auto other = app::Workspace::openWithLayout(
            projectFile(), {folder().filePath(u"other/copies"_s),
                            folder().filePath(u"other/backups"_s), u"20260101-000000000"_s});
        // An ASSERT here returns from changeOnDisk and not from the prompt or test that called it.
        // The failure is still recorded, but the code after the call goes on running.
        ASSERT_TRUE(other.has_value()) << other.error().toStdString();
        // The change is made to the other workspace's project. The window's own objects stay
        // untouched until the check further down reads the saved file.
        change(*(*other)->project());
        (*other)->markModified();
        ASSERT_EQ((*other)->save(), std::nullopt);
        // A message left from an earlier change must not pass for this one's, nor one the
        // opening's backup, written beside the window, leaves when it is done.
        window().lifecycle().waitForBackups();
        // The finished backup's message is queued to the window; let it arrive before clearing.
        QCoreApplication::sendPostedEvents();
        window().statusBar()->clearMessage();
        // Called directly instead of waiting for the watcher, so the reload happens at a known
        // moment: inside the prompt, while the panel's handler is still waiting for its answer.
        window().externalChanges().checkExternalChanges();
        ASSERT_TRUE(settleOpening());
        // The exact message proves that the window took the change in. An edit that left the
        // project as it was would fail here, so each caller has to pass one that makes a real
        // difference.
        ASSERT_EQ(status(), u"Updated with external changes."_s);
    }
    // Takes the object out of the project on disk; held for putBack.
    void deleteOnDisk(const core::ContentId& id)
    {
        // The object is moved out of the other workspace's project into taken_, so it survives
        // when that workspace is destroyed at the end of changeOnDisk. The window's own copy is a
        // separate object, which goes with the reload.
        changeOnDisk([this, id](core::Project& other) { taken_ = other.takeObject(id); });
        // Checked in the window's project, not the other one: by the time changeOnDisk returns,
        // the deletion must have reached the window.
        ASSERT_EQ(project().find(id), nullptr);
    }
    void putBackOnDisk()
    {
        // Needs a deleteOnDisk before it. The move below leaves taken_ null again, so a second
        // call without a new deletion stops here instead of adding a null object.
        ASSERT_NE(taken_, nullptr);
        changeOnDisk([this](core::Project& other) { other.addObject(std::move(taken_)); });
    }
    // An unrelated outside edit, another each time (the same edit again changes nothing): the
    // project is read again, every object stays.
    void touchOnDisk()
    {
        // The counter goes up before the name is built, so the first call gives "of the Guild, 1"
        // and the second "of the Guild, 2". The name is set before changeOnDisk runs because the
        // lambda reads era_ from the fixture.
        era_ = u"of the Guild, "_s + QString::number(++touches_);
        changeOnDisk([this](core::Project& other) { other.calendar().setEraName(era_); });
    }
    // The era name the last outside edit gave.
    const QString& touchedEra() const { return era_; }

    QString status() const { return window().statusBar()->currentMessage(); }

    // ---- Steps on a row of a panel, as the writer's mouse and keyboard take them ----------
    // Clicks the row showing the text; the view has the focus and the row is current.
    QAbstractItemView* clickRowHolding(const QWidget* panel, const QString& text)
    {
        // Null when no visible view shows the text; viewShowing has recorded the failure by then.
        // The null is passed on so that callers can stop before touching the view.
        QAbstractItemView* view = viewShowing(panel, text);
        if (view)
            clickRow(view, rowHolding(view, text));
        return view;
    }
    void doubleClickRowHolding(const QWidget* panel, const QString& text)
    {
        // The row is clicked once before the double click, which makes it current. Its rectangle
        // is then looked up afresh instead of being kept from before the click.
        QAbstractItemView* view = clickRowHolding(panel, text);
        ASSERT_NE(view, nullptr);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->visualRect(rowHolding(view, text)).center());
        settle();
    }
    void pressOnRowHolding(const QWidget* panel, const QString& text, Qt::Key key)
    {
        // The click comes first because a key press goes to the widget with the focus, and the
        // panel's shortcut acts on the current row. Without it, Delete or F2 could land on another
        // row or another widget.
        ASSERT_NE(clickRowHolding(panel, text), nullptr);
        pressKey(key);
    }
    // Right-clicks the row and chooses the entry of the context menu that opens.
    void chooseOnRowHolding(const QWidget* panel, const QString& text, const QString& entry)
    {
        QAbstractItemView* view = clickRowHolding(panel, text);
        ASSERT_NE(view, nullptr);
        const QPoint at = view->visualRect(rowHolding(view, text)).center();
        // Armed before the event is sent, because the menu opens and runs inside sendEvent. By the
        // time that call returns, the choice has been made and any question that follows it
        // answered.
        chooseInNextMenu(entry);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        settle();
    }
    // Chooses the task board the Board dock shows.
    void showBoard(const QString& board)
    {
        QComboBox* chooser = nullptr;
        // The chooser is told apart from other combo boxes in the panel by its tooltip. The text
        // goes through the board's own tr(), so the match holds in whatever language the window
        // runs.
        for (QComboBox* combo : panels().kanban->findChildren<QComboBox*>())
            if (combo->toolTip() == KanbanBoard::tr("Choose which task board to show"))
                chooser = combo;
        ASSERT_NE(chooser, nullptr);
        // Typed: a closed combo box jumps to the item its name starts with.
        QTest::keyClicks(chooser, board);
        settle();
        // Typing selects by prefix, so a name that matches nothing, or matches an earlier item
        // first, would leave another board shown. The check catches that before a test looks for a
        // card on the wrong board.
        ASSERT_EQ(chooser->currentText(), board);
    }
    // Shows the gallery's picture in the media viewer and clicks the middle of the picture
    // with the text tool.
    void annotateThePicture(const QString& caption = u"Evermere and the lower river"_s)
    {
        // The order matters: the Gallery dock is raised first so that the row is visible to
        // viewShowing, and its double click brings the picture to the viewer. The Media dock is
        // raised after that, so that the tool button and the picture can be clicked.
        raiseDock(u"Gallery"_s);
        doubleClickRowHolding(panels().gallery, caption);
        raiseDock(u"Media"_s);
        MediaViewer* viewer = panels().mediaViewer;
        for (QToolButton* button : viewer->findChildren<QToolButton*>())
            if (button->text() == MediaViewer::tr("Text"))
                click(button);
        auto* picture = viewer->findChild<AnnotationView*>();
        ASSERT_NE(picture, nullptr);
        // The click goes to the viewport because that is the widget which receives mouse events in
        // a scrolling view. With the text tool chosen it opens the question for the note's text.
        click(picture->viewport());
    }

    // Nothing was changed: no step to undo, nothing unsaved.
    void expectUnchanged()
    {
        // The two checks cover different traces: a direct write that marks the workspace shows in
        // the first, an undoable command in the second. Reading an outside edit in must leave both
        // clear, so what remains would come from the handler.
        EXPECT_FALSE(window().workspace().isModified());
        EXPECT_FALSE(window().workspace().undoStack().canUndo());
    }

    // What a fresh program run reads from the project file after the window saved.
    std::unique_ptr<app::Workspace> savedAndReread()
    {
        // Saving comes first, so the second workspace sees what the window wrote and not what it
        // holds in memory. The folders differ from those of changeOnDisk, which keeps the two
        // helper workspaces apart.
        save();
        auto reread = app::Workspace::openWithLayout(
            projectFile(), {folder().filePath(u"reread/copies"_s),
                            folder().filePath(u"reread/backups"_s), u"20260101-000000000"_s});
        EXPECT_TRUE(reread.has_value());
        // Null after a failed opening. The failure is recorded above without stopping the test, so
        // callers assert on the pointer before using it.
        return reread ? std::move(*reread) : nullptr;
    }

    // Owns the object between deleteOnDisk and putBackOnDisk and is null otherwise. There is room
    // for one object, so deletions and returns have to alternate.
    std::unique_ptr<core::ContentObject> taken_;
    QString era_;
    // Never reset within a test, so a loop that touches the project once per case gives a
    // different era name each time. GoogleTest builds a new fixture for each test, and the count
    // starts again from 0 there.
    int touches_ = 0;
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
    // Points are given in map coordinates and converted by the view at the moment of the click, so
    // the tests do not depend on the size of the dock.
    const auto clickOnMap = [maps](core::MapPoint point) {
        QTest::mouseClick(maps->view(), Qt::LeftButton, {},
                          maps->view()->toWidgetPoint(point).toPoint());
    };
    struct Case
    {
        const char* name;
        std::function<void()> act;
    };
    // Each case starts from the same map, because the loop puts it back after the deletion. The
    // actions read pin positions when they run, not when this table is built, since each reload
    // replaces the map object.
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
        {"deleting a pin",
         [&] {
             // The point is worked out before the menu is armed and the event sent. Once the
             // question has been answered the map is gone, and its pins could no longer be read.
             const QPoint pin =
                 maps->view()->toWidgetPoint(maps->currentMap()->pins().front().position).toPoint();
             chooseInNextMenu(MapPanel::tr("Delete Pin"));
             QContextMenuEvent event(QContextMenuEvent::Mouse, pin,
                                     maps->view()->mapToGlobal(pin));
             QApplication::sendEvent(maps->view(), &event);
         }},
        {"placing a token",
         [&] {
             clickTool(MapPanel::tr("Click the map to place a token; drag a token to move it"));
             clickOnMap({0.3, 0.7});
         }},
        {"editing a region",
         [&] {
             clickOnMap({0.6, 0.5}); // inside the region "Evermere", away from pins and tokens
             // Inside a lambda the ASSERT leaves the lambda alone. If no region was selected the
             // button is never pressed, asked stays 0, and the loop's check reports the case as
             // well.
             ASSERT_GE(maps->view()->selectedRegion(), 0);
             QTest::mouseClick(maps->editRegionButton(), Qt::LeftButton);
         }},
        {"deleting a region",
         [&] {
             clickOnMap({0.6, 0.5});
             ASSERT_GE(maps->view()->selectedRegion(), 0);
             clickTool(MapPanel::tr("Delete the selected region"));
         }},
        {"travel and routes",
         [&] { clickTool(MapPanel::tr("Edit travel speed and routes between locations")); }},
        {"the grid", [&] { clickTool(MapPanel::tr("Overlay a square or hex battle-map grid")); }},
        {"renaming the map", [&] { clickTool(MapPanel::tr("Rename the current map")); }},
        {"deleting the map", [&] { clickTool(MapPanel::tr("Delete the current map")); }},
    };

    raiseDock(u"Maps"_s);
    const core::ContentId mapId = idOf<core::Map>(u"Evermere"_s);
    // Counts the questions of the current case. Without it, a click that missed its target would
    // look like success: nothing changed because nothing was ever asked.
    int asked = 0;
    const auto meanwhile = [&] {
        ++asked;
        deleteOnDisk(mapId);
    };
    MapPanel::Prompts prompts;
    // Serves both placing and editing a pin. The answer is a complete one that a handler would
    // accept, so an unchanged project shows that the handler noticed the missing map, not that it
    // was handed an empty or cancelled answer.
    prompts.pin = [&](const QString&, const QString&, bool) {
        meanwhile();
        return std::optional<MapPanel::PinAnswer>(MapPanel::PinAnswer{u"Ford"_s, {}, false});
    };
    // The label is written after the deletion, so the token passed in has to belong to the handler
    // and not to the map in the project, which the reload has already freed.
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
    // The answer is filled before the deletion, unlike in the prompts above, because map refers to
    // an object in the project. After meanwhile() the reference would point at freed memory.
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
    // Says yes, so a deletion is really requested. For "deleting the map" the object is then
    // already gone by the other program's hand, and the panel must report that instead of counting
    // it as its own deletion.
    prompts.confirm = [&](const QString&, const QString&) {
        meanwhile();
        return true;
    };
    maps->setPrompts(prompts);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked at the start of each round: after the previous round put the map back, the panel
        // has to show it again, or the next action would work on another map or on none.
        ASSERT_EQ(maps->currentMapId(), mapId);
        asked = 0;
        c.act();
        // Exactly one question per action: 0 means the click did not reach its tool, 2 that the
        // handler asked again after the map had gone.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(status(), goneWhileAskingMessage(u"Evermere"_s));
        EXPECT_EQ(project().find(mapId), nullptr);
        expectUnchanged();
        // Puts back the very object that was taken, so the next round finds the same id, pins and
        // regions. It comes after expectUnchanged, which is meant to judge the state the handler
        // left.
        putBackOnDisk();
    }
}

// The map stays, but the server changes its pins and regions while the writer answers about
// one of them: the answer may no longer be about what the dialog showed, so nothing changes
// and the status bar says so.
TEST_F(PanelDialogsTest, AMapEntryChangedWhileItsDialogIsOpenIsLeftAloneAndReported)
{
    MapPanel* maps = panels().maps;
    raiseDock(u"Maps"_s);
    const core::ContentId mapId = idOf<core::Map>(u"Evermere"_s);
    ASSERT_NE(maps->currentMap(), nullptr);
    // Both lists are copied by value, since each outside edit replaces the map they come from.
    // They serve as the names expected in the messages and as the state restored after each case.
    const std::vector<core::MapPin> pins = maps->currentMap()->pins();
    const std::vector<core::MapRegion> regions = maps->currentMap()->regions();
    ASSERT_FALSE(pins.empty());
    ASSERT_FALSE(regions.empty());
    // Takes both lists by value so that the same originals can be written again and again. The
    // moves inside use up the parameters, which is fine because changeOnDisk runs the change once.
    const auto putOnDisk = [&](std::vector<core::MapPin> pinsNow,
                               std::vector<core::MapRegion> regionsNow) {
        changeOnDisk([&](core::Project& other) {
            auto* map = other.findAs<core::Map>(mapId);
            map->setPins(std::move(pinsNow));
            map->setRegions(std::move(regionsNow));
        });
    };
    // Every pin and region renamed by the server.
    std::vector<core::MapPin> movedPins = pins;
    // Just the label differs: "Evermere" becomes "Evermere (moved)", while positions and shapes
    // stay. Even so small a change has to count as a changed entry, although a click at the old
    // place would still hit it.
    for (core::MapPin& pin : movedPins)
        pin.label += u" (moved)"_s;
    std::vector<core::MapRegion> movedRegions = regions;
    for (core::MapRegion& region : movedRegions)
        region.label += u" (moved)"_s;

    int asked = 0;
    const auto meanwhile = [&] {
        ++asked;
        putOnDisk(movedPins, movedRegions);
    };
    MapPanel::Prompts prompts;
    prompts.pin = [&](const QString&, const QString&, bool) {
        meanwhile();
        return std::optional<MapPanel::PinAnswer>(MapPanel::PinAnswer{u"Ford"_s, {}, false});
    };
    prompts.region = [&](const MapPanel::RegionAnswer& start) {
        meanwhile();
        MapPanel::RegionAnswer answer = start;
        answer.label = u"Old Town"_s;
        return std::optional<MapPanel::RegionAnswer>(answer);
    };
    prompts.confirm = [&](const QString&, const QString&) {
        meanwhile();
        return true;
    };
    maps->setPrompts(prompts);

    // Computed anew for each case, because the map object is replaced twice per round: once while
    // the question is open and once when the lists are restored.
    const auto pinPoint = [maps] {
        return maps->view()->toWidgetPoint(maps->currentMap()->pins().front().position).toPoint();
    };
    // The region holding the point, selected by a click; its name as the dialog shows it.
    const auto selectRegionAt = [maps](core::MapPoint point) {
        QTest::mouseClick(maps->view(), Qt::LeftButton, {},
                          maps->view()->toWidgetPoint(point).toPoint());
        const int index = maps->view()->selectedRegion();
        // The label is copied before the button opens the dialog, since the region carries its new
        // name afterwards. With nothing selected the index is negative and the string empty, which
        // the loop's check on the name turns into a failure.
        return index >= 0 ? maps->currentMap()->regions()[std::size_t(index)].label : QString();
    };
    struct Case
    {
        const char* name;
        // Acts and gives the name of the pin or region the question is about.
        std::function<QString()> act;
    };
    const std::vector<Case> cases{
        {"editing a pin",
         [&] {
             QTest::mouseDClick(maps->view(), Qt::LeftButton, {}, pinPoint());
             // Taken from the copy made at the start, not from the map: by now the pin there is
             // called by its old label plus " (moved)", while the message has to use the name the
             // writer was asked about.
             return pins.front().label;
         }},
        {"deleting a pin",
         [&] {
             const QPoint at = pinPoint();
             chooseInNextMenu(MapPanel::tr("Delete Pin"));
             QContextMenuEvent event(QContextMenuEvent::Mouse, at, maps->view()->mapToGlobal(at));
             QApplication::sendEvent(maps->view(), &event);
             return pins.front().label;
         }},
        {"editing a region",
         [&] {
             const QString region = selectRegionAt({0.6, 0.5});
             QTest::mouseClick(maps->editRegionButton(), Qt::LeftButton);
             return region;
         }},
        {"deleting a region",
         [&] {
             const QString region = selectRegionAt({0.6, 0.5});
             QTest::mouseClick(childWithToolTip<QToolButton>(
                                   maps, MapPanel::tr("Delete the selected region")),
                               Qt::LeftButton);
             return region;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(maps->currentMapId(), mapId);
        asked = 0;
        const QString about = c.act();
        EXPECT_FALSE(about.isEmpty());
        EXPECT_EQ(asked, 1);
        // The expected text carries the old name. A handler that fetched the entry again by its
        // index and reported that one would show the new name and fail here.
        EXPECT_EQ(status(), changedWhileAskingMessage(about));
        const auto* map = project().findAs<core::Map>(mapId);
        ASSERT_NE(map, nullptr);
        // Whole lists are compared, so an applied edit ("Ford", "Old Town"), a deletion, or a
        // return to the old names would each show up, whichever entry it touched.
        EXPECT_EQ(map->pins(), movedPins);
        EXPECT_EQ(map->regions(), movedRegions);
        expectUnchanged();
        // Restores the original labels for the next case. As the lists on disk hold the renamed
        // entries at this point, this is a real change, which changeOnDisk needs in order to see
        // its message.
        putOnDisk(pins, regions);
    }
}

// A reload while the dialog is open brings the map back as a new object: the writer's answer
// goes to it and reaches the disk. It went to the freed copy before and was lost at the save.
TEST_F(PanelDialogsTest, AnswersGivenDuringAReloadReachTheReloadedMapAndTheDisk)
{
    MapPanel* maps = panels().maps;
    raiseDock(u"Maps"_s);
    const core::ContentId mapId = idOf<core::Map>(u"Evermere"_s);
    // The number is kept, not the map, because the map object will have been replaced by the time
    // the new pin is counted.
    const std::size_t pins = maps->currentMap()->pins().size();
    MapPanel::Prompts prompts;
    // The unit "mi" is the mark looked for later; the other values are the map's own. The answer
    // is copied out before touchOnDisk, since the reload frees the map this reference belongs to.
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
    // The map is looked up by id again instead of through a kept pointer. This shows that the
    // answer arrived in the object the reload created, before the save proves the same for the
    // disk.
    EXPECT_EQ(project().findAs<core::Map>(mapId)->distanceUnit(), u"mi"_s);
    EXPECT_EQ(maps->currentMapId(), mapId);
    // Saved, so that the next outside edit is read in at once rather than waiting for review.
    save();
    QTest::mouseClick(maps->pinToolButton(), Qt::LeftButton);
    QTest::mouseClick(maps->view(), Qt::LeftButton, {},
                      maps->view()->toWidgetPoint({0.2, 0.8}).toPoint());
    // One more than at the start: the click placed a single pin, and the reload in between neither
    // lost it nor brought it in twice. The ASSERT also guards the later read of the last pin.
    ASSERT_EQ(project().findAs<core::Map>(mapId)->pins().size(), pins + 1);

    // Covers both answers at once: the unit was saved before the second reload, so it has to
    // survive that as well, and the pin is written by this save.
    const auto reread = savedAndReread();
    ASSERT_NE(reread, nullptr);
    const auto* saved = reread->project()->findAs<core::Map>(mapId);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->distanceUnit(), u"mi"_s);
    EXPECT_EQ(saved->pins().back().label, u"Ford"_s);
    // The outside edit is kept too.
    EXPECT_EQ(reread->project()->calendar().eraName(), touchedEra());
}

TEST_F(PanelDialogsTest, SpreadsheetAnswersFollowTheSheetAsItIsNow)
{
    // Two outcomes on one sheet: an answer that still applies is carried out on the changed sheet,
    // and one about a deleted sheet is dropped. The order is fixed, as the second half deletes the
    // sheet without putting it back.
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
            // Finds the last row that holds a cell, since the sheet may have empty rows below its
            // data. If that is row 5, the new name goes to row 6 and the sheet needs at least 7
            // rows, hence last + 2, as rows count from 0. A sheet that is already longer keeps its
            // length.
            int last = 0;
            for (const core::SpreadsheetCell& cell : sheet->cells())
                last = std::max(last, cell.row);
            sheet->setRowCount(std::max<std::uint32_t>(sheet->rowCount(), last + 2));
            sheet->setCellText(last + 1, 0, u"Aardwen"_s);
        });
        // Returned after the row was added, so the sort has to work on the sheet as it now stands.
        // The headings the dialog was given describe the sheet from before the change.
        return std::optional<SpreadsheetPanel::SortChoice>({0, true, true});
    };
    // Renaming a sheet the server deleted meanwhile changes nothing.
    prompts.text = [&](const QString&, const QString&, const QString&) {
        deleteOnDisk(sheetId);
        return std::optional<QString>(u"Roster"_s);
    };
    sheets->setPrompts(prompts);

    // The entry is armed before the button is pressed, because the menu and the sort question both
    // run inside that click.
    chooseInNextMenu(SpreadsheetPanel::tr("Sort Rows…"));
    QTest::mouseClick(data, Qt::LeftButton);
    const auto* sheet = project().findAs<core::Spreadsheet>(sheetId);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->cellText(0, 0), u"Name"_s);
    // The added name was the last row on disk, so finding it directly under the heading shows that
    // the new row took part in the sort. Row 0 still reads "Name", so the heading stayed out of
    // it.
    EXPECT_EQ(sheet->cellText(1, 0), u"Aardwen"_s);
    EXPECT_EQ(sheets->currentSpreadsheetId(), sheetId);
    // Leaves nothing unsaved, so the deletion during the next question is read in at once, and
    // expectUnchanged at the end judges the rename alone.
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
    using Meanwhile = std::function<void()>;
    // One row per question. The loop finds the object's id, raises the dock, lets answer install
    // the prompts and then runs act, which must bring the question up. Nothing is asked before
    // act.
    struct Case
    {
        const char* name;
        QString dock;
        QString title;
        // Hands the question its answer, which runs `meanwhile` first.
        std::function<void(const Meanwhile& meanwhile)> answer;
        std::function<void()> act;
        // The object, when it is not found by its title.
        std::function<core::ContentId()> object = {};
        // The name the status bar gives it, when it is not the title.
        QString shown = {};
    };
    // The outside change runs before the answer is handed back, so the handler resumes with the
    // project already reloaded. The text is valid, which leaves the missing object as the reason
    // for nothing to happen.
    const auto askedText = [](const Meanwhile& meanwhile, const QString& text) {
        meanwhile();
        return std::optional<QString>(text);
    };
    const auto askedYes = [](const Meanwhile& meanwhile) {
        // Accepts arguments of whatever kind and number, because the panels' confirmations differ
        // in signature: some pass a parent widget and others just strings. The change is held by
        // value, since the panel keeps this function after the call that installed it has
        // returned.
        return [meanwhile](auto&&...) {
            meanwhile();
            return true;
        };
    };
    // Gives back a function instead of an id, so the search runs at the start of its own case, on
    // the project as it is after the earlier reloads. A null id means no such picture, and the
    // loop stops on it.
    const auto mediaCaptioned = [this](const QString& caption) {
        return [this, caption] {
            for (const auto& [id, object] : project().objects())
                if (const auto* media = dynamic_cast<const core::Media*>(object.get()))
                    if (media->caption() == caption)
                        return id;
            return core::ContentId();
        };
    };
    // Comments are told apart by their author here, and the cases leave their title empty. The
    // first comment by that author is taken.
    const auto commentBy = [this](const QString& author) {
        return [this, author] {
            for (const auto& [id, object] : project().objects())
                if (const auto* comment = dynamic_cast<const core::Comment*>(object.get()))
                    if (comment->author() == author)
                        return id;
            return core::ContentId();
        };
    };
    const QString atlas = u"The Evermere Atlas"_s;
    const QString pdf = folder().filePath(u"atlas.pdf"_s);
    // Written once before the cases, so that the path given as the answer to the file question
    // names a file that exists. If the PDF is not attached, the cause is then the deleted source
    // and not a missing file.
    folder().write(u"atlas.pdf"_s, "%PDF-1.4\n%%EOF\n");
    const QString vault = u"Finish the vault scene"_s;
    // The name the status bar uses joins the chapter and the market, while the row in the panel is
    // looked for by "Riverlight Quarterly" alone. That is why the submission cases use two
    // different texts.
    const QString submission = u"Chapter One \u2014 Riverlight Quarterly"_s;
    const QString picture = u"Evermere and the lower river"_s;
    const QString stair = u"The stair moving"_s;
    // A task view's editor and its question before a deletion, both answered through its
    // hooks.
    const auto taskHooks = [&askedYes](auto* view) {
        // The view type is left open, so one helper serves the task list, the board, the agenda
        // and the submissions, each with its own setHooks. The change is kept by value because the
        // hooks are called later, during act.
        return [view, &askedYes](const Meanwhile& meanwhile) {
            // Starts from the interactive hooks and replaces two of them, so whatever else the
            // view may ask keeps its normal function and the set is complete.
            TaskViewHooks hooks = TaskViewHooks::interactive();
            hooks.editTask = [meanwhile](QWidget*, app::Workspace*, core::ContentId) {
                meanwhile();
                return true;
            };
            hooks.confirm = askedYes(meanwhile);
            view->setHooks(hooks);
        };
    };
    // One set of hooks for three cases: editing uses the dialog, deleting the confirmation and
    // attaching the file question. The other two are simply not called, which the count of one
    // question confirms.
    const auto sourceHooks = [this, &askedYes, pdf](const Meanwhile& meanwhile) {
        SourcesPanelHooks hooks = SourcesPanelHooks::interactive();
        hooks.runSourceDialog = [meanwhile](SourceDialog& dialog) {
            // Just the title changes; type, citation key and fields are handed back as the dialog
            // holds them. This is done before the project changes, as a writer would have filled
            // in the form by then.
            dialog.setSource(dialog.sourceType(), u"The Atlas"_s, dialog.citationKey(),
                             dialog.fields());
            meanwhile();
            return true;
        };
        hooks.confirm = askedYes(meanwhile);
        hooks.openFile = [meanwhile, pdf](QWidget*, const QString&, const QString&) {
            meanwhile();
            return pdf;
        };
        panels().sources->setHooks(hooks);
    };
    // Editing and replying both go through askText and deleting through confirm, so one set of
    // prompts covers the three comment cases.
    const auto commentPrompts = [this, &askedYes](const Meanwhile& meanwhile) {
        PanelPrompts prompts = PanelPrompts::dialogs();
        prompts.askText = [meanwhile](QWidget*, const QString&, const QString&,
                                      const QString&) {
            meanwhile();
            return std::optional<QString>(u"Keep it."_s);
        };
        prompts.confirm = askedYes(meanwhile);
        panels().comments->setPrompts(prompts);
    };
    // The chart is selected before the tool button is pressed, as the button acts on the selected
    // chart. The item is looked up for each click, because the list may have been filled again
    // after a reload.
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
                 // The edit is copied out of the chart before the outside change runs. The pointer
                 // leads into the project, and the reload would leave it dangling.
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
             // The capture list mixes two lifetimes: meanwhile is a parameter that ends with the
             // installing call, so it is copied, while askedText lives for the whole test and can
             // be held by reference.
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
        {"deleting a canvas", u"Canvas"_s, u"What the maps remember"_s,
         [&, this](const Meanwhile& meanwhile) {
             CanvasPanelHooks hooks = CanvasPanelHooks::interactive();
             hooks.confirm = askedYes(meanwhile);
             panels().canvas->setHooks(hooks);
         },
         [this] {
             QTest::mouseClick(childWithToolTip<QToolButton>(
                                   panels().canvas, CanvasPanel::tr("Delete the current canvas")),
                               Qt::LeftButton);
         }},
        {"deleting a random table", u"Random Tables"_s, u"What the river gives up"_s,
         [&, this](const Meanwhile& meanwhile) {
             RandomTablePrompts prompts;
             prompts.confirm = askedYes(meanwhile);
             panels().randomTables->setPrompts(prompts);
         },
         [this] {
             // The menu choice is armed first and the row right-clicked second. The helper returns
             // once the menu, the confirmation and the outside deletion inside it are through.
             chooseInNextMenu(RandomTablesPanel::tr("Delete"));
             openRowMenu(panels().randomTables->findChild<QListWidget*>(),
                         u"What the river gives up"_s);
         }},
        {"deleting a stat block", u"Stat Blocks"_s, u"River Warden"_s,
         [&, this](const Meanwhile& meanwhile) {
             StatBlockPrompts prompts;
             prompts.confirm = askedYes(meanwhile);
             panels().statBlocks->setPrompts(prompts);
         },
         [this] {
             chooseInNextMenu(StatBlocksPanel::tr("Delete"));
             openRowMenu(panels().statBlocks->findChild<QListWidget*>(), u"River Warden"_s);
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
             // Renaming from the window's own menus asks through the window's prompts, which are
             // changed in place instead of being set as a whole. The function stays installed
             // after the case, and the entity case replaces it with its own.
             window().prompts().askText = [&, meanwhile](const QString&, const QString&,
                                                           const QString&) {
                 return askedText(meanwhile, u"The Ferry"_s);
             };
         },
         [this] {
             // The document is opened first so that it is the one F2 renames; the key goes to
             // whatever has the focus.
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
        {"editing a source", u"Sources"_s, atlas, sourceHooks,
         [&] { doubleClickRowHolding(panels().sources, atlas); }},
        {"deleting a source", u"Sources"_s, atlas, sourceHooks,
         [&] { pressOnRowHolding(panels().sources, atlas, Qt::Key_Delete); }},
        {"attaching a PDF to a source", u"Sources"_s, atlas, sourceHooks,
         [&] { chooseOnRowHolding(panels().sources, atlas, SourcesPanel::tr("Attach PDF…")); }},
        {"editing a task in the task list", u"Tasks"_s, vault, taskHooks(panels().taskList),
         [&] { doubleClickRowHolding(panels().taskList, vault); }},
        {"deleting a task in the task list", u"Tasks"_s, vault, taskHooks(panels().taskList),
         [&] { pressOnRowHolding(panels().taskList, vault, Qt::Key_Delete); }},
        {"editing a card on the board", u"Board"_s, vault, taskHooks(panels().kanban),
         [&] {
             // The card can be found just on the board being shown, so "Writing" is chosen first.
             // This is repeated in each board case instead of relying on what an earlier case or
             // reload left selected.
             showBoard(u"Writing"_s);
             doubleClickRowHolding(panels().kanban, vault);
         }},
        {"deleting a card on the board", u"Board"_s, vault, taskHooks(panels().kanban),
         [&] {
             showBoard(u"Writing"_s);
             pressOnRowHolding(panels().kanban, vault, Qt::Key_Delete);
         }},
        {"editing a task in the agenda", u"Agenda"_s, vault, taskHooks(panels().agenda),
         [&] { doubleClickRowHolding(panels().agenda, vault); }},
        {"deleting a task in the agenda", u"Agenda"_s, vault, taskHooks(panels().agenda),
         [&] { pressOnRowHolding(panels().agenda, vault, Qt::Key_Delete); }},
        {"editing a submission", u"Submissions"_s, submission,
         taskHooks(panels().submissions),
         [&] { doubleClickRowHolding(panels().submissions, u"Riverlight Quarterly"_s); }},
        {"deleting a submission", u"Submissions"_s, submission,
         taskHooks(panels().submissions),
         [&] {
             pressOnRowHolding(panels().submissions, u"Riverlight Quarterly"_s, Qt::Key_Delete);
         }},
        {"renaming a picture in the gallery", u"Gallery"_s, picture,
         [&, this](const Meanwhile& meanwhile) {
             MediaGalleryHooks hooks = MediaGalleryHooks::interactive();
             hooks.askText = [&, meanwhile](QWidget*, const QString&, const QString&,
                                            const QString&) {
                 return askedText(meanwhile, u"The lower river"_s);
             };
             panels().gallery->setHooks(hooks);
         },
         [&] { pressOnRowHolding(panels().gallery, picture, Qt::Key_F2); },
         mediaCaptioned(picture)},
        {"annotating a picture in the viewer", u"Media"_s, picture,
         [&, this](const Meanwhile& meanwhile) {
             MediaViewerHooks hooks = MediaViewerHooks::interactive();
             hooks.askText = [&, meanwhile](QWidget*, const QString&, const QString&) {
                 return askedText(meanwhile, u"Ford"_s);
             };
             panels().mediaViewer->setHooks(hooks);
         },
         [this] { annotateThePicture(); }, mediaCaptioned(picture)},
        {"editing a language", u"Languages"_s, u"Chart-cant"_s,
         [this](const Meanwhile& meanwhile) {
             panels().languages->setEditorRunner(
                 [meanwhile](const core::LanguageDefinition* current) {
                     // A null pointer stands for a new language, hence the fallback to an empty
                     // definition. The copy is made before the project changes, because current
                     // may lead into the object that is about to go.
                     core::LanguageDefinition edited = current ? *current
                                                               : core::LanguageDefinition();
                     edited.name = u"Cant"_s;
                     meanwhile();
                     return std::optional<core::LanguageDefinition>(edited);
                 });
         },
         [this] { doubleClickRowHolding(panels().languages, u"Chart-cant"_s); }},
        {"deleting a language", u"Languages"_s, u"Chart-cant"_s,
         [&, this](const Meanwhile& meanwhile) {
             panels().languages->setConfirmation(askedYes(meanwhile));
         },
         [this] { pressOnRowHolding(panels().languages, u"Chart-cant"_s, Qt::Key_Delete); }},
        {"editing a comment", u"Comments"_s, {}, commentPrompts,
         [&] { chooseOnRowHolding(panels().comments, stair, CommentsPanel::tr("Edit…")); },
         commentBy(u"Editor"_s), CommentsPanel::tr("Comment")},
        {"replying to a comment", u"Comments"_s, {}, commentPrompts,
         [&] { chooseOnRowHolding(panels().comments, stair, CommentsPanel::tr("Reply…")); },
         commentBy(u"Editor"_s), CommentsPanel::tr("Comment")},
        {"deleting a comment", u"Comments"_s, {}, commentPrompts,
         [&] { pressOnRowHolding(panels().comments, stair, Qt::Key_Delete); },
         commentBy(u"Editor"_s), CommentsPanel::tr("Comment")},
        {"deleting a footnote", u"Footnotes"_s, u"Chapter One"_s,
         [&, this](const Meanwhile& meanwhile) {
             PanelPrompts prompts = PanelPrompts::dialogs();
             prompts.confirm = askedYes(meanwhile);
             panels().footnotes->setPrompts(prompts);
         },
         [this] {
             // A footnote belongs to its document and is no object of its own, so this case
             // deletes the whole of "Chapter One". The document is opened before the dock is
             // raised, so that its notes are listed and one can be selected.
             openDocument(u"Chapter One"_s);
             raiseDock(u"Footnotes"_s);
             FootnotesPanel* footnotes = panels().footnotes;
             ASSERT_GT(footnotes->noteList()->count(), 0);
             clickRow(footnotes->noteList(),
                      footnotes->noteList()->model()->index(0, 0));
             for (QPushButton* button : footnotes->findChildren<QPushButton*>())
                 if (button->text() == FootnotesPanel::tr("Delete"))
                     click(button);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ContentId id;
        // A case with its own finder uses that. The others are matched by the title the program
        // displays, which also covers kinds whose title is put together from several parts.
        if (c.object) {
            id = c.object();
        } else {
            for (const core::ContentId& each : project().ids()) {
                const core::ContentObject* object = project().find(each);
                if (app::objectTitle(object) == c.title)
                    id = each;
            }
        }
        // Stops before a null id reaches deleteOnDisk, where looking for it would find nothing and
        // the case would appear to work.
        ASSERT_FALSE(id.isNull());
        raiseDock(c.dock);
        int asked = 0;
        // Both captured variables belong to this round of the loop. That is long enough, because
        // the question is asked and answered inside the act call below.
        c.answer([&] {
            ++asked;
            deleteOnDisk(id);
        });
        c.act();
        EXPECT_EQ(asked, 1);
        // The name is the one from before the deletion, since the object can no longer be asked
        // for it. Comments have no title in the table, so the panel's own word for them is
        // expected instead.
        EXPECT_EQ(status(), goneWhileAskingMessage(c.shown.isEmpty() ? c.title : c.shown));
        EXPECT_EQ(project().find(id), nullptr);
        expectUnchanged();
        putBackOnDisk();
    }
}

// Plot threads live in the project's list, not as objects: the server takes the thread out of
// that list while the writer answers the question about it.
TEST_F(PanelDialogsTest, PlotThreadsDeletedWhileTheirQuestionIsOpenAreLeftAlone)
{
    const QString thread = u"The Drowned Quarter"_s;
    // A copy by value: it gives the count to compare with and the full list to restore, while the
    // project's own list is replaced at each reload.
    const std::vector<core::PlotThread> threads = project().plotThreads();
    int asked = 0;
    const auto meanwhile = [&] {
        ++asked;
        changeOnDisk([&](core::Project& other) {
            // The list is copied, shortened and set as a whole, which leaves the other threads as
            // they were and in their order. Threads are matched by name because that is also how
            // the test picks the row.
            std::vector<core::PlotThread> left = other.plotThreads();
            std::erase_if(left, [&](const core::PlotThread& t) { return t.name == thread; });
            other.setPlotThreads(std::move(left));
        });
    };
    PlotThreadPrompts prompts;
    prompts.text = [&](const QString&, const QString&, const QString&) {
        meanwhile();
        return std::optional<QString>(u"Drowned"_s);
    };
    prompts.colour = [&](const QColor&, const QString&) {
        // The colour is a valid one, since an invalid QColor is Qt's usual sign for a cancelled
        // colour dialog and would leave the thread alone for the wrong reason.
        meanwhile();
        return QColor(u"#123456"_s);
    };
    prompts.item = [&](const QString&, const QString&, const QStringList& items, int) {
        meanwhile();
        // Picks the first entry offered; value(0) gives an empty string instead of reading out of
        // range if the list is empty.
        return std::optional<QString>(items.value(0));
    };
    prompts.confirm = [&](const QString&, const QString&) {
        meanwhile();
        return true;
    };
    PlotThreadsPanel* panel = panels().plotThreads;
    panel->setPrompts(prompts);

    struct Case
    {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Case> cases{
        {"renaming", [&] { chooseOnRowHolding(panel, thread, PlotThreadsPanel::tr("Rename…")); }},
        {"choosing its colour",
         [&] { chooseOnRowHolding(panel, thread, PlotThreadsPanel::tr("Set Colour…")); }},
        {"choosing its character",
         [&] { chooseOnRowHolding(panel, thread, PlotThreadsPanel::tr("Character Arc…")); }},
        {"deleting", [&] { pressOnRowHolding(panel, thread, Qt::Key_Delete); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raiseDock(u"Plot Threads"_s);
        asked = 0;
        c.act();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(status(), goneWhileAskingMessage(thread));
        // One fewer than at the start: the outside deletion holds, and the late answer neither
        // brought the thread back nor took a second one away, as acting on the old row number
        // could have done.
        EXPECT_EQ(project().plotThreads().size(), threads.size() - 1);
        expectUnchanged();
        // Restores the full list, so the thread returns to its old place and the next case finds
        // the same row.
        changeOnDisk([&](core::Project& other) { other.setPlotThreads(threads); });
    }
}

// The project is read again from disk while the writer answers: the answer goes to the object
// as the project holds it then, and reaches the disk at the next save. Applied to the copy
// from before the reload, it was lost (or written into freed memory).
TEST_F(PanelDialogsTest, AnswersGivenDuringAReloadReachTheObjectAsItIsNow)
{
    // The project is passed in, so the same search serves the window's project and the one read
    // back from disk. The pointer belongs to that project and may be used only until the next
    // reload.
    const auto firstOf = [](const core::Project& project, const auto& matches)
        -> const core::ContentObject* {
        for (const auto& [id, object] : project.objects())
            if (matches(object.get()))
                return object.get();
        return nullptr;
    };
    // Takes the first picture or other media object it meets, without checking its caption,
    // because the cases change that caption. The callers use the result directly, so the project
    // has to hold one.
    const auto picture = [&](const core::Project& project) {
        return dynamic_cast<const core::Media*>(firstOf(project, [](const auto* object) {
            return object->kind() == core::ObjectKind::Media;
        }));
    };
    // An unrelated outside edit, another each time.
    const auto meanwhile = [this] { touchOnDisk(); };
    // Unlike in the deletion tests, applied is a question put to a project, not to the panel. The
    // loop asks it twice: of the window's project after the answer, and of the file after a save.
    struct Case
    {
        const char* name;
        QString dock;
        std::function<void()> answer;
        std::function<void()> act;
        // The answer as the project holds it.
        std::function<bool(const core::Project&)> applied;
    };
    // The cases build on one another: answers are kept and not undone, so a later row works with
    // names an earlier one gave. Reordering or removing rows can leave a later one looking for
    // text that is no longer shown.
    const std::vector<Case> cases{
        {"editing a source", u"Sources"_s,
         [&, this] {
             SourcesPanelHooks hooks = SourcesPanelHooks::interactive();
             hooks.runSourceDialog = [&](SourceDialog& dialog) {
                 dialog.setSource(dialog.sourceType(), u"The Atlas"_s, dialog.citationKey(),
                                  dialog.fields());
                 meanwhile();
                 return true;
             };
             panels().sources->setHooks(hooks);
         },
         [this] { doubleClickRowHolding(panels().sources, u"The Evermere Atlas"_s); },
         [&](const core::Project& project) {
             return firstOf(project, [](const core::ContentObject* object) {
                        return app::objectTitle(object) == u"The Atlas"_s;
                    }) != nullptr;
         }},
        {"renaming a picture in the gallery", u"Gallery"_s,
         [&, this] {
             MediaGalleryHooks hooks = MediaGalleryHooks::interactive();
             hooks.askText = [&](QWidget*, const QString&, const QString&, const QString&) {
                 meanwhile();
                 return std::optional<QString>(u"The lower river"_s);
             };
             panels().gallery->setHooks(hooks);
         },
         [this] {
             pressOnRowHolding(panels().gallery, u"Evermere and the lower river"_s, Qt::Key_F2);
         },
         [&](const core::Project& project) {
             return picture(project)->caption() == u"The lower river"_s;
         }},
        {"annotating a picture in the viewer", u"Media"_s,
         [&, this] {
             MediaViewerHooks hooks = MediaViewerHooks::interactive();
             hooks.askText = [&](QWidget*, const QString&, const QString&) {
                 meanwhile();
                 return std::optional<QString>(u"Ford"_s);
             };
             panels().mediaViewer->setHooks(hooks);
         },
         // The row before renamed it.
         [this] { annotateThePicture(u"The lower river"_s); },
         [&](const core::Project& project) {
             const auto& notes = picture(project)->annotations();
             // Searches all the notes for the text, since the sample picture may carry others and
             // the place of the new one is not what is tested.
             return std::any_of(notes.begin(), notes.end(),
                                [](const auto& note) { return note.text == u"Ford"_s; });
         }},
        {"editing a language", u"Languages"_s,
         [&, this] {
             panels().languages->setEditorRunner(
                 [&](const core::LanguageDefinition* current) {
                     core::LanguageDefinition edited = *current;
                     // The notes are changed and the name is kept. The edit is made on a copy
                     // taken before the reload, so applying it has to find the language again in
                     // the new project.
                     edited.grammarNotes = u"Head-final."_s;
                     meanwhile();
                     return std::optional<core::LanguageDefinition>(edited);
                 });
         },
         [this] { doubleClickRowHolding(panels().languages, u"Chart-cant"_s); },
         [&](const core::Project& project) {
             const auto* language = dynamic_cast<const core::Language*>(
                 firstOf(project, [](const core::ContentObject* object) {
                     return object->kind() == core::ObjectKind::Language;
                 }));
             return language->definition().grammarNotes == u"Head-final."_s;
         }},
        {"editing a comment", u"Comments"_s,
         [&, this] {
             PanelPrompts prompts = PanelPrompts::dialogs();
             prompts.askText = [&](QWidget*, const QString&, const QString&, const QString&) {
                 meanwhile();
                 return std::optional<QString>(u"Keep it."_s);
             };
             panels().comments->setPrompts(prompts);
         },
         [this] {
             chooseOnRowHolding(panels().comments, u"The stair moving"_s,
                                CommentsPanel::tr("Edit…"));
         },
         [&](const core::Project& project) {
             return firstOf(project, [](const core::ContentObject* object) {
                        const auto* comment = dynamic_cast<const core::Comment*>(object);
                        // The cast sorts out objects that are not comments, and the null check
                        // keeps them from being read. The new body is enough to recognise the
                        // comment, as the edit replaced the text it was found by.
                        return comment && comment->body() == u"Keep it."_s;
                    }) != nullptr;
         }},
        {"renaming a plot thread", u"Plot Threads"_s,
         [&, this] {
             PlotThreadPrompts prompts;
             prompts.text = [&](const QString&, const QString&, const QString&) {
                 meanwhile();
                 return std::optional<QString>(u"Drowned"_s);
             };
             panels().plotThreads->setPrompts(prompts);
         },
         [this] {
             chooseOnRowHolding(panels().plotThreads, u"The Drowned Quarter"_s,
                                PlotThreadsPanel::tr("Rename…"));
         },
         [&](const core::Project& project) {
             const auto& threads = project.plotThreads();
             return std::any_of(threads.begin(), threads.end(),
                                [](const auto& thread) { return thread.name == u"Drowned"_s; });
         }},
        {"deleting a footnote", u"Footnotes"_s,
         [&, this] {
             PanelPrompts prompts = PanelPrompts::dialogs();
             prompts.confirm = [&](QWidget*, const QString&, const QString&) {
                 meanwhile();
                 return true;
             };
             panels().footnotes->setPrompts(prompts);
         },
         [this] {
             openDocument(u"Chapter One"_s);
             raiseDock(u"Footnotes"_s);
             FootnotesPanel* footnotes = panels().footnotes;
             ASSERT_GT(footnotes->noteList()->count(), 0);
             // The note is selected and then deleted with the button. The reload comes between the
             // button and the deletion, so the panel has to find the same note again in the
             // reloaded chapter.
             clickRow(footnotes->noteList(), footnotes->noteList()->model()->index(0, 0));
             for (QPushButton* button : footnotes->findChildren<QPushButton*>())
                 if (button->text() == FootnotesPanel::tr("Delete"))
                     click(button);
         },
         [&](const core::Project& project) {
             const auto* chapter = dynamic_cast<const core::Document*>(
                 firstOf(project, [](const core::ContentObject* object) {
                     return app::objectTitle(object) == u"Chapter One"_s;
                 }));
             // Empty after one deletion, so this relies on the sample's "Chapter One" having a
             // single footnote. A second note added to the sample would make the check fail
             // although the right one was deleted.
             return chapter->footnotes().empty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raiseDock(c.dock);
        c.answer();
        c.act();
        // Checked before the save, so a failure tells whether the answer missed the reloaded
        // object or was lost on its way to the file.
        EXPECT_TRUE(c.applied(project())) << "the answer did not reach the reloaded project";
        // The save has a second use: it leaves nothing unsaved, so the outside edit in the next
        // case is read in at once.
        const auto reread = savedAndReread();
        ASSERT_NE(reread, nullptr);
        EXPECT_TRUE(c.applied(*reread->project())) << "the answer did not reach the disk";
        // The save must not overwrite the other program's change with older data. The era name
        // differs for each case, so a value left from an earlier round would not pass.
        EXPECT_EQ(reread->project()->calendar().eraName(), touchedEra());
    }
}

} // namespace
} // namespace ks::desktop
