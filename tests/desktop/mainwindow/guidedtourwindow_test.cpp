// The guided tour over the real window: its shade lies over the window's own contents, so the
// writer sees the window dimmed (not a black screen where no compositor blends windows), and
// it follows the window when the window changes size.

#include "windowscenario.h"

#include "desktop/frame/guidedtour.h"
#include "desktop/mainwindow/framecontroller.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using GuidedTourWindow = ks::test::WindowScenario;

TEST_F(GuidedTourWindow, TheShadeDimsTheWindowItLiesOn)
{
    openDocument(u"Chapter One"_s);
    typeIntoEditor(QString());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    const QImage before = window().grab().toImage();
    trigger(u"help.tour"_s);
    QPointer<ks::desktop::GuidedTour> tour = window().frame().currentTour();
    ASSERT_NE(tour, nullptr);
    EXPECT_FALSE(tour->isWindow());
    EXPECT_EQ(tour->geometry(), window().rect());
    const QImage during = window().grab().toImage();

    // A point neither in the outlined panel nor under the card: the window's own colour,
    // darkened by the shade, not black and not left as it was.
    const QRect highlight = tour->highlight();
    const QRect card = tour->bubble()->geometry();
    std::optional<QPoint> outside;
    for (const QPoint candidate : {QPoint(6, 6), QPoint(window().width() - 6, 6),
                                   QPoint(6, window().height() - 6),
                                   QPoint(window().width() - 6, window().height() - 6)}) {
        if (!highlight.contains(candidate) && !card.contains(candidate)) {
            outside = candidate;
            break;
        }
    }
    ASSERT_TRUE(outside.has_value());
    const QColor original = before.pixelColor(*outside);
    const QColor dimmed = during.pixelColor(*outside);
    ASSERT_GT(original.lightness(), 100) << "a light part of the window";
    EXPECT_NEAR(dimmed.red(), original.red() * 75 / 255, 3);
    EXPECT_NEAR(dimmed.green(), original.green() * 75 / 255, 3);
    EXPECT_NEAR(dimmed.blue(), original.blue() * 75 / 255, 3);
    // The outlined panel itself is shown as it is.
    const QPoint inside = highlight.center();
    if (!card.contains(inside)) {
        EXPECT_EQ(during.pixelColor(inside), before.pixelColor(inside));
    }

    // The keys go to the card, not to the text hidden under the shade.
    EXPECT_EQ(QApplication::focusWidget(), tour->nextButton());
    const int step = tour->currentStep();
    QTest::keyClick(tour->nextButton(), Qt::Key_Space);
    settle();
    EXPECT_GT(tour->currentStep(), step);

    window().resize(1100, 700);
    settle(50);
    EXPECT_EQ(tour->geometry(), window().rect());

    click(tour->skipButton());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tour.isNull());
    EXPECT_EQ(QApplication::focusWidget(), focused) << "the keys go back where they were";
}

} // namespace
