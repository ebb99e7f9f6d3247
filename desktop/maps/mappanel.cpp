/*
 * Builds the panel's chooser, tool row and canvas, and runs the edits that concern a map as a
 * whole: create, rename, delete, image, grid and travel. A tool button starts a handler, the
 * handler asks its question through prompts_, and the answer becomes a command on the workspace's
 * undo stack. The shared state is currentId_: reloadMaps fills the chooser around it, then
 * showSelectedMap reads it back and feeds the canvas, in that order. A modal question runs its own
 * event loop, so handlers that change an existing map remember its id and title and look it up
 * again with findAfterDialog before touching it.
 */
#include "desktop/maps/mappanel.h"

#include "app/storage/assets.h"
#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "app/timeline/maptimewindow.h"
#include "core/document.h"
#include "core/map.h"
#include "core/media.h"
#include "core/objectcommands.h"
#include "core/objectsof.h"
#include "core/project.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/frame/icons.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/modalprompts.h"
#include "desktop/frame/toolbutton.h"
#include "desktop/maps/mappindialog.h"
#include "desktop/maps/mapregiondialog.h"
#include "desktop/maps/maptraveldialog.h"
#include "desktop/maps/mapview.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QImageReader>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <cmath>

namespace ks::desktop {

namespace {

// Whether anything besides the map shows the picture at that asset path: another map, a media
// item or a document's text.
bool pictureUsedElsewhere(const core::Project& project, const QString& assetPath,
                          const core::ContentId& mapId)
{
    // The map being edited is skipped, since its own use of the picture is about to be replaced.
    // For the others kind() decides which static_cast is valid, so a new kind of object that shows
    // pictures needs a case here, or its picture could be overwritten.
    for (const auto& [id, object] : project.objects()) {
        if (id == mapId)
            continue;
        switch (object->kind()) {
        case core::ObjectKind::Map:
            if (static_cast<const core::Map&>(*object).imageAssetPath() == assetPath)
                return true;
            break;
        case core::ObjectKind::Media:
            if (static_cast<const core::Media&>(*object).assetPath() == assetPath)
                return true;
            break;
        case core::ObjectKind::Document:
            // A plain substring search over the text. A longer path that merely contains this one
            // counts as a use too, which costs no more than a second copy of a picture.
            if (static_cast<const core::Document&>(*object).body().contains(assetPath))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// The file copied over the target through a temporary file that takes the target's place
// only once the whole copy is written, so that a copy that fails leaves the old picture.
bool replaceWithCopy(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Copies in pieces of at most 1 MiB (1 << 20 = 1,048,576 bytes), so a large picture is never
    // held in memory whole. A file of 2.5 MiB takes three reads when each one is filled.
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(qint64(1) << 20);
        // An empty chunk has two meanings: with an error set it is a failed read, without one it
        // is the end of the data and leaves the loop below. A write that takes fewer bytes than
        // the chunk holds, as on a full disk, also gives up the copy.
        if ((chunk.isEmpty() && in.error() != QFileDevice::NoError)
            || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
        if (chunk.isEmpty())
            break;
    }
    // The error is tested once more because a read can deliver some bytes and still fail. Without
    // commit() the QSaveFile drops its temporary file when it goes out of scope, and the target
    // stays as it was.
    return in.error() == QFileDevice::NoError && out.commit();
}

// Asks for the grid's kind and column count in a small modal form. The result is empty when the
// form is cancelled, so callers can tell that from choosing "None".
std::optional<std::pair<core::MapGridKind, int>> askGrid(QWidget* parent, core::MapGridKind kind,
                                                         int columns)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(MapPanel::tr("Map Grid"));
    auto* form = new QFormLayout(&dialog);
    auto* grid = new QComboBox(&dialog);
    grid->addItems({MapPanel::tr("None"), MapPanel::tr("Square"), MapPanel::tr("Hex")});
    // The combo's rows stand for the enum's values 0, 1 and 2 in the order added above, and the
    // return below casts the row back. Keep both in step when a kind is added. The clamp keeps a
    // stored value outside that range on a real row: 5 would select row 2, "Hex".
    grid->setCurrentIndex(std::clamp(int(kind), 0, 2));
    auto* count = new QSpinBox(&dialog);
    // The range must be set before the value, because the spin box limits the value to it. A
    // stored count of 150 is therefore shown, and on OK returned, as 100.
    count->setRange(1, 100);
    count->setValue(columns);
    count->setToolTip(MapPanel::tr("Number of grid cells across the map's width"));
    form->addRow(MapPanel::tr("Grid:"), grid);
    form->addRow(MapPanel::tr("Columns:"), count);
    auto* box = ui::okCancelButtons(&dialog);
    form->addRow(box);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return std::pair{core::MapGridKind(grid->currentIndex()), count->value()};
}

} // namespace

// Installs the default prompts, lays out the tools and then connects them with the canvas. No
// workspace is known yet, so nothing is shown until setSession is called.
MapPanel::MapPanel(QWidget* parent) : QWidget(parent)
{
    // The defaults capture only the panel and run when a handler asks, not here. Each reports a
    // cancelled question in its return value: an empty optional, false or an empty string.
    prompts_.text = [this](const QString& title, const QString& label,
                           const QString& text) -> std::optional<QString> {
        return askTextLine(this, title, label, text);
    };
    prompts_.confirm = [this](const QString& title, const QString& text) {
        return askQuestion(this, title, text, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    prompts_.warn = [this](const QString& title, const QString& text) {
        showWarning(this, title, text);
    };
    prompts_.openImage = [this] {
        return QFileDialog::getOpenFileName(this, tr("Set Map Image"), QString(),
                                            tr("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    };
    prompts_.grid = [this](core::MapGridKind kind, int columns) {
        return askGrid(this, kind, columns);
    };
    prompts_.pin = [this](const QString& label, const QString& note,
                          bool allowDelete) -> std::optional<PinAnswer> {
        MapPinDialog dialog(label, note, allowDelete, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return PinAnswer{dialog.label(), dialog.note(), dialog.deleteRequested()};
    };
    // Uses workspace_ without a test. The panel's own handlers ask this only after currentMap()
    // has returned a map, which proves that a workspace is set; a new caller has to keep to that.
    prompts_.region = [this](const RegionAnswer& start) -> std::optional<RegionAnswer> {
        MapRegionDialog dialog(workspace_->project(), &workspace_->libraries(), currentId_, this);
        dialog.setRegion(start.label, start.locationId, start.subMapId, start.layer);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return RegionAnswer{dialog.label(), dialog.locationId(), dialog.subMapId(),
                            dialog.layer()};
    };
    // The token is edited in place, so handlers pass a token of their own and never one inside the
    // map. A cancelled form then leaves the map as it was.
    prompts_.token = [this](core::MapToken& token) { return promptTokenDetails(token); };
    prompts_.travel = [this](const core::Map& map) -> std::optional<TravelAnswer> {
        MapTravelDialog dialog(workspace_->project(), map.travelSpeedPerHour(),
                               map.distanceUnit(), map.widthDistance(), map.routes(), this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return TravelAnswer{dialog.travelSpeedPerHour(), dialog.distanceUnit(),
                            dialog.widthDistance(), dialog.routes()};
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    chooser_ = new QComboBox(this);
    row->addWidget(chooser_, 1);
    view_ = new MapView(this);
    // Appends a button to the row, so the order of the calls below is the order on screen. It
    // captures locals by reference and must not outlive the constructor.
    auto tool = [&](int glyph, const QString& toolTip, bool checkable) {
        QToolButton* button = ui::iconToolButton(this, glyph, toolTip);
        button->setCheckable(checkable);
        row->addWidget(button);
        return button;
    };
    connect(tool(ui::Add, tr("New Map — create a map"), false), &QToolButton::clicked, this,
            &MapPanel::createMap);
    connect(tool(ui::Rename, tr("Rename the current map"), false), &QToolButton::clicked, this,
            &MapPanel::renameMap);
    connect(tool(ui::Delete, tr("Delete the current map"), false), &QToolButton::clicked, this,
            &MapPanel::deleteMap);
    connect(tool(ui::Image, tr("Set the map's background image"), false),
            &QToolButton::clicked, this, &MapPanel::setBaseImage);
    connect(tool(ui::Travel, tr("Edit travel speed and routes between locations"), false),
            &QToolButton::clicked, this, &MapPanel::editTravel);
    connect(tool(ui::Layers, tr("Show or hide region layers"), false), &QToolButton::clicked,
            this, &MapPanel::showLayersMenu);
    connect(tool(ui::Grid, tr("Overlay a square or hex battle-map grid"), false),
            &QToolButton::clicked, this, &MapPanel::editGrid);
    // The checkable tools switch a mode of the canvas instead of starting an action, so they are
    // wired through toggled further down and not through clicked.
    regionTool_ = tool(ui::Region, tr("Click points on the map to outline a region"), true);
    pinTool_ = tool(ui::Pin, tr("Click the map to drop a labelled pin"), true);
    tokenTool_ =
        tool(ui::Token, tr("Click the map to place a token; drag a token to move it"), true);
    QToolButton* measureTool = tool(ui::Measure,
                                    tr("Measure distance and travel time between two points (set "
                                       "the map width in Travel… first)"),
                                    true);
    QToolButton* playerTool = tool(ui::Reveal,
                                   tr("Show only regions revealed to players; right-click a "
                                      "region to reveal or hide it"),
                                   true);
    editRegionButton_ = tool(ui::Rename, tr("Edit the selected region"), false);
    deleteRegionButton_ = tool(ui::Delete, tr("Delete the selected region"), false);
    // Nothing is selected at the start. From then on onSelectionChanged switches both buttons with
    // the canvas's selection.
    editRegionButton_->setEnabled(false);
    deleteRegionButton_->setEnabled(false);
    connect(editRegionButton_, &QToolButton::clicked, this, &MapPanel::editRegion);
    connect(deleteRegionButton_, &QToolButton::clicked, this, &MapPanel::deleteRegion);
    layout->addLayout(row);
    layout->addWidget(view_, 1);

    connect(regionTool_, &QToolButton::toggled, view_, &MapView::setDrawingMode);
    connect(pinTool_, &QToolButton::toggled, view_, &MapView::setPinPlacingMode);
    connect(tokenTool_, &QToolButton::toggled, view_, &MapView::setTokenPlacingMode);
    connect(measureTool, &QToolButton::toggled, view_, &MapView::setMeasureMode);
    connect(playerTool, &QToolButton::toggled, view_, &MapView::setPlayerView);
    // The way back from canvas to button, for a mode that the canvas changes by itself. The
    // blocker keeps setChecked from emitting toggled, which would send the same mode to the canvas
    // a second time.
    auto mirror = [this](QToolButton* button) {
        return [button](bool on) {
            const QSignalBlocker blocker(button);
            button->setChecked(on);
        };
    };
    connect(view_, &MapView::drawingModeChanged, this, mirror(regionTool_));
    connect(view_, &MapView::pinPlacingModeChanged, this, mirror(pinTool_));
    connect(view_, &MapView::tokenPlacingModeChanged, this, mirror(tokenTool_));
    connect(view_, &MapView::measureModeChanged, this, mirror(measureTool));
    connect(view_, &MapView::playerViewChanged, this, mirror(playerTool));

    // A choice made by the user or by selectMap arrives here. reloadMaps blocks this signal while
    // it refills the chooser, so its callers call showSelectedMap themselves.
    connect(chooser_, &QComboBox::currentIndexChanged, this, &MapPanel::showSelectedMap);
    connect(view_, &MapView::selectionChanged, this, &MapPanel::onSelectionChanged);
    connect(view_, &MapView::regionActivated, this, &MapPanel::onRegionActivated);
    connect(view_, &MapView::regionDrawn, this, &MapPanel::onRegionDrawn);
    connect(view_, &MapView::pinPlaced, this, &MapPanel::onPinPlaced);
    connect(view_, &MapView::pinActivated, this, &MapPanel::onPinActivated);
    connect(view_, &MapView::regionContextMenuRequested, this, &MapPanel::showRegionMenu);
    connect(view_, &MapView::pinContextMenuRequested, this, &MapPanel::showPinMenu);
    connect(view_, &MapView::tokenPlaced, this, &MapPanel::onTokenPlaced);
    connect(view_, &MapView::tokenMoved, this, &MapPanel::onTokenMoved);
    connect(view_, &MapView::tokenActivated, this, &MapPanel::onTokenActivated);
    connect(view_, &MapView::tokenContextMenuRequested, this, &MapPanel::showTokenMenu);
}

void MapPanel::setPrompts(Prompts prompts)
{
    prompts_ = std::move(prompts);
}

// Switches the panel to another workspace, or to none when given null. The old id is dropped first
// so that it is not looked up in the new project; reloadMaps then picks the first map, if there is
// one.
void MapPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    currentId_ = {};
    reloadMaps();
    showSelectedMap();
}

// Takes up changes made to the project outside the panel. The current map stays chosen as long as
// it is still in the list.
void MapPanel::refresh()
{
    reloadMaps();
    showSelectedMap();
}

// Moves the chooser only; its signal then makes showSelectedMap do the rest. An id that is not in
// the list changes nothing, and neither does the map already chosen.
void MapPanel::selectMap(const core::ContentId& id)
{
    const int index = chooser_->findData(id.toString());
    if (index >= 0)
        chooser_->setCurrentIndex(index);
}

// Looks the map up by id at each call, because undo or a reload can remove the object behind a
// kept pointer. The result is null without a workspace, without a chosen map, or when the lookup
// finds no map, so callers test it before use.
core::Map* MapPanel::currentMap() const
{
    if (!workspace_ || currentId_.isNull())
        return nullptr;
    return workspace_->project()->findAs<core::Map>(currentId_);
}

void MapPanel::reloadMaps()
{
    // Without the blocker, clear() and the first addItem would each change the current index and
    // run showSelectedMap on a half-filled list, overwriting currentId_ before it is searched for
    // below.
    const QSignalBlocker blocker(chooser_);
    chooser_->clear();
    if (!workspace_) {
        currentId_ = {};
        return;
    }
    for (const core::Map* map : core::objectsOf<core::Map>(*workspace_->project()))
        chooser_->addItem(map->title(), map->id().toString());
    // Keeps the current map if it is still listed, otherwise falls back to the first. With A, B
    // and C listed and B deleted, findData gives -1, index becomes 0 and A is chosen. An empty
    // list leaves -1, which makes currentId_ null.
    int index = currentId_.isNull() ? -1 : chooser_->findData(currentId_.toString());
    if (index < 0 && chooser_->count() > 0)
        index = 0;
    chooser_->setCurrentIndex(index);
    // Written here as well because the blocked signal cannot do it; otherwise currentId_ could go
    // on naming a map that is gone.
    currentId_ = index < 0 ? core::ContentId()
                           : core::ContentId(QUuid::fromString(chooser_->itemData(index).toString()));
}

// Brings the canvas in line with the chooser. It runs from the chooser's signal and directly after
// each reloadMaps, and reads the picture from disk each time, so a picture replaced under the same
// name shows up as well.
void MapPanel::showSelectedMap()
{
    const int index = chooser_->currentIndex();
    currentId_ = index < 0 ? core::ContentId()
                           : core::ContentId(QUuid::fromString(chooser_->itemData(index).toString()));
    QImage image;
    QString problem;
    const core::Map* map = currentMap();
    // The tests depend on their order: a map that was found implies a workspace, which the folder
    // test then uses. A project without a folder has nothing to resolve the path against, so its
    // map is shown without a picture and without a message.
    if (map && !map->imageAssetPath().isEmpty() && !workspace_->folderPath().isEmpty()) {
        // The path is project data, which another program may have written: only a file of
        // the project is shown, as for every other asset.
        const QString shown = map->imageAssetPath();
        if (const auto path = app::resolveProjectPath(workspace_->folderPath(), shown)) {
            QImageReader reader(*path);
            image = reader.read();
            // Both values go into one arg() call, so a file name that itself contains "%2" is not
            // taken for the second placeholder.
            if (image.isNull())
                problem = tr("The base image “%1” could not be shown: %2.")
                              .arg(shown, reader.errorString());
        } else {
            problem = tr("The base image “%1” lies outside the project folder, so it is not "
                         "shown.")
                          .arg(shown);
        }
    }
    view_->setMap(map, image, problem);
    // Hidden layers belong to the panel and not to the map. They are emptied at each pass, so
    // layer names of one map do not hide regions of another; an edit comes through here too and
    // shows all layers again.
    hiddenLayers_.clear();
    view_->setHiddenLayers(hiddenLayers_);
}

// To be called after the command is pushed. The list is rebuilt first because an edit can change a
// title or add or remove a map, and showSelectedMap relies on the chooser's index.
void MapPanel::afterEdit()
{
    reloadMaps();
    showSelectedMap();
}

void MapPanel::showEdited(const core::ContentId& mapId)
{
    // Set before the reload, because reloadMaps selects whatever map currentId_ names at that
    // moment.
    currentId_ = mapId;
    afterEdit();
}

void MapPanel::createMap()
{
    if (!workspace_)
        return;
    const auto title = prompts_.text(tr("New Map"), tr("Title:"), tr("World"));
    // The workspace is tested again because the session can be replaced or closed while the
    // question is open.
    if (!title || title->isEmpty() || !workspace_)
        return;
    auto map = std::make_unique<core::Map>(core::ContentId::generate(), *title);
    // The id is read before the move below, after which the local pointer is empty.
    const core::ContentId id = map->id();
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(map)));
    showEdited(id);
}

// An empty title is treated like a cancelled question, so a map cannot lose its title here.
void MapPanel::renameMap()
{
    const core::Map* shown = currentMap();
    if (!shown)
        return;
    // Copied out of the map, since shown may no longer be valid once the dialog returns.
    const core::ContentId mapId = shown->id();
    const QString before = shown->title();
    const auto title = prompts_.text(tr("Rename Map"), tr("Title:"), before);
    if (!title || title->isEmpty())
        return;
    core::Map* map = findAfterDialog<core::Map>(workspace_, mapId, before, statusOf(this));
    // Compared with the title as it is now, so that no undo step is made for a name the map
    // already has.
    if (!map || *title == map->title())
        return;
    workspace_->undoStack().push(std::make_unique<core::SetMapTitleCommand>(map, *title));
    showEdited(mapId);
}

void MapPanel::deleteMap()
{
    const core::Map* shown = currentMap();
    if (!shown)
        return;
    const core::ContentId mapId = shown->id();
    const QString title = shown->title();
    if (!prompts_.confirm(tr("Delete Map"), tr("Delete the map \"%1\"?").arg(title)))
        return;
    // Only asks whether the map is still there. The command finds it by id, so the pointer is not
    // kept.
    if (!findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this)))
        return;
    workspace_->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace_->project(), mapId));
    // With no current id, reloadMaps falls back to the first map left. showEdited would not fit
    // here, as the edited map no longer exists.
    currentId_ = {};
    afterEdit();
}

// Stores the chosen picture in the project's assets folder and points the map at it with a
// relative path. The file is put in place before the command is pushed, so the canvas can load it
// at once; a failed copy ends without any command.
void MapPanel::setBaseImage()
{
    const core::Map* shown = currentMap();
    if (!shown)
        return;
    const core::ContentId mapId = shown->id();
    const QString title = shown->title();
    if (workspace_->folderPath().isEmpty()) {
        prompts_.warn(tr("Set Image"),
                      tr("Save the project first so the base image can be stored in its assets "
                         "folder."));
        return;
    }
    const QString chosen = prompts_.openImage();
    if (chosen.isEmpty())
        return;
    // Looked up before anything is copied: a map deleted meanwhile gets no picture.
    core::Map* map = findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this));
    if (!map)
        return;
    const QString folder = workspace_->folderPath();
    const QString assets = folder + QStringLiteral("/assets");
    // mkpath also succeeds when the folder already exists, so this stops only when there is no
    // folder to copy into.
    if (!QDir().mkpath(assets)) {
        prompts_.warn(tr("Set Image"), tr("Could not create the assets folder."));
        return;
    }
    // Only the file's own name is kept: a picture World.png from any folder gets the target
    // World.png in the assets folder and the stored path "assets/World.png".
    const QString name = QFileInfo(chosen).fileName();
    const QString target = QDir(assets).filePath(name);
    // Compared as resolved paths too: removing the target when it is the chosen file under
    // another spelling would destroy the picture.
    const QString chosenCanonical = QFileInfo(chosen).canonicalFilePath();
    // The plain comparison also works for files that do not exist. canonicalFilePath() is empty
    // for those, and without the test for empty two missing files would count as the same one.
    const bool same = QDir::cleanPath(chosen) == QDir::cleanPath(target)
                      || (!chosenCanonical.isEmpty()
                          && chosenCanonical == QFileInfo(target).canonicalFilePath());
    QString relative = QStringLiteral("assets/") + name;
    if (!same) {
        bool copied = false;
        // Overwriting in place is allowed only when the name is free or no other object shows that
        // picture. The existence test comes first and spares the search through the project when
        // there is nothing to overwrite.
        if (QFileInfo::exists(target) && pictureUsedElsewhere(*workspace_->project(), relative, mapId)) {
            // Another map, a media item or a text shows the picture of that name: the new one
            // goes in beside it under a name of its own.
            const auto imported = app::importAsset(*workspace_, chosen);
            copied = imported.has_value();
            if (copied)
                relative = *imported;
        } else {
            copied = replaceWithCopy(chosen, target);
            // Only a file that has really been put in place is passed on to the workspace.
            if (copied)
                workspace_->adoptOwnFiles({relative});
        }
        if (!copied) {
            prompts_.warn(tr("Set Image"), tr("Could not copy the image into the project."));
            return;
        }
    } else {
        // The chosen file already lies where it belongs, so nothing is copied.
        workspace_->adoptOwnFiles({relative});
    }
    // The warnings above are dialogs too.
    map = findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this));
    if (!map)
        return;
    // Pushed without comparing the paths, unlike the title in renameMap: a new picture of the same
    // name leaves the path equal although the content differs.
    workspace_->undoStack().push(std::make_unique<core::SetMapImageCommand>(map, relative));
    currentId_ = mapId;
    reloadMaps();
    showSelectedMap();
}

// Asks for the grid and pushes a command only if the kind or the column count differs from what
// the map holds now. The map is shown again either way, since another one may have come up while
// the form was open.
void MapPanel::editGrid()
{
    const core::Map* shown = currentMap();
    if (!shown)
        return;
    const core::ContentId mapId = shown->id();
    const QString title = shown->title();
    const auto answer = prompts_.grid(shown->gridKind(), int(shown->gridColumns()));
    if (!answer)
        return;
    core::Map* map = findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this));
    if (!map)
        return;
    if (answer->first != map->gridKind() || answer->second != map->gridColumns())
        workspace_->undoStack().push(
            std::make_unique<core::SetMapGridCommand>(map, answer->first, answer->second));
    showEdited(mapId);
}

// Can push two commands, one for speed, unit and width and one for the routes, each only if its
// part changed. Raising the speed from 30 to 40 with the routes untouched pushes just the first.
void MapPanel::editTravel()
{
    const core::Map* shown = currentMap();
    if (!shown)
        return;
    const core::ContentId mapId = shown->id();
    const QString title = shown->title();
    const auto answer = prompts_.travel(*shown);
    if (!answer)
        return;
    // The answer is compared with the map as it is now: a reload while the dialog was open
    // may have brought other values, and the writer's choice is what counts.
    core::Map* map = findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this));
    if (!map)
        return;
    // NaN never equals itself, so a stored NaN counts as a change and is replaced.
    if (!(answer->speedPerHour == map->travelSpeedPerHour()) || answer->unit != map->distanceUnit()
        || !(answer->widthDistance == map->widthDistance()))
        workspace_->undoStack().push(std::make_unique<core::SetMapTravelSettingsCommand>(
            map, answer->speedPerHour, answer->unit, answer->widthDistance));
    if (answer->routes != map->routes())
        workspace_->undoStack().push(
            std::make_unique<core::SetMapRoutesCommand>(map, answer->routes));
    showEdited(mapId);
}

// Works on the map shown at the time of the call; the ids are not kept for later. Without a map
// the highlight is cleared.
void MapPanel::setTimeWindow(const std::vector<core::ContentId>& locationIds)
{
    const core::Map* map = currentMap();
    if (!map) {
        view_->setHighlightedRegions({});
        return;
    }
    std::vector<core::ContentId> ids;
    for (const core::ContentId& id : locationIds) {
        // Null ids name no location. Regions without a link carry a null id too, so these are left
        // out before the two are compared.
        if (!id.isNull())
            ids.push_back(id);
    }
    QSet<int> indexes;
    for (int index : app::regionsLinkedTo(*map, ids))
        indexes.insert(index);
    view_->setHighlightedRegions(indexes);
}

} // namespace ks::desktop
