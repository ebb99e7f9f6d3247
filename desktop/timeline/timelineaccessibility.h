#pragma once
// The timeline panel paints its events itself; these interfaces show a screen reader the
// panel as a list whose items are the painted event boxes, each with its text, screen
// rectangle and selection state. Both only read the panel.

#include "core/id.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QString>

namespace ks::desktop {

class TimelinePanel;
class TimelineEventAccessible;

/// The panel as a list: its own child widgets first, then one item per event.
class TimelinePanelAccessible : public QAccessibleWidget
{
public:
    explicit TimelinePanelAccessible(QWidget* widget);
    ~TimelinePanelAccessible() override;

    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessible::Role role() const override;

private:
    TimelinePanel* panel() const;

    // By id text, so that asking twice for one event gives the same interface.
    mutable QHash<QString, TimelineEventAccessible*> children_;
};

/// One event box. Stays usable after its event or the panel is gone: it then reports
/// itself invalid, without text and off screen.
class TimelineEventAccessible : public QAccessibleInterface
{
public:
    TimelineEventAccessible(TimelinePanel* panel, core::ContentId eventId);
    ~TimelineEventAccessible() override;

    core::ContentId eventId() const { return eventId_; }

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    QPointer<TimelinePanel> panel_;
    core::ContentId eventId_;
};

/// Creates the panel interface for a ks::desktop::TimelinePanel; null for anything else.
QAccessibleInterface* timelineAccessibilityFactory(const QString& className, QObject* object);

/// Installs the factory once per process; later calls do nothing.
void installTimelineAccessibility();

} // namespace ks::desktop
