// The inspector's gallery rows and its two kinds of mention rows.

#include "desktop/codex/codexinspector.h"

#include "app/formats/objecttitle.h"
#include "app/storage/assets.h"
#include "app/storage/mountedlibraries.h"
#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "app/text/mentiontable.h"
#include "app/text/projectmentions.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/media.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/frame/besidepointer.h"
#include "desktop/frame/modalprompts.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QUuid>

#include <algorithm>
#include <set>

namespace ks::desktop {

namespace {

// Searches the project and its mounted libraries. The kind is compared before the static cast, so
// an id that names another sort of object gives null, just like an unknown id. A project must be
// open, since it is dereferenced unchecked.
const core::Media* findMedia(app::Workspace& workspace, const core::ContentId& id)
{
    const core::ContentObject* object =
        workspace.libraries().findObject(*workspace.project(), id);
    return object && object->kind() == core::Media::staticKind
               ? static_cast<const core::Media*>(object)
               : nullptr;
}

} // namespace

// Picks the folder that a picture's asset path is relative to. For an object held by a mounted
// library this is the library's folder; for the project's own objects, or an id found nowhere, it
// is the project folder.
QString CodexInspector::galleryBaseFolder(const core::ContentId& mediaId) const
{
    const core::Project* holder =
        workspace_->libraries().projectContaining(*workspace_->project(), mediaId);
    if (holder && holder != workspace_->project()) {
        for (const app::MountedLibrary& library : workspace_->libraries().libraries()) {
            // A relative library path is taken from the project folder: "../world" seen from
            // "/work/book" gives "/work/book/../world". An absolute path stays as it is.
            if (library.project.get() == holder)
                return QDir(workspace_->folderPath()).absoluteFilePath(library.path);
        }
    }
    return workspace_->folderPath();
}

void CodexInspector::addGallery(const core::Entity& entity, bool editable)
{
    // An empty gallery still gets its row when editable, because the button for adding an image
    // sits below it.
    if (entity.gallery().empty() && !editable)
        return;
    auto* list = new QListWidget;
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(72, 72));
    list->setResizeMode(QListView::Adjust);
    // Icon mode would otherwise let items be moved by hand. Holding them still leaves the menu as
    // the way to reorder, so the view cannot drift from the entity's stored order.
    list->setMovement(QListView::Static);
    list->setDragEnabled(false);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setSpacing(4);
    list->setUniformItemSizes(true);
    list->setFixedHeight(102);
    list->setContextMenuPolicy(Qt::CustomContextMenu);

    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    bool first = true;
    for (const core::ContentId& id : entity.gallery()) {
        // Recorded before the lookup, so an image that cannot be found is listed here as well.
        listed_.insert(id);
        const core::Media* media = findMedia(*workspace_, id);
        const QString label = media && !media->caption().isEmpty() ? media->caption()
                                                                   : tr("(missing image)");
        // The cover has no flag of its own: it is whichever image comes first in the gallery.
        auto* item = new QListWidgetItem(first ? tr("%1 — cover").arg(label) : label);
        first = false;
        // The item carries its id as text, and the handlers below convert it back. They never rely
        // on the row number or on the label, which may repeat.
        item->setData(Qt::UserRole, id.toString());
        item->setToolTip(plainToolTip(media ? media->assetPath() : QString()));
        QIcon icon = fileIcon;
        if (media && media->mediaKind() == core::MediaKind::Image
            && !media->assetPath().isEmpty()) {
            // Only a file of the folder the picture belongs to is read.
            const auto path =
                app::resolveProjectPath(galleryBaseFolder(id), media->assetPath());
            // An unresolved path and a file that does not load both leave the pixmap null, and the
            // item then keeps the plain file icon.
            const QPixmap picture = path ? QPixmap(*path) : QPixmap();
            if (!picture.isNull())
                icon = QIcon(picture);
        }
        item->setIcon(icon);
        list->addItem(item);
    }
    connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Q_EMIT mediaActivated(core::ContentId::fromString(item->data(Qt::UserRole).toString()));
    });
    // Double-clicking opens an image in either case, but the menu is connected only for an
    // editable entity, so a right click on a read-only gallery does nothing.
    if (editable) {
        connect(list, &QListWidget::customContextMenuRequested, this,
                [this, list](const QPoint& position) { showGalleryMenu(list, position); });
    }
    form_->addRow(tr("Gallery"), list);
    if (editable) {
        auto* add = new QPushButton(tr("+ Add Image"));
        connect(add, &QPushButton::clicked, this, [this] { addGalleryImage(); });
        form_->addRow(add);
    }
}

// Shows the actions for the image under the pointer and carries out the chosen one after the menu
// has closed. A click beside the images opens nothing.
void CodexInspector::showGalleryMenu(QListWidget* list, const QPoint& position)
{
    QListWidgetItem* item = list->itemAt(position);
    if (!item)
        return;
    const core::ContentId id =
        core::ContentId::fromString(item->data(Qt::UserRole).toString());
    QMenu menu;
    QAction* open = menu.addAction(tr("Open"));
    menu.addSeparator();
    QAction* cover = menu.addAction(tr("Set as Cover"));
    QAction* left = menu.addAction(tr("Move Left"));
    QAction* right = menu.addAction(tr("Move Right"));
    menu.addSeparator();
    QAction* remove = menu.addAction(tr("Remove from Gallery"));
    // Dismissing the menu returns null, which equals none of the actions, so nothing happens.
    QAction* chosen = menu.exec(list->viewport()->mapToGlobal(position));
    if (chosen == open) {
        Q_EMIT mediaActivated(id);
    } else if (chosen == cover) {
        setCoverImage(id);
    } else if (chosen == left) {
        moveGalleryImage(id, -1);
    } else if (chosen == right) {
        moveGalleryImage(id, 1);
    } else if (chosen == remove) {
        // Fetched only after the menu has closed, because events handled while it was open may
        // have changed what can be edited.
        if (core::Entity* entity = writableEntity()) {
            std::vector<core::ContentId> gallery = entity->gallery();
            // Erases every occurrence of the id from a copy; the entity itself changes only
            // through the command that setGallery pushes.
            std::erase(gallery, id);
            setGallery(gallery);
        }
    }
}

// The common last step of removing, reordering, choosing a cover and linking. An unchanged gallery
// returns early, so it leaves no empty undo step.
void CodexInspector::setGallery(const std::vector<core::ContentId>& gallery)
{
    core::Entity* entity = writableEntity();
    if (!entity || gallery == entity->gallery())
        return;
    workspace_->undoStack().push(std::make_unique<core::SetEntityGalleryCommand>(entity, gallery));
    // The menu or dialog that asked for the change still runs: rebuild once it has returned.
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

// Makes an image the cover by moving it to the front. An image that is already first, or no longer
// in the gallery, changes nothing.
void CodexInspector::setCoverImage(const core::ContentId& id)
{
    core::Entity* entity = writableEntity();
    if (!entity)
        return;
    std::vector<core::ContentId> gallery = entity->gallery();
    const auto found = std::find(gallery.begin(), gallery.end(), id);
    if (found == gallery.end() || found == gallery.begin())
        return;
    // Rotating only the part up to the image keeps the others in order: choosing C in A, B, C, D
    // gives C, A, B, D. A swap with the front would give C, B, A, D.
    std::rotate(gallery.begin(), found, found + 1);
    setGallery(gallery);
}

void CodexInspector::moveGalleryImage(const core::ContentId& id, int delta)
{
    core::Entity* entity = writableEntity();
    if (!entity)
        return;
    std::vector<core::ContentId> gallery = entity->gallery();
    const auto found = std::find(gallery.begin(), gallery.end(), id);
    if (found == gallery.end())
        return;
    const qsizetype from = found - gallery.begin();
    // Checked in signed arithmetic, so moving the first image left gives -1 and is refused. In a
    // gallery of three, moving the last one right gives 3 and is refused too.
    const qsizetype to = from + delta;
    if (to < 0 || to >= static_cast<qsizetype>(gallery.size()))
        return;
    std::swap(gallery[from], gallery[to]);
    setGallery(gallery);
}

// Offers two ways to add an image, importing a file or linking a picture the project already
// holds. The entity is only tested here; the functions that make the change fetch it again after
// the dialogs.
void CodexInspector::addGalleryImage()
{
    if (!writableEntity())
        return;
    // An unsaved project has no folder to copy an image into, so the user is told before any menu
    // or file dialog opens.
    if (workspace_->folderPath().isEmpty()) {
        showWarning(this, tr("Add Image"),
                    tr("Save the project first so images can be stored in its "
                       "assets folder."));
        return;
    }
    QMenu menu;
    QAction* importAction = menu.addAction(tr("Import Image File…"));
    QAction* linkAction = menu.addAction(tr("Link Existing Image…"));
    QAction* chosen = menu.exec(besidePointer(QCursor::pos()));
    if (chosen == importAction) {
        const QString path = QFileDialog::getOpenFileName(
            this, tr("Import Image"), QString(),
            tr("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp);;All Files (*)"));
        if (path.isEmpty())
            return;
        const QString error = importGalleryImage(path);
        if (!error.isEmpty())
            showWarning(this, tr("Import Image"), error);
    } else if (chosen == linkAction) {
        QStringList labels;
        std::vector<core::ContentId> ids;
        // Fills two parallel lists, so the position of a label is also the position of its id.
        linkCandidates(&labels, &ids);
        if (ids.empty()) {
            showInformation(this, tr("Link Existing Image"),
                            tr("No other project images are available. Import one "
                               "instead."));
            return;
        }
        bool ok = false;
        // The list is not editable, so the answer is one of the labels offered.
        const QString answer = QInputDialog::getItem(this, tr("Link Existing Image"),
                                                     tr("Image:"), labels, 0, false, &ok);
        if (!ok)
            return;
        // indexOf returns the first match, so the labels must be distinct for the answer to lead
        // to the right id; linkCandidates sees to that.
        const qsizetype index = labels.indexOf(answer);
        if (index >= 0)
            linkGalleryImage(ids[static_cast<std::size_t>(index)]);
    }
}

// Returns an error text to show, or an empty string on success. The empty string also comes back
// when there is no writable entity, so it does not prove that an image was added.
QString CodexInspector::importGalleryImage(const QString& filePath)
{
    core::Entity* entity = writableEntity();
    if (!entity)
        return {};
    if (workspace_->folderPath().isEmpty())
        return tr("Save the project first so images can be stored in its assets folder.");
    // Done before anything is built or pushed, so a failed import leaves the gallery and the undo
    // stack untouched here.
    const std::expected<QString, QString> stored =
        app::importAsset(*workspace_, filePath);
    if (!stored)
        return stored.error();
    const core::ContentId mediaId(QUuid::createUuid());
    // The caption starts as the file name without its last suffix: "harbor.v2.png" becomes
    // "harbor.v2".
    auto media = std::make_unique<core::Media>(mediaId, core::MediaKind::Image,
                                               QFileInfo(filePath).completeBaseName());
    media->setAssetPath(*stored);
    std::vector<core::ContentId> gallery = entity->gallery();
    gallery.push_back(mediaId);
    // Both changes form one step, so one undo takes back the picture and its gallery entry
    // together. The object is added first, so the gallery never names an id the project does not
    // yet have.
    auto step = std::make_unique<core::CompositeCommand>(tr("Add gallery image"));
    step->add(std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(media)));
    step->add(std::make_unique<core::SetEntityGalleryCommand>(entity, std::move(gallery)));
    workspace_->undoStack().push(std::move(step));
    refresh();
    return {};
}

// Lists the project's own images that are not yet in this gallery. Objects of mounted libraries
// are not offered, since only the project's ids are walked. Both lists are cleared first and stay
// empty without a writable entity.
void CodexInspector::linkCandidates(QStringList* labels,
                                    std::vector<core::ContentId>* candidateIds) const
{
    labels->clear();
    candidateIds->clear();
    const core::Entity* entity = writableEntity();
    if (!entity)
        return;
    const std::set<core::ContentId> inGallery(entity->gallery().begin(), entity->gallery().end());
    QStringList raw;
    for (const core::ContentId& id : workspace_->project()->ids()) {
        const auto* media = workspace_->project()->findAs<core::Media>(id);
        if (!media || media->mediaKind() != core::MediaKind::Image || inGallery.contains(id))
            continue;
        const QString fileName = QFileInfo(media->assetPath()).fileName();
        // An image captioned "Harbor" stored as "harbor.png" reads "Harbor (harbor.png)"; without
        // a caption the file name stands alone. Passing both values in one arg call keeps a "%2"
        // inside a caption from being replaced.
        raw.append(media->caption().isEmpty()
                       ? fileName
                       : tr("%1 (%2)").arg(media->caption(), fileName));
        // Added in the same pass as the label. The relabelling below must keep number and order,
        // or a chosen label would lead to another image.
        candidateIds->push_back(id);
    }
    *labels = app::disambiguateLabels(raw);
}

// Appends at the end, so the new image becomes the cover only if the gallery was empty.
void CodexInspector::linkGalleryImage(const core::ContentId& mediaId)
{
    core::Entity* entity = writableEntity();
    if (!entity)
        return;
    std::vector<core::ContentId> gallery = entity->gallery();
    gallery.push_back(mediaId);
    setGallery(gallery);
}

void CodexInspector::addMentionedIn()
{
    // Until the mentions are ready there is nothing to list; they come with showMentions.
    const app::MentionTable* table = mentionTable();
    if (!table)
        return;
    const std::vector<core::ContentId> sources = table->sourcesOf(entityId_);
    // Stored before the empty check, so the record of what is shown is also right when no row
    // appears.
    shownSources_ = sources;
    listed_.insert(sources.begin(), sources.end());
    if (sources.empty())
        return;
    auto* list = new QListWidget;
    list->setMaximumHeight(120);
    for (const core::ContentId& sourceId : sources) {
        const core::ContentObject* object =
            workspace_->libraries().findObject(*workspace_->project(), sourceId);
        auto* item = new QListWidgetItem(app::objectTitle(object));
        item->setData(Qt::UserRole, sourceId.toString());
        list->addItem(item);
    }
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Q_EMIT sourceActivated(core::ContentId::fromString(item->data(Qt::UserRole).toString()));
    });
    auto* title = new QLabel(tr("Mentioned in"));
    form_->addRow(title);
    form_->addRow(list);
}

// Adds one line of links to the entities named in the text, in the order findMentions reports
// them. No row appears for empty text, for mentions that are not ready, or when no link is left.
void CodexInspector::addMentionsRow(const QString& text)
{
    const app::MentionTable* table = text.isEmpty() ? nullptr : mentionTable();
    if (!table)
        return;
    // Set before the search, so the state is recorded even when the text turns out to mention
    // nobody.
    showsMentionedNames_ = true;
    shownMatcher_ = mentions_->matcher();
    QStringList anchors;
    std::set<core::ContentId> taken;
    for (const app::EntityMention& mention : table->matcher().findMentions(text)) {
        // Leaves out the entity being shown and repeats: in the text of X, the mentions A, X, B, A
        // give the links A · B.
        if (mention.entityId == entityId_ || taken.contains(mention.entityId))
            continue;
        taken.insert(mention.entityId);
        // Recorded before the checks below, so an entity that gets no link, being missing or
        // unnamed, is still listed.
        listed_.insert(mention.entityId);
        const core::ContentObject* object =
            workspace_->libraries().findObject(*workspace_->project(), mention.entityId);
        // The kind test guards the static cast that follows.
        if (!object || object->kind() != core::Entity::staticKind)
            continue;
        const QString& name = static_cast<const core::Entity*>(object)->name();
        if (name.isEmpty())
            continue;
        // The label is rich text, so the name is escaped: "Salt & Sons" is written with "&amp;"
        // and a "<" in a name cannot start a tag.
        anchors.append(QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(mention.entityId.toString(), name.toHtmlEscaped()));
    }
    if (anchors.isEmpty())
        return;
    form_->addRow(tr("Mentions"), createLinkLabel(anchors.join(QStringLiteral(" · "))));
}

} // namespace ks::desktop
