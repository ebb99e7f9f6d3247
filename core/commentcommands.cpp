/*
 * Swaps whole states in and out of a comment: apply() captures what it holds and installs the new
 * values, and revert() installs the capture, so it needs an apply() before it. Moving to another
 * target leaves that cycle to SetValueCommand and supplies just the getter, the setter and the
 * label.
 */
#include "core/commentcommands.h"

#include <QString>

namespace ks::core {

SetCommentCommand::SetCommentCommand(Comment* comment, QString body, QString anchor,
                                     bool resolved, QDateTime updatedAt)
    : comment_(comment),
      new_{std::move(body), std::move(anchor), resolved, std::move(updatedAt)}
{
}

SetCommentCommand::State SetCommentCommand::stateOf(const Comment& comment)
{
    // The values are positional and must follow the member order of State.
    return {comment.body(), comment.anchor(), comment.isResolved(), comment.updatedAt()};
}

void SetCommentCommand::install(Comment& comment, const State& state)
{
    comment.setBody(state.body);
    comment.setAnchor(state.anchor);
    comment.setResolved(state.resolved);
    comment.setUpdatedAt(state.updatedAt);
}

void SetCommentCommand::apply()
{
    // Must precede install, which overwrites what is captured here.
    old_ = stateOf(*comment_);
    install(*comment_, new_);
}

void SetCommentCommand::revert()
{
    install(*comment_, old_);
}

QString SetCommentCommand::description() const
{
    return QStringLiteral("Edit comment");
}

SetCommentTargetCommand::SetCommentTargetCommand(Comment* comment, ContentId newTarget)
    : SetValueCommand(
          comment, newTarget, [](const Comment& c) { return c.targetId(); },
          [](Comment& c, ContentId id) { c.setTargetId(id); }, QStringLiteral("Move comment"))
{
}

} // namespace ks::core

namespace ks::core {

void SetCommentCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(comment_->id());
}

} // namespace ks::core
