#pragma once
// The research canvas: a free-form board of cards for any objects of the project, with links
// between them. One canvas is shown at a time; the panel creates, renames and deletes
// canvases, adds, moves, links and removes cards, all through undoable commands, and
// rebuilds its scene from the model after every change to the set of cards or links.

#include "core/id.h"

#include <QGraphicsObject>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QComboBox;
class QDialog;
class QGraphicsLineItem;
class QGraphicsScene;
class QGraphicsView;
class QMenu;
class QPainter;
class QPalette;

namespace ks::core {
class Canvas;
class ContentObject;
}

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

// The summary line of a card: the start of a document's body as plain text; empty for
// anything else.
QString cardSummary(const core::ContentObject* object);

// Paints one research card: a rounded frame, the bold title and the muted summary.
void paintCard(QPainter* painter, const QRectF& rect, const QPalette& palette,
               const QString& title, const QString& summary, bool selected);

// One card on the canvas; its position is the card's top-left corner in the scene.
class CanvasCardItem : public QGraphicsObject
{
    Q_OBJECT

public:
    CanvasCardItem(core::ContentId objectId, QString title, QString summary);
    ~CanvasCardItem() override;

    core::ContentId objectId() const { return objectId_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

Q_SIGNALS:
    // After every change of position, also during a drag.
    void positionChanged(ks::core::ContentId objectId, QPointF scenePosition);
    // Once when a drag ends at a new place.
    void moved(ks::core::ContentId objectId, QPointF scenePosition);
    // On a double-click.
    void activated(ks::core::ContentId objectId);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    core::ContentId objectId_;
    QString title_;
    QString summary_;
    QPointF pressPosition_;
};

// The modal steps of the canvas panel, replaceable by an embedding window or a test.
struct CanvasPanelHooks
{
    std::function<void(QWidget* parent, const QString& title, const QString& text)> inform;
    std::function<bool(QWidget* parent, const QString& title, const QString& text)> confirm;
    // One line of text, preset; empty when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                         const QString& label, const QString& preset)>
        askText;
    // Runs the built "Add Card" dialog; true when accepted.
    std::function<bool(QDialog& dialog)> runDialog;
    std::function<void(QMenu& menu, const QPoint& globalPosition)> runMenu;

    static CanvasPanelHooks interactive();
};

class CanvasPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasPanel(QWidget* parent = nullptr);
    ~CanvasPanel() override;

    // The workspace is not owned; null empties the panel. Shows the first canvas.
    void setSession(app::Workspace* workspace);
    void refresh();
    // Shows the canvas with that id when the chooser lists it.
    void selectCanvas(core::ContentId canvasId);
    void setHooks(CanvasPanelHooks hooks);

Q_SIGNALS:
    // The user asked to open the object of a card.
    void objectActivated(ks::core::ContentId id);
    // A result for the status bar: an answer that was not applied because its canvas or
    // card was deleted while the dialog was open.
    void statusMessage(const QString& text);

private:
    // The canvas a dialog was about, looked up again when it closed and shown; null, and
    // the writer told, when it is gone.
    core::Canvas* canvasAfterDialog(const core::ContentId& id, const QString& title);
    void reloadCanvases();
    void rebuild();
    void updateLinks();
    // Scrolls the view to the cards of the canvas just shown.
    void viewCards();
    core::Canvas* currentCanvas() const;
    void canvasChosen();
    void newCanvas();
    void renameCanvas();
    void deleteCanvas();
    void addCard();
    void connectSelectedCards();
    void removeSelection();
    void renameCard(core::ContentId objectId);
    void showContextMenu(const QPoint& position);
    void cardMoved(core::ContentId objectId, QPointF position);
    std::vector<core::ContentId> selectedCardIds() const;

    app::Workspace* workspace_ = nullptr;
    QComboBox* canvasChooser_;
    QGraphicsScene* scene_;
    QGraphicsView* view_;
    core::ContentId currentCanvasId_;
    // The canvas the view was last scrolled to, so that rebuilding the same canvas after an
    // edit leaves the view where the writer put it.
    core::ContentId viewedCanvasId_;
    std::map<core::ContentId, CanvasCardItem*> cardItems_;
    std::vector<QGraphicsLineItem*> linkItems_;
    CanvasPanelHooks hooks_ = CanvasPanelHooks::interactive();
};

} // namespace ks::desktop
