#pragma once
// The project folder on disk: project.json, one file per codex category under taxonomy/ and
// one file per content object under objects/ (assets/ is never touched here). Loading builds
// a new project from the folder; saving writes the project into it.

#include "core/id.h"
#include "core/project.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace ks::app {

// QDir(folder).filePath of "objects", "taxonomy" and "project.json".
QString objectsFolderPath(const QString& folder);
QString taxonomyFolderPath(const QString& folder);
QString projectJsonPath(const QString& folder);

// The file's top-level JSON object, or "Cannot read file: %1" / "Invalid JSON in file: %1".
std::variant<QJsonObject, QString> readJsonObject(const QString& path);
// Writes the object as indented JSON through QSaveFile; nothing, or the failure's message.
std::optional<QString> writeJsonFile(const QString& path, const QJsonObject& object);
// Deletes every "*.json" file directly in the folder whose name is not kept (exact
// comparison). A symbolic link is removed as a link; its target is never touched.
void removeStaleJsonFiles(const QString& folder, const std::set<QString>& keepNames);

// What a project folder held, file by file, at its last load or save: the bytes, and the
// size and modification time the file had then. A save given the record skips every file
// whose new bytes equal the recorded ones while the file on disk still shows the recorded
// size and time, so a file someone else changed meanwhile is written again. A record
// describes one folder; handing it to a load or save of another folder starts it afresh.
// The open project keeps one for as long as it stays at the same location.
class ProjectFileRecord
{
public:
    // A file's size and modification time (nanosecond resolution where the system has it).
    struct Stamp
    {
        std::int64_t size = -1;
        std::int64_t modified = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    // The stamp of the file (following links) now; nothing when it cannot be read.
    static std::optional<Stamp> stampOf(const QString& path);

    // The folder described, as an absolute clean path; empty after clear.
    const QString& folder() const { return folder_; }
    bool isEmpty() const { return entries_.isEmpty(); }
    std::size_t size() const { return static_cast<std::size_t>(entries_.size()); }
    // Forgets everything: the next save writes every file.
    void clear();

    // Starts afresh unless the record already describes that folder.
    void useFolder(const QString& folder);
    // Relative paths use "/" separators ("objects/<id>.json"); path is the file on disk.
    bool matches(const QString& relativePath, const QByteArray& bytes,
                 const QString& path) const;
    // Without a stamp the entry is dropped.
    void remember(const QString& relativePath, const QByteArray& bytes,
                  std::optional<Stamp> stamp);
    void forget(const QString& relativePath);

private:
    struct Entry
    {
        QByteArray bytes;
        Stamp stamp;
    };

    QString folder_;
    QHash<QString, Entry> entries_;
};

// Reads objects/ (in name order), taxonomy/ and project.json into a new project; the first
// problem ends the load with its message. A folder that does not exist, or holds none of the
// three, loads as an empty project. When a record is given and the load succeeds, the record
// then describes exactly what was read.
std::expected<std::unique_ptr<core::Project>, QString>
loadProject(const QString& folder, ProjectFileRecord* record = nullptr);

// Writes every object, every category and project.json, deleting stale object and category
// files; the first failure ends the save with its message. With a record, object and
// category files whose bytes did not change are left alone (project.json is always
// written). Refuses to write anything that resolves outside the project folder (objects/ or
// taxonomy/ linked elsewhere, a file linked elsewhere).
std::optional<QString> saveProject(const core::Project& project, const QString& folder,
                                   ProjectFileRecord* record = nullptr);

// Writes the chosen objects and categories (in the order given, skipping ids that name
// nothing) into the pack folder, with no project.json and without deleting anything.
std::optional<QString> writeContentPack(const core::Project& project,
                                        const std::vector<core::ContentId>& objectIds,
                                        const std::vector<core::ContentId>& categoryIds,
                                        const QString& packFolder);

// True for "project.json" and for ".json" files directly in "objects/" or "taxonomy/";
// case-sensitive, "/" separators.
bool isProjectDataPath(const QString& relativePath);

// For callers that open a project the user named (the MCP server, open dialogs): loading a
// missing folder gives an empty project, which is not what someone who asked to open a
// project wants. "The project folder does not exist: %1" or "The folder is not an Kestrine
// project (no project.json): %1"; nothing when the folder looks like a project.
std::optional<QString> checkProjectFolder(const QString& folder);

// The absolute path of a project-relative path read from a file (an asset path, say), or
// nothing when it is absolute, climbs out with "..", or leads outside the project folder
// through a symbolic link. Use it before reading or writing any such path.
std::optional<QString> resolveProjectPath(const QString& folder, const QString& relativePath);

} // namespace ks::app
