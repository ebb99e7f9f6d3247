#include "app/text/commentthreads.h"

#include "app/storage/mountedlibraries.h"
#include "core/comment.h"
#include "core/project.h"

#include <algorithm>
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

// The comment that starts the thread of this one, following parent links within the
// comments of one target.
core::ContentId rootOf(const core::Comment* comment,
                       const std::map<core::ContentId, const core::Comment*>& byId)
{
    std::set<core::ContentId> visited{comment->id()};
    const core::Comment* current = comment;
    for (;;) {
        const auto parent = byId.find(current->parentId());
        if (current->parentId().isNull() || parent == byId.end())
            return current->id();
        if (!visited.insert(parent->first).second)
            return *visited.begin();
        current = parent->second;
    }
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

    std::map<core::ContentId, const core::Comment*> byId;
    for (const core::Comment* comment : onTarget)
        byId.emplace(comment->id(), comment);

    std::vector<core::ContentId> roots;
    roots.reserve(onTarget.size());
    for (const core::Comment* comment : onTarget)
        roots.push_back(rootOf(comment, byId));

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
