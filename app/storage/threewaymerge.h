#pragma once
// Line-by-line three-way merge of a text changed on two sides since a common base: the open
// program's version ("local") and the version on disk ("remote").

#include <QString>

#include <cstdint>
#include <vector>

namespace ks::app {

enum class MergeHunkKind : std::int32_t {
    Unchanged = 0,
    LocalOnly = 1,
    RemoteOnly = 2,
    BothSame = 3,
    Conflict = 4,
};

// One run of the merge: its lines in the base and on each side. For an Unchanged run the
// three lists hold the same lines.
struct MergeHunk
{
    MergeHunkKind kind = MergeHunkKind::Unchanged;
    std::vector<QString> base;
    std::vector<QString> local;
    std::vector<QString> remote;

    friend bool operator==(const MergeHunk&, const MergeHunk&) = default;
};

// Splits the three texts at every "\n" (empty parts kept), aligns each side with the base
// through diffLines and walks the base. Changes of the two sides that overlap or start at the
// same base line form one run; a change that starts where the other side's run ends, or on
// the next line, stays a separate run, so edits of neighbouring lines never conflict.
std::vector<MergeHunk> mergeThreeWay(const QString& base, const QString& local,
                                     const QString& remote);

bool mergeHasConflicts(const std::vector<MergeHunk>& merge);

// The merged text, each conflict written as "<<<<<<< " + localLabel, the local lines,
// "=======", the remote lines and ">>>>>>> " + remoteLabel, all joined with "\n".
QString renderMergeWithMarkers(const std::vector<MergeHunk>& merge, const QString& localLabel,
                               const QString& remoteLabel);

// The merged text with every conflict settled by one side's lines, without markers.
QString resolveMerge(const std::vector<MergeHunk>& merge, bool preferLocal);

} // namespace ks::app
