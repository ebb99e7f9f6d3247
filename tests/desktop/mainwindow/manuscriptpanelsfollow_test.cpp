// The panels that show what the whole manuscript holds (Document Info's points of view, the
// plot threads with their untagged scenes, the timeline) take in only what each edit touched:
// after another program's edits and the writer's own, undone or not, each shows what a panel
// reading the whole project afresh shows.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentcommands.h"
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
#include "desktop/timeline/timelinepanel.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ManuscriptPanelsFollowTest : public ks::test::WindowScenario
{
protected:
    // Another program opens the folder, makes its edit and saves; the window takes it in.
    void otherProgram(const std::function<void(ks::app::Workspace&)>& edit)
    {
        auto other = ks::app::Workspace::open(window().workspace().folderPath());
        ASSERT_TRUE(other.has_value());
        edit(**other);
        ASSERT_EQ((*other)->save(), std::nullopt);
        window().externalChanges().checkExternalChanges();
        settle();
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
        SCOPED_TRACE(step.toStdString());
        const ks::desktop::Panels& panels = window().panels();
        ks::app::Workspace* workspace = &window().workspace();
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

    static ks::core::Document* titled(ks::core::Project& project, const QString& title)
    {
        for (const auto& [id, object] : project.objects())
            if (auto* document = project.findAs<ks::core::Document>(id);
                document && document->title() == title)
                return document;
        return nullptr;
    }
};

TEST_F(ManuscriptPanelsFollowTest, PanelsInViewShowWhatAFreshReadShowsAfterEachEdit)
{
    openAsFolder();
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

    const ks::core::ContentId blankScene = ks::core::ContentId::generate();
    const ks::core::ContentId event = ks::core::ContentId::generate();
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
             other.undoStack().push(std::make_unique<ks::core::SetDocumentPointOfViewCommand>(
                 titled(*other.project(), u"Chapter One"_s), QString()));
         }},
        {"the scene untagged and removed",
         [&](ks::app::Workspace& other) {
             ks::core::Project& project = *other.project();
             other.undoStack().push(std::make_unique<ks::core::SetDocumentPlotThreadsCommand>(
                 titled(project, u"Chapter One"_s), std::vector<QString>{}));
             other.undoStack().push(
                 std::make_unique<ks::core::RemoveObjectCommand>(&project, blankScene));
         }},
    };
    for (const auto& edit : edits) {
        otherProgram(edit.edit);
        if (testing::Test::HasFatalFailure())
            return;
        expectAsReadAfresh(QString::fromUtf8(edit.name));
    }
    // The edits did show: the event is on the timeline in view.
    EXPECT_NE(panels.timeline->findEventBox(event), nullptr);

    // The writer's own edits in the window, then undone one by one.
    ks::core::Project& project = *window().workspace().project();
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
    trigger(u"edit.undo"_s);
    settle();
    expectAsReadAfresh(u"the tag undone"_s);
    trigger(u"edit.undo"_s);
    settle();
    EXPECT_FALSE(comboItems(*panels.documentInspector->pointOfViewBox()).contains(u"Odile"_s));
    expectAsReadAfresh(u"the point of view undone"_s);
}

} // namespace
