/*
 * Shows one canvas of the project at a time as movable cards joined by lines, with a chooser and
 * buttons above. Edits are pushed as commands onto the workspace's undo stack, after which the
 * scene is usually rebuilt from the canvas; a drag needs no rebuild, as the item has already
 * moved. currentCanvasId_ says which canvas is shown and viewedCanvasId_ which one the view was
 * last centred for. Canvases are kept by id and looked up again after a modal dialog, because the
 * dialog can outlast the object it was opened for.
 */
#include "desktop/boards/canvaspanel.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "core/canvas.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/objectcommands.h"
#include "core/objectsof.h"
#include "core/project.h"
#include "desktop/boards/cardpainter.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/frame/icons.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/modalprompts.h"
#include "desktop/frame/toolbutton.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPen>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStyleOptionGraphicsItem>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <memory>
#include <set>

namespace ks::desktop {

namespace {

// Card size in scene units. A card's position is its top-left corner, so one at (32, 32) has its
// centre at (118, 78).
constexpr double cardWidth = 172;
constexpr double cardHeight = 92;

core::ContentId idFromText(const QString& text)
{
    return core::ContentId(QUuid::fromString(text));
}

} // namespace

// Gives text for documents alone: a null pointer or another kind of object fails the cast and
// yields an empty summary. A body that begins with an angle bracket is read as HTML and reduced to
// plain text. Then white space is folded and the result cut to 160 characters, so "Old" and "mill"
// on two lines become "Old mill".
QString cardSummary(const core::ContentObject* object)
{
    const auto* document = dynamic_cast<const core::Document*>(object);
    if (!document)
        return {};
    QString body = document->body().trimmed();
    if (body.isEmpty())
        return {};
    if (body.startsWith(QLatin1Char('<')))
        body = QTextDocumentFragment::fromHtml(body).toPlainText();
    return body.simplified().left(160);
}

void paintCard(QPainter* painter, const QRectF& rect, const QPalette& palette,
               const QString& title, const QString& summary, bool selected)
{
    const QRect card = rect.toRect();
    paintCardFrame(painter, card, palette, selected);
    paintCardText(painter, cardContentRect(card), palette, title, summary);
}

// Keeps the id and copies of the texts, not the object, so the item stays usable if the object
// goes away. A changed title shows up once rebuild() makes a new item.
CanvasCardItem::CanvasCardItem(core::ContentId objectId, QString title, QString summary)
    : objectId_(objectId), title_(std::move(title)), summary_(std::move(summary))
{
    // Without ItemSendsGeometryChanges, itemChange() would not hear of moves and the lines would
    // not follow a dragged card.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setCursor(Qt::OpenHandCursor);
}

CanvasCardItem::~CanvasCardItem() = default;

QRectF CanvasCardItem::boundingRect() const
{
    return {0, 0, cardWidth, cardHeight};
}

void CanvasCardItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                           QWidget*)
{
    paintCard(painter, boundingRect(), option->palette, title_, summary_, isSelected());
}

void CanvasCardItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    pressPosition_ = pos();
    QGraphicsObject::mousePressEvent(event);
}

// Reports the position once, when the drag ends. A click that leaves the card where it was sends
// nothing, so it adds no undo step; a drag from (32, 32) to (200, 90) sends a single moved().
void CanvasCardItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mouseReleaseEvent(event);
    if (pos() != pressPosition_)
        Q_EMIT moved(objectId_, pos());
}

void CanvasCardItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mouseDoubleClickEvent(event);
    Q_EMIT activated(objectId_);
}

// Runs at each step of a drag, unlike moved(). It serves to redraw the lines and leaves the
// project alone.
QVariant CanvasCardItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionHasChanged)
        Q_EMIT positionChanged(objectId_, value.toPointF());
    return QGraphicsObject::itemChange(change, value);
}

CanvasPanelHooks CanvasPanelHooks::interactive()
{
    CanvasPanelHooks hooks;
    hooks.inform = [](QWidget* parent, const QString& title, const QString& text) {
        showInformation(parent, title, text);
    };
    hooks.confirm = askYesOrNo;
    hooks.askText = askTextLine;
    hooks.runDialog = [](QDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
    hooks.runMenu = execMenuAt;
    return hooks;
}

CanvasPanel::CanvasPanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    canvasChooser_ = new QComboBox(this);
    canvasChooser_->setToolTip(tr("Choose which research canvas is shown"));
    row->addWidget(canvasChooser_, 1);
    auto* newButton = ui::iconToolButton(this, ui::Add, tr("Create a new research canvas"));
    auto* renameButton =
        ui::iconToolButton(this, ui::Rename, tr("Rename the current canvas"));
    auto* deleteButton =
        ui::iconToolButton(this, ui::Delete, tr("Delete the current canvas"));
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    auto* addButton =
        ui::iconToolButton(this, ui::Add,
                           tr("Add a card: write a new note, or place an existing item"));
    auto* linkButton = ui::iconToolButton(this, ui::Link, tr("Link the two selected cards"));
    for (QWidget* widget : {static_cast<QWidget*>(newButton), static_cast<QWidget*>(renameButton),
                            static_cast<QWidget*>(deleteButton), static_cast<QWidget*>(separator),
                            static_cast<QWidget*>(addButton), static_cast<QWidget*>(linkButton)})
        row->addWidget(widget);
    layout->addLayout(row);

    scene_ = new QGraphicsScene(this);
    scene_->setSceneRect(0, 0, 2400, 1600);
    view_ = new QGraphicsView(scene_, this);
    view_->setDragMode(QGraphicsView::RubberBandDrag);
    view_->setRenderHint(QPainter::Antialiasing, true);
    // A dock is laid out only when it comes to the front: keep the point the view was
    // centred on through every resize, so a canvas opened behind a tab still shows its cards.
    view_->setResizeAnchor(QGraphicsView::AnchorViewCenter);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setToolTip(tr("Drag cards to arrange them; double-click a card to open it; "
                         "right-click for actions"));
    layout->addWidget(view_, 1);
    auto* deleteShortcut = new QShortcut(QKeySequence::Delete, view_);
    // Keeps Delete to the view itself, so pressing it elsewhere in the window does not remove
    // cards.
    deleteShortcut->setContext(Qt::WidgetShortcut);

    connect(newButton, &QToolButton::clicked, this, [this] { newCanvas(); });
    connect(renameButton, &QToolButton::clicked, this, [this] { renameCanvas(); });
    connect(deleteButton, &QToolButton::clicked, this, [this] { deleteCanvas(); });
    connect(addButton, &QToolButton::clicked, this, [this] { addCard(); });
    connect(linkButton, &QToolButton::clicked, this, [this] { connectSelectedCards(); });
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
    connect(deleteShortcut, &QShortcut::activated, this, [this] { removeSelection(); });
    // This signal also fires when code changes the index. selectCanvas() relies on that, while
    // reloadCanvases() blocks it.
    connect(canvasChooser_, &QComboBox::currentIndexChanged, this, [this] { canvasChosen(); });
}

CanvasPanel::~CanvasPanel()
{
    // The items' signals reach this panel; drop them before the members go.
    scene_->clear();
}

void CanvasPanel::setHooks(CanvasPanelHooks hooks)
{
    hooks_ = std::move(hooks);
}

// Forgets both ids, so the chooser falls back to the first canvas of the new project and rebuild()
// centres the view on its cards.
void CanvasPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    currentCanvasId_ = {};
    viewedCanvasId_ = {};
    reloadCanvases();
    rebuild();
}

// Keeps the current canvas if the project still has it. viewedCanvasId_ is left alone, so in that
// case the scroll position is kept too.
void CanvasPanel::refresh()
{
    reloadCanvases();
    rebuild();
}

// Works through the chooser, whose signal sets the id and rebuilds. An id that is not listed is
// ignored, and choosing the row already shown emits nothing, so no rebuild follows.
void CanvasPanel::selectCanvas(core::ContentId canvasId)
{
    const int index = canvasChooser_->findData(canvasId.toString(), Qt::UserRole,
                                               Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        canvasChooser_->setCurrentIndex(index);
}

void CanvasPanel::reloadCanvases()
{
    // Without the block, clear() would set the index to -1 and canvasChosen() would null
    // currentCanvasId_ before it is looked up again below, besides rebuilding the scene for
    // nothing.
    const bool wasBlocked = canvasChooser_->blockSignals(true);
    canvasChooser_->clear();
    if (!workspace_ || !workspace_->project()) {
        currentCanvasId_ = {};
        canvasChooser_->blockSignals(wasBlocked);
        return;
    }
    for (const core::Canvas* canvas : core::objectsOf<core::Canvas>(*workspace_->project()))
        canvasChooser_->addItem(canvas->title(), canvas->id().toString());
    int index = -1;
    if (!currentCanvasId_.isNull())
        index = canvasChooser_->findData(currentCanvasId_.toString(), Qt::UserRole,
                                         Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The wanted canvas is gone or none was wanted: take the first, or -1 when the project has no
    // canvas.
    if (index < 0)
        index = canvasChooser_->count() > 0 ? 0 : -1;
    canvasChooser_->setCurrentIndex(index);
    currentCanvasId_ =
        index >= 0 ? idFromText(canvasChooser_->itemData(index).toString()) : core::ContentId();
    canvasChooser_->blockSignals(wasBlocked);
}

void CanvasPanel::canvasChosen()
{
    currentCanvasId_ = canvasChooser_->currentIndex() >= 0
                           ? idFromText(canvasChooser_->currentData().toString())
                           : core::ContentId();
    rebuild();
}

// Looks the canvas up on each call instead of storing a pointer, which could dangle once the
// canvas is removed or the project replaced. Callers must expect null.
core::Canvas* CanvasPanel::currentCanvas() const
{
    if (!workspace_ || !workspace_->project())
        return nullptr;
    return workspace_->project()->findAs<core::Canvas>(currentCanvasId_);
}

void CanvasPanel::rebuild()
{
    // Clearing the scene deletes its items, so the two containers hold dead pointers until they
    // are emptied right after.
    scene_->clear();
    cardItems_.clear();
    linkItems_.clear();
    const core::Canvas* canvas = currentCanvas();
    if (!canvas) {
        viewedCanvasId_ = {};
        return;
    }
    const core::Project& project = *workspace_->project();
    for (const core::CanvasCard& card : canvas->cards()) {
        const core::ContentObject* object = project.find(card.objectId);
        QString title = app::objectTitle(object);
        // An empty title gets this placeholder, so that the card can still be recognised, selected
        // and removed.
        if (title.isEmpty())
            title = tr("(missing object)");
        auto* item = new CanvasCardItem(card.objectId, title, cardSummary(object));
        // Placed before the signals are connected, so setting up does not call updateLinks() for a
        // half-built scene.
        item->setPos(card.x, card.y);
        connect(item, &CanvasCardItem::positionChanged, this, [this] { updateLinks(); });
        connect(item, &CanvasCardItem::moved, this,
                [this](core::ContentId id, QPointF position) { cardMoved(id, position); });
        connect(item, &CanvasCardItem::activated, this, &CanvasPanel::objectActivated);
        scene_->addItem(item);
        cardItems_.emplace(card.objectId, item);
    }
    const QPen pen(palette().color(QPalette::Mid), 2.5);
    for (const core::CanvasConnection& connection : canvas->connections()) {
        if (!cardItems_.contains(connection.from) || !cardItems_.contains(connection.to))
            continue;
        auto* line = new QGraphicsLineItem;
        line->setPen(pen);
        // Cards sit at the default 0, so lines pass behind them and a click on a card does not hit
        // a line.
        line->setZValue(-1);
        line->setFlag(QGraphicsItem::ItemIsSelectable, true);
        // The ends are stored on the line as text; updateLinks() and removeSelection() read them
        // back by these keys.
        line->setData(0, connection.from.toString());
        line->setData(1, connection.to.toString());
        scene_->addItem(line);
        linkItems_.push_back(line);
    }
    updateLinks();
    // Centres the view when another canvas is shown than last time. After an edit on the same
    // canvas the user's scroll position stays.
    if (viewedCanvasId_ != currentCanvasId_) {
        viewedCanvasId_ = currentCanvasId_;
        viewCards();
    }
}

void CanvasPanel::viewCards()
{
    // The scene is far larger than a dock and new cards start near its top-left corner, so
    // a canvas opens on its cards rather than on the middle of the scene. Where the first
    // card would go stands in for a canvas without cards. centerOn also makes the point the
    // one the view returns to when it is shown or resized.
    QRectF cards;
    // Uniting with a null rectangle gives the other one, so the first card starts the box. Cards
    // at (32, 32) and (54, 54) give a box from (32, 32) to (226, 146), centred on (129, 89).
    for (const auto& [id, item] : cardItems_)
        cards |= item->sceneBoundingRect();
    if (cards.isNull())
        cards = QRectF(32, 32, cardWidth, cardHeight);
    view_->centerOn(cards.center());
}

// Draws each line between the centres of its two cards as the items stand in the scene now, which
// during a drag is ahead of the stored position.
void CanvasPanel::updateLinks()
{
    for (QGraphicsLineItem* line : linkItems_) {
        const auto a = cardItems_.find(idFromText(line->data(0).toString()));
        const auto b = cardItems_.find(idFromText(line->data(1).toString()));
        if (a == cardItems_.end() || b == cardItems_.end())
            continue;
        line->setLine(QLineF(a->second->mapToScene(a->second->boundingRect().center()),
                             b->second->mapToScene(b->second->boundingRect().center())));
    }
}

// Stores the new position as one undo step. There is no rebuild() here: the item is already in
// place, and a rebuild would delete it while its release event is still running.
void CanvasPanel::cardMoved(core::ContentId objectId, QPointF position)
{
    core::Canvas* canvas = currentCanvas();
    if (!canvas)
        return;
    workspace_->undoStack().push(std::make_unique<core::SetCanvasCardCommand>(
        canvas, objectId, position.x(), position.y()));
}

// Fetches the canvas anew after a modal dialog, since a pointer taken before it may be stale. Null
// means the caller must stop. If the dialog's canvas is no longer the current one, it is shown
// again, so the change lands where the user can see it.
core::Canvas* CanvasPanel::canvasAfterDialog(const core::ContentId& id, const QString& title)
{
    core::Canvas* canvas = findAfterDialog<core::Canvas>(workspace_, id, title, statusOf(this));
    if (!canvas)
        return nullptr;
    // A reload while the dialog was open shows the first canvas again.
    if (currentCanvasId_ != id) {
        currentCanvasId_ = id;
        reloadCanvases();
        rebuild();
    }
    return canvas;
}

void CanvasPanel::addCard()
{
    const core::Canvas* shown = currentCanvas();
    if (!shown) {
        hooks_.inform(this, tr("Add Card"), tr("Create or select a canvas first."));
        return;
    }
    // Copied out now, because shown must not be used once the dialog has run.
    const core::ContentId canvasId = shown->id();
    const QString canvasTitle = shown->title();
    const core::Project& project = *workspace_->project();
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Add Card"));
    dialog.resize(420, 460);
    auto* layout = new QVBoxLayout(&dialog);
    ui::polishDialogLayout(layout);
    auto* tabs = new QTabWidget(&dialog);
    layout->addWidget(tabs);

    auto* notePage = new QWidget;
    auto* form = new QFormLayout(notePage);
    ui::polishFormLayout(form);
    auto* titleEdit = new QLineEdit(notePage);
    titleEdit->setObjectName(QStringLiteral("noteTitle"));
    titleEdit->setPlaceholderText(tr("Card title"));
    auto* summaryEdit = new QPlainTextEdit(notePage);
    summaryEdit->setObjectName(QStringLiteral("noteSummary"));
    summaryEdit->setPlaceholderText(tr("A short summary (optional)"));
    form->addRow(tr("Title"), titleEdit);
    form->addRow(tr("Summary"), summaryEdit);
    tabs->addTab(notePage, tr("Write a Note"));

    auto* existingPage = new QWidget;
    auto* existingLayout = new QVBoxLayout(existingPage);
    auto* filter = new QLineEdit(existingPage);
    filter->setObjectName(QStringLiteral("filter"));
    filter->setClearButtonEnabled(true);
    filter->setPlaceholderText(tr("Filter by name…"));
    auto* list = new QListWidget(existingPage);
    existingLayout->addWidget(filter);
    existingLayout->addWidget(list, 1);
    for (const core::ContentId& id : project.ids()) {
        if (id == canvasId || shown->hasCard(id))
            continue;
        auto* item = new QListWidgetItem(app::objectTitle(project.find(id)), list);
        item->setData(Qt::UserRole, id.toString());
    }
    if (list->count() == 0) {
        // The hint carries no id. If it were read as a choice, its missing data would parse to a
        // null id and no card would be added.
        auto* hint = new QListWidgetItem(
            tr("Nothing else in the project to add yet — write a note on the other tab."), list);
        hint->setFlags(Qt::NoItemFlags);
        filter->setEnabled(false);
    }
    // Rows are hidden rather than removed, so shortening the filter brings them back. Case does
    // not matter: "mill" keeps "Old Mill".
    connect(filter, &QLineEdit::textChanged, list, [list](const QString& text) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
        }
    });
    tabs->addTab(existingPage, tr("Add Existing Item"));
    tabs->setCurrentIndex(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);

    // The dialog lives on the stack until this method returns, so its fields can still be read
    // below after it has closed.
    if (!hooks_.runDialog(dialog))
        return;
    // The project may have been reloaded, the canvas or the chosen item deleted, while the
    // dialog was open.
    core::Canvas* canvas = canvasAfterDialog(canvasId, canvasTitle);
    if (!canvas)
        return;
    // Steps new cards down and to the right so that they do not cover each other exactly: 0 cards
    // give 32, 1 gives 54, 7 give 186, and 8 start again at 32.
    const double offset = 32 + 22 * double(canvas->cards().size() % 8);
    core::ContentId addedId;
    if (tabs->currentIndex() == 1) {
        const QListWidgetItem* current = list->currentItem();
        if (!current)
            return;
        addedId = idFromText(current->data(Qt::UserRole).toString());
        if (addedId.isNull())
            return;
        if (!stillThereAfterDialog(workspace_->project()->find(addedId) != nullptr,
                                   current->text(), statusOf(this)))
            return;
        workspace_->undoStack().push(
            std::make_unique<core::SetCanvasCardCommand>(canvas, addedId, offset, offset));
    } else {
        const QString title = titleEdit->text().trimmed();
        if (title.isEmpty())
            return;
        auto document = std::make_unique<core::Document>(core::ContentId(QUuid::createUuid()),
                                                         core::DocumentKind::Note, title);
        document->setBody(summaryEdit->toPlainText());
        // Taken before the document is moved into the command; the card and the view need it
        // afterwards.
        addedId = document->id();
        // Bundled so that one undo takes back both the note and its card. The object goes first,
        // so it exists when the card refers to it.
        auto command = std::make_unique<core::CompositeCommand>(tr("Add Card"));
        command->add(std::make_unique<core::AddObjectCommand>(workspace_->project(),
                                                              std::move(document)));
        command->add(
            std::make_unique<core::SetCanvasCardCommand>(canvas, addedId, offset, offset));
        workspace_->undoStack().push(std::move(command));
    }
    rebuild();
    // The view may be scrolled away from the corner where new cards go.
    if (const auto added = cardItems_.find(addedId); added != cardItems_.end())
        view_->ensureVisible(added->second);
}

std::vector<core::ContentId> CanvasPanel::selectedCardIds() const
{
    std::vector<core::ContentId> ids;
    for (QGraphicsItem* item : scene_->selectedItems())
        if (auto* card = dynamic_cast<CanvasCardItem*>(item))
            ids.push_back(card->objectId());
    return ids;
}

void CanvasPanel::connectSelectedCards()
{
    core::Canvas* canvas = currentCanvas();
    if (!canvas)
        return;
    const std::vector<core::ContentId> ids = selectedCardIds();
    if (ids.size() != 2) {
        hooks_.inform(this, tr("Connect"), tr("Select exactly two cards to connect."));
        return;
    }
    // selectedItems() has no particular order, so which card becomes ids[0] does not tell which
    // was clicked first.
    workspace_->undoStack().push(
        std::make_unique<core::AddCanvasConnectionCommand>(canvas, ids[0], ids[1]));
    rebuild();
}

// Handles cards and lines in one pass and pushes a command for each, so three removed items take
// three undo steps. The rebuild waits until the loop is over, because it deletes the items being
// walked through.
void CanvasPanel::removeSelection()
{
    core::Canvas* canvas = currentCanvas();
    if (!canvas)
        return;
    bool pushed = false;
    for (QGraphicsItem* item : scene_->selectedItems()) {
        if (auto* card = dynamic_cast<CanvasCardItem*>(item)) {
            workspace_->undoStack().push(
                std::make_unique<core::RemoveCanvasCardCommand>(canvas, card->objectId()));
            pushed = true;
        } else if (auto* line = dynamic_cast<QGraphicsLineItem*>(item)) {
            const core::ContentId a = idFromText(line->data(0).toString());
            const core::ContentId b = idFromText(line->data(1).toString());
            if (a.isNull() || b.isNull())
                continue;
            workspace_->undoStack().push(
                std::make_unique<core::RemoveCanvasConnectionCommand>(canvas, a, b));
            pushed = true;
        }
    }
    if (pushed)
        rebuild();
}

void CanvasPanel::newCanvas()
{
    if (!workspace_ || !workspace_->project())
        return;
    const auto title = hooks_.askText(this, tr("New Canvas"), tr("Canvas title:"), QString());
    if (!title || title->isEmpty() || !workspace_)
        return;
    auto canvas = std::make_unique<core::Canvas>(core::ContentId(QUuid::createUuid()), *title);
    const core::ContentId id = canvas->id();
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(canvas)));
    // Set before reloadCanvases(), which then selects the new canvas instead of keeping the old
    // one.
    currentCanvasId_ = id;
    reloadCanvases();
    rebuild();
}

void CanvasPanel::renameCanvas()
{
    const core::Canvas* shown = currentCanvas();
    if (!shown) {
        hooks_.inform(this, tr("Rename Canvas"), tr("Create or select a canvas first."));
        return;
    }
    const core::ContentId id = shown->id();
    const QString before = shown->title();
    const auto title = hooks_.askText(this, tr("Rename Canvas"), tr("Canvas title:"), before);
    if (!title || title->isEmpty())
        return;
    core::Canvas* canvas = canvasAfterDialog(id, before);
    // Giving the same title again would add an undo step that changes nothing.
    if (!canvas || *title == canvas->title())
        return;
    workspace_->undoStack().push(std::make_unique<core::SetCanvasTitleCommand>(canvas, *title));
    // The title of the shown canvas appears in the chooser alone, so the scene needs no rebuild.
    reloadCanvases();
}

void CanvasPanel::deleteCanvas()
{
    const core::Canvas* shown = currentCanvas();
    if (!shown) {
        hooks_.inform(this, tr("Delete Canvas"), tr("Create or select a canvas first."));
        return;
    }
    const core::ContentId id = shown->id();
    const QString title = shown->title();
    if (!hooks_.confirm(this, tr("Delete Canvas"), tr("Delete the canvas \"%1\"?").arg(title)))
        return;
    // Uses findAfterDialog() directly, since a canvas about to be removed need not be shown again
    // first.
    if (!findAfterDialog<core::Canvas>(workspace_, id, title, statusOf(this)))
        return;
    workspace_->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace_->project(), id));
    // Cleared so that reloadCanvases() falls back to the first canvas left, or to none.
    currentCanvasId_ = {};
    reloadCanvases();
    rebuild();
}

// Renames the document behind the card, not something stored on the card, so the change reaches
// beyond this canvas. Objects of other kinds are ignored. The items hold copies of the titles,
// which is why a rebuild follows.
void CanvasPanel::renameCard(core::ContentId objectId)
{
    if (!workspace_ || !workspace_->project())
        return;
    const core::Document* shown = workspace_->project()->findAs<core::Document>(objectId);
    if (!shown)
        return;
    const QString before = shown->title();
    const auto title = hooks_.askText(this, tr("Rename Card"), tr("New title:"), before);
    if (!title || title->isEmpty())
        return;
    core::Document* document =
        findAfterDialog<core::Document>(workspace_, objectId, before, statusOf(this));
    if (!document)
        return;
    workspace_->undoStack().push(
        std::make_unique<core::SetDocumentTitleCommand>(document, *title));
    rebuild();
}

void CanvasPanel::showContextMenu(const QPoint& position)
{
    QMenu menu(this);
    if (!currentCanvas()) {
        menu.addAction(tr("New Canvas…"), this, [this] { newCanvas(); });
        hooks_.runMenu(menu, view_->viewport()->mapToGlobal(position));
        return;
    }
    auto* card = dynamic_cast<CanvasCardItem*>(view_->itemAt(position));
    // A right-click on an unselected card selects it alone. On a card already selected the
    // selection is kept, so two chosen cards can be connected from the menu.
    if (card && !card->isSelected()) {
        scene_->clearSelection();
        card->setSelected(true);
    }
    if (card) {
        // The actions capture the id rather than the item, which a rebuild() started from the menu
        // would delete.
        const core::ContentId id = card->objectId();
        menu.addAction(tr("Open"), this, [this, id] { Q_EMIT objectActivated(id); });
        if (workspace_->project()->findAs<core::Document>(id))
            menu.addAction(tr("Rename Card…"), this, [this, id] { renameCard(id); });
    }
    QAction* connectAction = menu.addAction(tr("Connect Selected Cards"), this,
                                            [this] { connectSelectedCards(); });
    connectAction->setEnabled(selectedCardIds().size() == 2);
    QAction* removeAction =
        menu.addAction(tr("Remove Selection"), this, [this] { removeSelection(); });
    removeAction->setEnabled(!scene_->selectedItems().isEmpty());
    menu.addSeparator();
    menu.addAction(tr("Add Card…"), this, [this] { addCard(); });
    menu.addAction(tr("New Canvas…"), this, [this] { newCanvas(); });
    hooks_.runMenu(menu, view_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop
