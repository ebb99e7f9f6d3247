#pragma once
// The other projects that the open project mounts as libraries, loaded into memory, and the
// lookups that every view resolving an object id goes through: the open project first, then
// the libraries in mount order.

#include "app/storage/projectfolder.h"
#include "core/id.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace ks::core {
class ChangeSet;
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
    // Where the library was loaded from (absolute, clean).
    QString folder;
    // The library's files as they were read or last written, which a write-back checks
    // before replacing any of them.
    ProjectFileRecord record;
    // Of a writable library: a digest of each object as this program would write it, taken
    // when it was read or last written. Only an object whose digest changed was edited, and
    // only its file is written back: files another program wrote in a form of its own are
    // left as they are.
    struct Digest
    {
        std::size_t first = 0;
        std::size_t second = 0;
        qsizetype size = 0;
        friend bool operator==(const Digest&, const Digest&) = default;
    };
    std::unordered_map<core::ContentId, Digest> written;
    // Objects edited since they were last written (added, changed or removed), kept until a
    // write-back succeeds.
    std::set<core::ContentId> pending;
    // What loading the library passed over in its objects/ and taxonomy/ (absolute paths):
    // pipes, sockets and devices, or links to them, named like object or category files.
    QStringList passedOver;
};

// A mount that was not loaded, and why, for the writer to see.
struct UnmountedLibrary
{
    QString name;
    QString path;    // as configured
    QString problem; // a sentence naming the file or folder at fault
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
    // excludedFolders (the project's own folder); a mount that is not loaded is skipped, and
    // listed in unmounted() with the reason.
    void reload(const core::Project& project, const QString& baseDirectory,
                const QStringList& excludedFolders = {});
    void clear();

    const std::vector<MountedLibrary>& libraries() const { return libraries_; }
    bool isEmpty() const { return libraries_.empty(); }
    // The mounts of the last reload that were not loaded, in mount order.
    const std::vector<UnmountedLibrary>& unmounted() const { return unmounted_; }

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
    // Every object of the open project and of every library in ascending id order, each id
    // once with the object findObject gives for it. The projects are walked side by side, so
    // it costs no lookup per object: for readers that go through all of them.
    void forEachObject(
        const core::Project& project,
        const std::function<void(const core::ContentId&, const core::ContentObject&)>& visit)
        const;

    // Writes back into its folder what changed in every writable library, in mount order:
    // the files of the objects edited since they were read or last written, and nothing
    // else (a library's settings and categories are not edited through the project that
    // mounts it). `changes` says which objects edits touched; when it says everything, every
    // object of every writable library is compared. A library that has nothing to write is
    // not looked at; one whose project data changed on disk since it was loaded (or last
    // written) is not written, nor is any file another program changed; edits not written
    // stay pending for the next call. A read-only library is never written. The first
    // failure is returned after the others were tried.
    std::optional<QString> saveWritable(const core::ChangeSet& changes);
    // The same comparing every object.
    std::optional<QString> saveWritable();

private:
    const MountedLibrary* libraryHolding(const core::ContentId& id) const;

    std::vector<MountedLibrary> libraries_;
    std::vector<UnmountedLibrary> unmounted_;
};

// Lookups across the open project and, when libraries is not null, its mounted libraries: the
// object as MountedLibraries::findObject finds it, and every object id.
const core::ContentObject* findObjectIn(const core::Project& project,
                                        const MountedLibraries* libraries,
                                        const core::ContentId& id);
std::vector<core::ContentId> objectIdsIn(const core::Project& project,
                                         const MountedLibraries* libraries);

} // namespace ks::app
