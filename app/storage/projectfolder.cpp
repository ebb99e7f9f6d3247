#include "app/storage/projectfolder.h"

#include "app/storage/categoryfile.h"
#include "app/storage/checkedreplace.h"
#include "app/storage/objectfiles.h"
#include "app/storage/projectsettingsfile.h"
#include "core/changeset.h"
#include "core/contentobject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#if defined(Q_OS_LINUX)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ks::app {

namespace {

using namespace Qt::StringLiterals;

const QString objectsName = u"objects"_s;
const QString taxonomyName = u"taxonomy"_s;
const QString projectJsonName = u"project.json"_s;

// A name the loader reads in a data folder: a ".json" file (the suffix in any letter case)
// that is not hidden.
bool isDataFileName(QStringView name)
{
    return !name.startsWith(u'.') && !name.contains(u'/')
           && name.endsWith(u".json"_s, Qt::CaseInsensitive);
}

// A file name in the file system's encoding made readable: printable ASCII as it is, every
// other byte as \xNN, so that a name that is not valid UTF-8 can still be told and found.
QString escapedFileName(const QByteArray& name)
{
    QString text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            text += QLatin1Char(c);
        else
            text += u"\\x"_s + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
    }
    return text;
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

// Whether a link in a data folder leads to a file outside the project folder that holds the
// data folder: such a file is no part of the project, whatever it holds, and reading it
// would show another file of the disk as the project's own.
bool linkLeadsOutOfProject(const QString& dataFolder, const QString& name)
{
    const QString project = QFileInfo(QDir::cleanPath(dataFolder + u"/.."_s)).canonicalFilePath();
    return !liesBelow(project, QFileInfo(QDir(dataFolder).filePath(name)).canonicalFilePath());
}

// The names of the ".json" files in a folder, in name order, as QDir lists them with that
// name filter and QDir::Files: hidden entries left out, the suffix in any letter case, a link
// counted when it leads to a regular file. A pipe, a socket or a device in a file's place (or
// a link to one) is passed over too, since reading it would never end or would fill the
// memory, and so is a link that leads out of the project when `notRegular` is asked for (a
// load's listing); its name goes to `notRegular`, so the writer can be told. The listing's
// entry types spare a stat for every plain file, and no QFileInfo is built per file.
//
// A name that is not valid in the file system's encoding (UTF-8) cannot be named again once
// decoded: it is left out, and the first such name is given in `unnamable`.
QStringList jsonFilesIn(const QString& folder, bool* readable = nullptr,
                        QByteArray* unnamable = nullptr, QStringList* notRegular = nullptr)
{
    if (readable)
        *readable = false;
#if defined(Q_OS_LINUX)
    QStringList names;
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    if (readable)
        *readable = true;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.' || entry->d_type == DT_DIR)
            continue;
        QString name = QFile::decodeName(entry->d_name);
        if (!isDataFileName(name))
            continue;
        if (QFile::encodeName(name) != QByteArrayView(entry->d_name)) {
            if (unnamable && unnamable->isEmpty())
                *unnamable = entry->d_name;
            continue;
        }
        if (entry->d_type != DT_REG) {
            bool regular = false;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat status;
                // A dangling link or a folder is no file at all.
                if (fstatat(dirfd(dir), entry->d_name, &status, 0) != 0
                    || S_ISDIR(status.st_mode))
                    continue;
                regular = S_ISREG(status.st_mode);
                // Listed for a load, a link out of the project is passed over; the sweep of a
                // save still removes a stale one, as a link.
                if (regular && entry->d_type == DT_LNK && notRegular
                    && linkLeadsOutOfProject(folder, name))
                    regular = false;
            }
            if (!regular) {
                if (notRegular)
                    notRegular->append(name);
                continue;
            }
        }
        names.append(std::move(name));
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    if (notRegular)
        std::sort(notRegular->begin(), notRegular->end());
    return names;
#else
    const QDir dir(folder);
    if (readable)
        *readable = dir.isReadable();
    return dir.entryList({u"*.json"_s}, QDir::Files, QDir::Name);
#endif
}

// The ".json" files of a data folder (objects/ or taxonomy/), nothing when it does not exist,
// or the message when it cannot be listed: a data folder replaced by a plain file (as a
// half-finished checkout can leave it) or one that cannot be read is no empty folder, and
// loading it as one would make a project without the objects it holds. Entries that are no
// regular files are added to `passedOver` by their paths.
std::expected<QStringList, QString> dataFolderFiles(const QString& folder,
                                                    QStringList* passedOver = nullptr)
{
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return QStringList();
    bool readable = false;
    QByteArray unnamable;
    QStringList notRegular;
    QStringList names = info.isDir() ? jsonFilesIn(folder, &readable, &unnamable, &notRegular)
                                     : QStringList();
    if (!readable)
        return std::unexpected(u"Cannot read folder: %1"_s.arg(folder));
    // Loading without it would make the project look as if its object were gone.
    if (!unnamable.isEmpty())
        return std::unexpected(u"Cannot read file: %1 (its name is not valid UTF-8; rename it)"_s
                                   .arg(QDir(folder).filePath(escapedFileName(unnamable))));
    if (passedOver)
        for (const QString& name : std::as_const(notRegular))
            passedOver->append(QDir(folder).filePath(name));
    return names;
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

// How much of a file's end is looked at for the kind and title of the object it holds: the
// keys stand in ascending order, so "title" and "type" come after the long arrays and texts
// ("body", "cells") that make a file large.
constexpr qsizetype labelTail = 64 * 1024;

// The last string value of a top-level key in an object file written indented, when the end
// of the file holds it.
QString topLevelStringFromEnd(QByteArrayView tail, const char* key)
{
    const QString text = QString::fromUtf8(tail);
    const QRegularExpression pattern(u"\n    \"%1\": (\"(?:[^\"\\\\\n]|\\\\.)*\")"_s.arg(
        QString::fromLatin1(key)));
    QString found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QString token = it.next().captured(1);
        found = QJsonDocument::fromJson((u'[' + token + u']').toUtf8())
                    .array()
                    .at(0)
                    .toString();
    }
    return found;
}

// "the spreadsheet “Big”", "the spreadsheet", or "an object".
QString objectLabel(const PassedOverFile& file)
{
    if (file.kind.isEmpty())
        return u"an object"_s;
    if (file.title.isEmpty())
        return u"the %1"_s.arg(file.kind);
    return u"the %1 \u201C%2\u201D"_s.arg(file.kind, file.title);
}

void labelFromEnd(PassedOverFile& file, QByteArrayView bytes)
{
    const QByteArrayView tail = bytes.size() > labelTail ? bytes.last(labelTail) : bytes;
    QString kind = topLevelStringFromEnd(tail, "type");
    if (!core::objectKindFromString(kind))
        return;
    file.kind = kind.replace(u'_', u' ');
    file.title = topLevelStringFromEnd(tail, "title");
    if (file.title.isEmpty())
        file.title = topLevelStringFromEnd(tail, "name");
}

// Why a save writes nothing: the file would be one no load reads.
QString tooLargeToWriteMessage(const QString& path, const QByteArray& bytes)
{
    PassedOverFile file;
    file.size = bytes.size();
    labelFromEnd(file, bytes);
    return u"Nothing was saved: %1 would take a file of %2, larger than the %3 a project file "
           u"may be, and the project could not be opened again (%4). Make it smaller or split "
           u"it into parts, then save again."_s
        .arg(objectLabel(file), fileSizeText(file.size),
             fileSizeText(ProjectFileRecord::maxReadSize()), QDir::toNativeSeparators(path));
}

struct JsonFile
{
    QByteArray bytes;
    QJsonObject object;
};

using ReadProblem = ProjectFileRecord::ReadProblem;

// "Cannot read file: %1", saying why when the file is no plain file of a sane size, so that
// whoever put a pipe or a link to a device in the project, or a file of gigabytes, learns
// which one to remove.
QString cannotReadMessage(const QString& path, ReadProblem problem)
{
    switch (problem) {
    case ReadProblem::NotRegular:
        return u"Cannot read file: %1 (it is not a regular file but a pipe, a socket or a "
               u"device)"_s.arg(path);
    case ReadProblem::TooLarge:
        return u"Cannot read file: %1 (it is larger than the %2 a project file may be)"_s
            .arg(path, fileSizeText(ProjectFileRecord::maxReadSize()));
    case ReadProblem::Unreadable:
        break;
    }
    return u"Cannot read file: %1"_s.arg(path);
}

// The file's bytes as its JSON object; path names the file in the messages.
std::variant<JsonFile, QString> jsonFileFrom(std::optional<QByteArray> bytes,
                                             const QString& path,
                                             ReadProblem problem = ReadProblem::Unreadable)
{
    if (!bytes)
        return cannotReadMessage(path, problem);
    auto object = jsonObjectFromBytes(*bytes);
    if (!object)
        return u"Invalid JSON in file: %1"_s.arg(path);
    return JsonFile{std::move(*bytes), std::move(*object)};
}

// stamp: the stamp the file had before it was read (see ProjectFileRecord::readStamped).
std::variant<JsonFile, QString> readJsonFile(const QString& path,
                                             std::optional<ProjectFileRecord::Stamp>* stamp = nullptr)
{
    std::optional<ProjectFileRecord::Stamp> taken;
    ReadProblem problem = ReadProblem::Unreadable;
    auto bytes = ProjectFileRecord::readStamped(path, taken, &problem);
    if (stamp)
        *stamp = taken;
    return jsonFileFrom(std::move(bytes), path, problem);
}

// An object file's bytes, read with the stamp taken before reading, as the loader takes them;
// no bytes: the file could not be read, for the reason given.
ObjectFileRead objectFileRead(std::optional<QByteArray> bytes,
                              const std::optional<ProjectFileRecord::Stamp>& stamp,
                              const QString& path, ReadProblem problem = ReadProblem::Unreadable,
                              QJsonObject* json = nullptr)
{
    if (!bytes) {
        ObjectFileRead result;
        result.error = cannotReadMessage(path, problem);
        result.tooLarge = problem == ReadProblem::TooLarge;
        return result;
    }
    ObjectFileRead result = objectFromFileBytes(std::move(*bytes), path, json);
    result.stamp = stamp;
    return result;
}

// Where a load takes the folder's files from: the folder on disk, or the files just written
// into it. Either way it lists, reads and fails alike, so that the two loads agree.
class LoadSource
{
public:
    LoadSource(const QString& folder, const WrittenFolder* written)
        : folder_(folder)
        , written_(written)
    {
        if (!written_)
            return;
        index_.reserve(qsizetype(written_->files.size()));
        for (std::size_t i = 0; i < written_->files.size(); ++i)
            index_.insert(written_->files[i].path, i);
    }

    // The ".json" files of a data folder (objects or taxonomy) in name order, as
    // dataFolderFiles lists them on disk (with what it passes over).
    std::expected<QStringList, QString> dataFiles(const QString& name,
                                                  QStringList* passedOver) const
    {
        const QString path = QDir(folder_).filePath(name);
        if (!written_)
            return dataFolderFiles(path, passedOver);
        // A plain file in the data folder's place is no folder, as on disk.
        if (index_.contains(name))
            return std::unexpected(u"Cannot read folder: %1"_s.arg(path));
        const QString prefix = name + u'/';
        QStringList names;
        for (const WrittenFolder::File& file : written_->files) {
            if (!file.path.startsWith(prefix))
                continue;
            const QStringView rest = QStringView(file.path).sliced(prefix.size());
            if (isDataFileName(rest))
                names.append(rest.toString());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Whether the folder holds anything under the relative path (a file or a folder).
    bool exists(const QString& relative) const
    {
        if (!written_)
            return QFileInfo::exists(QDir(folder_).filePath(relative));
        if (index_.contains(relative))
            return true;
        const QString prefix = relative + u'/';
        return std::any_of(written_->files.cbegin(), written_->files.cend(),
                           [&](const WrittenFolder::File& file) {
                               return file.path.startsWith(prefix);
                           });
    }

    // The file's bytes with the stamp it had before they were read; nothing when it is no
    // readable file, for the reason in `problem`.
    std::optional<QByteArray> read(const QString& relative,
                                   std::optional<ProjectFileRecord::Stamp>& stamp,
                                   ReadProblem& problem) const
    {
        stamp.reset();
        problem = ReadProblem::Unreadable;
        if (!written_)
            return ProjectFileRecord::readStamped(QDir(folder_).filePath(relative), stamp,
                                                  &problem);
        const auto found = index_.constFind(relative);
        if (found == index_.cend())
            return std::nullopt;
        // Held to the size a read from disk is held to, so that both loads agree.
        if (written_->files[*found].stamp.size > ProjectFileRecord::maxReadSize()) {
            problem = ReadProblem::TooLarge;
            return std::nullopt;
        }
        auto bytes = written_->bytes(*found);
        if (bytes && bytes->size() > ProjectFileRecord::maxReadSize()) {
            problem = ReadProblem::TooLarge;
            return std::nullopt;
        }
        if (bytes)
            stamp = written_->files[*found].stamp;
        return bytes;
    }

    ObjectFileRead readObject(const QString& relative) const
    {
        const QString path = QDir(folder_).filePath(relative);
        if (!written_)
            return readObjectFile(path);
        std::optional<ProjectFileRecord::Stamp> stamp;
        ReadProblem problem;
        auto bytes = read(relative, stamp, problem);
        return objectFileRead(std::move(bytes), stamp, path, problem);
    }

    std::variant<JsonFile, QString> readJson(const QString& relative,
                                             std::optional<ProjectFileRecord::Stamp>& stamp) const
    {
        ReadProblem problem;
        auto bytes = read(relative, stamp, problem);
        return jsonFileFrom(std::move(bytes), QDir(folder_).filePath(relative), problem);
    }

private:
    QString folder_;
    const WrittenFolder* written_;
    QHash<QString, std::size_t> index_;
};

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

    std::optional<QString> write(const QString& path, const QByteArray& bytes) const
    {
        if (auto error = checkFile(QFileInfo(path)))
            return error;
        return writeBytes(path, bytes);
    }

private:
    QString canonicalBase_;
};

QString fileNameOf(const core::ContentId& id)
{
    return id.toString() + u".json"_s;
}

// Runs read(i) for every i below count on a few threads and hands each result to take(i,
// result) on this thread in index order, as soon as it and every one before it are read.
// The readers never wait for each other, only for the taker when they are `ahead` results in
// front of it, so that a slow or descheduled reader holds up nothing but its own result and
// a large folder is never held twice. When take returns false the readers stop and the
// result is false.
template <typename Result, typename Read, typename Take>
bool readInOrder(qsizetype count, Read read, Take take)
{
    constexpr qsizetype ahead = 1024;
    const unsigned readers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    const qsizetype ring = std::max<qsizetype>(1, std::min(count, ahead));
    std::vector<std::optional<Result>> slots(static_cast<std::size_t>(ring));
    std::mutex mutex;
    std::condition_variable stored;   // a reader stored a result
    std::condition_variable moved;    // the taker took one, or stopped
    qsizetype next = 0;               // the next index to read
    qsizetype taken = 0;              // results handed to take so far
    bool stop = false;
    const auto run = [&] {
        for (;;) {
            qsizetype i = 0;
            {
                std::unique_lock lock(mutex);
                moved.wait(lock, [&] { return stop || next >= count || next < taken + ring; });
                if (stop || next >= count)
                    return;
                i = next++;
            }
            Result result = read(i);
            {
                const std::lock_guard lock(mutex);
                slots[std::size_t(i % ring)] = std::move(result);
            }
            stored.notify_one();
        }
    };
    std::vector<std::jthread> threads;
    // However this returns, the readers stop before they are joined.
    const auto stopReaders = qScopeGuard([&] {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        moved.notify_all();
    });
    for (unsigned t = 0; t < readers && qsizetype(t) < count; ++t)
        threads.emplace_back(run);
    for (qsizetype i = 0; i < count; ++i) {
        std::optional<Result> result;
        {
            std::unique_lock lock(mutex);
            auto& slot = slots[std::size_t(i % ring)];
            stored.wait(lock, [&] { return slot.has_value(); });
            result = std::move(slot);
            slot.reset();
            ++taken;
        }
        moved.notify_all();
        if (!take(i, std::move(*result)))
            return false;
    }
    return true;
}

std::optional<QString> loadObjects(core::Project& project, const QString& folder,
                                   const LoadSource& source, ProjectFileRecord& record,
                                   bool& misnamed, QStringList* passedOver)
{
    const QString objectsPath = objectsFolderPath(folder);
    const auto names = source.dataFiles(objectsName, passedOver);
    if (!names)
        return names.error();
    const QDir dir(objectsPath);
    record.reserveMore(names->size());
    // Reading and parsing the files is most of an open, and each file stands alone: a few
    // threads do it, touching nothing but their own results. The objects join the project
    // here, in name order, so the first bad file in that order is the one reported, as it
    // would be one file after another.
    std::optional<QString> error;
    readInOrder<ObjectFileRead>(
        names->size(),
        [&](qsizetype i) { return source.readObject(objectsName + u'/' + (*names)[i]); },
        [&](qsizetype i, ObjectFileRead read) {
            // One object too large to read (a sheet of millions of cells written before sheets
            // were held to what reads back) keeps only itself from opening, not the project.
            if (read.tooLarge && passedOver) {
                passedOver->append(dir.filePath((*names)[i]));
                return true;
            }
            if (!read.error.isEmpty()) {
                error = read.error;
                return false;
            }
            const core::ContentId id = read.object->id();
            if (!project.addObject(std::move(read.object))) {
                error = u"Duplicate object id %1 in %2"_s.arg(id.toString(),
                                                              dir.filePath((*names)[i]));
                return false;
            }
            const QString& name = (*names)[i];
            misnamed = misnamed || name != fileNameOf(id);
            record.remember(objectsName + u'/' + name, read.bytes, read.stamp);
            return true;
        });
    return error;
}

std::optional<QString> loadTaxonomy(core::Project& project, const QString& folder,
                                    const LoadSource& source, ProjectFileRecord& record,
                                    bool& misnamed, QStringList* passedOver)
{
    const QString taxonomyPath = taxonomyFolderPath(folder);
    const auto names = source.dataFiles(taxonomyName, passedOver);
    if (!names)
        return names.error();
    const QDir dir(taxonomyPath);
    for (const QString& name : *names) {
        const QString path = dir.filePath(name);
        // Stamped before reading: a change made meanwhile shows as a different stamp.
        std::optional<ProjectFileRecord::Stamp> stamp;
        auto read = source.readJson(taxonomyName + u'/' + name, stamp);
        if (auto* error = std::get_if<QString>(&read))
            return *error;
        const JsonFile& file = std::get<JsonFile>(read);
        auto category = categoryFromJson(file.object, path);
        if (!category)
            return category.error();
        misnamed = misnamed || name != fileNameOf(category->id());
        project.taxonomy().addCategory(std::move(*category));
        record.remember(taxonomyName + u'/' + name, file.bytes, stamp);
    }
    return std::nullopt;
}

std::optional<QString> loadSettings(core::Project& project, const LoadSource& source,
                                    ProjectFileRecord& record)
{
    if (!source.exists(projectJsonName))
        return std::nullopt;
    std::optional<ProjectFileRecord::Stamp> stamp;
    auto read = source.readJson(projectJsonName, stamp);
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

QString objectFileRelativePath(const core::ContentId& id)
{
    return objectsName + u'/' + fileNameOf(id);
}

QString categoryFileRelativePath(const core::ContentId& id)
{
    return taxonomyName + u'/' + fileNameOf(id);
}

std::variant<QJsonObject, QString> readJsonObject(const QString& path)
{
    auto read = readJsonFile(path);
    if (auto* error = std::get_if<QString>(&read))
        return *error;
    return std::get<JsonFile>(std::move(read)).object;
}

ObjectFileRead objectFromFileBytes(QByteArray bytes, const QString& path, QJsonObject* kept)
{
    ObjectFileRead result;
    auto json = jsonObjectFromBytes(bytes);
    if (!json) {
        result.error = u"Invalid JSON in file: %1"_s.arg(path);
        return result;
    }
    const core::ContentId id = idFromJson(json->value(u"id"_s));
    const auto kind = core::objectKindFromString(json->value(u"type"_s).toString());
    if (!id.isNull() && kind)
        result.object = objectFromJson(id, *kind, *json);
    if (!result.object) {
        result.error = u"Malformed object file: %1"_s.arg(path);
        return result;
    }
    if (kept)
        *kept = std::move(*json);
    result.bytes = std::move(bytes);
    return result;
}

ObjectFileRead readObjectFile(const QString& path, QJsonObject* json)
{
    // Stamped before reading: a change made meanwhile shows as a different stamp.
    std::optional<ProjectFileRecord::Stamp> stamp;
    ReadProblem problem = ReadProblem::Unreadable;
    auto bytes = ProjectFileRecord::readStamped(path, stamp, &problem);
    return objectFileRead(std::move(bytes), stamp, path, problem, json);
}

std::optional<QString> writeJsonFile(const QString& path, const QJsonObject& object)
{
    return writeBytes(path, serialise(object));
}

void removeStaleJsonFiles(const QString& folder, const std::set<QString>& keepNames)
{
    const QDir dir(folder);
    for (const QString& name : jsonFilesIn(folder))
        if (!keepNames.contains(name))
            // QFile::remove unlinks a symbolic link itself and never its target. A failure is
            // left for the next save.
            QFile::remove(dir.filePath(name));
}

std::expected<std::unique_ptr<core::Project>, QString>
loadProject(const QString& folder, ProjectFileRecord* record, bool* misnamed,
            const WrittenFolder* written, QStringList* passedOver)
{
    auto project = std::make_unique<core::Project>();
    // Filled aside so that a failed load leaves the caller's record as it was.
    ProjectFileRecord read;
    read.useFolder(folder);
    bool renamed = false;
    QStringList notRegular;
    const LoadSource source(folder, written);
    if (auto error = loadObjects(*project, folder, source, read, renamed, &notRegular))
        return std::unexpected(*error);
    if (auto error = loadTaxonomy(*project, folder, source, read, renamed, &notRegular))
        return std::unexpected(*error);
    if (auto error = loadSettings(*project, source, read))
        return std::unexpected(*error);
    if (record)
        *record = std::move(read);
    if (misnamed)
        *misnamed = renamed;
    if (passedOver)
        *passedOver = std::move(notRegular);
    return project;
}

std::optional<QString> saveProject(const core::Project& project, const QString& folder)
{
    ProjectFileRecord record;
    core::ChangeSet everything;
    everything.touchEverything();
    return saveProjectChanges(project, folder, record, everything);
}

namespace {

// From this many files in one data folder a save stages them and flushes the disk once (see
// StagedFiles); fewer are each synced as they are written, which flushes nothing else.
constexpr std::size_t kStagedWritesFrom = 16;

using PendingWrite = PlannedProjectChanges::Write;
using PendingRemoval = PlannedProjectChanges::Removal;
// The files of one data folder (objects/ or taxonomy/) that a save writes and deletes.
using FolderPlan = PlannedProjectChanges::Part;

// Stale files of a data folder: in a folder written afresh every ".json" file not kept; in
// the folder the record describes only recorded ones, since a file this program never saw
// came from someone else.
void planStaleRemovals(FolderPlan& plan, const QString& folderPath, const QString& prefix,
                       const std::set<QString>& keepNames, const ProjectFileRecord& record,
                       bool fresh)
{
    if (fresh) {
        const QDir dir(folderPath);
        for (const QString& name : jsonFilesIn(folderPath))
            // A file too large to read was passed over, never loaded: no stale copy of an
            // object the project holds, but one it could not open, kept for the writer.
            if (!keepNames.contains(name)
                && QFileInfo(dir.filePath(name)).size() <= ProjectFileRecord::maxReadSize())
                plan.removals.push_back({prefix + name, dir.filePath(name)});
        return;
    }
    for (const QString& relative : record.paths()) {
        if (!relative.startsWith(prefix) || !isProjectDataPath(relative))
            continue;
        const QString name = relative.mid(prefix.size());
        if (!keepNames.contains(name))
            plan.removals.push_back({relative, QDir(folderPath).filePath(name)});
    }
}

} // namespace

QStringList PlannedProjectChanges::touchedPaths() const
{
    QStringList paths;
    for (const Part* part : {&objects, &categories, &settings}) {
        for (const Write& write : part->writes)
            paths.append(write.relative);
        for (const Removal& removal : part->removals)
            paths.append(removal.relative);
    }
    return paths;
}

std::expected<PlannedProjectChanges, QString>
planProjectChanges(const core::Project& project, const QString& folder,
                   const ProjectFileRecord& record, const core::ChangeSet& changes,
                   SaveParts parts, const ObjectFileOf& fileOf)
{
    const auto fileFor = [&fileOf](const core::ContentObject& object) {
        return fileOf ? fileOf(object) : objectFileBytes(object);
    };
    PlannedProjectChanges planned;
    planned.folder = folder;
    // A record of another folder starts afresh: nothing it holds is compared with.
    planned.fresh = record.folder() != absoluteCleanPath(folder);
    planned.objectsOnly = parts == SaveParts::ObjectsOnly;
    const bool everything = !planned.objectsOnly && (planned.fresh || changes.everything());
    const QString objectsPath = objectsFolderPath(folder);
    const QString taxonomyPath = taxonomyFolderPath(folder);
    const bool objectsOnly = planned.objectsOnly;
    // Serialised and compared first, so that every file to replace is checked before any is.
    // A file larger than a load reads would keep the whole project from opening again: then
    // nothing at all is written, and the project stays modified in memory.
    std::optional<QString> tooLarge;
    const auto plan = [&](FolderPlan& into, const QString& relative, const QString& path,
                          QByteArray bytes) {
        if (bytes.size() > ProjectFileRecord::maxReadSize()) {
            if (!tooLarge)
                tooLarge = tooLargeToWriteMessage(path, bytes);
            return;
        }
        if (planned.fresh || !record.holds(relative, bytes))
            into.writes.push_back({relative, path, std::move(bytes)});
    };
    FolderPlan& objects = planned.objects;
    const QString objectsPrefix = objectsName + u'/';
    if (everything) {
        std::set<QString> names;
        for (const auto& [id, object] : project.objects()) {
            const QString name = fileNameOf(id);
            names.insert(name);
            plan(objects, objectsPrefix + name, QDir(objectsPath).filePath(name),
                 fileFor(*object));
        }
        planStaleRemovals(objects, objectsPath, objectsPrefix, names, record, planned.fresh);
    } else {
        for (const core::ContentId& id : changes.objects()) {
            const QString name = fileNameOf(id);
            const QString path = QDir(objectsPath).filePath(name);
            if (const core::ContentObject* object = project.find(id))
                plan(objects, objectsPrefix + name, path, fileFor(*object));
            else if (!planned.fresh && record.contains(objectsPrefix + name))
                objects.removals.push_back({objectsPrefix + name, path});
        }
    }
    FolderPlan& categories = planned.categories;
    const QString taxonomyPrefix = taxonomyName + u'/';
    if (!objectsOnly && (everything || changes.categories())) {
        std::set<QString> names;
        const core::Taxonomy& taxonomy = project.taxonomy();
        for (const core::ContentId& id : taxonomy.ids()) {
            const QString name = fileNameOf(id);
            names.insert(name);
            plan(categories, taxonomyPrefix + name, QDir(taxonomyPath).filePath(name),
                 categoryFileBytes(*taxonomy.find(id)));
        }
        planStaleRemovals(categories, taxonomyPath, taxonomyPrefix, names, record,
                          planned.fresh);
    }
    FolderPlan& settings = planned.settings;
    if (!objectsOnly)
        plan(settings, projectJsonName, projectJsonPath(folder), projectJsonFileBytes(project));
    if (tooLarge)
        return std::unexpected(*tooLarge);
    return planned;
}


std::optional<QString> writeProjectChanges(const PlannedProjectChanges& plan,
                                           ProjectFileRecord& record, SaveConflict* conflict)
{
    const QString& folder = plan.folder;
    const bool fresh = plan.fresh;
    const bool objectsOnly = plan.objectsOnly;
    record.useFolder(folder);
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
    const FolderPlan& objects = plan.objects;
    const FolderPlan& categories = plan.categories;
    const FolderPlan& settings = plan.settings;

    // A file another program changed since the record was taken is never written over or
    // deleted. In a folder written afresh there is no record to hold against.
    bool wroteAny = false;
    const auto changedOnDisk = [&](const QString& relative, const QString& path) {
        if (fresh || record.safeToReplace(relative, path))
            return std::optional<QString>();
        if (conflict)
            *conflict = {relative, wroteAny};
        return std::optional<QString>(
            u"Changed on disk by another program since it was last read or written: %1"_s.arg(
                path));
    };
    for (const FolderPlan* part : {&objects, &categories, &settings}) {
        for (const PendingWrite& write : part->writes)
            if (auto error = changedOnDisk(write.relative, write.path))
                return error;
        for (const PendingRemoval& removal : part->removals)
            if (auto error = changedOnDisk(removal.relative, removal.path))
                return error;
    }

    // Each file is put in place only while it still holds what the record says, checked
    // after the new version is synced and swapped in, so that another program's save or
    // delete landing in the last moments before the replacement is never lost.
    const auto holdsRecorded = [&](const QString& relative) {
        return [&record, relative](const QString& onDisk) {
            QFile file(onDisk);
            return file.open(QIODevice::ReadOnly) && record.hasRecordedText(relative, file.readAll());
        };
    };
    const auto stopped = [&](const QString& relative, const QString& path) {
        if (conflict)
            *conflict = {relative, wroteAny};
        return u"Changed on disk by another program since it was last read or written: %1"_s.arg(
            path);
    };
    const auto apply = [&](const FolderPlan& part) -> std::optional<QString> {
        // Many files (an import, a save after many edits) are written first and put on the
        // disk with one flush rather than one each; then each is checked and put in place.
        StagedFiles staged;
        const bool batched = !fresh && part.writes.size() >= kStagedWritesFrom;
        if (batched) {
            for (const PendingWrite& write : part.writes) {
                if (auto error = target.checkFile(QFileInfo(write.path)))
                    return error;
                if (!staged.stage(write.path, write.bytes))
                    return u"Failed to write file: %1"_s.arg(write.path);
            }
            if (!staged.sync())
                return u"Failed to write file: %1"_s.arg(part.writes.front().path);
        }
        for (std::size_t index = 0; index < part.writes.size(); ++index) {
            const PendingWrite& write = part.writes[index];
            if (fresh) {
                if (auto error = target.write(write.path, write.bytes)) {
                    record.forget(write.relative);
                    return error;
                }
            } else {
                if (!batched)
                    if (auto error = target.checkFile(QFileInfo(write.path)))
                        return error;
                const ExpectedFile expected = record.contains(write.relative)
                                                  ? ExpectedFile(holdsRecorded(write.relative))
                                                  : ExpectedFile();
                switch (batched ? staged.place(index, expected)
                                : replaceFileChecked(write.path, write.bytes, expected)) {
                case ReplaceOutcome::Replaced:
                    break;
                case ReplaceOutcome::ChangedOutside:
                    return stopped(write.relative, write.path);
                case ReplaceOutcome::Failed:
                    record.forget(write.relative);
                    return u"Failed to write file: %1"_s.arg(write.path);
                }
            }
            wroteAny = true;
            // A file gone already was deleted by another program right after it was written:
            // it stays recorded, under a stamp no file has, so that the next look sees the
            // delete instead of taking the file for one never written, to be created anew.
            record.remember(write.relative, write.bytes,
                            ProjectFileRecord::stampOf(write.path)
                                .value_or(ProjectFileRecord::Stamp{}));
        }
        for (const PendingRemoval& removal : part.removals) {
            if (fresh) {
                // QFile::remove unlinks a symbolic link itself and never its target. A
                // failure is left for the next save.
                if (QFile::remove(removal.path)) {
                    wroteAny = true;
                    record.forget(removal.relative);
                }
                continue;
            }
            switch (removeFileChecked(removal.path, holdsRecorded(removal.relative))) {
            case ReplaceOutcome::Replaced:
                wroteAny = true;
                record.forget(removal.relative);
                break;
            case ReplaceOutcome::ChangedOutside:
                return stopped(removal.relative, removal.path);
            case ReplaceOutcome::Failed:
                break; // left for the next save
            }
        }
        return std::nullopt;
    };
    if (auto error = apply(objects))
        return error;
    if (objectsOnly)
        return std::nullopt;
    if (!QDir().mkpath(taxonomyPath))
        return u"Cannot create taxonomy folder: %1"_s.arg(taxonomyPath);
    if (auto error = checkTaxonomy())
        return error;
    if (auto error = apply(categories))
        return error;
    // project.json is the last file of every save.
    if (auto error = target.checkFile(QFileInfo(projectJsonPath(folder))))
        return error;
    return apply(settings);
}


std::optional<QString> saveProjectChanges(const core::Project& project, const QString& folder,
                                          ProjectFileRecord& record,
                                          const core::ChangeSet& changes,
                                          SaveConflict* conflict, SaveParts parts,
                                          const ObjectFileOf& fileOf)
{
    const auto plan = planProjectChanges(project, folder, record, changes, parts, fileOf);
    if (!plan)
        return plan.error();
    return writeProjectChanges(*plan, record, conflict);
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
        const QString path = QDir(objectsPath).filePath(fileNameOf(id));
        const QByteArray bytes = objectFileBytes(*object);
        if (bytes.size() > ProjectFileRecord::maxReadSize())
            return tooLargeToWriteMessage(path, bytes);
        if (auto error = target.write(path, bytes))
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
        if (auto error = target.write(QDir(taxonomyPath).filePath(fileNameOf(id)),
                                      categoryFileBytes(*category)))
            return error;
    }
    return std::nullopt;
}

ProjectDataFile projectDataFileOf(const QString& relativePath)
{
    if (relativePath == projectJsonName)
        return {ProjectDataFile::Role::Settings, {}, false};
    const qsizetype slash = relativePath.indexOf(u'/');
    if (slash < 0)
        return {};
    const QStringView folder = QStringView(relativePath).first(slash);
    const QStringView name = QStringView(relativePath).sliced(slash + 1);
    if (!isDataFileName(name))
        return {};
    ProjectDataFile file;
    if (folder == taxonomyName)
        file.role = ProjectDataFile::Role::Category;
    else if (folder == objectsName)
        file.role = ProjectDataFile::Role::Object;
    else
        return {};
    file.id = core::ContentId::fromString(name.chopped(5).toString());
    file.namedById = !file.id.isNull() && fileNameOf(file.id) == name;
    return file;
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

std::optional<QString> dataLinkLeadingOut(const QString& folder)
{
    const auto leadsOut = [&folder](const QString& relative) {
        const QFileInfo info(QDir(folder).filePath(relative));
        return (info.exists() || info.isSymLink()) && !resolveProjectPath(folder, relative);
    };
    if (leadsOut(projectJsonName))
        return projectJsonName;
    for (const QString& data : {objectsName, taxonomyName}) {
        if (leadsOut(data))
            return data;
        // Every entry a load could read, links to folders and to what is no file included.
        const QDir dir(QDir(folder).filePath(data));
        for (const QString& name :
             dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString relative = data + u'/' + name;
            if (isDataFileName(name) && leadsOut(relative))
                return relative;
        }
    }
    return std::nullopt;
}

QString fileSizeText(qint64 bytes)
{
    constexpr qint64 kilobyte = 1024;
    constexpr qint64 megabyte = 1024 * kilobyte;
    // Rounded up, so that a file just over a limit never reads as the limit itself.
    if (bytes >= megabyte)
        return u"%1 MB"_s.arg((bytes + megabyte - 1) / megabyte);
    if (bytes >= kilobyte)
        return u"%1 KB"_s.arg((bytes + kilobyte - 1) / kilobyte);
    return u"%1 bytes"_s.arg(bytes);
}

PassedOverFile passedOverFile(const QString& path)
{
    PassedOverFile file;
    const QFileInfo info(path);
    if (info.isSymLink() && info.isFile()
        && linkLeadsOutOfProject(info.path(), info.fileName())) {
        file.linkOutside = true;
        return file;
    }
    if (!info.isFile() || info.size() <= ProjectFileRecord::maxReadSize())
        return file;
    file.tooLarge = true;
    file.size = info.size();
    QFile reading(path);
    if (reading.open(QIODevice::ReadOnly)
        && reading.seek(std::max<qint64>(0, file.size - labelTail)))
        labelFromEnd(file, reading.read(labelTail));
    return file;
}

QString passedOverReasonText(const PassedOverFile& file)
{
    if (file.linkOutside)
        return u": it is a link that leads out of the project folder, so it is not read."_s;
    if (!file.tooLarge)
        return u": it is not a regular file but a pipe, a socket or a device."_s;
    const QString limit = fileSizeText(ProjectFileRecord::maxReadSize());
    const QString size = fileSizeText(file.size);
    const QString what = file.kind.isEmpty() ? QString() : u" (%1)"_s.arg(objectLabel(file));
    return u"%1: at %2 it is larger than the %3 a project file may be, so it is not opened; it "
           u"stays on disk as it is."_s
        .arg(what, size, limit);
}

} // namespace ks::app
