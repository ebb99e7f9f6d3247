/*
 * Draws a project's entities as boxes and their reference links as labelled lines in a graphics
 * scene, and saves that drawing as an image. A change of session, layout or filter ends in
 * rebuild(), which empties the scene and fills it from a newly built graph; the switches live in
 * the panel and outlast this, dragged positions do not. Lines are created before boxes but get
 * their geometry from updateEdges(), which runs once the boxes stand and again whenever one is
 * moved. Saving records the scene on the GUI thread and leaves painting and writing to a worker.
 */
#include "desktop/boards/relationshipgraphpanel.h"

#include "app/storage/workspace.h"
#include "desktop/frame/imagesuffix.h"
#include "desktop/frame/modalprompts.h"

#include <QAction>
#include <QBrush>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QImage>
#include <QLineF>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPen>
#include <QPicture>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace ks::desktop {

namespace {

class GraphView : public QGraphicsView
{
public:
    using QGraphicsView::QGraphicsView;
    ~GraphView() override = default;

    std::function<void(QPoint, QPointF)> contextMenuHandler;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        // The second factor is 1 / 1.15, so one notch out cancels one notch in. The base class is
        // not called, since it would scroll the view as well.
        const double factor = event->angleDelta().y() > 0 ? 1.15 : 0.8695652173913044;
        scale(factor, factor);
        event->accept();
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // The menu needs the global point to open at and the scene point to find the node under
        // it; mapToScene takes the zoom and pan into account.
        if (contextMenuHandler)
            contextMenuHandler(event->globalPos(), mapToScene(event->pos()));
    }
};

class NodeItem : public QGraphicsRectItem
{
public:
    NodeItem(const QRectF& rect, core::ContentId id) : QGraphicsRectItem(rect), id_(id)
    {
        // Without ItemSendsGeometryChanges, itemChange() would get no position changes and the
        // lines would stay behind when a node is dragged.
        setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
        setCursor(Qt::OpenHandCursor);
    }
    ~NodeItem() override = default;

    std::function<void()> moved;
    std::function<void(core::ContentId)> activated;

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override
    {
        if (activated)
            activated(id_);
        QGraphicsRectItem::mouseDoubleClickEvent(event);
    }

    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override
    {
        // This change is reported after the new position is in force, so updateEdges(), called
        // through moved, reads where the node is now.
        if (change == ItemPositionHasChanged && moved)
            moved();
        return QGraphicsRectItem::itemChange(change, value);
    }

private:
    core::ContentId id_;
};

// Paints the recorded drawing on a picture of the size and writes it, in the format the
// name's suffix names, through a temporary file: safe on any thread.
bool writeGraphPicture(QPicture& drawing, QSize size, const QColor& background,
                       const QString& path)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A null image means the size was invalid or the memory could not be had; nothing has touched
    // the disk by then.
    if (image.isNull())
        return false;
    image.fill(background);
    {
        // The inner scope ends the painter before the image is encoded below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawPicture(0, 0, drawing);
    }
    // The target is replaced only by commit(). If opening or encoding fails, the && chain stops
    // before it, and a file already under that name keeps its content.
    QSaveFile file(path);
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    return file.open(QIODevice::WriteOnly) && image.save(&file, format.constData())
           && file.commit();
}

} // namespace

// The radius is 34 units a node but at least 160: four nodes give 136, raised to 160, and land at
// (160, 0), (0, 160), (-160, 0) and (0, -160); five give 170. Beyond that minimum each node has
// about 214 units of arc, 2π × 34, whatever their number. With no nodes the loop does not run, so
// nothing is divided by zero.
std::map<core::ContentId, QPointF> circleLayout(const std::vector<app::RelationshipNode>& nodes)
{
    std::map<core::ContentId, QPointF> positions;
    const auto n = nodes.size();
    const double radius = std::max(34.0 * double(n), 160.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double angle = 2 * std::numbers::pi * double(i) / double(n);
        positions[nodes[i].id] = QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return positions;
}

RelationshipGraphHooks RelationshipGraphHooks::interactive()
{
    RelationshipGraphHooks hooks;
    hooks.runMenu = execMenuAt;
    hooks.saveFile = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
    };
    hooks.warn = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::warning(parent, title, text);
    };
    hooks.inform = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::information(parent, title, text);
    };
    return hooks;
}

RelationshipGraphPanel::RelationshipGraphPanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scene_ = new QGraphicsScene(this);
    auto* view = new GraphView(scene_, this);
    view->setRenderHint(QPainter::Antialiasing, true);
    view->setDragMode(QGraphicsView::ScrollHandDrag);
    // Keeps the scene point under the cursor in place when wheelEvent() scales the view.
    view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    view->setToolTip(tr("Entities and the Reference-field links between them. Drag a node to "
                        "rearrange; double-click a node to open its entity; drag the "
                        "background to pan; scroll to zoom; right-click for more."));
    view->contextMenuHandler = [this](QPoint global, QPointF scenePosition) {
        showContextMenu(global, scenePosition);
    };
    view_ = view;
    layout->addWidget(view_);
    rebuild();
}

RelationshipGraphPanel::~RelationshipGraphPanel()
{
    // Node callbacks reach this panel; drop the items before the members go.
    scene_->clear();
}

// Hidden link types and the layout choice are kept when the workspace changes, so they apply to
// the next project too.
void RelationshipGraphPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    rebuild();
}

void RelationshipGraphPanel::refresh()
{
    rebuild();
}

// Replaces the whole set. runMenu and saveFile are called without a check and must be set; warn
// and inform may be empty.
void RelationshipGraphPanel::setHooks(RelationshipGraphHooks hooks)
{
    hooks_ = std::move(hooks);
}

void RelationshipGraphPanel::rebuild()
{
    // This deletes the items, and the two containers hold bare pointers to them, so all three are
    // emptied together.
    scene_->clear();
    nodeItems_.clear();
    edgeItems_.clear();
    if (!workspace_ || !workspace_->project())
        return;
    app::RelationshipGraph graph =
        app::buildRelationshipGraph(*workspace_->project(), workspace_->libraries());
    // The hint is not entered in nodeItems_, so fitting and saving still treat the graph as empty.
    if (graph.nodes.empty()) {
        auto* text = scene_->addSimpleText(
            tr("No entities yet. Add entities and link them with Reference fields."));
        text->setBrush(palette().color(QPalette::PlaceholderText));
        return;
    }
    // Hidden links go before the layout and before the connected set is built: they do not shape
    // the hierarchical layout, and an entity linked only by hidden types counts as unconnected.
    std::erase_if(graph.edges, [this](const app::RelationshipEdge& edge) {
        return hiddenTypes_.contains(edge.label);
    });
    // Both layouts get all the nodes, including those skipped below, so on the circle hiding
    // unconnected entities leaves gaps and the rest keep their places.
    const std::map<core::ContentId, QPointF> positions =
        hierarchical_ ? app::layoutRelationshipGraph(graph) : circleLayout(graph.nodes);
    std::set<core::ContentId> connected;
    for (const app::RelationshipEdge& edge : graph.edges) {
        addEdge(edge);
        connected.insert(edge.from);
        connected.insert(edge.to);
    }
    for (const app::RelationshipNode& node : graph.nodes) {
        if (hideUnconnected_ && !connected.contains(node.id))
            continue;
        const auto found = positions.find(node.id);
        createNode(node.id, node.name, found != positions.end() ? found->second : QPointF());
    }
    // Until now the lines have no length and the labels lie at the origin, as addEdge() knows no
    // positions.
    updateEdges();
    scene_->setSceneRect(scene_->itemsBoundingRect().adjusted(-40, -40, 40, 40));
}

// Makes the line and, for a link with a label, its box, without placing either. The scene owns the
// items; edgeItems_ only refers to them.
void RelationshipGraphPanel::addEdge(const app::RelationshipEdge& edge)
{
    EdgeItems items;
    items.from = edge.from;
    items.to = edge.to;
    items.line = new QGraphicsLineItem;
    items.line->setPen(QPen(palette().color(QPalette::Mid), 1.5));
    // Stacking from the bottom: lines at -1, label boxes at -0.5, nodes at the default 0. A label
    // thus covers its line but never a node.
    items.line->setZValue(-1);
    scene_->addItem(items.line);
    if (!edge.label.isEmpty()) {
        auto* text = new QGraphicsSimpleTextItem(edge.label);
        text->setBrush(palette().color(QPalette::Text));
        const QRectF bounds = text->boundingRect();
        // The padding is 3 units at each side and 1 above and below, which is why the text sits at
        // (3, 1). As a child of the box, the text moves and is deleted with it.
        items.labelBox = new QGraphicsRectItem(0, 0, bounds.width() + 6, bounds.height() + 2);
        items.labelBox->setBrush(palette().color(QPalette::Base));
        items.labelBox->setPen(Qt::NoPen);
        items.labelBox->setZValue(-0.5);
        text->setParentItem(items.labelBox);
        text->setPos(3, 1);
        scene_->addItem(items.labelBox);
    }
    edgeItems_.push_back(items);
}

void RelationshipGraphPanel::createNode(core::ContentId id, const QString& name,
                                        QPointF position)
{
    const QString label = name.isEmpty() ? tr("(unnamed)") : name;
    const QFontMetricsF metrics(font());
    const double w = metrics.horizontalAdvance(label);
    const double h = metrics.height();
    // The rectangle is centred on the item's own origin, so the position set below is the middle
    // of the node. A label 60 wide and 16 high gives a box from (-40, -14), 80 by 28.
    auto* node = new NodeItem(QRectF(-(w + 20) / 2, -(h + 12) / 2, w + 20, h + 12), id);
    node->setPen(QPen(palette().color(QPalette::Highlight), 1.5));
    node->setBrush(palette().color(QPalette::Base));
    // Set before the moved callback is attached, so placing nodes during a rebuild does not run
    // updateEdges() on a half-filled map.
    node->setPos(position);
    node->moved = [this] { updateEdges(); };
    node->activated = [this](core::ContentId activatedId) {
        Q_EMIT objectActivated(activatedId);
    };
    auto* text = new QGraphicsSimpleTextItem(label, node);
    text->setBrush(palette().color(QPalette::Text));
    const QRectF bounds = text->boundingRect();
    text->setPos(-bounds.width() / 2, -bounds.height() / 2);
    scene_->addItem(node);
    nodeItems_[id] = node;
}

// Joins the centres of the boxes at each link's two ends and puts the label beside the middle of
// the line. It goes through all the links on every move of a node, and skips one with an end that
// has no box.
void RelationshipGraphPanel::updateEdges()
{
    for (const EdgeItems& edge : edgeItems_) {
        const auto from = nodeItems_.find(edge.from);
        const auto to = nodeItems_.find(edge.to);
        if (from == nodeItems_.end() || to == nodeItems_.end())
            continue;
        const QPointF a = from->second->sceneBoundingRect().center();
        const QPointF b = to->second->sceneBoundingRect().center();
        edge.line->setLine(QLineF(a, b));
        if (!edge.labelBox)
            continue;
        const double d = QLineF(a, b).length();
        // The unit vector at right angles to the link, which shifts the label 7 units off the
        // line. From (0, 0) to (100, 0) it is (0, 1) and the label centres on (50, 7); the
        // opposite link gives (50, -7), so the labels of a mutual pair do not coincide. An entity
        // linked to itself has length 0, and the check avoids dividing by it.
        const QPointF normal = d == 0 ? QPointF() : QPointF(-(b.y() - a.y()) / d,
                                                            (b.x() - a.x()) / d);
        const QPointF centre = (a + b) / 2 + 7 * normal;
        const QRectF box = edge.labelBox->rect();
        edge.labelBox->setPos(centre - QPointF(box.width() / 2, box.height() / 2));
    }
}

void RelationshipGraphPanel::showContextMenu(const QPoint& globalPosition,
                                             const QPointF& scenePosition)
{
    QMenu menu;
    // Nodes are tried in the order of their ids, and the first one containing the point gets the
    // entry; where boxes overlap, that need not be the one on top.
    for (const auto& [id, node] : nodeItems_) {
        if (!node->sceneBoundingRect().contains(scenePosition))
            continue;
        // A copy, because id refers into nodeItems_, which a rebuild empties.
        const core::ContentId nodeId = id;
        menu.addAction(tr("Open Entity"), this, [this, nodeId] { Q_EMIT objectActivated(nodeId); });
        menu.addSeparator();
        break;
    }
    QAction* hierarchical = menu.addAction(tr("Hierarchical Layout"));
    hierarchical->setCheckable(true);
    // Set before the signal is connected, or showing the present state would itself trigger a
    // rebuild. The filter actions follow the same order.
    hierarchical->setChecked(hierarchical_);
    connect(hierarchical, &QAction::toggled, this, [this](bool on) {
        hierarchical_ = on;
        rebuild();
    });
    menu.addAction(tr("Reset Layout"), this, [this] { rebuild(); });
    menu.addAction(tr("Fit in View"), this, [this] { fitGraphInView(); });
    addFilterActions(menu);
    QAction* save = menu.addAction(tr("Save Image…"), this, [this] { saveImage(); });
    save->setEnabled(!nodeItems_.empty());
    // The menu is a local object, so the hook must not return before the user is done with it.
    hooks_.runMenu(menu, globalPosition);
}

// Builds the graph anew rather than reading edgeItems_, from which rebuild() has already left out
// the hidden types; they must stay listed here to be switched on again. Without any labelled link
// neither filter is offered.
void RelationshipGraphPanel::addFilterActions(QMenu& menu)
{
    if (!workspace_ || !workspace_->project())
        return;
    const app::RelationshipGraph graph =
        app::buildRelationshipGraph(*workspace_->project(), workspace_->libraries());
    QStringList types;
    for (const app::RelationshipEdge& edge : graph.edges)
        if (!edge.label.isEmpty() && !types.contains(edge.label))
            types << edge.label;
    if (types.isEmpty())
        return;
    // Case is ignored for the order only: two labels differing in case remain separate entries, as
    // the contains() check above tells them apart.
    std::sort(types.begin(), types.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QMenu* typesMenu = menu.addMenu(tr("Relationship Types"));
    for (const QString& type : types) {
        QAction* action = typesMenu->addAction(type);
        action->setCheckable(true);
        action->setChecked(!hiddenTypes_.contains(type));
        // The set holds the types switched off, so a type that first appears later is shown.
        connect(action, &QAction::toggled, this, [this, type](bool shown) {
            if (shown)
                hiddenTypes_.remove(type);
            else
                hiddenTypes_.insert(type);
            rebuild();
        });
    }
    QAction* hide = menu.addAction(tr("Hide Unconnected Entities"));
    hide->setCheckable(true);
    hide->setChecked(hideUnconnected_);
    connect(hide, &QAction::toggled, this, [this](bool on) {
        hideUnconnected_ = on;
        rebuild();
    });
}

void RelationshipGraphPanel::fitGraphInView()
{
    if (nodeItems_.empty())
        return;
    view_->fitInView(scene_->itemsBoundingRect().adjusted(-20, -20, 20, 20), Qt::KeepAspectRatio);
}

void RelationshipGraphPanel::saveImage()
{
    if (nodeItems_.empty())
        return;
    const QString title = tr("Save Graph Image");
    const QString chosen = hooks_.saveFile(this, title, tr("PNG Image (*.png)"));
    if (chosen.isEmpty())
        return;
    // A name whose suffix is no picture format ("kingdom.v2") would write nothing.
    const QString path = withImageSuffix(chosen);
    // Measured in scene units, so the image holds the whole graph whatever part of it the view
    // shows and at whatever zoom.
    const QRectF source = scene_->itemsBoundingRect().adjusted(-20, -20, 20, 20);
    const double width = std::max(source.width(), 1.0);
    const double height = std::max(source.height(), 1.0);
    // The tightest limit wins, and 1.0 keeps a small graph from being enlarged. A scene of 16384 ×
    // 4096 gives 0.5 by side and about 0.71 by area, so it is saved at 8192 × 2048. One of 8000 ×
    // 8000 passes by side but gets about 0.724 by area, hence 5792 × 5792. Rounding down keeps the
    // result within the limits.
    const double scale = std::min({1.0, largestGraphImageSide / width,
                                   largestGraphImageSide / height,
                                   std::sqrt(double(largestGraphImagePixels) / (width * height))});
    const QSize size(std::max(int(width * scale), 1), std::max(int(height * scale), 1));
    // The scene belongs to this thread, so its drawing is recorded here, which takes a few
    // milliseconds; painting the picture from the recording, encoding it and writing it take
    // seconds for a large graph and are done on a worker while the window goes on.
    QPicture drawing;
    {
        // The scope ends the painter, which completes the recording before it is moved to the
        // worker.
        QPainter painter(&drawing);
        painter.setRenderHint(QPainter::Antialiasing, true);
        scene_->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), source, Qt::KeepAspectRatio);
    }
    // Read here because the palette belongs to a widget, which the worker must not touch.
    const QColor background = palette().color(QPalette::Base);
    const QString shownPath = QDir::toNativeSeparators(path);
    Q_EMIT statusMessage(tr("Saving the graph image to %1…").arg(shownPath));
    // A child of the panel: if the panel goes first, the watcher and its connection go too and no
    // result is reported. The worker uses only its own values and can still finish.
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this,
            [this, watcher, title, shownPath, size, smaller = scale < 1.0] {
                // Deferred, since the watcher is still emitting the signal that runs this code.
                watcher->deleteLater();
                if (!watcher->result()) {
                    // Clears the "Saving" line, which would otherwise stand after the failure.
                    Q_EMIT statusMessage(QString());
                    if (hooks_.warn)
                        hooks_.warn(this, title,
                                    tr("Could not write the image to %1.").arg(shownPath));
                    return;
                }
                Q_EMIT statusMessage(tr("Saved the graph image to %1.").arg(shownPath));
                if (smaller && hooks_.inform)
                    hooks_.inform(this, title,
                                  tr("The graph is too large for a picture at full size; it was "
                                     "saved smaller, at %1 × %2 pixels.")
                                      .arg(size.width())
                                      .arg(size.height()));
            });
    // Set after the connection, so even a job that finishes at once is reported.
    watcher->setFuture(QtConcurrent::run(
        [drawing = std::move(drawing), size, background, path]() mutable {
            return writeGraphPicture(drawing, size, background, path);
        }));
}

} // namespace ks::desktop
