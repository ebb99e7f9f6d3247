#include "app/storage/pendingedits.h"

#include "app/storage/crc32.h"
#include "app/storage/fileopeners.h"
#include "app/storage/foldersnapshot.h"
#include "app/storage/lockfile.h"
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
#include <QSaveFile>
#include <QtEndian>

#include <tuple>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

const QString indexName = u"pending.json"_s;
const QString baseFolder = u"base/"_s;
const QString mineFolder = u"mine/"_s;

// As large as a project file may be: the pending file holds a few of its members at most.
constexpr qint64 kMaxPendingFileSize = kMaxProjectFileSize;

// The file: a header (the magic, then the length and text of baseSha256) and the records, each
// the record magic, the payload's length, the payload and its CRC-32. A payload is the number
// of edits and, for each, the path, which sides it holds (1 base, 2 mine) and each side's
// bytes, every text and byte string preceded by its length. Numbers are 32 bits, big-endian.
const QByteArray fileMagic = QByteArrayLiteral("KSPEND1\n");
const QByteArray recordMagic = QByteArrayLiteral("KSPR");

void appendNumber(QByteArray& into, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    into.append(reinterpret_cast<const char*>(&big), sizeof big);
}

void appendBytes(QByteArray& into, const QByteArray& bytes)
{
    appendNumber(into, quint32(bytes.size()));
    into.append(bytes);
}

QByteArray fileHeader(const QString& baseSha256)
{
    QByteArray header = fileMagic;
    appendBytes(header, baseSha256.toUtf8());
    return header;
}

QByteArray record(const std::vector<PendingEdit>& edits)
{
    QByteArray payload;
    appendNumber(payload, quint32(edits.size()));
    for (const PendingEdit& edit : edits) {
        appendBytes(payload, edit.path.toUtf8());
        payload.append(char((edit.base ? 1 : 0) | (edit.mine ? 2 : 0)));
        if (edit.base)
            appendBytes(payload, *edit.base);
        if (edit.mine)
            appendBytes(payload, *edit.mine);
    }
    QByteArray framed = recordMagic;
    appendNumber(framed, quint32(payload.size()));
    framed.append(payload);
    appendNumber(framed, crc32(payload));
    return framed;
}

// Reads through bytes; false once they run short.
class Cursor
{
public:
    explicit Cursor(QByteArrayView bytes) : bytes_(bytes) {}
    qsizetype position() const { return position_; }
    qsizetype left() const { return bytes_.size() - position_; }
    bool number(quint32& value)
    {
        if (left() < 4)
            return false;
        value = qFromBigEndian<quint32>(bytes_.data() + position_);
        position_ += 4;
        return true;
    }
    bool take(qsizetype length, QByteArrayView& into)
    {
        if (length < 0 || left() < length)
            return false;
        into = bytes_.sliced(position_, length);
        position_ += length;
        return true;
    }
    bool bytes(QByteArray& into)
    {
        quint32 length = 0;
        QByteArrayView view;
        if (!number(length) || !take(qsizetype(length), view))
            return false;
        into = view.toByteArray();
        return true;
    }

private:
    QByteArrayView bytes_;
    qsizetype position_ = 0;
};

// The edits of one record's payload; nothing when it does not hold what a record holds.
std::optional<std::vector<PendingEdit>> recordEdits(QByteArrayView payload)
{
    Cursor cursor(payload);
    quint32 count = 0;
    if (!cursor.number(count))
        return std::nullopt;
    std::vector<PendingEdit> edits;
    for (quint32 n = 0; n < count; ++n) {
        QByteArray path;
        QByteArrayView flags;
        if (!cursor.bytes(path) || !cursor.take(1, flags))
            return std::nullopt;
        const auto cleaned = cleanBundleMemberName(QString::fromUtf8(path));
        if (!cleaned)
            return std::nullopt;
        PendingEdit edit{*cleaned, {}, {}};
        for (const auto& [bit, into] : {std::pair{1, &edit.base}, std::pair{2, &edit.mine}}) {
            if (!(flags.front() & bit))
                continue;
            QByteArray side;
            if (!cursor.bytes(side))
                return std::nullopt;
            *into = std::move(side);
        }
        edits.push_back(std::move(edit));
    }
    if (cursor.left() != 0)
        return std::nullopt;
    return edits;
}

// The earlier form: a ZIP archive of an index and each edit's two sides.
std::optional<PendingEdits> readArchivedPendingEdits(const QByteArray& bytes)
{
    const ZipReader reader(bytes);
    const auto indexBytes = reader.fileData(indexName);
    if (!reader.isValid() || !indexBytes)
        return std::nullopt;
    const QJsonObject index = QJsonDocument::fromJson(*indexBytes).object();
    PendingEdits edits;
    edits.baseSha256 = index.value(u"bundleSha256"_s).toString();
    for (const QJsonValue value : index.value(u"edits"_s).toArray()) {
        const QJsonObject entry = value.toObject();
        PendingEdit edit;
        const auto cleaned = cleanBundleMemberName(entry.value(u"path"_s).toString());
        if (!cleaned)
            return std::nullopt;
        edit.path = *cleaned;
        for (const auto& [side, folder, into] :
             {std::tuple{u"base"_s, baseFolder, &edit.base},
              std::tuple{u"mine"_s, mineFolder, &edit.mine}}) {
            if (!entry.value(side).toBool())
                continue;
            *into = reader.fileData(folder + edit.path);
            if (!*into)
                return std::nullopt;
        }
        edits.edits.push_back(std::move(edit));
    }
    return edits;
}

} // namespace

QString pendingEditsPath(const QString& workingFolder)
{
    return workingFolder + u".pending"_s;
}

QByteArray pendingEditsFileBytes(const PendingEdits& edits)
{
    QByteArray bytes = fileHeader(edits.baseSha256);
    if (!edits.edits.empty())
        bytes.append(record(edits.edits));
    return bytes;
}

std::optional<QString> writePendingEdits(const QString& workingFolder, const PendingEdits& edits)
{
    return writePendingEditsFile(workingFolder, pendingEditsFileBytes(edits));
}

std::optional<QString> writePendingEditsFile(const QString& workingFolder,
                                             const QByteArray& bytes)
{
    const QString path = pendingEditsPath(workingFolder);
    if (bytes.size() > kMaxPendingFileSize || !QDir().mkpath(QFileInfo(path).absolutePath())
        || !writeFileAtomically(path, bytes))
        return u"Could not write the edits not yet packed into the project file: %1"_s.arg(
            QDir::toNativeSeparators(path));
    return std::nullopt;
}

std::expected<qint64, QString> appendPendingEdits(const QString& workingFolder,
                                                  qint64 storedBytes, const QString& baseSha256,
                                                  const std::vector<PendingEdit>& edits)
{
    const QString path = pendingEditsPath(workingFolder);
    const QString failed =
        u"Could not write the edits not yet packed into the project file: %1"_s.arg(
            QDir::toNativeSeparators(path));
    if (storedBytes < 0)
        return std::unexpected(failed);
    QByteArray bytes = storedBytes == 0 ? fileHeader(baseSha256) : QByteArray();
    bytes.append(record(edits));
    const qint64 from = storedBytes;
    if (from + bytes.size() > kMaxPendingFileSize
        || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return std::unexpected(failed);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return std::unexpected(failed);
    // Whatever lies beyond the records written (an append cut short) goes first, so that the
    // new record follows the last whole one.
    const bool placed = (file.size() == from || file.resize(from)) && file.seek(from);
    if (!placed || file.write(bytes) != bytes.size() || !file.flush()) {
        file.resize(from);
        return std::unexpected(failed);
    }
#if defined(Q_OS_UNIX)
    // As durable as the whole file written through QSaveFile was.
    ::fdatasync(file.handle());
#endif
    return from + bytes.size();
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
    const QByteArray bytes = file.readAll();
    PendingEdits edits;
    // A file cut short before its header was whole: the program ended while starting it,
    // before any edit of it was answered.
    if (fileMagic.startsWith(bytes)) {
        edits.storedBytes = 0;
        return std::optional<PendingEdits>(std::move(edits));
    }
    if (!bytes.startsWith(fileMagic)) {
        if (auto archived = readArchivedPendingEdits(bytes))
            return std::optional<PendingEdits>(std::move(*archived));
        return std::unexpected(unreadable);
    }
    Cursor cursor(bytes);
    QByteArrayView magic;
    QByteArray sha;
    cursor.take(fileMagic.size(), magic);
    if (!cursor.bytes(sha)) {
        edits.storedBytes = 0;
        return std::optional<PendingEdits>(std::move(edits));
    }
    edits.baseSha256 = QString::fromUtf8(sha);
    edits.storedBytes = cursor.position();
    for (;;) {
        QByteArrayView magicSeen;
        quint32 length = 0;
        QByteArrayView payload;
        quint32 sum = 0;
        // A record cut short, or not whole by its checksum, is the end: the program ended
        // while appending it, before the call was answered.
        if (!cursor.take(recordMagic.size(), magicSeen) || magicSeen != recordMagic
            || !cursor.number(length) || !cursor.take(qsizetype(length), payload)
            || !cursor.number(sum) || crc32(payload) != sum)
            break;
        auto recorded = recordEdits(payload);
        if (!recorded)
            return std::unexpected(unreadable);
        for (PendingEdit& edit : *recorded)
            edits.edits.push_back(std::move(edit));
        edits.storedBytes = cursor.position();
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
                                                            const QString& ownWorkingFolder,
                                                            const QString& ownRecordStem)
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
            if (!tryLockTakingOver(*lock, std::chrono::milliseconds(0)))
                continue;
            auto edits = readPendingEdits(folder);
            if (!edits || !*edits)
                continue;
            found.push_back({folder, std::move(lock), std::move(**edits)});
        }
    }
    // The records beside the file, of every opening of it, whoever's: those of openings
    // that are gone.
    const QString ownStem = QDir::cleanPath(ownRecordStem);
    for (const QString& stem : projectFileRecordStems(projectFilePath)) {
        if (stem == ownStem || stem == own)
            continue;
        auto lock = std::make_unique<QLockFile>(openerLockPath(stem));
        lock->setStaleLockTime(0);
        if (!tryLockTakingOver(*lock, std::chrono::milliseconds(0)))
            continue;
        auto edits = readPendingEdits(stem);
        if (!edits || !*edits)
            continue;
        found.push_back({stem, std::move(lock), std::move(**edits)});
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
