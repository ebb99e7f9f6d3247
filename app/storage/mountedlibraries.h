#pragma once
// The other projects that the open project mounts as libraries, loaded into memory, and the
// lookups that every view resolving an object id goes through: the open project first, then
// the libraries in mount order.

#include "app/storage/projectfolder.h"
#include "core/id.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace ks::core {
class ContentObject;
class Project;
}

namespace ks::app {

struct MountedLibrary
{
    std::unique_ptr<core::Project> project;
    QString name;     // the mount's display name
    QString path;     // the mount's path as configured, not resolved
    bool writable = false;
    // Where the library was loaded from (absolute, clean), and its project data files
    // ("project.json", "objects/*.json", "taxonomy/*.json") as they were on disk then or at
    // its last save: writing it back never replaces what someone else changed meanwhile.
    QString folder;
    QMap<QString, QString> diskText;
    // Lets a write-back leave the files it would not change alone.
    ProjectFileRecord record;
};

class MountedLibraries
{
public:
    MountedLibraries() = default;
    ~MountedLibraries();
    MountedLibraries(const MountedLibraries&) = delete;
    MountedLibraries& operator=(const MountedLibraries&) = delete;
    MountedLibraries(MountedLibraries&&) noexcept;
    MountedLibraries& operator=(MountedLibraries&&) noexcept;

    // Replaces the loaded libraries with those of the project's mount list. A relative path
    // is resolved against baseDirectory (and skipped while there is none). A mount is loaded
    // only when its folder exists and holds project.json, and never when it is one of
    // excludedFolders (the project's own folder); mounts that fail are skipped silently.
    void reload(const core::Project& project, const QString& baseDirectory,
                const QStringList& excludedFolders = {});
    void clear();

    const std::vector<MountedLibrary>& libraries() const { return libraries_; }
    bool isEmpty() const { return libraries_.empty(); }

    // The object in the open project, else in the first library that has it; null if none.
    core::ContentObject* findObject(core::Project& project, const core::ContentId& id);
    const core::ContentObject* findObject(const core::Project& project,
                                          const core::ContentId& id) const;
    // The open project if it holds the id, else the first library project that does.
    core::Project* projectContaining(core::Project& project, const core::ContentId& id);
    const core::Project* projectContaining(const core::Project& project,
                                           const core::ContentId& id) const;
    // True for the open project's objects, else the writable flag of the first library
    // holding the id; false when none does.
    bool isObjectWritable(const core::Project& project, const core::ContentId& id) const;
    // Every id of the open project and of every library, once each, ascending.
    std::vector<core::ContentId> allObjectIds(const core::Project& project) const;

    // Writes every writable library back into the folder it was loaded from, in mount
    // order. A library whose project data changed on disk since it was loaded (or last
    // written) is not written; the first failure is returned after the others were tried.
    std::optional<QString> saveWritable();

private:
    const MountedLibrary* libraryHolding(const core::ContentId& id) const;

    std::vector<MountedLibrary> libraries_;
};

} // namespace ks::app
