// The kanban board and the media gallery in the real window, in their docks, with the sample
// project: cards dragged between columns, opened by double click and by Enter, changed
// through their context menus; the gallery following the project as other programs change
// it, with thumbnails that follow their files; and the dialogs of both panels answered after
// the real server deleted what they were about.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "app/world/taskcolumnmodel.h"
#include "core/media.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/task.h"
#include "core/undostack.h"
#include "desktop/boards/kanbanboard.h"
#include "desktop/frame/modalprompts.h"
#include "desktop/research/mediagallerypanel.h"
#include "desktop/research/mediaviewer.h"
#include "desktop/boards/taskviewhooks.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/panels.h"
#include "support/iconbuttons.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <memory>

using namespace Qt::StringLiterals;

namespace ks::desktop {
namespace {

// The title of a task and the caption of a picture in the sample project. The helpers find objects
// by these exact texts, so the tests depend on the sample holding one of each: the task on the
// board Writing with the status Doing, and the picture as the only media object.
const QString vault = u"Finish the vault scene"_s;
const QString picture = u"Evermere and the lower river"_s;

// When the next pop-up menu shows: runs `meanwhile` (while the menu is open), then walks the
// entries of the path ("Move to", "Done" opens the submenu and chooses in it) with the keys.
void chooseInNextMenuPath(QStringList path, std::function<void()> meanwhile = {})
{
    // This only arms a timer and returns, so it has to be called before the click that opens the
    // menu. The timer polls every 10 ms and removes itself once the last entry is chosen or an
    // entry is not found.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The menu handled last, kept on the heap so that it lives from one tick to the next. It is
    // deleted together with the timer on both ways out, and nothing may read it after that.
    auto* last = new QMenu*(nullptr);
    QObject::connect(timer, &QTimer::timeout, [timer, path, meanwhile, last]() mutable {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // After the Right key the parent menu can still be the active pop-up for a tick or more.
        // With the path "Move to", "Done", the first tick handles the card's menu and remembers
        // it, and later ticks return here until the submenu is the active one and "Done" can be
        // looked for in it.
        if (!menu || menu == *last)
            return;
        if (meanwhile) {
            // Taken out and emptied before it runs, so that it runs once for the whole path and
            // not again when the submenu is reached. A moved-from std::function has no specified
            // state, hence the explicit assignment that follows.
            const auto run = std::move(meanwhile);
            meanwhile = {};
            run();
        }
        for (QAction* action : menu->actions()) {
            // The text is compared as it stands, so a path entry has to be the whole translated
            // text, including a trailing ellipsis such as the one in "Rename…".
            if (action->text() != path.front())
                continue;
            menu->setActiveAction(action);
            path.pop_front();
            if (path.isEmpty()) {
                // The timer is stopped before the key is sent, because Return triggers the action,
                // which may run an event loop of its own in which the timer would otherwise tick
                // again with an empty path and a deleted `last`.
                timer->stop();
                timer->deleteLater();
                delete last;
            } else {
                *last = menu;
            }
            // Return chooses the final entry, while Right opens the submenu of an entry on the way
            // to it. Since the path was shortened above, an empty path means that this entry was
            // the final one.
            QTest::keyClick(menu, path.isEmpty() ? Qt::Key_Return : Qt::Key_Right);
            return;
        }
        // The entry is missing: the test fails, and the menu is closed so that a menu run in its
        // own event loop gives control back instead of holding the test for good.
        ADD_FAILURE() << "no menu entry " << path.front().toStdString();
        timer->stop();
        timer->deleteLater();
        delete last;
        menu->close();
    });
    timer->start();
}

// The fixture for both panels. It drives them with clicks, keys and events sent to the widgets,
// and reads the results from the views' models and from the project. Objects are found by title or
// caption on each call instead of being kept, because undo and reloads from disk can change what
// the project holds. Dialogs are replaced through the panels' hooks, whereas menus stay real
// unless a test sets its own runMenu.
class BoardPanelsTest : public test::WindowScenario
{
protected:
    const Panels& panels() const { return window().panels(); }
    core::UndoStack& undoStack() const { return window().workspace().undoStack(); }
    QString status() const { return window().statusBar()->currentMessage(); }

    // The id of the first task with exactly that title, or a null id when there is none, which is
    // how the tests check that a task is gone. Two tasks with one title could not be told apart
    // here.
    core::ContentId taskTitled(const QString& title) const
    {
        for (const core::ContentId& id : project().ids())
            if (const auto* task = project().findAs<core::Task>(id); task && task->title() == title)
                return id;
        return {};
    }
    // The tests use the result without a check, so the title has to be that of a task the project
    // holds at that moment.
    const core::Task* task(const QString& title) const
    {
        return project().findAs<core::Task>(taskTitled(title));
    }
    // Works like taskTitled, for captions. An empty caption is searched for like any other, so
    // mediaCaptioned(QString()) finds a picture whose caption was cleared; only the null id means
    // that nothing matched.
    core::ContentId mediaCaptioned(const QString& caption) const
    {
        for (const core::ContentId& id : project().ids())
            if (const auto* media = project().findAs<core::Media>(id);
                media && media->caption() == caption)
                return id;
        return {};
    }

    // ---- The board -------------------------------------------------------------------------
    void showBoard(const QString& board)
    {
        // As tall as the window allows, as the writer drags the dock's edge, so that a column
        // shows a few cards and room below them.
        window().resizeDocks({raiseDock(u"Board"_s)}, {2000}, Qt::Vertical);
        settle();
        // Found by its translated tooltip, so that the lookup holds in whatever language the
        // window runs.
        QComboBox* chooser = test::childWithToolTip<QComboBox>(
            panels().kanban, KanbanBoard::tr("Choose which task board to show"));
        // A failed ASSERT leaves only this helper, and the test that called it goes on with the
        // failure recorded.
        ASSERT_NE(chooser, nullptr);
        chooseByTyping(chooser, board);
    }
    // Typed: a closed combo box jumps to the item its name starts with. Keys typed within the
    // input interval add to the last search, so the last one has to be over.
    void chooseByTyping(QComboBox* combo, const QString& item)
    {
        ASSERT_NE(combo, nullptr);
        if (combo->currentText() != item) {
            // Without this pause a second choice made soon after the first would be read as a
            // continuation: "Writing" after "Tasks" would be searched for as "TasksWriting". The
            // extra 50 ms put the next key clearly past the interval.
            settle(QApplication::keyboardInputInterval() + 50);
            QTest::keyClicks(combo, item);
        }
        settle();
        ASSERT_EQ(combo->currentText(), item);
    }
    // The column of the board now shown that holds this status. Only a visible list over a
    // TaskColumnModel counts, so neither other lists in the panel nor hidden columns can match.
    // Callers ask again after switching boards instead of keeping the pointer.
    QListView* column(const QString& status) const
    {
        for (QListView* view : panels().kanban->findChildren<QListView*>()) {
            const auto* model = qobject_cast<const app::TaskColumnModel*>(view->model());
            if (view->isVisible() && model && model->status() == status)
                return view;
        }
        // ASSERT macros need a function that returns void, so a missing column is reported this
        // way and the caller gets null.
        ADD_FAILURE() << "no column " << status.toStdString();
        return nullptr;
    }
    QString header(const QString& status) const
    {
        // The label is looked for in the widget that holds the list, and its text carries the
        // number of cards after two spaces, as in "Doing  (2)". A missing column gives an empty
        // string, so the comparison in the test fails without a null pointer being used.
        QListView* view = column(status);
        return view ? view->parentWidget()->findChild<QLabel*>()->text() : QString();
    }
    static QModelIndex rowHolding(const QAbstractItemView* view, const QString& text)
    {
        // Compares the whole display text of each row, and an empty text matches a row with an
        // empty caption. When no row matches the index is invalid, which the callers that expect a
        // match have to check themselves.
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == text)
                return model->index(row, 0);
        return {};
    }
    QStringList titlesIn(const QString& status) const
    {
        // The titles from top to bottom, so comparing the list also checks the order of the cards.
        // A missing column gives an empty list, but column() has recorded a failure by then, so it
        // cannot pass for an empty column.
        QStringList titles;
        if (QListView* view = column(status))
            for (int row = 0; row < view->model()->rowCount(); ++row)
                titles << view->model()->index(row, 0).data().toString();
        return titles;
    }
    // The board's hooks that record what the task editor and the question were asked about.
    void recordTaskDialogs(std::function<bool()> editorAnswer, std::function<bool()> yes)
    {
        // Starts from the interactive hooks and replaces only the editor and the question. The
        // menus therefore still open for real, and chooseInNextMenuPath can walk them.
        TaskViewHooks hooks = TaskViewHooks::interactive();
        hooks.editTask = [this, editorAnswer](QWidget*, app::Workspace*, core::ContentId id) {
            // Recorded before the answer is asked for, so a cancelled editor counts as well and
            // the id is the one the board passed at the moment of opening.
            edited_.push_back(id);
            return editorAnswer();
        };
        hooks.confirm = [yes](QWidget*, const QString&, const QString&) { return yes(); };
        panels().kanban->setHooks(hooks);
    }

    // What a drag of the card carries, dropped at the point of the other view's viewport.
    void dragCard(QListView* from, const QModelIndex& card, QListView* to, QPoint at)
    {
        ASSERT_TRUE(card.isValid());
        clickRow(from, card);
        // The model hands over a new QMimeData that the caller owns. The events below only point
        // to it, so it has to live until the drop has been handled.
        const std::unique_ptr<QMimeData> data(from->model()->mimeData({card}));
        ASSERT_NE(data, nullptr);
        QWidget* target = to->viewport();
        // The enter, move and drop events are sent straight to the viewport, without a QDrag and
        // its own event loop. The point is in the viewport's coordinates and is the same in all
        // three, so it alone decides where the card lands.
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        // A widget that refuses the enter event gets no move or drop in a real drag, so going on
        // after a refusal would test something a writer cannot do.
        ASSERT_TRUE(enter.isAccepted()) << "the column refused the card";
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        settle();
    }

    void rightClick(QAbstractItemView* view, const QModelIndex& index)
    {
        clickRow(view, index);
        // The index is used again after the click, so the click must not have changed the model's
        // rows. The event needs the point twice: within the viewport, to find the card, and on the
        // screen, to place the menu.
        const QPoint at = view->visualRect(index).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        // sendEvent returns only when the handler has finished, and a menu run in there holds it
        // until the menu closes. Whatever is to answer the menu has to be armed before rightClick
        // is called.
        QApplication::sendEvent(view->viewport(), &event);
        settle();
    }

    // ---- The gallery -----------------------------------------------------------------------
    QListView* gallery()
    {
        // Raised on each call, because clicks and painting need the gallery visible and another
        // dock may have been shown since. captions() reads the model alone and leaves the docks as
        // they are.
        raiseDock(u"Gallery"_s);
        return panels().gallery->view();
    }
    QStringList captions()
    {
        QStringList result;
        const QAbstractItemModel* model = panels().gallery->view()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            result << model->index(row, 0).data().toString();
        return result;
    }
    bool galleryShowsEmptyState() const
    {
        // Page 1 of the stack is the empty state. It stands for a project without media, not for a
        // filter or search that finds nothing, which keeps the grid on page 0.
        return panels().gallery->findChild<QStackedWidget*>()->currentIndex() == 1;
    }
    // The size of the picture the cell shows once its thumbnail arrived.
    QSize thumbnailSize(const QString& caption)
    {
        QListView* view = gallery();
        const QModelIndex cell = rowHolding(view, caption);
        if (!cell.isValid())
            return {};
        // The cell is scrolled into sight and painted before the wait begins, and painted again in
        // each turn, so that the thumbnail is asked for as it is when the writer looks at the
        // cell.
        view->scrollTo(cell);
        view->viewport()->repaint();
        // The size of the file icon that stands in a cell without a thumbnail. An icon of any
        // other size is taken as the thumbnail, so a picture whose thumbnail had just this size
        // could not be told from the file icon.
        const QSize fileIcon = view->style()->standardIcon(QStyle::SP_FileIcon).availableSizes()
                                   .value(0);
        QSize shown;
        // Waits up to 200 turns of 10 ms, about two seconds. If the file icon is still there by
        // then its size is returned, which is what the tests of pictures that must get no
        // thumbnail compare with. The row is looked up anew each turn, in case the model has
        // changed while events were handled.
        for (int turn = 0; turn < 200; ++turn) {
            settle(10);
            const auto icon = rowHolding(view, caption).data(Qt::DecorationRole).value<QIcon>();
            shown = icon.availableSizes().value(0);
            if (shown != fileIcon)
                break;
            view->viewport()->repaint();
        }
        return shown;
    }
    void setGalleryHooks(std::function<std::optional<QString>()> askText)
    {
        // Only the question for a text is replaced. The answer is asked for each time the hook
        // runs, so a caller can do something while the "dialog" is open and then return its text.
        MediaGalleryHooks hooks = MediaGalleryHooks::interactive();
        hooks.askText = [askText](QWidget*, const QString&, const QString&, const QString&) {
            return askText();
        };
        panels().gallery->setHooks(hooks);
    }

    // Another program changes the project file; the window takes it in as its watcher would.
    void changeOnDisk(const std::function<void(app::Workspace&)>& change)
    {
        // A second workspace on the same project file plays the other program. It is given folders
        // of its own for copies and backups, under other/ in the test's folder.
        auto other = app::Workspace::openWithLayout(
            projectFile(), {folder().filePath(u"other/copies"_s),
                            folder().filePath(u"other/backups"_s), u"20260101-000000000"_s});
        ASSERT_TRUE(other.has_value()) << other.error().toStdString();
        // The change works on the project's objects directly and not through an undo stack, so the
        // workspace is marked as modified by hand before it is saved.
        change(**other);
        (*other)->markModified();
        // save() returns an error text or nothing, and nothing means that it was saved.
        ASSERT_EQ((*other)->save(), std::nullopt);
        // The check is called directly, so the test does not depend on when the file system
        // reports the change. Only when settleOpening has returned true is the window's project
        // ready to be compared.
        window().externalChanges().checkExternalChanges();
        ASSERT_TRUE(settleOpening());
    }
    // The server deletes the task or media object, and the window takes the change in.
    void serverDeletes(const QString& name)
    {
        // A task is looked for first and a media object only when no task has that title, so one
        // call serves both panels. The id goes to the server along with the name and settles which
        // object is meant.
        core::ContentId id = taskTitled(name);
        if (id.isNull())
            id = mediaCaptioned(name);
        ASSERT_FALSE(id.isNull()) << name.toStdString();
        const QByteArray reply = callServer(u"delete_object"_s,
                                            {{u"name"_s, name}, {u"id"_s, id.toString()}});
        // A refusal would come back as a reply too, so the text is checked before the window is
        // made to look for the change.
        ASSERT_TRUE(reply.contains("Deleted")) << reply.toStdString();
        window().externalChanges().checkExternalChanges();
        ASSERT_TRUE(settleOpening());
    }

    // The tasks the editor was opened for, in order and with repeats. It is filled only after
    // recordTaskDialogs has set its hook.
    std::vector<core::ContentId> edited_;

public:
    // ---- Steps that open a dialog or a menu; `meanwhile` runs while it is open ------------
    void editCardWith(const std::function<void()>& meanwhile)
    {
        // These steps are public because the lambdas of the parameter table further down, which
        // are not members, call them. Here the editor is accepted after `meanwhile` has run, so
        // the board gets a yes about a task that may be gone by then.
        recordTaskDialogs(
            [meanwhile] {
                meanwhile();
                return true;
            },
            [] { return true; });
        showBoard(u"Writing"_s);
        clickRow(column(u"Doing"_s), rowHolding(column(u"Doing"_s), vault));
        pressEnter();
    }
    void deleteCardWith(const std::function<void()>& meanwhile)
    {
        // The question is answered with yes only after `meanwhile`, so the board has to find out
        // for itself that the task no longer exists.
        recordTaskDialogs([] { return true; },
                          [meanwhile] {
                              meanwhile();
                              return true;
                          });
        showBoard(u"Writing"_s);
        clickRow(column(u"Doing"_s), rowHolding(column(u"Doing"_s), vault));
        pressKey(Qt::Key_Delete);
    }
    void moveCardThroughMenuWith(const std::function<void()>& meanwhile)
    {
        showBoard(u"Writing"_s);
        // Armed just before the right-click. `meanwhile` runs while the card's own menu is open,
        // before "Move to" is entered, and the choice is made after it.
        chooseInNextMenuPath({KanbanBoard::tr("Move to"), u"Done"_s}, meanwhile);
        rightClick(column(u"Doing"_s), rowHolding(column(u"Doing"_s), vault));
    }
    void renamePictureWith(const std::function<void()>& meanwhile)
    {
        // The answer differs from the present caption, so a rename that went through would show as
        // a step on the undo stack.
        setGalleryHooks([meanwhile] {
            meanwhile();
            return std::optional<QString>(u"The ford"_s);
        });
        clickRow(gallery(), rowHolding(gallery(), picture));
        pressKey(Qt::Key_F2);
    }
    void removePictureThroughMenuWith(const std::function<void()>& meanwhile)
    {
        // Removing asks no question, so the time while the menu is open is the only one in which
        // the picture can vanish between the request and its execution.
        chooseInNextMenuPath({MediaGalleryPanel::tr("Remove")}, meanwhile);
        rightClick(gallery(), rowHolding(gallery(), picture));
    }
};

// Two drags in a row, each a single undo step: first to the end of Done, then onto the first card
// of To Do. The number of steps is compared with the one at the start, so the test does not rely
// on an empty undo stack.
TEST_F(BoardPanelsTest, ACardDraggedToAnotherColumnMovesInOneStepThatUndoRestores)
{
    showBoard(u"Writing"_s);
    EXPECT_EQ(titlesIn(u"Doing"_s), QStringList{vault});
    const QStringList doneBefore = titlesIn(u"Done"_s);
    QListView* doing = column(u"Doing"_s);
    QListView* done = column(u"Done"_s);
    ASSERT_TRUE(doing && done);
    const int steps = undoStack().count();

    // Onto the empty area below the cards: the end of the column.
    dragCard(doing, rowHolding(doing, vault), done, done->viewport()->rect().bottomLeft()
                                                        + QPoint(20, -10));
    EXPECT_EQ(task(vault)->status(), u"Done"_s);
    EXPECT_EQ(undoStack().count(), steps + 1);
    EXPECT_EQ(undoStack().undoText(), u"Move task"_s);
    EXPECT_EQ(titlesIn(u"Done"_s), doneBefore + QStringList{vault});
    EXPECT_TRUE(titlesIn(u"Doing"_s).isEmpty());
    EXPECT_EQ(header(u"Done"_s), u"Done  (%1)"_s.arg(doneBefore.size() + 1));

    // Back onto the first card of Doing's neighbour: it takes that card's place.
    QListView* todo = column(u"To Do"_s);
    // Read before the drag, because afterwards the dragged card is the first one. Dropping onto a
    // card puts the dragged one in its place and moves that card down.
    const QString first = titlesIn(u"To Do"_s).value(0);
    dragCard(column(u"Done"_s), rowHolding(column(u"Done"_s), vault), todo,
             todo->visualRect(rowHolding(todo, first)).center());
    EXPECT_EQ(titlesIn(u"To Do"_s).value(0), vault);

    // The first undo takes the card from To Do back to Done and the second from Done back to
    // Doing. count() falls with each undo, so it ends at `steps` again.
    trigger(u"edit.undo"_s);
    trigger(u"edit.undo"_s);
    EXPECT_EQ(task(vault)->status(), u"Doing"_s);
    EXPECT_EQ(titlesIn(u"Doing"_s), QStringList{vault});
    EXPECT_EQ(titlesIn(u"Done"_s), doneBefore);
    EXPECT_EQ(undoStack().count(), steps);
}

// A drop onto a card means "before that card" in the order as it was seen. Of catalogue, B, C,
// dropping the first onto C has to give B, catalogue, C; C stands at row 2, but once the catalogue
// card is taken out the place before it is row 1.
TEST_F(BoardPanelsTest, ACardDroppedOntoOneFurtherDownItsColumnLandsWhereItWasDropped)
{
    showBoard(u"Writing"_s);
    QListView* todo = column(u"To Do"_s);
    ASSERT_NE(todo, nullptr);
    // The one line edit beside a column's list adds cards. It keeps the focus after Enter, so B
    // and C are typed one after the other with a single click.
    click(todo->parentWidget()->findChild<QLineEdit*>());
    type(u"B"_s);
    pressEnter();
    type(u"C"_s);
    pressEnter();
    const QString catalogue = u"Check the Guild vault catalogue"_s;
    ASSERT_EQ(titlesIn(u"To Do"_s), (QStringList{catalogue, u"B"_s, u"C"_s}));
    dragCard(todo, rowHolding(todo, catalogue), todo,
             todo->visualRect(rowHolding(todo, u"C"_s)).center());
    EXPECT_EQ(titlesIn(u"To Do"_s), (QStringList{u"B"_s, catalogue, u"C"_s}));
    // Two steps for the cards added and one for the move.
    EXPECT_EQ(undoStack().count(), 3);
}

TEST_F(BoardPanelsTest, ACardAndAPictureOpenByDoubleClickAndByEnter)
{
    // The editor answers with a cancel, so each opening is recorded in edited_ while the undo
    // stack stays empty.
    recordTaskDialogs([] { return false; }, [] { return false; });
    showBoard(u"Writing"_s);
    QListView* doing = column(u"Doing"_s);
    ASSERT_NE(doing, nullptr);
    const QModelIndex card = rowHolding(doing, vault);
    clickRow(doing, card);
    QTest::mouseDClick(doing->viewport(), Qt::LeftButton, {}, doing->visualRect(card).center());
    settle();
    // Exactly one entry: neither the click that selects the card nor the first half of the double
    // click may open the editor by itself.
    EXPECT_EQ(edited_, std::vector<core::ContentId>{taskTitled(vault)});
    clickRow(doing, rowHolding(doing, vault));
    pressEnter();
    EXPECT_EQ(edited_.size(), 2u);
    pressKey(Qt::Key_F2);
    EXPECT_EQ(edited_.size(), 3u);
    // The editor was cancelled each time: nothing changed.
    EXPECT_FALSE(undoStack().canUndo());

    QListView* view = gallery();
    QSignalSpy opened(panels().gallery, &MediaGalleryPanel::mediaActivated);
    const QModelIndex cell = rowHolding(view, picture);
    clickRow(view, cell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    settle();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<core::ContentId>(), mediaCaptioned(picture));
    EXPECT_TRUE(dock(u"Media"_s)->isVisible());
    // Opening the picture has shown the Media dock, so the gallery is raised again before its row
    // is clicked.
    clickRow(gallery(), rowHolding(gallery(), picture));
    pressEnter();
    EXPECT_EQ(opened.count(), 2);
}

TEST_F(BoardPanelsTest, ContextMenusMoveDeleteRenameAndRemove)
{
    // The question is answered with yes here, so "Delete Task" really deletes. The editor's answer
    // plays no part in this test.
    recordTaskDialogs([] { return false; }, [] { return true; });
    showBoard(u"Writing"_s);
    const QStringList doneBefore = titlesIn(u"Done"_s);
    chooseInNextMenuPath({KanbanBoard::tr("Move to"), u"Done"_s});
    rightClick(column(u"Doing"_s), rowHolding(column(u"Doing"_s), vault));
    EXPECT_EQ(task(vault)->status(), u"Done"_s);
    EXPECT_EQ(titlesIn(u"Done"_s), doneBefore + QStringList{vault});

    chooseInNextMenuPath({KanbanBoard::tr("Delete Task")});
    rightClick(column(u"Done"_s), rowHolding(column(u"Done"_s), vault));
    EXPECT_TRUE(taskTitled(vault).isNull());
    EXPECT_EQ(titlesIn(u"Done"_s), doneBefore);

    setGalleryHooks([] { return std::optional<QString>(u"The lower river"_s); });
    chooseInNextMenuPath({MediaGalleryPanel::tr("Rename…")});
    rightClick(gallery(), rowHolding(gallery(), picture));
    EXPECT_EQ(captions(), QStringList{u"The lower river"_s});
    chooseInNextMenuPath({MediaGalleryPanel::tr("Remove")});
    rightClick(gallery(), rowHolding(gallery(), u"The lower river"_s));
    EXPECT_TRUE(captions().isEmpty());
    EXPECT_TRUE(galleryShowsEmptyState());

    // Four steps, each undone on its own.
    EXPECT_EQ(undoStack().count(), 4);
    // The undos run backwards through remove, rename, delete and move. After the first the renamed
    // picture is back, after the second it has its old caption, after the third the task exists
    // again in Done, and the fourth returns it to Doing.
    raiseDock(u"Gallery"_s);
    trigger(u"edit.undo"_s);
    EXPECT_EQ(captions(), QStringList{u"The lower river"_s});
    trigger(u"edit.undo"_s);
    trigger(u"edit.undo"_s);
    trigger(u"edit.undo"_s);
    EXPECT_EQ(captions(), QStringList{picture});
    showBoard(u"Writing"_s);
    EXPECT_EQ(titlesIn(u"Doing"_s), QStringList{vault});
}

TEST_F(BoardPanelsTest, TheGalleryFollowsMediaAddedAndRemovedByOtherPrograms)
{
    gallery();
    EXPECT_EQ(captions(), QStringList{picture});
    serverDeletes(picture);
    EXPECT_TRUE(captions().isEmpty());
    EXPECT_TRUE(galleryShowsEmptyState());

    // Another program adds a picture and a sound; the picture's thumbnail arrives.
    QImage image(300, 150, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The ASSERTs inside the lambda leave only the lambda. The asset is written to disk before the
    // object that names it is saved, so the picture is there when the window loads the project.
    changeOnDisk([&](app::Workspace& other) {
        ASSERT_TRUE(QDir(other.folderPath()).mkpath(u"assets"_s));
        ASSERT_TRUE(image.save(QDir(other.folderPath()).filePath(u"assets/ford.png"_s)));
        auto ford = std::make_unique<core::Media>(core::ContentId::generate(),
                                                  core::MediaKind::Image, u"The ford"_s);
        // The path is relative to the project folder, which is how the gallery finds the file from
        // the window's side.
        ford->setAssetPath(u"assets/ford.png"_s);
        other.project()->addObject(std::move(ford));
        other.project()->addObject(std::make_unique<core::Media>(
            core::ContentId::generate(), core::MediaKind::Audio, u"River song"_s));
    });
    QStringList shown = captions();
    // Sorted because the test makes no claim about the order in which the gallery lists media that
    // came from outside.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{u"River song"_s, u"The ford"_s}));
    EXPECT_FALSE(galleryShowsEmptyState());
    // A thumbnail fits a square of 96 and keeps its proportions: 300 by 150 is scaled by 0.32 to
    // 96 by 48.
    EXPECT_EQ(thumbnailSize(u"The ford"_s), QSize(96, 48));
}

TEST_F(BoardPanelsTest, AThumbnailFollowsItsFileReplacedOnDisk)
{
    // Waits for the thumbnail of the old file, so that there is one to be replaced. Without it the
    // test would pass even if a thumbnail once made were kept for good.
    const QSize before = thumbnailSize(picture);
    const core::Media* media = project().findAs<core::Media>(mediaCaptioned(picture));
    ASSERT_NE(media, nullptr);
    const QString file = QDir(window().workspace().folderPath()).filePath(media->assetPath());
    QImage tall(20, 60, QImage::Format_RGB32);
    tall.fill(Qt::blue);
    // The format is given explicitly, so the file is a PNG whatever the suffix of the sample's
    // picture.
    ASSERT_TRUE(tall.save(file, "PNG"));
    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // The time is set a minute ahead, so it differs from the old file's even when both were
    // written within the same tick of the file system's clock.
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                    QFileDevice::FileModificationTime));
    touched.close();
    panels().gallery->refresh();
    // A picture smaller than the 96 square keeps its size, so 20 by 60 comes out unchanged and
    // cannot be mistaken for the old thumbnail.
    EXPECT_EQ(thumbnailSize(picture), QSize(20, 60)) << "was " << before.width();
}

// A media object's path is whatever another program wrote: the gallery reads no thumbnail
// from outside the project folder, and the Media dock says which file it cannot show and why
// instead of staying blank.
TEST_F(BoardPanelsTest, APictureOutsideTheProjectOrUndecodableIsNamedNotShown)
{
    const QDir projectFolder(window().workspace().folderPath());
    ASSERT_TRUE(projectFolder.mkpath(u"assets"_s));
    QImage image(300, 150, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Saved just beside the project folder, so the picture exists and can be decoded. Only its
    // place keeps it from being shown, which separates this case from the broken one.
    ASSERT_TRUE(image.save(projectFolder.filePath(u"../outside.png"_s)));
    QFile broken(projectFolder.filePath(u"assets/broken.png"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly) && broken.write("not a picture") > 0);
    broken.close();
    const QString outsideCaption = u"<b>Outside</b><img src=\"/tmp/x.png\">"_s;
    for (const auto& [caption, path] :
         {std::pair{outsideCaption, u"../outside.png"_s},
          std::pair{u"Broken"_s, u"assets/broken.png"_s}}) {
        auto media = std::make_unique<core::Media>(core::ContentId::generate(),
                                                   core::MediaKind::Image, caption);
        media->setAssetPath(path);
        // Added through a command on the window's own undo stack, so the gallery learns of it as
        // it does of an edit made in the program. The command takes ownership of the object.
        undoStack().push(std::make_unique<core::AddObjectCommand>(&project(), std::move(media)));
    }
    settle();
    const QSize fileIcon =
        gallery()->style()->standardIcon(QStyle::SP_FileIcon).availableSizes().value(0);
    // thumbnailSize has waited its full two seconds when it returns the file icon's size, so a
    // thumbnail that arrives late within that time is caught as well.
    EXPECT_EQ(thumbnailSize(outsideCaption), fileIcon) << "no thumbnail from outside";
    EXPECT_EQ(thumbnailSize(u"Broken"_s), fileIcon);

    const auto openedMessage = [&](const QString& caption) {
        clickRow(gallery(), rowHolding(gallery(), caption));
        pressEnter();
        settle();
        EXPECT_TRUE(dock(u"Media"_s)->isVisible());
        // The message is taken to be the visible, word-wrapped label with a text. If the viewer
        // stays blank the lambda returns an empty string and the comparison fails.
        for (const QLabel* label : panels().mediaViewer->findChildren<QLabel*>())
            if (label->isVisible() && label->wordWrap() && !label->text().isEmpty())
                return label->text();
        return QString();
    };
    EXPECT_EQ(openedMessage(outsideCaption),
              u"The media file “../outside.png” lies outside the project folder, so it is not "
              u"shown."_s);
    const QString brokenMessage = openedMessage(u"Broken"_s);
    // Only the beginning is compared, because the reason after the colon comes from the attempt to
    // read the file and its wording is not fixed here.
    EXPECT_TRUE(brokenMessage.startsWith(u"The picture “assets/broken.png” could not be shown: "_s))
        << brokenMessage.toStdString();
}

TEST_F(BoardPanelsTest, ACardTypedIntoAColumnIsAddedTrimmedAtItsEndInOneStep)
{
    showBoard(u"Writing"_s);
    QListView* doing = column(u"Doing"_s);
    ASSERT_NE(doing, nullptr);
    QLineEdit* edit = doing->parentWidget()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    click(edit);
    // A title of nothing but spaces adds no card, and the text stays in the edit as it was typed.
    type(u"   "_s);
    pressEnter();
    EXPECT_FALSE(undoStack().canUndo());
    EXPECT_EQ(edit->text(), u"   "_s);

    // Typed after the three spaces that are still there, so the edit holds spaces on both sides of
    // "Second draft" and the card shows that both ends are trimmed.
    type(u"Second draft  "_s);
    pressEnter();
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_EQ(titlesIn(u"Doing"_s), (QStringList{vault, u"Second draft"_s}));
    EXPECT_EQ(header(u"Doing"_s), u"Doing  (2)"_s);
    EXPECT_TRUE(edit->text().isEmpty());
    // The column stayed: the focus is still where the writer typed.
    EXPECT_EQ(focusWidget(), edit);

    // Away from the edit, whose own typing Undo would take back first.
    clickRow(doing, rowHolding(doing, vault));
    trigger(u"edit.undo"_s);
    EXPECT_EQ(titlesIn(u"Doing"_s), QStringList{vault});
}

// A column's cards take the column's width: at the dock's default height, with two cards
// and with as many as make the column scroll down, the column never scrolls sideways and
// every card is whole within it.
TEST_F(BoardPanelsTest, AColumnsCardsFitItsWidth)
{
    // The dock is raised here without showBoard, which would make it as tall as the window allows
    // and so hide the case of the default height.
    raiseDock(u"Board"_s);
    settle();
    QComboBox* chooser = test::childWithToolTip<QComboBox>(
        panels().kanban, KanbanBoard::tr("Choose which task board to show"));
    chooseByTyping(chooser, u"Writing"_s);
    QLineEdit* edit = column(u"Doing"_s)->parentWidget()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    click(edit);
    // Two passes, with 2 and with 12 cards. The first adds one card to the sample's single one,
    // the second ten more, and the long titles would need more than a narrow column's width if
    // they were not wrapped or cut.
    for (int cards = 2; cards <= 12; cards += 10) {
        SCOPED_TRACE(cards);
        while (titlesIn(u"Doing"_s).size() < cards) {
            type(u"Draft %1 of the long scene by the river"_s.arg(titlesIn(u"Doing"_s).size()));
            pressEnter();
        }
        // Looked up again after the cards were added, so the geometry is read from the list that
        // is shown now.
        QListView* doing = column(u"Doing"_s);
        ASSERT_NE(doing, nullptr);
        // The right edge of the widest card as painted (3 inside its item).
        const auto widest = [doing] {
            int right = 0;
            for (int row = 0; row < doing->model()->rowCount(); ++row)
                right = std::max(right,
                                 doing->visualRect(doing->model()->index(row, 0)).right() - 3);
            return right;
        };
        // A list lays its items out again a moment after its width changed.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return doing->horizontalScrollBar()->maximum() == 0; }, 3000));
        EXPECT_EQ(doing->horizontalScrollBar()->maximum(), 0) << "there is more to the side";
        EXPECT_FALSE(doing->horizontalScrollBar()->isVisible());
        // right() is the last pixel inside a rectangle, so a card that fits has a value below the
        // viewport's width. A vertical scroll bar that takes room makes the viewport narrower and
        // is thereby counted in.
        EXPECT_LT(widest(), doing->viewport()->width());
        if (cards > 2) {
            EXPECT_TRUE(doing->verticalScrollBar()->isVisible()) << "the column does not scroll";
        }
    }
}

// Right after a card is typed in, the first double-click on a card opens it and the first
// right-click shows its menu, both given through the window as a mouse gives them. The menu
// opens once the click is over, so it must not open under the pointer: an X11 window manager
// that focuses what the pointer is over would take the focus away as the pointer passes into
// it, and the menu would close before it is seen.
TEST_F(BoardPanelsTest, TheFirstClicksAfterAddingACardReachTheCards)
{
    recordTaskDialogs([] { return false; }, [] { return false; });
    showBoard(u"Writing"_s);
    QLineEdit* edit = column(u"Doing"_s)->parentWidget()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // Given in the window's coordinates and worked out anew for each click, because a card added
    // in between may change the layout.
    const auto cardPoint = [this] {
        QListView* doing = column(u"Doing"_s);
        return doing->viewport()->mapTo(&window(),
                                        doing->visualRect(rowHolding(doing, vault)).center());
    };
    // Events sent to the QWindow go through Qt's own search for the widget under the point and its
    // handling of focus, which events sent to the viewport directly would pass by.
    QWindow* handle = window().windowHandle();

    click(edit);
    type(u"Second draft"_s);
    pressEnter();
    // There is no settle between Enter and the double-click, so the click meets the board in the
    // state in which adding the card has left it.
    QTest::mouseDClick(handle, Qt::LeftButton, {}, cardPoint());
    settle();
    ASSERT_FALSE(edited_.empty()) << "the double-click opened nothing";
    EXPECT_EQ(edited_.front(), taskTitled(vault));

    const std::size_t before = edited_.size();
    click(edit);
    type(u"Third draft"_s);
    pressEnter();
    const QPoint pointer = window().mapToGlobal(cardPoint());
    std::optional<QRect> menuArea;
    // The geometry can only be read while the menu is open, so it is taken in the callback. It is
    // in screen coordinates, like `pointer`.
    chooseInNextMenuPath({KanbanBoard::tr("Edit Task…")}, [&menuArea] {
        menuArea = QApplication::activePopupWidget()->geometry();
    });
    QTest::mouseClick(handle, Qt::RightButton, {}, cardPoint());
    // The menu opens after the click has returned and is then walked by the 10 ms timer, so this
    // wait has to cover both.
    settle(300);
    EXPECT_EQ(edited_.size(), before + 1) << "the right-click showed no menu";
    EXPECT_EQ(edited_.back(), taskTitled(vault));
    ASSERT_TRUE(menuArea.has_value());
    EXPECT_FALSE(menuArea->contains(pointer)) << "the menu opened under the pointer";
}

// A two-colour picture's thumbnail shows its shades, as the viewer does, not every other
// pixel of its pattern.
TEST_F(BoardPanelsTest, ATwoColourPictureHasAnEvenThumbnail)
{
    // A chequerboard of single black and white pixels. The colour table is set first, since
    // setPixel takes an index into it in this format: 0 is black and 1 is white.
    QImage page(400, 200, QImage::Format_Mono);
    page.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, (x + y) % 2);
    const QString folder = window().workspace().folderPath();
    ASSERT_TRUE(QDir(folder).mkpath(u"assets"_s));
    ASSERT_TRUE(page.save(QDir(folder).filePath(u"assets/scan.png"_s)));
    auto scan = std::make_unique<core::Media>(core::ContentId::generate(),
                                              core::MediaKind::Image, u"Scanned page"_s);
    scan->setAssetPath(u"assets/scan.png"_s);
    undoStack().push(std::make_unique<core::AddObjectCommand>(&project(), std::move(scan)));
    settle();
    // This also waits until the thumbnail is there, so the icon read below is not the file icon.
    // 400 by 200 is scaled by 0.24 to 96 by 48.
    ASSERT_EQ(thumbnailSize(u"Scanned page"_s), QSize(96, 48));
    const QImage thumbnail = rowHolding(gallery(), u"Scanned page"_s)
                                 .data(Qt::DecorationRole)
                                 .value<QIcon>()
                                 .pixmap(QSize(96, 48))
                                 .toImage();
    // Averaging 0 and 255 in equal parts gives a grey near 127, well within 64 to 192. Picking
    // single pixels would leave values of 0 and 255, which are counted here, and not one is
    // allowed.
    int extremes = 0;
    for (int y = 0; y < thumbnail.height(); ++y)
        for (int x = 0; x < thumbnail.width(); ++x)
            if (const int grey = qGray(thumbnail.pixel(x, y)); grey < 64 || grey > 192)
                ++extremes;
    EXPECT_EQ(extremes, 0) << "the thumbnail shows the pattern's pixels, not its shade";
}

TEST_F(BoardPanelsTest, ACollapsedCardStaysCollapsedAcrossBoardsAndRefreshes)
{
    showBoard(u"Writing"_s);
    // Measured through a fresh lookup each time, as the board may have been switched in between.
    // The -1 for a missing column equals no real height.
    const auto cardHeight = [this] {
        QListView* doing = column(u"Doing"_s);
        return doing ? doing->visualRect(rowHolding(doing, vault)).height() : -1;
    };
    const int expanded = cardHeight();
    QListView* doing = column(u"Doing"_s);
    ASSERT_NE(doing, nullptr);
    // The item's rectangle less 13 on each side is the area of the card's text. It is measured
    // once while the card is expanded and used again for the second click, which works because
    // collapsing changes neither the top nor the right edge.
    const QRect card = doing->visualRect(rowHolding(doing, vault)).adjusted(13, 13, -13, -13);
    // The arrow's strip at the right edge of the card's text.
    click(doing->viewport(), QPoint(card.right() - 4, card.top() + 20));
    const int collapsed = cardHeight();
    EXPECT_LT(collapsed, expanded);

    // The board is left and shown again and then refreshed, so the collapsed state has to outlast
    // both the switch and the rebuilding of the cards.
    showBoard(u"Tasks"_s);
    showBoard(u"Writing"_s);
    panels().kanban->refresh();
    settle();
    EXPECT_EQ(cardHeight(), collapsed);
    doing = column(u"Doing"_s);
    click(doing->viewport(), QPoint(card.right() - 4, card.top() + 20));
    EXPECT_EQ(cardHeight(), expanded);
}

TEST_F(BoardPanelsTest, TheGalleryFiltersByKindAndSearchesCaptions)
{
    // Neither object has an asset path, as the kind and the caption are all that the filter and
    // the search look at.
    changeOnDisk([](app::Workspace& other) {
        other.project()->addObject(std::make_unique<core::Media>(
            core::ContentId::generate(), core::MediaKind::Audio, u"Theme map"_s));
        other.project()->addObject(std::make_unique<core::Media>(
            core::ContentId::generate(), core::MediaKind::Image, u"Portrait"_s));
    });
    gallery();
    QStringList all = captions();
    all.sort();
    EXPECT_EQ(all, (QStringList{picture, u"Portrait"_s, u"Theme map"_s}));

    QComboBox* kind = test::childWithToolTip<QComboBox>(
        panels().gallery, MediaGalleryPanel::tr("Show only one kind of media"));
    chooseByTyping(kind, MediaGalleryPanel::tr("Audio"));
    EXPECT_EQ(captions(), QStringList{u"Theme map"_s});
    // The kind stays on Images for the rest of the test, so each search below runs on top of that
    // filter.
    chooseByTyping(kind, MediaGalleryPanel::tr("Images"));
    QLineEdit* search = nullptr;
    for (QLineEdit* edit : panels().gallery->findChildren<QLineEdit*>())
        if (edit->placeholderText() == MediaGalleryPanel::tr("Search media…"))
            search = edit;
    ASSERT_NE(search, nullptr);
    click(search);
    // Upper case and outer spaces do not matter, so " RIVER " finds "Evermere and the lower
    // river". The next text is typed behind it, which makes " RIVER nothing", and that finds no
    // caption.
    type(u" RIVER "_s);
    EXPECT_EQ(captions(), QStringList{picture});
    type(u"nothing"_s);
    EXPECT_TRUE(captions().isEmpty());
    // A search that finds nothing leaves the grid, not the empty state.
    EXPECT_FALSE(galleryShowsEmptyState());
}

TEST_F(BoardPanelsTest, TheBoardsColumnsAndCardMenus)
{
    QStringList questions;
    TaskViewHooks hooks = TaskViewHooks::interactive();
    // Records each question as "title: text" and answers no, so that the wording can be compared
    // and the task has to survive.
    hooks.confirm = [&questions](QWidget*, const QString& title, const QString& text) {
        questions << title + u": "_s + text;
        return false;
    };
    // The answer has spaces on both sides, and the card is looked for as "Typed" later, which
    // checks that the title is trimmed.
    hooks.askText = [](QWidget*, const QString&, const QString&) {
        return std::optional<QString>(u" Typed "_s);
    };
    QStringList entries;
    // Writes down the entries of the menu and then runs it, so the keys from chooseInNextMenuPath
    // still work. A separator is noted as "-", and a disabled submenu would get a suffix that no
    // expected list contains. The list is cleared each time and holds the last menu only.
    hooks.runMenu = [&entries](QMenu& menu, const QPoint& at) {
        entries.clear();
        for (QAction* action : menu.actions()) {
            entries << (action->isSeparator() ? u"-"_s : action->text());
            if (action->menu() && !action->menu()->isEnabled())
                entries.back() += u" (disabled)"_s;
        }
        execMenuAt(menu, at);
    };
    panels().kanban->setHooks(hooks);

    raiseDock(u"Board"_s);
    QComboBox* chooser = test::childWithToolTip<QComboBox>(
        panels().kanban, KanbanBoard::tr("Choose which task board to show"));
    QStringList boards;
    for (int i = 0; i < chooser->count(); ++i)
        boards << chooser->itemText(i);
    // Tasks comes first and is chosen at the start although it has no tasks, and its three default
    // columns are there with a count of zero. The boards known from tasks follow it.
    EXPECT_EQ(boards, (QStringList{u"Tasks"_s, u"Submissions"_s, u"Writing"_s}));
    EXPECT_EQ(chooser->currentText(), u"Tasks"_s);
    EXPECT_EQ((QStringList{header(u"To Do"_s), header(u"Doing"_s), header(u"Done"_s)}),
              (QStringList{u"To Do  (0)"_s, u"Doing  (0)"_s, u"Done  (0)"_s}));

    // An empty column offers only a new card, which comes in at its end.
    showBoard(u"Submissions"_s);
    QListView* querying = column(u"Querying"_s);
    ASSERT_NE(querying, nullptr);
    chooseInNextMenuPath({KanbanBoard::tr("New Card…")});
    const QPoint inside = querying->viewport()->rect().center();
    // The event for the empty column is built by hand because rightClick needs a card to aim at.
    click(querying->viewport(), inside);
    QContextMenuEvent onEmpty(QContextMenuEvent::Mouse, inside,
                              querying->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(querying->viewport(), &onEmpty);
    settle();
    EXPECT_EQ(entries, QStringList{KanbanBoard::tr("New Card…")});
    EXPECT_EQ(titlesIn(u"Querying"_s), QStringList{u"Typed"_s});
    EXPECT_EQ(task(u"Typed"_s)->board(), u"Submissions"_s);

    // A card's menu; "Delete Task" asks first, and No keeps the task.
    chooseInNextMenuPath({KanbanBoard::tr("Delete Task")});
    rightClick(column(u"Querying"_s), rowHolding(column(u"Querying"_s), u"Typed"_s));
    // "Move to" appears without the disabled suffix, so a single card has somewhere to go. The
    // menu of the empty column above held the last entry alone.
    EXPECT_EQ(entries, (QStringList{KanbanBoard::tr("Edit Task…"), KanbanBoard::tr("Move to"),
                                    u"-"_s, KanbanBoard::tr("Delete Task"), u"-"_s,
                                    KanbanBoard::tr("New Card…")}));
    EXPECT_EQ(questions, QStringList{u"Delete Task: Delete the task \"Typed\"?"_s});
    EXPECT_FALSE(taskTitled(u"Typed"_s).isNull());
}

TEST_F(BoardPanelsTest, ABoardThatLostItsLastTaskGivesWayToTheFirst)
{
    changeOnDisk([](app::Workspace& other) {
        auto pitch = std::make_unique<core::Task>(core::ContentId::generate(), u"Pitch"_s);
        pitch->setBoard(u"Agents"_s);
        pitch->setStatus(u"Longlist"_s);
        other.project()->addObject(std::move(pitch));
    });
    showBoard(u"Agents"_s);
    // The board's own status is a column after the defaults; a single card's "Move to" lists
    // the three others.
    EXPECT_EQ(titlesIn(u"Longlist"_s), QStringList{u"Pitch"_s});
    const core::ContentId pitch = taskTitled(u"Pitch"_s);
    // The task is found by its id, which is the same in the window and in the other workspace
    // because it is saved with the project. Moving its only task away leaves the board Agents with
    // nothing to show.
    changeOnDisk([pitch](app::Workspace& other) {
        other.project()->findAs<core::Task>(pitch)->setBoard(u"Tasks"_s);
    });
    QComboBox* chooser = test::childWithToolTip<QComboBox>(
        panels().kanban, KanbanBoard::tr("Choose which task board to show"));
    EXPECT_EQ(chooser->currentText(), u"Tasks"_s);
    // The task kept its status when it changed boards, so Tasks now has a column Longlist besides
    // its defaults.
    EXPECT_EQ(titlesIn(u"Longlist"_s), QStringList{u"Pitch"_s});
}

TEST_F(BoardPanelsTest, TheGalleryImportsRenamesAndRemoves)
{
    const QString projectFolder = window().workspace().folderPath();
    ASSERT_FALSE(projectFolder.isEmpty());
    ASSERT_TRUE(QDir(projectFolder).mkpath(u"assets"_s));
    // The name map.png is taken beforehand, so the import has to find a free one. It becomes
    // map-1.png on disk, while the caption still comes from the source's name, "map".
    QFile taken(QDir(projectFolder).filePath(u"assets/map.png"_s));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("taken");
    taken.close();
    folder().write(u"outside/map.png"_s, "png bytes");

    // Captured by reference in the hook below, so each later assignment sets the answer to the
    // next rename.
    std::optional<QString> typed;
    QStringList menuEntries;
    MediaGalleryHooks hooks = MediaGalleryHooks::interactive();
    hooks.openFile = [this](QWidget*, const QString&) {
        return folder().filePath(u"outside/map.png"_s);
    };
    hooks.askText = [&typed](QWidget*, const QString&, const QString&, const QString&) {
        return typed;
    };
    // Records the entries without opening a menu. The list stays empty if the panel never asks for
    // one, which is what the end of the test checks.
    hooks.runMenu = [&menuEntries](QMenu& menu, const QPoint&) {
        for (QAction* action : menu.actions())
            menuEntries << action->text();
    };
    panels().gallery->setHooks(hooks);
    test::expectIconButtons(
        *panels().gallery,
        {{ui::Import, "Import… — import images, audio, and video into the gallery"}});

    QListView* view = gallery();
    click(test::childWithToolTip<QToolButton>(
        panels().gallery,
        MediaGalleryPanel::tr("Import… — import images, audio, and video into the gallery")));
    const QModelIndex imported = rowHolding(view, u"map"_s);
    ASSERT_TRUE(imported.isValid());
    EXPECT_EQ(imported.data(Qt::ToolTipRole).toString(), u"assets/map-1.png"_s);
    EXPECT_EQ(undoStack().count(), 1);

    // The same caption again pushes nothing; an empty one is allowed.
    typed = u"map"_s;
    // Renaming to the present caption leaves the count at 1, the step of the import.
    clickRow(view, rowHolding(view, u"map"_s));
    pressKey(Qt::Key_F2);
    EXPECT_EQ(undoStack().count(), 1);
    typed = QString();
    // No new click is needed, as the row is still the current one after a rename that changed
    // nothing.
    pressKey(Qt::Key_F2);
    EXPECT_EQ(undoStack().count(), 2);
    EXPECT_TRUE(project().findAs<core::Media>(mediaCaptioned(QString())) != nullptr);

    // Delete removes at once; one undo brings it back.
    clickRow(view, rowHolding(view, QString()));
    pressKey(Qt::Key_Delete);
    // Only the sample's picture is left. The row with the empty caption was the imported one.
    EXPECT_EQ(captions(), QStringList{picture});
    trigger(u"edit.undo"_s);
    EXPECT_EQ(captions().size(), 2);

    // Empty space has no menu.
    const QPoint empty = view->viewport()->rect().bottomRight() - QPoint(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, empty, view->viewport()->mapToGlobal(empty));
    QApplication::sendEvent(view->viewport(), &event);
    settle();
    EXPECT_TRUE(menuEntries.isEmpty());
}

// The panels' dialogs and menus, answered after the server deleted the task or the picture
// they were about: nothing changes and the status bar says so.
struct DeletedMeanwhile
{
    // Becomes the last part of the test's name, for which GoogleTest allows only letters, digits
    // and underscores.
    const char* name;
    // The task's title or the picture's caption. It is given to serverDeletes and is also the name
    // expected in the status bar's message.
    QString deleted;
    // Opens the dialog or menu; `meanwhile` runs while it is open.
    std::function<void(BoardPanelsTest&, const std::function<void()>& meanwhile)> act;
};

class BoardDialogsTest : public BoardPanelsTest,
                         public testing::WithParamInterface<DeletedMeanwhile>
{
};

TEST_P(BoardDialogsTest, AnAnswerAboutWhatTheServerDeletedMeanwhileChangesNothing)
{
    // Counted because a dialog that never opened would leave everything unchanged too, and the
    // checks at the end would then pass without having tested anything.
    int asked = 0;
    QStringList said;
    // All messages are collected while the step runs, since a later one would replace the expected
    // one in the status bar before the test could read it.
    QObject::connect(window().statusBar(), &QStatusBar::messageChanged,
                     [&said](const QString& message) { said << message; });
    GetParam().act(*this, [&] {
        ++asked;
        serverDeletes(GetParam().deleted);
    });
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(said.contains(u"“%1” was deleted while the dialog was open; nothing was changed."_s
                                  .arg(GetParam().deleted)))
        << said.join(u'\n').toStdString();
    // The deletion came from disk and is no step of the writer's, so the undo stack has to be
    // empty. An unmodified workspace shows further that the refused answer left nothing to save.
    EXPECT_FALSE(undoStack().canUndo());
    EXPECT_FALSE(window().workspace().isModified());
}

// One case for each way to answer late: three on the board for the task and two in the gallery for
// the picture. A new case needs a step in BoardPanelsTest that calls `meanwhile` exactly once
// while its dialog or menu is open.
INSTANTIATE_TEST_SUITE_P(
    BothPanels, BoardDialogsTest,
    testing::Values(
        DeletedMeanwhile{"EditingACard", vault,
                         [](BoardPanelsTest& t, const std::function<void()>& meanwhile) {
                             t.editCardWith(meanwhile);
                         }},
        DeletedMeanwhile{"DeletingACard", vault,
                         [](BoardPanelsTest& t, const std::function<void()>& meanwhile) {
                             t.deleteCardWith(meanwhile);
                         }},
        DeletedMeanwhile{"MovingACardThroughItsMenu", vault,
                         [](BoardPanelsTest& t, const std::function<void()>& meanwhile) {
                             t.moveCardThroughMenuWith(meanwhile);
                         }},
        DeletedMeanwhile{"RenamingAPicture", picture,
                         [](BoardPanelsTest& t, const std::function<void()>& meanwhile) {
                             t.renamePictureWith(meanwhile);
                         }},
        DeletedMeanwhile{"RemovingAPictureThroughItsMenu", picture,
                         [](BoardPanelsTest& t, const std::function<void()>& meanwhile) {
                             t.removePictureThroughMenuWith(meanwhile);
                         }}),
    [](const testing::TestParamInfo<DeletedMeanwhile>& info) { return info.param.name; });

} // namespace
} // namespace ks::desktop
