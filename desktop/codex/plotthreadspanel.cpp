/*
 * Shows the plot threads as a tree with their tagged scenes below them, and a checklist of threads
 * for the current scene; changes go through the undo stack. threadsOf_, scenesOf_ and untagged_
 * cache which scenes are tagged, so a refresh need not walk the whole project. Ids of changed
 * objects collect in unfollowed_, and refresh() works them into the caches before it rebuilds the
 * tree. Edits made elsewhere therefore have to reach noteEdits() before the refresh that should
 * show them. Prompts are replaceable functions, and a thread is looked up again by id after its
 * prompt has closed.
 */
#include "desktop/codex/plotthreadspanel.h"

#include "app/storage/assets.h"
#include "app/storage/workspace.h"
#include "app/text/manuscriptanalysis.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/planning.h"
#include "core/project.h"
#include "desktop/frame/emptystatewidget.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/modalprompts.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace ks::desktop {

namespace {

// Scene rows hold the thread id under Qt::UserRole and the scene id here; thread rows leave this
// role empty. The handlers tell the two kinds of row apart by that.
constexpr int SceneRole = Qt::UserRole + 1;

// The functions capture the parent pointer, so the parent must live as long as they do. The panel
// meets this by passing itself and keeping them as a member.
PlotThreadPrompts modalPrompts(QWidget* parent)
{
    PlotThreadPrompts prompts;
    prompts.text = [parent](const QString& title, const QString& label,
                            const QString& text) -> std::optional<QString> {
        return askTextLine(parent, title, label, text);
    };
    prompts.confirm = [parent](const QString& title, const QString& question) {
        return askQuestion(parent, title, question,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };
    prompts.colour = [parent](const QColor& initial, const QString& title) {
        // A cancelled colour dialog returns an invalid QColor, which chooseThreadColour() takes as
        // no answer.
        return QColorDialog::getColor(initial, parent, title);
    };
    prompts.item = [parent](const QString& title, const QString& label,
                            const QStringList& items, int current) -> std::optional<QString> {
        return askItem(parent, title, label, items, current);
    };
    return prompts;
}

// The label to display. The overload taking a list returns the stored name instead.
QString threadName(const core::PlotThread& thread)
{
    return thread.name.isEmpty() ? PlotThreadsPanel::tr("(unnamed thread)") : thread.name;
}

QString documentTitle(const core::Document& document)
{
    return document.title().isEmpty() ? PlotThreadsPanel::tr("(untitled)") : document.title();
}

// The thread's name; nothing when the list has no such thread.
std::optional<QString> threadName(const std::vector<core::PlotThread>& threads,
                                  const QString& threadId)
{
    // An unnamed thread yields an empty string and a missing one yields no value, so
    // renameThread() can still rename a thread that has no name.
    for (const core::PlotThread& thread : threads) {
        if (thread.id == threadId)
            return thread.name;
    }
    return std::nullopt;
}

} // namespace

// Accepts any index. The remainder of a negative number is negative in C++, so the size is added
// and the remainder taken again: -1 gives (-1 + 8) % 8 = 7, the last colour, while 8 wraps round
// to 0.
QString plotThreadPaletteColour(int index)
{
    static const std::array<const char*, 8> palette = {
        "#c0392b", "#2980b9", "#27ae60", "#8e44ad", "#d35400", "#16a085", "#f39c12", "#2c3e50"};
    const int size = static_cast<int>(palette.size());
    return QString::fromLatin1(palette[static_cast<std::size_t>(((index % size) + size) % size)]);
}

QIcon plotThreadSwatch(const QString& colour)
{
    QPixmap square(12, 12);
    // Text that is not a valid colour, an empty string included, gives a grey swatch.
    const QColor fill = QColor::isValidColorName(colour) ? QColor::fromString(colour)
                                                         : QColor(QStringLiteral("#888888"));
    square.fill(fill);
    return QIcon(square);
}

PlotThreadsPanel::PlotThreadsPanel(QWidget* parent) : QWidget(parent)
{
    prompts_ = modalPrompts(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QHBoxLayout;
    auto* add = new QToolButton;
    add->setAutoRaise(true);
    add->setText(QStringLiteral("+"));
    add->setToolTip(tr("New Thread… — create a plot thread or character arc"));
    connect(add, &QToolButton::clicked, this, [this] { newThread(); });
    header->addWidget(add);
    header->addStretch();
    status_ = new QLabel;
    header->addWidget(status_);
    layout->addLayout(header);

    pages_ = new QStackedWidget;
    tree_ = new QTreeWidget;
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree_, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
    // Double-clicking opens scene rows only; on a thread row this handler does nothing.
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString scene = item->data(0, SceneRole).toString();
        if (!scene.isEmpty())
            Q_EMIT objectActivated(core::ContentId::fromString(scene));
    });
    auto* deleteKey = new QShortcut(QKeySequence::Delete, tree_);
    // Delete works only while the tree itself has the focus, so it cannot remove a thread while
    // the checklist is in use.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] { deleteCurrentRow(); });
    // Page 0 has to be the tree and page 1 the empty state, since refresh() switches by index.
    pages_->addWidget(tree_);

    auto* empty = new EmptyStateWidget(tr("No plot threads yet."), tr("New Thread…"));
    connect(empty, &EmptyStateWidget::actionTriggered, this, [this] { newThread(); });
    pages_->addWidget(empty);
    layout->addWidget(pages_, 1);

    sceneLabel_ = new QLabel;
    // Scene titles are free text; with automatic format detection a title containing markup could
    // be shown as rich text.
    sceneLabel_->setTextFormat(Qt::PlainText);
    sceneLabel_->setWordWrap(true);
    layout->addWidget(sceneLabel_);
    membership_ = new QListWidget;
    membership_->setToolTip(tr("Threads the selected scene belongs to"));
    // itemChanged also fires for changes made by code, which is why refreshScene() blocks the
    // list's signals while it refills it.
    connect(membership_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        setSceneThread(item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
    });
    layout->addWidget(membership_, 1);
}

PlotThreadsPanel::~PlotThreadsPanel() = default;

int PlotThreadsPanel::currentPage() const
{
    return pages_->currentIndex();
}

// The caches describe the previous project, so they are built anew before refresh(), which by
// itself would follow only the noted edits. The current scene id is left alone; if the new project
// does not have it, the checklist shows its hint.
void PlotThreadsPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    tallyScenes();
    refresh();
}

// Only collects the changes. Caches and tree stay as they are until the next refresh().
void PlotThreadsPanel::noteEdits(const core::ChangeSet& edits)
{
    if (workspace_)
        unfollowed_.merge(edits);
}

// Builds the caches from nothing by walking all objects, which also makes the collected edits
// obsolete. threadsOf_ maps a scene to its thread ids and scenesOf_ is the reverse; neither holds
// empty entries, so a scene or thread without tags is simply absent.
void PlotThreadsPanel::tallyScenes()
{
    unfollowed_.clear();
    threadsOf_.clear();
    scenesOf_.clear();
    untagged_.clear();
    if (!workspace_ || !workspace_->project())
        return;
    for (const auto& [id, object] : workspace_->project()->objects()) {
        // This check is what makes the static_cast below valid.
        if (object->kind() != core::ObjectKind::Document)
            continue;
        const auto& document = static_cast<const core::Document&>(*object);
        if (!document.plotThreadIds().empty()) {
            threadsOf_.emplace(id, document.plotThreadIds());
            for (const QString& thread : document.plotThreadIds())
                scenesOf_[thread].insert(id);
        }
        if (app::needsPlotThread(document))
            untagged_.insert(id);
    }
}

// Brings the caches up to date for one object. An id that is deleted or not a document counts as
// having no threads and so drops out of all three. For a scene that went from threads A and B to B
// and C, the id is first removed under A and B, then inserted under B and C. The caller must have
// checked that workspace and project exist.
void PlotThreadsPanel::followScene(const core::ContentId& id)
{
    const auto* document = workspace_->project()->findAs<core::Document>(id);
    const std::vector<QString> now =
        document ? document->plotThreadIds() : std::vector<QString>();
    const auto known = threadsOf_.find(id);
    // For a scene not yet cached, having any thread is a change; for a cached one, a differing
    // list is. The order of the ids counts too, so a reordered list is stored again.
    if (known == threadsOf_.end() ? !now.empty() : known->second != now) {
        if (known != threadsOf_.end()) {
            for (const QString& thread : known->second) {
                const auto scenes = scenesOf_.find(thread);
                // Removes the thread's entry along with its last scene, so scenesOf_ never keeps
                // an empty set.
                if (scenes != scenesOf_.end() && scenes->second.erase(id) > 0
                    && scenes->second.empty())
                    scenesOf_.erase(scenes);
            }
            // Has to follow the loop, which still reads the old thread ids through this entry.
            threadsOf_.erase(known);
        }
        if (!now.empty()) {
            threadsOf_.emplace(id, now);
            for (const QString& thread : now)
                scenesOf_[thread].insert(id);
        }
    }
    // Runs even when the threads are unchanged, because edits to the scene's text can also change
    // the answer.
    if (document && app::needsPlotThread(*document))
        untagged_.insert(id);
    else
        untagged_.erase(id);
}

// Applies the collected edits to the caches and empties the collection. Without a project the
// edits are dropped; when the set stands for everything, a full tally replaces the single steps.
void PlotThreadsPanel::followScenes()
{
    if (!workspace_ || !workspace_->project()) {
        unfollowed_.clear();
        return;
    }
    if (unfollowed_.everything()) {
        tallyScenes();
        return;
    }
    for (const core::ContentId& id : unfollowed_.objects())
        followScene(id);
    // The editor writes the writer's typing into its scene without an edit: whether that
    // scene is still blank is read again each time.
    if (!currentDocument_.isNull())
        followScene(currentDocument_);
    unfollowed_.clear();
}

// The scene being left is only queued. Its untagged state reaches the status text at the next
// refresh(), since refreshScene() updates just the label and the checklist.
void PlotThreadsPanel::setCurrentDocument(const core::ContentId& id)
{
    // The scene left may have been typed into without an edit.
    if (workspace_ && !currentDocument_.isNull())
        unfollowed_.touchObject(currentDocument_);
    currentDocument_ = id;
    // The threads and the count of untagged scenes are the project's, whichever scene is
    // open: only the scene's own part is read again, without a walk through the manuscript.
    refreshScene();
}

// Rebuilds the tree, the status text and the checklist. The caches must be brought up to date
// first, because the scene rows and the untagged count are read from them and not from the
// documents.
void PlotThreadsPanel::refresh()
{
    tree_->clear();
    if (!workspace_) {
        status_->clear();
        pages_->setCurrentIndex(1);
        refreshScene();
        return;
    }
    followScenes();
    const core::Project& project = *workspace_->project();
    for (const core::PlotThread& thread : project.plotThreads()) {
        QString title = threadName(thread);
        if (!thread.characterId.isNull()) {
            // A character that no longer exists is shown as "?", for example "Heist  (arc: ?)", so
            // the thread is still recognisable as an arc.
            const auto* character = project.findAs<core::Entity>(thread.characterId);
            title = tr("%1  (arc: %2)")
                        .arg(title, character ? character->name() : QStringLiteral("?"));
        }
        auto* row = new QTreeWidgetItem(tree_, QStringList{title});
        row->setIcon(0, plotThreadSwatch(thread.color));
        row->setData(0, Qt::UserRole, thread.id);
        // find() is used because operator[] would leave an empty set behind for each thread
        // without scenes. The loop runs over a copy of the set, in the order of the scene ids and
        // not of the manuscript.
        const auto tagged = scenesOf_.find(thread.id);
        for (const core::ContentId& id :
             tagged != scenesOf_.end() ? tagged->second : std::set<core::ContentId>()) {
            const auto* document = project.findAs<core::Document>(id);
            if (!document)
                continue;
            auto* scene = new QTreeWidgetItem(row, QStringList{documentTitle(*document)});
            scene->setData(0, Qt::UserRole, thread.id);
            scene->setData(0, SceneRole, document->id().toString());
        }
    }
    tree_->expandAll();
    pages_->setCurrentIndex(tree_->topLevelItemCount() == 0 ? 1 : 0);

    const int untagged = static_cast<int>(untagged_.size());
    status_->setText(untagged > 0 ? tr("%n untagged scene(s)", nullptr, untagged)
                                  : tr("All scenes are on a thread"));
    refreshScene();
}

// Refills the checklist for the current scene without setting off setSceneThread(). The earlier
// blocking state is restored on both ways out, not simply switched off, so a block set by a caller
// survives.
void PlotThreadsPanel::refreshScene()
{
    const bool wasBlocked = membership_->blockSignals(true);
    membership_->clear();
    if (!workspace_) {
        sceneLabel_->clear();
        membership_->blockSignals(wasBlocked);
        return;
    }
    const core::Project& project = *workspace_->project();
    const auto* document = project.findAs<core::Document>(currentDocument_);
    if (!document) {
        sceneLabel_->setText(tr("Select a scene to set its threads."));
        // Without a scene there is nothing to tag, so the list is both empty and disabled.
        membership_->setEnabled(false);
    } else {
        sceneLabel_->setText(tr("This scene: %1").arg(documentTitle(*document)));
        membership_->setEnabled(true);
        const std::vector<QString>& ids = document->plotThreadIds();
        // Rows come from the project's thread list, so an id on the scene that matches no thread
        // gets no row.
        for (const core::PlotThread& thread : project.plotThreads()) {
            auto* item = new QListWidgetItem(plotThreadSwatch(thread.color), threadName(thread));
            item->setData(Qt::UserRole, thread.id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(std::find(ids.begin(), ids.end(), thread.id) != ids.end()
                                    ? Qt::Checked
                                    : Qt::Unchecked);
            membership_->addItem(item);
        }
    }
    membership_->blockSignals(wasBlocked);
}

// Replaces the project's whole thread list with one command, which makes any change to a thread
// one undo step. No scene has to be queued here: refresh() reads the threads from the project and
// uses the caches only for scenes.
void PlotThreadsPanel::commitThreads(std::vector<core::PlotThread> threads)
{
    if (!workspace_)
        return;
    workspace_->undoStack().push(
        std::make_unique<core::SetPlotThreadsCommand>(workspace_->project(), std::move(threads)));
    Q_EMIT plotThreadsChanged();
    refresh();
}

void PlotThreadsPanel::newThread()
{
    if (!workspace_ || !prompts_.text)
        return;
    const std::optional<QString> answer =
        prompts_.text(tr("New Plot Thread"), tr("Thread name:"), QString());
    // Cancelling and entering nothing but spaces both end in an empty name, and no thread is
    // created.
    const QString name = answer ? answer->trimmed() : QString();
    if (name.isEmpty())
        return;
    std::vector<core::PlotThread> threads = workspace_->project()->plotThreads();
    core::PlotThread thread;
    // The id is what scenes and rows refer to, so renaming a thread later does not touch its tags.
    thread.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    thread.name = name;
    // The colour follows from the number of threads: the first gets palette entry 0, and the
    // ninth, with index 8, starts over at 0.
    thread.color = plotThreadPaletteColour(static_cast<int>(threads.size()));
    threads.push_back(std::move(thread));
    commitThreads(std::move(threads));
}

// The last step of renaming, recolouring and assigning a character. It copies the thread list
// after the prompt has closed, so changes made meanwhile are kept, and applies the change to the
// thread with this id. The name is the one from before the prompt, used to report a thread that
// has disappeared.
void PlotThreadsPanel::changeThread(const QString& threadId, const QString& name,
                                    const std::function<void(core::PlotThread&)>& change)
{
    if (!workspace_)
        return;
    std::vector<core::PlotThread> threads = workspace_->project()->plotThreads();
    auto found = std::find_if(threads.begin(), threads.end(),
                              [&](const core::PlotThread& t) { return t.id == threadId; });
    if (!stillThereAfterDialog(found != threads.end(), name, statusOf(this)))
        return;
    change(*found);
    commitThreads(std::move(threads));
}

// Removes the thread and its tags together. The name is read before the question, because
// afterwards the thread may be gone and could not be named in the status message.
void PlotThreadsPanel::deleteThread(const QString& threadId)
{
    if (!workspace_ || threadId.isEmpty() || !prompts_.confirm)
        return;
    const QString name =
        threadName(workspace_->project()->plotThreads(), threadId).value_or(QString());
    if (!prompts_.confirm(tr("Delete Thread"),
                          tr("Delete this plot thread? It is removed from every scene tagged "
                             "with it. This cannot be redone across a reload.")))
        return;
    if (!workspace_)
        return;
    core::Project* project = workspace_->project();
    std::vector<core::PlotThread> threads = project->plotThreads();
    // Erasing from the copy also tells whether the thread still existed; the project itself does
    // not change until the command is pushed.
    const bool there =
        std::erase_if(threads, [&](const core::PlotThread& t) { return t.id == threadId; }) > 0;
    if (!stillThereAfterDialog(there, name, statusOf(this)))
        return;
    // One composite keeps untagging and deletion a single undo step. As separate steps, an undo
    // could stop with the thread back but its scenes untagged.
    auto step = std::make_unique<core::CompositeCommand>(tr("Delete plot thread"));
    for (const core::Document* tagged : app::documentsWithPlotThread(*project, threadId)) {
        // The search returns const documents, while the command needs a mutable one, so each is
        // fetched again by id.
        auto* document = project->findAs<core::Document>(tagged->id());
        std::vector<QString> ids = document->plotThreadIds();
        std::erase(ids, threadId);
        step->add(std::make_unique<core::SetDocumentPlotThreadsCommand>(document, std::move(ids)));
        // Queued so that the refresh below takes these scenes out of the caches.
        unfollowed_.touchObject(document->id());
    }
    step->add(std::make_unique<core::SetPlotThreadsCommand>(project, std::move(threads)));
    workspace_->undoStack().push(std::move(step));
    Q_EMIT plotThreadsChanged();
    refresh();
}

void PlotThreadsPanel::renameThread(const QString& threadId)
{
    if (!workspace_ || threadId.isEmpty() || !prompts_.text)
        return;
    const std::optional<QString> before =
        threadName(workspace_->project()->plotThreads(), threadId);
    // No value means the thread is already gone; an empty name is passed on and can be edited.
    if (!before)
        return;
    const std::optional<QString> answer =
        prompts_.text(tr("Rename Thread"), tr("Thread name:"), *before);
    const QString name = answer ? answer->trimmed() : QString();
    if (name.isEmpty())
        return;
    changeThread(threadId, *before, [&name](core::PlotThread& thread) { thread.name = name; });
}

void PlotThreadsPanel::chooseThreadColour(const QString& threadId)
{
    if (!workspace_ || threadId.isEmpty() || !prompts_.colour)
        return;
    const std::vector<core::PlotThread>& threads = workspace_->project()->plotThreads();
    auto found = std::find_if(threads.begin(), threads.end(),
                              [&](const core::PlotThread& t) { return t.id == threadId; });
    if (found == threads.end())
        return;
    // Copied before the prompt, because the iterator points into the project's own list, which may
    // change while the dialog is open.
    const QString name = found->name;
    const QColor chosen = prompts_.colour(QColor::fromString(found->color), tr("Thread Colour"));
    if (!chosen.isValid())
        return;
    changeThread(threadId, name, [&chosen](core::PlotThread& thread) {
        // Stored as "#rrggbb", the same form as the palette entries; any transparency is dropped.
        thread.color = chosen.name(QColor::HexRgb);
    });
}

// Offers the project's entities in a list and links the thread to the one chosen. labels and ids
// run in parallel, and position 0 stands for no character with a null id, so choosing it clears
// the link.
void PlotThreadsPanel::chooseCharacterArc(const QString& threadId)
{
    if (!workspace_ || threadId.isEmpty() || !prompts_.item)
        return;
    const core::Project& project = *workspace_->project();
    const std::vector<core::PlotThread>& threads = project.plotThreads();
    auto found = std::find_if(threads.begin(), threads.end(),
                              [&](const core::PlotThread& t) { return t.id == threadId; });
    if (found == threads.end())
        return;
    const QString name = found->name;
    QStringList labels{tr("(none — plain plot line)")};
    std::vector<core::ContentId> ids{core::ContentId()};
    int current = 0;
    for (const core::ContentId& id : project.ids()) {
        const auto* entity = project.findAs<core::Entity>(id);
        if (!entity)
            continue;
        if (id == found->characterId)
            current = static_cast<int>(ids.size());
        labels.append(entity->name().isEmpty() ? tr("(unnamed)") : entity->name());
        ids.push_back(id);
    }
    // The answer comes back as text and indexOf() finds the first match, so equal names must be
    // made distinct. Labels and ids match up only as long as order and count stay the same.
    labels = app::disambiguateLabels(labels);
    const std::optional<QString> answer =
        prompts_.item(tr("Character Arc"), tr("Belongs to character:"), labels, current);
    if (!answer || !workspace_)
        return;
    const qsizetype index = labels.indexOf(*answer);
    const core::ContentId characterId =
        index >= 0 ? ids[static_cast<std::size_t>(index)] : core::ContentId();
    // The chosen character may have been deleted while the prompt was open. The null choice needs
    // no such check, and changeThread() checks the thread itself.
    if (!characterId.isNull()
        && !findAfterDialog<core::Entity>(workspace_, characterId, *answer, statusOf(this)))
        return;
    changeThread(threadId, name,
                 [&characterId](core::PlotThread& thread) { thread.characterId = characterId; });
}

// Adds or removes one tag on the current scene, as one undo step. A new tag goes to the end, so
// the scene's threads keep the order in which they were set.
void PlotThreadsPanel::setSceneThread(const QString& threadId, bool on)
{
    if (!workspace_ || currentDocument_.isNull() || threadId.isEmpty())
        return;
    auto* document = workspace_->project()->findAs<core::Document>(currentDocument_);
    if (!document)
        return;
    std::vector<QString> ids = document->plotThreadIds();
    const bool present = std::find(ids.begin(), ids.end(), threadId) != ids.end();
    // A checklist change that leaves the tag as it was, or a repeated call, pushes no command.
    if (on == present)
        return;
    if (on)
        ids.push_back(threadId);
    else
        std::erase(ids, threadId);
    workspace_->undoStack().push(
        std::make_unique<core::SetDocumentPlotThreadsCommand>(document, std::move(ids)));
    // The panel has to note its own edit as well, or the refresh below could miss it once another
    // scene is current.
    unfollowed_.touchObject(document->id());
    Q_EMIT plotThreadsChanged();
    refresh();
}

// On a scene row the key does nothing, so it neither deletes the scene nor removes its tag.
void PlotThreadsPanel::deleteCurrentRow()
{
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item || !item->data(0, SceneRole).toString().isEmpty())
        return;
    const QString threadId = item->data(0, Qt::UserRole).toString();
    if (!threadId.isEmpty())
        deleteThread(threadId);
}

// Builds the menu for the row under the pointer, which need not be the current one. A scene row
// can be opened, a thread row can be changed or deleted, and empty space offers just a new thread.
void PlotThreadsPanel::showContextMenu(const QPoint& position)
{
    QMenu menu;
    menu.addAction(tr("New Thread…"), this, [this] { newThread(); });
    if (QTreeWidgetItem* item = tree_->itemAt(position)) {
        // The ids are copied out of the item and captured by value, because a refresh deletes the
        // tree's items.
        const QString threadId = item->data(0, Qt::UserRole).toString();
        const QString scene = item->data(0, SceneRole).toString();
        if (!scene.isEmpty()) {
            menu.addAction(tr("Open Scene"), this, [this, scene] {
                Q_EMIT objectActivated(core::ContentId::fromString(scene));
            });
        } else if (!threadId.isEmpty()) {
            menu.addAction(tr("Rename…"), this, [this, threadId] { renameThread(threadId); });
            menu.addAction(tr("Set Colour…"), this,
                           [this, threadId] { chooseThreadColour(threadId); });
            menu.addAction(tr("Character Arc…"), this,
                           [this, threadId] { chooseCharacterArc(threadId); });
            menu.addSeparator();
            menu.addAction(tr("Delete"), this, [this, threadId] { deleteThread(threadId); });
        }
    }
    // For a scrolling view the position is relative to the viewport, so mapping it from the tree
    // itself could shift the menu.
    menu.exec(tree_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop
