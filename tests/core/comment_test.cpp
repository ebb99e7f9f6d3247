/*
 * Checks the state of a new comment and the commands that edit it or move it to another target.
 * The edits run through the apply, revert, apply helper, with stateOf() as the snapshot and fixed
 * timestamps, so that the expected states can be written out in full. The last test pushes a move
 * onto an UndoStack to see that it is recorded even when the target stays the same.
 */
#include "core/comment.h"
#include "core/commentcommands.h"
#include "core/undostack.h"

#include "commandroundtrip.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

// Fixed UTC times keep the tests independent of the clock and the time zone. The milliseconds are
// not zero, so losing them would show.
const QDateTime created(QDate(2024, 3, 9), QTime(14, 5, 7, 123), Qt::UTC);
const QDateTime later = created.addSecs(3600);

// The order of these values must match the after tuple of the cases below. The times are written
// with milliseconds, since a coarser format would hide small differences.
auto stateOf(const Comment& c)
{
    return std::tuple{c.body().toStdString(), c.anchor().toStdString(), c.isResolved(),
                      c.updatedAt().toString(Qt::ISODateWithMs).toStdString(),
                      c.targetId().toString().toStdString()};
}

TEST(CommentTest, NewCommentStartsAnOpenThread)
{
    const Comment comment(numberedId(1), numberedId(2), QStringLiteral("Ann"),
                          QStringLiteral("Too long?"), created);
    EXPECT_EQ(static_cast<const ContentObject&>(comment).kind(), ObjectKind::Comment);
    EXPECT_EQ(comment.targetId(), numberedId(2));
    EXPECT_EQ(comment.author(), QStringLiteral("Ann"));
    EXPECT_EQ(comment.body(), QStringLiteral("Too long?"));
    EXPECT_EQ(comment.createdAt(), created);
    EXPECT_EQ(comment.updatedAt(), created);
    EXPECT_TRUE(comment.anchor().isEmpty());
    EXPECT_TRUE(comment.parentId().isNull());
    EXPECT_FALSE(comment.isResolved());
}

TEST(CommentCommandsTest, EditsRoundTripWithTheirLabels)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<Command>(Comment*)> make;
        const char* label;
        std::tuple<std::string, std::string, bool, std::string, std::string> after;
    };
    // An edit takes the time it is given as the new update time. A move takes none and leaves the
    // update time as it was, which is why its expected state holds the creation time.
    const std::string createdText = created.toString(Qt::ISODateWithMs).toStdString();
    const std::string laterText = later.toString(Qt::ISODateWithMs).toStdString();
    const std::string target = numberedId(2).toString().toStdString();
    const std::vector<Case> cases = {
        {"resolve",
         [](Comment* c) {
             // The comment's own body and anchor are passed back in, so only the resolved flag and
             // the update time may differ afterwards.
             return std::make_unique<SetCommentCommand>(c, c->body(), c->anchor(), true, later);
         },
         "Edit comment", {"Too long?", "", true, laterText, target}},
        {"edit text and anchor",
         [](Comment* c) {
             return std::make_unique<SetCommentCommand>(c, QStringLiteral("Cut it"),
                                                        QStringLiteral("the storm"), false,
                                                        later);
         },
         "Edit comment", {"Cut it", "the storm", false, laterText, target}},
        {"move to another target",
         [](Comment* c) { return std::make_unique<SetCommentTargetCommand>(c, numberedId(3)); },
         "Move comment",
         {"Too long?", "", false, createdText, numberedId(3).toString().toStdString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The command keeps a pointer to this comment, so each case has its own, and it outlives
        // the command.
        Comment comment(numberedId(1), numberedId(2), QStringLiteral("Ann"),
                        QStringLiteral("Too long?"), created);
        auto command = c.make(&comment);
        EXPECT_EQ(command->description(), QString::fromUtf8(c.label));
        const auto [before, after] =
            expectApplyRevertApply(*command, [&] { return stateOf(comment); });
        EXPECT_EQ(after, c.after);
    }
}

TEST(CommentCommandsTest, MovingToTheSameTargetIsStillAStep)
{
    Comment comment(numberedId(1), numberedId(2), QStringLiteral("Ann"), QString(), created);
    UndoStack stack;
    // The target is already this one, so the comment's data stays the same, yet the stack must
    // count one step and offer it for undo.
    stack.push(std::make_unique<SetCommentTargetCommand>(&comment, numberedId(2)));
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Move comment"));
    EXPECT_EQ(comment.targetId(), numberedId(2));
}

} // namespace
} // namespace ks::core
