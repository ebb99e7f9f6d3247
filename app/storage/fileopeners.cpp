#include "app/storage/fileopeners.h"

#include "app/storage/lockfile.h"
#include "app/storage/singlefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <mutex>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

constexpr QFileDevice::Permissions kOwnerGroupOther =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The access the folder may grant: whoever may read the file may read the records (and pass
// through the folder to reach them), whoever may write it may leave and remove records. The
// opening that makes the folder always keeps its own access, which it needs to use it.
QFileDevice::Permissions folderPermissionsFor(QFileDevice::Permissions file)
{
    QFileDevice::Permissions folder =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (file & QFileDevice::ReadGroup)
        folder |= QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    if (file & QFileDevice::WriteGroup)
        folder |= QFileDevice::WriteGroup;
    if (file & QFileDevice::ReadOther)
        folder |= QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (file & QFileDevice::WriteOther)
        folder |= QFileDevice::WriteOther;
    return folder;
}

// The folder beside the file, made if it is not there; nothing when it cannot be used safely.
std::optional<QString> usableOpenersFolder(const QString& projectFilePath)
{
    const QFileInfo file(projectFilePath);
    if (!file.isFile())
        return std::nullopt;
    const QString folder = projectFileOpenersFolder(projectFilePath);
    QFileDevice::Permissions allowed = folderPermissionsFor(file.permissions());
    QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink() && QDir().mkdir(folder, allowed)) {
        // Made with exactly that access, whatever the umask took away, and in the file's
        // group, so that the group that shares the file shares the records.
        QFile::setPermissions(folder, allowed);
#if defined(Q_OS_UNIX)
        [[maybe_unused]] const int changed = ::chown(QFile::encodeName(folder).constData(),
                                                     uid_t(-1), gid_t(file.groupId()));
#endif
    }
    info.refresh();
    if (info.isSymLink() || !info.isDir() || !info.isWritable() || !info.isExecutable())
        return std::nullopt;
    // The group the file is shared with, and no other, may share the folder: a folder of
    // another group (the file's could not be given to it) keeps it out.
    if (info.groupId() != file.groupId()) {
        allowed &= ~(QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
        if ((info.permissions() & kOwnerGroupOther) & ~allowed)
            QFile::setPermissions(folder, info.permissions() & allowed);
        info.refresh();
    }
    // A folder more open than the file would show the records to someone the file is kept
    // from: its records stay beside the working folder instead.
    if ((info.permissions() & kOwnerGroupOther) & ~allowed)
        return std::nullopt;
    return QDir::cleanPath(info.absoluteFilePath());
}

QString openerKey(const QString& workingFolder)
{
    const QString identity = QSysInfo::machineHostName() + u'\n'
                             + QDir::cleanPath(QFileInfo(workingFolder).absoluteFilePath());
    return sha256Hex(identity.toUtf8()).left(32);
}

} // namespace

QString projectFileOpenersFolder(const QString& projectFilePath)
{
    const QFileInfo file(projectFilePath);
    return file.absoluteDir().filePath(u"."_s + file.fileName() + u".openers"_s);
}

QString openerLockPath(const QString& recordStem)
{
    return recordStem + u".lock"_s;
}

std::optional<ProjectFileOpener> joinProjectFileOpeners(const QString& projectFilePath,
                                                        const QString& workingFolder)
{
    const auto folder = usableOpenersFolder(projectFilePath);
    if (!folder)
        return std::nullopt;
    const QString stem = QDir(*folder).filePath(openerKey(workingFolder));
    const QString lockPath = openerLockPath(stem);
    static std::mutex mutex;
    static QHash<QString, std::weak_ptr<QLockFile>> held;
    const std::lock_guard guard(mutex);
    if (auto mine = held.value(lockPath).lock())
        return ProjectFileOpener{stem, std::move(mine)};
    auto lock = std::make_shared<QLockFile>(lockPath);
    // Held for as long as the file is open: only an opening that is gone gives it up.
    lock->setStaleLockTime(0);
    // Held by another process only while it takes in what an earlier run of this opening
    // left: this opening keeps its records beside its working folder meanwhile.
    if (!tryLockTakingOver(*lock, std::chrono::milliseconds(0)))
        return std::nullopt;
    held.insert(lockPath, lock);
    return ProjectFileOpener{stem, std::move(lock)};
}

bool projectFileOpenElsewhere(const QString& projectFilePath, const QString& ownRecordStem)
{
    const QDir folder(projectFileOpenersFolder(projectFilePath));
    if (!folder.exists())
        return false;
    const QString own = QDir::cleanPath(ownRecordStem);
    const QStringList locks =
        folder.entryList({u"*.lock"_s}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : locks) {
        const QString path = folder.filePath(name);
        if (QDir::cleanPath(path.chopped(5)) == own || QFileInfo(path).isSymLink())
            continue;
        QLockFile probe(path);
        probe.setStaleLockTime(0);
        if (tryLockTakingOver(probe, std::chrono::milliseconds(0))) {
            probe.unlock(); // its opening has ended
            continue;
        }
        return true;
    }
    return false;
}

QStringList projectFileRecordStems(const QString& projectFilePath)
{
    const QDir folder(projectFileOpenersFolder(projectFilePath));
    if (!folder.exists() || QFileInfo(folder.path()).isSymLink())
        return {};
    static const QRegularExpression recordName(u"^[0-9a-f]{32}\\.pending$"_s);
    QStringList stems;
    for (const QString& name :
         folder.entryList({u"*.pending"_s}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = folder.filePath(name);
        if (!recordName.match(name).hasMatch() || QFileInfo(path).isSymLink())
            continue;
        stems.append(QDir::cleanPath(path.chopped(8)));
    }
    return stems;
}

} // namespace ks::app
