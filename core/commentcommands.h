#pragma once
// The two edits of a comment: its content and state, and its target.

#include "core/command.h"
#include "core/comment.h"

#include <QDateTime>
#include <QString>

namespace ks::core {

// Edits the text, resolves or reopens, all under one label. Callers pass the values they
// keep unchanged as they are and the current time as updatedAt.
class SetCommentCommand : public Command
{
public:
    SetCommentCommand(Comment* comment, QString body, QString anchor, bool resolved,
                      QDateTime updatedAt);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    struct State
    {
        QString body;
        QString anchor;
        bool resolved = false;
        QDateTime updatedAt;
    };

    static State stateOf(const Comment& comment);
    static void install(Comment& comment, const State& state);

    Comment* comment_;
    State new_;
    State old_;
};

// Carries a comment over to another object (the entity merge uses it).
class SetCommentTargetCommand : public SetValueCommand<Comment, ContentId>
{
public:
    SetCommentTargetCommand(Comment* comment, ContentId newTarget);
};

} // namespace ks::core
