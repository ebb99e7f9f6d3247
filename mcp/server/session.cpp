#include "mcp/server/session.h"

#include "app/storage/freedmemory.h"
#include "app/storage/workspace.h"
#include "core/project.h"
#include "core/undostack.h"
#include "mcp/server/indexes.h"

#include <QStringList>

#include <cstdio>
#include <utility>

namespace ks::app {

QString unadoptedChangeRefusal(const McpChangeLog& log)
{
    if (log.unadoptedChangeError.isEmpty())
        return {};
    return QStringLiteral("The project changed on disk and could not be reloaded: %1 Nothing "
                          "was changed; try again once the project on disk can be read.")
        .arg(log.unadoptedChangeError);
}

QString changedMeanwhileRefusal(const QString& headings)
{
    return QStringLiteral("The change was not saved: another program changed the same part of "
                          "the project on disk meanwhile (%1). The change was dropped and the "
                          "project now holds what is on disk; read it again and make the change "
                          "anew.")
        .arg(headings);
}

void takenInBeside(const Workspace& workspace, McpChangeLog& log,
                   const std::vector<core::ContentId>& objects, bool settings)
{
    if (!objects.empty())
        McpIndexes::objectsChangedBeside(workspace, objects);
    log.lists.changedBeside(objects, settings);
}

namespace {

QString conflictHeadings(const std::vector<MergeConflict>& conflicts)
{
    QStringList headings;
    for (const MergeConflict& conflict : conflicts)
        if (!headings.contains(conflict.heading()))
            headings.append(conflict.heading());
    return headings.join(QStringLiteral("; "));
}

void reportUnadopted(McpChangeLog& log, const QString& error)
{
    log.unadoptedChangeError = error;
    std::fprintf(stderr, "kestrine-mcp: could not adopt external change: %s\n",
                 error.toUtf8().constData());
    std::fflush(stderr);
}

// Gives up what the open project has not saved for what is on disk: only the files either
// side changed are read where that can be done, rather than the whole project, which at a
// hundred thousand objects takes minutes on a busy machine.
std::optional<QString> takeDiskOverUnsaved(Workspace& workspace, McpChangeLog& log)
{
    const Workspace::Adoption adoption = workspace.dropUnsavedForDisk();
    switch (adoption.outcome) {
    case Workspace::AdoptOutcome::Current:
        return std::nullopt;
    case Workspace::AdoptOutcome::Adopted:
        takenInBeside(workspace, log, adoption.objects, adoption.settings);
        return std::nullopt;
    case Workspace::AdoptOutcome::Refused:
        return adoption.error;
    case Workspace::AdoptOutcome::NeedsReload:
        break;
    }
    if (auto error = workspace.reload())
        return error;
    releaseFreedMemory();
    return std::nullopt;
}

// Saves the call's change. A save that finds the project changed on disk by another program
// (the writer's desktop program, another server, a sync client) merges with what is on disk
// and saves, as the reply says; only when the two changes overlap, or the disk cannot be
// merged with, is the change given up, and the reply says so too. Either way the open project
// then holds what is on disk.
McpToolResult saveCall(Workspace& workspace, McpChangeLog& log, const McpToolResult& result,
                       bool packNow)
{
    const bool deferred = workspace.isPackingDeferred();
    if (packNow)
        workspace.setPackingDeferred(false);
    Workspace::MergedSave save = workspace.saveMergingWithDisk();
    workspace.setPackingDeferred(deferred);
    if (packNow && !save.saved && save.conflicts.empty() && workspace.lastSaveMetOutsideChange()) {
        // The others kept packing the file under each attempt: nothing overlaps, so the change
        // is kept as one answered before it is packed, as when nobody else has the file open,
        // and the next pack merges it with theirs.
        const Workspace::MergedSave pending = workspace.saveMergingWithDisk();
        save.adoptedObjects.insert(save.adoptedObjects.end(), pending.adoptedObjects.begin(),
                                   pending.adoptedObjects.end());
        save.saved = pending.saved;
        save.merged = save.merged || pending.merged;
        save.conflicts = pending.conflicts;
        save.error = pending.error;
    }
    takenInBeside(workspace, log, save.adoptedObjects, save.adoptedSettings);
    if (save.saved) {
        if (!save.merged) {
            log.entries.append(result.text);
            return result;
        }
        const QString text =
            QStringLiteral("%1 (Another program changed the project on disk meanwhile; this "
                           "change was merged with those changes and saved. The merge cleared "
                           "the undo history, so undo_last cannot undo it.)")
                .arg(result.text);
        log.entries.append(text);
        return {true, text};
    }
    if (!save.conflicts.empty()) {
        // Should the disk not be taken in either, editing waits until it can be: what the
        // project then holds is neither the change nor the disk.
        if (const auto error = takeDiskOverUnsaved(workspace, log))
            reportUnadopted(log, *error);
        return {false, QStringLiteral("%1 Dropped: %2")
                           .arg(changedMeanwhileRefusal(conflictHeadings(save.conflicts)),
                                result.text)};
    }
    if (!workspace.lastSaveMetOutsideChange()) {
        if (!save.merged)
            return {false, QStringLiteral("%1 The change is applied in the open project and can "
                                          "be undone, but saving failed: %2")
                               .arg(result.text, save.error)};
        return {false, QStringLiteral("%1 Another program changed the project on disk "
                                      "meanwhile; the change was merged with those changes and "
                                      "stays in the open project, but saving failed: %2")
                           .arg(result.text, save.error)};
    }
    if (const auto error = takeDiskOverUnsaved(workspace, log))
        reportUnadopted(log, *error);
    return {false, QStringLiteral("The change was not saved: the project kept changing on disk "
                                  "and could not be merged with (%1). The change was dropped and "
                                  "the project now holds what is on disk; make the change anew. "
                                  "Dropped: %2")
                       .arg(save.error, result.text)};
}

} // namespace

McpToolResult runMutation(Workspace& workspace, McpChangeLog& log, const QString& label,
                          const McpMutationBody& body)
{
    if (const QString refusal = unadoptedChangeRefusal(log); !refusal.isEmpty())
        return {false, refusal};

    // Another program with the same project file open sees an edit only once it is packed
    // into the file. While one has it open, each call's edit is packed before the call is
    // answered, as a project folder's files are written: the other's next call starts from
    // it, and two calls at once that cannot be merged are refused, not both answered. What
    // was answered before the other came is packed first, so that a refusal concerns this
    // call alone.
    const bool packNow = workspace.isPackingDeferred() && workspace.fileOpenElsewhere();
    if (packNow && (workspace.isPacking() || workspace.hasUnpackedEdits())) {
        const Workspace::MergedSave packed = workspace.packPendingEdits();
        takenInBeside(workspace, log, packed.adoptedObjects, packed.adoptedSettings);
    }

    core::UndoStack& stack = workspace.undoStack();
    const int before = stack.count();
    stack.beginMacro(label);
    const McpToolResult result = body();
    stack.endMacro();

    if (!result.ok) {
        if (stack.count() > before)
            stack.undo();
        log.lists.settle(false);
        return result;
    }
    const McpToolResult saved = saveCall(workspace, log, result, packNow);
    log.lists.settle(saved.ok);
    return saved;
}

void registerMcpEditingTool(McpServer& server, Workspace& workspace, McpChangeLog& log,
                            McpToolDef definition, McpEditingTool tool)
{
    const QString label = QStringLiteral("MCP: ") + definition.name;
    server.registerTool(
        std::move(definition),
        [&workspace, &log, label, tool = std::move(tool)](const QJsonObject& arguments) {
            return runMutation(workspace, log, label, [&workspace, &tool, &arguments] {
                return tool(*workspace.project(), workspace.undoStack(), arguments);
            });
        });
}

namespace {

// Set by releaseFreedMemory, cleared by releasePendingMemory.
bool memoryToRelease = false;

} // namespace

void releaseFreedMemory()
{
    memoryToRelease = true;
}

void releasePendingMemory()
{
    if (std::exchange(memoryToRelease, false))
        releaseFreedMemoryNow();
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
            takenInBeside(workspace, log, adoption.objects, adoption.settings);
            log.unadoptedChangeError.clear();
            return;
        case Workspace::AdoptOutcome::Refused:
            // A file a load would refuse is refused here too; the project stays as it is and
            // editing waits. Overlapping changes are settled for the disk, as a reload does.
            if (adoption.conflicts.empty()) {
                reportUnadopted(log, adoption.error);
                return;
            }
            if (const auto error = takeDiskOverUnsaved(workspace, log)) {
                reportUnadopted(log, *error);
                return;
            }
            log.unadoptedChangeError.clear();
            return;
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
