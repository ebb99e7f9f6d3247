/*
 * Shows comment threads as a tree with one group per commented object, and turns the user's
 * actions on them into commands on the workspace's undo stack. refresh() rebuilds the rows from
 * the workspace. Each row keeps ids rather than pointers, and the context menu, the Delete key and
 * a double-click read them back. Adding, replying, editing, resolving and deleting all end in
 * afterChange(), which emits commentsChanged and rebuilds the tree. Questions go through prompts_,
 * and what a question was about is looked up again afterwards, since it may be gone by then.
 * setSession() supplies the workspace, and a null one leads to the empty page.
 */
#include "desktop/editor/commentspanel.h"

#include "app/formats/objecttitle.h"
#include "app/storage/assets.h"
#include "app/storage/mountedlibraries.h"
#include "app/storage/workspace.h"
#include "app/text/commentthreads.h"
#include "core/command.h"
#include "core/comment.h"
#include "core/commentcommands.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/frame/emptystatewidget.h"
#include "desktop/frame/icons.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/modalprompts.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace ks::desktop {

namespace {

// Comment rows set both roles and group rows only kTargetRole, which is how the Delete key and the
// context menu tell them apart.
constexpr int kCommentRole = Qt::UserRole;
constexpr int kTargetRole = Qt::UserRole + 1;
// The limit includes the ellipsis: a line of 130 characters becomes 99 characters plus the
// ellipsis.
constexpr qsizetype kSummaryLength = 100;

// The body is trimmed before the first line is cut out, so leading blank lines cannot make the
// summary empty: "\n\nFix this\nand that" gives "Fix this".
QString summaryOf(const QString& body)
{
    QString line = body.trimmed();
    const qsizetype feed = line.indexOf(QLatin1Char('\n'));
    if (feed >= 0)
        line.truncate(feed);
    if (line.size() > kSummaryLength)
        line = line.left(kSummaryLength - 1) + QChar(0x2026);
    return line;
}

// A null item, as when the tree has no current row, gives a default id, so callers test the id and
// not the item.
ks::core::ContentId idAt(const QTreeWidgetItem* item, int role)
{
    if (item == nullptr)
        return {};
    return ks::core::ContentId::fromString(item->data(0, role).toString());
}

} // namespace

QString commentAuthorName()
{
    QString name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = CommentsPanel::tr("You");
    return name;
}

// Works in passes over the whole list until one adds nothing, so the list may hold replies before
// their parents. With C (reply to B) listed before B (reply to A) and id A, the first pass adds B,
// the second adds C and the third ends the loop. The id itself is in the result from the start.
std::set<ks::core::ContentId> commentSubtreeIds(const ks::core::Project& project,
                                                const ks::core::ContentId& id)
{
    std::set<ks::core::ContentId> ids{id};
    const ks::app::CommentList comments = ks::app::projectComments(project);
    bool added = true;
    while (added) {
        added = false;
        for (const ks::core::Comment* comment : comments) {
            // insert() reports true only for an id not yet in the set, so even parents that form a
            // cycle cannot keep the loop going.
            if (ids.contains(comment->parentId()) && ids.insert(comment->id()).second)
                added = true;
        }
    }
    return ids;
}

CommentsPanel::CommentsPanel(QWidget* parent)
    : QWidget(parent), prompts_(PanelPrompts::dialogs())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout;
    auto* add = new QToolButton(this);
    add->setAutoRaise(true);
    add->setIcon(ui::icon(ui::Add));
    add->setToolTip(tr("Add Comment… — add a comment on the selected object"));
    showResolved_ = new QCheckBox(tr("Show resolved"), this);
    showResolved_->setToolTip(tr("Include resolved threads in the list"));
    tools->addWidget(add);
    tools->addStretch();
    tools->addWidget(showResolved_);
    layout->addLayout(tools);

    pages_ = new QStackedWidget(this);
    tree_ = new QTreeWidget(pages_);
    tree_->setColumnCount(1);
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* empty = new EmptyStateWidget(tr("No comments yet."), QString(), pages_);
    // The order matters: refresh() and isShowingEmptyState() take page 0 for the tree and page 1
    // for the empty state.
    pages_->addWidget(tree_);
    pages_->addWidget(empty);
    layout->addWidget(pages_, 1);

    connect(add, &QToolButton::clicked, this, [this] { addComment(); });
    connect(showResolved_, &QCheckBox::toggled, this, [this] { refresh(); });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
    auto* remove = new QShortcut(QKeySequence::Delete, tree_);
    // The key works only while the tree itself has the focus, so Delete pressed in another widget
    // never reaches a comment.
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, [this] {
        const ks::core::ContentId id = idAt(tree_->currentItem(), kCommentRole);
        if (!id.isNull() && projectComment(id) != nullptr)
            deleteComment(id);
    });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Group rows and comment rows both carry the target, so a double-click on either opens the
        // commented object.
        const ks::core::ContentId target = idAt(item, kTargetRole);
        if (!target.isNull())
            Q_EMIT objectActivated(target);
    });
}

CommentsPanel::~CommentsPanel() = default;

void CommentsPanel::setPrompts(PanelPrompts prompts)
{
    prompts_ = std::move(prompts);
}

// The workspace is not owned. currentDocument_ keeps its value across sessions, so addComment()
// checks that it is found before using it.
void CommentsPanel::setSession(ks::app::Workspace* workspace)
{
    workspace_ = workspace;
    refresh();
}

void CommentsPanel::setCurrentDocument(const ks::core::ContentId& id)
{
    currentDocument_ = id;
}

bool CommentsPanel::isShowingEmptyState() const
{
    return pages_->currentIndex() == 1;
}

ks::core::Comment* CommentsPanel::projectComment(const ks::core::ContentId& id) const
{
    return findAgain<ks::core::Comment>(workspace_, id);
}

// Needs a workspace with a project, which refresh() and replyTo() check before calling. An
// untitled object is named by its kind in parentheses.
QString CommentsPanel::targetLabel(const ks::core::ContentId& target) const
{
    const ks::core::ContentObject* object =
        std::as_const(workspace_->libraries()).findObject(*workspace_->project(), target);
    if (object == nullptr)
        return tr("(deleted object)");
    const QString title = ks::app::objectTitle(object);
    if (!title.isEmpty())
        return title;
    return QStringLiteral("(%1)").arg(ks::core::objectKindToString(object->kind()));
}

// Deletes every row and builds new ones, so no QTreeWidgetItem pointer may be kept across a call,
// and the current row is lost.
void CommentsPanel::refresh()
{
    tree_->clear();
    if (workspace_ == nullptr || workspace_->project() == nullptr) {
        pages_->setCurrentIndex(1);
        return;
    }
    const ks::app::CommentList comments =
        ks::app::collectComments(workspace_->libraries(), *workspace_->project());
    for (const ks::core::ContentId& target : ks::app::commentTargets(comments)) {
        std::vector<ks::app::CommentThread> threads =
            ks::app::commentThreadsFor(comments, target);
        if (!showResolved_->isChecked()) {
            // Threads are dropped whole: one that stays shows all its replies, with resolved ones
            // marked as such.
            std::erase_if(threads,
                          [](const auto& thread) { return !ks::app::isThreadOpen(thread); });
        }
        if (threads.empty())
            continue;
        auto* group = new QTreeWidgetItem(tree_);
        QString label = targetLabel(target);
        // Counted over the unfiltered list, so the check box does not change the number.
        const int open = ks::app::countOpenComments(comments, target);
        if (open > 0)
            label += tr("  (%1 open)").arg(open);
        group->setText(0, label);
        QFont bold = group->font(0);
        bold.setWeight(QFont::Bold);
        group->setFont(0, bold);
        group->setData(0, kTargetRole, target.toString());

        // Captures the loop's target by reference, so it may be used only within this iteration.
        auto fill = [&](QTreeWidgetItem* item, const ks::core::Comment& comment) {
            // One arg() call fills all places in a single pass, so a "%1" typed in a comment or an
            // author name stays as it is. Chained calls would replace it.
            item->setText(0, tr("%1%2 · %3 — %4")
                                 .arg(comment.isResolved() ? tr("[resolved] ") : QString(),
                                      comment.author(),
                                      comment.createdAt().toLocalTime().toString(
                                          QStringLiteral("yyyy-MM-dd hh:mm")),
                                      summaryOf(comment.body())));
            item->setToolTip(0, plainToolTip(comment.body()));
            item->setData(0, kCommentRole, comment.id().toString());
            item->setData(0, kTargetRole, target.toString());
        };
        for (const ks::app::CommentThread& thread : threads) {
            auto* root = new QTreeWidgetItem(group);
            fill(root, *thread.root);
            // Replies are direct children of the thread's first comment, so the tree is never
            // deeper than object, thread and reply.
            for (const ks::core::Comment* reply : thread.replies)
                fill(new QTreeWidgetItem(root), *reply);
            root->setExpanded(true);
        }
        group->setExpanded(true);
    }
    // No group means page 1, also when the filter hid every thread.
    pages_->setCurrentIndex(tree_->topLevelItemCount() == 0 ? 1 : 0);
}

void CommentsPanel::addComment()
{
    if (workspace_ == nullptr || workspace_->project() == nullptr)
        return;
    ks::core::ContentId target = currentDocument_;
    // The remembered document may have been deleted or belong to an earlier session; then the user
    // is asked instead.
    if (target.isNull()
        || std::as_const(workspace_->libraries()).findObject(*workspace_->project(), target)
               == nullptr)
        target = chooseTarget();
    if (!target.isNull())
        addCommentTo(target);
}

// Returns a null id when there is no project, nothing to choose from or no choice made;
// addComment() then does nothing.
ks::core::ContentId CommentsPanel::chooseTarget()
{
    if (workspace_ == nullptr || workspace_->project() == nullptr)
        return {};
    const ks::core::Project& project = *workspace_->project();
    const ks::app::MountedLibraries& libraries = workspace_->libraries();
    std::vector<std::pair<QString, ks::core::ContentId>> pairs;
    for (const ks::core::ContentId& id : libraries.allObjectIds(project)) {
        // The title is all the user sees in the list, so objects without one are left out.
        const QString title = ks::app::objectTitle(libraries.findObject(project, id));
        if (!title.isEmpty())
            pairs.emplace_back(title, id);
    }
    // Title and id are sorted together, because the answer comes back as an index into this order.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    if (pairs.empty()) {
        prompts_.inform(this, tr("Add Comment"),
                        tr("There are no documents or entities to comment on yet."));
        return {};
    }
    QStringList labels;
    for (const auto& pair : pairs)
        labels.append(pair.first);
    // The labels must keep the count and order of pairs: answer 2 means pairs[2].
    const auto chosen = prompts_.chooseItem(this, tr("Add Comment"), tr("Comment on:"),
                                            ks::app::disambiguateLabels(labels));
    // Checked before the cast below, where -1 would turn into a huge index.
    if (!chosen || *chosen < 0 || *chosen >= int(pairs.size()))
        return {};
    return pairs[std::size_t(*chosen)].second;
}

void CommentsPanel::addCommentTo(const ks::core::ContentId& target)
{
    replyTo(ks::core::ContentId(), target);
}

// Serves new threads and replies alike: a null commentId starts a thread. A reply needs the
// commented object as its target too, not just its parent comment.
void CommentsPanel::replyTo(const ks::core::ContentId& commentId,
                            const ks::core::ContentId& target)
{
    if (workspace_ == nullptr || workspace_->project() == nullptr || target.isNull())
        return;
    const bool reply = !commentId.isNull();
    // Taken before the question, because a target deleted meanwhile would only give "(deleted
    // object)".
    const QString about = reply ? tr("Comment") : targetLabel(target);
    const auto text = reply ? prompts_.askText(this, tr("Reply"), tr("Reply:"), QString())
                            : prompts_.askText(this, tr("Add Comment"), tr("Comment:"), QString());
    // Blank text counts as a cancelled question, but other text is stored untrimmed. The workspace
    // is tested again because setSession() may have cleared it while the question was open.
    if (!text || text->trimmed().isEmpty() || workspace_ == nullptr)
        return;
    // What the comment is about may have been deleted while the question was open.
    const bool targetThere = std::as_const(workspace_->libraries())
                                 .findObject(*workspace_->project(), target)
                             != nullptr;
    // A reply needs both its target and the comment it answers; a new thread needs only the
    // target.
    const bool there = targetThere && (!reply || projectComment(commentId) != nullptr);
    if (!stillThereAfterDialog(there, about, statusOf(this)))
        return;
    auto comment = std::make_unique<ks::core::Comment>(ks::core::ContentId::generate(), target,
                                                       commentAuthorName(), *text,
                                                       QDateTime::currentDateTimeUtc());
    // Must come before the push, which moves the comment into the command and leaves this pointer
    // null.
    if (reply)
        comment->setParentId(commentId);
    workspace_->undoStack().push(
        std::make_unique<ks::core::AddObjectCommand>(workspace_->project(), std::move(comment)));
    afterChange();
}

void CommentsPanel::editComment(const ks::core::ContentId& id)
{
    // Used only to fill the question with the current text; the comment to change is looked up
    // afresh afterwards.
    const ks::core::Comment* shown = projectComment(id);
    if (shown == nullptr)
        return;
    const auto text = prompts_.askText(this, tr("Edit Comment"), tr("Comment:"), shown->body());
    if (!text)
        return;
    ks::core::Comment* comment =
        findAfterDialog<ks::core::Comment>(workspace_, id, tr("Comment"), statusOf(this));
    if (comment == nullptr)
        return;
    // Unchanged text pushes no command, so it leaves no empty undo step.
    if (*text == comment->body())
        return;
    // The command takes the whole state of the comment, so anchor and resolved flag are passed on
    // as they are.
    workspace_->undoStack().push(std::make_unique<ks::core::SetCommentCommand>(
        comment, *text, comment->anchor(), comment->isResolved(),
        QDateTime::currentDateTimeUtc()));
    afterChange();
}

// Asks nothing, so one lookup is enough. Only this comment's flag is set, not that of its replies,
// and body and anchor are passed on unchanged.
void CommentsPanel::setResolved(const ks::core::ContentId& id, bool resolved)
{
    ks::core::Comment* comment = projectComment(id);
    if (comment == nullptr)
        return;
    workspace_->undoStack().push(std::make_unique<ks::core::SetCommentCommand>(
        comment, comment->body(), comment->anchor(), resolved,
        QDateTime::currentDateTimeUtc()));
    afterChange();
}

void CommentsPanel::deleteComment(const ks::core::ContentId& id)
{
    if (projectComment(id) == nullptr)
        return;
    if (!prompts_.confirm(this, tr("Delete Comment"),
                          tr("Delete this comment and its replies? This cannot be redone "
                             "across a reload.")))
        return;
    if (!findAfterDialog<ks::core::Comment>(workspace_, id, tr("Comment"), statusOf(this)))
        return;
    ks::core::Project* project = workspace_->project();
    std::vector<std::unique_ptr<ks::core::Command>> removals;
    // Collected after the confirmation, so a reply that arrived while it was open is removed too.
    // The removals follow the order of the ids in the set, not parents before replies.
    for (const ks::core::ContentId& remove : commentSubtreeIds(*project, id))
        removals.push_back(std::make_unique<ks::core::RemoveObjectCommand>(project, remove));
    if (removals.size() == 1) {
        workspace_->undoStack().push(std::move(removals.front()));
    } else {
        // One composite makes the deletion one undo step: a comment with two replies gives three
        // removals that are undone together.
        workspace_->undoStack().push(std::make_unique<ks::core::CompositeCommand>(
            tr("Delete comment thread"), std::move(removals)));
    }
    afterChange();
}

// Called after each push made here. The panel does not watch the undo stack, so after an undo or
// redo someone else must call refresh().
void CommentsPanel::afterChange()
{
    Q_EMIT commentsChanged();
    refresh();
}

// Built for the current row: without one it offers only adding, and a group row also offers
// opening its object. A comment that projectComment() does not find can be replied to but not
// edited, resolved or deleted. The actions capture ids by value, since a refresh deletes the rows.
QMenu* CommentsPanel::createContextMenu()
{
    auto* menu = new QMenu(this);
    QTreeWidgetItem* item = tree_->currentItem();
    const ks::core::ContentId commentId = idAt(item, kCommentRole);
    const ks::core::ContentId target = idAt(item, kTargetRole);
    connect(menu->addAction(tr("Add Comment…")), &QAction::triggered, this,
            [this] { addComment(); });
    if (!commentId.isNull()) {
        connect(menu->addAction(tr("Reply…")), &QAction::triggered, this,
                [this, commentId, target] { replyTo(commentId, target); });
        if (const ks::core::Comment* comment = projectComment(commentId)) {
            connect(menu->addAction(tr("Edit…")), &QAction::triggered, this,
                    [this, commentId] { editComment(commentId); });
            // Captured with the label, so the click does what the entry said when the menu was
            // built.
            const bool resolved = comment->isResolved();
            connect(menu->addAction(resolved ? tr("Reopen") : tr("Resolve")),
                    &QAction::triggered, this,
                    [this, commentId, resolved] { setResolved(commentId, !resolved); });
            menu->addSeparator();
            connect(menu->addAction(tr("Delete")), &QAction::triggered, this,
                    [this, commentId] { deleteComment(commentId); });
        }
    }
    if (!target.isNull()) {
        menu->addSeparator();
        connect(menu->addAction(tr("Open Object")), &QAction::triggered, this,
                [this, target] { Q_EMIT objectActivated(target); });
    }
    return menu;
}

// The position only says where the menu opens, in viewport coordinates; the current row decides
// what it holds.
void CommentsPanel::showContextMenu(const QPoint& position)
{
    std::unique_ptr<QMenu> menu(createContextMenu());
    // exec() returns only after the chosen action has run, questions included, so the menu
    // outlives its own action and is deleted afterwards.
    menu->exec(tree_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop
