// The panels that show what the whole manuscript or world holds (Document Info's points of
// view, the plot threads with their untagged scenes, the timeline, the timeline's conflicts)
// take in only what each edit touched: after another program's edits and the writer's own,
// undone or not, each shows what a panel reading the whole project afresh shows, and an edit
// of nothing a panel shows leaves that panel as it is.

#include "windowscenario.h"
#include "../timeline/timelinepanelprobe.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/map.h"
#include "core/objectcommands.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "core/undostack.h"
#include "desktop/codex/plotthreadspanel.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/mainwindow.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelinepanel.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Compares the panels of a running main window with new ones built on the spot over the same
// workspace, both turned into lists of strings. Edits come by two ways: otherProgram saves them
// from a second workspace on the window's folder and makes the window take them in, or a test
// pushes them on the window's own undo stack and settles. After either, expectAsReadAfresh
// compares the inspector, the plot threads and the timeline, and expectWorldAsReadAfresh the
// timeline with lifespans and the conflicts. The project must have been opened from a folder
// first, since otherProgram opens that folder again.
class ManuscriptPanelsFollowTest : public ks::test::WindowScenario
{
protected:
    // Another program opens the folder, makes its edit and saves; the window takes it in.
    void otherProgram(const std::function<void(ks::app::Workspace&)>& edit)
    {
        // Each call reads the folder anew, so an edit starts from what was last saved and not from
        // unsaved changes in the window. Objects reached here go when this workspace does, which
        // is why the edits look theirs up by id or title each time instead of keeping pointers.
        auto other = ks::app::Workspace::open(window().workspace().folderPath());
        ASSERT_TRUE(other.has_value());
        edit(**other);
        ASSERT_EQ((*other)->save(), std::nullopt);
        // The window is asked directly to look at the folder, after the save has succeeded, so the
        // moment at which the edit is taken in is fixed for the test.
        window().externalChanges().checkExternalChanges();
        settle();
        // The message is the proof that the edit arrived. The comparisons read the window's
        // workspace on both sides, so a window that had missed the edit would still agree with the
        // new panels.
        EXPECT_EQ(window().statusBar()->currentMessage(), u"Updated with external changes."_s);
    }

    static QStringList comboItems(const QComboBox& combo)
    {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return items;
    }

    static QStringList threadRows(const ks::desktop::PlotThreadsPanel& panel)
    {
        // The status text is the first row, then each thread is followed by its scenes, set in by
        // two spaces. A scene that moves from one thread to another therefore changes the list
        // even if the same titles are in it.
        QStringList rows{panel.statusLabel()->text()};
        const QTreeWidget& tree = *panel.threadTree();
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* thread = tree.topLevelItem(i);
            rows << thread->text(0);
            for (int j = 0; j < thread->childCount(); ++j)
                rows << u"  "_s + thread->child(j)->text(0);
        }
        return rows;
    }

    static QStringList timelineRows(const ks::desktop::TimelinePanel& panel)
    {
        QStringList rows;
        for (int i = 0; i < panel.accessibleItemCount(); ++i) {
            const ks::core::ContentId id = panel.accessibleItemId(i);
            // An item may have no event box, so the pointer is tested before either flag is read.
            // An item with the text "Storm" whose box has both flags gives "Storm written in
            // conflict"; without a box it gives "Storm".
            const auto* box = panel.findEventBox(id);
            rows << panel.accessibleItemText(i)
                        + (box && box->hasWrittenScene ? u" written"_s : u""_s)
                        + (box && box->inConflict ? u" in conflict"_s : u""_s);
        }
        return rows;
    }

    // Each of the window's panels shows what one reading the whole project now shows.
    void expectAsReadAfresh(const QString& step)
    {
        // The same expectations run after many edits, so a failure has to carry the name of the
        // step it belongs to.
        SCOPED_TRACE(step.toStdString());
        const ks::desktop::Panels& panels = window().panels();
        ks::app::Workspace* workspace = &window().workspace();
        // The new inspector and threads panel get the document that is current in the editor. With
        // another one, or none, a difference could come from the choice of document and not from a
        // missed edit.
        const ks::core::ContentId current = editor().currentId();

        ks::desktop::DocumentInspector inspector;
        inspector.setSession(workspace);
        inspector.setCurrentDocument(current);
        EXPECT_EQ(comboItems(*panels.documentInspector->pointOfViewBox()),
                  comboItems(*inspector.pointOfViewBox()));

        ks::desktop::PlotThreadsPanel threads;
        threads.setSession(workspace);
        threads.setCurrentDocument(current);
        EXPECT_EQ(threadRows(*panels.plotThreads), threadRows(threads));

        ks::desktop::TimelinePanel timeline;
        timeline.setSession(workspace);
        EXPECT_EQ(timelineRows(*panels.timeline), timelineRows(timeline));
    }

    // Everything the timeline draws: each lane with its boxes (lifespans included) and what
    // each box says, then the series.
    static QStringList timelineDrawing(const ks::desktop::TimelinePanel& panel)
    {
        using Probe = ks::desktop::TimelinePanelProbe;
        // The rows are flat, with a lane's title before its boxes, so a box that changes lane
        // changes the list. Empty fields are kept in the join: a written box "Storm" with nothing
        // else to say still has its six separators, and a text that moved from status to location
        // would not read the same.
        QStringList rows;
        for (const auto& lane : Probe::lanes(panel)) {
            rows << u"lane "_s + lane.title;
            for (const auto& box : lane.boxes)
                rows << QStringList{box.label, box.details.join(u"; "_s), box.character,
                                    box.status, box.location,
                                    box.inConflict ? u"in conflict"_s : u""_s,
                                    box.hasWrittenScene ? u"written"_s : u""_s}
                            .join(u" | "_s);
        }
        // A series is told by its title and its number of points, so "Depth" with two points gives
        // "series Depth 2".
        for (const auto& series : Probe::series(panel))
            rows << u"series "_s + series.title + u" "_s
                        + QString::number(series.points.size());
        return rows;
    }

    static QStringList listRows(const QListWidget& list)
    {
        // The rows keep the order of the list, so the same conflicts in another order count as a
        // difference.
        QStringList rows;
        for (int i = 0; i < list.count(); ++i)
            rows << list.item(i)->text();
        return rows;
    }

    // The timeline (lifespans shown) and the conflicts show what one reading of the whole
    // project now shows.
    void expectWorldAsReadAfresh(const QString& step)
    {
        SCOPED_TRACE(step.toStdString());
        const ks::desktop::Panels& panels = window().panels();
        ks::desktop::TimelinePanel timeline;
        // The window's timeline must have its lifespans shown too before this is called, or the
        // new panel would draw boxes the other lacks. The test ticks the Lifespans action for
        // that.
        timeline.setShowLifespans(true);
        timeline.setSession(&window().workspace());
        EXPECT_EQ(timelineDrawing(*panels.timeline), timelineDrawing(timeline));
        ks::desktop::TimelineConflictPanel conflicts;
        conflicts.setSession(&window().workspace());
        EXPECT_EQ(listRows(*panels.conflicts->list()), listRows(*conflicts.list()));
    }

    static ks::core::Document* titled(ks::core::Project& project, const QString& title)
    {
        // Objects of other types give null from findAs and are passed over. If two documents share
        // the title, the first one met is returned; if none has it, the result is null. The
        // project keeps ownership of the document.
        for (const auto& [id, object] : project.objects())
            if (auto* document = project.findAs<ks::core::Document>(id);
                document && document->title() == title)
                return document;
        return nullptr;
    }
};

// Six edits by the other program come first, each on top of the one before, then two by the writer
// and the undoing of both. The panels are compared once at the start and again after each of these
// steps.
TEST_F(ManuscriptPanelsFollowTest, PanelsInViewShowWhatAFreshReadShowsAfterEachEdit)
{
    openAsFolder();
    // This stays the current document for the whole test. The writer's tag further down names a
    // thread but no scene, so it depends on the document the threads panel has as its current one.
    openDocument(u"Chapter One"_s);
    // All three in view at once, none hiding another.
    for (const QString& name : {u"Document Info"_s, u"Plot Threads"_s, u"Timeline"_s}) {
        QDockWidget* shown = raiseDock(name);
        ASSERT_NE(shown, nullptr);
        shown->setFloating(true);
        shown->show();
    }
    settle();
    const ks::desktop::Panels& panels = window().panels();
    ASSERT_TRUE(panels.documentInspector->isVisible());
    ASSERT_TRUE(panels.plotThreads->isVisible());
    ASSERT_TRUE(panels.timeline->isVisible());
    expectAsReadAfresh(u"opened"_s);

    // The ids are made outside the edits because several steps share them, each in a workspace of
    // its own: the scene added in the third edit is found again by id in the fourth and removed in
    // the sixth.
    const ks::core::ContentId blankScene = ks::core::ContentId::generate();
    const ks::core::ContentId event = ks::core::ContentId::generate();
    // The order of the rows matters. The thread of the second edit is taken off the chapter in the
    // last one but stays in the project, where the writer's own tag needs it after the loop.
    const struct
    {
        const char* name;
        std::function<void(ks::app::Workspace&)> edit;
    } edits[] = {
        {"a new point of view",
         [](ks::app::Workspace& other) {
             other.undoStack().push(std::make_unique<ks::core::SetDocumentPointOfViewCommand>(
                 titled(*other.project(), u"Chapter One"_s), u"Marguerite Vale"_s));
         }},
        {"a thread, and a scene tagged with it",
         [](ks::app::Workspace& other) {
             ks::core::Project& project = *other.project();
             // The command is given a whole list of threads, so the present ones are copied and
             // the new one is put at the end; a list of the new thread alone would not hold the
             // others.
             std::vector<ks::core::PlotThread> threads = project.plotThreads();
             threads.push_back({u"harbour-thread"_s, u"The harbour"_s, u"#336699"_s, {}, {}});
             other.undoStack().push(
                 std::make_unique<ks::core::SetPlotThreadsCommand>(&project, threads));
             other.undoStack().push(std::make_unique<ks::core::SetDocumentPlotThreadsCommand>(
                 titled(project, u"Chapter One"_s),
                 std::vector<QString>{u"harbour-thread"_s}));
         }},
        {"a blank scene, and an event on a new timeline that links it",
         [&](ks::app::Workspace& other) {
             ks::core::Project& project = *other.project();
             auto scene = std::make_unique<ks::core::Document>(
                 blankScene, ks::core::DocumentKind::Prose, u"The lamplighter"_s);
             auto timeline = std::make_unique<ks::core::Timeline>(
                 ks::core::ContentId::generate(), u"The night of the storm"_s);
             // The event takes the timeline's id while the local pointer still owns the timeline.
             // The moves into the commands come after this, for they leave the pointers null.
             auto happening = std::make_unique<ks::core::TimelineEvent>(
                 event, timeline->id(), u"The lamps go out"_s);
             happening->setStartMinute(600);
             happening->setSceneIds({blankScene});
             other.undoStack().push(
                 std::make_unique<ks::core::AddObjectCommand>(&project, std::move(scene)));
             other.undoStack().push(
                 std::make_unique<ks::core::AddObjectCommand>(&project, std::move(timeline)));
             other.undoStack().push(
                 std::make_unique<ks::core::AddObjectCommand>(&project, std::move(happening)));
         }},
        // Text alone: the linked scene is written now, and is one untagged scene more.
        {"words in the scene the event links",
         [&](ks::app::Workspace& other) {
             other.undoStack().push(std::make_unique<ks::core::SetDocumentBodyCommand>(
                 other.project()->findAs<ks::core::Document>(blankScene),
                 u"<p>The lamplighter climbed the last post.</p>"_s));
         }},
        {"the point of view taken away again",
         [](ks::app::Workspace& other) {
             // An empty string stands for no point of view, which undoes by a new edit what the
             // first row set.
             other.undoStack().push(std::make_unique<ks::core::SetDocumentPointOfViewCommand>(
                 titled(*other.project(), u"Chapter One"_s), QString()));
         }},
        {"the scene untagged and removed",
         [&](ks::app::Workspace& other) {
             ks::core::Project& project = *other.project();
             other.undoStack().push(std::make_unique<ks::core::SetDocumentPlotThreadsCommand>(
                 titled(project, u"Chapter One"_s), std::vector<QString>{}));
             // The scene goes while the event that linked it is left in place, so the panels meet
             // a timeline event whose scene was removed. The check after the loop finds that
             // event's box.
             other.undoStack().push(
                 std::make_unique<ks::core::RemoveObjectCommand>(&project, blankScene));
         }},
    };
    for (const auto& edit : edits) {
        otherProgram(edit.edit);
        // A failed ASSERT inside otherProgram returns from that function alone. Without this check
        // the loop would go on and compare panels for an edit that was never saved.
        if (testing::Test::HasFatalFailure())
            return;
        expectAsReadAfresh(QString::fromUtf8(edit.name));
    }
    // The edits did show: the event is on the timeline in view.
    EXPECT_NE(panels.timeline->findEventBox(event), nullptr);

    // The writer's own edits in the window, then undone one by one.
    ks::core::Project& project = *window().workspace().project();
    // The chapter is looked up once the outside edits are all in, so the pointer belongs to the
    // project as the window holds it now.
    ks::core::Document* chapter = titled(project, u"Chapter One"_s);
    ASSERT_NE(chapter, nullptr);
    window().workspace().undoStack().push(
        std::make_unique<ks::core::SetDocumentPointOfViewCommand>(chapter, u"Odile"_s));
    settle();
    EXPECT_TRUE(comboItems(*panels.documentInspector->pointOfViewBox()).contains(u"Odile"_s));
    expectAsReadAfresh(u"the writer's point of view"_s);
    window().panels().plotThreads->setSceneThread(u"harbour-thread"_s, true);
    settle();
    expectAsReadAfresh(u"the writer's tag"_s);
    // Undo takes the latest step first, so the tag goes and "Odile" is still the point of view.
    // The second undo takes that back, and the name must then be gone from the box.
    trigger(u"edit.undo"_s);
    settle();
    expectAsReadAfresh(u"the tag undone"_s);
    trigger(u"edit.undo"_s);
    settle();
    EXPECT_FALSE(comboItems(*panels.documentInspector->pointOfViewBox()).contains(u"Odile"_s));
    expectAsReadAfresh(u"the point of view undone"_s);
}

// Entities created, changed and removed, some on the timeline (named by an event, with a
// lifespan or values over time, named by a rule) and some not: the timeline with its
// lifespans and the conflicts, both in view, show what a fresh reading shows; an edit of
// nothing either reads leaves both as they are.
TEST_F(ManuscriptPanelsFollowTest, TimelineAndConflictsInViewFollowEntityEdits)
{
    openAsFolder();
    for (const QString& name : {u"Timeline"_s, u"Conflicts"_s}) {
        QDockWidget* shown = raiseDock(name);
        ASSERT_NE(shown, nullptr);
        shown->setFloating(true);
        shown->show();
    }
    settle();
    const ks::desktop::Panels& panels = window().panels();
    ASSERT_TRUE(panels.timeline->isVisible());
    ASSERT_TRUE(panels.conflicts->isVisible());
    // The writer shows the lifespans, as the timeline's toolbar offers.
    QAction* lifespans = nullptr;
    // The action is found by its text among all those below the window, and being checkable sets
    // it apart from a plain action of the same name. If there is none, the pointer stays null and
    // the assertion after the loop stops the test.
    for (QAction* action : window().findChildren<QAction*>())
        if (action->isCheckable() && action->text() == u"Lifespans"_s)
            lifespans = action;
    ASSERT_NE(lifespans, nullptr);
    lifespans->setChecked(true);
    settle();
    expectWorldAsReadAfresh(u"opened"_s);

    ks::core::ContentId category;
    // New entities need a category, and that of an entity already in the project will do. The loop
    // does not stop at the first, so the last entity met decides.
    for (const auto& [id, object] : window().workspace().project()->objects())
        if (object->kind() == ks::core::ObjectKind::Entity)
            category = static_cast<const ks::core::Entity&>(*object).categoryId();
    const ks::core::ContentId bystander = ks::core::ContentId::generate();
    const ks::core::ContentId captain = ks::core::ContentId::generate();
    const ks::core::ContentId lighthouse = ks::core::ContentId::generate();
    const ks::core::ContentId harbour = ks::core::ContentId::generate();
    const ks::core::ContentId tide = ks::core::ContentId::generate();
    const auto entity = [&](const ks::core::ContentId& id, const QString& name) {
        return std::make_unique<ks::core::Entity>(id, category, name);
    };
    // Ownership passes to the command, so a caller that still needs something from the object,
    // such as its id, must read it before the call.
    const auto add = [](ks::app::Workspace& other, std::unique_ptr<ks::core::ContentObject> made) {
        other.undoStack().push(
            std::make_unique<ks::core::AddObjectCommand>(other.project(), std::move(made)));
    };
    const auto found = [](ks::app::Workspace& other, const ks::core::ContentId& id) {
        return other.project()->findAs<ks::core::Entity>(id);
    };
    // A false flag asks for more than a true one: the panel must show the right rows and must also
    // not have been refilled. For a true flag the comparison alone decides, and no signal is
    // demanded.
    const struct
    {
        const char* name;
        // Whether the edit touches what the timeline reads, and what the conflicts read.
        bool timeline;
        bool conflicts;
        std::function<void(ks::app::Workspace&)> edit;
    } edits[] = {
        {"an entity without dates that nothing names", false, false,
         [&](ks::app::Workspace& other) { add(other, entity(bystander, u"Bystander"_s)); }},
        {"a captain born after the event he takes part in, at the lighthouse", true, true,
         [&](ks::app::Workspace& other) {
             // The birth at 5000 lies after both events the captain takes part in, which start at
             // 600 and 660. This gives the conflicts something to find from the start.
             auto born = entity(captain, u"Captain Idris"_s);
             born->setBirthInstant(5000);
             add(other, std::move(born));
             add(other, entity(lighthouse, u"The Lighthouse"_s));
             add(other, entity(harbour, u"The Harbour"_s));
             auto timeline = std::make_unique<ks::core::Timeline>(
                 ks::core::ContentId::generate(), u"The night of the storm"_s);
             // The first event lasts from 600 to 630 and the second starts at 660 in another
             // place, so the captain has 30 minutes between the two. The map added later turns on
             // this gap.
             for (const auto& [title, minute, place] :
                  {std::tuple{u"The lamps go out"_s, 600, lighthouse},
                   std::tuple{u"The boats come in"_s, 660, harbour}}) {
                 auto happening = std::make_unique<ks::core::TimelineEvent>(
                     ks::core::ContentId::generate(), timeline->id(), title);
                 happening->setStartMinute(minute);
                 happening->setDurationMinutes(30);
                 happening->setParticipants({captain});
                 happening->setLocationId(place);
                 add(other, std::move(happening));
             }
             // The timeline is added last because the loop above reads its id for each event, and
             // the move leaves the pointer null.
             add(other, std::move(timeline));
         }},
        {"the captain's birth moved before the event", true, true,
         [&](ks::app::Workspace& other) {
             // A birth at 0 comes before the first event at 600, so the captain is alive for both.
             // The empty second value leaves the lifespan without an end.
             other.undoStack().push(std::make_unique<ks::core::SetEntityLifespanCommand>(
                 found(other, captain), 0, std::nullopt));
         }},
        {"the captain renamed", true, true,
         [&](ks::app::Workspace& other) {
             other.undoStack().push(std::make_unique<ks::core::SetEntityNameCommand>(
                 found(other, captain), u"Admiral Idris"_s));
         }},
        {"a field of the entity nothing names", false, false,
         [&](ks::app::Workspace& other) {
             // The value set here is the one the later rule asks for, so that rule is met when it
             // is added.
             other.undoStack().push(std::make_unique<ks::core::SetFieldValueCommand>(
                 found(other, bystander), u"keeper"_s, u"Odile"_s));
         }},
        {"a map whose route is too long for the captain's journey", true, true,
         [&](ks::app::Workspace& other) {
             auto map = std::make_unique<ks::core::Map>(ks::core::ContentId::generate(),
                                                        u"The coast"_s);
             // At a speed of 4 per hour, a route of 40 takes 10 hours, or 600 minutes, against the
             // 30 minutes the captain has between his two events.
             map->setTravelSpeedPerHour(4.0);
             map->setRoutes({{lighthouse, harbour, 40.0}});
             add(other, std::move(map));
         }},
        {"an entity with a tide over time", true, false,
         [&](ks::app::Workspace& other) {
             auto tides = entity(tide, u"The tide"_s);
             // Two values of one field, at 0 and at 720, give the timeline a series to draw. No
             // rule or event names this entity, so the conflicts must stay as they are.
             tides->setTimedValues({{u"height"_s, 0, u"1"_s}, {u"height"_s, 720, u"4"_s}});
             add(other, std::move(tides));
         }},
        {"a rule on the entity no event names", true, true,
         [&](ks::app::Workspace& other) {
             // The rule wants the bystander's "keeper" to equal "Odile", which it does at this
             // point. From here on the conflicts read an entity they had no need of before.
             other.undoStack().push(std::make_unique<ks::core::SetContinuityRulesCommand>(
                 other.project(),
                 std::vector<ks::core::ContinuityRule>{
                     {u"keeper-rule"_s, u"Keeper"_s, bystander, u"keeper"_s,
                      ks::core::ContinuityComparison::Equals, u"Odile"_s, std::nullopt}}));
         }},
        {"the field the rule reads changed", false, true,
         [&](ks::app::Workspace& other) {
             // "Marguerite" no longer equals "Odile", so the rule is now broken. The timeline
             // draws nothing from this field and must not be rebuilt.
             other.undoStack().push(std::make_unique<ks::core::SetFieldValueCommand>(
                 found(other, bystander), u"keeper"_s, u"Marguerite"_s));
         }},
        {"the lighthouse removed", true, true,
         [&](ks::app::Workspace& other) {
             // An event still has the lighthouse as its place and the map still has a route from
             // it, so both panels must cope with a removal among things that others point to.
             other.undoStack().push(
                 std::make_unique<ks::core::RemoveObjectCommand>(other.project(), lighthouse));
         }},
    };
    for (const auto& edit : edits) {
        // The spies are made anew for each edit and before it is taken in, so their counts start
        // at zero and cover this edit alone.
        QSignalSpy rebuilt(panels.timeline, &ks::desktop::TimelinePanel::laneArrangementChanged);
        // Clearing a QListWidget resets its model, so this signal tells of a refill even when the
        // same rows come back, which comparing the rows could not show.
        QSignalSpy checked(panels.conflicts->list()->model(), &QAbstractItemModel::modelReset);
        otherProgram(edit.edit);
        if (testing::Test::HasFatalFailure())
            return;
        expectWorldAsReadAfresh(QString::fromUtf8(edit.name));
        // The comparison just above builds panels of its own, but the spies listen to the
        // window's, so those new panels add nothing to the counts.
        if (!edit.timeline) {
            EXPECT_EQ(rebuilt.count(), 0) << edit.name;
        }
        if (!edit.conflicts) {
            EXPECT_EQ(checked.count(), 0) << edit.name;
        }
    }
    // The edits did show: the captain's lifespan, the series and the conflicts.
    EXPECT_NE(panels.timeline->findEventBox(captain), nullptr);
    // Two panels that draw nothing would agree as well, so the results are also looked at for
    // themselves. The series asked for here can come from the tide's timed values.
    EXPECT_FALSE(ks::desktop::TimelinePanelProbe::series(*panels.timeline).empty());
    EXPECT_GE(panels.conflicts->list()->count(), 2);

    // The writer removes the captain, then undoes it: he is back on every event.
    window().workspace().undoStack().push(std::make_unique<ks::core::RemoveObjectCommand>(
        window().workspace().project(), captain));
    settle();
    // A lifespan's box is found by the id of the entity and not by that of an event, so it must be
    // gone once the captain is.
    EXPECT_EQ(panels.timeline->findEventBox(captain), nullptr);
    expectWorldAsReadAfresh(u"the writer removes the captain"_s);
    trigger(u"edit.undo"_s);
    settle();
    EXPECT_NE(panels.timeline->findEventBox(captain), nullptr);
    expectWorldAsReadAfresh(u"the removal undone"_s);
}

} // namespace
