#include "desktop/boards/corkboardpanel.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "desktop/frame/layoutemptying.h"
#include "desktop/frame/flowlayout.h"
#include "desktop/boards/cardpainter.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ks::desktop {

namespace {

class SceneCard : public QWidget
{
public:
    SceneCard(QString title, QString status, QString synopsis)
        : title_(std::move(title)), status_(std::move(status)), synopsis_(std::move(synopsis))
    {
    }
    ~SceneCard() override = default;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintCardFrame(&painter, rect(), palette(), false);
        const QRect content = cardContentRect(rect());
        QRect textRect = content;
        if (!status_.isEmpty())
            textRect.setBottom(textRect.bottom() - 16);
        paintCardText(&painter, textRect, palette(), title_, synopsis_);
        if (!status_.isEmpty()) {
            painter.save();
            QFont font = painter.font();
            font.setItalic(true);
            painter.setFont(font);
            painter.setPen(palette().color(QPalette::PlaceholderText));
            const QRect strip(content.left(), content.bottom() - 16 + 1, content.width(), 16);
            const QString elided =
                QFontMetrics(font).elidedText(status_, Qt::ElideRight, strip.width());
            painter.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, elided);
            painter.restore();
        }
    }

private:
    QString title_;
    QString status_;
    QString synopsis_;
};

} // namespace

CorkboardPanel::CorkboardPanel(QWidget* parent) : QWidget(parent)
{
    setToolTip(tr("Index cards for the selected document's child scenes, showing each one's "
                  "title and synopsis; click a card to open it."));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* host = new QWidget(scroll);
    flow_ = new FlowLayout(host, 8);
    scroll->setWidget(host);
    layout->addWidget(scroll);
    rebuildCards();
}

CorkboardPanel::~CorkboardPanel() = default;

void CorkboardPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    rebuildCards();
}

void CorkboardPanel::setDocument(core::ContentId documentId)
{
    if (!workspace_ || !workspace_->project())
        return;
    const core::ContentId board = core::boardDocument(*workspace_->project(), documentId);
    if (board == boardDocument_)
        return;
    boardDocument_ = board;
    rebuildCards();
}

void CorkboardPanel::refresh()
{
    rebuildCards();
}

void CorkboardPanel::rebuildCards()
{
    cardIds_.clear();
    emptyLayoutLater(flow_);
    if (!workspace_ || !workspace_->project())
        return;
    for (const core::ContentId& id : core::childDocuments(*workspace_->project(), boardDocument_))
        flow_->addWidget(buildCard(id));
}

QWidget* CorkboardPanel::buildCard(core::ContentId documentId)
{
    const auto* document = workspace_->project()->findAs<core::Document>(documentId);
    auto* card = document ? new SceneCard(document->title(), document->status(),
                                          document->synopsis())
                          : new SceneCard({}, {}, {});
    card->setFixedSize(200, 150);
    card->installEventFilter(this);
    cardIds_.insert(card, documentId);
    return card;
}

bool CorkboardPanel::eventFilter(QObject* watched, QEvent* event)
{
    const auto found = cardIds_.constFind(watched);
    if (found != cardIds_.constEnd()) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Q_EMIT documentActivated(found.value());
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            Q_EMIT contextMenuRequested(found.value(),
                                        static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ks::desktop
