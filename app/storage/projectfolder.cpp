#include "app/storage/projectfolder.h"

#include "app/storage/categoryfile.h"
#include "app/storage/objectfiles.h"
#include "app/storage/projectsettingsfile.h"
#include "core/contentobject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace ks::app {

namespace {

using namespace Qt::StringLiterals;

const QString objectsName = u"objects"_s;
const QString taxonomyName = u"taxonomy"_s;
const QString projectJsonName = u"project.json"_s;

QStringList jsonFilter()
{
    return {u"*.json"_s};
}

// Hidden files and folders are left out; QDir's name filter ignores letter case.
QFileInfoList jsonFilesIn(const QString& folder)
{
    return QDir(folder).entryInfoList(jsonFilter(), QDir::Files, QDir::Name);
}

QByteArray serialise(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<QString> writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return u"Cannot write file: %1"_s.arg(path);
    // Without a commit the save file discards its temporary copy: the target stays intact.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return u"Failed to write file: %1"_s.arg(path);
    return std::nullopt;
}

struct JsonFile
{
    QByteArray bytes;
    QJsonObject object;
};

std::variant<JsonFile, QString> readJsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"Cannot read file: %1"_s.arg(path);
    JsonFile result;
    result.bytes = file.readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return u"Invalid JSON in file: %1"_s.arg(path);
    result.object = document.object();
    return result;
}

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity pathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity pathCase = Qt::CaseSensitive;
#endif

// Strictly below the base: a data folder that resolves to the project folder itself would
// make its stale-file sweep delete project.json.
bool liesBelow(const QString& canonicalBase, const QString& canonicalPath)
{
    if (canonicalBase.isEmpty() || canonicalPath.isEmpty())
        return false;
    const QString prefix = canonicalBase.endsWith(u'/') ? canonicalBase : canonicalBase + u'/';
    return canonicalPath.size() > prefix.size() && canonicalPath.startsWith(prefix, pathCase);
}

QString outsideMessage(const QString& path)
{
    return u"Refusing to write outside the project folder: %1"_s.arg(path);
}

// Where a save may write. QSaveFile writes through symbolic links, so every folder and file
// that is a link must resolve below the project folder, or a project received from someone
// else could overwrite any file of the user's.
class SaveTarget
{
public:
    explicit SaveTarget(const QString& folder)
        : canonicalBase_(QFileInfo(folder).canonicalFilePath())
    {
    }

    std::optional<QString> checkFolder(const QString& path) const
    {
        if (!liesBelow(canonicalBase_, QFileInfo(path).canonicalFilePath()))
            return outsideMessage(path);
        return std::nullopt;
    }

    std::optional<QString> checkFile(const QFileInfo& info) const
    {
        if (!info.isSymLink())
            return std::nullopt;
        // A dangling link has no canonical path and would be written at its target.
        if (!liesBelow(canonicalBase_, info.canonicalFilePath()))
            return outsideMessage(info.filePath());
        return std::nullopt;
    }

    std::optional<QString> write(const QString& path, const QByteArray& bytes,
                                 ProjectFileRecord* record, const QString& relative) const
    {
        if (record && record->matches(relative, bytes, path))
            return std::nullopt;
        if (auto error = checkFile(QFileInfo(path)))
            return error;
        if (auto error = writeBytes(path, bytes)) {
            if (record)
                record->forget(relative);
            return error;
        }
        if (record)
            record->remember(relative, bytes, ProjectFileRecord::stampOf(path));
        return std::nullopt;
    }

private:
    QString canonicalBase_;
};

void removeStale(const QString& folder, const std::set<QString>& keepNames,
                 ProjectFileRecord* record, const QString& prefix)
{
    for (const QFileInfo& info : jsonFilesIn(folder)) {
        const QString name = info.fileName();
        if (keepNames.contains(name))
            continue;
        // QFile::remove unlinks a symbolic link itself and never its target. A failure is
        // left for the next save.
        if (QFile::remove(info.filePath()) && record)
            record->forget(prefix + name);
    }
}

// Objects go into their own files; returns the first failure.
std::optional<QString> writeObjectFile(const SaveTarget& target, const QString& objectsPath,
                                       const core::ContentObject& object,
                                       ProjectFileRecord* record, QString* fileName)
{
    *fileName = object.id().toString() + u".json"_s;
    return target.write(QDir(objectsPath).filePath(*fileName), serialise(objectToJson(object)),
                        record, objectsName + u'/' + *fileName);
}

std::optional<QString> writeCategoryFile(const SaveTarget& target, const QString& taxonomyPath,
                                         const core::Category& category,
                                         ProjectFileRecord* record, QString* fileName)
{
    *fileName = category.id().toString() + u".json"_s;
    return target.write(QDir(taxonomyPath).filePath(*fileName),
                        serialise(categoryToJson(category)), record,
                        taxonomyName + u'/' + *fileName);
}

std::optional<QString> loadObjects(core::Project& project, const QString& folder,
                                   ProjectFileRecord& record)
{
    const QString objectsPath = objectsFolderPath(folder);
    if (!QFileInfo(objectsPath).isDir())
        return std::nullopt;
    for (const QFileInfo& info : jsonFilesIn(objectsPath)) {
        const QString path = info.filePath();
        // Stamped before reading: a change made meanwhile shows as a different stamp.
        const auto stamp = ProjectFileRecord::stampOf(path);
        auto read = readJsonFile(path);
        if (auto* error = std::get_if<QString>(&read))
            return *error;
        const JsonFile& file = std::get<JsonFile>(read);
        const core::ContentId id = idFromJson(file.object.value(u"id"_s));
        const auto kind = core::objectKindFromString(file.object.value(u"type"_s).toString());
        if (id.isNull() || !kind)
            return u"Malformed object file: %1"_s.arg(path);
        std::unique_ptr<core::ContentObject> object = objectFromJson(id, *kind, file.object);
        if (!object)
            return u"Malformed object file: %1"_s.arg(path);
        if (!project.addObject(std::move(object)))
            return u"Duplicate object id %1 in %2"_s.arg(id.toString(), path);
        record.remember(objectsName + u'/' + info.fileName(), file.bytes, stamp);
    }
    return std::nullopt;
}

std::optional<QString> loadTaxonomy(core::Project& project, const QString& folder,
                                    ProjectFileRecord& record)
{
    const QString taxonomyPath = taxonomyFolderPath(folder);
    if (!QFileInfo(taxonomyPath).isDir())
        return std::nullopt;
    for (const QFileInfo& info : jsonFilesIn(taxonomyPath)) {
        const QString path = info.filePath();
        // Stamped before reading: a change made meanwhile shows as a different stamp.
        const auto stamp = ProjectFileRecord::stampOf(path);
        auto read = readJsonFile(path);
        if (auto* error = std::get_if<QString>(&read))
            return *error;
        const JsonFile& file = std::get<JsonFile>(read);
        auto category = categoryFromJson(file.object, path);
        if (!category)
            return category.error();
        project.taxonomy().addCategory(std::move(*category));
        record.remember(taxonomyName + u'/' + info.fileName(), file.bytes, stamp);
    }
    return std::nullopt;
}

std::optional<QString> loadSettings(core::Project& project, const QString& folder,
                                    ProjectFileRecord& record)
{
    const QString path = projectJsonPath(folder);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const auto stamp = ProjectFileRecord::stampOf(path);
    auto read = readJsonFile(path);
    if (auto* error = std::get_if<QString>(&read))
        return *error;
    const JsonFile& file = std::get<JsonFile>(read);
    applyProjectJson(project, file.object);
    record.remember(projectJsonName, file.bytes, stamp);
    return std::nullopt;
}

QString absoluteCleanPath(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

QString objectsFolderPath(const QString& folder)
{
    return QDir(folder).filePath(objectsName);
}

QString taxonomyFolderPath(const QString& folder)
{
    return QDir(folder).filePath(taxonomyName);
}

QString projectJsonPath(const QString& folder)
{
    return QDir(folder).filePath(projectJsonName);
}

std::variant<QJsonObject, QString> readJsonObject(const QString& path)
{
    auto read = readJsonFile(path);
    if (auto* error = std::get_if<QString>(&read))
        return *error;
    return std::get<JsonFile>(std::move(read)).object;
}

std::optional<QString> writeJsonFile(const QString& path, const QJsonObject& object)
{
    return writeBytes(path, serialise(object));
}

void removeStaleJsonFiles(const QString& folder, const std::set<QString>& keepNames)
{
    removeStale(folder, keepNames, nullptr, QString());
}

void ProjectFileRecord::clear()
{
    folder_.clear();
    entries_.clear();
}

void ProjectFileRecord::useFolder(const QString& folder)
{
    const QString absolute = absoluteCleanPath(folder);
    if (absolute == folder_)
        return;
    entries_.clear();
    folder_ = absolute;
}

std::optional<ProjectFileRecord::Stamp> ProjectFileRecord::stampOf(const QString& path)
{
    // std::filesystem rather than QFileInfo: its times need no conversion to local time,
    // which costs more than the two system calls on a folder of thousands of files.
    const std::filesystem::path native(path.toStdU16String());
    std::error_code error;
    const auto size = std::filesystem::file_size(native, error);
    if (error)
        return std::nullopt;
    const auto modified = std::filesystem::last_write_time(native, error);
    if (error)
        return std::nullopt;
    return Stamp{static_cast<std::int64_t>(size),
                 static_cast<std::int64_t>(modified.time_since_epoch().count())};
}

bool ProjectFileRecord::matches(const QString& relativePath, const QByteArray& bytes,
                                const QString& path) const
{
    const auto it = entries_.constFind(relativePath);
    if (it == entries_.cend() || it->bytes != bytes)
        return false;
    return stampOf(path) == it->stamp;
}

void ProjectFileRecord::remember(const QString& relativePath, const QByteArray& bytes,
                                 std::optional<Stamp> stamp)
{
    if (!stamp)
        entries_.remove(relativePath);
    else
        entries_.insert(relativePath, Entry{bytes, *stamp});
}

void ProjectFileRecord::forget(const QString& relativePath)
{
    entries_.remove(relativePath);
}

std::expected<std::unique_ptr<core::Project>, QString> loadProject(const QString& folder,
                                                                   ProjectFileRecord* record)
{
    auto project = std::make_unique<core::Project>();
    // Filled aside so that a failed load leaves the caller's record as it was.
    ProjectFileRecord read;
    read.useFolder(folder);
    if (auto error = loadObjects(*project, folder, read))
        return std::unexpected(*error);
    if (auto error = loadTaxonomy(*project, folder, read))
        return std::unexpected(*error);
    if (auto error = loadSettings(*project, folder, read))
        return std::unexpected(*error);
    if (record)
        *record = std::move(read);
    return project;
}

std::optional<QString> saveProject(const core::Project& project, const QString& folder,
                                   ProjectFileRecord* record)
{
    if (record)
        record->useFolder(folder);
    const QString objectsPath = objectsFolderPath(folder);
    if (!QDir().mkpath(objectsPath))
        return u"Cannot create project folder: %1"_s.arg(objectsPath);
    const SaveTarget target(folder);
    const QString taxonomyPath = taxonomyFolderPath(folder);
    if (auto error = target.checkFolder(objectsPath))
        return error;
    // Checked before anything is written when it already exists, and again once created.
    const auto checkTaxonomy = [&]() -> std::optional<QString> {
        if (auto error = target.checkFolder(taxonomyPath))
            return error;
        // Two names for one folder: each sweep would delete the other's files.
        if (QFileInfo(taxonomyPath).canonicalFilePath()
            == QFileInfo(objectsPath).canonicalFilePath())
            return outsideMessage(taxonomyPath);
        return std::nullopt;
    };
    if (QFileInfo::exists(taxonomyPath))
        if (auto error = checkTaxonomy())
            return error;

    std::set<QString> objectNames;
    for (const auto& [id, object] : project.objects()) {
        QString name;
        if (auto error = writeObjectFile(target, objectsPath, *object, record, &name))
            return error;
        objectNames.insert(name);
    }
    removeStale(objectsPath, objectNames, record, objectsName + u'/');

    if (!QDir().mkpath(taxonomyPath))
        return u"Cannot create taxonomy folder: %1"_s.arg(taxonomyPath);
    if (auto error = checkTaxonomy())
        return error;
    std::set<QString> categoryNames;
    const core::Taxonomy& taxonomy = project.taxonomy();
    for (const core::ContentId& id : taxonomy.ids()) {
        QString name;
        if (auto error = writeCategoryFile(target, taxonomyPath, *taxonomy.find(id), record,
                                           &name))
            return error;
        categoryNames.insert(name);
    }
    removeStale(taxonomyPath, categoryNames, record, taxonomyName + u'/');

    // Always written, changed or not: it is the last file of every save.
    const QString settingsPath = projectJsonPath(folder);
    if (auto error = target.checkFile(QFileInfo(settingsPath)))
        return error;
    const QByteArray settings = serialise(projectJsonObject(project));
    if (auto error = writeBytes(settingsPath, settings)) {
        if (record)
            record->forget(projectJsonName);
        return error;
    }
    if (record)
        record->remember(projectJsonName, settings, ProjectFileRecord::stampOf(settingsPath));
    return std::nullopt;
}

std::optional<QString> writeContentPack(const core::Project& project,
                                        const std::vector<core::ContentId>& objectIds,
                                        const std::vector<core::ContentId>& categoryIds,
                                        const QString& packFolder)
{
    const QString objectsPath = objectsFolderPath(packFolder);
    if (!QDir().mkpath(objectsPath))
        return u"Cannot create pack folder: %1"_s.arg(objectsPath);
    const SaveTarget target(packFolder);
    if (auto error = target.checkFolder(objectsPath))
        return error;
    for (const core::ContentId& id : objectIds) {
        const core::ContentObject* object = project.find(id);
        if (!object)
            continue;
        QString name;
        if (auto error = writeObjectFile(target, objectsPath, *object, nullptr, &name))
            return error;
    }
    if (categoryIds.empty())
        return std::nullopt;
    const QString taxonomyPath = taxonomyFolderPath(packFolder);
    if (!QDir().mkpath(taxonomyPath))
        return u"Cannot create taxonomy folder: %1"_s.arg(taxonomyPath);
    if (auto error = target.checkFolder(taxonomyPath))
        return error;
    for (const core::ContentId& id : categoryIds) {
        const core::Category* category = project.taxonomy().find(id);
        if (!category)
            continue;
        QString name;
        if (auto error = writeCategoryFile(target, taxonomyPath, *category, nullptr, &name))
            return error;
    }
    return std::nullopt;
}

bool isProjectDataPath(const QString& relativePath)
{
    if (relativePath == projectJsonName)
        return true;
    if (!relativePath.endsWith(u".json"_s))
        return false;
    for (const QString& prefix : {u"objects/"_s, u"taxonomy/"_s})
        if (relativePath.startsWith(prefix))
            return relativePath.indexOf(u'/', prefix.size()) < 0;
    return false;
}

std::optional<QString> checkProjectFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return u"The project folder does not exist: %1"_s.arg(folder);
    if (!QFileInfo::exists(projectJsonPath(folder)))
        return u"The folder is not an Kestrine project (no project.json): %1"_s.arg(folder);
    return std::nullopt;
}

std::optional<QString> resolveProjectPath(const QString& folder, const QString& relativePath)
{
    const QString relative = QDir::fromNativeSeparators(relativePath);
    if (relative.isEmpty() || relative.startsWith(u'/') || QDir::isAbsolutePath(relative))
        return std::nullopt;
    // A drive letter makes even a "relative" path leave the folder on Windows.
    if (relative.size() >= 2 && relative.at(1) == u':')
        return std::nullopt;
    for (const QString& part : relative.split(u'/'))
        if (part == u".."_s)
            return std::nullopt;
    const QString base = absoluteCleanPath(folder);
    const QString path = QDir::cleanPath(base + u'/' + relative);
    if (!liesBelow(base, path))
        return std::nullopt;
    // Links may still lead elsewhere: the nearest part of the path that exists must resolve
    // below the folder.
    const QString canonicalBase = QFileInfo(base).canonicalFilePath();
    QString existing = path;
    const auto present = [](const QString& p) {
        const QFileInfo info(p);
        return info.exists() || info.isSymLink(); // a dangling link counts, and fails below
    };
    while (!present(existing) && liesBelow(base, existing))
        existing = QFileInfo(existing).path();
    if (existing != base && !liesBelow(canonicalBase, QFileInfo(existing).canonicalFilePath()))
        return std::nullopt;
    return path;
}

} // namespace ks::app
