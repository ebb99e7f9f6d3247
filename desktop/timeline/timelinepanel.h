#pragma once
// The timeline view: every timeline of the open project on one shared, elided and zoomable
// time axis, with event lanes above and below the axis, an optional lane of entity lifespans
// and up to eight lanes of numeric entity values over time. The panel never edits the
// project: every change the user makes leaves it as a signal, the main window pushes the
// matching command and calls refresh, which rebuilds the panel from the project.

#include "app/timeline/continuitychecker.h"
#include "app/timeline/timelinecolorindex.h"
#include "app/timeline/timelineelision.h"
#include "app/timeline/timelineobjects.h"
#include "app/timeline/timelineviewport.h"
#include "core/calendar.h"
#include "core/id.h"
#include "core/timelinesettings.h"

#include <QColor>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class QFontMetrics;
class QPainter;
class QScrollBar;

namespace ks::app {
class MountedLibraries;
class Workspace;
struct ElisionSegment;
struct TimelineEventSpan;
} // namespace ks::app

namespace ks::core {
class ChangeSet;
class Project;
class TimelineEvent;
} // namespace ks::core

namespace ks::desktop {

class EmptyStateWidget;

// The panel's fixed measures: the left gutter holds the lane titles and the time area starts
// after it; the header above the lanes holds the axis.
namespace timelinelayout {
inline constexpr int gutterWidth = 96;
inline constexpr int headerHeight = 36;
} // namespace timelinelayout

class TimelinePanel : public QWidget
{
    Q_OBJECT

public:
    /// The display record of one event, or of one lifespan bar, built at every rebuild.
    struct EventBox
    {
        core::ContentId id;
        QString title;
        QString label;
        QStringList details;
        qint64 startMinute = 0;
        qint64 endMinute = 0;
        int ordinal = 0;
        quint32 dateQualifier = 0;
        core::ContentId parentId;
        int depth = 0;
        bool hasChildren = false;
        bool collapsed = false;
        bool inConflict = false;
        bool hasWrittenScene = false;
        QString character;
        QString location;
        QString tag;
        QString status;
        QString styleColor;
        QString styleLabel;
    };

    struct Lane
    {
        QString title; // also the lane's key
        std::vector<EventBox> boxes;
        bool collapsed = false;
        bool isLifespanLane = false;
    };

    struct SeriesPoint
    {
        qint64 instant = 0;
        double value = 0.0;
    };

    struct SeriesLane
    {
        QString title; // also the series' key
        QColor color;
        QString fieldKey;
        std::vector<SeriesPoint> points;
        double minValue = 0.0;
        double maxValue = 0.0;
        core::ContentId entityId;
        bool hidden = false;
        bool collapsed = false;
    };

    struct LegendEntry
    {
        QColor color;
        QString label;
        int shade = -1; // -1: no shape glyph on the swatch
    };

    explicit TimelinePanel(QWidget* parent = nullptr);
    ~TimelinePanel() override;

    /// Null while no project is open. Forgets the first fit and the expanded boxes.
    void setSession(app::Workspace* workspace);
    /// Rebuilds everything from the project; call after every change to timeline data.
    void refresh();
    /// Takes note of what an edit changed, as soon as it is made: whether it touched anything
    /// the timeline shows or would now show (an event, a timeline, a map, an entity an event
    /// names or with dates of its own, a scene an event links, the project's settings), or
    /// only what the timeline does not read.
    void noteEdits(const core::ChangeSet& edits);
    /// Rebuilds when an edit noted since the last rebuild touched what the timeline shows,
    /// reading only the objects the edits named since.
    void refreshIfEdited();

    QStringList reckoningNames() const;
    int activeReckoning() const { return activeReckoning_; }
    void setActiveReckoning(int index);
    core::Reckoning currentReckoning() const;

    void selectEvent(core::ContentId id);
    const EventBox* findEventBox(core::ContentId id) const;

    // Accessibility: the event boxes (lifespan bars excluded) in lane order.
    int accessibleItemCount() const;
    core::ContentId accessibleItemId(int index) const;
    QString accessibleItemText(int index) const;
    QRect accessibleItemRect(int index) const;
    bool isAccessibleItemSelected(int index) const;
    int accessibleItemIndex(core::ContentId id) const;

    // Filters: each change rebuilds and then signals; a call that changes nothing does
    // neither. None of them is stored in the project.
    void setLaneFiltered(const QString& key, bool filtered);
    void clearLaneFilter();
    void setLayerFiltered(const QString& layer, bool filtered);
    void clearLayerFilter();
    void setLocationFilter(const std::set<core::ContentId>& ids);
    void clearLocationFilter();

    QStringList laneFilter() const;
    QStringList layerFilter() const;
    QStringList layers() const { return layerNames_; }
    bool hasUnlayeredEvents() const { return unlayeredPresent_; }
    QStringList lanes() const { return laneKeys_; }
    bool isLaneHidden(const QString& key) const { return hiddenLanes_.contains(key); }
    bool isLaneCollapsed(const QString& key) const { return collapsedLanes_.contains(key); }
    QStringList seriesKeys() const;
    bool isSeriesHidden(const QString& key) const;
    bool isSeriesCollapsed(const QString& key) const;

    void setShowLifespans(bool show);
    static QColor paletteColor(int index);

    // View and export. Every instant is a real minute of the project calendar.
    void fitAll();
    void fitToView(qint64 a, qint64 b);
    void scrollToMinute(qint64 minute);
    void zoomIn();
    void zoomOut();
    qint64 visibleStartInstant() const;
    qint64 visibleEndInstant() const;
    qint64 dataStartMinute() const { return dataStart_; }
    qint64 dataEndMinute() const { return dataEnd_; }
    double pixelsPerDay() const;
    QSize exportImageSize(qint64 start, qint64 end, double pixelsPerDay) const;
    void renderTo(QPainter* painter, QSize size, qint64 start, qint64 end);

    QSize sizeHint() const override;

    // A chip at the events area's edge standing for the boxes of one lane that lie outside
    // it: rows the area has no room for, or boxes just beside the view. Its events are in
    // time order; the chip's tooltip names them and a click offers them.
    struct HiddenEventsChip
    {
        QRect rect;
        QString text;
        bool below = false;
        std::vector<core::ContentId> events;
    };
    std::vector<HiddenEventsChip> hiddenEventsChips() const;
    // How much taller the panel would have to be for every lane's rows to lie inside the
    // events area; 0 when they do.
    int missingHeight() const;
    // Where the colour legend is painted (null without one) and where the markers' names are
    // (one per marker, null for a marker whose name is not shown).
    QRect legendRect() const;
    std::vector<QRect> markerLabelRects() const;
    // The axis's date labels as they are painted: the context labels above the line (the
    // first may be the one pinned at the left edge) and the tick labels below it, each row
    // left to right, only those drawn, with their text as shown.
    struct AxisLabel
    {
        QRect rect;
        QString text;
        bool major = false;
    };
    std::vector<AxisLabel> axisLabels() const;

Q_SIGNALS:
    /// Double click on a box, or Return with a current event: open the event's editor.
    void eventActivated(ks::core::ContentId id);
    void laneFilterChanged();
    void layerFilterChanged();
    /// A header drag of at least 8 px: the view now shows that span.
    void spanSelected(qlonglong startInstant, qlonglong endInstant);
    void locationFilterChanged();
    /// The end of every rebuild: menus built from the lane accessors should be rebuilt.
    void laneArrangementChanged();
    void eventMoved(ks::core::ContentId id, qlonglong newStartMinute);
    /// A drag in ordinal mode: put the event at that position of the event order.
    void eventReordered(ks::core::ContentId id, int targetIndex);
    void eventCollapseToggled(ks::core::ContentId id);
    void eventResized(ks::core::ContentId id, qlonglong newStartMinute,
                      qlonglong newDurationMinutes);
    /// A drag of two or more selected events: move them all by the same delta.
    void eventsMoved(std::vector<ks::core::ContentId> ids, qlonglong deltaMinutes);
    void seriesPointRequested(ks::core::ContentId entityId, QString fieldKey, qlonglong instant);
    /// Double click on empty event space; the timeline id is null unless lanes are
    /// timelines.
    void createEventRequested(qlonglong instant, ks::core::ContentId laneTimelineId);
    /// The receiver builds and shows the context menu; the id is null off any event.
    void contextMenuRequested(ks::core::ContentId eventId, QPoint globalPos);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend struct TimelinePanelProbe; // the tests' view of the internals

    struct LayoutMetrics
    {
        QRect area;
        int rowHeight = 0;
        int rowGap = 0;
        int lanePadding = 0;
        int axisGap = 30;
        int minBoxWidth = 46;
        int eventSize = 6;
        int spanGap = 2;
    };
    struct LaneBand
    {
        QRect rect;
        int below = 0;
        int rowCount = 0;
    };
    struct PlacedBox
    {
        core::ContentId id;
        QRect rect;
        QLine stem;
        int row = 0;
        QRect spanBar;
    };
    struct Layout
    {
        int axisY = 0;
        std::vector<LaneBand> bands;
        std::vector<PlacedBox> boxes;
        std::vector<int> bandLane;
        std::vector<int> boxLane;
    };

    // Model and rebuild.
    // What refresh and refreshIfEdited rebuild, from the record of objects (read first if due).
    void rebuild();
    void buildEventLanes();
    void buildLifespanLane();
    void buildSeriesLanes();
    void rebuildColors();
    void rebuildAccessibleItems();
    void syncReckonings();
    static EventBox makeEventBox(const core::Project& project,
                                 const app::MountedLibraries& libraries,
                                 const core::TimelineEvent& event,
                                 const std::set<core::ContentId>& conflictIds,
                                 const core::Reckoning& reckoning);
    QString colorKeyOf(const EventBox& box, int colorBy) const;
    QColor boxColor(const EventBox& box, int laneIndex, int colorBy) const;

    // Geometry.
    const core::TimelineViewSettings& viewSettings() const;
    int paintWidth() const;
    int paintHeight() const;
    int timeAreaWidth() const;
    int contentBottom() const;
    int seriesTop() const;
    QRect eventArea() const;
    QRect densityStripRect() const;
    LayoutMetrics layoutMetrics(const QFontMetrics& metrics) const;
    Layout computeLayout(const QFontMetrics& metrics) const;
    int boxLabelWidth(const EventBox& box, const QFontMetrics& metrics, int colorBy) const;
    QString durationText(qint64 minutes) const;
    int xOfAxisMinute(qint64 axisMinute) const;
    int xOfRealMinute(qint64 realMinute) const;
    qint64 realMinuteAtX(int x) const;
    void rebuildElision();
    const app::ElisionSegment* elidedGapAt(int x) const;
    const app::ElisionSegment* expandedGapToggleAt(int x) const;
    std::vector<QRect> eraRects() const;
    std::vector<app::TimelineEventSpan> eventOrder() const;
    std::vector<int> tickLabelWidths(const QFontMetrics& metrics,
                                     const core::Calendar& calendar) const;
    void fitOnce();
    void fitAxisRange(qint64 axisStart, qint64 axisEnd, int margin);
    app::VisibleRange axisWindow() const;
    void syncScrollBar();
    void onScrollValueChanged(int value);
    void moveDensityWindowTo(int stripX);
    void updateEmptyRangeNotice();

    // Pointer.
    const EventBox* eventBoxAt(int x, int y) const;
    std::vector<core::ContentId> boxesInRect(const QRect& rect) const;
    int edgeAt(const EventBox& box, int x) const;
    bool onSpanBar(core::ContentId id, QPoint point) const;
    void pressOnEventBox(const EventBox& box, QMouseEvent* event);
    qint64 snapMinute(qint64 minute, bool enabled, const std::set<core::ContentId>& excluded) const;
    void commitMove(core::ContentId id, qint64 delta);

    // Keyboard.
    void stepSelection(int direction);
    void selectAndReveal(core::ContentId id);
    void toggleExpanded(core::ContentId id);
    core::ContentId laneTimelineId(int laneIndex) const;

    // Painting: frame and overlays.
    void paintContents(QPainter& painter);
    void paintSeriesHeaders(QPainter& painter, const QFontMetrics& metrics);
    void paintEraBands(QPainter& painter);
    void paintEraLabels(QPainter& painter);
    void paintMarkers(QPainter& painter);
    void paintLegend(QPainter& painter, const Layout& layout);
    QRect legendRect(const Layout& layout, const QFontMetrics& metrics) const;
    std::vector<QRect> markerLabelRects(const QFontMetrics& metrics) const;
    std::vector<HiddenEventsChip> hiddenEventsChips(const Layout& layout,
                                                    const QFontMetrics& metrics) const;
    QString hiddenEventsText(const HiddenEventsChip& chip) const;
    // The chip's events in a menu that drops from the chip, as from a button: opened where the
    // pointer stood, the menu lay over the chip and the writer's next click on it chose an
    // entry instead.
    void offerHiddenEvents(const HiddenEventsChip& chip);
    void paintDragTip(QPainter& painter);
    // Painting: events.
    void paintEvents(QPainter& painter, const Layout& layout);
    void paintStems(QPainter& painter, const Layout& layout, int colorBy);
    void paintBoxPass(QPainter& painter, const Layout& layout, int colorBy,
                      const QFontMetrics& metrics, bool selectedPass);
    void paintBox(QPainter& painter, const PlacedBox& placed, const EventBox& box,
                  int laneIndex, int colorBy, const QFontMetrics& metrics);
    int paintBoxGlyph(QPainter& painter, const PlacedBox& placed, const EventBox& box,
                      int colorBy, QColor textColor);
    void paintBoxText(QPainter& painter, const PlacedBox& placed, const EventBox& box, int textX,
                      QColor textColor, const QFontMetrics& metrics);
    void paintDateUncertainty(QPainter& painter, QRectF band, int qualifier, qint64 start,
                              qint64 end, QColor color);
    void paintConflictMark(QPainter& painter, QRect rect);
    void paintConflictSpans(QPainter& painter);
    void paintOffscreenCounts(QPainter& painter, const Layout& layout);
    // Painting: axis, gaps, series and density strip.
    struct AxisTickMark
    {
        int x = 0;
        QString label;
    };
    void axisTickMarks(const QFontMetrics& normalMetrics, std::vector<AxisTickMark>& major,
                       std::vector<AxisTickMark>& minor) const;
    std::vector<AxisLabel> axisLabels(const std::vector<AxisTickMark>& major,
                                      const std::vector<AxisTickMark>& minor,
                                      const QFontMetrics& normalMetrics,
                                      const QFontMetrics& boldMetrics, int axisY) const;
    void paintAxis(QPainter& painter, int axisY);
    void paintElidedGaps(QPainter& painter, int axisY);
    void paintOpenedGapMarker(QPainter& painter, const app::ElisionSegment& segment,
                              const QFontMetrics& metrics, int axisY);
    void paintSeriesLane(QPainter& painter, const SeriesLane& lane, int top, int height);
    void paintDensityStrip(QPainter& painter);

    // What the panel reads, and its snapshot of it.
    app::Workspace* workspace_ = nullptr;
    core::Calendar calendar_;
    std::vector<core::Reckoning> reckonings_;
    int activeReckoning_ = 0;
    bool ordinalMode_ = false;
    std::map<core::ContentId, int> ordinalIndex_;
    std::vector<app::TimelineConflict> conflicts_;

    // Content built by refresh.
    std::vector<Lane> laneList_;
    // Each box of the lanes by its id, the first lane's where two lanes show one: painting
    // and the pointer look up every box they place, tens of thousands on a large timeline.
    std::unordered_map<core::ContentId, const EventBox*> boxIndex_;
    QStringList laneKeys_;
    std::vector<SeriesLane> seriesLanes_;
    app::TimelineColorIndex colorIndex_{{}, 6, 5};
    std::vector<LegendEntry> legend_;
    QStringList layerNames_;
    bool unlayeredPresent_ = false;
    qint64 dataStart_ = 0;
    qint64 dataEnd_ = 0;
    bool hasData_ = false;
    bool anyEventWritten_ = false;
    // Whether an edit touched what the timeline shows since it was last rebuilt, and the
    // objects the last rebuild read: its events, timelines and maps, the scenes, participants
    // and places the events name, the entities of the lifespans and the series.
    bool edited_ = false;
    std::set<core::ContentId> shownIds_;
    // The events, timelines, maps and dated entities, followed edit by edit once read.
    app::TimelineObjects objects_;
    std::vector<std::pair<core::ContentId, QString>> accessibleItems_;

    // Filters and lane state.
    std::set<QString> filteredLanes_;
    std::set<QString> hiddenLanes_;
    std::set<QString> collapsedLanes_;
    std::set<QString> filteredLayers_;
    std::set<core::ContentId> locationFilter_;
    bool showLifespans_ = false;

    // View state.
    app::TimelineViewport viewport_;
    app::TimelineElision elision_;
    std::vector<std::int64_t> expandedGaps_;
    bool fitted_ = false;
    bool exporting_ = false;
    bool scrollSyncGuard_ = false;
    QSize exportSize_{0, 0};
    QScrollBar* scrollBar_ = nullptr;
    EmptyStateWidget* emptyState_ = nullptr;

    // Interaction state.
    std::set<core::ContentId> selection_;
    core::ContentId currentId_;
    core::ContentId hoverId_;
    std::set<core::ContentId> expandedBoxes_;
    std::map<core::ContentId, QRectF> eventRects_;
    std::map<core::ContentId, QRectF> collapseToggleRects_;
    core::ContentId moveDragId_;
    int moveDragPressX_ = 0;
    qint64 moveDragFromMinute_ = 0;
    qint64 moveDragDelta_ = 0;
    core::ContentId resizeDragId_;
    bool resizeStartEdge_ = false;
    qint64 resizeFromStart_ = 0;
    qint64 resizeFromDuration_ = 0;
    qint64 resizeEdgeMinute_ = 0;
    QPoint dragPos_;
    bool panning_ = false;
    int panLastX_ = 0;
    bool axisDragging_ = false;
    int axisDragStartX_ = 0;
    int axisDragCurrentX_ = 0;
    bool densityDragging_ = false;
    int densityGrabOffset_ = 0;
    bool gapClickPending_ = false;
    QPoint gapClickPos_;
    bool togglePending_ = false;
    QPoint togglePressPos_;
    core::ContentId toggleId_;
    bool chipPressPending_ = false;
    bool rubberBanding_ = false;
    QPoint rubberFrom_;
    QPoint rubberTo_;
};

/// Fills one small shape chosen by shade modulo 5 (circle, triangle up, square, diamond,
/// triangle down; a negative shade gives the circle) with the painter's pen and brush.
void drawShapeGlyph(QPainter& painter, QRectF rect, int shade);

} // namespace ks::desktop
