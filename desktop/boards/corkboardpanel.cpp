#include "desktop/boards/corkboardpanel.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "desktop/boards/cardpainter.h"

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QFont>
#include <QFontMetrics>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <vector>

namespace ks::desktop {

namespace {

constexpr QSize cardSize(200, 150);
// The height of the status line at the bottom of a card.
constexpr int statusHeight = 16;

struct SceneCard
{
    core::ContentId id;
    QString title;
    QString status;
    QString synopsis;
};

// Paints one card: the frame, the title over the synopsis, and the status in a strip at the
// bottom when there is one.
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

    void setCards(std::vector<SceneCard> cards)
    {
        beginResetModel();
        cards_ = std::move(cards);
        endResetModel();
    }
    const SceneCard* cardAt(const QModelIndex& index) const
    {
        return index.isValid() && index.row() < int(cards_.size())
                   ? &cards_[std::size_t(index.row())]
                   : nullptr;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(cards_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const SceneCard* card = cardAt(index);
        if (!card)
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return card->title;
        if (role == Qt::ToolTipRole)
            return card->synopsis.isEmpty() ? QVariant() : QVariant(card->synopsis);
        return {};
    }

private:
    std::vector<SceneCard> cards_;
};

namespace {

void SceneCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const auto* model = static_cast<const SceneCardModel*>(index.model());
    const SceneCard* card = model->cardAt(index);
    if (!card)
        return;
    painter->save();
    painter->setFont(option.font);
    const QRect cardRect(option.rect.topLeft(), cardSize);
    paintCardFrame(painter, cardRect, option.palette, false);
    const QRect content = cardContentRect(cardRect);
    QRect textRect = content;
    if (!card->status.isEmpty())
        textRect.setBottom(textRect.bottom() - statusHeight);
    paintCardText(painter, textRect, option.palette, card->title, card->synopsis);
    if (!card->status.isEmpty()) {
        QFont font = painter->font();
        font.setItalic(true);
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        const QRect strip(content.left(), content.bottom() - statusHeight + 1, content.width(),
                          statusHeight);
        const QString elided =
            QFontMetrics(font).elidedText(card->status, Qt::ElideRight, strip.width());
        painter->drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, elided);
    }
    painter->restore();
}

} // namespace

CorkboardPanel::CorkboardPanel(QWidget* parent)
    : QWidget(parent), view_(new QListView(this)), cards_(new SceneCardModel(this))
{
    setToolTip(tr("Index cards for the selected document's child scenes, showing each one's "
                  "title and synopsis; click a card to open it."));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Left to right, wrapping at the panel's width, 8 pixels between cards and around them.
    view_->setViewMode(QListView::ListMode);
    view_->setFlow(QListView::LeftToRight);
    view_->setWrapping(true);
    view_->setResizeMode(QListView::Adjust);
    view_->setSpacing(8);
    view_->setUniformItemSizes(true);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setMovement(QListView::Static);
    view_->setItemDelegate(new SceneCardDelegate(view_));
    view_->setModel(cards_);
    view_->setContextMenuPolicy(Qt::DefaultContextMenu);
    view_->viewport()->installEventFilter(this);
    layout->addWidget(view_);
    rebuildCards();
}

CorkboardPanel::~CorkboardPanel() = default;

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
    if (cardsStale_)
        rebuildCards();
}

void CorkboardPanel::findBoard()
{
    if (boardFound_ || !workspace_ || !workspace_->project())
        return;
    boardDocument_ = core::boardDocument(*workspace_->project(), document_);
    boardFound_ = true;
}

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
}

core::ContentId CorkboardPanel::cardAt(const QPoint& position) const
{
    const SceneCard* card = cards_->cardAt(view_->indexAt(position));
    return card ? card->id : core::ContentId();
}

bool CorkboardPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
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
