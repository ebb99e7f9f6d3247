#pragma once
// The project folder on disk: project.json, one file per codex category under taxonomy/ and
// one file per content object under objects/ (assets/ is never touched here). Loading builds
// a new project from the folder; saving writes the project into it.

#include "app/storage/filerecord.h"
#include "core/id.h"
#include "core/project.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace ks::core {
class ChangeSet;
}

namespace ks::app {

// QDir(folder).filePath of "objects", "taxonomy" and "project.json".
QString objectsFolderPath(const QString& folder);
QString taxonomyFolderPath(const QString& folder);
QString projectJsonPath(const QString& folder);
// The file a save writes for an object or a category, relative to the project folder:
// "objects/<id>.json" and "taxonomy/<id>.json".
QString objectFileRelativePath(const core::ContentId& id);
QString categoryFileRelativePath(const core::ContentId& id);

// The file's top-level JSON object, or "Cannot read file: %1" / "Invalid JSON in file: %1".
std::variant<QJsonObject, QString> readJsonObject(const QString& path);
// One object file as the loader reads it: the object, with the file's bytes and the stamp
// the file had before it was read; or the message that would stop a load ("Cannot read
// file: %1", "Invalid JSON in file: %1", "Malformed object file: %1").
struct ObjectFileRead
{
    std::unique_ptr<core::ContentObject> object;
    QByteArray bytes;
    std::optional<ProjectFileRecord::Stamp> stamp;
    QString error;
    // The file is larger than a project file may be (the error says so too).
    bool tooLarge = false;
};
// With json, the file's JSON object is kept there too (when it is one).
ObjectFileRead readObjectFile(const QString& path, QJsonObject* json = nullptr);
// The same for bytes already read (no stamp); path names the file in the messages.
ObjectFileRead objectFromFileBytes(QByteArray bytes, const QString& path,
                                   QJsonObject* json = nullptr);

// Writes the object as indented JSON through QSaveFile; nothing, or the failure's message.
std::optional<QString> writeJsonFile(const QString& path, const QJsonObject& object);
// Deletes every "*.json" file directly in the folder whose name is not kept (exact
// comparison). A symbolic link is removed as a link; its target is never touched.
void removeStaleJsonFiles(const QString& folder, const std::set<QString>& keepNames);

// The files of a folder as they were just written into it, for a load that takes their bytes
// from memory instead of reading the folder back: every file below the folder (relative path
// with "/" separators, no hidden part) with the stamp it had once written. bytes(i) gives the
// bytes of files[i], or nothing when they cannot be had; it is called from several threads at
// once.
struct WrittenFolder
{
    struct File
    {
        QString path;
        ProjectFileRecord::Stamp stamp;
    };
    std::vector<File> files;
    std::function<std::optional<QByteArray>(std::size_t)> bytes;
};

// Reads objects/ (in name order), taxonomy/ and project.json into a new project; the first
// problem ends the load with its message. A folder that does not exist, or holds none of the
// three, loads as an empty project. When a record is given and the load succeeds, the record
// then describes exactly the project data read; misnamed is set when a file's name is not
// its object's or category's id (the next full save renames it). With `written`, the folder's
// files are taken from it rather than read, and the result is the one reading the folder
// would give. A pipe, a socket or a device (or a link to one) named like an object or a
// category file is passed over, never read: its path goes to `passedOver`; so does a link to a
// file outside the project folder (what it holds is no part of the project), and an object
// file larger than a project file may be (ProjectFileRecord::maxReadSize), which would
// otherwise keep the whole project from opening. A file passed over stays on disk as it is:
// no save deletes or replaces it. project.json must be a regular file of a sane size, as
// every file read must (ProjectFileRecord::readStamped).
std::expected<std::unique_ptr<core::Project>, QString>
loadProject(const QString& folder, ProjectFileRecord* record = nullptr,
            bool* misnamed = nullptr, const WrittenFolder* written = nullptr,
            QStringList* passedOver = nullptr);

// Why the loader passed over a file of `passedOver`, as the file stands now, for telling the
// writer: a link that leads out of the project folder; a file too large to read, with its
// size and, when its end tells, the kind and title of the object it holds; otherwise no
// regular file.
struct PassedOverFile
{
    // A link to a file outside the project folder: nothing of it is read.
    bool linkOutside = false;
    bool tooLarge = false;
    qint64 size = 0;
    QString kind;  // "spreadsheet", say; empty when unknown
    QString title; // its title or name; empty when unknown
};
PassedOverFile passedOverFile(const QString& path);
// A size as the messages give it: "307 MB", "48 KB", "900 bytes".
QString fileSizeText(qint64 bytes);
// In plain English, after "Passed over <path>": ": it is not a regular file but a pipe, a
// socket or a device.", ": it is a link that leads out of the project folder, so it is not
// read." or " (the spreadsheet “Big”): at 307 MB it is larger than the 256 MB
// a project file may be, so it is not opened; it stays on disk as it is."
QString passedOverReasonText(const PassedOverFile& file);

// Writes every object, every category and project.json, deleting stale object and category
// files; the first failure ends the save with its message. Nothing is written when a file
// would be larger than a project file may be (it could not be opened again): the save is
// refused with a message that names the object. Refuses to write anything that
// resolves outside the project folder (objects/ or taxonomy/ linked elsewhere, a file linked
// elsewhere).
std::optional<QString> saveProject(const core::Project& project, const QString& folder);

// Where a save stopped because a file it was about to replace or delete had been changed by
// another program since the record was taken; partial when files were written before.
struct SaveConflict
{
    QString path; // relative; empty when there was no such stop
    bool partial = false;
};

// Saves what changed since the record was taken into the folder it describes: the objects
// the changes name (all of them, and every category, when the changes say everything), the
// categories when the changes name them, and project.json, each written only when its bytes
// differ from the recorded ones; files of objects and categories that are gone are deleted.
// Every file about to be replaced or deleted must still hold what the record says, checked
// once for all before anything is written and again right before each one is replaced; a
// file changed meanwhile is left alone and the save stops with a message and the conflict.
// A record of another folder starts afresh: then everything is written as by saveProject.
// The record follows every file written or deleted. With ObjectsOnly, only the objects the
// changes name are written or deleted, never a category file or project.json: a mounted
// library's own settings are not edited through the project that mounts it, and its files
// may be in a form of another program's that nothing should rewrite.
// An object's file is made by objectFileBytes unless `fileOf` gives its bytes (made beforehand
// on another thread, see ObjectFilesBeside); they are held to the same size limit.
enum class SaveParts { All, ObjectsOnly };
using ObjectFileOf = std::function<QByteArray(const core::ContentObject&)>;
std::optional<QString> saveProjectChanges(const core::Project& project, const QString& folder,
                                          ProjectFileRecord& record,
                                          const core::ChangeSet& changes,
                                          SaveConflict* conflict = nullptr,
                                          SaveParts parts = SaveParts::All,
                                          const ObjectFileOf& fileOf = {});

// saveProjectChanges in two steps, for a save whose writing must not keep the thread that owns
// the project: planProjectChanges serialises what changed and compares it with the record,
// touching no file, at the cost of the change; writeProjectChanges then checks and writes the
// files, on any thread, against a record that holds at least the files the plan touches
// (ProjectFileRecord::part of touchedPaths).
struct PlannedProjectChanges
{
    struct Write
    {
        QString relative;
        QString path;
        QByteArray bytes;
    };
    struct Removal
    {
        QString relative;
        QString path;
    };
    // The files of one data folder (objects/ or taxonomy/, or project.json alone).
    struct Part
    {
        std::vector<Write> writes;
        std::vector<Removal> removals;
    };
    QString folder;
    bool fresh = false;
    bool objectsOnly = false;
    Part objects;
    Part categories;
    Part settings;
    // The relative paths written or deleted.
    QStringList touchedPaths() const;
};
std::expected<PlannedProjectChanges, QString>
planProjectChanges(const core::Project& project, const QString& folder,
                   const ProjectFileRecord& record, const core::ChangeSet& changes,
                   SaveParts parts = SaveParts::All, const ObjectFileOf& fileOf = {});
std::optional<QString> writeProjectChanges(const PlannedProjectChanges& plan,
                                           ProjectFileRecord& record,
                                           SaveConflict* conflict = nullptr);

// Writes the chosen objects and categories (in the order given, skipping ids that name
// nothing) into the pack folder, with no project.json and without deleting anything.
std::optional<QString> writeContentPack(const core::Project& project,
                                        const std::vector<core::ContentId>& objectIds,
                                        const std::vector<core::ContentId>& categoryIds,
                                        const QString& packFolder);

// What the loader makes of a path relative to the project folder ("/" separators): it reads
// project.json, and the ".json" files (the suffix in any letter case) directly in objects/
// and taxonomy/ that are not hidden.
struct ProjectDataFile
{
    enum class Role { None, Settings, Category, Object };
    Role role = Role::None;
    // For a category or an object file: the id its name gives (null when the name is none),
    // and whether the name is exactly that id's text and ".json", as a save names the file.
    core::ContentId id;
    bool namedById = false;
};
ProjectDataFile projectDataFileOf(const QString& relativePath);

// True for "project.json" and for ".json" files directly in "objects/" or "taxonomy/";
// case-sensitive, "/" separators.
bool isProjectDataPath(const QString& relativePath);

// For callers that open a project the user named (the MCP server, open dialogs): loading a
// missing folder gives an empty project, which is not what someone who asked to open a
// project wants. "The project folder does not exist: %1" or "The folder is not an Kestrine
// project (no project.json): %1"; nothing when the folder looks like a project.
std::optional<QString> checkProjectFolder(const QString& folder);

// The first of the folder's data files (project.json, objects/, taxonomy/ and the ".json"
// files directly in those two) that is a link leading out of the folder, relative to it;
// nothing when none is. A folder taken in as content from elsewhere (a content pack) must
// bring nothing from the rest of the disk through such a link: resolveProjectPath decides.
std::optional<QString> dataLinkLeadingOut(const QString& folder);

// The absolute path of a project-relative path read from a file (an asset path, say), or
// nothing when it is absolute, climbs out with "..", or leads outside the project folder
// through a symbolic link. Use it before reading or writing any such path.
std::optional<QString> resolveProjectPath(const QString& folder, const QString& relativePath);

} // namespace ks::app
