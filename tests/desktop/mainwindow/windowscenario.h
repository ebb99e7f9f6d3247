#pragma once
// The real main window as a writer meets it, for scenarios that drive it with real events:
// settings kept in memory, the sample project opened the way the welcome opens it (saved as
// a project file in a temporary folder), the window shown at 1280 × 800 with its real docks
// and given the keyboard focus.
//
// Every question the window asks goes to the test. A question nobody expected fails the test
// and is answered with "cancel"; so does any modal dialog or message box that bypasses the
// prompts, which a watchdog closes instead of letting the test block. A test that expects a
// dialog queues its answer with answerDialog before the step that opens it.
//
// Derive a fixture from it (or use it directly through TEST_F); the helpers move the focus
// and click through the window system, as a mouse and a keyboard would.

#include "desktop/mainwindow/mainwindow.h"
#include "support/memorysettings.h"
#include "support/tempproject.h"

#include "core/id.h"

#include <QDockWidget>
#include <QWindow>
#include <QJsonObject>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>

class QAbstractItemView;
class QComboBox;
class QDialog;
class QTimer;
class QTreeView;
class QWidget;

namespace ks::core {
class Document;
class Entity;
class Project;
} // namespace ks::core

namespace ks::desktop {
class DocumentEditor;
} // namespace ks::desktop

namespace ks::test {

// The first child of that kind whose tool tip is the given one (a failure when none).
template <typename Widget>
Widget* childWithToolTip(QWidget* parent, const QString& toolTip)
{
    for (Widget* child : parent->template findChildren<Widget*>()) {
        if (child->toolTip() == toolTip)
            return child;
    }
    ADD_FAILURE() << "no widget with the tool tip " << toolTip.toStdString();
    return nullptr;
}

// Chooses an entry of the next pop-up menu once it shows, as the writer's click would.
void chooseInNextMenu(const QString& text);

// Lets the event loop run until the project the window is opening in the background is open
// (or failed to open) and no save runs beside the window; false when that took longer than
// the time given.
bool settleOpening(desktop::MainWindow& window, int milliseconds = 30000);

// The rows of the tree, depth first, each indented by its depth and with a "+" when it has
// rows under it and is open; every row below a closed one is left out, as the writer does
// not see it.
QStringList shownRows(const QTreeView* tree, const QModelIndex& parent = {}, int depth = 0);

class WindowScenario : public testing::Test
{
protected:
    WindowScenario();
    ~WindowScenario() override;

    void SetUp() override;
    void TearDown() override;

    desktop::MainWindow& window() const { return *window_; }
    MemorySettings& settings() const { return *settings_; }
    core::Project& project() const;
    desktop::DocumentEditor& editor() const;
    // Where the sample project was saved.
    QString projectFile() const { return projectFile_; }
    // One call of a tool through the real server, run on the project file (or the project
    // given) as another program beside the window; the server's reply, or empty (and a
    // failure) when it did not run to its end.
    QByteArray callServer(const QString& tool, const QJsonObject& arguments,
                          const QString& project = {}) const;
    // The real server's program, for a test that keeps one running beside the window.
    static QString serverProgram();
    const TempDir& folder() const { return dir_; }

    // ---- Answers ---------------------------------------------------------------------------
    // The next dialog run through the window's prompts gets this answer (the dialog, open and
    // shown, is handed over; the return value is its result code). Answers are used in order.
    void answerDialog(std::function<int(QDialog&)> answer);
    // The next dialog run through the window's prompts runs as the window itself runs it:
    // modal, in an event loop of its own, activated and left by the window system alone (no
    // window manager gives the activation back afterwards). The answer gets it once it shows,
    // may let the window go on meanwhile, and closes it (with a key, say).
    void runNextDialogModally(std::function<void(QDialog&)> answer);
    // The next modal dialog a panel runs itself (with exec, not through the window's prompts)
    // is handed to the answer once it shows, instead of being closed as unexpected; the answer
    // closes it (a click on OK, say).
    void answerOwnDialog(std::function<void(QDialog&)> answer)
    {
        ownDialogs_.push_back(std::move(answer));
    }
    // Questions and messages asked so far, "title: text".
    const QStringList& messages() const { return messages_; }
    // Yes/no questions get this answer from now on, and are recorded; without it they fail.
    void answerQuestions(bool yes) { questionAnswer_ = yes; }
    // The answer of the next text question (askText, askMultiLineText, text); cancelled when
    // nothing is queued.
    void answerText(const QString& text) { texts_.push_back(text); }
    // The answer of the next pick from a list (choose, item).
    void answerChoice(const QString& item) { choices_.push_back(item); }
    // The path the next file or folder question returns.
    void answerPath(const QString& path) { paths_.push_back(path); }
    // Unexpected questions and dialogs are cancelled without failing the test. Queued
    // answers still come first.
    void tolerateUnexpected(bool tolerate) { tolerateUnexpected_ = tolerate; }
    // For a random walk: questions nobody queued an answer for are answered from the
    // generator (yes or no, a word or cancel, an item of the list or cancel, a dialog's OK
    // without changes or Cancel), and never fail the test. File and folder questions are
    // always cancelled, so that no real file is picked; so are the questions about unsaved
    // edits, conflicts and where to open a project. Null ends it.
    void answerAtRandom(std::mt19937* random) { random_ = random; }
    // Questions and modal windows nobody expected so far.
    int unexpectedCount() const { return unexpected_; }

    // ---- Finding things --------------------------------------------------------------------
    QDockWidget* dock(const QString& objectName) const;
    // Shows and raises the dock (a tabbed dock comes to the front) and lets it lay out.
    QDockWidget* raiseDock(const QString& objectName);
    // The first visible widget of that type inside the dock with that object name; any of
    // that type when the name is empty.
    template <typename T>
    T* docked(const QString& dockName, const QString& name = {}) const
    {
        QDockWidget* found = dock(dockName);
        if (!found)
            return nullptr;
        for (T* widget : found->template findChildren<T*>()) {
            if (!widget->isVisible())
                continue;
            if (name.isEmpty() || widget->objectName() == name)
                return widget;
        }
        return nullptr;
    }
    // The editor of a codex field in the Inspector, found by the label the form shows.
    QWidget* inspectorField(const QString& label) const;
    core::Document* documentTitled(const QString& title) const;
    core::Entity* entityNamed(const QString& name) const;

    // ---- Real events -----------------------------------------------------------------------
    // Lets queued work (the refresh after an edit) run.
    static void settle(int milliseconds = 0);
    bool settleOpening(int milliseconds = 30000)
    {
        return test::settleOpening(*window_, milliseconds);
    }
    QWidget* focusWidget() const;
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Keys as the window system queues them for a window while the window thread is busy:
    // handled, in order, when the event loop comes to them. Text ("\n" is Return, "\x1b"
    // Escape), or one key with its modifiers. Stamped with the time they are queued, or with
    // the time given (keys typed a while before the window thread came to them).
    static void queueKeys(QWindow* window, const QString& text,
                          std::optional<ulong> typedAt = std::nullopt);
    static void queueKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers,
                         std::optional<ulong> typedAt = std::nullopt);
    void pressTab() { pressKey(Qt::Key_Tab); }
    void pressEnter() { pressKey(Qt::Key_Return); }
    // A left click at the widget's centre (or at the point), through the window system, so
    // that the focus moves as it does for a mouse.
    void click(QWidget* widget, std::optional<QPoint> at = std::nullopt);
    // A right click at the widget's centre (or at the point) through the window system, which
    // makes of the press the context menu request a mouse makes.
    void rightClick(QWidget* widget, std::optional<QPoint> at = std::nullopt);
    // Opens the combo box's pop-up with a click and clicks the item with that text.
    void chooseInCombo(QComboBox* combo, const QString& text);
    // Scrolls to the row and clicks it.
    void clickRow(QAbstractItemView* view, const QModelIndex& index);
    // The same for the row found by `find`, found again right before the click: another
    // program's change taken in while the view scrolls may rebuild its rows.
    void clickRow(QAbstractItemView* view, const std::function<QModelIndex()>& find);
    // Keys typed into the focus widget.
    void type(const QString& text);
    // Clicks into the editor (at the end of its text) and types.
    void typeIntoEditor(const QString& text);
    // The sample project saved as a folder and opened in the window instead of the project file.
    void openAsFolder();
    // Clicks into the editor at the end of the paragraph that holds the text, and presses End
    // through the window, as a writer putting the cursor there would.
    void clickAtEndOfParagraph(const QString& text);
    // A menu or tool-bar action by id, as its menu entry would trigger it.
    void trigger(const QString& actionId);

    // ---- A writer's steps ------------------------------------------------------------------
    // Clicks the document's row in the Documents dock; the editor shows it.
    void openDocument(const QString& title);
    // Clicks the entity's row in the Codex dock; the Inspector shows it.
    void openEntity(const QString& name);
    // File ▸ Save; fails the test when the project stays modified.
    void save();

    // ---- The one agreement check -----------------------------------------------------------
    // The editor shows the text its document stores, and the model equals a fresh load of
    // the project where it lives on disk (its project file, or its folder): written again by the same writer, the two folders have the
    // same files with the same contents, document bodies compared by the text they show
    // (the editor stores the HTML of a body it read as Markdown without an edit). Call after
    // save() for the disk half to mean much; `step` names the step in a failure.
    void expectAgreement(const QString& step);
    // The editor's half alone.
    void expectEditorShowsModel(const QString& step);
    // The disk's half alone.
    void expectModelMatchesDisk(const QString& step);

private:
    void installPrompts();
    void closeStrayModal();
    void giveBackActivation();
    bool unexpected(const QString& what);
    bool coin();

    TempDir dir_;
    MemorySettings* settings_ = nullptr;
    std::unique_ptr<desktop::MainWindow> window_;
    QString projectFile_;
    std::deque<std::function<int(QDialog&)>> dialogs_;
    std::deque<std::function<void(QDialog&)>> ownDialogs_;
    std::deque<QString> texts_;
    std::deque<QString> choices_;
    std::deque<QString> paths_;
    std::optional<bool> questionAnswer_;
    QStringList messages_;
    bool tolerateUnexpected_ = false;
    std::mt19937* random_ = nullptr;
    int unexpected_ = 0;
    QTimer* watchdog_ = nullptr;
    // The dialog runNextDialogModally runs, which the watchdog leaves open.
    QPointer<QDialog> modalRun_;
};

// The visible text of a stored body, read the way the editor reads it (Markdown, HTML or, for
// a screenplay, plain text), blanks simplified.
QString storedBodyText(const QString& body, bool screenplay);

} // namespace ks::test
