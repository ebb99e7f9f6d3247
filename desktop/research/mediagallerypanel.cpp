#include "desktop/research/mediagallerypanel.h"

#include "app/storage/assets.h"
#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "core/media.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/frame/emptystatewidget.h"
#include "desktop/frame/icons.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/modalprompts.h"
#include "desktop/frame/toolbutton.h"

#include <QAbstractListModel>
#include <QCache>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QPixmap>
#include <QSet>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QThreadPool>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace ks::desktop {

namespace {

constexpr int thumbnailSide = 96;
// The thumbnails kept, in KiB: about 1,300 pictures of 96 × 96 pixels, far more than a
// screen shows; the least recently shown go first.
constexpr int thumbnailCacheKiB = 48 * 1024;

struct MediaRow
{
    core::ContentId id;
    QString caption;
    QString assetPath;
    // The picture file a thumbnail is read from; empty for other kinds, for a project never
    // saved and for a media object without an asset path.
    QString picturePath;
};

struct Thumbnail
{
    QPixmap pixmap; // null when the file is missing or does not decode
    QDateTime modified;
};

// Reads the picture scaled down to fit a square of that many device pixels (a smaller one
// keeps its size). Runs on a worker thread, so it touches nothing but the file.
QImage readThumbnail(const QString& path, int side)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || (size.width() <= side && size.height() <= side))
        return reader.read();
    const QSize scaled = size.scaled(side, side, Qt::KeepAspectRatio).expandedTo({1, 1});
    switch (reader.imageFormat()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
        // A picture of two colours or a palette is made smaller by picking pixels, which
        // turns a fine pattern (a scanned page, a dithered drawing) into noise: its colours
        // are averaged instead, as the viewer does.
        QImage image = reader.read();
        if (image.isNull())
            return image;
        const QImage::Format averaged = image.hasAlphaChannel()
                                            ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32;
        return image.convertToFormat(averaged).scaled(scaled, Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation);
    }
    default:
        reader.setScaledSize(scaled);
        return reader.read();
    }
}

} // namespace

// The rows of the grid, copied from the media objects at each refresh. A picture's
// thumbnail is asked for the first time its cell is painted; until it arrives from the worker
// the cell shows the file icon. A cached thumbnail is used again after a refresh or a reload
// of the project while its file keeps its modification time.
class MediaGridModel : public QAbstractListModel
{
public:
    explicit MediaGridModel(QIcon fileIcon, QObject* parent)
        : QAbstractListModel(parent), fileIcon_(std::move(fileIcon))
    {
        thumbnails_.setMaxCost(thumbnailCacheKiB);
        // Decoding is slow next to painting, but a couple of threads keep up with scrolling
        // and leave the other cores to the rest of the program.
        workers_.setMaxThreadCount(2);
    }

    ~MediaGridModel() override
    {
        // A worker's result is delivered to this model; none may still be running after it.
        workers_.clear();
        workers_.waitForDone();
    }

    void setRows(std::vector<MediaRow> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        rowsOfFile_.clear();
        for (std::size_t row = 0; row < rows_.size(); ++row)
            if (!rows_[row].picturePath.isEmpty())
                rowsOfFile_[rows_[row].picturePath].push_back(int(row));
        checked_.assign(rows_.size(), false);
        endResetModel();
    }

    const MediaRow* rowAt(const QModelIndex& index) const
    {
        return index.isValid() && index.row() < int(rows_.size())
                   ? &rows_[std::size_t(index.row())]
                   : nullptr;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const MediaRow* row = rowAt(index);
        if (!row)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return row->caption;
        case Qt::ToolTipRole:
            return plainToolTip(row->assetPath);
        case Qt::UserRole:
            return row->id.toString();
        case Qt::DecorationRole:
            return icon(index.row());
        default:
            return {};
        }
    }

    // What a drag out of the grid carries: the caption, the asset path and the id under the
    // user role, which the document editor reads. Never the thumbnail.
    QMap<int, QVariant> itemData(const QModelIndex& index) const override
    {
        QMap<int, QVariant> roles;
        for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::UserRole)})
            roles.insert(role, data(index, role));
        return roles;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!rowAt(index))
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    }

private:
    QIcon icon(int row) const
    {
        const QString& path = rows_[std::size_t(row)].picturePath;
        if (path.isEmpty())
            return fileIcon_;
        const Thumbnail* thumbnail = thumbnails_.object(path);
        // Once per refresh, the first time the cell shows: a file replaced since is read again.
        if (thumbnail && !checked_[std::size_t(row)]) {
            checked_[std::size_t(row)] = true;
            if (QFileInfo(path).lastModified() != thumbnail->modified) {
                thumbnails_.remove(path);
                thumbnail = nullptr;
            }
        }
        if (!thumbnail) {
            request(path);
            return fileIcon_;
        }
        return thumbnail->pixmap.isNull() ? fileIcon_ : QIcon(thumbnail->pixmap);
    }

    void request(const QString& path) const
    {
        if (pending_.contains(path))
            return;
        pending_.insert(path);
        auto* self = const_cast<MediaGridModel*>(this);
        // Sharp on a high-density screen: the icon size in device pixels.
        const qreal ratio = qApp->devicePixelRatio();
        workers_.start([self, path, ratio] {
            const QDateTime modified = QFileInfo(path).lastModified();
            QImage image = readThumbnail(path, int(std::ceil(thumbnailSide * ratio)));
            // Only a picture made smaller is made for the screen; a small one keeps its size.
            if (std::max(image.width(), image.height()) == int(std::ceil(thumbnailSide * ratio)))
                image.setDevicePixelRatio(ratio);
            QMetaObject::invokeMethod(
                self,
                [self, path, image = std::move(image), modified] {
                    self->arrived(path, image, modified);
                },
                Qt::QueuedConnection);
        });
    }

    void arrived(const QString& path, const QImage& image, const QDateTime& modified)
    {
        pending_.remove(path);
        auto* thumbnail = new Thumbnail{QPixmap::fromImage(image), modified};
        const qsizetype bytes = image.sizeInBytes();
        thumbnails_.insert(path, thumbnail, int(std::max<qsizetype>(1, bytes / 1024)));
        const auto rows = rowsOfFile_.constFind(path);
        if (rows == rowsOfFile_.cend())
            return;
        for (const int row : *rows) {
            checked_[std::size_t(row)] = true;
            const QModelIndex changed = index(row);
            Q_EMIT dataChanged(changed, changed, {Qt::DecorationRole});
        }
    }

    QIcon fileIcon_;
    std::vector<MediaRow> rows_;
    QHash<QString, std::vector<int>> rowsOfFile_;
    mutable std::vector<bool> checked_;
    mutable QCache<QString, Thumbnail> thumbnails_;
    mutable QSet<QString> pending_;
    mutable QThreadPool workers_;
};

MediaGalleryHooks MediaGalleryHooks::interactive()
{
    MediaGalleryHooks hooks;
    hooks.openFile = [](QWidget* parent, const QString& caption) {
        return QFileDialog::getOpenFileName(parent, caption);
    };
    hooks.warn = [](QWidget* parent, const QString& title, const QString& text) {
        showWarning(parent, title, text);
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
    view_ = new QListView(pages_);
    grid_ = new MediaGridModel(style()->standardIcon(QStyle::SP_FileIcon), this);
    view_->setViewMode(QListView::IconMode);
    view_->setIconSize(QSize(thumbnailSide, thumbnailSide));
    view_->setResizeMode(QListView::Adjust);
    view_->setMovement(QListView::Static);
    view_->setWordWrap(true);
    // Cells of one size: laying out the grid then asks no row but the first for its size.
    view_->setUniformItemSizes(true);
    view_->setGridSize(QSize(thumbnailSide + 28, thumbnailSide + 44));
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setDragDropMode(QAbstractItemView::DragOnly);
    view_->setToolTip(tr("Drag an image into your document, or double-click to preview"));
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setModel(grid_);
    pages_->addWidget(view_);
    auto* empty = new EmptyStateWidget(
        tr("No media yet. Import images, audio, and video to use across your project."),
        tr("Import media…"));
    connect(empty, &EmptyStateWidget::actionTriggered, this, [this] { importMedia(); });
    pages_->addWidget(empty);
    layout->addWidget(pages_, 1);

    connect(importButton, &QToolButton::clicked, this, [this] { importMedia(); });
    connect(kindFilter_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(searchField_, &QLineEdit::textChanged, this, [this] { refresh(); });
    // A double click and Enter on a cell both activate it.
    connect(view_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (const MediaRow* row = grid_->rowAt(index))
            Q_EMIT mediaActivated(row->id);
    });
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
    auto* renameShortcut = new QShortcut(QKeySequence(Qt::Key_F2), view_);
    renameShortcut->setContext(Qt::WidgetShortcut);
    connect(renameShortcut, &QShortcut::activated, this, [this] { renameMedia(currentId()); });
    auto* deleteShortcut = new QShortcut(QKeySequence::Delete, view_);
    deleteShortcut->setContext(Qt::WidgetShortcut);
    connect(deleteShortcut, &QShortcut::activated, this, [this] {
        const MediaRow* row = grid_->rowAt(view_->currentIndex());
        if (row)
            removeMedia(row->id, row->caption);
    });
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

core::ContentId MediaGalleryPanel::currentId() const
{
    const MediaRow* row = grid_->rowAt(view_->currentIndex());
    return row ? row->id : core::ContentId();
}

void MediaGalleryPanel::refresh()
{
    if (!workspace_ || !workspace_->project()) {
        grid_->setRows({});
        pages_->setCurrentIndex(1);
        return;
    }
    const QString folder = workspace_->folderPath();
    const QString search = searchField_->text().trimmed();
    const int kind = kindFilter_->currentData().toInt();
    const core::Project& project = *workspace_->project();
    bool hasMedia = false;
    std::vector<MediaRow> rows;
    for (const core::ContentId& id : project.ids()) {
        const auto* media = project.findAs<core::Media>(id);
        if (!media)
            continue;
        hasMedia = true;
        if (kind >= 0 && kind != int(media->mediaKind()))
            continue;
        if (!search.isEmpty() && !media->caption().contains(search, Qt::CaseInsensitive))
            continue;
        const bool picture = media->mediaKind() == core::MediaKind::Image && !folder.isEmpty()
                             && !media->assetPath().isEmpty();
        // The asset path is project data: only a file of the project is read.
        rows.push_back({id, media->caption(), media->assetPath(),
                        picture ? app::resolveProjectPath(folder, media->assetPath())
                                      .value_or(QString())
                                : QString()});
    }
    grid_->setRows(std::move(rows));
    pages_->setCurrentIndex(hasMedia ? 0 : 1);
}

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
    if (chosen.isEmpty() || folder.isEmpty())
        return;
    const auto assetPath = app::importAsset(*workspace_, chosen);
    if (!assetPath) {
        hooks_.warn(this, tr("Import Media"), assetPath.error());
        return;
    }
    auto media = std::make_unique<core::Media>(core::ContentId(QUuid::createUuid()),
                                               core::mediaKindFromFileName(chosen),
                                               QFileInfo(chosen).completeBaseName());
    media->setAssetPath(*assetPath);
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(media)));
    refresh();
}

void MediaGalleryPanel::renameMedia(const core::ContentId& id)
{
    if (!workspace_ || !workspace_->project())
        return;
    const core::Media* shown = workspace_->project()->findAs<core::Media>(id);
    if (!shown)
        return;
    const QString before = shown->caption();
    const auto caption = hooks_.askText(this, tr("Rename Media"), tr("Caption:"), before);
    if (!caption)
        return;
    core::Media* media = findAfterDialog<core::Media>(workspace_, id, before, statusOf(this));
    if (!media)
        return;
    if (*caption == media->caption())
        return;
    workspace_->undoStack().push(std::make_unique<core::SetMediaCaptionCommand>(media, *caption));
    refresh();
}

void MediaGalleryPanel::removeMedia(const core::ContentId& id, const QString& shownCaption)
{
    if (!workspace_ || !workspace_->project() || id.isNull())
        return;
    // From the context menu: the media may have gone while the menu was open.
    if (!findAfterDialog<core::Media>(workspace_, id, shownCaption, statusOf(this)))
        return;
    workspace_->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace_->project(), id));
    refresh();
}

void MediaGalleryPanel::showContextMenu(const QPoint& position)
{
    const MediaRow* row = grid_->rowAt(view_->indexAt(position));
    if (!row)
        return;
    // Kept by id: the rows may be rebuilt while the menu is open.
    const core::ContentId id = row->id;
    const QString caption = row->caption;
    QMenu menu(this);
    menu.addAction(tr("Rename…"), this, [this, id] { renameMedia(id); });
    menu.addAction(tr("Remove"), this, [this, id, caption] { removeMedia(id, caption); });
    hooks_.runMenu(menu, view_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop
