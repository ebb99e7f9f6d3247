/*
 * Keeps one sheet on screen, named by currentId_. The chooser is rebuilt from the project first,
 * which also settles that id, and only then is the model loaded from it. Moving to a cell fills
 * the name box and formula bar, and text confirmed in the bar goes back through the model's
 * setData. While the bar has the focus and its text starts with "=", an event filter turns mouse
 * events on the grid into references instead. Operations that ask the user something note the
 * sheet's id before the dialog and look the sheet up again after it.
 */
#include "desktop/sheets/spreadsheetpanel.h"

#include "app/storage/workspace.h"
#include "app/world/spreadsheetmodel.h"
#include "core/objectcommands.h"
#include "core/objectsof.h"
#include "core/project.h"
#include "core/spreadsheetcommands.h"
#include "desktop/frame/emptystatewidget.h"
#include "desktop/frame/icons.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/modalprompts.h"
#include "desktop/frame/toolbutton.h"
#include "desktop/sheets/cellreference.h"
#include "desktop/sheets/spreadsheetitemdelegate.h"

#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace ks::desktop {

namespace {

QFrame* makeSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

SpreadsheetPanel::Prompts defaultPrompts(QWidget* parent)
{
    SpreadsheetPanel::Prompts prompts;
    prompts.text = [parent](const QString& title, const QString& label,
                            const QString& text) -> std::optional<QString> {
        return askTextLine(parent, title, label, text);
    };
    prompts.item = [parent](const QString& title, const QString& label,
                            const QStringList& items) -> std::optional<int> {
        const std::optional<QString> chosen = askItem(parent, title, label, items);
        if (!chosen)
            return std::nullopt;
        // The dialog gives back text, which is turned into a position here. Equal entries resolve
        // to the first: with A, B, A, choosing the last one returns 0. Text that is not in the
        // list counts as cancelled.
        const auto at = items.indexOf(*chosen);
        return at < 0 ? std::nullopt : std::optional<int>(int(at));
    };
    prompts.confirm = [parent](const QString& title, const QString& text) {
        // Any answer other than Yes counts as a refusal.
        return askQuestion(parent, title, text, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    prompts.inform = [parent](const QString& title, const QString& text) {
        showInformation(parent, title, text);
    };
    prompts.warn = [parent](const QString& title, const QString& text) {
        showWarning(parent, title, text);
    };
    prompts.color = [parent](const QString& title, const QColor& initial) {
        return QColorDialog::getColor(initial, parent, title);
    };
    prompts.openFile = [parent](const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    prompts.saveFile = [parent](const QString& caption, const QString& suggested,
                                const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    };
    return prompts;
}

} // namespace

SpreadsheetPanel::SpreadsheetPanel(QWidget* parent) : QWidget(parent)
{
    prompts_ = defaultPrompts(this);
    model_ = new app::SpreadsheetModel(this);
    importWatcher_ = new QFutureWatcher<std::shared_ptr<ImportedSheet>>(this);
    // The watcher lives in the panel's thread, so takeImport runs there and not on the worker that
    // read the file.
    connect(importWatcher_, &QFutureWatcherBase::finished, this, [this] { takeImport(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The rows come before the connections below, which need the chooser, the name box and the
    // formula bar they create.
    buildSheetRow(layout);
    buildFormatRow(layout);
    buildFormulaRow(layout);

    pages_ = new QStackedWidget(this);
    table_ = new QTableView(pages_);
    // Setting the model gives the view a new selection model, so this has to come before the
    // connection to selectionModel() further down.
    table_->setModel(model_);
    table_->setItemDelegate(new SpreadsheetItemDelegate(table_));
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse events on cells go to the viewport and not to the table, so the filter that picks
    // references is installed there.
    table_->viewport()->installEventFilter(this);
    // The order of adding counts: the grid becomes page 0 and the empty state page 1, the numbers
    // showCurrentSpreadsheet switches between.
    pages_->addWidget(table_);
    auto* empty = new EmptyStateWidget(tr("No spreadsheet yet."), tr("New Spreadsheet"), pages_);
    connect(empty, &EmptyStateWidget::actionTriggered, this, [this] { createSpreadsheet(); });
    pages_->addWidget(empty);
    layout->addWidget(pages_, 1);

    // Gathers a drag of a header edge into one commit. Each resize restarts the 400 ms, so changes
    // at 0, 100 and 250 ms lead to a single commitSizes at about 650 ms.
    sizesTimer_ = new QTimer(this);
    sizesTimer_->setSingleShot(true);
    sizesTimer_->setInterval(400);
    connect(sizesTimer_, &QTimer::timeout, this, &SpreadsheetPanel::commitSizes);

    connect(chooser_, &QComboBox::currentIndexChanged, this,
            &SpreadsheetPanel::showCurrentSpreadsheet);
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SpreadsheetPanel::syncCellEditors);
    connect(model_, &QAbstractItemModel::modelReset, this, &SpreadsheetPanel::applyStoredSizes);
    // A model reset clears the current cell without emitting currentChanged, so the name box and
    // bar have to be synced from here as well.
    connect(model_, &QAbstractItemModel::modelReset, this, &SpreadsheetPanel::syncCellEditors);
    // An edit made in the grid itself must reach the formula bar, or a later commitEdits
    // would write the bar's older text back over it.
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                const QModelIndex current = table_->currentIndex();
                // During a pick the bar holds a half-built formula, and syncing would replace it
                // with the cell's stored text. Changes that do not cover the current cell leave
                // the bar as it is too.
                if (current.isValid() && pickAnchorRow_ < 0
                    && current.row() >= topLeft.row() && current.row() <= bottomRight.row()
                    && current.column() >= topLeft.column()
                    && current.column() <= bottomRight.column())
                    syncCellEditors();
            });
    connect(formulaBar_, &QLineEdit::returnPressed, this, &SpreadsheetPanel::commitFormulaBar);
    // Typing "=" as the first character switches picking on while the bar has the focus, and
    // deleting it switches picking off.
    connect(formulaBar_, &QLineEdit::textChanged, this, &SpreadsheetPanel::updatePickingFocus);
    formulaBar_->installEventFilter(this);
    connect(nameBox_, &QLineEdit::returnPressed, this, &SpreadsheetPanel::jumpToReference);
    // A resize that arrives while applyingSizes_ is set does not start the countdown.
    auto restartSizes = [this] {
        if (!applyingSizes_)
            sizesTimer_->start();
    };
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, restartSizes);
    connect(table_->verticalHeader(), &QHeaderView::sectionResized, this, restartSizes);
    connect(table_, &QWidget::customContextMenuRequested, this, &SpreadsheetPanel::showCellMenu);
    installShortcuts();

    // No workspace is set yet, so this leaves an empty chooser, a null id, the empty page and
    // disabled cell editors. The grid is loaded by an explicit call because reloadSheetList blocks
    // the chooser's signal.
    reloadSheetList();
    showCurrentSpreadsheet();
    syncCellEditors();
}

SpreadsheetPanel::~SpreadsheetPanel() = default;

void SpreadsheetPanel::setPrompts(Prompts prompts)
{
    // The whole set is replaced, not merged with the defaults. A member left unset is an empty
    // std::function, and calling it throws std::bad_function_call.
    prompts_ = std::move(prompts);
}

void SpreadsheetPanel::buildSheetRow(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    chooser_ = new QComboBox(this);
    row->addWidget(chooser_, 1);
    auto* create =
        ui::iconToolButton(this, ui::Add, tr("New Spreadsheet — create a spreadsheet"));
    connect(create, &QToolButton::clicked, this, &SpreadsheetPanel::createSpreadsheet);
    row->addWidget(create);
    auto* rename =
        ui::iconToolButton(this, ui::Rename, tr("Rename the current spreadsheet"));
    connect(rename, &QToolButton::clicked, this, &SpreadsheetPanel::renameSpreadsheet);
    row->addWidget(rename);
    auto* remove = ui::iconToolButton(this, ui::Delete, tr("Delete the current spreadsheet"));
    connect(remove, &QToolButton::clicked, this, &SpreadsheetPanel::deleteSpreadsheet);
    row->addWidget(remove);
    auto* table =
        ui::iconToolButton(this, ui::Import,
                           tr("Build a data table from all entities of a chosen category"));
    connect(table, &QToolButton::clicked, this, &SpreadsheetPanel::createTableFromCategory);
    row->addWidget(table);
    row->addWidget(makeSeparator(this));
    // The menus open on the press, below their buttons, while the button holds the pointer:
    // a menu opened on the release under the pointer is taken away again on an X11 desktop
    // whose window manager gives the focus to what is under the pointer.
    const auto menuButton = [this, row](const QString& text, const QString& toolTip,
                                        void (SpreadsheetPanel::*fill)(QMenu*)) {
        auto* button = new QPushButton(text, this);
        button->setToolTip(toolTip);
        // The label ends in its own arrow.
        button->setStyleSheet(QStringLiteral("QPushButton::menu-indicator { image: none; width: 0px; }"));
        // QPushButton::setMenu does not take ownership, so the button is made the parent and
        // deletes the menu with itself.
        auto* menu = new QMenu(button);
        connect(menu, &QMenu::aboutToShow, this, [this, menu, fill] { (this->*fill)(menu); });
        button->setMenu(menu);
        row->addWidget(button);
    };
    menuButton(tr("Codex ▾"),
               tr("Save rows to entities, refresh from entities, or bind to a category"),
               &SpreadsheetPanel::fillCodexMenu);
    menuButton(tr("Data ▾"), tr("Import or export CSV / TSV files"),
               &SpreadsheetPanel::fillDataMenu);
    layout->addLayout(row);
}

void SpreadsheetPanel::buildFormulaRow(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    nameBox_ = new QLineEdit(this);
    nameBox_->setFixedWidth(72);
    nameBox_->setAlignment(Qt::AlignCenter);
    nameBox_->setToolTip(tr("Active cell — type a reference (e.g. B7) and press Enter to jump"));
    row->addWidget(nameBox_);
    auto* fx = new QLabel(tr("fx"), this);
    fx->setEnabled(false);
    row->addWidget(fx);
    formulaBar_ = new QLineEdit(this);
    formulaBar_->setPlaceholderText(tr("Enter a value or =formula"));
    formulaBar_->setClearButtonEnabled(true);
    formulaBar_->setToolTip(tr("Edit the selected cell's contents (its formula or value)"));
    row->addWidget(formulaBar_, 1);
    layout->addLayout(row);
}

// Looked up by id at every call instead of being kept as a pointer, since commands can add and
// remove sheets between two calls. Callers must expect null, as there may be no workspace or no
// current sheet.
core::Spreadsheet* SpreadsheetPanel::currentSpreadsheet() const
{
    if (!workspace_ || currentId_.isNull())
        return nullptr;
    return workspace_->project()->findAs<core::Spreadsheet>(currentId_);
}

void SpreadsheetPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    ++session_;
    // With the old project's id cleared, reloadSheetList falls back to the first sheet of the new
    // one.
    currentId_ = {};
    reloadSheetList();
    showCurrentSpreadsheet();
}

void SpreadsheetPanel::refresh()
{
    reloadSheetList();
    showCurrentSpreadsheet();
}

void SpreadsheetPanel::selectSpreadsheet(const core::ContentId& id)
{
    // Changing the index emits currentIndexChanged, which loads the grid. An id that is not in the
    // list gives -1 and leaves the shown sheet alone, and choosing the sheet already shown emits
    // nothing.
    const int index = chooser_->findData(id.toString());
    if (index >= 0)
        chooser_->setCurrentIndex(index);
}

void SpreadsheetPanel::reloadSheetList()
{
    // Without the blocker, clear() would reach showCurrentSpreadsheet with index -1 and null
    // currentId_, losing the sheet to come back to. The price is that nothing here loads the grid:
    // callers that may end up on another sheet call showCurrentSpreadsheet themselves.
    const QSignalBlocker blocker(chooser_);
    chooser_->clear();
    if (!workspace_) {
        currentId_ = {};
        return;
    }
    const core::Project& project = *workspace_->project();
    for (const core::Spreadsheet* sheet : core::objectsOf<core::Spreadsheet>(project))
        chooser_->addItem(sheet->title(), sheet->id().toString());
    // The remembered sheet is kept if it is still listed, otherwise the first one is taken. With
    // A, B, C and B current, removing B makes the search give -1 and the index 0, so A is chosen.
    // An empty list keeps -1 and ends with a null id.
    int index = currentId_.isNull() ? -1 : chooser_->findData(currentId_.toString());
    if (index < 0 && chooser_->count() > 0)
        index = 0;
    chooser_->setCurrentIndex(index);
    currentId_ = index < 0 ? core::ContentId()
                           : core::ContentId::fromString(chooser_->itemData(index).toString());
}

void SpreadsheetPanel::showCurrentSpreadsheet()
{
    const int index = chooser_->currentIndex();
    // When the user picks another sheet in the chooser, currentId_ still names the old one here,
    // so the comparison at the end fails and the cell position is not carried over.
    const core::ContentId previous = currentId_;
    // Read before the refresh, because a model reset clears the view's current index. Later only
    // its row and column numbers are used, to build a new index.
    const QModelIndex cell = table_->currentIndex();
    currentId_ = index < 0 ? core::ContentId()
                           : core::ContentId::fromString(chooser_->itemData(index).toString());
    model_->refresh(workspace_, currentId_);
    pages_->setCurrentIndex(currentId_.isNull() ? 1 : 0);
    // Re-reading the same sheet (after any edit of the project) keeps the writer's place.
    if (!currentId_.isNull() && currentId_ == previous && cell.isValid())
        table_->setCurrentIndex(model_->index(cell.row(), cell.column()));
}

void SpreadsheetPanel::syncCellEditors()
{
    const QSignalBlocker nameBlocker(nameBox_);
    // Filling the bar with a stored formula is not typing, so it must not run updatePickingFocus
    // through textChanged.
    const QSignalBlocker barBlocker(formulaBar_);
    const QModelIndex current = table_->currentIndex();
    const bool hasCell = current.isValid() && currentSpreadsheet();
    nameBox_->setEnabled(hasCell);
    formulaBar_->setEnabled(hasCell);
    updateFormatControls();
    if (hasCell) {
        nameBox_->setText(cellReferenceText(current.row(), current.column()));
        // The edit role supplies the cell's raw text, so a formula appears as it was typed.
        formulaBar_->setText(model_->data(current, Qt::EditRole).toString());
    } else {
        nameBox_->clear();
        formulaBar_->clear();
    }
}

void SpreadsheetPanel::commitFormulaBar()
{
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid())
        return;
    // Kept as plain numbers because the index would not survive a model reset, should writing the
    // value lead to one.
    const int row = current.row();
    const int column = current.column();
    model_->setData(current, formulaBar_->text(), Qt::EditRole);
    table_->setCurrentIndex(model_->index(row, column));
    // The grid takes the focus itself, not its proxy.
    setGridPicking(false);
    table_->setFocus(Qt::OtherFocusReason);
}

void SpreadsheetPanel::cancelFormulaBar()
{
    // The typed text goes, the cell's own text comes back, and the grid has the keyboard
    // again, so that its next click chooses a cell instead of adding a reference.
    pickAnchorRow_ = -1;
    pickAnchorColumn_ = -1;
    syncCellEditors();
    setGridPicking(false);
    table_->setFocus(Qt::OtherFocusReason);
}

void SpreadsheetPanel::commitEdits()
{
    // While the mouse button is still down on a pick, the reference in the bar can still change,
    // so nothing is written.
    if (pickAnchorRow_ >= 0 || !currentSpreadsheet())
        return;
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid())
        return;
    // The comparison avoids more than a needless write: commitFormulaBar also moves the focus to
    // the grid, which should not happen when the text is unchanged.
    if (formulaBar_->text() != model_->data(current, Qt::EditRole).toString())
        commitFormulaBar();
}

void SpreadsheetPanel::jumpToReference()
{
    const ParsedCellReference reference = parseCellReference(nameBox_->text());
    // Rows and columns count from 0 here, so a grid of 100 rows accepts row 99 at most. Unreadable
    // text or a cell outside the grid puts the current cell's reference back in the box.
    if (!reference.valid || reference.row >= model_->rowCount()
        || reference.column >= model_->columnCount()) {
        syncCellEditors();
        return;
    }
    table_->setCurrentIndex(model_->index(reference.row, reference.column));
    table_->setFocus(Qt::OtherFocusReason);
}

void SpreadsheetPanel::updatePickingFocus()
{
    // Qt hands the focus to a clicked widget before any event filter sees the click, so
    // while a formula is being typed the grid must not take the focus on click, or the first
    // click would end the pick it is meant to start. Nor may anything around it: a widget
    // that refuses the click hands it to its parents, up to the scroll area a dock wraps the
    // panel in, which would take it. A grid whose focus proxy is the focused formula bar
    // ends that search.
    const bool picking = formulaBar_->hasFocus() && formulaBar_->text().startsWith(u'=');
    setGridPicking(picking);
}

void SpreadsheetPanel::setGridPicking(bool picking)
{
    // The two settings change together. While the proxy is set, setFocus on the table lands in the
    // formula bar, so code that wants the keyboard in the grid must call this with false first.
    table_->setFocusPolicy(picking ? Qt::NoFocus : Qt::StrongFocus);
    table_->setFocusProxy(picking ? formulaBar_ : nullptr);
}

bool SpreadsheetPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == formulaBar_) {
        // When a focus change delivers these events, hasFocus() already reports the new state, so
        // one call serves both directions.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            updatePickingFocus();
        // Escape comes twice. Accepting the ShortcutOverride makes Qt deliver the key to the bar
        // instead of firing a shortcut, and the KeyPress that follows does the cancelling. Escape
        // with a modifier takes the normal path.
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                // Escape belongs to the bar, not to a shortcut of the window around it.
                event->accept();
                if (event->type() == QEvent::KeyPress)
                    cancelFormulaBar();
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    // Worked out anew for every event from the bar itself. When it is false the table gets the
    // event untouched and selects cells as usual.
    const bool picking = watched == table_->viewport() && formulaBar_->hasFocus()
                         && formulaBar_->text().startsWith(u'=');
    if (!picking)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = table_->indexAt(mouse->position().toPoint());
        // Other buttons and clicks beyond the last cell stay with the table and start no pick.
        if (mouse->button() != Qt::LeftButton || !index.isValid())
            break;
        pickAnchorRow_ = index.row();
        pickAnchorColumn_ = index.column();
        // The reference goes in at the text cursor. The length starts at 0 so that the first
        // replacement inserts without removing anything.
        pickInsertAt_ = formulaBar_->cursorPosition();
        pickInsertedLength_ = 0;
        updateFormulaReference(index.row(), index.column(), index.row(), index.column());
        // Swallowing the press keeps the table from making this cell current, which would run
        // syncCellEditors and wipe the formula being typed.
        return true;
    }
    case QEvent::MouseMove: {
        if (pickAnchorRow_ < 0)
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = table_->indexAt(mouse->position().toPoint());
        // A drag over an area without cells keeps the last range, and the event is still consumed
        // so that the table does not start a selection.
        if (index.isValid())
            updateFormulaReference(pickAnchorRow_, pickAnchorColumn_, index.row(),
                                   index.column());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (pickAnchorRow_ < 0)
            break;
        // Only the pick ends here. The formula stays in the bar, unwritten, and the next press
        // sets a new insertion point and length.
        pickAnchorRow_ = -1;
        pickAnchorColumn_ = -1;
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SpreadsheetPanel::updateFormulaReference(int row1, int column1, int row2, int column2)
{
    // Ordering the corners makes the direction of the drag irrelevant: from C4 up to B2 gives
    // B2:C4, the same as from B2 down to C4.
    const int top = std::min(row1, row2);
    const int left = std::min(column1, column2);
    const int bottom = std::max(row1, row2);
    const int right = std::max(column1, column2);
    QString reference = cellReferenceText(top, left);
    if (top != bottom || left != right)
        reference += u':' + cellReferenceText(bottom, right);
    QString text = formulaBar_->text();
    if (pickInsertAt_ >= 0 && pickInsertAt_ <= text.size()) {
        // Each move overwrites the reference put in by the one before. With "=SUM(" and the cursor
        // at 5, pressing on B2 replaces 0 characters and gives "=SUM(B2", length 2. Dragging to C4
        // then replaces those 2 and gives "=SUM(B2:C4", length 5, with the cursor at 10.
        text.replace(pickInsertAt_, pickInsertedLength_, reference);
        pickInsertedLength_ = int(reference.size());
    }
    {
        const QSignalBlocker blocker(formulaBar_);
        formulaBar_->setText(text);
    }
    // setText moves the cursor to the end. When text follows the reference, as in "=SUM(B2)+1",
    // typing has to go on right behind B2.
    formulaBar_->setCursorPosition(pickInsertAt_ + pickInsertedLength_);
    formulaBar_->setFocus(Qt::OtherFocusReason);
}

// Hands the command over to the undo stack. Without a workspace or a command it does nothing.
// Callers reload from the project straight afterwards, so they count on the command having been
// carried out by then.
void SpreadsheetPanel::push(std::unique_ptr<core::Command> command)
{
    if (workspace_ && command)
        workspace_->undoStack().push(std::move(command));
}

void SpreadsheetPanel::addSheet(std::unique_ptr<core::Spreadsheet> sheet)
{
    // Read now, because the sheet is moved into the command on the next line. The workspace must
    // not be null here; createSpreadsheet checks that before calling.
    const core::ContentId id = sheet->id();
    push(std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(sheet)));
    // Set before the reload, which then finds the new sheet in the list and keeps it instead of
    // staying on the one shown before.
    currentId_ = id;
    reloadSheetList();
    showCurrentSpreadsheet();
}

void SpreadsheetPanel::createSpreadsheet()
{
    if (!workspace_)
        return;
    const auto title = prompts_.text(tr("New Spreadsheet"), tr("Spreadsheet title:"), {});
    // The workspace is tested a second time because a modal dialog keeps processing events, and
    // the session may have been closed meanwhile. An empty title is treated like a cancelled
    // dialog.
    if (!title || title->isEmpty() || !workspace_)
        return;
    addSheet(std::make_unique<core::Spreadsheet>(core::ContentId::generate(), *title));
}

core::Spreadsheet* SpreadsheetPanel::shownSheetAfterDialog(const core::ContentId& id,
                                                           const QString& title)
{
    core::Spreadsheet* sheet =
        findAfterDialog<core::Spreadsheet>(workspace_, id, title, statusOf(this));
    // The second test runs only when the sheet still exists, so a deleted sheet is not also
    // checked for being the shown one.
    return sheet && unchangedAfterDialog(currentId_ == id, title, statusOf(this)) ? sheet
                                                                                 : nullptr;
}

void SpreadsheetPanel::renameSpreadsheet()
{
    const core::Spreadsheet* shown = currentSpreadsheet();
    if (!shown)
        return;
    // The id and title are copied because the object behind the pointer may be gone once the
    // dialog closes. The answer then applies to the sheet it was asked about, even if another is
    // shown by that time.
    const core::ContentId id = shown->id();
    const QString before = shown->title();
    const auto title = prompts_.text(tr("Rename Spreadsheet"), tr("Spreadsheet title:"), before);
    if (!title || title->isEmpty())
        return;
    core::Spreadsheet* sheet =
        findAfterDialog<core::Spreadsheet>(workspace_, id, before, statusOf(this));
    // Compared with the title the sheet has now, not the one from before the dialog. An equal
    // title adds no step to the undo stack.
    if (!sheet || *title == sheet->title())
        return;
    push(std::make_unique<core::SetSpreadsheetTitleCommand>(sheet, *title));
    // The cells are unchanged and the id stays the same, so the grid is not loaded again.
    reloadSheetList();
}

void SpreadsheetPanel::deleteSpreadsheet()
{
    const core::Spreadsheet* shown = currentSpreadsheet();
    if (!shown)
        return;
    const core::ContentId id = shown->id();
    const QString title = shown->title();
    if (!prompts_.confirm(tr("Delete Spreadsheet"),
                          tr("Delete the spreadsheet \"%1\"?").arg(title)))
        return;
    if (!findAfterDialog<core::Spreadsheet>(workspace_, id, title, statusOf(this)))
        return;
    push(std::make_unique<core::RemoveObjectCommand>(workspace_->project(), id));
    // With no id to look for, the reload takes the first sheet left: after deleting C from A, B, C
    // the panel shows A. When none is left the id stays null and the empty page appears.
    currentId_ = {};
    reloadSheetList();
    showCurrentSpreadsheet();
}

} // namespace ks::desktop
