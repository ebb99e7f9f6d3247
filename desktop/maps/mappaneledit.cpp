// The map panel's edits of pins, regions and tokens, its context menus, the token form and
// the layer menu. Each edit copies one list from the map, changes the copy and pushes it.

#include "desktop/maps/mappanel.h"

#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/project.h"
#include "desktop/frame/besidepointer.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/maps/mapview.h"

#include <QAction>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QUuid>

namespace ks::desktop {

namespace {

// Checks an index that came from the canvas or a menu. A list of three accepts 0 to 2 and refuses
// 3 and -1, and an empty list refuses everything. The sign is tested before the cast, which would
// turn -1 into a huge number.
template <typename List>
bool validIndex(const List& list, int index)
{
    return index >= 0 && std::size_t(index) < list.size();
}

} // namespace

// Last step of the pin edits: the list passed in replaces the map's whole pin list as one undo
// step, and the map is shown again. The map pointer has to come from a lookup made after the last
// dialog.
void MapPanel::pushPins(core::Map* map, std::vector<core::MapPin> pins)
{
    workspace_->undoStack().push(std::make_unique<core::SetMapPinsCommand>(map, std::move(pins)));
    showEdited(map->id());
}

// The same step for regions, shared by drawing, editing, deleting and revealing.
void MapPanel::pushRegions(core::Map* map, std::vector<core::MapRegion> regions)
{
    workspace_->undoStack().push(
        std::make_unique<core::SetMapRegionsCommand>(map, std::move(regions)));
    showEdited(map->id());
}

// The same step for tokens. Moving a token comes through here too, so each reported move pushes a
// command of its own.
void MapPanel::pushTokens(core::Map* map, std::vector<core::MapToken> tokens)
{
    workspace_->undoStack().push(
        std::make_unique<core::SetMapTokensCommand>(map, std::move(tokens)));
    showEdited(map->id());
}

// The position is held while the dialog is open and used only once the map has been found again. A
// new pin touches no existing entry, so a check on the map is enough here.
void MapPanel::onPinPlaced(core::MapPoint position)
{
    const core::Map* shown = currentMap();
    if (!shown)
        return;
    const core::ContentId mapId = shown->id();
    const QString title = shown->title();
    // False because there is no pin to delete yet.
    const auto answer = prompts_.pin({}, {}, false);
    if (!answer)
        return;
    core::Map* map = findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this));
    if (!map)
        return;
    auto pins = map->pins();
    // Appended at the end, so the indexes of the other pins stay the same.
    pins.push_back({position, answer->label, answer->note});
    pushPins(map, std::move(pins));
}

// Edits or deletes an existing pin, depending on how the dialog was left. The pin's position is
// not part of the answer and is kept.
void MapPanel::onPinActivated(int index)
{
    const core::Map* shown = currentMap();
    if (!shown || !validIndex(shown->pins(), index))
        return;
    const core::ContentId mapId = shown->id();
    const QString title = shown->title();
    // A copy, not a reference: the list can be replaced while the dialog is open, and the old
    // values are needed afterwards to recognise the entry.
    const core::MapPin pin = shown->pins()[std::size_t(index)];
    const auto answer = prompts_.pin(pin.label, pin.note, true);
    if (!answer)
        return;
    core::Map* map = findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this));
    // Finding the map is not enough, as the index may mean something else by now. If pin 0 was
    // deleted meanwhile, the former pin 2 is at 1. The entry is therefore compared with the copy
    // taken before the dialog.
    if (!map || !sameEntryAfterDialog(map->pins(), index, pin, pinName(pin), statusOf(this)))
        return;
    auto pins = map->pins();
    // A request to delete wins over any text changed in the same dialog.
    if (answer->deleteRequested) {
        pins.erase(pins.begin() + index);
    } else {
        pins[std::size_t(index)].label = answer->label;
        pins[std::size_t(index)].note = answer->note;
    }
    pushPins(map, std::move(pins));
}

// A name for questions and messages only; the stored label stays empty.
QString MapPanel::pinName(const core::MapPin& pin)
{
    return pin.label.isEmpty() ? tr("(unlabelled)") : pin.label;
}

QString MapPanel::regionName(const core::MapRegion& region)
{
    return region.label.isEmpty() ? tr("(unnamed)") : region.label;
}

// Deletes a pin after a question. Map and entry are checked again after the answer just as in
// onPinActivated, because erasing by a stale index would remove a different pin.
void MapPanel::deletePin(int index)
{
    const core::Map* shown = currentMap();
    if (!shown || !validIndex(shown->pins(), index))
        return;
    const core::ContentId mapId = shown->id();
    const QString title = shown->title();
    const core::MapPin pin = shown->pins()[std::size_t(index)];
    if (!prompts_.confirm(tr("Delete Pin"), tr("Delete the pin \"%1\"?").arg(pinName(pin))))
        return;
    core::Map* map = findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this));
    if (!map || !sameEntryAfterDialog(map->pins(), index, pin, pinName(pin), statusOf(this)))
        return;
    auto pins = map->pins();
    pins.erase(pins.begin() + index);
    pushPins(map, std::move(pins));
}

void MapPanel::showPinMenu(int index, const QPoint& globalPos)
{
    if (!currentMap())
        return;
    // The menu lives on the stack, since exec() returns only after it has closed. The entries
    // carry the index alone, and the methods they call check it again.
    QMenu menu(this);
    menu.addAction(tr("Edit Pin…"), this, [this, index] { onPinActivated(index); });
    menu.addAction(tr("Delete Pin"), this, [this, index] { deletePin(index); });
    menu.exec(globalPos);
}

void MapPanel::onRegionDrawn(const std::vector<core::MapPoint>& points)
{
    const core::Map* shown = currentMap();
    // Two points or fewer enclose no area, so such an outline is dropped before any question is
    // asked.
    if (!shown || points.size() < 3)
        return;
    const core::ContentId mapId = shown->id();
    const QString title = shown->title();
    const auto answer = prompts_.region({});
    if (!answer)
        return;
    core::Map* map = findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this));
    if (!map)
        return;
    auto regions = map->regions();
    core::MapRegion region;
    region.label = answer->label;
    region.points = points;
    region.linkedEntityId = answer->locationId;
    region.linkedMapId = answer->subMapId;
    region.layer = answer->layer;
    // A new region is visible to players from the start; hiding it is a separate step through
    // setRegionRevealed.
    region.revealed = true;
    regions.push_back(std::move(region));
    pushRegions(map, std::move(regions));
}

// Takes its index from the canvas's selection, read before the dialog opens so that a later change
// of selection does not redirect the answer to another region.
void MapPanel::editRegion()
{
    const core::Map* shown = currentMap();
    const int index = view_->selectedRegion();
    if (!shown || !validIndex(shown->regions(), index))
        return;
    const core::ContentId mapId = shown->id();
    const QString title = shown->title();
    const core::MapRegion region = shown->regions()[std::size_t(index)];
    const auto answer = prompts_.region(
        {region.label, region.linkedEntityId, region.linkedMapId, region.layer});
    if (!answer)
        return;
    core::Map* map = findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this));
    if (!map
        || !sameEntryAfterDialog(map->regions(), index, region, regionName(region),
                                 statusOf(this)))
        return;
    auto regions = map->regions();
    // Only the four answered fields are written. Outline and revealed state come from the map as
    // it is now and survive the edit.
    core::MapRegion& edited = regions[std::size_t(index)];
    edited.label = answer->label;
    edited.linkedEntityId = answer->locationId;
    edited.linkedMapId = answer->subMapId;
    edited.layer = answer->layer;
    pushRegions(map, std::move(regions));
}

// Deletes the selected region after a question. The index is the one read before the question, and
// sameEntryAfterDialog confirms that it still means the region named there.
void MapPanel::deleteRegion()
{
    const core::Map* shown = currentMap();
    const int index = view_->selectedRegion();
    if (!shown || !validIndex(shown->regions(), index))
        return;
    const core::ContentId mapId = shown->id();
    const QString title = shown->title();
    const core::MapRegion region = shown->regions()[std::size_t(index)];
    if (!prompts_.confirm(tr("Delete Region"),
                          tr("Delete the region \"%1\"?").arg(regionName(region))))
        return;
    core::Map* map = findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this));
    if (!map
        || !sameEntryAfterDialog(map->regions(), index, region, regionName(region),
                                 statusOf(this)))
        return;
    auto regions = map->regions();
    regions.erase(regions.begin() + index);
    pushRegions(map, std::move(regions));
}

// Follows a region's link. A linked map comes first and is opened in the panel; if there is none,
// or it is no longer in the project, the linked entity is announced instead. A region with neither
// does nothing.
void MapPanel::onRegionActivated(int index)
{
    const core::Map* map = currentMap();
    if (!map || !validIndex(map->regions(), index))
        return;
    const core::MapRegion& region = map->regions()[std::size_t(index)];
    if (!region.linkedMapId.isNull()
        && workspace_->project()->findAs<core::Map>(region.linkedMapId)) {
        // Nothing was edited here: afterEdit serves to move chooser and canvas to the map whose id
        // has just been set.
        currentId_ = region.linkedMapId;
        afterEdit();
        return;
    }
    if (!region.linkedEntityId.isNull())
        Q_EMIT objectActivated(region.linkedEntityId);
}

// An index of -1 means that nothing is selected: both buttons are disabled and a null id is sent.
// A selected region without a linked entity sends a null id too, but leaves the buttons enabled.
void MapPanel::onSelectionChanged(int index)
{
    editRegionButton_->setEnabled(index >= 0);
    deleteRegionButton_->setEnabled(index >= 0);
    const core::Map* map = currentMap();
    if (map && validIndex(map->regions(), index))
        Q_EMIT regionSelected(map->regions()[std::size_t(index)].linkedEntityId);
    else
        Q_EMIT regionSelected({});
}

// Asks nothing, so the map cannot change between lookup and push, and the second lookup of the
// other edits is not needed.
void MapPanel::setRegionRevealed(int index, bool revealed)
{
    core::Map* map = currentMap();
    if (!map || !validIndex(map->regions(), index))
        return;
    auto regions = map->regions();
    regions[std::size_t(index)].revealed = revealed;
    pushRegions(map, std::move(regions));
}

void MapPanel::showRegionMenu(int index, const QPoint& globalPos)
{
    const core::Map* map = currentMap();
    if (!map)
        return;
    // The entries find their region in two ways: opening and revealing carry the index given here,
    // while editing and deleting ask the canvas for its selected region when they are chosen.
    QMenu menu(this);
    menu.addAction(tr("Edit Region…"), this, &MapPanel::editRegion);
    menu.addAction(tr("Open / Go to Link"), this, [this, index] { onRegionActivated(index); });
    if (validIndex(map->regions(), index)) {
        // Read once for both the text and the action, so the entry does what its text says even if
        // the region changes while the menu is open.
        const bool revealed = map->regions()[std::size_t(index)].revealed;
        menu.addAction(revealed ? tr("Hide from Players") : tr("Reveal to Players"), this,
                       [this, index, revealed] { setRegionRevealed(index, !revealed); });
    }
    menu.addSeparator();
    menu.addAction(tr("Delete Region"), this, &MapPanel::deleteRegion);
    menu.exec(globalPos);
}

// The default form behind prompts_.token. The token is written only after OK, so a cancelled form
// leaves it untouched, and its position is never changed. A workspace must be set, because the
// entity list is read from it.
bool MapPanel::promptTokenDetails(core::MapToken& token)
{
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Token"));
    auto* form = new QFormLayout(&dialog);
    auto* label = new QLineEdit(token.label, &dialog);
    form->addRow(tr("Label:"), label);
    auto* colour = new QPushButton(tr("Colour…"), &dialog);
    // Keeps the chosen colour as a property on the button, from where the colour dialog and the
    // final read take it; the style sheet is only for show. The lambda holds just the button's
    // pointer, so the copy in the click handler works on the same button.
    auto showColour = [colour](const QColor& color) {
        colour->setProperty("tokenColor", color);
        colour->setStyleSheet(QStringLiteral("background-color:%1").arg(color.name()));
    };
    // A token without a colour starts with a default, which is stored on OK even if it was not
    // touched: 58, 122, 208 becomes "#3a7ad0".
    showColour(token.color.isEmpty() ? QColor(58, 122, 208) : QColor(token.color));
    connect(colour, &QPushButton::clicked, &dialog, [this, colour, showColour] {
        const QColor chosen = QColorDialog::getColor(colour->property("tokenColor").value<QColor>(),
                                                     this, tr("Token Colour"));
        // A cancelled colour dialog returns an invalid colour, and the former one is then kept.
        if (chosen.isValid())
            showColour(chosen);
    });
    form->addRow(tr("Colour:"), colour);
    auto* entity = new QComboBox(&dialog);
    entity->addItem(tr("None"), QString());
    const core::Project& project = *workspace_->project();
    // Goes through the libraries as well as the project, so a token can be linked to an entity of
    // either. An id whose object is not found is skipped, and the kind is tested before the cast.
    for (const core::ContentId& id : workspace_->libraries().allObjectIds(project)) {
        const core::ContentObject* object = workspace_->libraries().findObject(project, id);
        if (object && object->kind() == core::Entity::staticKind)
            entity->addItem(static_cast<const core::Entity*>(object)->name(), id.toString());
    }
    // An entity that is not in the list gives -1, the same as no link, and the form then shows
    // "None". Accepting it in that state stores no link.
    const int linked =
        token.linkedEntityId.isNull() ? -1 : entity->findData(token.linkedEntityId.toString());
    entity->setCurrentIndex(linked < 0 ? 0 : linked);
    form->addRow(tr("Entity:"), entity);
    auto* box = ui::okCancelButtons(&dialog);
    form->addRow(box);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    token.label = label->text();
    token.color = colour->property("tokenColor").value<QColor>().name();
    // The data of "None" does not parse as a UUID and gives a null id, which is how a token
    // without a link is stored.
    token.linkedEntityId = core::ContentId(QUuid::fromString(entity->currentData().toString()));
    return true;
}

void MapPanel::onTokenPlaced(core::MapPoint position)
{
    const core::Map* shown = currentMap();
    if (!shown)
        return;
    const core::ContentId mapId = shown->id();
    const QString title = shown->title();
    // The position is set before the form opens; the form fills in the rest of the same token.
    // Nothing reaches the map if it is cancelled.
    core::MapToken token;
    token.position = position;
    if (!prompts_.token(token))
        return;
    core::Map* map = findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this));
    if (!map)
        return;
    auto tokens = map->tokens();
    tokens.push_back(std::move(token));
    pushTokens(map, std::move(tokens));
}

void MapPanel::onTokenActivated(int index)
{
    const core::Map* shown = currentMap();
    if (!shown || !validIndex(shown->tokens(), index))
        return;
    const core::ContentId mapId = shown->id();
    const QString title = shown->title();
    // Two copies are needed: the form changes token, while before keeps the old values for
    // recognising the entry once the form has closed.
    const core::MapToken before = shown->tokens()[std::size_t(index)];
    core::MapToken token = before;
    if (!prompts_.token(token))
        return;
    core::Map* map = findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this));
    if (!map
        || !sameEntryAfterDialog(map->tokens(), index, before, tokenName(before),
                                 statusOf(this)))
        return;
    auto tokens = map->tokens();
    tokens[std::size_t(index)] = std::move(token);
    pushTokens(map, std::move(tokens));
}

// Stands in for an empty label in the messages about a token that changed during a dialog.
QString MapPanel::tokenName(const core::MapToken& token)
{
    return token.label.isEmpty() ? tr("Token") : token.label;
}

// The canvas reports a new position, and only that field is replaced. There is no dialog in
// between, so the index and the map pointer stay valid up to the push.
void MapPanel::onTokenMoved(int index, core::MapPoint position)
{
    core::Map* map = currentMap();
    if (!map || !validIndex(map->tokens(), index))
        return;
    auto tokens = map->tokens();
    tokens[std::size_t(index)].position = position;
    pushTokens(map, std::move(tokens));
}

// Follows the same order as the other deletions: copy the entry, ask, find the map again, compare
// the entry, and only then erase it.
void MapPanel::deleteToken(int index)
{
    const core::Map* shown = currentMap();
    if (!shown || !validIndex(shown->tokens(), index))
        return;
    const core::ContentId mapId = shown->id();
    const QString title = shown->title();
    const core::MapToken token = shown->tokens()[std::size_t(index)];
    if (!prompts_.confirm(tr("Delete Token"), tr("Delete this token?")))
        return;
    core::Map* map = findAfterDialog<core::Map>(workspace_, mapId, title, statusOf(this));
    if (!map
        || !sameEntryAfterDialog(map->tokens(), index, token, tokenName(token),
                                 statusOf(this)))
        return;
    auto tokens = map->tokens();
    tokens.erase(tokens.begin() + index);
    pushTokens(map, std::move(tokens));
}

void MapPanel::showTokenMenu(int index, const QPoint& globalPos)
{
    const core::Map* map = currentMap();
    if (!map || !validIndex(map->tokens(), index))
        return;
    // Copied, because the menu can stay open while the token list changes; the entry then still
    // opens the entity it was offered for.
    const core::ContentId linked = map->tokens()[std::size_t(index)].linkedEntityId;
    QMenu menu(this);
    menu.addAction(tr("Edit Token…"), this, [this, index] { onTokenActivated(index); });
    if (!linked.isNull())
        menu.addAction(tr("Open Linked Entity"), this,
                       [this, linked] { Q_EMIT objectActivated(linked); });
    menu.addSeparator();
    menu.addAction(tr("Delete Token"), this, [this, index] { deleteToken(index); });
    menu.exec(globalPos);
}

// Returns null when there is no map. Layers are not stored as a list but gathered from the
// regions: "Roads", none, "Cities" and "Roads" give the entries Cities, Roads and (No layer).
QMenu* MapPanel::buildLayersMenu(QWidget* parent)
{
    const core::Map* map = currentMap();
    if (!map)
        return nullptr;
    QStringList names;
    bool unlayered = false;
    for (const core::MapRegion& region : map->regions()) {
        // Regions without a layer are kept as a flag and not as a name, so their entry gets a
        // readable text and comes after the sorted ones.
        if (region.layer.isEmpty())
            unlayered = true;
        else if (!names.contains(region.layer))
            names.append(region.layer);
    }
    names.sort(Qt::CaseSensitive);
    auto* menu = new QMenu(parent);
    // A map without regions gets one disabled entry, so the menu does not open empty.
    if (names.isEmpty() && !unlayered) {
        menu->addAction(tr("No layers yet"))->setEnabled(false);
        return menu;
    }
    // Text and name are separate because the entry for regions without a layer shows a text but is
    // filed in hiddenLayers_ under the empty name.
    auto addLayer = [this, menu](const QString& text, const QString& name) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        // Set before toggled is connected, so building the menu does not itself change the hidden
        // layers.
        action->setChecked(!hiddenLayers_.contains(name));
        connect(action, &QAction::toggled, this, [this, name](bool shown) {
            if (shown)
                hiddenLayers_.remove(name);
            else
                hiddenLayers_.insert(name);
            // The canvas gets the whole set each time, so one call covers both showing and hiding.
            view_->setHiddenLayers(hiddenLayers_);
        });
    };
    for (const QString& name : names)
        addLayer(name, name);
    if (unlayered)
        addLayer(tr("(No layer)"), QString());
    return menu;
}

void MapPanel::showLayersMenu()
{
    QMenu* menu = buildLayersMenu(this);
    if (!menu)
        return;
    menu->exec(besidePointer(QCursor::pos()));
    // The menu has the panel as its parent and would otherwise stay until the panel is destroyed,
    // one more for each click.
    delete menu;
}

} // namespace ks::desktop
