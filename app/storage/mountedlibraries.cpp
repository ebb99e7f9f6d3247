#include "app/storage/mountedlibraries.h"

#include "app/storage/foldersnapshot.h"
#include "app/storage/workspace.h"
#include "core/changeset.h"
#include "core/project.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

QMap<QString, QString> projectDataOnDisk(const QString& folder)
{
    return projectDataOnly(textSnapshot(folder));
}

} // namespace

MountedLibraries::~MountedLibraries() = default;
MountedLibraries::MountedLibraries(MountedLibraries&&) noexcept = default;
MountedLibraries& MountedLibraries::operator=(MountedLibraries&&) noexcept = default;

void MountedLibraries::clear()
{
    libraries_.clear();
}

void MountedLibraries::reload(const core::Project& project, const QString& baseDirectory,
                              const QStringList& excludedFolders)
{
    clear();
    QStringList excluded;
    for (const QString& folder : excludedFolders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty())
            excluded.append(canonical);
    }
    for (const core::LibraryMount& mount : project.libraryMounts()) {
        // Without a base a relative path would resolve against whatever the process's
        // working directory happens to be.
        if (QDir::isRelativePath(mount.path) && baseDirectory.isEmpty())
            continue;
        const QString folder =
            QDir::cleanPath(QFileInfo(QDir(baseDirectory).filePath(mount.path)).absoluteFilePath());
        // Only an existing project is mounted: a missing folder is not an empty library, and
        // a library is written back on save, so it must never be the project itself.
        if (checkProjectFolder(folder) || excluded.contains(QFileInfo(folder).canonicalFilePath()))
            continue;
        MountedLibrary library;
        // Taken before loading: a change that lands in between reads as a change on disk.
        library.diskText = projectDataOnDisk(folder);
        auto loaded = loadProject(folder, &library.record);
        if (!loaded)
            continue;
        library.project = std::move(*loaded);
        library.name = mount.name;
        library.path = mount.path;
        library.writable = mount.writable;
        library.folder = folder;
        libraries_.push_back(std::move(library));
    }
}

const MountedLibrary* MountedLibraries::libraryHolding(const core::ContentId& id) const
{
    for (const MountedLibrary& library : libraries_)
        if (library.project->contains(id))
            return &library;
    return nullptr;
}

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
        std::set_union(ids.begin(), ids.end(), more.begin(), more.end(),
                       std::back_inserter(merged));
        ids = std::move(merged);
    }
    return ids;
}

std::optional<QString> MountedLibraries::saveWritable()
{
    std::optional<QString> firstError;
    const auto fail = [&firstError](QString message) {
        if (!firstError)
            firstError = std::move(message);
    };
    for (MountedLibrary& library : libraries_) {
        if (!library.writable)
            continue;
        if (projectDataOnDisk(library.folder) != library.diskText) {
            fail(u"The library \"%1\" was changed on disk by another program, so its edits "
                 u"were not saved: %2"_s.arg(library.name,
                                            QDir::toNativeSeparators(library.folder)));
            continue;
        }
        // Library edits are not tracked apart from the open project's: every object is
        // compared, and only those that differ from what was read are written.
        core::ChangeSet everything;
        everything.touchEverything();
        if (auto error = saveProjectChanges(*library.project, library.folder, library.record,
                                            everything)) {
            fail(*error);
            // Part of it may be written now: that is this program's own doing, not a change
            // by someone else, so the next attempt must not be refused for it.
            library.diskText = projectDataOnDisk(library.folder);
            continue;
        }
        library.diskText = projectDataOnDisk(library.folder);
    }
    return firstError;
}

} // namespace ks::app
