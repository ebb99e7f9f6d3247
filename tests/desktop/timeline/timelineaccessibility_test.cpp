// The accessible list the timeline panel offers: one item per painted event box, cached by
// id, with text, screen rectangle and selection state, safe after the panel is gone.

#include "desktop/timeline/timelineaccessibility.h"

#include "desktop/timeline/timelinepanel.h"
#include "support/qtprinters.h"
#include "timelinepanelprobe.h"

#include <QAccessible>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTranslator>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <memory>

namespace ks::desktop {
namespace {

using test::idFrom;
using Probe = TimelinePanelProbe;
using test::day;

// Holds two timelines with one event each, so the panel exposes exactly two event items: Landing
// in lane A, then Storm in lane B.
class TimelineAccessibilityTest : public ::testing::Test
{
protected:
    TimelineAccessibilityTest() : panel(std::make_unique<TimelinePanel>())
    {
        panel->resize(1096, 600);
        data.timeline(1, QStringLiteral("A"), 0);
        data.timeline(2, QStringLiteral("B"), 1);
        data.event(20, 1, QStringLiteral("Landing"), 0, day);
        data.event(21, 2, QStringLiteral("Storm"), day, day);
        panel->setSession(data.workspace());
    }
    ~TimelineAccessibilityTest() override
    {
        // A test may already have destroyed the panel, so the pointer is checked before the
        // session is detached.
        if (panel)
            panel->setSession(nullptr);
    }

    // Renders the panel into an image of its own size, so no window has to be shown. Item
    // rectangles stay null until a paint has happened, so tests that need geometry call this
    // first.
    void paintOnce()
    {
        QImage image(panel->size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        Probe::paint(*panel, painter);
    }
    // Qt creates the interface on the first query and keeps it in its own cache, so callers must
    // not delete the result.
    QAccessibleInterface* panelInterface()
    {
        return QAccessible::queryAccessibleInterface(panel.get());
    }

    // Declared before the panel, so that it is destroyed after it and the workspace outlasts the
    // panel that shows it.
    test::TimelineProject data;
    std::unique_ptr<TimelinePanel> panel;
};

TEST_F(TimelineAccessibilityTest, FactoryServesOnlyTheTimelinePanel)
{
    QWidget other;
    // The factory has to turn down both a foreign class name and a null object that comes with the
    // right class name.
    EXPECT_EQ(timelineAccessibilityFactory(QStringLiteral("QWidget"), &other), nullptr);
    EXPECT_EQ(timelineAccessibilityFactory(QStringLiteral("ks::desktop::TimelinePanel"),
                                           nullptr),
              nullptr);
    QAccessibleInterface* iface = panelInterface();
    ASSERT_NE(iface, nullptr);
    EXPECT_NE(dynamic_cast<TimelinePanelAccessible*>(iface), nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
}

TEST_F(TimelineAccessibilityTest, ItemsFollowThePanelAndAreCachedById)
{
    QAccessibleInterface* iface = panelInterface();
    ASSERT_NE(iface, nullptr);
    // The panel's child widgets come first and the two event items follow them. With three
    // widgets, for example, the items would be children 3 and 4, and index 5 would be out of
    // range.
    const int widgets = iface->childCount() - 2;
    ASSERT_GE(widgets, 0);
    EXPECT_EQ(iface->child(widgets + 2), nullptr);
    EXPECT_EQ(iface->child(-1), nullptr);

    QAccessibleInterface* first = iface->child(widgets);
    ASSERT_NE(first, nullptr);
    // Asking twice must return the same pointer, since an assistive technology may hold on to an
    // item between calls.
    EXPECT_EQ(iface->child(widgets), first);
    EXPECT_EQ(iface->indexOfChild(first), widgets);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    EXPECT_TRUE(first->isValid());
    EXPECT_EQ(first->parent(), iface);
    EXPECT_TRUE(first->text(QAccessible::Name).startsWith(QStringLiteral("Landing, ")));
    EXPECT_EQ(first->text(QAccessible::Description), first->text(QAccessible::Name));
    EXPECT_TRUE(first->text(QAccessible::Value).isEmpty());

    // Not painted yet: no rectangle, off screen; painted and selected: both change.
    EXPECT_TRUE(first->rect().isNull());
    EXPECT_TRUE(first->state().offscreen);
    EXPECT_FALSE(first->state().selected);
    // The interface was fetched before this paint, so the checks below show that an item looks up
    // its state on each call instead of storing it when it is created.
    paintOnce();
    panel->selectEvent(idFrom(20));
    EXPECT_FALSE(first->rect().isNull());
    EXPECT_FALSE(first->state().offscreen);
    EXPECT_TRUE(first->state().selected);
    EXPECT_TRUE(first->state().focused);
    // Both calls use screen coordinates, so the centre of the item's own rectangle must lead back
    // to that item.
    EXPECT_EQ(iface->childAt(first->rect().center().x(), first->rect().center().y()), first);

    // Reordering the lanes moves the event to another index, with the same interface.
    data.project().timelineViewSettings().laneArrangements = {
        {core::TimelineGroupBy::Timeline, QStringLiteral("B"), false, false}};
    // Only lane B is named in the arrangement, which puts it ahead of A. Storm takes the first
    // item index and Landing moves to the second, yet the pointer held for Landing must still be
    // the one returned.
    panel->refresh();
    EXPECT_EQ(iface->indexOfChild(first), widgets + 1);
    EXPECT_EQ(iface->child(widgets + 1), first);
    EXPECT_NE(iface->child(widgets), first);
}

TEST_F(TimelineAccessibilityTest, StaleItemsReportNothingOnceThePanelIsGone)
{
    QAccessibleInterface* iface = panelInterface();
    ASSERT_NE(iface, nullptr);
    const int widgets = iface->childCount() - 2;
    QAccessibleInterface* item = iface->child(widgets + 1);
    ASSERT_NE(item, nullptr);
    // Keep the item alive past the panel's own interface.
    QAccessible::Id id = QAccessible::uniqueId(item);
    auto* event = dynamic_cast<TimelineEventAccessible*>(item);
    ASSERT_NE(event, nullptr);
    // Built directly on the stack, this item is outside Qt's cache and survives the panel. The
    // cached item does not, so the pointers to it must not be used after the panel is reset.
    TimelineEventAccessible stale(panel.get(), event->eventId());
    EXPECT_TRUE(stale.isValid());

    // First stage: the panel is alive but the event has left the project. The item turns invalid
    // and counts as off screen.
    data.project().takeObject(idFrom(21));
    panel->refresh();
    EXPECT_FALSE(stale.isValid());
    EXPECT_TRUE(stale.text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(stale.state().offscreen);

    panel->setSession(nullptr);
    // Second stage: the panel itself is destroyed, and every query on the remaining item has to
    // cope without it.
    panel.reset();
    EXPECT_FALSE(stale.isValid());
    EXPECT_EQ(stale.parent(), nullptr);
    EXPECT_EQ(stale.window(), nullptr);
    EXPECT_TRUE(stale.rect().isNull());
    // Without a panel only the fixed abilities, focusable and selectable, are still reported. Off
    // screen is false here, unlike in the stage where just the event was missing.
    const QAccessible::State state = stale.state();
    EXPECT_TRUE(state.focusable);
    EXPECT_TRUE(state.selectable);
    EXPECT_FALSE(state.offscreen);
    EXPECT_FALSE(state.selected);
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr); // deleted with the panel's
}

// Stands for the Spanish catalogue: only the calendar's date pattern is translated.
class CalendarWordsInSpanish : public QTranslator
{
public:
    // A translator with no catalogue loaded counts as empty by default; this override makes Qt
    // treat it as one that has translations.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Both arguments are plain C strings, so they are wrapped to compare their characters; a
        // bare comparison would compare addresses.
        if (QByteArrayView(context) == "ks::desktop::CalendarText"
            && QByteArrayView(source) == "%1 %2, Year %3")
            return QStringLiteral("%1 %2, año %3");
        // A null string tells Qt that there is no translation here, so other texts keep their
        // source wording.
        return {};
    }
};

// The dates the timeline shows and reads out are in the reader's language.
TEST_F(TimelineAccessibilityTest, DatesSpeakTheReadersLanguage)
{
    QAccessibleInterface* iface = panelInterface();
    ASSERT_NE(iface, nullptr);
    const int widgets = iface->childCount() - 2;
    EXPECT_TRUE(iface->child(widgets)->text(QAccessible::Name).contains(QStringLiteral("Year 1")));
    CalendarWordsInSpanish spanish;
    QCoreApplication::installTranslator(&spanish);
    panel->refresh();
    // The name is copied while the translator is installed, and the translator is removed before
    // the checks, because it applies to the whole application and would otherwise affect later
    // tests.
    const QString name = iface->child(widgets)->text(QAccessible::Name);
    QCoreApplication::removeTranslator(&spanish);
    EXPECT_TRUE(name.contains(QStringLiteral("año 1"))) << name.toStdString();
    EXPECT_FALSE(name.contains(QStringLiteral("Year")));
}

// Qt takes a plain function pointer as update handler, which cannot capture a fixture, so the
// results go through these globals. The starting child is -2 because -1 is what Qt uses for an
// event about the object itself.
QAccessible::Event lastType = QAccessible::InvalidEvent;
int lastChild = -2;

// Keeps only the latest notification, so a test must copy both values before it triggers the next
// one.
void recordUpdate(QAccessibleEvent* event)
{
    lastType = event->type();
    lastChild = event->child();
}

TEST_F(TimelineAccessibilityTest, SelectingAnEventPostsFocusForItsItem)
{
    QAccessibleInterface* iface = panelInterface();
    ASSERT_NE(iface, nullptr);
    const int widgets = iface->childCount() - 2;
    // An assistive technology switches accessibility on through the platform; the off-screen
    // platform the tests run on has only Qt's own, which the test switches on in its place.
    // The handler then receives what the assistive technology would.
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    ASSERT_NE(platform, nullptr);
    platform->setActive(true);
    ASSERT_TRUE(QAccessible::isActive());
    QAccessible::installUpdateHandler(&recordUpdate);
    lastType = QAccessible::InvalidEvent;
    lastChild = -2;
    panel->selectEvent(idFrom(21));
    const QAccessible::Event storm = lastType;
    const int stormChild = lastChild;
    // Cleared between selections; otherwise a selection that posted nothing would pass with the
    // Focus left over from the one before.
    lastType = QAccessible::InvalidEvent;
    panel->selectEvent(idFrom(20));
    const QAccessible::Event landing = lastType;
    const int landingChild = lastChild;
    // Clearing the selection names no item.
    lastType = QAccessible::InvalidEvent;
    panel->selectEvent({});
    // The handler and the active flag are application-wide, so both are put back before the
    // results are checked.
    QAccessible::installUpdateHandler(nullptr);
    platform->setActive(false);
    EXPECT_EQ(storm, QAccessible::Focus);
    EXPECT_EQ(stormChild, widgets + 1);
    EXPECT_EQ(landing, QAccessible::Focus);
    EXPECT_EQ(landingChild, widgets);
    // The handler was still installed when the selection was cleared, so an untouched value means
    // that no notification was posted.
    EXPECT_EQ(lastType, QAccessible::InvalidEvent);
}

} // namespace
} // namespace ks::desktop
