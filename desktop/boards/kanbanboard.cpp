/*
 * Shows the tasks of one board as columns of painted cards and turns what the user does to a card
 * into commands on the workspace's undo stack. A gesture in a column list becomes a task id; steps
 * that open a dialog or menu wait for the event loop, then look the task up again, push a command
 * and end in afterChange, which reloads the chooser and columns and tells the other views. The
 * chosen board name decides what the columns hold, so the chooser is reloaded before them.
 * Collapsed state and measured heights live in the board and are shared by the delegates of its
 * columns, so they outlast a column's widgets.
 */
#include "desktop/boards/kanbanboard.h"

#include "app/storage/workspace.h"
#include "app/world/taskcolumnmodel.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/task.h"
#include "core/taskboard.h"
#include "desktop/boards/cardpainter.h"
#include "desktop/frame/keyboardplace.h"
#include "desktop/frame/layoutemptying.h"
#include "desktop/frame/lookupagain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHash>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace ks::desktop {

namespace {

using Roles = app::TaskColumnModel::Role;

// Draws a task as a card; the arrow at the right shows or hides its details.
class TaskCardDelegate : public QStyledItemDelegate
{
public:
    // The parent has to be the column's list view: cardWidth casts it back to QListView to learn
    // how much room a card has. The set and the heights belong to the board and are not owned
    // here.
    TaskCardDelegate(QSet<QString>* collapsed, CardHeights* heights, QObject* parent)
        : QStyledItemDelegate(parent), collapsed_(collapsed), heights_(heights)
    {
    }
    ~TaskCardDelegate() override = default;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The same 3 pixel inset is used in editorEvent, so the arrow is hit where it is drawn.
        const QRect card = option.rect.adjusted(3, 3, -3, -3);
        paintCardFrame(painter, card, option.palette, option.state & QStyle::State_Selected);
        const QRect content = cardContentRect(card);
        const QString details = index.data(Roles::DescriptionRole).toString();
        const bool detailsCount = !details.trimmed().isEmpty();
        const bool shown = detailsCount && !isCollapsed(index);
        const QDate due = index.data(Roles::DueDateRole).toDate();
        // Text gives up 16 pixels at the bottom for the due line and 16 at the right for the
        // arrow. Both of those are painted into the full content rectangle, so shrinking textRect
        // is what keeps long text from running under them.
        QRect textRect = content;
        if (due.isValid())
            textRect.setBottom(textRect.bottom() - 16);
        if (detailsCount)
            textRect.setRight(textRect.right() - 16);
        paintCardText(painter, textRect, option.palette, index.data(Qt::DisplayRole).toString(),
                      shown ? details : QString());
        if (due.isValid())
            paintDueLine(painter, content, option.palette, option.font, due);
        if (detailsCount)
            paintCollapseArrow(painter, content, option.palette, shown);
    }

    // Returns the kept height when width, due state, title, details and their visibility all match
    // the entry for this task; otherwise measures and stores. The conditions here must follow
    // those in paint, or a card gets a height that does not fit what is drawn in it.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int width = cardWidth(option);
        const QString id = index.data(Roles::TaskIdRole).toString();
        const QString title = index.data(Qt::DisplayRole).toString();
        const QString details = index.data(Roles::DescriptionRole).toString();
        const bool detailsCount = !details.trimmed().isEmpty();
        const bool shown = detailsCount && !isCollapsed(index);
        const bool due = index.data(Roles::DueDateRole).toDate().isValid();
        // Measuring wrapped text is what a long column spends its layout on; a card is
        // measured again only when something its height depends on changed.
        if (heights_->font != option.font) {
            // Entries do not record their font, so a change of font drops them together.
            heights_->byTask.clear();
            heights_->font = option.font;
        }
        const auto known = heights_->byTask.constFind(id);
        if (known != heights_->byTask.cend() && known->width == width
            && known->detailsShown == shown && known->due == due && known->title == title
            && known->details == details)
            return {width, known->height};

        // For a card 212 wide, text wraps at 186, or at 170 when details exist, since the arrow's
        // 16 pixels are reserved even while the details are collapsed. The floor of 40 keeps the
        // wrap width positive in a very narrow list.
        const int wrapWidth = std::max(40, width - 26 - (detailsCount ? 16 : 0));
        QFont titleFont = option.font;
        titleFont.setWeight(QFont::Bold);
        int height = wrappedTextHeight(titleFont, title, wrapWidth);
        if (shown)
            height += wrappedTextHeight(option.font, details.trimmed(), wrapWidth) + 3;
        // A due date adds 16 more, the strip paint keeps free for it. A title measured at 17 gives
        // 43 without a date and 59 with one; shown details of 34 add 37 to either.
        height += due ? 42 : 26;
        height = std::max(40, height);
        // A task without an id has no key of its own and is measured at each call.
        if (!id.isEmpty())
            heights_->byTask.insert(id, {width, shown, due, title, details, height});
        return {width, height};
    }

    // Handles a left release on the arrow strip and leaves other events to the base class. Cards
    // whose details are blank have no arrow, so a click there is an ordinary click.
    bool editorEvent(QEvent* event, QAbstractItemModel* model,
                     const QStyleOptionViewItem& option, const QModelIndex& index) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool detailsCount =
                !index.data(Roles::DescriptionRole).toString().trimmed().isEmpty();
            if (mouse->button() == Qt::LeftButton && detailsCount) {
                const QRect content = cardContentRect(option.rect.adjusted(3, 3, -3, -3));
                // QRect::right() is the last pixel inside, hence the + 1: content from 10 to 109
                // gives a strip from 94 to 109, and paint ends the text at 93.
                const QRect arrowStrip(content.right() - 16 + 1, content.top(), 16,
                                       content.height());
                if (arrowStrip.contains(mouse->position().toPoint())) {
                    toggleCollapsed(index.data(Roles::TaskIdRole).toString());
                    // Makes the view lay its items out again. The kept height no longer matches,
                    // as its detailsShown differs, so sizeHint measures the card anew.
                    Q_EMIT sizeHintChanged(index);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    // A list view measures its items with an empty rectangle: the card then takes the width
    // its column's list has inside, less the spacing on both sides, so that the list never
    // needs to scroll sideways (a fixed width wider than the room did).
    int cardWidth(const QStyleOptionViewItem& option) const
    {
        // While painting, the rectangle is already the laid-out one and its width is taken as it
        // is. While measuring, a viewport of 216 with spacing 2 gives 212; the fixed 220 serves
        // when the list has no width yet.
        if (option.rect.width() > 0)
            return option.rect.width();
        if (const auto* view = qobject_cast<const QListView*>(parent())) {
            const int room = view->viewport()->width() - 2 * view->spacing();
            if (room > 0)
                return room;
        }
        return 220;
    }

    bool isCollapsed(const QModelIndex& index) const
    {
        return collapsed_->contains(index.data(Roles::TaskIdRole).toString());
    }

    // Ids in the set are collapsed, so a task not yet toggled shows its details. A successful
    // remove means it was collapsed and is now open.
    void toggleCollapsed(const QString& id)
    {
        if (id.isEmpty())
            return;
        if (!collapsed_->remove(id))
            collapsed_->insert(id);
    }

    QSet<QString>* collapsed_;
    CardHeights* heights_;
};

} // namespace

KanbanBoard::KanbanBoard(QWidget* parent) : QWidget(parent), currentBoard_(QStringLiteral("Tasks"))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Board:"), this));
    boardChooser_ = new QComboBox(this);
    boardChooser_->setEditable(false);
    boardChooser_->setToolTip(tr("Choose which task board to show"));
    top->addWidget(boardChooser_, 1);
    layout->addLayout(top);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* host = new QWidget(scroll);
    columnsRow_ = new QHBoxLayout(host);
    columnsRow_->setAlignment(Qt::AlignLeft);
    scroll->setWidget(host);
    layout->addWidget(scroll, 1);

    // Reached when the user picks another board; reloadBoardChooser blocks the signal while it
    // refills the list. The empty text of a chooser without entries is not taken as a board name.
    connect(boardChooser_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            return;
        currentBoard_ = text;
        rebuildColumns();
    });
    // Needs boardChooser_ and columnsRow_ in place. With no workspace yet it leaves both empty.
    refresh();
}

KanbanBoard::~KanbanBoard() = default;

// The chosen board name carries over, so a board of the same name in the next project stays
// selected. Kept heights belong to tasks of the former project and are dropped.
void KanbanBoard::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    cardHeights_.byTask.clear();
    refresh();
}

void KanbanBoard::setHooks(TaskViewHooks hooks)
{
    hooks_ = std::move(hooks);
}

void KanbanBoard::refresh()
{
    reloadBoardChooser();
    rebuildColumns();
}

void KanbanBoard::reloadBoardChooser()
{
    // Clearing and refilling would emit currentTextChanged for the first entry, which would
    // overwrite currentBoard_ before it is looked up and rebuild the columns midway. The former
    // blocking state is put back at the end.
    const bool wasBlocked = boardChooser_->blockSignals(true);
    boardChooser_->clear();
    if (workspace_ && workspace_->project()) {
        boardChooser_->addItems(core::boardNames(*workspace_->project()));
        // A board that no longer exists gives -1 and the first board is shown instead;
        // currentBoard_ then follows the chooser. Without a project this is skipped and the name
        // is kept for the next one.
        const int index = boardChooser_->findText(currentBoard_, Qt::MatchExactly
                                                                     | Qt::MatchCaseSensitive);
        boardChooser_->setCurrentIndex(index >= 0 ? index : 0);
        currentBoard_ = boardChooser_->currentText();
    }
    boardChooser_->blockSignals(wasBlocked);
}

// Reloads the columns in place when the statuses are the same in the same order; otherwise
// replaces every column and carries over typed titles, focus and cursor. No project means no
// statuses, which takes the second way and so clears the row.
void KanbanBoard::rebuildColumns()
{
    const QStringList statuses = workspace_ && workspace_->project()
                                     ? core::boardColumns(*workspace_->project(), currentBoard_)
                                     : QStringList();
    QStringList shown;
    for (const Column& column : columns_)
        shown << column.status;
    if (!statuses.isEmpty() && statuses == shown) {
        // The same columns: their widgets stay, with their scroll positions and the focus.
        std::size_t cards = 0;
        for (Column& column : columns_) {
            reloadColumn(column);
            // The total sets how many heights may be kept: with 100 cards on the board they are
            // dropped once more than 456 are held.
            cards += std::size_t(column.model->rowCount());
        }
        // Heights of tasks gone from the board are dropped now and then.
        if (std::size_t(cardHeights_.byTask.size()) > 2 * cards + 256)
            cardHeights_.byTask.clear();
        return;
    }
    // Another program's task may open a column while the writer types a card's title: what
    // is typed in each column, and the keyboard with it, go over to the columns built anew.
    // The keyboard too when a dialog or another program has it for now: the window gives it
    // back to the new column's input then.
    QHash<QString, QString> typed;
    QString typingIn;
    int cursor = 0;
    const QWidget* keyboard = keyboardPlace(this);
    for (const Column& column : columns_) {
        if (!column.addCard)
            continue;
        // Keyed by status, so the text finds its column even if the order changed. Text typed in a
        // column that is gone is dropped.
        if (!column.addCard->text().isEmpty())
            typed.insert(column.status, column.addCard->text());
        if (column.addCard == keyboard) {
            typingIn = column.status;
            cursor = column.addCard->cursorPosition();
        }
    }
    // The rebuild can run from inside a signal of a column's own widgets (Return in the
    // add-card edit), so the old columns are only scheduled for deletion.
    emptyLayoutLater(columnsRow_);
    // Must follow the loop that reads the old inputs, and precede the new columns, as the entries
    // point to widgets about to be deleted.
    columns_.clear();
    for (const QString& status : statuses) {
        columns_.push_back(buildColumn(status));
        // Valid for this turn of the loop: the next push_back may move the vector's elements. For
        // that reason the connections made in buildColumn capture widgets and the status, not a
        // Column.
        Column& column = columns_.back();
        columnsRow_->addWidget(column.frame, 0);
        column.addCard->setText(typed.value(status));
        if (status == typingIn) {
            // Shown now rather than when the layout gets to it: a hidden input takes no
            // keyboard.
            column.frame->show();
            column.addCard->setFocus(Qt::OtherFocusReason);
            column.addCard->setCursorPosition(cursor);
        }
    }
    // Takes the width left over, so the fixed-width columns stay together at the left.
    // emptyLayoutLater removes it along with the columns.
    if (!statuses.isEmpty())
        columnsRow_->addStretch(1);
}

// The model is reloaded first because the header shows its new row count, as in "Doing  (3)".
void KanbanBoard::reloadColumn(Column& column)
{
    column.model->reload(workspace_, currentBoard_, column.status);
    column.header->setText(tr("%1  (%2)").arg(column.status).arg(column.model->rowCount()));
}

void KanbanBoard::later(std::function<void()> action)
{
    // With the board as context object, Qt drops the queued call if the board is destroyed first.
    // The session can still change in between, so the actions check the workspace again.
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}

// Builds and fills one column. The frame has no parent until rebuildColumns adds it to the row;
// the model, list and input are its children and go with it.
KanbanBoard::Column KanbanBoard::buildColumn(const QString& status)
{
    Column column;
    column.status = status;
    auto* frame = new QFrame;
    column.frame = frame;
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFixedWidth(220);
    auto* layout = new QVBoxLayout(frame);

    column.header = new QLabel(frame);
    // Statuses are text from the project, so one containing markup is shown as written.
    column.header->setTextFormat(Qt::PlainText);
    QFont headerFont = column.header->font();
    headerFont.setWeight(QFont::Bold);
    column.header->setFont(headerFont);
    layout->addWidget(column.header);

    auto* model = new app::TaskColumnModel(frame);
    column.model = model;
    auto* view = new QListView(frame);
    column.view = view;
    view->setModel(model);
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->setDropIndicatorShown(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setDefaultDropAction(Qt::MoveAction);
    // Every column's delegate gets the same set and heights, so a card moved to another column
    // stays collapsed or open.
    view->setItemDelegate(new TaskCardDelegate(&collapsedCards_, &cardHeights_, view));
    view->setSpacing(2);
    // The cards wrap their text to the list's width, so there is never anything to the side;
    // laid out again whenever that width changes (a vertical scroll bar coming or going), as
    // a view that wraps text is.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setWordWrap(true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setToolTip(
        tr("Drag to reorder or move between columns; double-click or right-click a card to "
           "edit"));
    layout->addWidget(view, 1);
    // Needs status, header and model set in the column before it is called.
    reloadColumn(column);

    auto* edit = new QLineEdit(frame);
    column.addCard = edit;
    edit->setPlaceholderText(tr("Add card…"));
    edit->setToolTip(tr("Type a title and press Enter to add a card"));
    layout->addWidget(edit, 0);

    // Runs without later, as moveTask opens no dialog. If it leads to new columns, the list that
    // took the drop is only scheduled for deletion.
    connect(model, &app::TaskColumnModel::moveRequested, this,
            [this](core::ContentId id, const QString& toStatus, int row) {
                moveTask(id, toStatus, row);
            });
    // A double click and Enter on a card both open it. Cards are kept by id from here on.
    connect(view, &QAbstractItemView::activated, this, [this, model](const QModelIndex& index) {
        // Read now, since a reload before the queued call runs would leave the index out of date.
        const core::ContentId id = model->taskIdAt(index);
        later([this, id] { editTask(id); });
    });
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view, model, status](const QPoint& position) {
                const core::ContentId id = model->taskIdAt(view->indexAt(position));
                // Scroll areas report the position in viewport coordinates. It is converted before
                // queuing because the view may be gone when the menu opens.
                const QPoint global = view->viewport()->mapToGlobal(position);
                later([this, id, status, global] { showCardMenu(id, status, global); });
            });
    auto* deleteShortcut = new QShortcut(QKeySequence::Delete, view);
    // Limits the key to the list itself having the focus, so Delete in the add-card input still
    // deletes text there.
    deleteShortcut->setContext(Qt::WidgetShortcut);
    connect(deleteShortcut, &QShortcut::activated, this, [this, view, model] {
        if (!view->currentIndex().isValid())
            return;
        const core::ContentId id = model->taskIdAt(view->currentIndex());
        later([this, id] { deleteTask(id); });
    });
    auto* editShortcut = new QShortcut(QKeySequence(Qt::Key_F2), view);
    editShortcut->setContext(Qt::WidgetShortcut);
    connect(editShortcut, &QShortcut::activated, this, [this, view, model] {
        if (!view->currentIndex().isValid())
            return;
        const core::ContentId id = model->taskIdAt(view->currentIndex());
        later([this, id] { editTask(id); });
    });
    // A blank title or a missing project makes addCard return false and leaves the text as typed.
    // The input is still alive after a successful add, even if the columns were rebuilt, because
    // deletion waits for the event loop.
    connect(edit, &QLineEdit::returnPressed, this, [this, edit, status] {
        // Emptied without a step of its own to take back: the next undo takes back the card.
        if (addCard(status, edit->text()))
            edit->setText(QString());
    });
    return column;
}

// The chooser comes first, as it may settle on another board. The signal comes last, so receivers
// find this board already up to date.
void KanbanBoard::afterChange()
{
    reloadBoardChooser();
    rebuildColumns();
    Q_EMIT tasksChanged();
}

bool KanbanBoard::addCard(const QString& status, const QString& text)
{
    const QString title = text.trimmed();
    if (!workspace_ || !workspace_->project() || title.isEmpty())
        return false;
    auto task = std::make_unique<core::Task>(core::ContentId(QUuid::createUuid()), title);
    task->setBoard(currentBoard_);
    task->setStatus(status);
    // Counted before the card is added: in a column of three tasks the new one gets 3, behind 0, 1
    // and 2 when those are numbered without gaps.
    task->setSortIndex(
        int(core::tasksInColumn(*workspace_->project(), currentBoard_, status).size()));
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(task)));
    afterChange();
    return true;
}

void KanbanBoard::deleteTask(core::ContentId id)
{
    if (!workspace_ || !workspace_->project() || id.isNull())
        return;
    // This runs from the event loop or a menu, so the task may be gone by now; the title is then
    // empty.
    const core::Task* task = workspace_->project()->findAs<core::Task>(id);
    const QString title = task ? task->title() : QString();
    if (!removeTaskIfConfirmed(hooks_, this, workspace_, id, tr("Delete Task"),
                               tr("Delete the task \"%1\"?").arg(title), reportGone()))
        return;
    afterChange();
}

void KanbanBoard::editTask(core::ContentId id)
{
    if (!workspace_ || !workspace_->project() || id.isNull())
        return;
    // Refreshes and emits only if the shared step reports a change, so a cancelled editor leaves
    // the columns alone.
    if (editTaskThroughHooks(hooks_, this, workspace_, id, reportGone()))
        afterChange();
}

void KanbanBoard::moveTask(core::ContentId id, const QString& toStatus, int row)
{
    if (!workspace_ || !workspace_->project())
        return;
    // A drag runs its own event loop: the task may have been deleted while it was dragged,
    // and a move of nothing would still be an undo step.
    if (!findAgain<core::Task>(workspace_, id)) {
        // The column still shows the card of the deleted task; reloading takes it away.
        refresh();
        return;
    }
    // Turns the row of the drop into the position the command takes, from the project as it is
    // before the move.
    const int position =
        core::moveTargetIndex(*workspace_->project(), currentBoard_, id, toStatus, row);
    workspace_->undoStack().push(
        std::make_unique<core::MoveTaskCommand>(workspace_->project(), id, toStatus, position));
    afterChange();
}

// The title is the one read when the menu was built, since a task deleted meanwhile can no longer
// give it.
void KanbanBoard::moveToColumnEnd(core::ContentId id, const QString& toStatus,
                                  const QString& shownTitle)
{
    if (!workspace_ || !workspace_->project() || id.isNull())
        return;
    // Chosen in the card's menu, which may have stayed open while the task was deleted.
    if (!findAfterDialog<core::Task>(workspace_, id, shownTitle, statusOf(this)))
        return;
    // The menu leaves out the card's own column, so the task is normally not in this count: four
    // tasks in the target give position 4, after the last.
    const int position =
        int(core::tasksInColumn(*workspace_->project(), currentBoard_, toStatus).size());
    workspace_->undoStack().push(
        std::make_unique<core::MoveTaskCommand>(workspace_->project(), id, toStatus, position));
    afterChange();
}

// Builds the menu for a card, or with a null id one that offers just a new card. The status is
// that of the column clicked, and a new card goes there.
void KanbanBoard::showCardMenu(const core::ContentId& id, const QString& status,
                               const QPoint& globalPosition)
{
    if (!workspace_ || !workspace_->project())
        return;
    QMenu menu(this);
    if (!id.isNull()) {
        const core::Task* task = findAgain<core::Task>(workspace_, id);
        const QString title = task ? task->title() : QString();
        menu.addAction(tr("Edit Task…"), this, [this, id] { editTask(id); });
        QMenu* moveMenu = menu.addMenu(tr("Move to"));
        for (const QString& column : core::boardColumns(*workspace_->project(), currentBoard_)) {
            if (column == status)
                continue;
            moveMenu->addAction(column, this, [this, id, column, title] {
                moveToColumnEnd(id, column, title);
            });
        }
        // A board with a single column has nowhere to move a card to.
        moveMenu->setEnabled(!moveMenu->actions().isEmpty());
        menu.addSeparator();
        menu.addAction(tr("Delete Task"), this, [this, id] { deleteTask(id); });
        menu.addSeparator();
    }
    menu.addAction(tr("New Card…"), this, [this, status] {
        // No value means the question was cancelled; a blank title is turned down by addCard,
        // which also checks the workspace again after the dialog.
        if (const auto text = hooks_.askText(this, tr("New Card"), tr("Card title:")))
            addCard(status, *text);
    });
    hooks_.runMenu(menu, globalPosition);
}

} // namespace ks::desktop
