/*
 * Builds projects from short numeric notes and checks how their comments are gathered, grouped
 * into threads and counted. projectComments or collectComments first makes a flat list of comment
 * pointers, and commentThreadsFor then arranges those on one target into roots with flat reply
 * lists. The pointers lead into the projects, which must therefore outlive the lists and threads.
 * Broken parent links, loops and very long chains are covered as well as ordinary replies.
 */
#include "app/text/commentthreads.h"

#include "core/comment.h"

#include "projectbuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

using test::nid;

constexpr int doc = 100;
constexpr int other = 101;

struct Note
{
    int number;
    int parent;     // 0: none
    int minute;     // creation time, minutes after 10:00
    // 0 gives the comment an empty target id.
    int target = doc;
    bool resolved = false;
};

// Parents are set by id alone, so a note may name a parent added later, itself, or one that does
// not exist. The loop and lost-parent cases depend on this.
void addNotes(core::Project& project, const std::vector<Note>& notes)
{
    const QDateTime base(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    for (const Note& n : notes) {
        auto& comment = test::add<core::Comment>(project, nid(n.number),
                                                  n.target ? nid(n.target) : core::ContentId(),
                                                  "me", "text", base.addSecs(60 * n.minute));
        if (n.parent)
            comment.setParentId(nid(n.parent));
        comment.setResolved(n.resolved);
    }
}

int numberOf(const core::Comment* comment)
{
    // Reads the last twelve characters of the id as a decimal number, which reverses nid only
    // while nid writes its number there in decimal digits.
    return comment->id().toString().right(12).toInt();
}

// Each thread as its root's number followed by its replies' numbers.
std::vector<std::vector<int>> describe(const std::vector<CommentThread>& threads)
{
    std::vector<std::vector<int>> result;
    for (const CommentThread& thread : threads) {
        std::vector<int> numbers{numberOf(thread.root)};
        for (const core::Comment* reply : thread.replies)
            numbers.push_back(numberOf(reply));
        result.push_back(numbers);
    }
    return result;
}

TEST(CommentThreadsTest, ArrangesCommentsIntoThreads)
{
    struct Case
    {
        const char* name;
        std::vector<Note> notes;
        std::vector<std::vector<int>> expected;
    };
    // Within a thread, replies follow creation time: in the first case 2 answers 3 but was made at
    // minute 2, before 3 at minute 5, so the result is 1, 2, 3. Where a walk up the parents ends
    // in a loop, the expected root is the smallest id met on it. From 12 the walk meets 12, 3, 9,
    // 8 and 7, so its root is 3; from 9 it meets 9, 8 and 7, so its root is 7.
    const std::vector<Case> cases = {
        {"replies flattened in creation order, whatever their depth",
         {{1, 0, 0}, {3, 1, 5}, {2, 3, 2}}, {{1, 2, 3}}},
        {"roots created at the same instant by id", {{5, 0, 0}, {4, 0, 0}, {6, 4, 1}},
         {{4, 6}, {5}}},
        {"a reply whose parent is gone starts its own thread", {{1, 0, 0}, {2, 9, 1}},
         {{1}, {2}}},
        {"a reply to a comment on another object starts its own thread",
         {{1, 0, 0, other}, {2, 1, 1}}, {{2}}},
        {"replies to each other: the smaller id is the root", {{7, 8, 0}, {8, 7, 1}}, {{7, 8}}},
        {"a reply into a loop joins the loop's thread", {{7, 8, 0}, {8, 7, 1}, {9, 8, 2}},
         {{7, 8, 9}}},
        {"a comment that replies to itself is a root", {{3, 3, 0}, {4, 3, 1}}, {{3, 4}}},
        {"a reply into a loop with an id below the loop's is a root",
         {{7, 8, 0}, {8, 7, 1}, {2, 7, 2}}, {{7, 8}, {2}}},
        {"a chain into a loop: each comment's walk takes its own id and those after it",
         {{7, 8, 0}, {8, 7, 1}, {9, 8, 2}, {3, 9, 3}, {12, 3, 4}}, {{7, 8, 9}, {3, 12}}},
        {"comments on other objects are left out", {{1, 0, 0, other}}, {}},
        {"no comments", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project project;
        addNotes(project, c.notes);
        EXPECT_EQ(describe(commentThreadsFor(projectComments(project), nid(doc))), c.expected);
    }
}

TEST(CommentThreadsTest, LongReplyChainsFormOneThread)
{
    // Each comment answers the one before; walking every comment's chain up to its root
    // anew took time with the square of the length (minutes at this size).
    constexpr int length = 30'000;
    struct Case
    {
        const char* name;
        int firstParent; // the parent of the first comment: none, or the last one (a ring)
    };
    for (const Case& c : {Case{"a chain from one root", 0}, Case{"a ring", 1}}) {
        SCOPED_TRACE(c.name);
        // With a length of 3 the notes would be 3, then 2 answering 3, then 1 answering 2; in a
        // ring, 3 also answers 1. The chain has root 3 and replies 2, 1, while the ring has root 1
        // and replies 3, 2. That is why the last reply checked below is 1 for the chain and 2 for
        // the ring.
        std::vector<Note> notes;
        // Ids count down as comments are made, so that creation order is not id order:
        // the first comment made is number `length`, the last number 1.
        for (int i = 1; i <= length; ++i)
            notes.push_back({length + 1 - i, i == 1 ? c.firstParent : length + 2 - i, i});
        core::Project project;
        addNotes(project, notes);
        const auto threads = commentThreadsFor(projectComments(project), nid(doc));
        // Stops the test here on a wrong count, since the lines below index the first thread.
        ASSERT_EQ(threads.size(), 1u);
        // The root is the chain's first comment, or in a ring the smallest id.
        EXPECT_EQ(numberOf(threads[0].root), c.firstParent ? 1 : length);
        ASSERT_EQ(threads[0].replies.size(), std::size_t(length - 1));
        EXPECT_EQ(numberOf(threads[0].replies.back()), c.firstParent ? 2 : 1);
    }
}

TEST(CommentThreadsTest, OpenThreadsAndOpenCounts)
{
    struct Case
    {
        const char* name;
        std::vector<Note> notes;
        bool open;
        int openCount;
    };
    // One unresolved comment anywhere in a thread keeps it open, even under a resolved root. The
    // count is of open comments, not of open threads.
    const std::vector<Case> cases = {
        {"all open", {{1, 0, 0}, {2, 1, 1}, {3, 2, 2}}, true, 3},
        {"resolved root, open reply", {{1, 0, 0, doc, true}, {2, 1, 1}}, true, 1},
        {"open root, resolved reply", {{1, 0, 0}, {2, 1, 1, doc, true}}, true, 1},
        {"everything resolved", {{1, 0, 0, doc, true}, {2, 1, 1, doc, true}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project project;
        addNotes(project, c.notes);
        // An unresolved comment on another object must add neither a thread nor to the open count.
        addNotes(project, {{50, 0, 0, other}});
        const CommentList comments = projectComments(project);
        const auto threads = commentThreadsFor(comments, nid(doc));
        ASSERT_EQ(threads.size(), 1u);
        EXPECT_EQ(isThreadOpen(threads[0]), c.open);
        EXPECT_EQ(countOpenComments(comments, nid(doc)), c.openCount);
    }
    // A thread without any comments is not open.
    EXPECT_FALSE(isThreadOpen(CommentThread{}));
}

TEST(CommentThreadsTest, TargetsAndGatheringWithLibraries)
{
    test::TempDir folder;
    core::Project library;
    addNotes(library, {{1, 0, 0, other}, {2, 0, 0, other}});
    core::Project project;
    // Comment 1 exists in both projects with different targets, and comment 3 has no target, so
    // precedence and empty targets can be checked together.
    addNotes(project, {{1, 0, 0}, {3, 0, 0, 0}, {4, 0, 0}});
    MountedLibraries libraries;
    test::mountLibrary(folder, "lib", library, project, libraries);

    const CommentList all = collectComments(libraries, project);
    std::vector<int> numbers;
    for (const core::Comment* comment : all)
        numbers.push_back(numberOf(comment));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
    // Compares addresses, because the id alone would not tell which project the comment came from.
    EXPECT_EQ(all[0], project.find(nid(1))) << "an id in both is the project's comment";
    EXPECT_EQ(projectComments(project).size(), 3u);
    // Comment 1 counts with the project's target, 2 brings the library's, 3 adds nothing and 4
    // repeats the first, which leaves two distinct targets.
    EXPECT_EQ(commentTargets(all), (std::vector<core::ContentId>{nid(doc), nid(other)}));
    EXPECT_TRUE(commentTargets({}).empty());
}

} // namespace
} // namespace ks::app
