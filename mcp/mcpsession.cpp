#include "mcp/mcpsession.h"

#include "app/storage/workspace.h"
#include "core/undostack.h"
#include "mcp/mcpindexes.h"

#include <QStringList>

#include <cstdio>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ks::app {

QString unadoptedChangeRefusal(const McpChangeLog& log)
{
    if (log.unadoptedChangeError.isEmpty())
        return {};
    return QStringLiteral("The project changed on disk and could not be reloaded: %1 Nothing "
                          "was changed; try again once the project on disk can be read.")
        .arg(log.unadoptedChangeError);
}

namespace {

// How often a save that met another program's change is merged and tried again before the
// change is given up: each round adopts what the other program wrote, so only a disk that
// keeps changing faster than a merge and a save take ends the attempts.
constexpr int mergeAttempts = 8;

QString conflictHeadings(const std::vector<MergeConflict>& conflicts)
{
    QStringList headings;
    for (const MergeConflict& conflict : conflicts)
        if (!headings.contains(conflict.heading()))
            headings.append(conflict.heading());
    return headings.join(QStringLiteral("; "));
}

// The save found the project changed on disk by another program (the writer's desktop
// program, a sync client): the change is merged with what is on disk and saved, as the reply
// says; only when the two changes overlap, or the disk cannot be merged with, is it given up,
// and the reply says so too. Either way the open project then holds what is on disk.
McpToolResult keepMergedWithDisk(Workspace& workspace, McpChangeLog& log,
                                 const McpToolResult& result)
{
    const auto overlapping = [&](const std::vector<MergeConflict>& conflicts) {
        workspace.reload();
        return McpToolResult{
            false, QStringLiteral("%1 But the change was not saved: another program changed "
                                  "the same part of the project on disk meanwhile (%2). The "
                                  "change was dropped and the project now holds what is on "
                                  "disk; read it again and make the change anew.")
                       .arg(result.text, conflictHeadings(conflicts))};
    };
    const auto saved = [&](const QString& text) {
        log.entries.append(text);
        return McpToolResult{true, text};
    };
    const auto notSaved = [&](const QString& reason) {
        return McpToolResult{false, QStringLiteral("%1 Another program changed the project on "
                                                   "disk meanwhile; the change was merged with "
                                                   "those changes and stays in the open "
                                                   "project, but saving failed: %2")
                                        .arg(result.text, reason)};
    };
    const QString clearedHistory =
        QStringLiteral("%1 (Another program changed the project on disk meanwhile; this "
                       "change was merged with those changes and saved. The merge cleared the "
                       "undo history, so undo_last cannot undo it.)")
            .arg(result.text);

    QString reason;
    for (int attempt = 0; attempt < mergeAttempts; ++attempt) {
        // First file by file: only the files the other program changed are read and merged
        // with this change, at the cost of those files. A large project would otherwise be
        // read and merged whole for every collision with one outside write.
        const Workspace::Adoption adoption = workspace.adoptExternalChanges();
        if (adoption.outcome == Workspace::AdoptOutcome::Refused && !adoption.conflicts.empty())
            return overlapping(adoption.conflicts);
        if (adoption.outcome == Workspace::AdoptOutcome::Adopted)
            McpIndexes::objectsChangedBeside(workspace, adoption.objects);
        // The save wrote only what this change touched, so what it met is in those objects:
        // adopting them dropped this step, with the older ones. What cannot be taken in file
        // by file (a category, a file under another name), or what the watch has not
        // reported yet, is merged whole.
        if (adoption.outcome != Workspace::AdoptOutcome::Adopted) {
            const Workspace::DiskMerge merge = workspace.mergeWithDisk();
            if (!merge.conflicts.empty())
                return overlapping(merge.conflicts);
            if (!merge.merged) {
                reason = merge.error;
                continue;
            }
        }
        const auto error = workspace.save();
        if (!error)
            return saved(clearedHistory);
        reason = *error;
        if (!workspace.lastSaveMetOutsideChange())
            return notSaved(reason);
    }
    workspace.reload();
    return {false, QStringLiteral("%1 But the change was not saved: the project kept changing "
                                  "on disk and could not be merged with (%2). The change was "
                                  "dropped and the project now holds what is on disk; make the "
                                  "change anew.")
                       .arg(result.text, reason)};
}

} // namespace

McpToolResult runMutation(Workspace& workspace, McpChangeLog& log, const QString& label,
                          const McpMutationBody& body)
{
    if (const QString refusal = unadoptedChangeRefusal(log); !refusal.isEmpty())
        return {false, refusal};

    core::UndoStack& stack = workspace.undoStack();
    const int before = stack.count();
    stack.beginMacro(label);
    const McpToolResult result = body();
    stack.endMacro();

    if (!result.ok) {
        if (stack.count() > before)
            stack.undo();
        return result;
    }
    if (const auto error = workspace.save()) {
        if (!workspace.lastSaveMetOutsideChange())
            return {false, QStringLiteral("%1 The change is applied in the open project and can "
                                          "be undone, but saving failed: %2")
                               .arg(result.text, *error)};
        return keepMergedWithDisk(workspace, log, result);
    }
    log.entries.append(result.text);
    return result;
}

namespace {

void reportUnadopted(McpChangeLog& log, const QString& error)
{
    log.unadoptedChangeError = error;
    std::fprintf(stderr, "kestrine-mcp: could not adopt external change: %s\n",
                 error.toUtf8().constData());
    std::fflush(stderr);
}

// Set by releaseFreedMemory, cleared by releasePendingMemory.
bool memoryToRelease = false;

} // namespace

void releaseFreedMemory()
{
    memoryToRelease = true;
}

void releasePendingMemory()
{
    if (!std::exchange(memoryToRelease, false))
        return;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::function<void(const QString&)> mcpExternalChangeHook(Workspace& workspace,
                                                          McpChangeLog& log)
{
    return [&workspace, &log](const QString&) {
        // What changed is taken in file by file, project.json among them; only what that
        // cannot take in is read anew whole: category files, files under other names, files
        // that overlap with edits the server could not save.
        const Workspace::Adoption adoption = workspace.adoptExternalChanges();
        switch (adoption.outcome) {
        case Workspace::AdoptOutcome::Current:
            log.unadoptedChangeError.clear();
            return;
        case Workspace::AdoptOutcome::Adopted:
            McpIndexes::objectsChangedBeside(workspace, adoption.objects);
            log.unadoptedChangeError.clear();
            return;
        case Workspace::AdoptOutcome::Refused:
            // A file a load would refuse is refused here too; the project stays as it is and
            // editing waits. Overlapping changes are settled for the disk, as a reload does.
            if (adoption.conflicts.empty()) {
                reportUnadopted(log, adoption.error);
                return;
            }
            break;
        case Workspace::AdoptOutcome::NeedsReload:
            break;
        }
        if (const auto error = workspace.reload()) {
            reportUnadopted(log, *error);
            return;
        }
        releaseFreedMemory();
        log.unadoptedChangeError.clear();
    };
}

} // namespace ks::app
