// The Timeline dock of the real window, as a writer meets it at the window's own size: the
// chips standing for events there is no room for (hiding none that is shown, opening their
// menu at every click), Fit, the colour legend, the markers' names
// and the axis's date labels in a narrow dock, and + Event after + Timeline.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/calendar.h"
#include "core/objectsof.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "core/timelinesettings.h"
#include "core/undostack.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/timeline/timelinecontroller.h"
#include "desktop/timeline/calendartext.h"
#include "desktop/timeline/timelineeventdialog.h"
#include "desktop/timeline/timelinepanel.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::desktop::TimelinePanel;

class TimelineWindowTest : public ks::test::WindowScenario
{
protected:
    // Looked up in the window's panels on each call; the panel belongs to the window and not to
    // the test.
    TimelinePanel& panel() const { return *window().panels().timeline; }

    // Only the year is set, so the date's other fields keep their defaults. The project's own
    // calendar converts it, because the length of a year depends on it.
    qint64 startOfYear(qint64 year) const
    {
        ks::core::CalendarDate date;
        date.year = year;
        return project().calendar().toMinute(date);
    }

    // The kind is checked before the cast, since the project holds objects of all kinds. A title
    // that is not found fails the test and gives an empty id.
    ContentId timelineTitled(const QString& title) const
    {
        for (const auto& [id, object] : project().objects()) {
            if (object->kind() == ks::core::ObjectKind::Timeline
                && static_cast<const ks::core::Timeline&>(*object).title() == title)
                return id;
        }
        ADD_FAILURE() << "no timeline " << title.toStdString();
        return {};
    }

    // Settles after the push, so that the window has taken in the change before the test measures
    // anything.
    void push(std::unique_ptr<ks::core::Command> command)
    {
        window().workspace().undoStack().push(std::move(command));
        settle();
    }

    // The event lasts 1440 minutes, which is one day. It is added by a command on the window's
    // undo stack, as an edit would be.
    ContentId addEvent(const ContentId& timeline, const QString& title, qint64 start)
    {
        const ContentId id = ContentId::generate();
        auto event = std::make_unique<ks::core::TimelineEvent>(id, timeline, title);
        event->setStartMinute(start);
        event->setDurationMinutes(1440);
        push(std::make_unique<ks::core::AddObjectCommand>(&project(), std::move(event)));
        return id;
    }

    // Events a few days apart in the sample's first years: at the scale that shows its whole
    // chronology they stand on one spot, a row each.
    std::vector<ContentId> addCrowdedYear(int count)
    {
        // Event i starts 3 × i days into 1181: the third, with i = 2, begins 8640 minutes after
        // the year does. The cast keeps the product in 64 bits.
        const ContentId chronology = timelineTitled(u"Main Chronology"_s);
        std::vector<ContentId> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(addEvent(chronology, u"Crowded day number %1 of the survey"_s.arg(i + 1),
                                   startOfYear(1181) + qint64(i) * 3 * 1440));
        return ids;
    }

    // Looks first among the bar's actions and maps a match to the widget that stands for it.
    // Buttons put on the bar as widgets carry the text themselves, so they are searched second.
    QToolButton* toolButton(const QString& text) const
    {
        QToolBar* bar = window().timeline().toolBar();
        for (QAction* action : bar->actions()) {
            if (action->text() == text)
                return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        }
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (button->text() == text)
                return button;
        }
        ADD_FAILURE() << "no tool-bar button " << text.toStdString();
        return nullptr;
    }

    // The boxes the writer sees, in the panel's coordinates.
    std::vector<QRect> shownBoxes() const
    {
        // Item rectangles come in screen coordinates, and a null one means the item is not shown.
        // The rest are mapped back to the panel, so that they can be compared with chips and the
        // legend.
        std::vector<QRect> boxes;
        for (int i = 0; i < panel().accessibleItemCount(); ++i) {
            const QRect global = panel().accessibleItemRect(i);
            if (!global.isNull())
                boxes.emplace_back(panel().mapFromGlobal(global.topLeft()), global.size());
        }
        return boxes;
    }

    // Builds the line "title — date" in the panel's current reckoning, the wording that both the
    // chip's tooltip and its menu entries are expected to use.
    QString eventLine(const ContentId& id) const
    {
        const TimelinePanel::EventBox* box = panel().findEventBox(id);
        EXPECT_TRUE(box);
        if (!box)
            return {};
        return u"%1 \u2014 %2"_s.arg(box->title, ks::desktop::calendarDateText(
                                                     panel().currentReckoning(),
                                                     box->startMinute));
    }

    // The help event is sent directly instead of waiting for the hover delay. The text is read
    // only while a tooltip is visible, so a point without one gives an empty string.
    QString toolTipAt(QPoint point)
    {
        QHelpEvent help(QEvent::ToolTip, point, panel().mapToGlobal(point));
        QApplication::sendEvent(&panel(), &help);
        settle();
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

TEST_F(TimelineWindowTest, TheChipOfHiddenEventsNamesThemAndOpensOne)
{
    raiseDock(u"Timeline"_s);
    // Nine events on one spot need nine rows, more than the docked panel has room for, so some
    // have to go behind a chip.
    addCrowdedYear(9);
    panel().fitAll();
    settle();

    const std::vector<TimelinePanel::HiddenEventsChip> chips = panel().hiddenEventsChips();
    // The test depends on hidden events: without a chip there would be nothing to hover or click.
    ASSERT_FALSE(chips.empty()) << "the dock has room for every row";
    const TimelinePanel::HiddenEventsChip& chip = chips.front();
    ASSERT_FALSE(chip.events.empty());

    // Hovering names every event the chip stands for, with its date.
    const QString tip = toolTipAt(chip.rect.center());
    for (const ContentId& id : chip.events)
        EXPECT_TRUE(tip.contains(eventLine(id))) << tip.toStdString();

    // A click offers them; the one chosen opens in the event dialog.
    const ContentId chosen = chip.events.back();
    QString opened;
    // Both answers are arranged before the click, because the menu and then the dialog open while
    // it is being handled. Rejecting the dialog leaves the event as it was.
    answerDialog([&](QDialog& dialog) {
        if (auto* events = qobject_cast<ks::desktop::TimelineEventDialog*>(&dialog))
            opened = events->eventData().title;
        return int(QDialog::Rejected);
    });
    ks::test::chooseInNextMenu(eventLine(chosen));
    click(&panel(), chip.rect.center());
    settle();
    // The title seen in the dialog shows that the entry led to its own event and not to a
    // neighbour.
    EXPECT_EQ(opened, panel().findEventBox(chosen)->title);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(TimelineWindowTest, TheChipHidesNoEventShownAndEveryClickOpensItsMenu)
{
    // The sample's chronology in the Timeline tab as the window first lays it out.
    raiseDock(u"Timeline"_s);
    panel().fitAll();
    settle();
    const std::vector<TimelinePanel::HiddenEventsChip> chips = panel().hiddenEventsChips();
    ASSERT_FALSE(chips.empty()) << "the dock has room for every row";
    for (const TimelinePanel::HiddenEventsChip& chip : chips)
        for (const QRect& box : shownBoxes())
            EXPECT_FALSE(chip.rect.intersects(box))
                << chip.text.toStdString() << " hides a box at " << box.x() << ", " << box.y();

    // Each menu the chip opens is looked at and closed with Escape, as the writer does.
    const TimelinePanel::HiddenEventsChip& chip = chips.front();
    // Converted to screen coordinates, because the geometry of a popup menu is given in them.
    const QRect chipOnScreen(panel().mapToGlobal(chip.rect.topLeft()), chip.rect.size());
    int menus = 0;
    // An open menu runs its own event loop, so the code that clicked cannot close it. The timer
    // keeps ticking in that loop, counts the menu and closes it with Escape; the next tick then
    // finds none and does not count it twice.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        ++menus;
        EXPECT_FALSE(menu->geometry().intersects(chipOnScreen)) << "the menu lies over the chip";
        // One entry for each hidden event, and nothing else in the menu.
        EXPECT_EQ(menu->actions().size(), qsizetype(chip.events.size()));
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    closer.start();
    // Compared again at the end, to show that none of the clicks, the double click included, added
    // or removed an event.
    const qsizetype events = ks::core::objectsOf<ks::core::TimelineEvent>(project()).size();
    // The platform interface expects positions within the native window and on the screen, so the
    // chip's centre is mapped to both.
    QWindow* window = this->window().windowHandle();
    const QPoint at = panel().mapTo(&this->window(), chip.rect.center());
    const QPoint global = window->mapToGlobal(at);
    ulong time = 1000000;
    // Mouse events enter where the platform plugin would deliver them, with times of the test's
    // choosing. Qt then decides for itself whether two presses form a double click, which events
    // sent straight to the widget would not exercise.
    const auto press = [&](QEvent::Type type, Qt::MouseButtons buttons, ulong after) {
        time += after;
        QWindowSystemInterface::handleMouseEvent(window, time, at, global, buttons,
                                                 Qt::LeftButton, type);
        QApplication::processEvents();
    };
    // With 60 ms between press and release, the third press follows the second after 160 ms and
    // counts as a double click. The others are more than two seconds apart and count as single
    // ones. The menu count has to rise by one each time.
    const struct
    {
        const char* name;
        ulong pause; // before the click, after the one before
        int menusAfter;
    } clicks[] = {
        {"a click", 2000, 1},
        {"another click, a moment later", 2000, 2},
        {"a quick one after it, as a double click", 100, 3},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.name);
        press(QEvent::MouseButtonPress, Qt::LeftButton, click.pause);
        // On release the button state no longer includes the left button, although that is the
        // button the event is about.
        press(QEvent::MouseButtonRelease, Qt::NoButton, 60);
        settle();
        EXPECT_EQ(menus, click.menusAfter);
    }
    closer.stop();
    EXPECT_EQ(ks::core::objectsOf<ks::core::TimelineEvent>(project()).size(), events);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(TimelineWindowTest, FitShowsEveryEventTheWindowHasRoomFor)
{
    // The sample's chronology, in the Timeline tab as the window first lays it out.
    raiseDock(u"Timeline"_s);
    panel().fitAll();
    settle();
    // Fit has something to prove only if events are hidden beforehand, so the test stops when none
    // are.
    ASSERT_FALSE(panel().hiddenEventsChips().empty()) << "the dock has room for every row";

    click(toolButton(u"Fit"_s));
    settle(50);

    // The message reads the first chip only when the check fails, that is, when there is one.
    EXPECT_TRUE(panel().hiddenEventsChips().empty())
        << panel().hiddenEventsChips().front().text.toStdString() << " after Fit";
    // No height is missing once every row fits.
    EXPECT_EQ(panel().missingHeight(), 0);
    // The sample's chronology has five events, and a change to the sample has to be followed here.
    // A null rectangle would mean that the event is not drawn.
    ASSERT_EQ(panel().accessibleItemCount(), 5);
    for (int i = 0; i < panel().accessibleItemCount(); ++i)
        EXPECT_FALSE(panel().accessibleItemRect(i).isNull())
            << panel().accessibleItemText(i).toStdString() << " is not shown";
    // The whole chronology is still across the view.
    EXPECT_LE(panel().visibleStartInstant(), panel().dataStartMinute());
    // Together with the check on the start this shows that Fit gained its room without narrowing
    // the span of time on view.
    EXPECT_GE(panel().visibleEndInstant(), panel().dataEndMinute());
}

TEST_F(TimelineWindowTest, TheColourLegendLeavesTheEventsVisible)
{
    QDockWidget* timelineDock = raiseDock(u"Timeline"_s);
    ASSERT_TRUE(timelineDock);
    // Floating at this size the dock has room for every row, so no event can escape the overlap
    // check by being behind a chip.
    timelineDock->setFloating(true);
    timelineDock->resize(1200, 520);
    settle(50);
    // Events in the last years, where the legend stands by default, a row above the other.
    const ContentId chronology = timelineTitled(u"Main Chronology"_s);
    // Three events a day apart stand on nearly one spot at the scale of the whole chronology, so
    // they stack in rows where the legend would be.
    for (int i = 0; i < 3; ++i)
        addEvent(chronology, u"Late survey %1"_s.arg(i + 1), startOfYear(1269) + qint64(i) * 1440);
    // The choice is arranged before the click, because the button opens its menu at once.
    ks::test::chooseInNextMenu(u"Colour by character"_s);
    click(toolButton(u"Colour ▾"_s));
    settle();
    panel().fitAll();
    settle();
    // With no chips left, the boxes gathered below stand for all events.
    ASSERT_TRUE(panel().hiddenEventsChips().empty());

    const QRect legend = panel().legendRect();
    // A null rectangle intersects nothing, so without this check a missing legend would pass the
    // loop.
    ASSERT_FALSE(legend.isNull()) << "no legend with colour by character";
    const std::vector<QRect> boxes = shownBoxes();
    ASSERT_FALSE(boxes.empty());
    for (const QRect& box : boxes)
        EXPECT_FALSE(legend.intersects(box))
            << "the legend at " << legend.x() << "," << legend.y() << " covers a box at "
            << box.x() << "," << box.y();
}

TEST_F(TimelineWindowTest, AMarkersNameStaysInsideANarrowDock)
{
    QDockWidget* timelineDock = raiseDock(u"Timeline"_s);
    ASSERT_TRUE(timelineDock);
    // The markers stand at the last and the first minute of the data, so after fitAll their names
    // are pressed towards the two edges of the view.
    push(std::make_unique<ks::core::SetTimelineMarkersCommand>(
        &project(), std::vector<ks::core::TimelineMarker>{
                        {u"Present day"_s, panel().dataEndMinute(), true},
                        {u"Founding"_s, panel().dataStartMinute(), false}}));
    timelineDock->setFloating(true);
    timelineDock->resize(340, 420);
    settle(50);
    panel().fitAll();
    settle();

    // Names may use the space from x = 96 up to 12 pixels before the right edge; a panel 340
    // pixels wide would end it at 328.
    const int right = panel().width() - 12;
    const std::vector<QRect> labels = panel().markerLabelRects();
    ASSERT_EQ(labels.size(), 2u);
    const QFontMetrics metrics(panel().font());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The rectangles are read in the order in which the markers were set.
        const QString name = i == 0 ? u"Present day"_s : u"Founding"_s;
        ASSERT_FALSE(labels[i].isNull()) << name.toStdString() << " shows no name";
        EXPECT_GE(labels[i].left(), 96) << name.toStdString();
        EXPECT_LE(labels[i].right(), right) << name.toStdString() << " runs past the view";
        // The full name plus 6 pixels gives the expected width. A shortened name would be
        // narrower, so this also rules out an ellipsis where none is needed.
        EXPECT_EQ(labels[i].width(), metrics.horizontalAdvance(name) + 6)
            << name.toStdString() << " is shortened though it fits";
    }
}

TEST_F(TimelineWindowTest, TheAxisDateLabelsStayInsideANarrowDock)
{
    QDockWidget* timelineDock = raiseDock(u"Timeline"_s);
    ASSERT_TRUE(timelineDock);
    timelineDock->setFloating(true);
    timelineDock->resize(340, 420);
    settle(50);

    const qint64 day = 1440;
    // Taken once from the sample calendar. The case that changes the calendar only renames a
    // month, so the minutes stay valid for it.
    const qint64 year1180 = startOfYear(1180);
    struct Case
    {
        const char* name;
        QString longMonth; // replaces the first month's name when set
        qint64 from;
        qint64 to;
        QString pinned; // the context label at the view's start, in full
        bool fits;      // whether it fits the narrow dock unshortened
    };
    // Twelve whole days into the year is day 13, which is why the pinned day reads 13. The third
    // case ends at 23:40, twenty minutes before the next day, so that day's label would fall at
    // the right edge.
    const std::vector<Case> cases = {
        {"days, the month pinned", {}, year1180 + 12 * day + 7 * 60, year1180 + 24 * day,
         u"Thawmoon 1180 AC"_s, true},
        {"hours, the day pinned", {}, year1180 + 12 * day + 3 * 60, year1180 + 12 * day + 15 * 60,
         u"13 Thawmoon 1180 AC"_s, true},
        {"hours, the next day at the right edge", {}, year1180 + 12 * day + 3 * 60,
         year1180 + 12 * day + 23 * 60 + 40, u"13 Thawmoon 1180 AC"_s, true},
        {"months, the year pinned and a month at the right edge", {}, year1180 + 100 * day,
         year1180 + 310 * day, u"1180 AC"_s, true},
        {"a month name longer than the dock", u"Thawmoon of the Long Returning Waters"_s,
         year1180 + 12 * day + 7 * 60, year1180 + 24 * day,
         u"Thawmoon of the Long Returning Waters 1180 AC"_s, false},
    };
    // Every case starts from this copy, so a month renamed for one of them cannot carry over into
    // another.
    const ks::core::Calendar sampleCalendar = project().calendar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ks::core::Calendar calendar = sampleCalendar;
        if (!c.longMonth.isEmpty()) {
            std::vector<ks::core::CalendarMonth> months = calendar.months();
            months.front().name = c.longMonth;
            calendar.setMonths(std::move(months));
        }
        // The command is pushed only when the calendar really differs, which with these cases
        // happens for the last one alone.
        if (!(calendar == project().calendar()))
            push(std::make_unique<ks::core::SetCalendarCommand>(&project(), calendar));
        panel().fitToView(c.from, c.to);
        settle();

        const int left = 96;
        const int right = panel().width() - 12;
        const std::vector<TimelinePanel::AxisLabel> labels = panel().axisLabels();
        ASSERT_FALSE(labels.empty());
        // The first label is the context pinned to the view's start. It has to be a major one and
        // sit exactly at the left limit.
        const TimelinePanel::AxisLabel& pinned = labels.front();
        ASSERT_TRUE(pinned.major);
        EXPECT_EQ(pinned.rect.left(), left) << pinned.text.toStdString();
        if (c.fits) {
            EXPECT_EQ(pinned.text, c.pinned) << "shortened though it fits";
        } else {
            // A shortened label ends in an ellipsis of one character. With that taken off, the
            // remainder has to be the beginning of the full text.
            EXPECT_TRUE(pinned.text.endsWith(u'…')) << pinned.text.toStdString();
            EXPECT_TRUE(c.pinned.startsWith(pinned.text.chopped(1)))
                << pinned.text.toStdString();
        }
        // Major and minor labels are separate rows, so each is compared with the one before it in
        // its own row: index 1 for major, 0 for minor.
        std::optional<QRect> previous[2];
        for (const TimelinePanel::AxisLabel& label : labels) {
            EXPECT_GE(label.rect.left(), left) << label.text.toStdString() << " is cut off";
            // Computed from left and width because QRect::right() is one pixel less than their
            // sum.
            EXPECT_LE(label.rect.left() + label.rect.width(), right)
                << label.text.toStdString() << " runs past the view";
            std::optional<QRect>& before = previous[label.major ? 1 : 0];
            if (before) {
                // At least 14 pixels have to lie between neighbours: after a label at 96 that is
                // 50 wide, the next may start at 160 at the earliest.
                EXPECT_GE(label.rect.left(), before->left() + before->width() + 14)
                    << label.text.toStdString() << " is drawn over its neighbour";
            }
            before = label.rect;
        }
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(TimelineWindowTest, PlusEventOffersTheTimelineJustMade)
{
    raiseDock(u"Timeline"_s);
    // A timeline whose id comes first, as an older one's may.
    push(std::make_unique<ks::core::AddObjectCommand>(
        &project(), std::make_unique<ks::core::Timeline>(
                        ContentId::fromString(u"00000000-0000-0000-0000-000000000001"_s),
                        u"Archive"_s)));

    // The name is supplied beforehand, since the button asks for it as soon as it is clicked.
    answerText(u"Voyages"_s);
    click(toolButton(u"+ Timeline"_s));
    settle();
    const ContentId voyages = timelineTitled(u"Voyages"_s);

    // Opens the event dialog, notes which timeline it suggests and rejects it, so asking leaves no
    // event behind. If no such dialog appears the id stays empty and the comparison fails.
    const auto offered = [this] {
        ContentId timeline;
        answerDialog([&](QDialog& dialog) {
            if (auto* events = qobject_cast<ks::desktop::TimelineEventDialog*>(&dialog))
                timeline = events->eventData().timelineId;
            return int(QDialog::Rejected);
        });
        click(toolButton(u"+ Event"_s));
        settle();
        return timeline;
    };
    // Archive sorts first by id, so a default that took the first timeline would be caught here.
    EXPECT_EQ(offered(), voyages);
    // Offered again while the writer adds to it, and the one an event went to last after that.
    EXPECT_EQ(offered(), voyages);
    const ContentId archive = timelineTitled(u"Archive"_s);
    ks::core::TimelineEventData filed;
    filed.timelineId = archive;
    filed.title = u"Filed"_s;
    // An event filed under Archive makes it the timeline last used, and from then on it takes the
    // place of the one just made.
    window().timeline().pushNewTimelineEvent(filed);
    settle();
    EXPECT_EQ(offered(), archive);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

} // namespace
