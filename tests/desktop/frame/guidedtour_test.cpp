/*
 * Runs the guided tour over a real main window with three docks, one step per dock name. The
 * fixture supplies the window, the lookup from name to dock and made-up step texts; the tests then
 * drive the tour through its buttons or showStep() and read back its labels, index and geometry. A
 * finished tour deletes itself later, so tests flush the pending deletions before they end.
 */
#include "desktop/frame/guidedtour.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using namespace Qt::StringLiterals;

class GuidedTourTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window.setCentralWidget(new QTextEdit(&window));
        window.resize(1000, 700);
        for (const auto& [name, area] :
             {std::pair{u"Codex"_s, Qt::LeftDockWidgetArea},
              std::pair{u"Outline"_s, Qt::RightDockWidgetArea},
              std::pair{u"Tasks"_s, Qt::BottomDockWidgetArea}}) {
            auto* dock = new QDockWidget(name, &window);
            // The lookup in makeTour() searches by object name, so the dock's title alone would
            // not be found.
            dock->setObjectName(name);
            dock->setWidget(new QTextEdit(dock));
            window.addDockWidget(area, dock);
        }
        window.show();
    }

    // A name without a dock makes the lookup return null, which is how tests get a missing panel.
    // The callback captures the fixture, so it must not be called after the fixture is gone.
    GuidedTour* makeTour()
    {
        return new GuidedTour(
            [this](const QString& name) { return window.findChild<QDockWidget*>(name); },
            &window);
    }

    // Derives all texts from the dock name: "Codex" gives the title "Codex title" and the text
    // "Codex text".
    static std::vector<GuidedTour::Step> steps(const QStringList& docks)
    {
        std::vector<GuidedTour::Step> list;
        for (const QString& dock : docks)
            list.push_back({dock, dock + u" title"_s, dock + u" text"_s});
        return list;
    }

    // Deferred deletions wait for an event loop, which these tests never run, so they are
    // delivered by hand.
    static void flushDeletions()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QMainWindow window;
};

TEST_F(GuidedTourTest, OneStepTourFinishesOnceAndDeletesItself)
{
    // QPointer turns null when the tour is destroyed, which makes the deletion observable at the
    // end.
    QPointer<GuidedTour> tour = makeTour();
    QSignalSpy finished(tour.data(), &GuidedTour::finished);
    tour->start(steps({u"Codex"_s}));
    EXPECT_TRUE(tour->isVisible());
    EXPECT_EQ(tour->counterLabel()->text(), u"1 of 1"_s);
    EXPECT_EQ(tour->titleLabel()->text(), u"Codex title"_s);
    EXPECT_FALSE(tour->backButton()->isEnabled());
    EXPECT_EQ(tour->nextButton()->text(), u"Finish"_s);

    tour->nextButton()->click();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(tour->isVisible());
    // The tour still exists here because its deletion is only pending; a second finish() must not
    // emit again.
    tour->finish();
    EXPECT_EQ(finished.count(), 1);
    flushDeletions();
    EXPECT_TRUE(tour.isNull());
}

TEST_F(GuidedTourTest, MissingPanelsAreSkippedBothWays)
{
    GuidedTour* tour = makeTour();
    QSignalSpy finished(tour, &GuidedTour::finished);
    tour->start(steps({u"Codex"_s, u"Missing"_s, u"Outline"_s, u"Gone"_s}));
    tour->nextButton()->click();
    // Index and counter keep counting the skipped steps: from 0 past "Missing" to 2, shown as 3 of
    // 4.
    EXPECT_EQ(tour->currentStep(), 2);
    EXPECT_EQ(tour->counterLabel()->text(), u"3 of 4"_s);
    // "Gone" follows in the list, so the button does not yet say Finish, although the next click
    // ends the tour.
    EXPECT_EQ(tour->nextButton()->text(), u"Next"_s);
    EXPECT_TRUE(tour->backButton()->isEnabled());

    tour->backButton()->click();
    EXPECT_EQ(tour->currentStep(), 0);
    EXPECT_EQ(tour->counterLabel()->text(), u"1 of 4"_s);

    // Back from the first step does nothing; past the last existing panel the tour ends.
    tour->showStep(-1);
    EXPECT_EQ(tour->currentStep(), 0);
    tour->showStep(2);
    EXPECT_EQ(finished.count(), 0);
    tour->nextButton()->click();
    EXPECT_EQ(finished.count(), 1);
    flushDeletions();
}

TEST_F(GuidedTourTest, NoStepsFinishesAtOnce)
{
    GuidedTour* tour = makeTour();
    QSignalSpy finished(tour, &GuidedTour::finished);
    tour->start({});
    EXPECT_EQ(finished.count(), 1);
    flushDeletions();
}

TEST_F(GuidedTourTest, AClosedPanelIsOpenedOutlinedAndTheCardStaysInside)
{
    auto* tasks = window.findChild<QDockWidget*>(u"Tasks"_s);
    tasks->close();
    ASSERT_TRUE(tasks->isHidden());
    GuidedTour* tour = makeTour();
    tour->start(steps({u"Tasks"_s, u"Outline"_s}));
    EXPECT_FALSE(tasks->isHidden());
    EXPECT_EQ(tour->size(), window.size());

    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        tour->showStep(step);
        const QRect highlight = tour->highlight();
        ASSERT_FALSE(highlight.isNull());
        // The last check below also accepts a card 14 pixels from the top, for a panel with room
        // neither below nor above it.
        const QRect bubble = tour->bubble()->geometry();
        EXPECT_EQ(bubble.width(), GuidedTour::bubbleWidth);
        EXPECT_GE(bubble.left(), 0);
        EXPECT_LE(bubble.right(), tour->width() - 14);
        // The card sits below the panel, or above it when there is no room below.
        EXPECT_TRUE(bubble.top() > highlight.bottom() || bubble.bottom() < highlight.top()
                    || bubble.top() == 14);
    }
    tour->finish();
    flushDeletions();
}

} // namespace
} // namespace ks::desktop
