// The word count in the status bar while the writer types in the window: right after every
// word, its whole text shown, and a word typed repaints the count alone instead of laying
// out the status bar and every dock again.

#include "windowscenario.h"

#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/mainwindow.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject
{
public:
    explicit LayoutRequests(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

class StatusBarWordCount : public ks::test::WindowScenario
{
protected:
    QLabel* wordCount() const
    {
        for (QLabel* label : window().statusBar()->findChildren<QLabel*>())
            if (label->text().endsWith(u" words"_s))
                return label;
        return nullptr;
    }

    // The editor's whole text replaced by typing it.
    void retype(const QString& text)
    {
        typeIntoEditor(QString());
        pressKey(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }

    // One key at a time, with what each key sets off before the next is pressed; no timer
    // gets the time to run.
    void typeKeys(const QString& text)
    {
        for (const QChar c : text) {
            QTest::keyClick(&editor(), char(c.unicode()));
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(StatusBarWordCount, FollowsEveryWordWithItsWholeTextShown)
{
    openDocument(u"Chapter One"_s);
    retype(u"one two three four five six seven eight"_s);
    QLabel* label = wordCount();
    ASSERT_NE(label, nullptr);
    const struct
    {
        const char* name;
        QString typed;
        QString shown;
    } steps[] = {
        {"one more word", u" nine"_s, u"9 words"_s},
        {"a count that gains a digit", u" ten"_s, u"10 words"_s},
        {"a letter of the same word", u"s"_s, u"10 words"_s},
        {"and more", u" eleven twelve"_s, u"12 words"_s},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        type(step.typed);
        settle(50);
        EXPECT_EQ(label->text(), step.shown);
        EXPECT_GE(label->contentsRect().width(),
                  QFontMetrics(label->font()).horizontalAdvance(step.shown))
            << "the count is cut";
        EXPECT_TRUE(label->isVisible());
    }
    // Back to fewer digits: the label takes the smaller text's size again.
    retype(u"one"_s);
    settle(50);
    EXPECT_EQ(label->text(), u"1 words"_s);
    EXPECT_LE(label->width(), label->sizeHint().width());
}

TEST_F(StatusBarWordCount, AWordTypedLaysOutNeitherTheStatusBarNorTheWindow)
{
    openDocument(u"Chapter One"_s);
    retype(u"one two three four five six seven eight nine ten"_s);
    settle(100);
    LayoutRequests statusBar(window().statusBar());
    LayoutRequests mainWindow(&window());
    typeKeys(u" eleven twelve thirteen"_s);
    EXPECT_EQ(wordCount()->text(), u"13 words"_s);
    EXPECT_EQ(statusBar.count, 0);
    EXPECT_EQ(mainWindow.count, 0);
}

} // namespace
