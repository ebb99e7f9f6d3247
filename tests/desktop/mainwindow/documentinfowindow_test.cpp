// The Document Info dock of the real window: the scene date on a calendar whose months are not
// those of the Gregorian year, the day box offering the days the chosen month has; and the
// word count, the status bar's whatever refreshes the dock.

#include "windowscenario.h"

#include "app/storage/workspace.h"

#include "core/calendar.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/panels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QStatusBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class DocumentInfoWindowTest : public ks::test::WindowScenario
{
protected:
    ks::desktop::DocumentInspector& inspector() const
    {
        return *window().panels().documentInspector;
    }

    // The day typed over the day box's text, and the focus taken away, as the writer does.
    void typeDay(const QString& day)
    {
        QSpinBox* box = inspector().dayBox();
        click(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        type(day);
        pressTab();
    }

    ks::core::CalendarDate sceneDate(const QString& title) const
    {
        const ks::core::Document* document = documentTitled(title);
        EXPECT_TRUE(document && document->sceneInstant());
        if (!document || !document->sceneInstant())
            return {};
        return project().calendar().toDate(*document->sceneInstant());
    }
};

TEST_F(DocumentInfoWindowTest, TheDayBoxFollowsTheLengthOfTheChosenMonth)
{
    ks::core::Calendar calendar = project().calendar();
    calendar.setMonths({{u"Thawmoon"_s, 30}, {u"Highsun"_s, 45}, {u"Ebb"_s, 10}});
    window().workspace().undoStack().push(
        std::make_unique<ks::core::SetCalendarCommand>(&project(), calendar));
    settle();
    openDocument(u"Chapter One"_s);
    raiseDock(u"Document Info"_s);
    settle();

    // The sample dates Chapter One.
    ASSERT_TRUE(inspector().dateBox()->isChecked());
    chooseInCombo(inspector().monthBox(), u"Highsun"_s);
    EXPECT_EQ(inspector().dayBox()->maximum(), 45);
    typeDay(u"40"_s);
    EXPECT_EQ(inspector().dayBox()->value(), 40);
    EXPECT_EQ(sceneDate(u"Chapter One"_s).month, 2);
    EXPECT_EQ(sceneDate(u"Chapter One"_s).day, 40);

    // Shown again after another document: the fortieth, with the month's length.
    openDocument(u"Chapter Two"_s);
    openDocument(u"Chapter One"_s);
    EXPECT_EQ(inspector().monthBox()->currentText(), u"Highsun"_s);
    EXPECT_EQ(inspector().dayBox()->maximum(), 45);
    EXPECT_EQ(inspector().dayBox()->value(), 40);

    // A shorter month takes the day down to its last day, and that is the date stored.
    chooseInCombo(inspector().monthBox(), u"Ebb"_s);
    EXPECT_EQ(inspector().dayBox()->maximum(), 10);
    EXPECT_EQ(inspector().dayBox()->value(), 10);
    EXPECT_EQ(sceneDate(u"Chapter One"_s).month, 3);
    EXPECT_EQ(sceneDate(u"Chapter One"_s).day, 10);
    typeDay(u"12"_s);
    EXPECT_EQ(sceneDate(u"Chapter One"_s).day, 1) << "12 is no day of a 10-day month";
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(DocumentInfoWindowTest, TheWordCountIsTheStatusBarsWhateverRefreshesIt)
{
    const auto statusBarCount = [this] {
        for (QLabel* label : window().statusBar()->findChildren<QLabel*>())
            if (label->text().endsWith(u" words"_s))
                return label->text();
        return QString();
    };
    const auto documentInfoCount = [this] {
        // The target's part aside, "N / T words" reads N words.
        const QString shown = inspector().wordsLabel()->text();
        return shown.contains(u" / "_s) ? shown.section(u" / "_s, 0, 0) + u" words"_s : shown;
    };
    openDocument(u"Chapter Two"_s);
    raiseDock(u"Document Info"_s);

    const struct
    {
        const char* name;
        std::function<void()> step;
    } steps[] = {
        {"the chapter opened", [] {}},
        {"a word typed", [this] { typeIntoEditor(u" Gulls"_s); }},
        {"the tension set in Document Info",
         [this] {
             click(inspector().tensionBox());
             pressKey(Qt::Key_A, Qt::ControlModifier);
             type(u"7"_s);
             pressTab();
         }},
        {"a word typed again", [this] { typeIntoEditor(u" wheeled"_s); }},
        {"a citation inserted",
         [this] {
             answerDialog([](QDialog&) { return int(QDialog::Accepted); });
             trigger(u"insert.citation"_s);
         }},
        {"another document and back",
         [this] {
             openDocument(u"Chapter One"_s);
             openDocument(u"Chapter Two"_s);
         }},
        {"saved", [this] { save(); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.step();
        settle();
        ASSERT_EQ(editor().currentId(), documentTitled(u"Chapter Two"_s)->id());
        EXPECT_FALSE(statusBarCount().isEmpty());
        EXPECT_EQ(documentInfoCount(), statusBarCount());
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

} // namespace
