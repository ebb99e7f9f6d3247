#pragma once
// Gathering comments and arranging them into threads: the comments panel and the MCP
// comment tools list threads per commented object with these functions. They only read.

#include "core/id.h"

#include <cstdint>
#include <vector>

namespace ks::core {
class Comment;
class Project;
} // namespace ks::core

namespace ks::app {

class MountedLibraries;

// Non-owning; valid until the next change of the project or its libraries.
using CommentList = std::vector<const core::Comment*>;

// One thread on one object: the comment that starts it and every other comment of the
// thread, at any depth of replying, flattened in creation order.
struct CommentThread
{
    const core::Comment* root = nullptr;
    std::vector<const core::Comment*> replies;
};

// Every comment of the project and of its libraries, in id order; an id held by both is the
// project's comment.
CommentList collectComments(const MountedLibraries& libraries, const core::Project& project);
// Every comment of the project alone, in id order.
CommentList projectComments(const core::Project& project);

// The distinct non-null target ids, in id order.
std::vector<core::ContentId> commentTargets(const CommentList& comments);

// The threads on the target, open and resolved alike, in creation order of their roots
// (creation time, ties by id). A reply whose parent is missing or on another object starts
// a thread of its own; replies that form a loop join the thread of the smallest id in the
// loop. No comment is lost or listed twice.
std::vector<CommentThread> commentThreadsFor(const CommentList& comments,
                                             const core::ContentId& target);

// True while the thread has an unresolved comment.
bool isThreadOpen(const CommentThread& thread);

// Unresolved comments on the target, roots and replies alike.
std::int32_t countOpenComments(const CommentList& comments, const core::ContentId& target);

} // namespace ks::app
