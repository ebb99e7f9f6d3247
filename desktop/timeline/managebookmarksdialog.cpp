/*
 * Edits a private copy of the bookmarks through a list and a column of buttons. The vector is the
 * master and the list widget only mirrors it: rename, delete and move each change the vector at
 * the current row and then call refresh, which rebuilds the list and picks the row to select. Rows
 * and vector indexes must therefore stay the same numbers. A mere selection change takes a shorter
 * path through refresh that updates only the buttons.
 */
#include "desktop/timeline/managebookmarksdialog.h"

#include "desktop/frame/dialoglayout.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ks::desktop {

namespace {

// Must differ from -1, which callers of refresh pass to mean "rebuild and select nothing".
constexpr int kButtonStatesOnly = -2;

} // namespace

ManageBookmarksDialog::ManageBookmarksDialog(std::vector<core::TimelineBookmark> bookmarks,
                                             QWidget* parent)
    : QDialog(parent), bookmarks_(std::move(bookmarks))
{
    setWindowTitle(tr("Manage Bookmarks"));
    // The default prompt. Cancelling gives no value, while OK on an empty box gives an empty
    // string; renameCurrent handles both.
    renamePrompt_ = [this](const QString& current) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, tr("Rename Bookmark"), tr("Name"),
                                                   QLineEdit::Normal, current, &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };

    auto* intro = new QLabel(
        tr("Bookmarks are the timeline spans you saved to return to. Each one remembers the "
           "stretch of time you were looking at; pick one from the Bookmarks menu to jump back "
           "to it."),
        this);
    intro->setWordWrap(true);
    list_ = new QListWidget(this);
    rename_ = new QPushButton(tr("Rename…"), this);
    delete_ = new QPushButton(tr("Delete"), this);
    up_ = new QPushButton(tr("Move Up"), this);
    down_ = new QPushButton(tr("Move Down"), this);
    auto* buttonColumn = new QVBoxLayout;
    for (QPushButton* button : {rename_, delete_, up_, down_}) {
        // Otherwise Qt could make one of these the button that Enter presses in the dialog.
        button->setAutoDefault(false);
        buttonColumn->addWidget(button);
    }
    buttonColumn->addStretch(1);
    connect(rename_, &QPushButton::clicked, this, &ManageBookmarksDialog::renameCurrent);
    connect(delete_, &QPushButton::clicked, this, &ManageBookmarksDialog::deleteCurrent);
    connect(up_, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    connect(list_, &QListWidget::itemDoubleClicked, this, &ManageBookmarksDialog::renameCurrent);
    // A selection change must not rebuild the list, which would clear it while it is still
    // reporting the change.
    connect(list_, &QListWidget::currentRowChanged, this,
            [this] { refresh(kButtonStatesOnly); });
    auto* row = new QHBoxLayout;
    row->addWidget(list_, 1);
    row->addLayout(buttonColumn);

    auto* buttons = ui::okCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);
    refresh(bookmarks_.empty() ? -1 : 0);
}

ManageBookmarksDialog::~ManageBookmarksDialog() = default;

void ManageBookmarksDialog::refresh(int row)
{
    if (row != kButtonStatesOnly) {
        // Clearing and reselecting would each emit currentRowChanged; blocked, the buttons are
        // updated once, below, from the final row.
        const QSignalBlocker blocker(list_);
        list_->clear();
        for (const core::TimelineBookmark& bookmark : bookmarks_)
            list_->addItem(bookmark.name.isEmpty() ? tr("(unnamed bookmark)") : bookmark.name);
        if (row >= 0 && row < list_->count())
            list_->setCurrentRow(row);
    }
    // Read back from the widget, since the requested row may have been outside the list, which
    // leaves -1 and disables all four buttons.
    const int current = list_->currentRow();
    const int count = static_cast<int>(bookmarks_.size());
    const bool valid = current >= 0 && current < count;
    rename_->setEnabled(valid);
    delete_->setEnabled(valid);
    // With three bookmarks, row 0 can only move down and row 2 only up, as 2 + 1 is not below 3.
    up_->setEnabled(valid && current >= 1);
    down_->setEnabled(valid && current + 1 < count);
}

void ManageBookmarksDialog::moveCurrent(int delta)
{
    const int row = list_->currentRow();
    const int target = row + delta;
    const int count = static_cast<int>(bookmarks_.size());
    // Needed besides the disabled buttons, because this method is public and can be called with no
    // selection or at either end.
    if (row < 0 || row >= count || target < 0 || target >= count)
        return;
    std::swap(bookmarks_[static_cast<std::size_t>(row)],
              bookmarks_[static_cast<std::size_t>(target)]);
    // The selection follows the moved bookmark, so repeated clicks carry the same one along.
    refresh(target);
}

void ManageBookmarksDialog::deleteCurrent()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(bookmarks_.size()))
        return;
    bookmarks_.erase(bookmarks_.begin() + row);
    // Selects whatever slid into the gap, or the new last row: deleting row 2 of three gives
    // min(2, 1) = 1, and deleting the only one gives min(0, -1) = -1, no selection.
    refresh(std::min(row, static_cast<int>(bookmarks_.size()) - 1));
}

void ManageBookmarksDialog::renameCurrent()
{
    const int row = list_->currentRow();
    // An empty std::function would throw when called, so a missing prompt makes renaming do
    // nothing.
    if (row < 0 || row >= static_cast<int>(bookmarks_.size()) || !renamePrompt_)
        return;
    // This reference is held while the prompt runs, so a replacement prompt must not add or remove
    // bookmarks.
    core::TimelineBookmark& bookmark = bookmarks_[static_cast<std::size_t>(row)];
    const std::optional<QString> answer = renamePrompt_(bookmark.name);
    // Cancelling and a name of spaces alone both keep the old name, so renaming can't produce an
    // unnamed bookmark.
    if (!answer || answer->trimmed().isEmpty())
        return;
    bookmark.name = answer->trimmed();
    refresh(row);
}

} // namespace ks::desktop
