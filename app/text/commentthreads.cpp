#include "app/text/commentthreads.h"

#include "app/storage/mountedlibraries.h"
#include "core/comment.h"
#include "core/project.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

namespace ks::app {

namespace {

const core::Comment* asComment(const core::ContentObject* object)
{
    return object && object->kind() == core::ObjectKind::Comment
               ? static_cast<const core::Comment*>(object)
               : nullptr;
}

bool createdBefore(const core::Comment* a, const core::Comment* b)
{
    if (a->createdAt() != b->createdAt())
        return a->createdAt() < b->createdAt();
    return a->id() < b->id();
}

// The root of each comment (in the order given), following parent links within the
// comments of one target. A walk that comes back to a comment it passed (the links form a
// loop) ends at the smallest id it visited. Every comment is walked over once: the roots
// found are kept and a later walk stops where it meets one, so a chain of replies of any
// length costs its length, not its square.
std::vector<core::ContentId> rootsOf(const CommentList& comments)
{
    std::map<core::ContentId, std::size_t> indexOf;
    for (std::size_t i = 0; i < comments.size(); ++i)
        indexOf.emplace(comments[i]->id(), i);

    enum class State : std::uint8_t { Unknown, OnPath, Known };
    std::vector<State> state(comments.size(), State::Unknown);
    std::vector<core::ContentId> roots(comments.size());
    // Whether the walk from the comment ends in a loop rather than at a comment without a
    // parent: then each comment before the loop adds its own id to those the walk visits.
    std::vector<bool> endsInLoop(comments.size(), false);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < comments.size(); ++start) {
        if (state[start] == State::Known)
            continue;
        path.clear();
        std::size_t current = start;
        core::ContentId root;
        bool loop = false;
        for (;;) {
            if (state[current] == State::Known) {
                root = roots[current];
                loop = endsInLoop[current];
                break;
            }
            if (state[current] == State::OnPath) {
                // The comments from here to the end of the path form the loop: each reaches
                // all of them, and no comment before it.
                const auto first = std::ranges::find(path, current);
                core::ContentId smallest = comments[current]->id();
                for (auto it = first; it != path.end(); ++it)
                    smallest = std::min(smallest, comments[*it]->id());
                for (auto it = first; it != path.end(); ++it) {
                    roots[*it] = smallest;
                    endsInLoop[*it] = true;
                    state[*it] = State::Known;
                }
                path.erase(first, path.end());
                root = smallest;
                loop = true;
                break;
            }
            state[current] = State::OnPath;
            path.push_back(current);
            const core::ContentId parentId = comments[current]->parentId();
            const auto parent = parentId.isNull() ? indexOf.end() : indexOf.find(parentId);
            if (parent == indexOf.end()) {
                root = comments[current]->id();
                roots[current] = root;
                state[current] = State::Known;
                path.pop_back();
                break;
            }
            current = parent->second;
        }
        // Back along the path, nearest to the end first.
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if (loop)
                root = std::min(root, comments[*it]->id());
            roots[*it] = root;
            endsInLoop[*it] = loop;
            state[*it] = State::Known;
        }
    }
    return roots;
}

} // namespace

CommentList collectComments(const MountedLibraries& libraries, const core::Project& project)
{
    CommentList comments;
    // A large project without a comment anywhere is not walked for none.
    std::size_t held = project.countOf(core::ObjectKind::Comment);
    for (const MountedLibrary& library : libraries.libraries())
        held += library.project ? library.project->countOf(core::ObjectKind::Comment) : 0;
    if (held == 0)
        return comments;
    // One walk in id order, each id with the object a lookup would give, without the lookup.
    libraries.forEachObject(project, [&comments](const core::ContentId&,
                                                 const core::ContentObject& object) {
        if (const core::Comment* comment = asComment(&object))
            comments.push_back(comment);
    });
    return comments;
}

CommentList projectComments(const core::Project& project)
{
    CommentList comments;
    if (project.countOf(core::ObjectKind::Comment) == 0)
        return comments;
    for (const auto& [id, object] : project.objects())
        if (const core::Comment* comment = asComment(object.get()))
            comments.push_back(comment);
    return comments;
}

std::vector<core::ContentId> commentTargets(const CommentList& comments)
{
    std::set<core::ContentId> targets;
    for (const core::Comment* comment : comments)
        if (comment && !comment->targetId().isNull())
            targets.insert(comment->targetId());
    return {targets.begin(), targets.end()};
}

std::vector<CommentThread> commentThreadsFor(const CommentList& comments,
                                             const core::ContentId& target)
{
    CommentList onTarget;
    for (const core::Comment* comment : comments)
        if (comment && comment->targetId() == target)
            onTarget.push_back(comment);
    std::ranges::stable_sort(onTarget, createdBefore);

    const std::vector<core::ContentId> roots = rootsOf(onTarget);

    std::vector<CommentThread> threads;
    std::map<core::ContentId, std::size_t> threadOf;
    for (std::size_t i = 0; i < onTarget.size(); ++i) {
        if (roots[i] != onTarget[i]->id())
            continue;
        threadOf.emplace(roots[i], threads.size());
        threads.push_back({onTarget[i], {}});
    }
    for (std::size_t i = 0; i < onTarget.size(); ++i) {
        if (roots[i] == onTarget[i]->id())
            continue;
        // A root found by the walk is always its own root, so its thread exists; should
        // that ever fail, the comment is shown on its own rather than lost.
        const auto thread = threadOf.find(roots[i]);
        if (thread != threadOf.end())
            threads[thread->second].replies.push_back(onTarget[i]);
        else
            threads.push_back({onTarget[i], {}});
    }
    return threads;
}

bool isThreadOpen(const CommentThread& thread)
{
    if (thread.root && !thread.root->isResolved())
        return true;
    return std::ranges::any_of(thread.replies, [](const core::Comment* reply) {
        return reply && !reply->isResolved();
    });
}

std::int32_t countOpenComments(const CommentList& comments, const core::ContentId& target)
{
    return static_cast<std::int32_t>(std::ranges::count_if(comments, [&](const core::Comment* c) {
        return c && c->targetId() == target && !c->isResolved();
    }));
}

} // namespace ks::app
