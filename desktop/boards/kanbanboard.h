#pragma once
// The kanban board: the tasks of one board as a row of columns, one per status. Cards are
// added by title, moved by drag and drop or the context menu, edited in the task editor and
// deleted. Every change is one undoable command, after which the board rebuilds itself and
// emits tasksChanged.
//
// Each column is a list view over a column model whose cards a delegate paints, so a column
// of thousands of tasks costs only the cards in view; the height of a card is measured once
// and kept until its text, its width or its collapsed state changes. A rebuild reloads the
// models of the columns already shown and only makes widgets for a column that is new.

#include "core/id.h"
#include "desktop/boards/taskviewhooks.h"

#include <QFont>
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include <vector>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;

namespace ks::app {
class TaskColumnModel;
class Workspace;
}

namespace ks::desktop {

// The measured heights of the board's cards, by task id. Valid for one font.
struct CardHeights
{
    struct Entry
    {
        int width = 0;
        bool detailsShown = false;
        bool due = false;
        QString title;
        QString details;
        int height = 0;
    };
    QFont font;
    QHash<QString, Entry> byTask;
};

class KanbanBoard : public QWidget
{
    Q_OBJECT

public:
    explicit KanbanBoard(QWidget* parent = nullptr);
    ~KanbanBoard() override;

    // The workspace is not owned; null empties the board.
    void setSession(app::Workspace* workspace);
    // Refills the board chooser and rebuilds the columns from the project.
    void refresh();
    // Replaces the modal steps (question, editor, text input, context menu).
    void setHooks(TaskViewHooks hooks);

Q_SIGNALS:
    // After every change the board made to the project (add, delete, accepted edit, move);
    // the receiver refreshes the other task views.
    void tasksChanged();
    // A result for the status bar: an answer that was not applied because its task was
    // deleted while the dialog was open.
    void statusMessage(const QString& text);

private:
    // Hands the shared task steps a way to tell of a task deleted under a dialog.
    TaskGoneReport reportGone()
    {
        return [this](const QString& message) { Q_EMIT statusMessage(message); };
    }
    // One column's widgets; the frame owns the others.
    struct Column
    {
        QString status;
        QPointer<QFrame> frame;
        QLabel* header = nullptr;
        app::TaskColumnModel* model = nullptr;
        QListView* view = nullptr;
        QLineEdit* addCard = nullptr;
    };

    bool addCard(const QString& status, const QString& text);
    Column buildColumn(const QString& status);
    void reloadColumn(Column& column);
    // Runs the action once control is back in the event loop, so that a dialog it opens never
    // runs inside an event handler of a column view that a rebuild may delete.
    void later(std::function<void()> action);
    void deleteTask(core::ContentId id);
    void editTask(core::ContentId id);
    void moveTask(core::ContentId id, const QString& toStatus, int row);
    void moveToColumnEnd(core::ContentId id, const QString& toStatus, const QString& shownTitle);
    void rebuildColumns();
    void reloadBoardChooser();
    void showCardMenu(const core::ContentId& id, const QString& status,
                      const QPoint& globalPosition);
    void afterChange();

    app::Workspace* workspace_ = nullptr;
    QString currentBoard_;
    QComboBox* boardChooser_;
    QHBoxLayout* columnsRow_;
    QSet<QString> collapsedCards_;
    CardHeights cardHeights_;
    std::vector<Column> columns_;
    TaskViewHooks hooks_ = TaskViewHooks::interactive();
};

} // namespace ks::desktop
