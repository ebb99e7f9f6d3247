/*
 * Turns JSON tool calls into comment threads on project objects: each handler reads its arguments,
 * finds the object or comment concerned and answers with a success flag and a text. Listing
 * gathers comments from the project and its mounted libraries, drops the hidden ones, then groups
 * and prints them. Replying and resolving instead look up one comment in the open project, under
 * the same hiding rule, by the id that the listing prints. Changes go onto the undo stack as
 * commands after the checks have passed, so a refused call leaves the project as it was.
 */
#include "mcp/tools/world/worldcomments.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "app/text/commentthreads.h"
#include "core/comment.h"
#include "core/commentcommands.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "mcp/server/worldlookup.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

namespace ks::app {

namespace {

// Limits the body text in a listing line; the stored comment keeps its full length.
constexpr qsizetype bodyLimit = 160;

// An absent or empty author falls back to a fixed name, so comments and replies made here never
// have an empty one.
QString authorArgument(const QJsonObject& arguments)
{
    const QString author = stringArgument(arguments, QStringLiteral("author"));
    return author.isEmpty() ? QStringLiteral("Claude") : author;
}

// Every comment the agent may see: those of the project and its libraries, less the
// comments excluded from AI and those on an existing object that is excluded from AI.
CommentList visibleComments(Workspace& workspace)
{
    const core::Project& project = *workspace.project();
    const MountedLibraries& libraries = workspace.libraries();
    CommentList visible;
    for (const core::Comment* comment : collectComments(libraries, project)) {
        if (comment->aiExcluded())
            continue;
        // A target that no longer exists gives null here and does not hide its comment. That is
        // why the full listing needs a heading for deleted objects.
        const core::ContentObject* target = libraries.findObject(project, comment->targetId());
        if (target && target->aiExcluded())
            continue;
        visible.push_back(comment);
    }
    return visible;
}

QString commentLine(const core::Comment& comment, bool isReply)
{
    // The six texts go into one arg call, which fills the places in a single pass. A body that
    // itself contains "%1" is therefore printed as typed and not filled in by a later value.
    return QStringLiteral("%1- [%2] %3 (%4): %5 [id: %6]")
        .arg(isReply ? QStringLiteral("  ") : QString(),
             comment.isResolved() ? QStringLiteral("resolved") : QStringLiteral("open"),
             comment.author(), comment.createdAt().date().toString(QStringLiteral("yyyy-MM-dd")),
             elideText(comment.body(), bodyLimit), comment.id().toString());
}

// Filters whole threads, not single comments: once a thread counts as open, its root and replies
// are all printed, each with its own state. Lines are appended and the list is not cleared, so a
// caller that passes an empty list can tell from its emptiness that no thread qualified.
void appendThreadLines(const std::vector<CommentThread>& threads, bool includeResolved,
                       QStringList& lines)
{
    for (const CommentThread& thread : threads) {
        if (!includeResolved && !isThreadOpen(thread))
            continue;
        lines.append(commentLine(*thread.root, false));
        for (const core::Comment* reply : thread.replies)
            lines.append(commentLine(*reply, true));
    }
}

// The comment of the open project with that id, which the agent may change.
core::Comment* findCommentById(Workspace& workspace, const QString& idText, QString& error)
{
    // Text that is no id becomes a null id and is refused before the search, so the agent can tell
    // a malformed id from one that matches nothing.
    const core::ContentId id = parseObjectId(idText);
    if (id.isNull()) {
        error = QStringLiteral("'%1' is not a valid comment id.").arg(idText);
        return nullptr;
    }
    core::Project& project = *workspace.project();
    // The project is asked first, and libraries are searched just for ids it does not hold. An id
    // that belongs to a project object of another kind passes both branches and ends at the last
    // message, as an unknown id does.
    if (core::ContentObject* object = project.find(id)) {
        if (object->kind() == core::ObjectKind::Comment) {
            // The cast is valid because the kind was tested just above; keep the two together.
            auto* comment = static_cast<core::Comment*>(object);
            // A comment listings hide stays out of reach of changes too.
            const core::ContentObject* target =
                workspace.libraries().findObject(project, comment->targetId());
            if (comment->aiExcluded() || (target && target->aiExcluded())) {
                error = excludedMessage(idText, true);
                return nullptr;
            }
            return comment;
        }
    } else if (workspace.libraries().findObject(project, id)) {
        error = QStringLiteral("Comment '%1' lives in a mounted library; this server edits only "
                               "the open project.")
                    .arg(idText);
        return nullptr;
    }
    error = QStringLiteral("No comment with id '%1' exists in this project.").arg(idText);
    return nullptr;
}

} // namespace

McpToolResult addCommentTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString target = stringArgument(arguments, QStringLiteral("target"));
    const QString targetId = stringArgument(arguments, QStringLiteral("target_id"));
    if (target.isEmpty() && targetId.isEmpty())
        return {false, QStringLiteral("add_comment needs \"target\" (or \"target_id\").")};
    const QString body = stringArgument(arguments, QStringLiteral("body"));
    if (body.isEmpty())
        return {false, QStringLiteral("add_comment needs a non-empty \"body\".")};
    QString error;
    // Where the target comes from is not checked here: the comment receives its id and is added to
    // the open project either way. On failure the lookup's own error text is the answer.
    const SourcedObject sourced =
        resolveObject(workspace, {target, targetId, false, false, false}, error);
    if (!sourced.object)
        return {false, error};
    const QString author = authorArgument(arguments);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto comment = std::make_unique<core::Comment>(core::ContentId::generate(),
                                                   sourced.object->id(), author, body, now);
    // The anchor is optional and has to be set now, while this function still owns the comment.
    if (const QString anchor = stringArgument(arguments, QStringLiteral("anchor"));
        !anchor.isEmpty())
        comment->setAnchor(anchor);
    // Ownership passes to the command, so the local pointer is empty afterwards. The answer below
    // is built from the author and the target instead.
    workspace.undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace.project(), std::move(comment)));
    return {true, QStringLiteral("Added a comment by %1 on '%2'.")
                      .arg(author, objectTitle(sourced.object))};
}

McpToolResult listCommentsTool(Workspace& workspace, const QJsonObject& arguments)
{
    // A missing value or one that is not a JSON boolean counts as false, so the string "true"
    // still lists open threads only.
    const bool includeResolved =
        arguments.value(QStringLiteral("include_resolved")).toBool(false);
    // Hidden comments are removed before any grouping, so the listing for one target and the full
    // listing follow the same rule.
    const CommentList comments = visibleComments(workspace);
    const QString target = stringArgument(arguments, QStringLiteral("target"));
    const QString targetId = stringArgument(arguments, QStringLiteral("target_id"));
    QStringList lines;
    if (!target.isEmpty() || !targetId.isEmpty()) {
        QString error;
        const SourcedObject sourced =
            resolveObject(workspace, {target, targetId, false, false, false}, error);
        if (!sourced.object)
            return {false, error};
        appendThreadLines(commentThreadsFor(comments, sourced.object->id()), includeResolved,
                          lines);
        // No lines can also mean that each thread was filtered out, so the word "open" appears in
        // the message unless resolved threads were asked for.
        if (lines.isEmpty())
            return {true, QStringLiteral("No %1comments on '%2' yet.")
                              .arg(includeResolved ? QString() : QStringLiteral("open "),
                                   objectTitle(sourced.object))};
        return {true, lines.join(QLatin1Char('\n'))};
    }
    const core::Project& project = *workspace.project();
    for (const core::ContentId& id : commentTargets(comments)) {
        QStringList threadLines;
        // A separate list per target lets the heading wait until there is something to put under
        // it: an object with three resolved threads and no open one gets no heading by default.
        appendThreadLines(commentThreadsFor(comments, id), includeResolved, threadLines);
        if (threadLines.isEmpty())
            continue;
        // The lookup covers libraries too, because the comments came from there as well. An empty
        // title is shown as a deleted object, which keeps its threads in the listing.
        QString title = objectTitle(workspace.libraries().findObject(project, id));
        if (title.isEmpty())
            title = QStringLiteral("(deleted object)");
        lines.append(QStringLiteral("## %1").arg(title));
        lines.append(threadLines);
    }
    if (!lines.isEmpty())
        return {true, lines.join(QLatin1Char('\n'))};
    return {true, includeResolved ? QStringLiteral("No comments yet.")
                                  : QStringLiteral("No open comments; pass include_resolved to "
                                                   "see resolved threads.")};
}

McpToolResult replyCommentTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString idText = stringArgument(arguments, QStringLiteral("comment"));
    if (idText.isEmpty())
        return {false,
                QStringLiteral("reply_comment needs \"comment\" (the id shown by list_comments).")};
    const QString body = stringArgument(arguments, QStringLiteral("body"));
    if (body.isEmpty())
        return {false, QStringLiteral("reply_comment needs a non-empty \"body\".")};
    QString error;
    // The lookup refuses hidden comments and those in libraries, so a reply cannot reach a thread
    // that the agent may not change.
    const core::Comment* original = findCommentById(workspace, idText, error);
    if (!original)
        return {false, error};
    // Threads stay one level deep. If B answers A, a reply to B gets A as its parent, so the new
    // comment is a sibling of B and not its child.
    const core::ContentId parentId =
        original->parentId().isNull() ? original->id() : original->parentId();
    const QString author = authorArgument(arguments);
    // The target is taken from the original comment, so that the reply is grouped under the same
    // object as its thread.
    auto reply = std::make_unique<core::Comment>(core::ContentId::generate(),
                                                 original->targetId(), author, body,
                                                 QDateTime::currentDateTimeUtc());
    reply->setParentId(parentId);
    workspace.undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace.project(), std::move(reply)));
    return {true, QStringLiteral("Added a reply by %1.").arg(author)};
}

McpToolResult resolveCommentTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString idText = stringArgument(arguments, QStringLiteral("comment"));
    if (idText.isEmpty())
        return {false, QStringLiteral(
                           "resolve_comment needs \"comment\" (the id shown by list_comments).")};
    QString error;
    // The state changes on exactly the comment named, be it a root or a reply; there is no step up
    // to the thread's root as there is when replying.
    core::Comment* comment = findCommentById(workspace, idText, error);
    if (!comment)
        return {false, error};
    // Leaving the argument out means resolve. A value that is present but not a boolean, such as
    // null, reads as false and so means reopen.
    const QJsonValue resolvedValue = arguments.value(QStringLiteral("resolved"));
    const bool wanted = resolvedValue.isUndefined() ? true : resolvedValue.toBool(false);
    // A request for the current state succeeds without a command, so it adds no undo step that
    // changes nothing.
    if (comment->isResolved() == wanted)
        return {true, wanted ? QStringLiteral("That comment is already resolved.")
                             : QStringLiteral("That comment is already open.")};
    // The command takes body, anchor and state together, so the current body and anchor are handed
    // back to keep them unchanged.
    workspace.undoStack().push(std::make_unique<core::SetCommentCommand>(
        comment, comment->body(), comment->anchor(), wanted, QDateTime::currentDateTimeUtc()));
    return {true, wanted ? QStringLiteral("Marked the comment resolved.")
                         : QStringLiteral("Reopened the comment.")};
}

} // namespace ks::app
