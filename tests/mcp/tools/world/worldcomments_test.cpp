/*
 * Tests the comment tools through the server: listing threads, adding a comment, replying to one,
 * and resolving or reopening it. The fixture builds a project with comments in different states,
 * mounts a library with one more, and opens the project in a tool harness. Tables of calls compare
 * exact reply texts; after them the tests inspect the open project, the listing or the undo stack
 * for what the calls left behind. Calls in one test share a project, so a row may depend on the
 * rows before it.
 */
#include "mcp/tools/world/worldfixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>

namespace ks::app {
namespace {

using test::idText;
using test::mcpId;

// One listed comment of the fixture, written on 9 March 2024 by Ada.
QString line(int number, const QString& body, bool resolved = false, bool reply = false)
{
    // All parts go into one call of arg, so a percent sign with a digit inside the body is not
    // taken for another placeholder. A reply differs by its two leading blanks: line(11, "She is
    // 30.", true, true) starts with "  - [resolved] Ada".
    return QStringLiteral("%1- [%2] Ada (2024-03-09): %3 [id: %4]")
        .arg(reply ? "  " : "", resolved ? "resolved" : "open", body, idText(number));
}

class McpWorldCommentsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        world.entity(1, "Anna");
        world.entity(2, "Secret").setAiExcluded(true);
        world.document(3, "Chapter");
        world.entity(4, "Bram");
        // A thread counts as open while any comment in it is: 10 is an open root with a resolved
        // reply, 12 a resolved root whose reply 13 is open, and both are listed whole. Only 14,
        // resolved and without replies, is left out by default.
        world.comment(10, 1, "Check her age.", 0);
        world.comment(11, 1, "She is 30.", 5, 10).setResolved(true);
        world.comment(12, 1, "Old thread.", 10).setResolved(true);
        world.comment(13, 1, "Still\nunsure.", 11, 12);
        world.comment(14, 1, "Done long ago.", 20).setResolved(true);
        // Two ways of being hidden: 15 sits on an excluded object, 16 is excluded itself on a
        // visible one.
        world.comment(15, 2, "About the secret.", 0);
        world.comment(16, 3, "Hidden remark.", 0).setAiExcluded(true);
        world.comment(17, 99, "Orphan note.", 30);
        world.comment(18, 3, QString(100, 'a') + "\n" + QString(100, 'b'), 1);

        test::WorldBuilder library;
        library.entity(60, "Wyrm");
        library.comment(61, 60, "Lore check.", 2);
        test::mountLibrary(world.project(), library.take(), libraryDir);
        harness.open(world.take(), test::registerWorldAndCore);
    }

    core::Project& project() { return *harness.workspace->project(); }
    core::Comment* comment(int number) { return project().findAs<core::Comment>(mcpId(number)); }
    // The comment of the open project with that body.
    core::Comment* withBody(const QString& body)
    {
        // Comments made by the tools get ids the test cannot foresee, so they are found by their
        // text. The kind has to be tested first, because the static_cast checks nothing.
        for (const auto& [id, object] : project().objects())
            if (object->kind() == core::ObjectKind::Comment
                && static_cast<core::Comment&>(*object).body() == body)
                return static_cast<core::Comment*>(object.get());
        return nullptr;
    }

    // Declared before the harness so that it is destroyed after it: the library's folder outlives
    // the workspace that has it mounted.
    test::TempDir libraryDir;
    test::McpToolHarness harness;
};

TEST_F(McpWorldCommentsTest, ListsThreadsWithoutExcludedComments)
{
    // A line break becomes a blank and the text is cut after 160 characters: 100 + 1 + 59, then
    // three dots.
    const QString elided = QString(100, 'a') + " " + QString(59, 'b') + "...";
    test::expectCalls(harness, {
        {"open threads of the whole project", "list_comments", {}, true,
         QStringList{"## Anna", line(10, "Check her age."), line(11, "She is 30.", true, true),
                     line(12, "Old thread.", true), line(13, "Still unsure.", false, true),
                     "## Chapter", line(18, elided), "## Wyrm", line(61, "Lore check."),
                     "## (deleted object)", line(17, "Orphan note.")}
             .join('\n')},
        {"with resolved threads, for one target", "list_comments",
         {{"target", " ANNA "}, {"include_resolved", true}}, true,
         QStringList{line(10, "Check her age."), line(11, "She is 30.", true, true),
                     line(12, "Old thread.", true), line(13, "Still unsure.", false, true),
                     line(14, "Done long ago.", true)}
             .join('\n')},
        {"include_resolved must be the JSON true", "list_comments",
         {{"target_id", idText(3)}, {"include_resolved", "true"}}, true, line(18, elided)},
        {"a target without comments", "list_comments", {{"target", "Bram"}}, true,
         "No open comments on 'Bram' yet."},
        {"the same with resolved ones", "list_comments",
         {{"target", "Bram"}, {"include_resolved", true}}, true, "No comments on 'Bram' yet."},
        {"an excluded target", "list_comments", {{"target", "Secret"}}, false,
         "'Secret' is excluded from AI."},
        {"an unknown target", "list_comments", {{"target", "Nobody"}}, false,
         "No object named 'Nobody' exists."},
    });
}

TEST(McpWorldComments, SaysSoWhenThereAreNone)
{
    test::WorldBuilder world;
    world.entity(1, "Anna");
    world.comment(10, 1, "Fine.", 0).setResolved(true);
    test::McpToolHarness harness;
    harness.open(world.take(), test::registerWorldAndCore);
    test::expectCalls(harness, {
        {"only resolved threads", "list_comments", {}, true,
         "No open comments; pass include_resolved to see resolved threads."},
        {"asking for them", "list_comments", {{"include_resolved", true}}, true,
         "## Anna\n" + line(10, "Fine.", true)},
    });
    // Excluded without a tool call, the comment is not even hinted at: the reply is the one for a
    // project without comments.
    harness.workspace->project()->find(mcpId(10))->setAiExcluded(true);
    test::expectCalls(harness, {
        {"none visible at all", "list_comments", {{"include_resolved", true}}, true,
         "No comments yet."},
    });
}

TEST_F(McpWorldCommentsTest, AddComment)
{
    test::expectCalls(harness, {
        {"no target", "add_comment", {{"body", "x"}}, false,
         "add_comment needs \"target\" (or \"target_id\")."},
        {"no body", "add_comment", {{"target", "Anna"}, {"body", "  "}}, false,
         "add_comment needs a non-empty \"body\"."},
        {"an excluded target", "add_comment", {{"target", "Secret"}, {"body", "x"}}, false,
         "'Secret' is excluded from AI."},
        {"by id, blank author, with anchor", "add_comment",
         {{"target_id", idText(3)}, {"body", " Tighten this. "}, {"author", " "},
          {"anchor", " the door "}},
         true, "Added a comment by Claude on 'Chapter'."},
    });
    const core::Comment* chapterComment = withBody("Tighten this.");
    ASSERT_NE(chapterComment, nullptr);
    EXPECT_EQ(chapterComment->targetId(), mcpId(3));
    EXPECT_EQ(chapterComment->body(), "Tighten this.");
    EXPECT_EQ(chapterComment->anchor(), "the door");
    EXPECT_EQ(chapterComment->author(), "Claude");
    EXPECT_TRUE(chapterComment->parentId().isNull());
    EXPECT_FALSE(chapterComment->isResolved());
    EXPECT_EQ(chapterComment->createdAt().timeSpec(), Qt::UTC);
    EXPECT_EQ(chapterComment->updatedAt(), chapterComment->createdAt());

    test::expectCalls(harness, {
        {"on a library object", "add_comment",
         {{"target", "wyrm"}, {"body", "Canon?"}, {"author", "Eve"}}, true,
         "Added a comment by Eve on 'Wyrm'."},
    });
    // The target stays in the library while the comment is stored in the open project; listing
    // Wyrm then merges the comments of both.
    const core::Comment* libraryComment = withBody("Canon?");
    ASSERT_NE(libraryComment, nullptr);
    EXPECT_EQ(libraryComment->targetId(), mcpId(60)) << "kept in the open project";
    const QString listed = harness.call("list_comments", {{"target", "Wyrm"}}).text;
    // The new comment carries the day of the run, so the check stops before its date and resumes
    // after it.
    EXPECT_TRUE(listed.startsWith(line(61, "Lore check.") + "\n- [open] Eve ("))
        << listed.toStdString();
    EXPECT_TRUE(listed.endsWith("): Canon? [id: " + libraryComment->id().toString() + "]"));
}

TEST_F(McpWorldCommentsTest, ReplyJoinsTheThreadOfTheRoot)
{
    const QString need = "reply_comment needs \"comment\" (the id shown by list_comments).";
    // The refusals tell apart a text that is no id, an id of another kind of object, and a comment
    // that exists but may not be changed. The last row answers 11, itself a reply to 10; the new
    // comment must get the root 10 as its parent, not 11.
    test::expectCalls(harness, {
        {"no comment", "reply_comment", {{"body", "x"}}, false, need},
        {"no body", "reply_comment", {{"comment", idText(10)}}, false,
         "reply_comment needs a non-empty \"body\"."},
        {"not an id", "reply_comment", {{"comment", "abc"}, {"body", "x"}}, false,
         "'abc' is not a valid comment id."},
        {"an entity's id", "reply_comment", {{"comment", idText(1)}, {"body", "x"}}, false,
         "No comment with id '" + idText(1) + "' exists in this project."},
        {"a library comment", "reply_comment", {{"comment", idText(61)}, {"body", "x"}}, false,
         "Comment '" + idText(61) + "' lives in a mounted library; this server edits only the "
         "open project."},
        {"a comment on an excluded object", "reply_comment",
         {{"comment", idText(15)}, {"body", "x"}}, false,
         "'" + idText(15) + "' is excluded from AI and cannot be changed."},
        {"a comment excluded itself", "reply_comment", {{"comment", idText(16)}, {"body", "x"}},
         false, "'" + idText(16) + "' is excluded from AI and cannot be changed."},
        {"a reply to a reply", "reply_comment", {{"comment", idText(11)}, {"body", " Agreed. "}},
         true, "Added a reply by Claude."},
    });
    const core::Comment* reply = withBody("Agreed.");
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->parentId(), mcpId(10));
    EXPECT_EQ(reply->targetId(), mcpId(1));
    EXPECT_EQ(reply->body(), "Agreed.");
    const QStringList lines = harness.call("list_comments", {{"target", "Anna"}}).text.split('\n');
    // Two threads are listed, with the new reply in the first: 10, 11, Agreed, 12, 13. The
    // assertion stops the test before at() could read past the end.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(1), line(11, "She is 30.", true, true));
    // The date is matched by shape only, since the reply was written just now; being third proves
    // that it joined the end of its thread and not the end of the list.
    EXPECT_TRUE(QRegularExpression("^  - \\[open\\] Claude \\(\\d{4}-\\d\\d-\\d\\d\\): Agreed\\. "
                                   "\\[id: " + reply->id().toString() + "\\]$")
                    .match(lines.at(2))
                    .hasMatch())
        << lines.at(2).toStdString();
    EXPECT_EQ(lines.at(3), line(12, "Old thread.", true));
}

TEST_F(McpWorldCommentsTest, ResolveAndReopen)
{
    // The rows run in order on comment 10: open, resolved, still resolved, open, still open.
    // Leaving "resolved" out means true, but a value other than the JSON true, such as "yes", asks
    // for reopening. An id in braces is accepted.
    test::expectCalls(harness, {
        {"no comment", "resolve_comment", {}, false,
         "resolve_comment needs \"comment\" (the id shown by list_comments)."},
        {"a library comment", "resolve_comment", {{"comment", idText(61)}}, false,
         "Comment '" + idText(61) + "' lives in a mounted library; this server edits only the "
         "open project."},
        {"resolves by default", "resolve_comment", {{"comment", idText(10)}}, true,
         "Marked the comment resolved."},
        {"already resolved", "resolve_comment", {{"comment", idText(10)}, {"resolved", true}},
         true, "That comment is already resolved."},
        {"reopen", "resolve_comment", {{"comment", idText(10)}, {"resolved", false}}, true,
         "Reopened the comment."},
        {"anything but true reopens", "resolve_comment",
         {{"comment", "{" + idText(10) + "}"}, {"resolved", "yes"}}, true,
         "That comment is already open."},
        {"only the addressed comment changes", "resolve_comment", {{"comment", idText(12)}},
         true, "That comment is already resolved."},
    });
    // Two of the calls changed something, the first resolve and the reopening; calls that find the
    // state already reached push no step.
    EXPECT_EQ(harness.workspace->undoStack().count(), 2);
    EXPECT_FALSE(comment(10)->isResolved());
    // 13 is an open reply under 12; addressing the resolved root must not touch it.
    EXPECT_FALSE(comment(13)->isResolved());
    EXPECT_EQ(comment(10)->body(), "Check her age.");
    EXPECT_GT(comment(10)->updatedAt(), comment(10)->createdAt());
    // Takes back the reopening, the last step, so 10 is resolved again, and the reloaded project
    // must agree.
    ASSERT_TRUE(harness.call("undo_last").ok);
    EXPECT_TRUE(comment(10)->isResolved());
    EXPECT_TRUE(harness.reopened()->project()->findAs<core::Comment>(mcpId(10))->isResolved());
}

} // namespace
} // namespace ks::app
