// The keyboard stays where the writer put it, in the real window driven by real clicks and
// keys: a click on a tool-bar button or a choice in a tool-bar box leaves it in the editor,
// and every Insert action and its dialog gives it back to the editor (Footnote hands it to the
// new note's text), so that the next key lands after the last.

#include "windowscenario.h"

#include "desktop/editor/documenteditor.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/mainwindow/mainwindow.h"
#include "desktop/mainwindow/panels.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using ks::test::WindowScenario;

QString describe(const QWidget* widget)
{
    if (!widget)
        return u"nothing"_s;
    return QString::fromLatin1(widget->metaObject()->className()) + u" \""_s
           + widget->objectName() + u'"';
}

// Chooses the entries of the next pop-up menu and its submenus, one level after another, as
// the writer's keys would once the menu shows.
void chooseInNextMenus(const QStringList& path)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto level = std::make_shared<int>(0);
    auto handled = std::make_shared<QPointer<QMenu>>();
    QObject::connect(timer, &QTimer::timeout, [timer, path, level, handled] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menu == *handled || !menu->isVisible())
            return;
        *handled = menu;
        const QString text = path.at(*level);
        for (QAction* action : menu->actions()) {
            if (action->text() != text)
                continue;
            menu->setActiveAction(action);
            if (++*level == path.size()) {
                timer->stop();
                timer->deleteLater();
            }
            QTest::keyClick(menu, action->menu() ? Qt::Key_Right : Qt::Key_Return);
            return;
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        timer->stop();
        timer->deleteLater();
        menu->close();
    });
    timer->start();
}

class KeyboardPlace : public WindowScenario
{
protected:
    void SetUp() override
    {
        WindowScenario::SetUp();
        if (HasFatalFailure())
            return;
        // Wide enough for every entry of the Format tool bar to stand in the bar itself.
        window().resize(1900, 900);
        settle(50);
    }

    QToolBar* formatBar() const
    {
        for (QToolBar* bar : window().findChildren<QToolBar*>())
            if (bar->windowTitle() == u"Format"_s)
                return bar;
        return nullptr;
    }

    // The widget through which the tool bar offers the action (a button, a box).
    QWidget* onFormatBar(const QString& id) const
    {
        QToolBar* bar = formatBar();
        QAction* action = window().action(id);
        QWidget* widget = bar && action ? bar->widgetForAction(action) : nullptr;
        EXPECT_NE(widget, nullptr) << "nothing on the Format tool bar for " << id.toStdString();
        return widget;
    }

    // Chapter One open, the keyboard in the editor at the end of its text, one letter typed.
    void writeInChapterOne()
    {
        openDocument(u"Chapter One"_s);
        typeIntoEditor(u" Alder"_s);
    }

    QString pngFile() const
    {
        const QString path = folder().filePath(u"lantern.png"_s);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

// ---- The writer's own clicks -----------------------------------------------------------------

enum class Act {
    Bold,
    Italic,
    AlignCentre,
    Indent,
    SpacingDropDown,
    ParagraphStyleBox,
    FontSizeTyped,
    TextColourDialog,
    LinkDialog,
    InsertImage,
    InsertTable,
    InsertCitation,
    InsertEmbed,
    InsertFootnote,
    // A button on the tool bar of another dock, the keyboard staying in the editor.
    TimelineZoomIn,
};

struct ClickCase
{
    std::string name;
    Act act;
};

void PrintTo(const ClickCase& row, std::ostream* out)
{
    *out << row.name;
}

class ToolBarAndInsert : public KeyboardPlace, public testing::WithParamInterface<ClickCase>
{
protected:
    void clickButton(const QString& id) { click(onFormatBar(id)); }

    void clickMenu(const QString& id, const QStringList& path)
    {
        chooseInNextMenus(path);
        click(onFormatBar(id));
        settle(50);
    }

    // The next dialog the window runs, shown: the answer types into its first line edit (when
    // it has one), which takes the keyboard into the dialog, and accepts.
    void acceptNextDialog()
    {
        answerDialog([](QDialog& dialog) {
            if (auto* line = dialog.findChild<QLineEdit*>()) {
                line->setFocus(Qt::OtherFocusReason);
                QTest::keyClicks(line, u"12"_s);
            }
            return int(QDialog::Accepted);
        });
    }

    void act(Act what)
    {
        switch (what) {
        case Act::Bold:
            clickButton(u"format.bold"_s);
            EXPECT_TRUE(window().action(u"format.bold"_s)->isChecked());
            return;
        case Act::Italic:
            clickButton(u"format.italic"_s);
            return;
        case Act::AlignCentre:
            clickButton(u"format.alignCentre"_s);
            return;
        case Act::Indent:
            clickButton(u"format.indent"_s);
            return;
        case Act::SpacingDropDown:
            clickMenu(u"format.spacing"_s, {u"Double"_s});
            return;
        case Act::ParagraphStyleBox:
            chooseInCombo(qobject_cast<QComboBox*>(onFormatBar(u"format.paragraphStyle"_s)),
                          u"Heading 2"_s);
            return;
        case Act::FontSizeTyped: {
            auto* box = qobject_cast<QComboBox*>(onFormatBar(u"format.fontSize"_s));
            ASSERT_NE(box, nullptr);
            click(box->lineEdit());
            pressKey(Qt::Key_A, Qt::ControlModifier);
            type(u"14"_s);
            pressEnter();
            return;
        }
        case Act::TextColourDialog:
            acceptNextDialog();
            clickButton(u"format.textColour"_s);
            return;
        case Act::LinkDialog:
            acceptNextDialog();
            clickButton(u"format.link"_s);
            return;
        case Act::InsertImage:
            answerPath(pngFile());
            clickMenu(u"format.insert"_s, {u"Image…"_s});
            return;
        case Act::InsertTable:
            acceptNextDialog();
            clickMenu(u"format.insert"_s, {u"Table"_s, u"Insert Table…"_s});
            return;
        case Act::InsertCitation:
            acceptNextDialog();
            clickMenu(u"format.insert"_s, {u"Citation…"_s});
            return;
        case Act::InsertEmbed:
            answerChoice(u"Chapter Two"_s);
            clickMenu(u"format.insert"_s, {u"Embed…"_s});
            return;
        case Act::InsertFootnote:
            clickMenu(u"format.insert"_s, {u"Footnote"_s});
            return;
        case Act::TimelineZoomIn: {
            raiseDock(u"Timeline"_s);
            QToolButton* zoomIn = nullptr;
            for (auto* button : dock(u"Timeline"_s)->findChildren<QToolButton*>())
                if (button->isVisible() && button->text() == u"+"_s)
                    zoomIn = button;
            ASSERT_NE(zoomIn, nullptr);
            click(zoomIn);
            return;
        }
        }
    }
};

TEST_P(ToolBarAndInsert, TheNextKeysLandWhereTheWriterExpects)
{
    writeInChapterOne();
    ASSERT_FALSE(HasFatalFailure());
    act(GetParam().act);
    ASSERT_FALSE(HasFatalFailure());
    settle(50);

    // A footnote is written in its own text; everything else goes on in the editor.
    const bool footnote = GetParam().act == Act::InsertFootnote;
    QWidget* expected = footnote ? window().panels().footnotes->noteText()
                                 : static_cast<QWidget*>(&editor());
    pressKey(Qt::Key_Q);
    pressKey(Qt::Key_X);
    EXPECT_EQ(focusWidget(), expected)
        << "the keyboard is in " << describe(focusWidget()).toStdString();
    if (footnote) {
        EXPECT_EQ(window().panels().footnotes->noteText()->toPlainText(), u"qx"_s);
    } else {
        // Typed at the cursor, after what the action put there.
        QTextCursor before = editor().textCursor();
        before.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
        EXPECT_EQ(before.selectedText(), u"qx"_s);
        EXPECT_TRUE(editor().toPlainText().contains(u"Alder"_s));
    }
    EXPECT_EQ(unexpectedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    FormatToolBar, ToolBarAndInsert,
    testing::Values(ClickCase{"BoldButton", Act::Bold}, ClickCase{"ItalicButton", Act::Italic},
                    ClickCase{"AlignCentreButton", Act::AlignCentre},
                    ClickCase{"IndentButton", Act::Indent},
                    ClickCase{"SpacingDropDown", Act::SpacingDropDown},
                    ClickCase{"ParagraphStyleBox", Act::ParagraphStyleBox},
                    ClickCase{"FontSizeTyped", Act::FontSizeTyped},
                    ClickCase{"TextColourDialog", Act::TextColourDialog},
                    ClickCase{"LinkDialog", Act::LinkDialog},
                    ClickCase{"InsertImage", Act::InsertImage},
                    ClickCase{"InsertTable", Act::InsertTable},
                    ClickCase{"InsertCitation", Act::InsertCitation},
                    ClickCase{"InsertEmbed", Act::InsertEmbed},
                    ClickCase{"InsertFootnote", Act::InsertFootnote},
                    ClickCase{"TimelineZoomButton", Act::TimelineZoomIn}),
    [](const testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

} // namespace
