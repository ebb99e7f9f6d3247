/*
 * Lists the project's media as icons, narrowed by kind and caption, and lets the user import,
 * rename and remove them. Each change is pushed as a command on the workspace's undo stack, after
 * which refresh builds the list anew from the project. Items carry the media's id as text, and
 * rename, remove and activation start from the id of the current item. Dialogs and menus go
 * through replaceable hooks, and what they may have outlived is looked up again when they return.
 */
#include "desktop/boards/mediagallerypanel.h"

#include "app/storage/assets.h"
#include "app/storage/workspace.h"
#include "core/media.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/boards/modalprompts.h"
#include "desktop/frame/emptystatewidget.h"
#include "desktop/frame/icons.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/toolbutton.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <memory>

namespace ks::desktop {

MediaGalleryHooks MediaGalleryHooks::interactive()
{
    MediaGalleryHooks hooks;
    hooks.openFile = [](QWidget* parent, const QString& caption) {
        // Returns an empty string when the dialog is cancelled, which importMedia takes as nothing
        // chosen.
        return QFileDialog::getOpenFileName(parent, caption);
    };
    hooks.warn = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::warning(parent, title, text);
    };
    hooks.askText = askTextLine;
    hooks.runMenu = execMenuAt;
    return hooks;
}

MediaGalleryPanel::MediaGalleryPanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    QToolButton* importButton = ui::iconToolButton(
        this, ui::Import, tr("Import… — import images, audio, and video into the gallery"));
    row->addWidget(importButton);
    kindFilter_ = new QComboBox(this);
    // The data is what refresh filters by: -1 lets every kind through, the other entries hold the
    // number of a MediaKind.
    kindFilter_->addItem(tr("All types"), -1);
    kindFilter_->addItem(tr("Images"), int(core::MediaKind::Image));
    kindFilter_->addItem(tr("Audio"), int(core::MediaKind::Audio));
    kindFilter_->addItem(tr("Video"), int(core::MediaKind::Video));
    kindFilter_->addItem(tr("Documents"), int(core::MediaKind::Pdf));
    kindFilter_->addItem(tr("Other"), int(core::MediaKind::Other));
    kindFilter_->setToolTip(tr("Show only one kind of media"));
    row->addWidget(kindFilter_);
    searchField_ = new QLineEdit(this);
    searchField_->setPlaceholderText(tr("Search media…"));
    searchField_->setClearButtonEnabled(true);
    row->addWidget(searchField_, 1);
    layout->addLayout(row);

    pages_ = new QStackedWidget(this);
    list_ = new QListWidget(pages_);
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(96, 96));
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
    list_->setWordWrap(true);
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    list_->setToolTip(tr("Drag an image into your document, or double-click to preview"));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The order of adding matters: refresh switches by number, 0 for the list and 1 for the empty
    // state.
    pages_->addWidget(list_);
    auto* empty = new EmptyStateWidget(
        tr("No media yet. Import images, audio, and video to use across your project."),
        tr("Import media…"));
    connect(empty, &EmptyStateWidget::actionTriggered, this, [this] { importMedia(); });
    pages_->addWidget(empty);
    layout->addWidget(pages_, 1);

    connect(importButton, &QToolButton::clicked, this, [this] { importMedia(); });
    // Connected after the entries were added, since adding the first one changes the current index
    // and would call refresh before the list exists.
    connect(kindFilter_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(searchField_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this] { Q_EMIT mediaActivated(currentId()); });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
    auto* renameShortcut = new QShortcut(QKeySequence(Qt::Key_F2), list_);
    // Limits F2, and Delete below, to the list having the focus, so that Delete in the search
    // field still edits the text.
    renameShortcut->setContext(Qt::WidgetShortcut);
    connect(renameShortcut, &QShortcut::activated, this, [this] { renameMedia(); });
    auto* deleteShortcut = new QShortcut(QKeySequence::Delete, list_);
    deleteShortcut->setContext(Qt::WidgetShortcut);
    connect(deleteShortcut, &QShortcut::activated, this, [this] { removeMedia(); });
}

MediaGalleryPanel::~MediaGalleryPanel() = default;

void MediaGalleryPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    refresh();
}

void MediaGalleryPanel::setHooks(MediaGalleryHooks hooks)
{
    hooks_ = std::move(hooks);
}

// Null when no item is current, which is also the case after refresh has cleared the list.
core::ContentId MediaGalleryPanel::currentId() const
{
    const QListWidgetItem* item = list_->currentItem();
    if (!item)
        return {};
    return core::ContentId(QUuid::fromString(item->data(Qt::UserRole).toString()));
}

// Rebuilds the whole list, so the current item and the scroll position are not kept. Without a
// project the empty state is shown.
void MediaGalleryPanel::refresh()
{
    list_->clear();
    if (!workspace_ || !workspace_->project()) {
        pages_->setCurrentIndex(1);
        return;
    }
    const QString folder = workspace_->folderPath();
    const QString search = searchField_->text().trimmed();
    const int kind = kindFilter_->currentData().toInt();
    const core::Project& project = *workspace_->project();
    bool hasMedia = false;
    for (const core::ContentId& id : project.ids()) {
        const auto* media = project.findAs<core::Media>(id);
        if (!media)
            continue;
        // Set before the filters: a search that matches nothing shows an empty list, while the
        // invitation to import appears only when the project has no media at all.
        hasMedia = true;
        if (kind >= 0 && kind != int(media->mediaKind()))
            continue;
        if (!search.isEmpty() && !media->caption().contains(search, Qt::CaseInsensitive))
            continue;
        // Giving the list as parent also appends the item to it.
        auto* item = new QListWidgetItem(media->caption(), list_);
        item->setData(Qt::UserRole, id.toString());
        item->setToolTip(media->assetPath());
        QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
        if (media->mediaKind() == core::MediaKind::Image && !folder.isEmpty()
            && !media->assetPath().isEmpty()) {
            // The asset path is resolved against the project folder. A file that is missing or
            // cannot be read as an image gives a null pixmap, and the plain file icon stays.
            const QPixmap pixmap(QDir(folder).filePath(media->assetPath()));
            if (!pixmap.isNull())
                icon = QIcon(pixmap);
        }
        item->setIcon(icon);
    }
    pages_->setCurrentIndex(hasMedia ? 0 : 1);
}

// Brings the chosen file into the project through importAsset, then adds a media object for it.
// The command is pushed last, so a cancelled dialog or failed import leaves no undo step.
void MediaGalleryPanel::importMedia()
{
    if (!workspace_ || !workspace_->project())
        return;
    if (workspace_->folderPath().isEmpty()) {
        hooks_.warn(this, tr("Import Media"),
                    tr("Save the project first so media can be stored in its assets folder."));
        return;
    }
    const QString chosen = hooks_.openFile(this, tr("Import Media"));
    // Into the project open now: another may have been opened while the dialog was open.
    const QString folder = workspace_ ? workspace_->folderPath() : QString();
    // Empty for a cancelled dialog, a workspace closed meanwhile or a project not saved yet.
    // Passing this check also means workspace_ is not null, which the next call relies on.
    if (chosen.isEmpty() || folder.isEmpty())
        return;
    const auto assetPath = app::importAsset(*workspace_, chosen);
    if (!assetPath) {
        hooks_.warn(this, tr("Import Media"), assetPath.error());
        return;
    }
    // The caption starts as the file name without its last suffix: "harbor.night.png" becomes
    // "harbor.night".
    auto media = std::make_unique<core::Media>(core::ContentId(QUuid::createUuid()),
                                               core::mediaKindFromFileName(chosen),
                                               QFileInfo(chosen).completeBaseName());
    media->setAssetPath(*assetPath);
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(media)));
    refresh();
}

void MediaGalleryPanel::renameMedia()
{
    if (!workspace_ || !workspace_->project())
        return;
    const core::ContentId id = currentId();
    const core::Media* shown = workspace_->project()->findAs<core::Media>(id);
    if (!shown)
        return;
    // Copied because the media may be deleted while the dialog is open; the shown pointer must not
    // be used after it. The text is also needed to name the media in the message.
    const QString before = shown->caption();
    const auto caption = hooks_.askText(this, tr("Rename Media"), tr("Caption:"), before);
    if (!caption)
        return;
    core::Media* media = findAgain<core::Media>(workspace_, id);
    if (!media) {
        Q_EMIT statusMessage(goneWhileAskingMessage(before));
        return;
    }
    // Compared with the caption as it is now, so an unchanged name adds no undo step.
    if (*caption == media->caption())
        return;
    workspace_->undoStack().push(std::make_unique<core::SetMediaCaptionCommand>(media, *caption));
    refresh();
}

// Asks no question first, as the removal is a step on the undo stack. With no current item it does
// nothing.
void MediaGalleryPanel::removeMedia()
{
    const core::ContentId id = currentId();
    if (!workspace_ || !workspace_->project() || id.isNull())
        return;
    workspace_->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace_->project(), id));
    refresh();
}

void MediaGalleryPanel::showContextMenu(const QPoint& position)
{
    // Empty space between or below the items has no menu. Both actions work on the current item,
    // which a mouse press on an item sets before the menu is requested.
    if (!list_->itemAt(position))
        return;
    QMenu menu(this);
    menu.addAction(tr("Rename…"), this, [this] { renameMedia(); });
    menu.addAction(tr("Remove"), this, [this] { removeMedia(); });
    hooks_.runMenu(menu, list_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop
