/*
 * Shows the child documents of a board as cards that open on a click. A rebuild copies the
 * documents' texts into a model; a board of up to widgetCardLimit_ cards then gets one widget per
 * card, and a larger one is painted by a list view from the same model. Both ways draw through one
 * function and report clicks and context menus through the panel's event filter. While the panel
 * is hidden, changes only mark the cards stale, and the next show event rebuilds them. The board
 * found for a document is remembered until the document or the session changes.
 */
#include "desktop/boards/corkboardpanel.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "desktop/boards/cardpainter.h"
#include "desktop/frame/flowlayout.h"
#include "desktop/frame/modalprompts.h"

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QFont>
#include <QFontMetrics>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <vector>

namespace ks::desktop {

namespace {

// Shared by the painting, the widgets' fixed size and the delegate's size hint, so both kinds of
// board keep the same measure.
constexpr QSize cardSize(200, 150);
// The height of the status line at the bottom of a card.
constexpr int statusHeight = 16;

// Holds copies instead of a pointer to the document, so painting a card does not depend on the
// document still being there.
struct SceneCard
{
    core::ContentId id;
    QString title;
    QString status;
    QString synopsis;
};

// One card: the frame, the title over the synopsis, and the status in a strip at the bottom
// when there is one. Painted alike as a widget and as a row of the list.
void paintSceneCard(QPainter* painter, const QPoint& topLeft, const QPalette& palette,
                    const QFont& font, const SceneCard& card)
{
    painter->save();
    painter->setFont(font);
    const QRect cardRect(topLeft, cardSize);
    paintCardFrame(painter, cardRect, palette, false);
    const QRect content = cardContentRect(cardRect);
    QRect textRect = content;
    // For a card at (0, 0) the content covers rows 10 to 139. With a status the text ends at row
    // 123 and the strip below takes rows 124 to 139, so the two never overlap.
    if (!card.status.isEmpty())
        textRect.setBottom(textRect.bottom() - statusHeight);
    paintCardText(painter, textRect, palette, card.title, card.synopsis);
    if (!card.status.isEmpty()) {
        QFont italic = font;
        italic.setItalic(true);
        painter->setFont(italic);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        const QRect strip(content.left(), content.bottom() - statusHeight + 1, content.width(),
                          statusHeight);
        // The status gets a single line, so a long one is shortened with an ellipsis, measured in
        // the italic font it is drawn with.
        const QString elided =
            QFontMetrics(italic).elidedText(card.status, Qt::ElideRight, strip.width());
        painter->drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, elided);
    }
    painter->restore();
}

// A card of a board of ordinary size: a widget of its own in the flow layout.
class SceneCardWidget : public QWidget
{
public:
    SceneCardWidget(SceneCard card, QWidget* parent) : QWidget(parent), card_(std::move(card))
    {
        setFixedSize(cardSize);
        // The title is only painted, so assistive tools need it as a name.
        setAccessibleName(card_.title);
        if (!card_.synopsis.isEmpty())
            setToolTip(plainToolTip(card_.synopsis));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintSceneCard(&painter, QPoint(0, 0), palette(), font(), card_);
    }

private:
    SceneCard card_;
};

// Paints one row of the list as a card.
class SceneCardDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return cardSize;
    }
};

} // namespace

// The cards of one board, copied from their documents when the board is built; a card does
// not follow later changes of its document until the next rebuild.
class SceneCardModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces all cards in one model reset, which makes the view drop its old indexes. Pointers
    // obtained from cardAt() are invalid afterwards.
    void setCards(std::vector<SceneCard> cards)
    {
        beginResetModel();
        cards_ = std::move(cards);
        endResetModel();
    }
    // Null for an invalid index or a row past the end. The pointer refers into the model's own
    // vector and must not be kept across setCards().
    const SceneCard* cardAt(const QModelIndex& index) const
    {
        return index.isValid() && index.row() < int(cards_.size())
                   ? &cards_[std::size_t(index.row())]
                   : nullptr;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The list is flat: only the invisible root has rows.
        return parent.isValid() ? 0 : int(cards_.size());
    }
    // The delegate paints from cardAt() and not from these roles, which serve tool tips,
    // accessibility and the view's own text lookups.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const SceneCard* card = cardAt(index);
        if (!card)
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return card->title;
        if (role == Qt::ToolTipRole)
            return card->synopsis.isEmpty() ? QVariant()
                                            : QVariant(plainToolTip(card->synopsis));
        return {};
    }

private:
    std::vector<SceneCard> cards_;
};

namespace {

// Defined down here because it needs the complete SceneCardModel. The cast is unchecked, so the
// delegate may only serve a view that has that model set directly, without a proxy in between.
void SceneCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const auto* model = static_cast<const SceneCardModel*>(index.model());
    if (const SceneCard* card = model->cardAt(index))
        paintSceneCard(painter, option.rect.topLeft(), option.palette, option.font, *card);
}

} // namespace

CorkboardPanel::CorkboardPanel(QWidget* parent)
    : QWidget(parent)
    , pages_(new QStackedWidget(this))
    , cardArea_(new QScrollArea(pages_))
    , flow_(nullptr)
    , view_(new QListView(pages_))
    , cards_(new SceneCardModel(this))
{
    setToolTip(tr("Index cards for the selected document's child scenes, showing each one's "
                  "title and synopsis; click a card to open it."));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    // Left to right, wrapping at the panel's width, 8 pixels between cards and around them.
    auto* board = new QWidget(cardArea_);
    flow_ = new FlowLayout(board, 8);
    // Lets the board take the width of the scroll area, which is the width the flow layout wraps
    // at.
    cardArea_->setWidgetResizable(true);
    cardArea_->setWidget(board);
    pages_->addWidget(cardArea_);

    // The same flow for the painted list.
    view_->setViewMode(QListView::ListMode);
    view_->setFlow(QListView::LeftToRight);
    view_->setWrapping(true);
    // Without this the rows would keep their first wrapping when the panel is resized.
    view_->setResizeMode(QListView::Adjust);
    view_->setSpacing(8);
    // Holds because the delegate gives the same size for every row; it spares the view from asking
    // for each one.
    view_->setUniformItemSizes(true);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setMovement(QListView::Static);
    // The view does not take ownership of a delegate, so the parent passed here is what deletes
    // it.
    view_->setItemDelegate(new SceneCardDelegate(view_));
    view_->setModel(cards_);
    view_->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The viewport, not the view itself, receives the mouse events of the list.
    view_->viewport()->installEventFilter(this);
    pages_->addWidget(view_);
    // The panel is not visible yet, so this only marks the cards stale for the first show event.
    rebuildCards();
}

CorkboardPanel::~CorkboardPanel() = default;

// The board has to be looked up again, since the remembered one belongs to the previous session.
// With a null workspace the rebuild leaves the panel without cards.
void CorkboardPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    boardFound_ = false;
    rebuildCards();
}

void CorkboardPanel::setDocument(core::ContentId documentId)
{
    followDocument(documentId);
    showBoardOfDocument();
}

// Only notes the document; the board is looked up when it is next needed. The same id again keeps
// the board already found.
void CorkboardPanel::followDocument(core::ContentId documentId)
{
    if (documentId == document_)
        return;
    document_ = documentId;
    boardFound_ = false;
}

void CorkboardPanel::showBoardOfDocument()
{
    if (!isVisible()) {
        cardsStale_ = true;
        return;
    }
    // Another document of the same board leaves the cards as they are, scrolled where the
    // writer left them.
    const core::ContentId shown = boardDocument_;
    // The lookup overwrites boardDocument_, so the old value is taken before it. If two scenes
    // share a board, going from one to the other ends here without a rebuild, unless the cards are
    // stale.
    findBoard();
    if (cardsStale_ || boardDocument_ != shown)
        rebuildCards();
}

void CorkboardPanel::refresh()
{
    rebuildCards();
}

void CorkboardPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The widget already counts as visible here, so the rebuild passes its own visibility check.
    if (cardsStale_)
        rebuildCards();
}

void CorkboardPanel::findBoard()
{
    // Without a project boardFound_ stays false, so a later call tries again.
    if (boardFound_ || !workspace_ || !workspace_->project())
        return;
    boardDocument_ = core::boardDocument(*workspace_->project(), document_);
    boardFound_ = true;
}

// Reads the documents afresh and shows them. However often it is called while the panel is hidden,
// the work is done once, at the next show. Without a project the empty list clears the board.
void CorkboardPanel::rebuildCards()
{
    if (!isVisible()) {
        cardsStale_ = true;
        return;
    }
    cardsStale_ = false;
    findBoard();
    std::vector<SceneCard> cards;
    if (workspace_ && workspace_->project()) {
        const core::Project& project = *workspace_->project();
        const std::vector<const core::Document*> documents =
            core::childDocumentObjects(project, boardDocument_);
        cards.reserve(documents.size());
        for (const core::Document* document : documents)
            cards.push_back(SceneCard{document->id(), document->title(), document->status(),
                                      document->synopsis()});
    }
    cards_->setCards(std::move(cards));
    showCards();
}

void CorkboardPanel::showCards()
{
    // Done for the list view too, or the widgets of the previous board would stay behind on the
    // other page.
    clearCardWidgets();
    const int count = cards_->rowCount();
    // A count equal to the limit still gets widgets. Beyond it the list view needs no widget per
    // card and paints just the rows in sight.
    if (count > widgetCardLimit_) {
        pages_->setCurrentWidget(view_);
        return;
    }
    // Filled out of sight, the board lays its cards out once when it shows again instead of
    // once for every card added.
    QWidget* board = cardArea_->widget();
    board->hide();
    for (int row = 0; row < count; ++row) {
        const SceneCard& shown = *cards_->cardAt(cards_->index(row));
        auto* card = new SceneCardWidget(shown, board);
        card->installEventFilter(this);
        // The event filter recognises a card by this entry and takes the document's id from it.
        cardIds_.insert(card, shown.id);
        flow_->addWidget(card);
    }
    board->show();
    pages_->setCurrentWidget(cardArea_);
}

// Empties the flow layout. The ids go first, so the event filter no longer takes an old widget for
// a card.
void CorkboardPanel::clearCardWidgets()
{
    cardIds_.clear();
    while (QLayoutItem* item = flow_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->removeEventFilter(this);
            // A rebuild can be started by a slot of documentActivated, while the clicked widget is
            // still handling its event; deleting it at once would pull it away under that handler.
            widget->deleteLater();
        }
        // takeAt() hands the layout item to the caller; deleting it does not delete the widget.
        delete item;
    }
}

// The position is in viewport coordinates. Between and around the cards the result is a null id.
core::ContentId CorkboardPanel::cardAt(const QPoint& position) const
{
    const SceneCard* card = cards_->cardAt(view_->indexAt(position));
    return card ? card->id : core::ContentId();
}

bool CorkboardPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (const auto card = cardIds_.constFind(watched); card != cardIds_.cend()) {
        // Copied, because a slot of the signals below may rebuild the board and clear cardIds_,
        // which would leave the iterator dangling.
        const core::ContentId id = card.value();
        if (event->type() == QEvent::MouseButtonRelease) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                Q_EMIT documentActivated(id);
                // The event stops here, so the widget, which may already be due for deletion, does
                // not handle it further.
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu) {
            Q_EMIT contextMenuRequested(id, static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // One viewport serves all rows, so the card follows from the position. A click on a
            // gap gives a null id and goes on to the view's normal handling.
            const core::ContentId id = cardAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && !id.isNull()) {
                Q_EMIT documentActivated(id);
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu) {
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            const core::ContentId id = cardAt(menu->pos());
            if (!id.isNull()) {
                Q_EMIT contextMenuRequested(id, menu->globalPos());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ks::desktop
