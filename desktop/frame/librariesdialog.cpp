/*
 * Shows a list of library mounts and edits the dialog's own copy of them, which is what mounts()
 * returns. Each list row stands for the entry at the same index in that copy, so the current row
 * serves directly as the index to erase or toggle. Every change goes to the vector first, then the
 * list is rebuilt from it and the buttons are set to match. Mounting asks its questions through
 * replaceable functions, and nothing is added until all of them are answered.
 */
#include "desktop/frame/librariesdialog.h"

#include "desktop/frame/modalprompts.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks::desktop {

namespace {

LibrariesDialog::Prompts standardPrompts()
{
    LibrariesDialog::Prompts prompts;
    prompts.chooseFolder = [](QWidget* parent) {
        return QFileDialog::getExistingDirectory(
            parent, LibrariesDialog::tr("Choose a Library Folder"), QString(),
            QFileDialog::ShowDirsOnly);
    };
    prompts.askName = [](QWidget* parent, const QString& proposal) -> std::optional<QString> {
        // Cancelling and accepting an empty field both give an empty string; only this flag tells
        // them apart.
        bool ok = false;
        const QString name =
            QInputDialog::getText(parent, LibrariesDialog::tr("Mount Library"),
                                  LibrariesDialog::tr("Library name:"), QLineEdit::Normal,
                                  proposal, &ok);
        return ok ? std::optional<QString>(name) : std::nullopt;
    };
    prompts.askWritable = [](QWidget* parent) {
        // Only Yes grants writing; No, or Escape, which Qt maps to the No button here, mounts the
        // library read-only.
        return askQuestion(parent, LibrariesDialog::tr("Mount Library"),
                           LibrariesDialog::tr("Allow this project to write into the library?")
                               + u'\n' + LibrariesDialog::tr("Choose No to mount it read-only."))
               == QMessageBox::Yes;
    };
    return prompts;
}

} // namespace

// The list and buttons are created without a parent; putting them into the dialog's layout makes
// the dialog their owner.
LibrariesDialog::LibrariesDialog(std::vector<core::LibraryMount> mounts, QWidget* parent)
    : QDialog(parent),
      list_(new QListWidget),
      unmountButton_(new QPushButton(tr("Unmount"))),
      toggleButton_(new QPushButton(tr("Toggle Read/Write"))),
      mounts_(std::move(mounts)),
      prompts_(standardPrompts())
{
    setWindowTitle(tr("Mounted Libraries"));
    resize(480, 320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);

    auto* row = new QHBoxLayout;
    auto* mountButton = new QPushButton(tr("Mount Library…"));
    row->addWidget(mountButton);
    row->addWidget(unmountButton_);
    row->addWidget(toggleButton_);
    row->addStretch(1);
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mountButton, &QPushButton::clicked, this, [this] { mountLibrary(); });
    connect(unmountButton_, &QPushButton::clicked, this, [this] { unmountSelected(); });
    connect(toggleButton_, &QPushButton::clicked, this, [this] { toggleSelected(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    refreshList();
}

void LibrariesDialog::mountLibrary()
{
    const QString folder = prompts_.chooseFolder ? prompts_.chooseFolder(this) : QString();
    if (folder.isEmpty())
        return;
    // Cleaning removes a trailing slash, after which fileName() would be empty: "/data/maps/"
    // proposes "maps".
    const QString folderName = QFileInfo(QDir::cleanPath(folder)).fileName();
    const std::optional<QString> name = prompts_.askName(this, folderName);
    if (!name)
        return;
    const bool writable = prompts_.askWritable(this);
    // An accepted but empty name falls back to the folder's name; it does not cancel the mount.
    mounts_.push_back({folder, name->isEmpty() ? folderName : *name, writable});
    refreshList();
    list_->setCurrentRow(list_->count() - 1);
}

void LibrariesDialog::unmountSelected()
{
    // The row is -1 when nothing is current, and this method is public, so it cannot rely on the
    // button being disabled.
    const int row = list_->currentRow();
    if (row < 0 || row >= int(mounts_.size()))
        return;
    mounts_.erase(mounts_.begin() + row);
    refreshList();
}

void LibrariesDialog::toggleSelected()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= int(mounts_.size()))
        return;
    mounts_[size_t(row)].writable = !mounts_[size_t(row)].writable;
    refreshList();
    // Rebuilding the list loses the current row; setting it again lets the same mount be toggled
    // back with another click.
    list_->setCurrentRow(row);
}

void LibrariesDialog::refreshList()
{
    list_->clear();
    for (const core::LibraryMount& mount : mounts_)
        list_->addItem(QStringLiteral("%1 — %2  [%3]")
                           .arg(mount.name, mount.path,
                                mount.writable ? tr("read/write") : tr("read-only")));
    // After a rebuild no row is current, so both buttons go off here until a row is chosen;
    // callers that want a selection set it afterwards.
    updateButtons();
}

void LibrariesDialog::updateButtons()
{
    const bool current = list_->currentRow() >= 0;
    unmountButton_->setEnabled(current);
    toggleButton_->setEnabled(current);
}

} // namespace ks::desktop
