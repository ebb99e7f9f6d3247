/*
 * Lists the files of a project folder, turns them into maps from relative path to text or SHA-1
 * digest, compares two such maps, and writes or deletes files by relative path. The text snapshot
 * reads what projectFolderFiles lists, while the digest snapshot covers the remaining files
 * through a separate walk. diffSnapshots compares plain strings, so both of its maps must come
 * from the same kind of snapshot. A file that cannot be read gets no entry, and a diff then treats
 * it as absent. Nothing is kept between calls except the constant set of suffixes.
 */
#include "app/storage/foldersnapshot.h"

#include "app/storage/folderwalk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ks::app {

namespace {

// Whether a resolved path lies inside (or is) the resolved folder.
bool isInside(const QString& canonicalFolder, const QString& canonicalPath)
{
    // A link whose target is gone resolves to an empty path and is refused here. An empty folder
    // must be refused too, or the prefix below would be "/" and match every absolute Unix path.
    if (canonicalFolder.isEmpty() || canonicalPath.isEmpty())
        return false;
    // The separator belongs to the prefix: without it "/work/book2/a.md" would count as inside
    // "/work/book". A root folder already ends with one.
    return canonicalPath == canonicalFolder
           || canonicalPath.startsWith(canonicalFolder.endsWith(u'/')
                                           ? canonicalFolder
                                           : canonicalFolder + u'/');
}

// A link is taken only when it resolves to something inside the folder.
bool staysInside(const QFileInfo& info, const QString& canonicalFolder)
{
    return !info.isSymLink() || isInside(canonicalFolder, info.canonicalFilePath());
}

// Relative paths may use either separator; ".." in any part leaves the folder.
bool hasParentPart(const QString& path)
{
    QString slashed = path;
    // Comparing whole parts lets "a..b.md" through, while "x/../y.md" is refused even though it
    // would end up inside the folder.
    slashed.replace(u'\\', u'/');
    const QStringList parts = slashed.split(u'/');
    return parts.contains(QStringLiteral(".."));
}

} // namespace

const QSet<QString>& trackedTextSuffixes()
{
    static const QSet<QString> suffixes{QStringLiteral("json"), QStringLiteral("md"),
                                        QStringLiteral("txt"), QStringLiteral("yaml"),
                                        QStringLiteral("yml")};
    return suffixes;
}

bool isTrackedTextPath(const QString& path)
{
    // Only what follows the last dot counts, in any case: "notes.old.MD" is tracked,
    // "notes.md.bak" is not.
    return trackedTextSuffixes().contains(QFileInfo(path).suffix().toLower());
}

bool isTextBeingWritten(const QString& path)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    return isTextBeingWrittenName(name.constData(), std::size_t(name.size()));
}

bool isWriteUnderWay(const QString& path)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    return isWriteUnderWayName(name.constData(), std::size_t(name.size()));
}

QStringList projectFolderFiles(const QString& folder, QStringList* underWay)
{
    // Absolute: a relative folder's entries would keep its own relative prefix, and the
    // snapshot keys would name files nobody can open.
    const QDir dir(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    // An empty name needs its own test, since QDir takes an empty path for the current directory.
    if (folder.isEmpty() || !dir.exists())
        return {};
    const QString root = dir.canonicalPath();
    QStringList paths;
    // Without the FollowSymlinks flag linked folders are not entered, but links to files are still
    // listed, hence the staysInside test. Hidden entries are left out as well.
    QDirIterator it(dir.path(), QDir::Files | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!staysInside(info, root))
            continue;
        // A file still being written never reaches the result; the caller learns of it only by
        // passing underWay.
        if (isWriteUnderWay(it.fileName())) {
            if (underWay)
                underWay->append(dir.relativeFilePath(info.filePath()));
            continue;
        }
        paths.append(dir.relativeFilePath(info.filePath()));
    }
    return paths;
}

// A lone "\r" stays, exactly as in the snapshots of a project file, so the same file gives
// the same text from either side.
QString trackedText(const QByteArray& bytes)
{
    return QString::fromUtf8(trackedTextBytes(bytes));
}

QByteArray trackedTextBytes(const QByteArray& bytes)
{
    // Without a "\r" the same data is handed back, shared rather than copied. Otherwise
    // "a\r\nb\rc" becomes "a\nb\rc".
    if (!bytes.contains('\r'))
        return bytes;
    QByteArray text = bytes;
    text.replace("\r\n", "\n");
    return text;
}

QMap<QString, QString> textSnapshot(const QString& folder)
{
    QMap<QString, QString> snapshot;
    const QDir dir(QFileInfo(folder).absoluteFilePath());
    for (const QString& path : projectFolderFiles(folder)) {
        if (!isTrackedTextPath(path))
            continue;
        QFile file(dir.filePath(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        snapshot.insert(path, trackedText(file.readAll()));
    }
    return snapshot;
}

QMap<QString, QString> hashSnapshot(const QString& folder)
{
    QMap<QString, QString> snapshot;
    const QString root = QFileInfo(folder).absoluteFilePath();
    // The walk passes over the text files by name, so a folder of thousands of object files
    // and a few images costs its listings and the images.
    forEachFolderFile(root, FileGroup::Other, {},
                      [&](const QByteArray& key, const ProjectFileRecord::Stamp&) {
                          const QString path = QFile::decodeName(key);
                          QFile file(root + u'/' + path);
                          if (!file.open(QIODevice::ReadOnly))
                              return;
                          QCryptographicHash hash(QCryptographicHash::Sha1);
                          // The file is hashed from the device piece by piece, so a large image is
                          // never held whole in memory. A failed read leaves no entry rather than
                          // the digest of a part.
                          if (hash.addData(&file))
                              snapshot.insert(path, QString::fromLatin1(hash.result().toHex()));
                      });
    return snapshot;
}

// Gives the digest of one file without walking the folder. Its tests mirror what the walks pass
// over, so a new rule there needs its counterpart here.
std::optional<QString> hashSnapshotEntry(const QString& folder, const QString& relative)
{
    if (relative.isEmpty() || isTrackedTextPath(relative) || isWriteUnderWay(relative)
        || !isSafeFolderPath(relative))
        return std::nullopt;
    const QStringList parts = relative.split(u'/');
    // Refuses hidden parts such as "images/.cache/a.png", and also "images//a.png" or "./a.png",
    // which would be second spellings of one key.
    for (const QString& part : parts)
        if (part.isEmpty() || part.startsWith(u'.'))
            return std::nullopt;
    const QString root = QFileInfo(folder).absoluteFilePath();
    const QFileInfo info(root + u'/' + relative);
    // A folder on the way that is a link is not entered by the walk either.
    QString within = root;
    // Stops before the last part: for "a/b/c.png" it looks at "a" and "a/b". The file itself may
    // be a link, which staysInside judges below.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        within += u'/' + parts[i];
        if (QFileInfo(within).isSymLink())
            return std::nullopt;
    }
    if (!info.isFile() || !staysInside(info, QDir(root).canonicalPath()))
        return std::nullopt;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

// With before {a:1, b:2} and after {b:3, c:1}, b is changed, c added and a removed; a renamed file
// thus shows as one removal and one addition. Each list comes out in key order, as QMap iterates
// sorted.
FolderDiff diffSnapshots(const QMap<QString, QString>& before,
                         const QMap<QString, QString>& after)
{
    FolderDiff diff;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto old = before.constFind(it.key());
        if (old == before.cend())
            diff.added.append(it.key());
        else if (*old != it.value())
            diff.changed.append(it.key());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            diff.removed.append(it.key());
    }
    return diff;
}

QStringList projectFilesToWatch(const QString& folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    const QString root = dir.canonicalPath();
    // The folder itself comes first, since the iterator yields only what lies below it.
    QStringList paths{dir.absolutePath()};
    QDirIterator it(dir.path(), QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!staysInside(info, root))
            continue;
        // Folders are listed whatever their name, files only with a tracked suffix.
        if (info.isDir() || isTrackedTextPath(info.fileName()))
            paths.append(info.absoluteFilePath());
    }
    return paths;
}

bool isSafeFolderPath(const QString& path)
{
    if (path.isEmpty() || !QDir::isRelativePath(path))
        return false;
    // On Unix a leading backslash counts as relative for QDir, so it is tested separately.
    if (path.startsWith(u'/') || path.startsWith(u'\\'))
        return false;
    return !hasParentPart(path);
}

// A failure does not stop the loop: the other files are still written, and false means at least
// one was not.
bool writeFilesIntoFolder(const QString& folder, const QMap<QString, QString>& files)
{
    const QDir dir(folder);
    bool ok = true;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!isSafeFolderPath(it.key())) {
            ok = false;
            continue;
        }
        const QString destination = dir.filePath(it.key());
        if (!QDir().mkpath(QFileInfo(destination).absolutePath())) {
            ok = false;
            continue;
        }
        // QSaveFile writes to a temporary file and replaces the destination at commit, so the old
        // content stays whole if anything fails before that.
        QSaveFile file(destination);
        if (!file.open(QIODevice::WriteOnly)) {
            ok = false;
            continue;
        }
        const QByteArray bytes = it.value().toUtf8();
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            ok = false;
            continue;
        }
        if (!file.commit())
            ok = false;
    }
    return ok;
}

bool removeFilesFromFolder(const QString& folder, const std::vector<QString>& paths)
{
    const QDir dir(folder);
    bool ok = true;
    for (const QString& path : paths) {
        if (!isSafeFolderPath(path))
            continue;
        const QString target = dir.filePath(path);
        // A file already gone counts as removed, so repeating the call does no harm. Folders left
        // empty stay.
        if (QFile::exists(target) && !QFile::remove(target))
            ok = false;
    }
    return ok;
}

} // namespace ks::app
