// The keyboard follows the writer's choice of a panel: a panel chosen in the Windows menu
// takes it, a document chosen gives it back to the editor, and nothing else moves it.
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/windowscenario.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeView>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;

namespace ks::test {
namespace {

class PanelKeyboardTest : public WindowScenario
{
protected:
    QMenu* windowsMenu() const
    {
        for (QAction* entry : window().menuBar()->actions())
            if (entry->text() == u"&Windows"_s)
                return entry->menu();
        return nullptr;
    }

    // A click on Windows in the menu bar, then one on the panel's entry.
    void chooseInWindowsMenu(const QString& title)
    {
        QMenuBar* bar = window().menuBar();
        QMenu* menu = windowsMenu();
        ASSERT_NE(menu, nullptr);
        chooseInNextMenu(title);
        click(bar, bar->actionGeometry(menu->menuAction()).center());
        settle(50);
        // As the window system does once the menu is gone.
        if (QApplication::activeWindow() != &window()) {
            window().activateWindow();
            QApplication::setActiveWindow(&window());
            settle();
        }
    }

    void startInTheEditor()
    {
        openDocument(u"Chapter One"_s);
        click(&editor());
        ASSERT_TRUE(editor().hasFocus());
    }

    bool inDock(const QString& objectName) const
    {
        QWidget* focused = focusWidget();
        QDockWidget* panel = dock(objectName);
        return focused && panel && panel->isAncestorOf(focused);
    }
};

// Every panel of the Windows menu that holds something to type into or move through takes
// the keyboard when chosen; the keys then land there, and the chapter is left as it was.
TEST_F(PanelKeyboardTest, APanelChosenInTheWindowsMenuTakesTheKeyboard)
{
    // Panels out of sight, behind another of their tab group: one in sight closes when
    // chosen, as it always has.
    const QStringList panels{u"Codex"_s,    u"Random Tables"_s, u"Stat Blocks"_s,
                             u"Tasks"_s,    u"Timeline"_s,      u"Style"_s,
                             u"Comments"_s, u"Sources"_s,       u"Spreadsheet"_s,
                             u"Goals"_s,    u"Statistics"_s,    u"Maps"_s};
    for (const QString& name : panels) {
        SCOPED_TRACE(name.toStdString());
        startInTheEditor();
        ASSERT_FALSE(HasFatalFailure());
        const QString chapter = editor().toPlainText();
        QDockWidget* panel = dock(name);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->visibleRegion().isEmpty()) << "already in sight";
        chooseInWindowsMenu(panel->windowTitle());
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(inDock(name)) << "the keyboard is in "
                                  << (focusWidget() ? focusWidget()->metaObject()->className()
                                                    : "nothing");
        pressKey(Qt::Key_Down);
        EXPECT_EQ(editor().toPlainText(), chapter);
    }
}

// Without a mouse: Alt+W opens the menu, the arrows reach the panel and Return chooses it.
TEST_F(PanelKeyboardTest, TheKeyboardAloneReachesAPanelAndADocumentBringsItBack)
{
    startInTheEditor();
    ASSERT_FALSE(HasFatalFailure());
    QMenu* menu = windowsMenu();
    ASSERT_NE(menu, nullptr);
    int downs = 0;
    bool found = false;
    for (QAction* entry : menu->actions()) {
        if (entry->isSeparator() || !entry->isVisible() || !entry->isEnabled())
            continue;
        if (entry->text() == dock(u"Codex"_s)->windowTitle()) {
            found = true;
            break;
        }
        ++downs;
    }
    ASSERT_TRUE(found);
    pressKey(Qt::Key_W, Qt::AltModifier);
    settle(50);
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(shown, menu) << "Alt+W opened no Windows menu";
    // The first entry is active once the menu opens from the keyboard.
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(shown, Qt::Key_Down);
    QTest::keyClick(shown, Qt::Key_Return);
    settle(50);
    if (QApplication::activeWindow() != &window()) {
        window().activateWindow();
        QApplication::setActiveWindow(&window());
        settle();
    }
    ASSERT_TRUE(inDock(u"Codex"_s));
    // The keys reach the codex itself, not a button of its tool bar: typing a name finds it.
    ASSERT_EQ(focusWidget(), window().panels().codexTree);
    type(u"Wren"_s);
    EXPECT_EQ(window().panels().codexTree->currentIndex().data().toString(), u"Wren the Charter"_s);

    // Moving to a document in the Documents tree shows it and leaves the keys in the tree;
    // Enter chooses it and puts the keyboard into its text.
    openDocument(u"Chapter Two"_s);
    EXPECT_TRUE(inDock(u"Documents"_s));
    pressEnter();
    EXPECT_TRUE(editor().hasFocus());
    const QString chapter = editor().toPlainText();
    type(u"Z"_s);
    EXPECT_EQ(editor().toPlainText().size(), chapter.size() + 1);
}

// A quick right-click on a misspelt word opens the editor's menu, suggestions first, beside
// the pointer rather than under it: gathering the suggestions can outlast the click, and a
// menu mapped under a pointer whose button is already up is closed at once by an X11 window
// manager that focuses what the pointer is over.
TEST_F(PanelKeyboardTest, TheEditorsMenuOpensBesideThePointer)
{
    startInTheEditor();
    ASSERT_FALSE(HasFatalFailure());
    QTextCursor end(editor().document());
    end.movePosition(QTextCursor::End);
    editor().setTextCursor(end);
    pressEnter();
    type(u"The harbour was quiet, the tide was hihg."_s);
    settle(200);
    ASSERT_TRUE(editor().find(u"hihg"_s, QTextDocument::FindBackward));
    QTextCursor inWord = editor().textCursor();
    inWord.setPosition(inWord.selectionStart() + 2);
    const QPoint at = editor().cursorRect(inWord).center();
    const QPoint pointer = editor().viewport()->mapToGlobal(at);

    std::optional<QRect> menuArea;
    QStringList entries;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        watch.stop();
        menuArea = menu->geometry();
        for (QAction* action : menu->actions())
            entries << action->text();
        menu->close();
    });
    watch.start();
    // What the window system hands the editor for a right-click.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, pointer);
    QApplication::sendEvent(editor().viewport(), &rightClick);
    for (int waited = 0; !menuArea && waited < 2000; waited += 10)
        QTest::qWait(10);
    ASSERT_TRUE(menuArea.has_value()) << "no menu opened";
    EXPECT_FALSE(menuArea->contains(pointer)) << "the menu opened under the pointer";
    EXPECT_TRUE(entries.contains(u"high"_s)) << entries.join(u", "_s).toStdString();
}

} // namespace
} // namespace ks::test
