/*
 * Walks the source folder's file list once, copying to the same relative paths under the target,
 * and stops at the first failure with the earlier copies left in place.
 */
#include "app/storage/projectfilecopy.h"

#include "app/storage/foldersnapshot.h"
#include "app/storage/projectfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ks::app {

using namespace Qt::StringLiterals;

std::optional<QString> copyProjectFiles(const QString& fromFolder, const QString& toFolder)
{
    const QDir source(QDir::cleanPath(QFileInfo(fromFolder).absoluteFilePath()));
    const QDir target(QDir::cleanPath(QFileInfo(toFolder).absoluteFilePath()));
    // With one folder for both, the removal below would delete each file before it could be
    // copied.
    if (fromFolder.isEmpty() || toFolder.isEmpty() || source == target)
        return std::nullopt;
    // The trailing slash keeps siblings apart: with target /p/out, /p/outer/a.png is still copied.
    const QString targetPrefix = target.path() + u'/';
    for (const QString& relative : projectFolderFiles(source.path())) {
        if (isProjectDataPath(relative))
            continue;
        const QString from = source.filePath(relative);
        if (from.startsWith(targetPrefix))
            continue;
        const QString to = target.filePath(relative);
        const auto failed = [&] {
            return u"Could not copy %1 to the new location."_s.arg(QDir::toNativeSeparators(from));
        };
        if (!target.mkpath(QFileInfo(to).path()))
            return failed();
        // QFile::copy refuses to overwrite, so an existing file has to go first.
        if (QFileInfo::exists(to) && !QFile::remove(to))
            return failed();
        if (!QFile::copy(from, to))
            return failed();
    }
    return std::nullopt;
}

} // namespace ks::app
