/*
 * Maps each picture's reference to a path below the export's folder, then either lists the files
 * there whose content would change or writes the pictures. Both passes leave a target alone by the
 * same two tests, equal bytes and the project's own file, and these must stay alike for the list
 * to name what the writing replaces.
 */
#include "app/formats/picturesbeside.h"

#include "app/storage/projectfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ks::app {

namespace {

bool holdsBytes(const QString& path, const QByteArray& data)
{
    const QFileInfo info(path);
    // A link does not count as holding the bytes even when its file does, so it is replaced by a
    // real file unless it leads to the project's own picture. Comparing sizes first avoids reading
    // a file of another length.
    if (info.isSymLink() || !info.isFile() || info.size() != data.size())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == data;
}

// Whether the target is the project's own file of the picture.
bool isProjectsOwn(const QString& projectFolder, const QString& target,
                   const ManuscriptImage& image)
{
    if (projectFolder.isEmpty())
        return false;
    const QString own = QFileInfo(QDir(projectFolder).filePath(markdownImageFile(image.path)))
                            .canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist; without the first check a
    // missing project picture would equal a missing target.
    return !own.isEmpty() && QFileInfo(target).canonicalFilePath() == own;
}

} // namespace

QString pictureBesideExport(const QString& exportPath, const ManuscriptImage& image)
{
    const QString folder = QFileInfo(exportPath).absolutePath();
    return resolveProjectPath(folder, markdownImageFile(image.path)).value_or(QString());
}

QStringList filesPicturesWouldReplace(const QString& projectFolder, const QString& exportPath,
                                      const std::vector<ManuscriptImage>& images)
{
    QStringList replaced;
    for (const ManuscriptImage& image : images) {
        const QString target = pictureBesideExport(exportPath, image);
        const QFileInfo info(target);
        // exists() follows links and is false for a dangling one, hence the separate question
        // about the link itself.
        if (!target.isEmpty() && (info.exists() || info.isSymLink())
            && !holdsBytes(target, image.data) && !isProjectsOwn(projectFolder, target, image)
            && !replaced.contains(target))
            replaced.append(target);
    }
    return replaced;
}

QStringList writePicturesBeside(const QString& projectFolder, const QString& exportPath,
                                const std::vector<ManuscriptImage>& images)
{
    QStringList failed;
    for (const ManuscriptImage& image : images) {
        // The references are relative paths inside the project; none may write elsewhere.
        const QString target = pictureBesideExport(exportPath, image);
        if (target.isEmpty()) {
            failed.append(image.path);
            continue;
        }
        if (holdsBytes(target, image.data) || isProjectsOwn(projectFolder, target, image))
            continue;
        const QFileInfo info(target);
        // Removes the link, not the file it leads to; QSaveFile would otherwise follow it and
        // replace that file.
        if (info.isSymLink())
            QFile::remove(target);
        QSaveFile file(target);
        // The steps stop at the first failure. Without commit() a regular file already there keeps
        // its old content, so a short write leaves no half picture.
        const bool written = QDir().mkpath(info.absolutePath()) && file.open(QIODevice::WriteOnly)
                             && file.write(image.data) == image.data.size() && file.commit();
        if (!written)
            failed.append(image.path);
    }
    return failed;
}

} // namespace ks::app
