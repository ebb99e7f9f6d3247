/*
 * Carries out the session-wide tools: saving, undoing, listing the transcript and writing a backup
 * archive. registerMcpCoreTools hands the server one handler per tool, and the handlers share one
 * workspace and one change log. Save, undo and backup can each end in packPendingEdits, which may
 * bring in another program's changes; those are reported through takenInBeside before the outcome
 * of the save is looked at. Undo also writes its own line into the log that get_recent_changes
 * prints.
 */
#include "mcp/tools/core/coretools.h"

#include "app/storage/backups.h"
#include "app/storage/workspace.h"
#include "mcp/server/indexes.h"
#include "mcp/server/projectpaths.h"
#include "mcp/server/schema.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ks::app {

namespace {

// Passed to createBackup as the number of archives to keep. The description of backup_project
// states the same number in words, so the two have to change together.
constexpr int keptBackups = 15;

// The name the backups of this project carry.
QString backupBaseName(const Workspace& workspace)
{
    return projecttools::projectName(workspace);
}

} // namespace

// The order matters: refuse first, then undo in memory, forget the recorded lists, save, pack if
// another program has the file open, and log last. Once stack.undo() has run nothing here redoes
// the change, so a later failure reports that the undo stands but was not stored.
McpToolResult undoLastTool(Workspace& workspace, McpChangeLog& log)
{
    // An empty text means the undo may go ahead. The test comes before the stack is touched, so a
    // refusal leaves the project as it was.
    if (const QString refusal = unadoptedChangeRefusal(log); !refusal.isEmpty())
        return {false, refusal};
    core::UndoStack& stack = workspace.undoStack();
    if (!stack.canUndo())
        return {false, QStringLiteral("Nothing to undo.")};
    stack.undo();
    // The lists are no longer what this session wrote of them.
    log.lists.forgetAll();
    // Shared by the save and the packing step below, since in both cases the open project has
    // already changed.
    const auto failed = [](const QString& error) -> McpToolResult {
        return {false,
                QStringLiteral("The change was undone in the open project, but saving failed: %1")
                    .arg(error)};
    };
    if (const auto error = workspace.save())
        return failed(*error);
    // Another program with the same project file open sees the undo only once it is packed
    // into the file, as an edit is packed before its answer (runMutation).
    if (workspace.isPackingDeferred() && workspace.fileOpenElsewhere()) {
        // Reached when packing is put off and the file is open elsewhere, both at once. In other
        // cases the save above is all that happens here.
        const Workspace::MergedSave packed = workspace.packPendingEdits();
        // Comes before the test of packed.saved, so that objects and settings taken in reach the
        // log on the failure path as well.
        takenInBeside(workspace, log, packed.adoptedObjects, packed.adoptedSettings);
        if (!packed.saved)
            return failed(packed.error);
    }
    // The same sentence is the transcript line and the answer. It is added after the saving steps,
    // so an early return above leaves the transcript without it.
    const QString text = QStringLiteral("Undid the last change.");
    log.entries.append(text);
    return {true, text};
}

QString desktopBackupsFolder(const QString& baseName)
{
    // The application data folder ends in the program's own name ("Kestrine MCP"); the
    // desktop program's is its sibling.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // cleanPath drops a trailing separator, without which dir() would give the folder itself and
    // not its parent. For example ".../Org/Kestrine MCP" becomes ".../Org", and the result is
    // ".../Org/Kestrine/backups/" plus the base name.
    const QDir organization = QFileInfo(QDir::cleanPath(own)).dir();
    // This just composes a path; no folder is created here.
    return QDir(organization.filePath(QStringLiteral("Kestrine")))
        .filePath(QStringLiteral("backups/") + baseName);
}

// Packs waiting edits, then archives the working folder, and words the answer from what
// createBackup reports. The log may be null, in which case taken-in objects are passed to the
// indexes alone.
McpToolResult backupProjectTool(Workspace& workspace, McpChangeLog* log)
{
    if (!workspace.hasSaveLocation())
        return {false, QStringLiteral("The project has no folder yet, so it cannot be backed up.")};
    // The working folder holds what the project file holds: edits waiting to be packed go
    // into both first, so that the backup has them.
    if (workspace.hasUnpackedEdits()) {
        const Workspace::MergedSave saved = workspace.packPendingEdits();
        if (log)
            takenInBeside(workspace, *log, saved.adoptedObjects, saved.adoptedSettings);
        else if (!saved.adoptedObjects.empty())
            McpIndexes::objectsChangedBeside(workspace, saved.adoptedObjects);
        // A failed packing ends the backup, because an archive made now would lack the edits still
        // waiting.
        if (!saved.saved)
            return {false, QStringLiteral("Could not create a backup of the project: %1")
                               .arg(saved.error)};
    }
    const QString baseName = backupBaseName(workspace);
    const QString backupsFolder = desktopBackupsFolder(baseName);
    // The base name serves twice, as the last part of the backups folder and as the name given to
    // the archive. The stamp is taken from local time.
    const BackupResult backup =
        createBackup(workspace.folderPath(), backupsFolder, baseName,
                     backupStamp(QDateTime::currentDateTime()), keptBackups);
    // An empty path is how createBackup's failure shows here.
    if (backup.path.isEmpty())
        return {false, QStringLiteral("Could not create a backup of the project.")};
    QString text = QStringLiteral("Backed up the project to %1.").arg(backup.path);
    if (backup.pruned > 0)
        text += QStringLiteral(" Pruned %1 older backup(s).").arg(backup.pruned);
    // Files passed over do not fail the backup: the answer is still a success, with their number
    // and names added.
    if (!backup.passedOver.empty())
        text += QStringLiteral(" Left out %1 file(s) that are no regular files inside the "
                               "project: %2.")
                    .arg(backup.passedOver.size())
                    .arg(passedOverInBackupText(backup.passedOver));
    return {true, text};
}

// The handlers hold the workspace and the log by reference, so both must live as long as the
// server may call a tool.
void registerMcpCoreTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    server.registerTool(
        {QStringLiteral("save_project"),
         QStringLiteral("Saves the project to disk immediately. Every mutating tool already "
                        "saves after its change; use this after undo_last or to be certain "
                        "before handing back to the user."),
         mcpEmptyObjectSchema()},
        [&workspace, &log](const QJsonObject&) -> McpToolResult {
            // Into the project file itself, edits waiting to be packed included.
            if (workspace.hasProjectFile()) {
                const Workspace::MergedSave saved = workspace.packPendingEdits();
                takenInBeside(workspace, log, saved.adoptedObjects, saved.adoptedSettings);
                if (!saved.saved)
                    return {false, saved.error};
                return {true, QStringLiteral("Project saved.")};
            }
            // Without a project file there is nothing to pack into, so the ordinary save is used,
            // and its value, when there is one, is the error text.
            if (const auto error = workspace.save())
                return {false, *error};
            return {true, QStringLiteral("Project saved.")};
        });
    server.registerTool(
        {QStringLiteral("undo_last"),
         QStringLiteral("Undoes the most recent change made in this session (each mutating "
                        "tool call is one undo step) and saves the project. Fails honestly when "
                        "there is nothing to undo."),
         mcpEmptyObjectSchema()},
        [&workspace, &log](const QJsonObject&) { return undoLastTool(workspace, log); });
    server.registerTool(
        {QStringLiteral("get_recent_changes"),
         QStringLiteral("Lists what this session has changed so far, oldest first -- the honest "
                        "transcript of the server's own edits."),
         mcpEmptyObjectSchema()},
        [&log](const QJsonObject&) -> McpToolResult {
            // An empty transcript is a valid answer and not an error.
            if (log.entries.isEmpty())
                return {true, QStringLiteral("No changes this session.")};
            return {true, log.entries.join(QLatin1Char('\n'))};
        });
    server.registerTool(
        {QStringLiteral("backup_project"),
         QStringLiteral("Writes a timestamped .ksbackup ZIP of the whole project into the user's "
                        "backups folder (the same place the desktop app backs up to), keeping "
                        "the 15 most recent. A safety snapshot to take before a risky batch of "
                        "edits."),
         mcpEmptyObjectSchema()},
        [&workspace, &log](const QJsonObject&) { return backupProjectTool(workspace, &log); });
}

} // namespace ks::app
