// Views the writer cannot see wait: an analysis panel behind another tab is bound to an opened
// project, and re-reads it after an edit, only once its tab is chosen; the panels other
// controls read from out of sight are bound in the turns after the opening instead of inside
// it; typing into a scene moves only the words written today, and the manuscript figures
// follow when the text is stored.

#include "desktop/mainwindow/staleviews.h"

#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "core/undostack.h"
#include "desktop/codex/plotthreadspanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/mainwindow/mainwindow.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/analysis/statisticspanel.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelinepanel.h"
#include "support/memorysettings.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::desktop::MainWindow;
using ks::desktop::StaleViews;

class StaleViewsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window_ = std::make_unique<MainWindow>(std::make_unique<ks::test::MemorySettings>());
        window_->prompts().question = [](const QString&, const QString&) { return true; };
        window_->resize(1280, 800);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Three scenes of three words each told by Ana, and an event on a timeline, saved in a
    // folder and opened in the window.
    void openThreeScenes()
    {
        ks::core::Project project;
        for (int i = 0; i < 3; ++i) {
            auto scene = std::make_unique<ks::core::Document>(
                ContentId::generate(), ks::core::DocumentKind::Prose, u"Scene %1"_s.arg(i));
            scene->setBody(u"rain on stone"_s);
            scene->setSortIndex(i);
            scene->setPointOfView(u"Ana"_s);
            scenes_.push_back(scene->id());
            project.addObject(std::move(scene));
        }
        const ContentId timeline = ContentId::generate();
        project.addObject(std::make_unique<ks::core::Timeline>(timeline, u"Main"_s));
        project.addObject(std::make_unique<ks::core::TimelineEvent>(ContentId::generate(),
                                                                    timeline, u"Flood"_s));
        const QString folder = dir_.filePath(u"three"_s);
        ASSERT_FALSE(ks::app::saveProject(project, folder).has_value());
        ASSERT_TRUE(window_->openProjectFromPath(folder));
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Clicks the tab of the dock with that title, as the writer does.
    void chooseTab(const QString& title)
    {
        for (QTabBar* bar : window_->findChildren<QTabBar*>()) {
            for (int tab = 0; tab < bar->count(); ++tab) {
                if (bar->tabText(tab) == title) {
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
                    settle();
                    return;
                }
            }
        }
        ADD_FAILURE() << "no tab " << title.toStdString();
    }

    QString figure(const QString& title) const
    {
        const QLabel* label = window_->panels().statistics->valueLabel(title);
        return label ? label->text() : u"(none)"_s;
    }

    ks::test::TempDir dir_;
    std::unique_ptr<MainWindow> window_;
    std::vector<ContentId> scenes_;
};

TEST_F(StaleViewsTest, AnAnalysisPanelBehindATabReadsTheProjectOnceItsTabIsChosen)
{
    openThreeScenes();
    ks::desktop::StatisticsPanel* statistics = window_->panels().statistics;
    ASSERT_FALSE(StaleViews::canBeSeen(statistics)) << "the Style tab is in front";
    EXPECT_EQ(figure(u"Documents"_s), u"0"_s) << "not bound to the opened project yet";

    chooseTab(u"Statistics"_s);
    ASSERT_TRUE(StaleViews::canBeSeen(statistics));
    EXPECT_EQ(figure(u"Documents"_s), u"3"_s);
    EXPECT_EQ(figure(u"Total words"_s), u"9"_s);

    // Behind a tab again, an edit waits; in front, the panel follows at once.
    chooseTab(u"Style"_s);
    ASSERT_FALSE(StaleViews::canBeSeen(statistics));
    ks::core::Project& project = *window_->workspace().project();
    auto scene = std::make_unique<ks::core::Document>(
        ContentId::generate(), ks::core::DocumentKind::Prose, u"Scene 3"_s);
    scene->setBody(u"the gate waited"_s);
    window_->workspace().undoStack().push(
        std::make_unique<ks::core::AddObjectCommand>(&project, std::move(scene)));
    settle();
    EXPECT_EQ(figure(u"Documents"_s), u"3"_s);
    chooseTab(u"Statistics"_s);
    EXPECT_EQ(figure(u"Documents"_s), u"4"_s);
    EXPECT_EQ(figure(u"Total words"_s), u"12"_s);

    window_->workspace().undoStack().undo();
    settle();
    EXPECT_EQ(figure(u"Documents"_s), u"3"_s);
}

// The timeline, its conflicts, the plot threads and the document's details are read by other
// controls even out of sight, so they cannot wait for the writer to look; but read all inside
// the opening, each of them walked the whole of a large project in one stretch of the window.
TEST_F(StaleViewsTest, PanelsOthersReadOutOfSightAreBoundInTheTurnsAfterTheOpening)
{
    const ks::desktop::Panels& panels = window_->panels();
    struct Shown
    {
        QStringList lanes;
        int pointsOfView = -1;
        QString untagged;
    };
    const auto shown = [&panels] {
        return Shown{panels.timeline->lanes(), panels.documentInspector->pointOfViewBox()->count(),
                     panels.plotThreads->statusLabel()->text()};
    };
    // What they show once the views took the opened project in, inside the opening's turn.
    std::optional<Shown> atOpening;
    QObject::connect(&window_->session(), &ks::desktop::ProjectSession::projectReplaced,
                     window_.get(), [&] { atOpening = shown(); });
    openThreeScenes();
    for (const QWidget* panel : std::initializer_list<const QWidget*>{
             panels.timeline, panels.documentInspector, panels.plotThreads, panels.conflicts})
        ASSERT_FALSE(StaleViews::canBeSeen(panel)) << panel->metaObject()->className();

    ASSERT_TRUE(atOpening.has_value());
    EXPECT_EQ(atOpening->lanes, QStringList()) << "the timeline read inside the opening";
    EXPECT_EQ(atOpening->pointsOfView, 1) << "the points of view read inside the opening";
    EXPECT_EQ(atOpening->untagged, QString()) << "the plot threads read inside the opening";

    // The turns after: bound, out of sight, for whoever asks them.
    const Shown after = shown();
    EXPECT_EQ(after.lanes, QStringList{u"Main"_s});
    EXPECT_EQ(after.pointsOfView, 2);
    EXPECT_EQ(after.untagged, u"3 untagged scene(s)"_s);
}

TEST_F(StaleViewsTest, TypingMovesTheWordsWrittenTodayAndTheStoredTextTheTotals)
{
    openThreeScenes();
    chooseTab(u"Statistics"_s);
    window_->openObject(scenes_[1]);
    settle();
    ks::desktop::DocumentEditor* editor = window_->panels().editor;
    ASSERT_EQ(editor->currentId(), scenes_[1]);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    if (QApplication::focusWidget() != editor)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    editor->moveCursor(QTextCursor::End);
    const QString wordsBefore = figure(u"Words today"_s);

    QTest::keyClicks(editor, u" and the queen rode north"_s);
    settle();
    EXPECT_EQ(figure(u"Words today"_s), QString::number(wordsBefore.toInt() + 5));
    EXPECT_EQ(figure(u"Total words"_s), u"9"_s) << "the typed text is not stored yet";

    window_->action(u"file.save"_s)->trigger();
    settle();
    EXPECT_EQ(figure(u"Total words"_s), u"14"_s);
}

} // namespace
