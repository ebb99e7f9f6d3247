// Accessible interfaces of the timeline panel and of its painted event boxes, and the
// factory that hands them to Qt's accessibility framework.

#include "desktop/timeline/timelineaccessibility.h"

#include "desktop/timeline/timelinepanel.h"

#include <QAccessible>
#include <QWidget>
#include <QWindow>

namespace ks::desktop {

TimelinePanelAccessible::TimelinePanelAccessible(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::List, QString())
{
}

TimelinePanelAccessible::~TimelinePanelAccessible()
{
    // Every child was registered with Qt's cache when it was made; removing it there
    // deletes it, exactly once, whichever of the two goes first.
    for (TimelineEventAccessible* child : std::as_const(children_)) {
        const QAccessible::Id id = QAccessible::uniqueId(child);
        QAccessible::deleteAccessibleInterface(id);
    }
    children_.clear();
}

TimelinePanel* TimelinePanelAccessible::panel() const
{
    // Null when the widget is gone or is not a TimelinePanel, so each caller checks the result.
    return qobject_cast<TimelinePanel*>(widget());
}

QAccessibleInterface* TimelinePanelAccessible::childAt(int x, int y) const
{
    if (TimelinePanel* timeline = panel()) {
        // Painted boxes are not widgets, so they are tested here before the base class searches.
        // Event k has child index base + k: with two child widgets, event 0 is child 2. Where
        // boxes overlap, the lowest k wins.
        const int base = QAccessibleWidget::childCount();
        for (int k = 0; k < timeline->accessibleItemCount(); ++k) {
            if (timeline->accessibleItemRect(k).contains(x, y))
                return child(base + k);
        }
    }
    return QAccessibleObject::childAt(x, y);
}

QAccessibleInterface* TimelinePanelAccessible::child(int index) const
{
    const int n = QAccessibleWidget::childCount();
    if (index < 0)
        return nullptr;
    if (index < n)
        return QAccessibleWidget::child(index);
    TimelinePanel* timeline = panel();
    if (!timeline)
        return nullptr;
    // Past the child widgets the index counts events; one beyond the last event gives null.
    const int k = index - n;
    if (k >= timeline->accessibleItemCount())
        return nullptr;
    const core::ContentId id = timeline->accessibleItemId(k);
    const QString key = id.toString();
    // Cached by id and not by index, because an event's index can shift when others come or go.
    if (TimelineEventAccessible* cached = children_.value(key))
        return cached;
    auto* created = new TimelineEventAccessible(timeline, id);
    // Registering hands ownership to Qt's cache; children_ only borrows the pointer. An entry
    // stays after its event is gone, reports itself invalid, and is deleted with the panel's
    // interface.
    QAccessible::registerAccessibleInterface(created);
    children_.insert(key, created);
    return created;
}

int TimelinePanelAccessible::childCount() const
{
    const TimelinePanel* timeline = panel();
    // Must use the same numbering as child() and indexOfChild(): widgets first, then events.
    return QAccessibleWidget::childCount() + (timeline ? timeline->accessibleItemCount() : 0);
}

int TimelinePanelAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (const auto* item = dynamic_cast<const TimelineEventAccessible*>(child)) {
        const TimelinePanel* timeline = panel();
        if (!timeline)
            return -1;
        // The index is found anew from the event id. An event no longer in the panel gives -1,
        // which must not be added to the widget count or it would name the last child widget.
        const int k = timeline->accessibleItemIndex(item->eventId());
        return k >= 0 ? QAccessibleWidget::childCount() + k : -1;
    }
    return QAccessibleWidget::indexOfChild(child);
}

QAccessible::Role TimelinePanelAccessible::role() const
{
    return QAccessible::List;
}

TimelineEventAccessible::TimelineEventAccessible(TimelinePanel* panel, core::ContentId eventId)
    : panel_(panel), eventId_(eventId)
{
}

TimelineEventAccessible::~TimelineEventAccessible() = default;

bool TimelineEventAccessible::isValid() const
{
    // The QPointer turns null when the panel is destroyed, and the index is negative once the
    // event has left it; either makes the item invalid.
    return panel_ && panel_->accessibleItemIndex(eventId_) >= 0;
}

QObject* TimelineEventAccessible::object() const
{
    // A painted box has no QObject behind it, which is why child() registers the interface by
    // hand.
    return nullptr;
}

QWindow* TimelineEventAccessible::window() const
{
    if (!panel_)
        return nullptr;
    QWidget* top = panel_->window();
    // The handle can still be null if the top-level widget has no native window yet.
    return top ? top->windowHandle() : nullptr;
}

QAccessibleInterface* TimelineEventAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface* TimelineEventAccessible::parent() const
{
    // Asks Qt for the panel's interface instead of making one, so the parent is the one Qt already
    // has cached for it.
    return panel_ ? QAccessible::queryAccessibleInterface(panel_.data()) : nullptr;
}

QAccessibleInterface* TimelineEventAccessible::child(int) const
{
    return nullptr;
}

int TimelineEventAccessible::childCount() const
{
    return 0;
}

int TimelineEventAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QString TimelineEventAccessible::text(QAccessible::Text t) const
{
    if (!panel_ || (t != QAccessible::Name && t != QAccessible::Description))
        return {};
    // Name and description give the same text. The index is passed on even when it is -1 for an
    // event that is gone, so the panel's text and rectangle lookups must accept that value.
    return panel_->accessibleItemText(panel_->accessibleItemIndex(eventId_));
}

// Does nothing: the text is derived from the panel and cannot be edited through this interface.
void TimelineEventAccessible::setText(QAccessible::Text, const QString&) {}

QRect TimelineEventAccessible::rect() const
{
    if (!panel_)
        return {};
    return panel_->accessibleItemRect(panel_->accessibleItemIndex(eventId_));
}

QAccessible::Role TimelineEventAccessible::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State TimelineEventAccessible::state() const
{
    QAccessible::State state;
    state.focusable = true;
    state.selectable = true;
    if (!panel_)
        return state;
    const int k = panel_->accessibleItemIndex(eventId_);
    // The box cannot take keyboard focus of its own, so selection in the panel is reported as
    // focus too.
    if (k >= 0 && panel_->isAccessibleItemSelected(k)) {
        state.selected = true;
        state.focused = true;
    }
    if (rect().isNull())
        state.offscreen = true;
    return state;
}

QAccessibleInterface* timelineAccessibilityFactory(const QString& className, QObject* object)
{
    // The name must match exactly, with its namespaces. Null tells Qt that this factory does not
    // serve the object, and the isWidgetType() test is what makes the static_cast below valid.
    if (className != QLatin1String("ks::desktop::TimelinePanel") || !object
        || !object->isWidgetType())
        return nullptr;
    return new TimelinePanelAccessible(static_cast<QWidget*>(object));
}

void installTimelineAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&timelineAccessibilityFactory);
}

} // namespace ks::desktop
