/*
 * Loads the library projects that a project mounts, finds objects across all of them and writes
 * edited libraries back to their folders. reload() builds the list in mount order, and lookups ask
 * the open project first and then that list, so the order decides who wins a shared id. Writable
 * libraries also keep a digest of each object as last read or written, against which
 * saveWritable() finds what to write. Before writing, it uses the file record taken at load to see
 * whether another program changed the folder. Ids from a failed save stay pending for the next
 * one.
 */
#include "app/storage/mountedlibraries.h"

#include "app/storage/objectfiles.h"
#include "core/changeset.h"
#include "core/project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

// Seeds drawn once per process: no file can be made to look unedited.
std::pair<std::size_t, std::size_t> libraryDigestSeeds()
{
    // Digests taken at different times are compared with each other, so the seeds must stay the
    // same while the process runs. For the same reason a digest means nothing to another process
    // and must not be stored.
    static const std::pair<std::size_t, std::size_t> seeds{
        std::size_t(QRandomGenerator::system()->generate64()),
        std::size_t(QRandomGenerator::system()->generate64())};
    return seeds;
}

MountedLibrary::Digest digestOf(const core::ContentObject& object)
{
    // Hashes the bytes the object would be saved as, so an edit that was undone gives the old
    // digest again and causes no write.
    const QByteArray bytes = objectFileBytes(object);
    const auto [first, second] = libraryDigestSeeds();
    return {qHashBits(bytes.constData(), std::size_t(bytes.size()), first),
            qHashBits(bytes.constData(), std::size_t(bytes.size()), second), bytes.size()};
}

// Must run before any edit, since whatever it hashes counts as the saved state. It hashes the
// loaded objects rather than the files, so a file that is merely formatted differently does not
// count as edited.
void takeDigests(MountedLibrary& library)
{
    library.written.clear();
    library.written.reserve(library.project->objects().size());
    for (const auto& [id, object] : library.project->objects())
        library.written.emplace(id, digestOf(*object));
}

// Whether the object differs from what was last read or written of it: changed, added, or
// gone.
bool editedSinceWritten(const MountedLibrary& library, const core::ContentId& id)
{
    const core::ContentObject* object = library.project->find(id);
    const auto written = library.written.find(id);
    // A digest without an object means that it was removed since the last write. With neither, it
    // was added and removed between two saves, and there is nothing to do.
    if (!object)
        return written != library.written.end();
    return written == library.written.end() || !(written->second == digestOf(*object));
}

// Whether another program changed, added or removed a project data file of the folder the
// record describes since it was read or last written.
bool projectDataChangedOnDisk(ProjectFileRecord& record)
{
    QSet<QByteArray> recorded;
    for (const QString& path : record.walkForChanges()) {
        if (!isProjectDataPath(path))
            continue;
        if (!record.contains(path))
            return true; // one that came
        recorded.insert(QFile::encodeName(path));
    }
    // The walk enters no linked folder and follows no link out of the folder: a file it
    // missed that way is looked at through its path.
    const QSet<QString> differ = record.checkForChanges(recorded);
    // Differences in files that are not project data do not count, just as the walk above skips
    // them.
    return std::any_of(differ.cbegin(), differ.cend(), isProjectDataPath);
}

} // namespace

// Defined after core/project.h is included, so core::Project is complete where the libraries and
// the projects they hold are destroyed.
MountedLibraries::~MountedLibraries() = default;
MountedLibraries::MountedLibraries(MountedLibraries&&) noexcept = default;
MountedLibraries& MountedLibraries::operator=(MountedLibraries&&) noexcept = default;

// Drops the loaded library projects together with their pending ids, so object pointers handed out
// earlier must not be used afterwards.
void MountedLibraries::clear()
{
    libraries_.clear();
    unmounted_.clear();
}

void MountedLibraries::reload(const core::Project& project, const QString& baseDirectory,
                              const QStringList& excludedFolders)
{
    // Unsaved library edits are lost here, so a caller that wants them kept has to save first.
    clear();
    QStringList excluded;
    for (const QString& folder : excludedFolders) {
        // The canonical path of a missing folder is empty. Such an entry would match any mount
        // whose own path cannot be resolved, so it is left out.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty())
            excluded.append(canonical);
    }
    // A mount ends up loaded in libraries_, listed in unmounted_ with its problem, or, for a
    // relative path without a base, passed over with no entry. One bad mount does not stop the
    // others.
    for (const core::LibraryMount& mount : project.libraryMounts()) {
        // Without a base a relative path would resolve against whatever the process's
        // working directory happens to be.
        if (QDir::isRelativePath(mount.path) && baseDirectory.isEmpty())
            continue;
        // With the base /work/novel, ../shared becomes /work/shared; an absolute mount path
        // ignores the base.
        const QString folder =
            QDir::cleanPath(QFileInfo(QDir(baseDirectory).filePath(mount.path)).absoluteFilePath());
        const auto skip = [&](QString problem) {
            unmounted_.push_back({mount.name, mount.path, std::move(problem)});
        };
        // Only an existing project is mounted: a missing folder is not an empty library, and
        // a library is written back on save, so it must never be the project itself.
        if (const QFileInfo info(folder); info.exists() && !info.isDir()) {
            skip(u"It is not a folder: %1"_s.arg(QDir::toNativeSeparators(folder)));
            continue;
        }
        if (auto problem = checkProjectFolder(folder)) {
            skip(*problem);
            continue;
        }
        // Compared by canonical path, because cleaning a path resolves dots but not links: a link
        // to the open project has to be recognised too.
        if (excluded.contains(QFileInfo(folder).canonicalFilePath())) {
            skip(u"It is the open project itself: %1"_s.arg(QDir::toNativeSeparators(folder)));
            continue;
        }
        MountedLibrary library;
        // The record filled here stays with the library, since saving later compares the folder
        // against it.
        auto loaded =
            loadProject(folder, &library.record, nullptr, nullptr, &library.passedOver);
        if (!loaded) {
            skip(loaded.error());
            continue;
        }
        library.project = std::move(*loaded);
        library.name = mount.name;
        library.path = mount.path;
        library.writable = mount.writable;
        library.folder = folder;
        // Digests cost a pass over all objects, and saving skips a read-only library before it
        // would look at them.
        if (library.writable)
            takeDigests(library);
        libraries_.push_back(std::move(library));
    }
}

// The first library in mount order wins. The result points into libraries_, so it holds until that
// list changes.
const MountedLibrary* MountedLibraries::libraryHolding(const core::ContentId& id) const
{
    for (const MountedLibrary& library : libraries_)
        if (library.project->contains(id))
            return &library;
    return nullptr;
}

// Hands out a modifiable object even from a read-only library; isObjectWritable() is what tells
// the two apart.
core::ContentObject* MountedLibraries::findObject(core::Project& project,
                                                  const core::ContentId& id)
{
    core::Project* holder = projectContaining(project, id);
    return holder ? holder->find(id) : nullptr;
}

const core::ContentObject* MountedLibraries::findObject(const core::Project& project,
                                                        const core::ContentId& id) const
{
    const core::Project* holder = projectContaining(project, id);
    return holder ? holder->find(id) : nullptr;
}

core::Project* MountedLibraries::projectContaining(core::Project& project,
                                                   const core::ContentId& id)
{
    if (project.contains(id))
        return &project;
    const MountedLibrary* library = libraryHolding(id);
    return library ? library->project.get() : nullptr;
}

const core::Project* MountedLibraries::projectContaining(const core::Project& project,
                                                         const core::ContentId& id) const
{
    if (project.contains(id))
        return &project;
    const MountedLibrary* library = libraryHolding(id);
    return library ? library->project.get() : nullptr;
}

// Judges the copy that lookups return: an id held by both the open project and a read-only library
// is writable, and an id held nowhere is not.
bool MountedLibraries::isObjectWritable(const core::Project& project,
                                        const core::ContentId& id) const
{
    if (project.contains(id))
        return true;
    const MountedLibrary* library = libraryHolding(id);
    return library && library->writable;
}

std::vector<core::ContentId> MountedLibraries::allObjectIds(const core::Project& project) const
{
    std::vector<core::ContentId> ids = project.ids();
    for (const MountedLibrary& library : libraries_) {
        const std::vector<core::ContentId> more = library.project->ids();
        std::vector<core::ContentId> merged;
        merged.reserve(ids.size() + more.size());
        // The union needs both lists in ascending id order and keeps that order, with a shared id
        // listed once: {1, 4} and {2, 4} give {1, 2, 4}.
        std::set_union(ids.begin(), ids.end(), more.begin(), more.end(),
                       std::back_inserter(merged));
        ids = std::move(merged);
    }
    return ids;
}

// Merges the sorted object maps step by step, so ids come in ascending order without a combined
// list. If the project holds 1 and 4 and a library 2 and 4, the visits are 1, 2 and the project's
// 4. The visitor must not remove objects, because the walks hold iterators into the maps.
void MountedLibraries::forEachObject(
    const core::Project& project,
    const std::function<void(const core::ContentId&, const core::ContentObject&)>& visit) const
{
    using Objects = std::map<core::ContentId, std::unique_ptr<core::ContentObject>>;
    struct Walk
    {
        Objects::const_iterator at;
        Objects::const_iterator end;
    };
    // The open project first, then the libraries in mount order: where two hold an id, the
    // first of them gives the object.
    std::vector<Walk> walks;
    walks.reserve(libraries_.size() + 1);
    walks.push_back({project.objects().begin(), project.objects().end()});
    for (const MountedLibrary& library : libraries_)
        walks.push_back({library.project->objects().begin(), library.project->objects().end()});
    while (true) {
        const Walk* next = nullptr;
        // The strict comparison keeps the earlier walk on a tie, which gives the open project and
        // then the earlier mounts precedence.
        for (const Walk& walk : walks)
            if (walk.at != walk.end && (!next || walk.at->first < next->at->first))
                next = &walk;
        if (!next)
            return;
        const core::ContentId id = next->at->first;
        visit(id, *next->at->second);
        // Moves past the id in all walks that stand on it; otherwise a later holder's copy would
        // be visited as well.
        for (Walk& walk : walks)
            if (walk.at != walk.end && walk.at->first == id)
                ++walk.at;
    }
}

std::optional<QString> MountedLibraries::saveWritable()
{
    core::ChangeSet everything;
    everything.touchEverything();
    return saveWritable(everything);
}

// A failing library does not keep the others from being saved; the first message is the one
// returned.
std::optional<QString> MountedLibraries::saveWritable(const core::ChangeSet& changes)
{
    std::optional<QString> firstError;
    const auto fail = [&firstError](QString message) {
        if (!firstError)
            firstError = std::move(message);
    };
    for (MountedLibrary& library : libraries_) {
        if (!library.writable)
            continue;
        // The objects edits touched that this library holds or held; every one of them when
        // the changes cannot say.
        if (changes.everything()) {
            for (const auto& [id, object] : library.project->objects())
                library.pending.insert(id);
            // Removed objects are no longer among the project's objects, so their ids come from
            // the digests.
            for (const auto& [id, digest] : library.written)
                library.pending.insert(id);
        } else {
            for (const core::ContentId& id : changes.objects())
                if (library.project->contains(id) || library.written.contains(id))
                    library.pending.insert(id);
        }
        // Touched is not yet edited: ids whose digest still matches drop out here.
        core::ChangeSet edited;
        for (const core::ContentId& id : library.pending)
            if (editedSinceWritten(library, id))
                edited.touchObject(id);
        // Leaving here also spares the walk through the library's folder when there is nothing to
        // write.
        if (edited.objects().empty()) {
            library.pending.clear();
            continue;
        }
        // Someone else's change anywhere in the library's data stops its write-back: what
        // this program holds of the library may no longer fit with it.
        if (projectDataChangedOnDisk(library.record)) {
            fail(u"The library \"%1\" was changed on disk by another program, so its edits "
                 u"were not saved: %2"_s.arg(library.name,
                                            QDir::toNativeSeparators(library.folder)));
            // The pending ids are kept, so the next save tries them again even if its own changes
            // do not name them.
            continue;
        }
        SaveConflict conflict;
        if (auto error = saveProjectChanges(*library.project, library.folder, library.record,
                                            edited, &conflict, SaveParts::ObjectsOnly)) {
            // The record follows every file written: the next attempt writes only the rest.
            if (conflict.path.isEmpty())
                fail(*error);
            else
                fail(u"The library \"%1\" was changed on disk by another program, so its "
                     u"edits were not saved: %2"_s.arg(
                         library.name,
                         QDir::toNativeSeparators(QDir(library.folder).filePath(conflict.path))));
            continue;
        }
        // Reached only after a successful save. The new digests become the state to compare with,
        // and a removed object loses its digest so that it does not count as removed again.
        for (const core::ContentId& id : edited.objects()) {
            if (const core::ContentObject* object = library.project->find(id))
                library.written[id] = digestOf(*object);
            else
                library.written.erase(id);
        }
        library.pending.clear();
    }
    return firstError;
}

// Without libraries the lookup covers the open project alone, so callers need not test the pointer
// themselves.
const core::ContentObject* findObjectIn(const core::Project& project,
                                        const MountedLibraries* libraries,
                                        const core::ContentId& id)
{
    return libraries ? libraries->findObject(project, id) : project.find(id);
}

std::vector<core::ContentId> objectIdsIn(const core::Project& project,
                                         const MountedLibraries* libraries)
{
    return libraries ? libraries->allObjectIds(project) : project.ids();
}

} // namespace ks::app
