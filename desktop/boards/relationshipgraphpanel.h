#pragma once
// The codex as a network: one node per entity, one labelled line per reference-field link.
// The panel only reads the project; nodes can be dragged, the view panned and zoomed, link
// types hidden, and the picture saved as a PNG image (painted and written on a worker, the
// window going on meanwhile). Positions are laid out afresh by every rebuild.

#include "app/world/relationshipgraph.h"
#include "core/id.h"

#include <QPoint>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsView;
class QMenu;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

// The largest picture "Save Image…" makes: the whole picture is held in memory before it is
// written, and the graph of a thousand entities laid out on its circle would ask for
// gigabytes. A larger graph is drawn smaller, to fit.
inline constexpr int largestGraphImageSide = 8192;
inline constexpr qint64 largestGraphImagePixels = qint64(32) * 1024 * 1024;

// Nodes evenly on a circle around the origin, the first at the right, then clockwise on
// screen; the radius grows with the number of nodes.
std::map<core::ContentId, QPointF> circleLayout(const std::vector<app::RelationshipNode>& nodes);

// The modal steps of the graph panel, replaceable by an embedding window or a test.
struct RelationshipGraphHooks
{
    std::function<void(QMenu& menu, const QPoint& globalPosition)> runMenu;
    // A file name to save to; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>
        saveFile;
    // Tells the writer that the picture was not written. Like inform, called once the picture
    // is written or has failed, after saveImage has returned.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> warn;
    // Tells the writer something about the picture written (that it was made smaller).
    std::function<void(QWidget* parent, const QString& title, const QString& text)> inform;

    static RelationshipGraphHooks interactive();
};

class RelationshipGraphPanel : public QWidget
{
    Q_OBJECT

public:
    explicit RelationshipGraphPanel(QWidget* parent = nullptr);
    ~RelationshipGraphPanel() override;

    // The workspace is not owned; null empties the view.
    void setSession(app::Workspace* workspace);
    void refresh();
    void setHooks(RelationshipGraphHooks hooks);

Q_SIGNALS:
    // The user asked to open an entity.
    void objectActivated(ks::core::ContentId id);
    // A line for the status bar: a picture being saved, then saved; empty to clear it.
    void statusMessage(const QString& text);

private:
    struct EdgeItems
    {
        QGraphicsLineItem* line = nullptr;
        QGraphicsRectItem* labelBox = nullptr; // null for an unlabelled link
        core::ContentId from;
        core::ContentId to;
    };

    void rebuild();
    void addEdge(const app::RelationshipEdge& edge);
    void createNode(core::ContentId id, const QString& name, QPointF position);
    void updateEdges();
    void showContextMenu(const QPoint& globalPosition, const QPointF& scenePosition);
    void addFilterActions(QMenu& menu);
    void fitGraphInView();
    void saveImage();

    app::Workspace* workspace_ = nullptr;
    QGraphicsScene* scene_;
    QGraphicsView* view_;
    std::map<core::ContentId, QGraphicsRectItem*> nodeItems_;
    std::vector<EdgeItems> edgeItems_;
    QSet<QString> hiddenTypes_;
    bool hideUnconnected_ = false;
    bool hierarchical_ = false;
    RelationshipGraphHooks hooks_ = RelationshipGraphHooks::interactive();
};

} // namespace ks::desktop
