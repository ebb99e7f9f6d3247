// The keyboard stays where the writer put it, in the real window driven by real clicks and
// keys: a click on a tool-bar button or a choice in a tool-bar box leaves it in the editor,
// every Insert action and its dialog gives it back to the editor (Footnote hands it to the new
// note's text), and another program's edit taken in while the writer types in a field or an
// input line leaves it there, with what was typed, so that the next key lands after the last.
// A dialog, or another program, that has the keyboard for a while gives it back to the same
// place, with the window's shortcuts working; and what a save takes in from another program
// shows at once in the view being typed in. The words typed right after a find command, before
// its field has the keyboard, land in that field.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/task.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/editor/projectfindreplacedialog.h"
#include "desktop/mainwindow/editorcontroller.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/mainwindow.h"
#include "desktop/mainwindow/panels.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QImage>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QAbstractItemModel>
#include <QStatusBar>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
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
    // Insert ▸ Footnote from the tool bar's overflow menu, the window too narrow for the entry.
    InsertFootnoteFromOverflow,
    // The dialog typed into and cancelled (the picture's file question cancelled).
    InsertImageCancelled,
    InsertTableCancelled,
    InsertCitationCancelled,
    LinkDialogCancelled,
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
    // it has one), which takes the keyboard into the dialog, and accepts (or cancels).
    void answerNextDialog(int result)
    {
        answerDialog([result](QDialog& dialog) {
            if (auto* line = dialog.findChild<QLineEdit*>()) {
                line->setFocus(Qt::OtherFocusReason);
                QTest::keyClicks(line, u"12"_s);
            }
            return result;
        });
    }
    void acceptNextDialog() { answerNextDialog(QDialog::Accepted); }
    void cancelNextDialog() { answerNextDialog(QDialog::Rejected); }

    // The tool bar's own button that lists what the bar has no room for.
    QToolButton* overflowButton() const
    {
        QToolBar* bar = formatBar();
        if (!bar)
            return nullptr;
        for (auto* button : bar->findChildren<QToolButton*>())
            if (button->objectName() == u"qt_toolbar_ext_button"_s && button->isVisible())
                return button;
        return nullptr;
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
        case Act::InsertFootnoteFromOverflow: {
            // As wide as the window a writer usually has: the Insert drop-down is in the
            // overflow.
            window().resize(1280, 800);
            settle(50);
            QToolButton* overflow = overflowButton();
            ASSERT_NE(overflow, nullptr) << "every entry fits in the Format tool bar";
            chooseInNextMenus({u"Insert ▾"_s, u"Footnote"_s});
            click(overflow);
            settle(50);
            return;
        }
        case Act::InsertImageCancelled:
            answerPath({});
            clickMenu(u"format.insert"_s, {u"Image…"_s});
            return;
        case Act::InsertTableCancelled:
            cancelNextDialog();
            clickMenu(u"format.insert"_s, {u"Table"_s, u"Insert Table…"_s});
            return;
        case Act::InsertCitationCancelled:
            cancelNextDialog();
            clickMenu(u"format.insert"_s, {u"Citation…"_s});
            return;
        case Act::LinkDialogCancelled:
            cancelNextDialog();
            clickButton(u"format.link"_s);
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
    const bool footnote = GetParam().act == Act::InsertFootnote
                          || GetParam().act == Act::InsertFootnoteFromOverflow;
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
                    ClickCase{"InsertFootnoteFromTheOverflow", Act::InsertFootnoteFromOverflow},
                    ClickCase{"InsertImageCancelled", Act::InsertImageCancelled},
                    ClickCase{"InsertTableCancelled", Act::InsertTableCancelled},
                    ClickCase{"InsertCitationCancelled", Act::InsertCitationCancelled},
                    ClickCase{"LinkDialogCancelled", Act::LinkDialogCancelled},
                    ClickCase{"TimelineZoomButton", Act::TimelineZoomIn}),
    [](const testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

// ---- Another program's edits ------------------------------------------------------------------

// Where the writer is typing when the other program's edit is taken in.
enum class Place {
    InspectorDescription,
    NewTask,
    AddCard,
    NewSubmission,
    AskTheAi,
    Footnote,
    Editor
};

struct OutsideCase
{
    std::string name;
    Place place;
    QString tool;
    QJsonObject arguments;
    // What the project holds afterwards, which shows the edit was taken in.
    std::function<bool(const ks::core::Project&)> taken;
};

void PrintTo(const OutsideCase& row, std::ostream* out)
{
    *out << row.name;
}

bool hasEntity(const ks::core::Project& project, const QString& name)
{
    for (const auto& [id, object] : project.objects())
        if (const auto* entity = dynamic_cast<const ks::core::Entity*>(object.get()))
            if (entity->name() == name)
                return true;
    return false;
}

// Wren's description holds the writer's words typed at the end of its first line and the
// line the other program added meanwhile.
bool writerAndAgentLinesInTheDescription(const ks::core::Project& project)
{
    for (const auto& [id, object] : project.objects())
        if (const auto* entity = dynamic_cast<const ks::core::Entity*>(object.get());
            entity && entity->name() == u"Wren the Charter"_s)
        {
            const QString description = entity->value(u"description"_s).value_or(QString());
            return description.startsWith(
                       u"Drew the first true map of Evermere, then stopped drawing.Ash"_s)
                   && description.endsWith(u"\nThe agent's line."_s);
        }
    return false;
}

bool chapterTwoGrew(const ks::core::Project& project)
{
    for (const auto& [id, object] : project.objects())
        if (const auto* document = dynamic_cast<const ks::core::Document*>(object.get()))
            if (document->title() == u"Chapter Two"_s)
                return document->body().contains(u"The agent's line."_s);
    return false;
}

bool hasTask(const ks::core::Project& project, const QString& title)
{
    for (const auto& [id, object] : project.objects())
        if (const auto* task = dynamic_cast<const ks::core::Task*>(object.get()))
            if (task->title() == title)
                return true;
    return false;
}

// The writer typing in one of the places above, on the sample as a project folder, whose files
// another program's edits change one by one.
class TypingPlaces : public KeyboardPlace
{
protected:
    void SetUp() override
    {
        KeyboardPlace::SetUp();
        if (HasFatalFailure())
            return;
        auto sample = ks::app::Workspace::open(projectFile());
        ASSERT_TRUE(sample.has_value());
        folder_ = folder().filePath(u"Sample folder"_s);
        ASSERT_EQ((*sample)->saveAsFolder(folder_), std::nullopt);
        ASSERT_TRUE(window().lifecycle().openProjectAt(folder_));
        ASSERT_TRUE(settleOpening());
        settle();
    }

    QString folder_;

    QLineEdit* inputWithPlaceholder(const QString& dockName, const QString& placeholder)
    {
        raiseDock(dockName);
        for (auto* line : dock(dockName)->findChildren<QLineEdit*>())
            if (line->isVisible() && line->placeholderText() == placeholder)
                return line;
        ADD_FAILURE() << "no input " << placeholder.toStdString() << " in "
                      << dockName.toStdString();
        return nullptr;
    }

    // Puts the keyboard in the place with a click, as the writer would, and types there.
    QWidget* startTyping(Place place)
    {
        QWidget* target = nullptr;
        switch (place) {
        case Place::InspectorDescription:
            openEntity(u"Wren the Charter"_s);
            target = inspectorField(u"Description"_s);
            break;
        case Place::NewTask:
            target = inputWithPlaceholder(u"Tasks"_s, u"New task…"_s);
            break;
        case Place::AddCard:
            target = inputWithPlaceholder(u"Board"_s, u"Add card…"_s);
            break;
        case Place::NewSubmission:
            target = inputWithPlaceholder(u"Submissions"_s,
                                          u"New submission (agent / publisher / contest)…"_s);
            break;
        case Place::AskTheAi:
            target = inputWithPlaceholder(u"AI Chat"_s, u"Ask the AI…"_s);
            break;
        case Place::Footnote:
            openDocument(u"Chapter One"_s);
            typeIntoEditor(u" A note here."_s);
            chooseInNextMenus({u"Footnote"_s});
            click(onFormatBar(u"format.insert"_s));
            settle(50);
            // Saved, so that the other program's edit is taken in without a question.
            save();
            target = window().panels().footnotes->noteText();
            break;
        case Place::Editor:
            openDocument(u"Chapter One"_s);
            raiseDock(u"Editor"_s);
            target = &editor();
            break;
        }
        if (!target)
            return nullptr;
        click(target == &editor() ? editor().viewport() : target);
        EXPECT_EQ(focusWidget(), target) << describe(focusWidget()).toStdString();
        pressKey(Qt::Key_End, Qt::ControlModifier);
        type(u"Ash"_s);
        return target;
    }

    static QString textOf(const QWidget* widget)
    {
        if (const auto* line = qobject_cast<const QLineEdit*>(widget))
            return line->text();
        if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
            return rich->toPlainText();
        if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
            return plain->toPlainText();
        return {};
    }
};

class OutsideEdit : public TypingPlaces, public testing::WithParamInterface<OutsideCase>
{
};

TEST_P(OutsideEdit, LeavesTheKeyboardWhereTheWriterTypes)
{
    const OutsideCase& row = GetParam();
    QWidget* target = startTyping(row.place);
    ASSERT_NE(target, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(window().workspace().isModified());
    // The Inspector builds its form again: only what the field is called survives.
    const QString kind = describe(target);

    const QByteArray reply = callServer(row.tool, row.arguments, folder_);
    ASSERT_FALSE(reply.contains("\"isError\":true")) << reply.toStdString();
    window().externalChanges().checkExternalChanges();
    ASSERT_TRUE(settleOpening());
    settle(50);

    // The next letters follow the last ones, in the same input or the same field of a form
    // built again.
    for (Qt::Key key : {Qt::Key_B, Qt::Key_I, Qt::Key_R, Qt::Key_C, Qt::Key_H})
        pressKey(key);
    QWidget* focus = focusWidget();
    ASSERT_NE(focus, nullptr) << "the keyboard went nowhere";
    EXPECT_EQ(describe(focus), kind);
    EXPECT_TRUE(textOf(focus).contains(u"Ashbirch"_s)) << textOf(focus).toStdString();

    // Taken in at once, or, where a field's text was not in the project yet and the project
    // would have been read again, once the next save has written that text and the window
    // looks at the disk again (as its watcher has it do); the keyboard stays.
    pressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    window().externalChanges().checkExternalChanges();
    ASSERT_TRUE(settleOpening());
    settle(50);
    EXPECT_TRUE(row.taken(project())) << "the other program's edit was not taken in";
    EXPECT_EQ(describe(focusWidget()), kind);
    EXPECT_TRUE(textOf(focusWidget()).contains(u"Ashbirch"_s))
        << textOf(focusWidget()).toStdString();

    EXPECT_EQ(unexpectedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    AnotherProgram, OutsideEdit,
    testing::Values(
        OutsideCase{"InspectorWhileTheEntityIsRenamed", Place::InspectorDescription,
                    u"update_entity"_s,
                    {{u"entity"_s, u"Wren the Charter"_s}, {u"new_name"_s, u"Wren Tallow"_s}},
                    [](const ks::core::Project& p) { return hasEntity(p, u"Wren Tallow"_s); }},
        // Lines apart: the writer's words and the other program's both stay.
        OutsideCase{"InspectorWhileTheDescriptionGetsALine", Place::InspectorDescription,
                    u"update_entity"_s,
                    {{u"entity"_s, u"Wren the Charter"_s},
                     {u"fields"_s,
                      QJsonObject{{u"Description"_s,
                                   u"Drew the first true map of Evermere, then stopped "
                                   "drawing.\nThe agent's line."_s}}}},
                    writerAndAgentLinesInTheDescription},
        // A category the window cannot take in file by file: it reads the project again.
        OutsideCase{"InspectorWhileANewCategoryComes", Place::InspectorDescription,
                    u"create_entity"_s,
                    {{u"name"_s, u"Gull"_s}, {u"category"_s, u"Seabirds"_s}},
                    [](const ks::core::Project& p) { return hasEntity(p, u"Gull"_s); }},
        OutsideCase{"NewTaskWhileANewCategoryComes", Place::NewTask, u"create_entity"_s,
                    {{u"name"_s, u"Gull"_s}, {u"category"_s, u"Seabirds"_s}},
                    [](const ks::core::Project& p) { return hasEntity(p, u"Gull"_s); }},
        OutsideCase{"FootnoteWhileANewCategoryComes", Place::Footnote, u"create_entity"_s,
                    {{u"name"_s, u"Gull"_s}, {u"category"_s, u"Seabirds"_s}},
                    [](const ks::core::Project& p) { return hasEntity(p, u"Gull"_s); }},
        OutsideCase{"InspectorWhileProjectSettingsChange", Place::InspectorDescription,
                    u"create_plot_thread"_s,
                    {{u"name"_s, u"The drowned bell"_s}},
                    [](const ks::core::Project& p) {
                        for (const auto& thread : p.plotThreads())
                            if (thread.name == u"The drowned bell"_s)
                                return true;
                        return false;
                    }},
        OutsideCase{"NewTaskWhileATaskIsAdded", Place::NewTask, u"create_task"_s,
                    {{u"title"_s, u"Check the tide tables"_s}},
                    [](const ks::core::Project& p) {
                        return hasTask(p, u"Check the tide tables"_s);
                    }},
        // In a column of its own, which the Board builds anew around the one typed in.
        OutsideCase{"AddCardWhileATaskOpensAColumn", Place::AddCard, u"create_task"_s,
                    {{u"title"_s, u"Check the tide tables"_s},
                     {u"status"_s, u"Waiting on the printer"_s}},
                    [](const ks::core::Project& p) {
                        return hasTask(p, u"Check the tide tables"_s);
                    }},
        OutsideCase{"NewSubmissionWhileAnEntityIsRenamed", Place::NewSubmission,
                    u"update_entity"_s,
                    {{u"entity"_s, u"Wren the Charter"_s}, {u"new_name"_s, u"Wren Tallow"_s}},
                    [](const ks::core::Project& p) { return hasEntity(p, u"Wren Tallow"_s); }},
        OutsideCase{"AskTheAiWhileAChapterGrows", Place::AskTheAi, u"append_to_document"_s,
                    {{u"title"_s, u"Chapter Two"_s}, {u"text"_s, u"The agent's line."_s}},
                    chapterTwoGrew},
        OutsideCase{"FootnoteWhileAnotherChapterGrows", Place::Footnote,
                    u"append_to_document"_s,
                    {{u"title"_s, u"Chapter Two"_s}, {u"text"_s, u"The agent's line."_s}},
                    chapterTwoGrew}),
    [](const testing::TestParamInfo<OutsideCase>& info) { return info.param.name; });

// ---- Away and back -----------------------------------------------------------------------------

// What takes the keyboard from the window for a while.
enum class Away {
    // Edit ▸ Preferences… by its keys, run as the window runs it, and closed with Escape; the
    // window system makes nothing active afterwards (as a window manager that gives the
    // keyboard to what is under the pointer does).
    PreferencesDialog,
    // Another program's window has the keyboard while an agent edits the project; the writer
    // comes back to the window (the window system makes it active again).
    AnotherProgram,
};

struct AwayCase
{
    std::string name;
    Place place;
    Away away;
    // The agent's edit meanwhile (another program only).
    QString tool = {};
    QJsonObject arguments = {};
};

void PrintTo(const AwayCase& row, std::ostream* out)
{
    *out << row.name;
}

class AwayAndBack : public TypingPlaces, public testing::WithParamInterface<AwayCase>
{
protected:
    // Keys as the window system hands them to the window, whether or not it is active: to the
    // widget it gives the keyboard to, through its shortcuts.
    void keyToTheWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window().windowHandle(), key, modifiers);
        settle();
    }

    // Opens Preferences with its keys and closes it with Escape, the dialog open long enough
    // for the window to go on meanwhile (the field just left writes its text).
    void preferencesOpenedAndClosed()
    {
        bool shown = false;
        runNextDialogModally([&shown](QDialog& dialog) {
            settle(100);
            shown = QApplication::activeModalWidget() == &dialog;
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        keyToTheWindow(Qt::Key_Comma, Qt::ControlModifier);
        EXPECT_TRUE(shown) << "no dialog";
        settle(50);
    }
};

using AwayAndBackAlone = KeyboardPlace;

TEST_P(AwayAndBack, TheKeyboardComesBackWhereTheWriterTyped)
{
    const AwayCase& row = GetParam();
    QWidget* target = startTyping(row.place);
    ASSERT_NE(target, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    const QString kind = describe(target);

    switch (row.away) {
    case Away::PreferencesDialog:
        preferencesOpenedAndClosed();
        break;
    case Away::AnotherProgram: {
        QWidget other;
        other.setWindowTitle(u"Another program"_s);
        other.resize(300, 200);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        QApplication::setActiveWindow(&other);
        settle(50);
        ASSERT_EQ(QApplication::activeWindow(), &other);
        const QByteArray reply = callServer(row.tool, row.arguments, folder_);
        ASSERT_FALSE(reply.contains("\"isError\":true")) << reply.toStdString();
        window().externalChanges().checkExternalChanges();
        ASSERT_TRUE(settleOpening());
        settle(50);
        window().activateWindow();
        QApplication::setActiveWindow(&window());
        settle(50);
        break;
    }
    }

    ASSERT_FALSE(HasFatalFailure());
    for (Qt::Key key : {Qt::Key_B, Qt::Key_I, Qt::Key_R, Qt::Key_C, Qt::Key_H})
        keyToTheWindow(key);
    QWidget* focus = window().focusWidget();
    ASSERT_NE(focus, nullptr) << "the keyboard went nowhere";
    EXPECT_EQ(describe(focus), kind);
    EXPECT_TRUE(textOf(focus).contains(u"Ashbirch"_s)) << textOf(focus).toStdString();

    // The window's shortcuts work too: Ctrl+S saves what was typed, and the keyboard stays.
    EXPECT_EQ(QApplication::activeWindow(), &window());
    keyToTheWindow(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    EXPECT_FALSE(window().workspace().isModified()) << "Ctrl+S did not save";
    if (row.place == Place::InspectorDescription) {
        EXPECT_TRUE(
            entityNamed(row.tool.isEmpty() ? u"Wren the Charter"_s : u"Wren Tallow"_s)
                ->value(u"description"_s)
                .value_or(QString())
                .contains(u"Ashbirch"_s));
    }
    EXPECT_EQ(describe(window().focusWidget()), kind);
    EXPECT_EQ(unexpectedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    DialogOrAnotherProgram, AwayAndBack,
    testing::Values(
        AwayCase{"InspectorPreferences", Place::InspectorDescription, Away::PreferencesDialog},
        AwayCase{"InspectorWhileAwayTheEntityIsRenamed", Place::InspectorDescription,
                 Away::AnotherProgram, u"update_entity"_s,
                 {{u"entity"_s, u"Wren the Charter"_s}, {u"new_name"_s, u"Wren Tallow"_s}}},
        AwayCase{"NewTaskPreferences", Place::NewTask, Away::PreferencesDialog},
        AwayCase{"AddCardWhileAwayATaskOpensAColumn", Place::AddCard, Away::AnotherProgram,
                 u"create_task"_s,
                 {{u"title"_s, u"Check the tide tables"_s},
                  {u"status"_s, u"Waiting on the printer"_s}}},
        AwayCase{"FootnotePreferences", Place::Footnote, Away::PreferencesDialog},
        AwayCase{"EditorPreferences", Place::Editor, Away::PreferencesDialog},
        AwayCase{"EditorWhileAwayAnotherChapterGrows", Place::Editor, Away::AnotherProgram,
                 u"append_to_document"_s,
                 {{u"title"_s, u"Chapter Two"_s}, {u"text"_s, u"The agent's line."_s}}}),
    [](const testing::TestParamInfo<AwayCase>& info) { return info.param.name; });

// A dialog the writer left for another program, which then closes by itself (the window was
// done with it): the keyboard stays with the other program.
TEST_F(AwayAndBackAlone, ADialogLeftForAnotherProgramLeavesTheKeyboardThere)
{
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Alder"_s);
    runNextDialogModally([](QDialog& dialog) {
        settle(50);
        EXPECT_EQ(QApplication::activeWindow(), &dialog);
        // Another program has the keyboard: no window of this one is active.
        QApplication::setActiveWindow(nullptr);
        settle(50);
        dialog.reject();
    });
    QTest::keyClick(window().windowHandle(), Qt::Key_Comma, Qt::ControlModifier);
    settle(100);
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_EQ(unexpectedCount(), 0);
}

// ---- What a save takes in shows where the writer types -----------------------------------------

enum class Shown { RoleInTheInspector, TaskInTheList };

struct SavedCase
{
    std::string name;
    Place place;
    QString tool;
    QJsonObject arguments;
    Shown shown;
};

void PrintTo(const SavedCase& row, std::ostream* out)
{
    *out << row.name;
}

class SaveTakesIn : public TypingPlaces, public testing::WithParamInterface<SavedCase>
{
protected:
    bool taskListShows(const QString& title)
    {
        auto* list = docked<QListView>(u"Tasks"_s);
        EXPECT_NE(list, nullptr);
        const QAbstractItemModel* model = list ? list->model() : nullptr;
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString().contains(title))
                return true;
        return false;
    }
};

TEST_P(SaveTakesIn, TheViewTypedInShowsWhatTheSaveTookIn)
{
    const SavedCase& row = GetParam();
    // Unsaved words elsewhere: the other program's edit waits for the next save, which merges.
    openDocument(u"Chapter Two"_s);
    typeIntoEditor(u" Elsewhere."_s);
    QWidget* target = startTyping(row.place);
    ASSERT_NE(target, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    const QString kind = describe(target);

    // The agent's edit, and a line in the chapter the writer changed, which the save meets.
    for (const auto& [tool, arguments] :
         {std::pair(row.tool, row.arguments),
          std::pair(u"append_to_document"_s,
                    QJsonObject{{u"title"_s, u"Chapter Two"_s},
                                {u"text"_s, u"The agent's line."_s}})}) {
        const QByteArray reply = callServer(tool, arguments, folder_);
        ASSERT_FALSE(reply.contains("\"isError\":true")) << reply.toStdString();
    }
    window().externalChanges().checkExternalChanges();
    ASSERT_TRUE(settleOpening());
    settle(50);
    ASSERT_TRUE(window().externalChanges().isNoticeShown());
    type(u"bi"_s);
    pressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    settle(50);
    const QString status = window().statusBar()->currentMessage();
    EXPECT_TRUE(status.startsWith(u"Saved, together with what changed outside"_s))
        << status.toStdString();

    switch (row.shown) {
    case Shown::RoleInTheInspector:
        EXPECT_EQ(entityNamed(u"Wren the Charter"_s)->value(u"role"_s), u"Founder and mapmaker"_s);
        EXPECT_EQ(textOf(inspectorField(u"Role"_s)), u"Founder and mapmaker"_s);
        break;
    case Shown::TaskInTheList:
        EXPECT_TRUE(hasTask(project(), u"Check the tide tables"_s));
        EXPECT_TRUE(taskListShows(u"Check the tide tables"_s));
        break;
    }
    // Still typing where the writer was.
    type(u"rch"_s);
    EXPECT_EQ(describe(focusWidget()), kind);
    EXPECT_TRUE(textOf(focusWidget()).contains(u"Ashbirch"_s))
        << textOf(focusWidget()).toStdString();
    EXPECT_EQ(unexpectedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    MergingSave, SaveTakesIn,
    testing::Values(
        SavedCase{"AnotherFieldOfTheEntityTypedIn", Place::InspectorDescription,
                  u"update_entity"_s,
                  {{u"entity"_s, u"Wren the Charter"_s},
                   {u"fields"_s, QJsonObject{{u"Role"_s, u"Founder and mapmaker"_s}}}},
                  Shown::RoleInTheInspector},
        SavedCase{"ATaskBesideTheNewTaskInput", Place::NewTask, u"create_task"_s,
                  {{u"title"_s, u"Check the tide tables"_s}}, Shown::TaskInTheList}),
    [](const testing::TestParamInfo<SavedCase>& info) { return info.param.name; });

// ---- Typed ahead of a find field -------------------------------------------------------------

struct FindCase
{
    std::string name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The field the command gives the keyboard to.
    std::function<QLineEdit*(ks::desktop::MainWindow&)> field;
};

void PrintTo(const FindCase& row, std::ostream* out)
{
    *out << row.name;
}

class TypedAheadOfAFind : public KeyboardPlace, public testing::WithParamInterface<FindCase>
{};

// The command's keys and the words after them queued on a busy window, as the window system
// hands them over before the field's window has the keyboard: the words land in the field, in
// order, and none in the editor.
TEST_P(TypedAheadOfAFind, TheWordsLandInTheFindField)
{
    const FindCase& row = GetParam();
    writeInChapterOne();
    ASSERT_FALSE(HasFatalFailure());
    const QString body = editor().toPlainText();
    QWindow* const main = window().windowHandle();
    queueKey(main, row.key, row.modifiers);
    queueKeys(main, u"lantern"_s);
    settle(100);
    QLineEdit* field = row.field(window());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), u"lantern"_s);
    EXPECT_EQ(editor().toPlainText(), body) << "keys went to the editor";
    EXPECT_EQ(unexpectedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    BarOrWindow, TypedAheadOfAFind,
    testing::Values(
        FindCase{"FindBar", Qt::Key_F, Qt::ControlModifier,
                 [](ks::desktop::MainWindow& window) {
                     return window.panels().findBar->findField();
                 }},
        FindCase{"FindInProject", Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier,
                 [](ks::desktop::MainWindow& window) -> QLineEdit* {
                     auto* dialog = window.editor().projectFindDialog();
                     return dialog ? dialog->findField() : nullptr;
                 }}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

} // namespace
