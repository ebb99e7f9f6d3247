// The timeline panel's model and geometry: lanes, grouping, hierarchy, ordinal mode,
// reckonings, filters, lifespans, value series, colours, the elided axis, fitting and export.

#include "desktop/timeline/timelinepanel.h"

#include "core/document.h"
#include "support/qtprinters.h"
#include "timelinepanelprobe.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using test::idFrom;
using Probe = TimelinePanelProbe;
using test::day;

// Reads the titles of the lanes that are drawn, in model order. This differs from panel.lanes(),
// which gives the lane keys and still lists lanes that are hidden or filtered out, so the tests
// compare the two separately.
QStringList laneTitles(const TimelinePanel& panel)
{
    QStringList titles;
    for (const auto& lane : Probe::lanes(panel))
        titles.append(lane.title);
    return titles;
}

// Keeps the order in which the boxes lie in the lane, so a comparison with an expected list checks
// the sorting as well as the times.
std::vector<qint64> starts(const TimelinePanel::Lane& lane)
{
    std::vector<qint64> out;
    for (const auto& box : lane.boxes)
        out.push_back(box.startMinute);
    return out;
}

class TimelinePanelTest : public ::testing::Test
{
protected:
    // The size is fixed because the pixel expectations follow from it: at a width of 1096 the time
    // area begins at x = 96 and is 988 px wide. Another width would break the fitting test.
    TimelinePanelTest() { panel.resize(1096, 600); }

    // Kept out of the constructor so that a test can fill the project, its settings or the panel's
    // options before the lanes are first built.
    void open() { panel.setSession(data.workspace()); }
    // Gives the project's own settings by reference. A write goes past the panel, so tests that
    // change them on an open panel call refresh() afterwards.
    core::TimelineViewSettings& settings() { return data.project().timelineViewSettings(); }

    // Declared before the panel and therefore destroyed after it, so the panel never holds the
    // workspace of a project that is already gone.
    test::TimelineProject data;
    TimelinePanel panel;
};

TEST_F(TimelinePanelTest, EmptyStatesAnswerEveryAccessor)
{
    // No session is set yet. The accessors have to cope with that, and an index without an item
    // answers with a null id.
    EXPECT_TRUE(Probe::lanes(panel).empty());
    EXPECT_EQ(panel.accessibleItemCount(), 0);
    EXPECT_TRUE(panel.accessibleItemId(0).isNull());
    // The height of a scroll bar depends on the widget style, so it is asked for at run time and
    // not written as a number.
    const int scrollBarHeight = QScrollBar(Qt::Horizontal).sizeHint().height();
    EXPECT_EQ(panel.sizeHint(), QSize(420, 88 + scrollBarHeight + 78));

    // A timeline alone makes no lane: lanes come from events, so an open project without events
    // looks the same as no project.
    data.timeline(1, QStringLiteral("Main"));
    open();
    EXPECT_TRUE(Probe::lanes(panel).empty());
    EXPECT_TRUE(panel.lanes().isEmpty());
    EXPECT_FALSE(Probe::hasData(panel));
    EXPECT_EQ(Probe::viewport(panel).originMinute(), 0); // no fit happened
}

// One row of the grouping table. The expected list is checked against both the drawn titles and
// the lane keys, which agree here because nothing is hidden or filtered.
struct GroupingCase
{
    const char* name;
    core::TimelineGroupBy groupBy;
    QStringList expected;
};

TEST_F(TimelinePanelTest, GroupingBuildsLanesInFirstMetOrderWithTheKeylessLaneLast)
{
    data.timeline(1, QStringLiteral("Main"));
    data.entity(10, QStringLiteral("Ada"));
    data.entity(11, QStringLiteral("Bo"));
    data.entity(12, QStringLiteral("Harbour"));
    auto* both = data.event(20, 1, QStringLiteral("Both"), 0);
    // Bo is named before Ada although Ada was created first and has the lower id. The expected
    // lanes are Bo, Ada, which shows that the order comes from the event's own list and not from
    // the entities.
    both->setParticipants({idFrom(11), idFrom(10)});
    both->setLocationId(idFrom(12));
    // Tags behave differently from participants: they are given as war, love, but the lanes are
    // expected as love, war.
    both->setTags({QStringLiteral("war"), QStringLiteral("love")});
    // Has no participant, location or tag, so it is what fills the keyless lane. By thread and by
    // point of view both events lack a key, and that lane is the only one.
    data.event(21, 1, QStringLiteral("Nobody"), day);

    const std::vector<GroupingCase> cases = {
        {"none", core::TimelineGroupBy::None, {QStringLiteral("All events")}},
        {"timeline", core::TimelineGroupBy::Timeline, {QStringLiteral("Main")}},
        {"thread", core::TimelineGroupBy::Thread, {QStringLiteral("(Ungrouped)")}},
        {"pov", core::TimelineGroupBy::Pov, {QStringLiteral("(Ungrouped)")}},
        {"character", core::TimelineGroupBy::Character,
         {QStringLiteral("Bo"), QStringLiteral("Ada"), QStringLiteral("(No character)")}},
        {"location", core::TimelineGroupBy::Location,
         {QStringLiteral("Harbour"), QStringLiteral("(No location)")}},
        {"tag", core::TimelineGroupBy::Tag,
         {QStringLiteral("love"), QStringLiteral("war"), QStringLiteral("(No tag)")}},
    };
    open();
    // The same open panel goes through every grouping, so each refresh must also drop the lanes of
    // the grouping before it.
    for (const GroupingCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings().groupBy = c.groupBy;
        panel.refresh();
        EXPECT_EQ(laneTitles(panel), c.expected);
        EXPECT_EQ(panel.lanes(), c.expected);
    }
    // The event with two participants sits in both character lanes.
    settings().groupBy = core::TimelineGroupBy::Character;
    panel.refresh();
    EXPECT_EQ(Probe::lanes(panel)[0].boxes.front().id, idFrom(20));
    EXPECT_EQ(Probe::lanes(panel)[1].boxes.front().id, idFrom(20));
}

TEST_F(TimelinePanelTest, ArrangementHidesAndCollapsesLanesFilterKeepsKeys)
{
    data.timeline(1, QStringLiteral("A"), 0);
    data.timeline(2, QStringLiteral("B"), 1);
    data.timeline(3, QStringLiteral("C"), 2);
    data.event(20, 1, QStringLiteral("a"), 0);
    data.event(21, 2, QStringLiteral("b"), day);
    data.event(22, 3, QStringLiteral("c"), 2 * day);
    // The two flags are hidden, then collapsed. C and B are saved in that order and A is not saved
    // for this grouping, so A follows them. The last entry hides a lane called A under Character
    // only and must have no effect while grouping by timeline.
    settings().laneArrangements = {
        {core::TimelineGroupBy::Timeline, QStringLiteral("C"), false, true},
        {core::TimelineGroupBy::Timeline, QStringLiteral("B"), true, false},
        {core::TimelineGroupBy::Character, QStringLiteral("A"), true, false},
    };
    open();
    // The keys keep the hidden lane B, while the drawn lanes leave it out. A collapsed lane such
    // as C is still drawn.
    EXPECT_EQ(panel.lanes(), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(laneTitles(panel), (QStringList{"C", "A"}));
    EXPECT_TRUE(panel.isLaneHidden(QStringLiteral("B")));
    EXPECT_TRUE(panel.isLaneCollapsed(QStringLiteral("C")));
    EXPECT_FALSE(panel.isLaneHidden(QStringLiteral("A")));

    QSignalSpy filterSpy(&panel, &TimelinePanel::laneFilterChanged);
    QSignalSpy rebuildSpy(&panel, &TimelinePanel::laneArrangementChanged);
    // Filtering a lane takes it out of view. The second, identical call changes nothing and must
    // stay silent, hence one signal of each kind for two calls.
    panel.setLaneFiltered(QStringLiteral("A"), true);
    panel.setLaneFiltered(QStringLiteral("A"), true);
    EXPECT_EQ(filterSpy.count(), 1);
    EXPECT_EQ(rebuildSpy.count(), 1);
    EXPECT_EQ(laneTitles(panel), QStringList{"C"});
    // The keys are unaffected by the filter, so a lane that has been filtered out can still be
    // found and brought back.
    EXPECT_EQ(panel.lanes(), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(panel.laneFilter(), QStringList{"A"});
    panel.clearLaneFilter();
    EXPECT_EQ(laneTitles(panel), (QStringList{"C", "A"}));
    EXPECT_EQ(filterSpy.count(), 2);
}

TEST_F(TimelinePanelTest, CollapsedParentSpansItsChildrenExceptInOrdinalMode)
{
    data.timeline(1, QStringLiteral("Main"));
    // The parent itself covers only days 10 to 11. Its children cover days 5 to 6 and 30 to 32, so
    // the collapsed box has to run from day 5 to day 32, widening at both ends.
    auto* parent = data.event(20, 1, QStringLiteral("War"), 10 * day, day);
    parent->setCollapsed(true);
    data.event(21, 1, QStringLiteral("Battle"), 5 * day, day)->setParentId(idFrom(20));
    data.event(22, 1, QStringLiteral("Peace"), 30 * day, 2 * day)->setParentId(idFrom(20));
    open();
    ASSERT_EQ(Probe::lanes(panel).size(), 1u);
    const auto& boxes = Probe::lanes(panel)[0].boxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].startMinute, 5 * day);
    EXPECT_EQ(boxes[0].endMinute, 32 * day);
    EXPECT_TRUE(boxes[0].hasChildren);
    EXPECT_EQ(panel.dataStartMinute(), 5 * day);
    EXPECT_EQ(panel.dataEndMinute(), 32 * day);

    settings().ordinalMode = true;
    panel.refresh();
    // Fetched again because the refresh has rebuilt the lanes; the earlier reference to the boxes
    // must not be used after it.
    const auto& ordinal = Probe::lanes(panel)[0].boxes;
    ASSERT_EQ(ordinal.size(), 1u);
    EXPECT_EQ(ordinal[0].startMinute, 1 * day); // its own position: Battle comes first
    // Ordinal boxes are points: the one-day duration of the event and the span of its children
    // both drop out.
    EXPECT_EQ(ordinal[0].endMinute, ordinal[0].startMinute);
}

TEST_F(TimelinePanelTest, OrdinalModeSpacesEventsOneDayApartWithoutExtraLanes)
{
    data.timeline(1, QStringLiteral("Main"));
    // The dates are far apart and disagree with the creation order, so only the ordinals 0, 1 and
    // 2 can give the evenly spaced starts 0, 1440 and 2880, one day of 1440 minutes each.
    data.event(20, 1, QStringLiteral("c"), 900 * day)->setOrdinal(2);
    data.event(21, 1, QStringLiteral("a"), 5 * day)->setOrdinal(0);
    data.event(22, 1, QStringLiteral("b"), 7 * day)->setOrdinal(1);
    // A birth is enough to produce a lifespan bar. It makes the second lane below, which must
    // disappear when ordinal mode is switched on, as positions are not dates.
    data.entity(30, QStringLiteral("Ada"))->setBirthInstant(0);
    panel.setShowLifespans(true);
    open();
    ASSERT_EQ(Probe::lanes(panel).size(), 2u); // the lifespan lane is there first
    // Remembered from a fit to real dates up to day 900. Those minutes mean nothing on the ordinal
    // axis, so the view has to be fitted anew when the mode changes.
    const qint64 fittedOrigin = Probe::viewport(panel).originMinute();

    settings().ordinalMode = true;
    panel.refresh();
    ASSERT_EQ(Probe::lanes(panel).size(), 1u);
    EXPECT_EQ(starts(Probe::lanes(panel)[0]), (std::vector<qint64>{0, 1440, 2880}));
    EXPECT_NE(Probe::viewport(panel).originMinute(), fittedOrigin); // fitted again
    EXPECT_TRUE(Probe::series(panel).empty());
}

TEST_F(TimelinePanelTest, LabelsCarryQualifierDateAndDuration)
{
    data.timeline(1, QStringLiteral("Main"));
    // Starts at minute 1440 and lasts 2880 minutes, which the label gives as 2 days.
    data.event(20, 1, QStringLiteral("Siege"), 1440, 2880)
        ->setDateQualifier(core::DatePrecision::Circa);
    data.event(21, 1, QString(), 10 * day);
    open();
    const auto* siege = panel.findEventBox(idFrom(20));
    ASSERT_NE(siege, nullptr);
    // The date text is taken from the project's calendar, so the test fixes how the label is put
    // together and not how a date is written.
    const QString date = data.project().calendar().formatMinute(1440);
    EXPECT_EQ(siege->label, QStringLiteral("c. %1 \u2014 Siege (2 days)").arg(date));
    // An accessible text begins with the title, or its substitute, whereas the label above begins
    // with the qualifier and the date. Index 1 is the later of the two events.
    EXPECT_TRUE(panel.accessibleItemText(1).startsWith(QStringLiteral("(untitled event)")));
    EXPECT_EQ(panel.accessibleItemIndex(idFrom(21)), 1);
    EXPECT_EQ(panel.accessibleItemIndex(core::ContentId()), -1);
}

TEST_F(TimelinePanelTest, RenamedActiveReckoningFallsBackToPrimary)
{
    data.timeline(1, QStringLiteral("Main"));
    core::Reckoning elder;
    elder.name = QStringLiteral("Elder");
    // The calendar is the same as the primary one, so the two reckonings differ only in name and
    // epoch offset.
    elder.calendar = data.project().calendar();
    elder.epochOffsetMinutes = 100 * day;
    data.project().setReckonings({elder});
    open();
    // The primary reckoning is entry 0 and the project's added ones follow it. Elder is therefore
    // index 1 in the panel but index 0 in the project's own list.
    EXPECT_EQ(panel.reckoningNames().size(), 2);
    panel.setActiveReckoning(5); // clamped to the last reckoning
    EXPECT_EQ(panel.activeReckoning(), 1);
    EXPECT_EQ(panel.currentReckoning().epochOffsetMinutes, 100 * day);

    // The active reckoning is found again by its name on refresh. After the rename no entry is
    // called Elder, so the panel goes back to index 0 with its zero offset, although a reckoning
    // still stands at index 1.
    data.project().reckonings()[0].name = QStringLiteral("Younger");
    panel.refresh();
    EXPECT_EQ(panel.activeReckoning(), 0);
    EXPECT_EQ(panel.currentReckoning().epochOffsetMinutes, 0);
}

TEST_F(TimelinePanelTest, LayerAndLocationFiltersRemoveEventsButNotTheDataRange)
{
    data.timeline(1, QStringLiteral("Main"));
    data.entity(12, QStringLiteral("Harbour"));
    // The two events complement each other: a has a layer and no location, b has a location and no
    // layer.
    data.event(20, 1, QStringLiteral("a"), 0)->setLayer(QStringLiteral("draft"));
    data.event(21, 1, QStringLiteral("b"), 50 * day)->setLocationId(idFrom(12));
    open();
    EXPECT_EQ(panel.layers(), QStringList{"draft"});
    EXPECT_TRUE(panel.hasUnlayeredEvents());

    QSignalSpy layerSpy(&panel, &TimelinePanel::layerFilterChanged);
    // A null layer name stands for the events without a layer, so b is the one that goes and a
    // single box is left.
    panel.setLayerFiltered(QString(), true);
    EXPECT_EQ(layerSpy.count(), 1);
    EXPECT_EQ(panel.layerFilter(), QStringList{QString()});
    ASSERT_EQ(Probe::lanes(panel).size(), 1u);
    EXPECT_EQ(Probe::lanes(panel)[0].boxes.size(), 1u);
    panel.clearLayerFilter();

    QSignalSpy locationSpy(&panel, &TimelinePanel::locationFilterChanged);
    // No event is at location 99, so even b at the harbour is removed: this filter names the
    // places to keep. Setting the same list twice gives one signal.
    panel.setLocationFilter({idFrom(99)});
    panel.setLocationFilter({idFrom(99)});
    EXPECT_EQ(locationSpy.count(), 1);
    EXPECT_TRUE(Probe::lanes(panel).empty());
    EXPECT_TRUE(panel.lanes().isEmpty());
    // The range and the layer list are taken from all events, not from those shown. Otherwise a
    // filter would shrink the axis and remove its own choices.
    EXPECT_EQ(panel.dataEndMinute(), 50 * day);
    EXPECT_EQ(panel.layers(), QStringList{"draft"});
}

TEST_F(TimelinePanelTest, LifespanBarsReachTheEndOfDataWhenOpen)
{
    data.timeline(1, QStringLiteral("Main"));
    data.event(20, 1, QStringLiteral("a"), 10 * day);
    data.event(21, 1, QStringLiteral("b"), 40 * day);
    auto* open1 = data.entity(30, QStringLiteral("Open"));
    open1->setBirthInstant(5 * day);
    auto* reversed = data.entity(31, QStringLiteral("Reversed"));
    // The death on day 2 lies before the birth on day 20. Taken literally it would give a bar of
    // negative length, so the bar is treated as open and ends on day 40 like the first one.
    reversed->setBirthInstant(20 * day);
    reversed->setDeathInstant(2 * day);
    auto* closed = data.entity(32, QStringLiteral("Closed"));
    closed->setBirthInstant(1 * day);
    closed->setDeathInstant(3 * day);
    // Without a birth there is nowhere for a bar to start, so four entities give three bars.
    data.entity(33, QStringLiteral("Unborn"));
    open();
    EXPECT_EQ(Probe::lanes(panel).size(), 1u);

    panel.setShowLifespans(true);
    ASSERT_EQ(Probe::lanes(panel).size(), 2u);
    const auto& lane = Probe::lanes(panel).back();
    EXPECT_TRUE(lane.isLifespanLane);
    EXPECT_EQ(lane.title, QStringLiteral("Lifespans"));
    ASSERT_EQ(lane.boxes.size(), 3u);
    // Bars are sorted by birth and not by creation: Closed on day 1, Open on day 5, Reversed on
    // day 20.
    EXPECT_EQ(lane.boxes[0].id, idFrom(32));
    EXPECT_EQ(lane.boxes[0].endMinute, 3 * day);
    EXPECT_TRUE(lane.boxes[0].label.endsWith(QStringLiteral("Closed (2 days)")));
    EXPECT_EQ(lane.boxes[1].endMinute, 40 * day); // open: to the end of all data
    EXPECT_EQ(lane.boxes[2].endMinute, 40 * day); // a death before the birth counts as none
    // Births widen the data range too: the earliest event is on day 10, but Closed was born on day
    // 1.
    EXPECT_EQ(panel.dataStartMinute(), 1 * day);
    EXPECT_EQ(panel.lanes(), QStringList{"Main"}); // the lifespan lane is not a lane key
    // Only the two events are counted; lifespan bars are not accessible items.
    EXPECT_EQ(panel.accessibleItemCount(), 2);
}

TEST_F(TimelinePanelTest, AtMostEightSeriesInSavedOrder)
{
    data.timeline(1, QStringLiteral("Main"));
    auto* hero = data.entity(30, QStringLiteral("Hero"));
    std::vector<core::TimedValue> values;
    for (int k = 0; k < 9; ++k) {
        const QString key = QStringLiteral("k%1").arg(k);
        values.push_back({key, 0, QStringLiteral("1")});
        // The spaces are deliberate: the expected maximum of 3.0 holds only if the text is trimmed
        // before it is read as a number.
        values.push_back({key, day, QStringLiteral(" 3 ")});
    }
    values.push_back({QStringLiteral("single"), 0, QStringLiteral("4")});
    values.push_back({QStringLiteral("word"), 0, QStringLiteral("x")});
    values.push_back({QStringLiteral("word"), day, QStringLiteral("y")});
    hero->setTimedValues(values);
    // The saved order moves k3 to the front and hides it; the remaining keys follow in creation
    // order. "Gone: x" matches no series, so its hidden flag must not be reported later.
    settings().seriesArrangements = {{QStringLiteral("Hero: k3"), true, false},
                                     {QStringLiteral("Gone: x"), true, true}};
    open();
    const auto& series = Probe::series(panel);
    // The hidden k3 takes up one of the eight places, so the list is k3, k0, k1, k2, k4, k5, k6,
    // k7 and k8 is left out.
    ASSERT_EQ(series.size(), 8u);
    EXPECT_EQ(series[0].title, QStringLiteral("Hero: k3"));
    EXPECT_TRUE(series[0].hidden);
    EXPECT_EQ(series[1].title, QStringLiteral("Hero: k0"));
    EXPECT_EQ(series[1].minValue, 1.0);
    EXPECT_EQ(series[1].maxValue, 3.0);
    EXPECT_FALSE(panel.seriesKeys().contains(QStringLiteral("Hero: k8")));
    EXPECT_TRUE(panel.isSeriesHidden(QStringLiteral("Hero: k3")));
    EXPECT_FALSE(panel.isSeriesHidden(QStringLiteral("Gone: x")));
    // Creation order gives the hues 25, 85, ... and the 7th and 8th repeat the first two.
    EXPECT_EQ(series[1].color.hsvHue(), 25);
    // The name counts from one: the seventh key created is k6. With steps of 60 its hue is 25 + 6
    // * 60 = 385, which wraps round to 25.
    const auto k7 = std::find_if(series.begin(), series.end(), [](const auto& s) {
        return s.title == QStringLiteral("Hero: k6");
    });
    EXPECT_EQ(k7->color.hsvHue(), 25);
}

TEST_F(TimelinePanelTest, LegendListsStylesThenColourKeysThenLanes)
{
    data.timeline(1, QStringLiteral("A"), 0);
    data.timeline(2, QStringLiteral("B"), 1);
    data.event(20, 1, QStringLiteral("a"), 0);
    data.event(21, 2, QStringLiteral("b"), day);
    open();
    ASSERT_EQ(Probe::legend(panel).size(), 2u); // two lanes, no colours
    EXPECT_EQ(Probe::legend(panel)[1].label, QStringLiteral("B"));

    // find() returns a general item; the cast is valid because ids 20 and 21 were created as
    // events above.
    auto* a = static_cast<core::TimelineEvent*>(data.project().find(idFrom(20)));
    auto* b = static_cast<core::TimelineEvent*>(data.project().find(idFrom(21)));
    a->setStyleColor(QStringLiteral("#ff0000"));
    b->setStyleColor(QStringLiteral("#ff0000"));
    // A colour that cannot be parsed counts as none, so this event adds no entry. The two red
    // events share one, and as soon as a colour is in use the lanes are no longer listed.
    data.event(22, 1, QStringLiteral("c"), 2 * day)->setStyleColor(QStringLiteral("not a colour"));
    panel.refresh();
    ASSERT_EQ(Probe::legend(panel).size(), 1u);
    EXPECT_EQ(Probe::legend(panel)[0].label, QStringLiteral("#ff0000"));
    // Entries are told apart by colour and label together: the same red now appears once without a
    // label and once as Danger.
    b->setStyleLabel(QStringLiteral("Danger"));
    panel.refresh();
    EXPECT_EQ(Probe::legend(panel).size(), 2u);

    // Explicit colours are cleared first so that the legend is left to the characters alone.
    a->setStyleColor(QString());
    b->setStyleColor(QString());
    settings().colorBy = core::TimelineColorBy::Character;
    for (int i = 0; i < 7; ++i) {
        data.entity(40 + i, QStringLiteral("P%1").arg(i));
        data.event(50 + i, 1, QStringLiteral("e"), (3 + i) * day)
            ->setParticipants({idFrom(40 + i)});
    }
    panel.refresh();
    ASSERT_EQ(Probe::legend(panel).size(), 7u);
    EXPECT_EQ(Probe::legend(panel)[6].label, QStringLiteral("P6"));
    // The palette has six colours, so the seventh character starts over at colour 0 and is set
    // apart by shade 1.
    EXPECT_EQ(Probe::legend(panel)[6].color, TimelinePanel::paletteColor(0));
    EXPECT_EQ(Probe::legend(panel)[6].shade, 1);
}

TEST_F(TimelinePanelTest, LongEmptyGapsAreElidedAndMeasured)
{
    data.timeline(1, QStringLiteral("Main"));
    data.event(20, 1, QStringLiteral("a"), 0, day);
    const qint64 far = qint64(1000) * 365 * day;
    data.event(21, 1, QStringLiteral("b"), far, day);
    // One month of 365 days makes a year exactly 365 days, so the expected numbers of years can be
    // worked out by hand.
    data.project().calendar().setMonths({{QStringLiteral("Only"), 365}});
    open();
    const auto& segments = Probe::elision(panel).segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_TRUE(segments[1].elided);
    // However long the real gap is, it takes up just 240 minutes of the axis.
    EXPECT_EQ(segments[1].axisEnd - segments[1].axisStart, 240);
    // The gap runs from day 1 to day 365000, which is 364999 days or a little under 1000 years.
    // Years are rounded down, hence 999.
    EXPECT_EQ(Probe::durationText(panel, segments[1].realEnd - segments[1].realStart),
              QStringLiteral("999 years"));
    EXPECT_EQ(Probe::durationText(panel, 365 * day), QStringLiteral("1 year"));
    // A short span still reads as one hour and never as zero, while five minutes on top of three
    // days are simply dropped.
    EXPECT_EQ(Probe::durationText(panel, 59), QStringLiteral("1 hour"));
    EXPECT_EQ(Probe::durationText(panel, 3 * day + 5), QStringLiteral("3 days"));
}

TEST_F(TimelinePanelTest, FittingScrollingAndTheOutsideNotice)
{
    data.timeline(1, QStringLiteral("Main"));
    data.event(20, 1, QStringLiteral("a"), 100 * day);
    open();
    // A single instant keeps the scale and centres the event.
    EXPECT_EQ(Probe::xOfReal(panel, 100 * day), 96 + 988 / 2);
    EXPECT_FALSE(Probe::scrollBarVisible(panel));
    EXPECT_FALSE(Probe::noticeVisible(panel));

    // Moves the only event out of view, which is what brings up both the notice and the scroll
    // bar; fitting everything again removes them.
    panel.scrollToMinute(300 * day);
    EXPECT_TRUE(Probe::noticeVisible(panel));
    EXPECT_TRUE(Probe::scrollBarVisible(panel));
    panel.fitAll();
    EXPECT_FALSE(Probe::noticeVisible(panel));
    EXPECT_FALSE(Probe::scrollBarVisible(panel));

    // The bounds are given in reverse on purpose and must be put in order. Each end then lies 24
    // px inside the time area, at x = 120 and x = 1060.
    panel.fitToView(200 * day, 100 * day);
    EXPECT_EQ(panel.visibleStartInstant() <= 100 * day, true);
    EXPECT_EQ(Probe::xOfReal(panel, 100 * day), 96 + 24);
    EXPECT_EQ(Probe::xOfReal(panel, 200 * day), 96 + 988 - 24);
    const double scale = panel.pixelsPerDay();
    panel.zoomIn();
    EXPECT_NEAR(panel.pixelsPerDay(), scale * 1.25, 1e-6 * scale);
}

TEST_F(TimelinePanelTest, ExportSizeAndRendering)
{
    data.timeline(1, QStringLiteral("A"), 0);
    data.timeline(2, QStringLiteral("B"), 1);
    data.timeline(3, QStringLiteral("C"), 2);
    // Touching spans: nothing is elided, so axis minutes are real minutes.
    data.event(20, 1, QStringLiteral("a"), 0, day);
    data.event(21, 2, QStringLiteral("b"), day, day);
    data.event(22, 3, QStringLiteral("c"), 2 * day, day);
    open();
    // One day at 10 px would be 10 px wide, so the minimum of 480 applies. A hundred days give
    // 1000 px, and a scale that is not a number also ends at the minimum.
    EXPECT_EQ(panel.exportImageSize(0, day, 10.0), QSize(96 + 480, 36 + 270 + 24));
    EXPECT_EQ(panel.exportImageSize(0, 100 * day, 10.0).width(), 96 + 1000);
    EXPECT_EQ(panel.exportImageSize(0, day, std::nan("")).width(), 96 + 480);

    // Rendering uses a range of its own, so the origin is noted here to show that the view on
    // screen is put back.
    const qint64 origin = Probe::viewport(panel).originMinute();
    QImage image(QSize(800, 400), QImage::Format_ARGB32);
    // Starts out transparent, so the opaque base colour found near the bottom left corner can only
    // come from the panel's own background.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    panel.renderTo(&painter, image.size(), 0, 3 * day);
    painter.end();
    EXPECT_EQ(Probe::viewport(panel).originMinute(), origin); // view restored
    EXPECT_EQ(Probe::eventRects(panel).size(), 3u);           // every box was painted
    EXPECT_EQ(image.pixel(2, 398), panel.palette().color(QPalette::Base).rgba());
}

} // namespace
} // namespace ks::desktop
