#include "app/storage/pendingedits.h"

#include "app/storage/foldersnapshot.h"
#include "app/storage/objectmerge.h"
#include "app/storage/reconcile.h"
#include "app/storage/singlefile.h"
#include "app/storage/workingcopy.h"
#include "app/storage/zipreader.h"
#include "app/storage/zipwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLockFile>

#include <tuple>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

const QString indexName = u"pending.json"_s;
const QString baseFolder = u"base/"_s;
const QString mineFolder = u"mine/"_s;

// As large as a project file may be: the pending file holds a few of its members at most.
constexpr qint64 kMaxPendingFileSize = kMaxProjectFileSize;

} // namespace

QString pendingEditsPath(const QString& workingFolder)
{
    return workingFolder + u".pending"_s;
}

std::optional<QString> writePendingEdits(const QString& workingFolder, const PendingEdits& edits)
{
    std::vector<ZipEntry> entries;
    QJsonArray index;
    for (const PendingEdit& edit : edits.edits) {
        index.append(QJsonObject{{u"path"_s, edit.path},
                                 {u"base"_s, edit.base.has_value()},
                                 {u"mine"_s, edit.mine.has_value()}});
        if (edit.base)
            entries.push_back({baseFolder + edit.path, *edit.base});
        if (edit.mine)
            entries.push_back({mineFolder + edit.path, *edit.mine});
    }
    entries.push_back(
        {indexName, QJsonDocument(QJsonObject{{u"bundleSha256"_s, edits.baseSha256},
                                              {u"edits"_s, index}})
                        .toJson(QJsonDocument::Compact)});
    const QString path = pendingEditsPath(workingFolder);
    const auto bytes = writeZip(entries);
    if (!bytes || !QDir().mkpath(QFileInfo(path).absolutePath())
        || !writeFileAtomically(path, *bytes))
        return u"Could not write the edits not yet packed into the project file: %1"_s.arg(
            QDir::toNativeSeparators(path));
    return std::nullopt;
}

std::expected<std::optional<PendingEdits>, QString> readPendingEdits(const QString& workingFolder)
{
    const QString path = pendingEditsPath(workingFolder);
    if (!QFileInfo::exists(path))
        return std::optional<PendingEdits>();
    const QString unreadable =
        u"The edits not yet packed into the project file cannot be read: %1"_s.arg(
            QDir::toNativeSeparators(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPendingFileSize)
        return std::unexpected(unreadable);
    const ZipReader reader(file.readAll());
    const auto indexBytes = reader.fileData(indexName);
    if (!reader.isValid() || !indexBytes)
        return std::unexpected(unreadable);
    const QJsonObject index = QJsonDocument::fromJson(*indexBytes).object();
    PendingEdits edits;
    edits.baseSha256 = index.value(u"bundleSha256"_s).toString();
    for (const QJsonValue value : index.value(u"edits"_s).toArray()) {
        const QJsonObject entry = value.toObject();
        PendingEdit edit;
        const auto cleaned = cleanBundleMemberName(entry.value(u"path"_s).toString());
        if (!cleaned)
            return std::unexpected(unreadable);
        edit.path = *cleaned;
        for (const auto& [side, folder, into] :
             {std::tuple{u"base"_s, baseFolder, &edit.base},
              std::tuple{u"mine"_s, mineFolder, &edit.mine}}) {
            if (!entry.value(side).toBool())
                continue;
            *into = reader.fileData(folder + edit.path);
            if (!*into)
                return std::unexpected(unreadable);
        }
        edits.edits.push_back(std::move(edit));
    }
    return std::optional<PendingEdits>(std::move(edits));
}

bool removePendingEdits(const QString& workingFolder)
{
    const QString path = pendingEditsPath(workingFolder);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

std::vector<OrphanedPendingEdits> claimOrphanedPendingEdits(const QStringList& workingCopiesRoots,
                                                            const QString& projectFilePath,
                                                            const QString& ownWorkingFolder)
{
    std::vector<OrphanedPendingEdits> found;
    const QString own = QDir::cleanPath(QFileInfo(ownWorkingFolder).absoluteFilePath());
    QStringList seen;
    for (const QString& root : workingCopiesRoots) {
        const QString cleanRoot = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
        if (root.isEmpty() || seen.contains(cleanRoot))
            continue;
        seen.append(cleanRoot);
        for (const QString& slot : workingFolderSlots(cleanRoot, projectFilePath)) {
            const QString folder = QDir::cleanPath(slot);
            if (folder == own || !QFileInfo::exists(pendingEditsPath(folder)))
                continue;
            auto lock = std::make_unique<QLockFile>(workingFolderLockPath(folder));
            // A program holds its folder for as long as it runs; its edits go into the file
            // with its own pack.
            lock->setStaleLockTime(0);
            if (!lock->tryLock(0))
                continue;
            auto edits = readPendingEdits(folder);
            if (!edits || !*edits)
                continue;
            found.push_back({folder, std::move(lock), std::move(**edits)});
        }
    }
    return found;
}

std::optional<QByteArray> settlePendingEdit(const PendingEdit& edit,
                                            const std::optional<QByteArray>& now)
{
    if (edit.mine == now || edit.base == now)
        return edit.mine; // already taken in, or nobody else changed the file
    if (edit.base == edit.mine)
        return now;
    // Changed on both sides. Another program that deleted the file did so after the edit (it
    // is found deleted only now), and a delete is never undone; one that changed a file this
    // edit deleted keeps its change, as its later save would have brought the file back.
    if (!edit.mine || !now)
        return now;
    const QString base = edit.base ? trackedText(*edit.base) : QString();
    const QString mine = trackedText(*edit.mine);
    const QString theirs = trackedText(*now);
    FileMerge merge = mergeFileTexts(edit.path, base, mine, theirs);
    if (!merge.conflicts.empty()) {
        std::vector<ConflictChoice> choices;
        for (const MergeConflict& conflict : merge.conflicts)
            choices.push_back(conflict.canKeepBoth ? ConflictChoice::Both : ConflictChoice::Mine);
        merge = mergeFileTexts(edit.path, base, mine, theirs, choices);
    }
    if (!mergedTextIsValid(edit.path, merge.text))
        return edit.mine;
    return merge.text.toUtf8();
}

} // namespace ks::app
