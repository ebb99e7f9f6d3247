/*
 * Lists template folders, converts their metadata to and from JSON, and copies folder trees.
 * Listing reads the metadata file in each direct sub-folder, parses it and adds the folder's path.
 * Copying first checks both folders, then collects the relative paths of the source files, and
 * only then writes them one by one. It stops at the first failure without undoing earlier copies.
 */
#include "app/world/projecttemplates.h"

#include "app/storage/projectfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

// Shared by the listing, which looks for this file, and the copy, which leaves it out.
const QString templateFileName = u"template.json"_s;
// Files are copied in pieces of 1 MiB, so a large one is never held in memory whole.
constexpr qint64 copyChunkSize = 1 << 20;

QString stringMember(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// Copies through a temporary file so a failed copy never leaves half a file behind.
bool copyFileContents(const QString& sourcePath, const QString& targetPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // Until commit() the data lives in a temporary file. Returning early drops that file and
    // leaves whatever was at the target path.
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(copyChunkSize);
        // An empty read alone is not a failure; the source must also report an error.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return false;
        if (target.write(chunk) != chunk.size())
            return false;
    }
    return target.commit();
}

} // namespace

std::vector<ProjectTemplateInfo> listProjectTemplates(const QString& templatesFolder)
{
    std::vector<ProjectTemplateInfo> result;
    const QDir folder(templatesFolder);
    // The empty path needs its own test, because QDir takes it as the current directory, which
    // exists.
    if (templatesFolder.isEmpty() || !folder.exists())
        return result;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(QDir(entry.filePath()).filePath(templateFileName));
        // A sub-folder without a readable metadata file is not a template and is skipped. One
        // whose file holds broken JSON is still listed, with empty texts.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ProjectTemplateInfo info = parseTemplateInfo(file.readAll());
        // Set after parsing, because the parser returns a fresh record with this field empty.
        info.folderPath = entry.absoluteFilePath();
        result.push_back(std::move(info));
    }
    std::sort(result.begin(), result.end(),
              [](const ProjectTemplateInfo& a, const ProjectTemplateInfo& b) {
                  if (a.name != b.name)
                      return a.name < b.name;
                  return a.folderPath < b.folderPath;
              });
    return result;
}

ProjectTemplateInfo parseTemplateInfo(const QByteArray& bytes)
{
    // Bytes that do not parse give a null document, whose object is empty, so each lookup below
    // yields an empty string.
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    ProjectTemplateInfo info;
    info.name = stringMember(object, u"name"_s);
    info.description = stringMember(object, u"description"_s);
    info.author = stringMember(object, u"author"_s);
    info.version = stringMember(object, u"version"_s);
    info.category = stringMember(object, u"category"_s);
    return info;
}

QByteArray templateInfoJson(const ProjectTemplateInfo& info)
{
    QJsonObject object;
    object.insert(u"name"_s, info.name);
    object.insert(u"description"_s, info.description);
    object.insert(u"author"_s, info.author);
    object.insert(u"version"_s, info.version);
    object.insert(u"category"_s, info.category);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

bool copyTemplateFiles(const QString& sourceFolder, const QString& targetFolder)
{
    if (sourceFolder.isEmpty() || !QFileInfo(sourceFolder).isDir())
        return false;
    if (targetFolder.isEmpty() || !QDir().mkpath(targetFolder))
        return false;

    // The whole list first: a target inside the source must not feed the walk. Links are
    // left out: one pointing outside would copy a file of the user's into the project.
    const QDir source(sourceFolder);
    QStringList relativePaths;
    QDirIterator walker(sourceFolder, QDir::Files | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
    while (walker.hasNext()) {
        const QString relative = source.relativeFilePath(walker.next());
        // Compares the whole relative path, so "template.json" is left out but
        // "notes/template.json" is copied.
        if (relative != templateFileName)
            relativePaths.append(relative);
    }

    const QDir target(targetFolder);
    for (const QString& relative : relativePaths) {
        // The target's folders may already exist, and one of them may be a link: refuse to
        // write anywhere that resolves outside the target folder.
        const QString parentRelative = QFileInfo(relative).path();
        // A file at the top has the parent "." and needs no check. For the others the check must
        // come before mkpath, which would otherwise create folders through a link.
        if (parentRelative != u"."_s && !resolveProjectPath(targetFolder, parentRelative))
            return false;
        const QString targetPath = target.filePath(relative);
        if (!QDir().mkpath(QFileInfo(targetPath).path()))
            return false;
        // A file already there is replaced; a link there is removed, never written through.
        const QFileInfo existing(targetPath);
        // exists() follows a link and is false for a broken one, so isSymLink() is asked too.
        if (existing.exists() || existing.isSymLink()) {
            QFile::remove(targetPath);
            // The result of the removal is not used; a fresh QFileInfo looks at the disk again,
            // and a link that is still there ends the copy.
            if (QFileInfo(targetPath).isSymLink())
                return false;
        }
        if (!copyFileContents(source.filePath(relative), targetPath))
            return false;
    }
    return true;
}

} // namespace ks::app
