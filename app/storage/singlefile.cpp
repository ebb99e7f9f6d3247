#include "app/storage/singlefile.h"

#include "app/storage/checkedreplace.h"
#include "app/storage/crc32.h"
#include "app/storage/foldersnapshot.h"
#include "app/storage/folderwalk.h"
#include "app/storage/mappedfile.h"
#include "app/storage/nativepath.h"
#include "app/storage/releaseonworker.h"
#include "app/storage/sha256.h"
#include "app/storage/staletemporaries.h"
#include "app/storage/zipreader.h"
#include "app/storage/zipwriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <set>
#include <thread>
#include <utility>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ks::app {

namespace {

QString invalidFileMessage(const QString& filePath)
{
    return QStringLiteral("Not a valid Kestrine project file: %1").arg(native(filePath));
}

bool hasHiddenPart(const QString& path)
{
    return path.startsWith(u'.') || path.contains(QStringView(u"/."));
}

// A project file is opened by unpacking it in memory, so no more is packed into one than a
// project file may unpack to.
constexpr std::uint64_t kMaxPackedData = ZipReader::kMaxTotalSize;

QString projectTooLargeMessage()
{
    return QStringLiteral("The project is too large for a single file: its files come to more "
                          "than the %1 MB a project file can hold")
        .arg(kMaxPackedData / (1024 * 1024));
}

std::optional<QString> unpackableFolderProblem(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("The project folder does not exist: %1").arg(native(folder));
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("project.json"))))
        return QStringLiteral("The folder is not an Kestrine project (no project.json): %1")
            .arg(native(folder));
    return std::nullopt;
}

// A write cut short (a program killed while it saved) leaves its temporary file behind. Never
// packed, it is removed once it has gone unwritten longer than any write pauses.
void removeStaleLeftovers(const QString& folder, const QStringList& underWay)
{
    const QDir dir(folder);
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(
        -std::chrono::seconds(kStaleSaveTemporaryAge).count());
    for (const QString& path : underWay) {
        const QFileInfo leftover(dir.filePath(path));
        if (!leftover.isSymLink() && leftover.isFile()
            && leftover.fileTime(QFileDevice::FileModificationTime) < staleBefore)
            QFile::remove(leftover.filePath());
    }
}

// The relative paths to pack, sorted by UTF-16 code units, or why the folder cannot be packed.
std::expected<QStringList, QString> filesToPack(const QString& folder)
{
    if (auto problem = unpackableFolderProblem(folder))
        return std::unexpected(*problem);
    QStringList underWay;
    QStringList paths = projectFolderFiles(folder, &underWay);
    paths.removeIf(hasHiddenPart);
    std::sort(paths.begin(), paths.end());
    removeStaleLeftovers(folder, underWay);
    return paths;
}

// The files to pack as filesToPack lists them, each with its stamp, from one walk of the
// folder that reads its listings and the status of each file once.
struct StampedFiles
{
    QStringList paths;
    std::vector<std::optional<ProjectFileRecord::Stamp>> stamps;
    // The moment before the first stamp was taken.
    std::int64_t takenAt = 0;
};

std::expected<StampedFiles, QString> stampedFilesToPack(const QString& folder)
{
    if (auto problem = unpackableFolderProblem(folder))
        return std::unexpected(*problem);
    StampedFiles files;
    files.takenAt = ProjectFileRecord::fileSystemClock();
    QStringList underWay;
    std::vector<std::pair<QString, ProjectFileRecord::Stamp>> found;
    {
        auto stamped = stampedFolderFiles(folder, [&underWay](const QByteArray& path) {
            underWay.append(QFile::decodeName(path));
        });
        found.reserve(stamped.size());
        for (const auto& [path, stamp] : stamped)
            found.emplace_back(QFile::decodeName(path), stamp);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    files.paths.reserve(qsizetype(found.size()));
    files.stamps.reserve(found.size());
    for (auto& [path, stamp] : found) {
        files.paths.append(std::move(path));
        files.stamps.emplace_back(stamp);
    }
    removeStaleLeftovers(folder, underWay);
    return files;
}

// Files up to this size are read whole and written with their CRC-32 and sizes known, so the
// writer never goes back into the archive for them (the same bytes either way).
constexpr qint64 kReadWholeUpTo = 1024 * 1024;

// Runs work(i) for every i below count on a few threads, each index once, in rising order of
// start; after a failure no later index is started. The smallest index whose work failed, or
// nothing: every index before it was done.
template <typename Work>
std::optional<qsizetype> firstFailureOnThreads(qsizetype count, const Work& work)
{
    std::atomic<qsizetype> next = 0;
    std::atomic<qsizetype> failed = count;
    const auto run = [&] {
        for (;;) {
            const qsizetype i = next++;
            if (i >= count || i > failed.load())
                return;
            if (work(i))
                continue;
            qsizetype seen = failed.load();
            while (i < seen && !failed.compare_exchange_weak(seen, i)) {
            }
        }
    };
    {
        const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u) - 1;
        std::vector<std::jthread> threads;
        for (unsigned t = 0; t < helpers && qsizetype(t + 1) < count; ++t)
            threads.emplace_back(run);
        run();
    }
    if (failed.load() < count)
        return failed.load();
    return std::nullopt;
}

// The version of the project file a folder was last packed into, mapped, with the stamps its
// files had then: a file that still has its settled stamp holds that version's member, which
// is copied from the mapped file instead of being read from the folder. Reading tens of
// thousands of small files costs far more than copying their bytes out of one file; and
// where members laid out as this program writes them follow one another, their headers and
// data are copied as one stretch, within the system where it can (copy).
struct PackedBefore
{
    const ZipReader* reader = nullptr;
    QByteArrayView archive; // the bytes the reader reads
    QHash<QString, QString> storedNames; // by cleaned path
    // Instead of a reader: the members as this program wrote them into the archive, sorted by
    // path. The file still being the one written, their data is what was written, so it is
    // not checked against the CRC-32 again.
    const std::vector<WrittenMember>* written = nullptr;
    const FolderStamps* stamps = nullptr;
    // Puts a stretch of the archive's bytes into the output; none: they are written.
    std::function<bool(QByteArrayView)> copy;

    struct Member
    {
        QByteArrayView data;
        std::uint32_t crc = 0;
        // The member's local header and data, where the header is the one the writer would
        // write for it (so the two may be copied as they stand); empty otherwise.
        QByteArrayView whole;
    };

    bool usable() const { return reader || written; }
    // Whether a member's data must be checked against its CRC-32 before it is copied.
    bool checksData() const { return !written; }

    // The member the file at the path (whose stamp is now `stamp`) still holds, unless the
    // file may have changed since. Its data is not checked against its CRC-32 here.
    std::optional<Member> candidate(const QString& path,
                                    const ProjectFileRecord::Stamp& stamp) const
    {
        const auto recorded = stamps->files.constFind(QFile::encodeName(path));
        if (recorded == stamps->files.cend() || *recorded != stamp
            || !ProjectFileRecord::settledAt(*recorded, stamps->takenAt))
            return std::nullopt;
        if (written)
            return writtenMember(path, stamp);
        const auto stored = storedNames.constFind(path);
        if (stored == storedNames.cend())
            return std::nullopt;
        const auto entry = reader->entry(*stored);
        const auto bytes = reader->storedBytes(*stored);
        if (!entry || !bytes || bytes->size() != stamp.size)
            return std::nullopt;
        Member member{*bytes, entry->crc32, {}};
        const QByteArray header =
            ZipWriter::localHeader(path, entry->crc32, entry->uncompressedSize);
        const qint64 headerAt = qint64(entry->localHeaderOffset);
        if (headerAt >= 0 && headerAt + header.size() <= archive.size()
            && archive.data() + headerAt + header.size() == bytes->data()
            && archive.sliced(headerAt, header.size()) == QByteArrayView(header))
            member.whole = archive.sliced(headerAt, header.size() + bytes->size());
        return member;
    }

    // The member at the path among those written, where its header in the archive is the
    // one the writer would write for it (so the two may be copied as they stand).
    std::optional<Member> writtenMember(const QString& path,
                                        const ProjectFileRecord::Stamp& stamp) const
    {
        const auto found = std::lower_bound(
            written->cbegin(), written->cend(), path,
            [](const WrittenMember& member, const QString& key) { return member.path < key; });
        if (found == written->cend() || found->path != path
            || std::int64_t(found->size) != stamp.size)
            return std::nullopt;
        const QByteArray header = ZipWriter::localHeader(path, found->crc, found->size);
        const qint64 headerAt = qint64(found->offset);
        const qint64 length = header.size() + qint64(found->size);
        if (headerAt < 0 || length > archive.size() - headerAt
            || archive.sliced(headerAt, header.size()) != QByteArrayView(header))
            return std::nullopt;
        return Member{archive.sliced(headerAt + header.size(), qint64(found->size)), found->crc,
                      archive.sliced(headerAt, length)};
    }
};

// What a pack collects beside the archive, each only where asked for: the stamp of each file,
// taken before it is read; each member's CRC-32 and size by path; how far it has got.
struct PackNotes
{
    QHash<QByteArray, ProjectFileRecord::Stamp>* stamps = nullptr;
    std::vector<WrittenMember>* members = nullptr;
    PackProgress* progress = nullptr;
    const PackedBefore* before = nullptr;
    // The stamps of the files, taken before any was read, one for each path; they are taken
    // here otherwise.
    const std::vector<std::optional<ProjectFileRecord::Stamp>>* stamped = nullptr;
};

// Of the files to pack, those whose members the version before holds unchanged, each with
// its data checked against its CRC-32 (on a few threads): a member damaged on disk is never
// copied, the file is read instead.
std::vector<std::optional<PackedBefore::Member>>
unchangedMembers(const PackedBefore& before, const QStringList& paths,
                 const std::vector<std::optional<ProjectFileRecord::Stamp>>& stamps)
{
    std::vector<std::optional<PackedBefore::Member>> members(std::size_t(paths.size()));
    firstFailureOnThreads(paths.size(), [&](qsizetype i) {
        const auto& stamp = stamps[std::size_t(i)];
        if (!stamp)
            return true;
        auto member = before.candidate(paths[i], *stamp);
        if (member && (!before.checksData() || crc32(member->data) == member->crc))
            members[std::size_t(i)] = member;
        return true;
    });
    return members;
}

// Packs the files into the archive, a small file read whole, a larger one streamed a chunk at a
// time, one unchanged since the version before copied from it; `writeFailure` is the message
// for a failing output. memberWritten, when given, is called once each member is complete.
std::expected<void, QString> packInto(const QString& folder, const QStringList& paths,
                                      QIODevice& output, const QString& writeFailure,
                                      const std::function<void()>& memberWritten = {},
                                      const PackNotes& notes = {})
{
    QHash<QByteArray, ProjectFileRecord::Stamp>* stamps = notes.stamps;
    const QDir dir(folder);
    // Judged on the files' sizes before a byte is read; the writer's own limit stops a file
    // that grows while it is packed. Each file's stamp is taken here, once, before it is read.
    // Taken on a few threads: a large project's files are tens of thousands of look-ups.
    std::vector<std::optional<ProjectFileRecord::Stamp>> taken;
    const bool stamped = notes.stamped && qsizetype(notes.stamped->size()) == paths.size();
    if (!stamped) {
        taken.resize(std::size_t(paths.size()));
        firstFailureOnThreads(paths.size(), [&](qsizetype i) {
            taken[std::size_t(i)] = ProjectFileRecord::stampOf(dir.filePath(paths[i]));
            return true;
        });
    }
    const std::vector<std::optional<ProjectFileRecord::Stamp>>& stampsBefore =
        stamped ? *notes.stamped : taken;
    std::uint64_t data = 0;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const std::optional<ProjectFileRecord::Stamp>& stamp = stampsBefore[std::size_t(i)];
        data += std::uint64_t(stamp ? std::max<std::int64_t>(0, stamp->size)
                                    : QFileInfo(dir.filePath(paths[i])).size());
        if (data > kMaxPackedData)
            return std::unexpected(projectTooLargeMessage());
    }
    ZipWriter writer(output, kMaxPackedData);
    const auto failure = [&](ZipWriter::Status status, const QString& file) -> QString {
        switch (status) {
        case ZipWriter::Status::TooLarge:
            return projectTooLargeMessage();
        case ZipWriter::Status::InputFailed:
            return QStringLiteral("Could not read a project file: %1").arg(native(file));
        default:
            return writeFailure;
        }
    };
    if (stamps)
        stamps->reserve(paths.size());
    if (notes.members)
        notes.members->reserve(std::size_t(paths.size()));
    // Counted on from any work the caller did before the pack.
    if (notes.progress)
        notes.progress->total = notes.progress->done + paths.size();
    const auto unchanged = notes.before ? unchangedMembers(*notes.before, paths, stampsBefore)
                                        : std::vector<std::optional<PackedBefore::Member>>();
    // Members copied as they stand, one after the other in the version before, are added as
    // one stretch once a member that does not follow them comes (or the last one is done).
    std::vector<ZipWriter::CopiedMember> run;
    QByteArrayView runBytes;
    const auto addRun = [&]() -> ZipWriter::Status {
        if (run.empty())
            return ZipWriter::Status::Ok;
        const ZipWriter::Status status = writer.addCopied(run, runBytes, notes.before->copy);
        if (status == ZipWriter::Status::Ok) {
            for (std::size_t k = 0; k < run.size(); ++k) {
                const ZipWriter::CopiedMember& member = run[k];
                if (notes.members)
                    notes.members->push_back(
                        {member.name, member.crc, member.size,
                         writer.lastMember(run.size() - 1 - k).offset});
                if (notes.progress) {
                    ++notes.progress->copied;
                    ++notes.progress->done;
                }
            }
            if (memberWritten)
                memberWritten();
        }
        run.clear();
        runBytes = {};
        return status;
    };
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        const QString file = dir.filePath(path);
        const std::optional<ProjectFileRecord::Stamp>& stamp = stampsBefore[std::size_t(i)];
        if (stamps && stamp)
            stamps->insert(QFile::encodeName(path), *stamp);
        const std::optional<PackedBefore::Member>* member =
            unchanged.empty() || !unchanged[std::size_t(i)] ? nullptr
                                                            : &unchanged[std::size_t(i)];
        if (member && !(*member)->whole.isEmpty()) {
            const QByteArrayView whole = (*member)->whole;
            if (!run.empty() && runBytes.data() + runBytes.size() != whole.data())
                if (const auto status = addRun(); status != ZipWriter::Status::Ok)
                    return std::unexpected(failure(status, file));
            runBytes = run.empty() ? whole
                                   : QByteArrayView(runBytes.data(),
                                                    runBytes.size() + whole.size());
            run.push_back({path, (*member)->crc, std::uint64_t((*member)->data.size())});
            continue;
        }
        if (const auto status = addRun(); status != ZipWriter::Status::Ok)
            return std::unexpected(failure(status, file));
        ZipWriter::Status status = ZipWriter::Status::Ok;
        if (member) {
            status = writer.addData(path, (*member)->data, (*member)->crc);
            if (notes.progress)
                ++notes.progress->copied;
        } else {
            QFile source(file);
            if (!source.open(QIODevice::ReadOnly))
                return std::unexpected(
                    QStringLiteral("Could not read a project file: %1").arg(native(file)));
            if (!source.isSequential() && source.size() <= kReadWholeUpTo) {
                const QByteArray bytes = source.readAll();
                status = source.error() == QFileDevice::NoError ? writer.addData(path, bytes)
                                                                : ZipWriter::Status::InputFailed;
            } else {
                status = writer.addFile(path, source);
            }
        }
        if (status != ZipWriter::Status::Ok)
            return std::unexpected(failure(status, file));
        if (notes.members) {
            const ZipWriter::MemberSum sum = writer.lastMember();
            notes.members->push_back({path, sum.crc, sum.size, sum.offset});
        }
        if (notes.progress)
            ++notes.progress->done;
        if (memberWritten)
            memberWritten();
    }
    if (const auto status = addRun(); status != ZipWriter::Status::Ok)
        return std::unexpected(failure(status, folder));
    if (const auto status = writer.finish(); status != ZipWriter::Status::Ok)
        return std::unexpected(failure(status, folder));
    return {};
}

// A device that takes an archive being written and compares it with the bytes it should
// become. The writer goes back to fill in each streamed member's CRC-32 and sizes, so a byte
// that differs is only a difference while nothing has overwritten it with the right one.
class ComparingDevice : public QIODevice
{
public:
    explicit ComparingDevice(QByteArrayView expected)
        : expected_(expected)
    {
    }

    // Whether the bytes written so far, as they stand now, already differ for good.
    bool differs() const { return differs_; }
    // Whether the archive written is exactly the expected bytes.
    bool matches() const
    {
        return !differs_ && pending_.empty() && written_ == expected_.size();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 length) override
    {
        // An empty member's data may come as no pointer at all; nothing is written for it.
        if (length <= 0)
            return 0;
        const qint64 at = pos();
        if (differs_ || at + length > expected_.size()) {
            differs_ = true;
            return -1;
        }
        const char* wanted = expected_.data() + at;
        if (std::memcmp(data, wanted, size_t(length)) == 0) {
            pending_.erase(pending_.lower_bound(at), pending_.lower_bound(at + length));
        } else {
            for (qint64 i = 0; i < length; ++i) {
                if (data[i] == wanted[i])
                    pending_.erase(at + i);
                else
                    pending_.insert(at + i);
            }
        }
        written_ = std::max(written_, at + length);
        // Only the CRC-32 and sizes of the member being written are ever filled in later:
        // twelve bytes, or twenty where the sizes are in a ZIP64 field.
        if (pending_.size() > kPatchedBytes) {
            differs_ = true;
            return -1;
        }
        return length;
    }

private:
    static constexpr size_t kPatchedBytes = 20;
    QByteArrayView expected_;
    std::set<qint64> pending_;
    qint64 written_ = 0;
    bool differs_ = false;
};

// Writes the bytes into the target at the position given and leaves its position after them.
// Where both are files of this system, they are copied from the source file (which holds them
// at sourceOffset) without passing through this program's memory; where that cannot be done,
// or not all of it, the rest is written from the bytes.
bool copyInto(QIODevice& target, QByteArrayView bytes, int sourceHandle, qint64 sourceOffset,
              qint64 at)
{
    if (target.pos() != at && !target.seek(at))
        return false;
    qint64 done = 0;
#if defined(Q_OS_LINUX)
    auto* file = qobject_cast<QFileDevice*>(&target);
    if (file && sourceHandle >= 0 && file->handle() >= 0 && file->flush()) {
        loff_t from = sourceOffset;
        loff_t to = at;
        while (done < bytes.size()) {
            const ssize_t count = ::copy_file_range(sourceHandle, &from, file->handle(), &to,
                                                    size_t(bytes.size() - done), 0);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break; // not here, or not between these files: written below
            done += count;
        }
        if (done > 0 && !target.seek(at + done))
            return false;
    }
#else
    Q_UNUSED(sourceHandle);
    Q_UNUSED(sourceOffset);
#endif
    const QByteArrayView rest = bytes.sliced(done);
    return rest.isEmpty() || target.write(rest.data(), rest.size()) == rest.size();
}

// A device that passes an archive being written on to the file and takes the SHA-256 of its
// bytes as they become final, on a worker thread, so that the file is never read back for
// it. The archive writer only goes back into the member it is writing (to fill in its CRC-32
// and sizes), so everything before a member is final once the member is complete (settle).
// A member too large to be held until then is hashed early; should it be written again
// afterwards, there is no hash, and the caller reads the file back instead.
// How much a pack writes between two settles of its hash (see HashingDevice).
constexpr qsizetype kSettleEvery = 1024 * 1024;

class HashingDevice : public QIODevice
{
public:
    explicit HashingDevice(QIODevice& target)
        : target_(target)
    {
    }
    ~HashingDevice() override { waitForWorker(); }

    bool isSequential() const override { return false; }
    qint64 size() const override { return end_; }

    // How many bytes were written since the last settle.
    qsizetype unsettled() const { return pending_.size(); }

    // Everything written so far is final.
    void settle()
    {
        batchSize_ += pending_.size();
        batch_.push_back(std::exchange(pending_, QByteArray()));
        hashedTo_ = end_;
        if (batchSize_ >= kBatch)
            hashBatch();
        startWriteback();
    }

    // Puts bytes that are final as they come (a stretch of another file, whose descriptor and
    // offset are given) after everything written so far, copying them within the system
    // where it can, and hashes them from where they lie: they are never copied through this
    // program's memory. The bytes must stay where they are until the result is taken.
    bool copyIn(QByteArrayView bytes, int sourceHandle, qint64 sourceOffset)
    {
        const qint64 at = pos();
        if (at != end_)
            return false; // only ever after the end, where nothing is written again
        settle();
        if (!copyInto(target_, bytes, sourceHandle, sourceOffset, at))
            return false;
        batchSize_ += bytes.size();
        batch_.push_back(QByteArray::fromRawData(bytes.data(), bytes.size()));
        end_ = at + bytes.size();
        hashedTo_ = end_;
        if (!seek(end_))
            return false;
        if (batchSize_ >= kBatch)
            hashBatch();
        startWriteback();
        return true;
    }

    // The SHA-256 of every byte written, in hexadecimal; nothing when some byte was written
    // again after it was hashed. `atEnd`, when given, receives the hash unfinished, where it
    // can be copied, to go on from should the file grow.
    std::optional<QString> result(std::unique_ptr<Sha256>* atEnd = nullptr)
    {
        settle();
        hashBatch();
        waitForWorker();
        if (rewritten_)
            return std::nullopt;
        if (atEnd)
            *atEnd = hash_.copy();
        return QString::fromLatin1(hash_.result().toHex());
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 length) override
    {
        // An empty member's data may come as no pointer at all; nothing is written for it.
        if (length <= 0)
            return 0;
        const qint64 at = pos();
        if ((target_.pos() != at && !target_.seek(at)) || target_.write(data, length) != length)
            return -1;
        if (at < hashedTo_) {
            rewritten_ = true;
        } else {
            const qint64 offset = at - hashedTo_;
            if (offset > pending_.size())
                pending_.resize(offset, '\0');
            const qint64 over = std::min<qint64>(length, pending_.size() - offset);
            std::memcpy(pending_.data() + offset, data, size_t(over));
            pending_.append(data + over, length - over);
        }
        end_ = std::max(end_, at + length);
        if (pending_.size() > kMaxPending)
            settle();
        return length;
    }

private:
    static constexpr qsizetype kBatch = 4 * 1024 * 1024;
    static constexpr qsizetype kMaxPending = 16 * 1024 * 1024;
    static constexpr qint64 kWritebackEvery = 16 * 1024 * 1024;

    void hashBatch()
    {
        if (batch_.empty())
            return;
        waitForWorker();
        worker_ = std::async(std::launch::async, [this, batch = std::move(batch_)] {
            for (const QByteArray& piece : batch)
                hash_.addData(piece);
        });
        batch_.clear();
        batchSize_ = 0;
    }

    void waitForWorker()
    {
        if (worker_.valid())
            worker_.get();
    }

    // Sets the disk writing what is final while the rest is still being written: the sync
    // that follows the pack then waits only for the tail, not for the whole file. Only a
    // hint; the sync still covers every byte.
    void startWriteback()
    {
#if defined(Q_OS_LINUX)
        if (hashedTo_ - writtenBack_ < kWritebackEvery)
            return;
        auto* file = qobject_cast<QFileDevice*>(&target_);
        if (!file || file->handle() < 0 || !file->flush())
            return;
        ::sync_file_range(file->handle(), writtenBack_, hashedTo_ - writtenBack_,
                          SYNC_FILE_RANGE_WRITE);
        writtenBack_ = hashedTo_;
#endif
    }

    QIODevice& target_;
    Sha256 hash_;
    std::future<void> worker_;
    QByteArray pending_;            // written since hashedTo_, perhaps still to be written again
    std::vector<QByteArray> batch_; // final, waiting for the worker
    qsizetype batchSize_ = 0;
    qint64 hashedTo_ = 0;
    qint64 writtenBack_ = 0;
    qint64 end_ = 0;
    bool rewritten_ = false;
};

// The inode of the file a device writes, where the system has inodes: a file found at the
// target afterwards with that inode is the very file written.
std::optional<std::uint64_t> inodeOf(QIODevice& device)
{
#if defined(Q_OS_LINUX)
    const auto* file = qobject_cast<QFileDevice*>(&device);
    struct stat status;
    if (file && file->handle() >= 0 && ::fstat(file->handle(), &status) == 0)
        return std::uint64_t(status.st_ino);
#else
    Q_UNUSED(device);
#endif
    return std::nullopt;
}

// The stamp of the file just put in place at the path, while it is still the file written
// (the inode given); nothing once another program has replaced it, or where that cannot be
// told. takenAt receives the moment before the stamp was taken.
std::optional<ProjectFileRecord::Stamp> placedStamp(const QString& path,
                                                    std::optional<std::uint64_t> inode,
                                                    std::int64_t& takenAt)
{
    takenAt = ProjectFileRecord::fileSystemClock();
    const auto stamp = ProjectFileRecord::stampOf(path);
    if (!inode || !stamp || stamp->inode != *inode)
        return std::nullopt;
    return stamp;
}

QString changedWhileSavingMessage(const QString& filePath)
{
    return QStringLiteral("The project file was changed by another program while it was being "
                          "saved, so it was left as that program wrote it: %1")
        .arg(native(filePath));
}

// A file that grows past this many times what its members and directory take is packed anew
// whole: the members and directories left behind by appends are then dropped.
constexpr std::uint64_t kMaxGrowth = 2;
// Changed files up to this much in all are appended; a pack that brings more (pictures, a
// sheet of millions of cells) writes the file anew, as that costs little more.
constexpr qint64 kMaxAppendedData = 64 * 1024 * 1024;
// How long an append waits for the file system's clock to pass the time it left on the file,
// so that the stamp it hands back already vouches for the file (ProjectFileRecord::settledAt)
// and the next check need not read the file to be sure of it.
constexpr std::int64_t kSettleWaitNanoseconds = 60'000'000;

enum class AppendOutcome {
    Appended,
    NotTried,       // the file is packed anew instead
    ChangedOutside, // another program replaced the file meanwhile
    Failed,         // the file is as it was
};

struct AppendResult
{
    AppendOutcome outcome = AppendOutcome::NotTried;
    QString sha256;
    std::vector<WrittenMember> members;
    std::shared_ptr<const Sha256> hashAtEnd;
    // The files' stamps as packed and the file's as it is now (bundleStamp).
    FolderStamps stamps;
};

bool syncData(QFile& file)
{
    if (!file.flush())
        return false;
#if defined(Q_OS_LINUX)
    return ::fdatasync(file.handle()) == 0;
#elif defined(Q_OS_UNIX)
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

// Brings a project file whose members the folder's stamps vouch for (before: as this program
// wrote them, or as the file's index records them; the file mapped in before.archive) in step
// with the folder without writing it anew: the members of the files that changed, came or went
// are written after its end, then a central directory of every member (those in the file
// already where they lie) in path order, then the end records. The
// bytes the file held are never written over, so a reader that mapped it reads on as before;
// and until the new end record is on the disk whole, with the directory before it synced
// first, the file's last whole directory is the one it had (ZipReader reads an archive whose
// end was cut short so), so a program killed or a disk that fills in the middle leaves the
// file as the version before. A write that fails is cut off again.
AppendResult appendToProjectFile(const QString& folder, const QString& filePath,
                                 const StampedFiles& listed, const PackedBefore& before,
                                 const ProjectFileRecord::Stamp& fileStamp,
                                 const Sha256* hashAtEnd, PackProgress* progress)
{
    AppendResult result;
    const QStringList& paths = listed.paths;
    if (qsizetype(listed.stamps.size()) != paths.size())
        return result;
    const QByteArrayView archive = before.archive;
    const auto oldSize = std::uint64_t(archive.size());
    if (std::int64_t(oldSize) != fileStamp.size)
        return result;
    // The members kept stay where they lie. Those of a file another program wrote are
    // checked against their CRC-32 first, as a pack anew checks what it copies: one damaged
    // on disk is written anew from the folder rather than kept. Those this program wrote into
    // the very file, untouched since, are where it wrote them: their stamps alone tell, with
    // nothing of the file read (a hundred thousand members lie on as many pages).
    struct Kept
    {
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;
        std::uint64_t bytes = 0; // header and data
    };
    std::vector<std::optional<Kept>> unchanged(std::size_t(paths.size()));
    if (before.written) {
        const std::vector<WrittenMember>& written = *before.written;
        std::size_t w = 0;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const QString& path = paths[i];
            while (w < written.size() && written[w].path < path)
                ++w;
            const auto& stamp = listed.stamps[std::size_t(i)];
            if (w == written.size() || written[w].path != path || !stamp)
                continue;
            const auto recorded = before.stamps->files.constFind(QFile::encodeName(path));
            const WrittenMember& member = written[w];
            if (recorded == before.stamps->files.cend() || *recorded != *stamp
                || !ProjectFileRecord::settledAt(*recorded, before.stamps->takenAt)
                || std::int64_t(member.size) != stamp->size)
                continue;
            const std::uint64_t header =
                ZipWriter::localHeader(path, member.crc, member.size).size();
            if (member.offset + header + member.size > oldSize)
                continue;
            unchanged[std::size_t(i)] = Kept{member.crc, member.size, member.offset,
                                             header + member.size};
        }
    } else {
        const auto checked = unchangedMembers(before, paths, listed.stamps);
        for (std::size_t i = 0; i < checked.size(); ++i)
            if (checked[i] && !checked[i]->whole.isEmpty())
                unchanged[i] = Kept{checked[i]->crc, std::uint64_t(checked[i]->data.size()),
                                    std::uint64_t(checked[i]->whole.data() - archive.data()),
                                    std::uint64_t(checked[i]->whole.size())};
    }

    QByteArray tail;
    QBuffer buffer(&tail);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter writer(buffer, ZipWriter::Continuing{oldSize}, kMaxPackedData);
    const QDir dir(folder);
    std::uint64_t memberBytes = 0;
    qint64 appendedData = 0;
    qint64 kept = 0;
    result.members.reserve(std::size_t(paths.size()));
    result.stamps.takenAt = listed.takenAt;
    result.stamps.files.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        const auto& stamp = listed.stamps[std::size_t(i)];
        if (stamp)
            result.stamps.files.insert(QFile::encodeName(path), *stamp);
        if (const auto& member = unchanged[std::size_t(i)]) {
            if (writer.addExisting(path, member->crc, member->size, member->offset)
                != ZipWriter::Status::Ok)
                return result;
            result.members.push_back({path, member->crc, member->size, member->offset});
            memberBytes += member->bytes;
            ++kept;
            continue;
        }
        QFile source(dir.filePath(path));
        if (!source.open(QIODevice::ReadOnly) || source.isSequential()
            || source.size() > kMaxAppendedData - appendedData)
            return result; // the full pack says what is wrong, or writes it all
        const QByteArray bytes = source.readAll();
        if (source.error() != QFileDevice::NoError)
            return result;
        appendedData += bytes.size();
        if (writer.addData(path, bytes) != ZipWriter::Status::Ok)
            return result;
        const ZipWriter::MemberSum sum = writer.lastMember();
        result.members.push_back({path, sum.crc, sum.size, sum.offset});
        memberBytes += ZipWriter::localHeader(path, sum.crc, sum.size).size() + sum.size;
    }
    const std::uint64_t directoryAt = writer.length();
    qsizetype endRecordsAt = -1;
    if (writer.finish([&] {
            endRecordsAt = tail.size();
            return true;
        })
        != ZipWriter::Status::Ok
        || endRecordsAt < 0)
        return result;
    const std::uint64_t live = memberBytes + (writer.length() - directoryAt);
    if (writer.length() > kMaxGrowth * live)
        return result;

    // The hash of the file as it was, gone on from where this program left it, else taken
    // now from the bytes mapped (once: the file appended to keeps its own).
    std::unique_ptr<Sha256> hash = hashAtEnd ? hashAtEnd->copy() : nullptr;
    if (!hash) {
        hash = std::make_unique<Sha256>();
        hash->addData(archive);
    }
    hash->addData(tail);
    result.hashAtEnd = hash->copy();
    const QString sha256 = QString::fromLatin1(hash->result().toHex());

    QFile file(filePath);
    if (!file.open(QIODevice::ReadWrite))
        return result;
    // Only the very file mapped, as it was mapped: anything else is the full pack's to meet.
    const auto atOpen = ProjectFileRecord::stampOfHandle(file.handle());
    if (!atOpen || *atOpen != fileStamp)
        return result;
    const auto cutBack = [&] {
        file.resize(qint64(oldSize));
        syncData(file);
        result.outcome = AppendOutcome::Failed;
        return result;
    };
    const QByteArrayView written(tail);
    if (!file.seek(qint64(oldSize))
        || file.write(written.data(), endRecordsAt) != endRecordsAt || !syncData(file))
        return cutBack();
    const QByteArrayView endRecords = written.sliced(endRecordsAt);
    if (file.write(endRecords.data(), endRecords.size()) != endRecords.size()
        || !syncData(file))
        return cutBack();
    const auto placed = ProjectFileRecord::stampOfHandle(file.handle());
    if (!placed || placed->size != std::int64_t(oldSize) + tail.size())
        return cutBack();
    // Held open meanwhile, the file keeps its inode: a file put at the path by another
    // program in that time has another.
    const std::int64_t waitUntil = placed->modified + kSettleWaitNanoseconds;
    while (!ProjectFileRecord::settledAt(*placed, ProjectFileRecord::fileSystemClock())
           && ProjectFileRecord::fileSystemClock() < waitUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    result.stamps.bundleStampTakenAt = ProjectFileRecord::fileSystemClock();
    const auto atPath = ProjectFileRecord::stampOf(filePath);
    if (!atPath || *atPath != *placed) {
        // Another program replaced the file while it was appended to: the members went into
        // the file it took away.
        result.outcome = AppendOutcome::ChangedOutside;
        return result;
    }
    result.stamps.bundleStamp = placed;
    result.sha256 = sha256;
    if (progress) {
        progress->total = progress->done + paths.size();
        progress->done += paths.size();
        progress->copied += kept;
    }
    result.outcome = AppendOutcome::Appended;
    return result;
}

// Unpacking fills a folder that nothing claims yet: the working copy's marker is written only
// after the whole folder is on disk, and a folder without it is never taken for a copy of any
// version of the file. So each member is written plainly and the folder is flushed to disk
// once at the end, instead of syncing every one of a large project's files on its own. The
// file's stamp once written is handed back.
#if defined(Q_OS_LINUX)
bool writeNewFile(const QString& destination, QByteArrayView data)
{
    const int fd = ::open(QFile::encodeName(destination).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t count = ::write(fd, data.data() + written, size_t(data.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += count;
    }
    return ::close(fd) == 0 && written == data.size();
}

// Opens the path and flushes it with sync (fsync, or syncfs for its whole file system).
bool syncFile(const QString& path, int flags, int (*sync)(int) = ::fsync)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = sync(fd) == 0;
    ::close(fd);
    return synced;
}

bool syncUnpackedFolder(const QString& folder)
{
    if (syncFile(folder, O_RDONLY | O_DIRECTORY, ::syncfs))
        return true;
    // syncfs also reports a write error of any other file on the same file system that no one
    // has been told of yet, which says nothing of these files. Each of them, synced on its own
    // after the flush, reports only its own.
    QDirIterator files(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!syncFile(path, files.fileInfo().isDir() ? O_RDONLY | O_DIRECTORY : O_RDONLY))
            return false;
    }
    return syncFile(folder, O_RDONLY | O_DIRECTORY);
}
#else
// Where the file system cannot be flushed at once, each file is synced as it is written.
bool writeNewFile(const QString& destination, QByteArrayView data)
{
    QSaveFile out(destination);
    return out.open(QIODevice::WriteOnly) && out.write(data.data(), data.size()) == data.size()
           && out.commit();
}

bool syncUnpackedFolder(const QString&)
{
    return true;
}
#endif

std::optional<ProjectFileRecord::Stamp> writeUnpackedFile(const QString& destination,
                                                          QByteArrayView data)
{
    if (!writeNewFile(destination, data))
        return std::nullopt;
    return ProjectFileRecord::stampOf(destination);
}

// The snapshot of the tracked text members (`text`) or of all the others, each member's bytes
// turned into its value.
template <typename Value>
QMap<QString, QString> bundleSnapshot(const QByteArray& bytes, bool text, Value value)
{
    const ZipReader reader(bytes);
    const auto members = bundleMemberPaths(reader);
    if (!members)
        return {};
    QMap<QString, QString> snapshot;
    for (const BundleMember& member : *members) {
        if (isTrackedTextPath(member.path) != text)
            continue;
        const auto data = reader.fileData(member.storedName);
        if (data)
            snapshot.insert(member.path, value(*data));
    }
    return snapshot;
}

// A member's name as a message quotes it: control characters (a NUL among them) escaped, and
// a long name cut short with its length, so that no message carries a name of 65,000
// characters.
QString shownMemberName(const QString& name)
{
    constexpr qsizetype shown = 80;
    QString text;
    for (const QChar c : QStringView(name).first(std::min(name.size(), shown))) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            text += QStringLiteral("\\x")
                    + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            text += c;
    }
    if (name.size() > shown)
        text += QStringLiteral("\u2026 (%1 characters)").arg(name.size());
    return text;
}

} // namespace

bool isProjectFile(const QString& path)
{
    return path.endsWith(QStringLiteral(".kestrine"), Qt::CaseInsensitive);
}

std::expected<QByteArray, QString> packProjectFolder(const QString& folder)
{
    const auto paths = filesToPack(folder);
    if (!paths)
        return std::unexpected(paths.error());
    // Reserving the expected size up front keeps a growing buffer from doubling the peak.
    const QDir dir(folder);
    qint64 expected = 22 + 98; // the end records, ZIP64 ones included
    for (const QString& path : *paths)
        expected += 76 + 2 * path.toUtf8().size() + QFileInfo(dir.filePath(path)).size();
    QByteArray archive;
    // Never more than a project file holds: packing refuses a larger folder.
    archive.reserve(qsizetype(std::min<qint64>(expected, qint64(kMaxPackedData) * 2)));
    QBuffer buffer(&archive);
    buffer.open(QIODevice::WriteOnly);
    // A buffer only fails to grow when memory runs out, which is as good as too large.
    if (auto packed = packInto(folder, *paths, buffer, projectTooLargeMessage()); !packed)
        return std::unexpected(packed.error());
    buffer.close();
    return archive;
}

std::expected<void, QString> writeProjectFile(const QString& folder, const QString& filePath)
{
    const auto paths = filesToPack(folder);
    if (!paths)
        return std::unexpected(paths.error());
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return std::unexpected(
            QStringLiteral("Could not create the folder for: %1").arg(native(filePath)));
    const QString writeFailure =
        QStringLiteral("Could not write the project file: %1").arg(native(filePath));
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(writeFailure);
    if (auto packed = packInto(folder, *paths, file, writeFailure); !packed) {
        file.cancelWriting();
        return packed;
    }
    if (!file.commit())
        return std::unexpected(writeFailure);
    return {};
}

std::expected<void, QString> writeProjectFileOver(const QString& folder,
                                                  const QString& filePath,
                                                  const QString& expectedSha256,
                                                  bool* changedOutside, QString* writtenSha256,
                                                  std::optional<ProjectFileRecord::Stamp> vouching,
                                                  FolderStamps* packed, const PackOptions& options)
{
    if (changedOutside)
        *changedOutside = false;
    auto listed = stampedFilesToPack(folder);
    if (!listed)
        return std::unexpected(listed.error());
    const QStringList* paths = &listed->paths;
    // The version on disk, mapped, when it is shown to be the one the folder's stamps were
    // recorded against: the opened file itself still has the vouching stamp. Its members are
    // then copied for the files that did not change since; another program replacing the
    // file meanwhile leaves the mapping as it was, and the replace below finds the change.
    // Unmapped off the caller's way too, with the index of it.
    std::unique_ptr<MappedFile> previous;
    std::optional<ZipReader> previousReader;
    PackedBefore before;
    const Sha256* hashBefore = nullptr;
    if (options.before && vouching && !expectedSha256.isEmpty()
        && options.before->bundleSha256 == expectedSha256) {
        previous = std::make_unique<MappedFile>(filePath, kMaxProjectFileSize);
        const auto mappedStamp = previous->isOk() ? previous->stamp() : std::nullopt;
        const auto& packedBefore = options.before->packed;
        if (mappedStamp && mappedStamp == vouching && packedBefore
            && !packedBefore->members.empty() && packedBefore->fileStamp == *mappedStamp) {
            // The very file this program wrote, untouched since: its members are where they
            // were written, with the data written, and its index need not be read.
            before.archive = QByteArrayView(previous->bytes());
            before.stamps = options.before;
            before.written = &packedBefore->members;
            hashBefore = packedBefore->hashAtEnd.get();
        } else if (mappedStamp && mappedStamp == vouching) {
            // Most of it is copied or checked below.
            previousReader.emplace(previous->bytes());
            if (const auto members = bundleMemberPaths(*previousReader)) {
                before.reader = &*previousReader;
                before.archive = QByteArrayView(previous->bytes());
                before.stamps = options.before;
                before.storedNames.reserve(qsizetype(members->size()));
                for (const BundleMember& member : *members)
                    before.storedNames.insert(member.path, member.storedName);
            }
        }
        if (before.usable() && !options.anyVersion) {
            auto appended = appendToProjectFile(folder, filePath, *listed, before,
                                                *mappedStamp, hashBefore, options.progress);
            if (appended.outcome != AppendOutcome::NotTried)
                releaseOnWorker(std::move(previousReader), std::move(before.storedNames),
                                std::move(*listed), std::move(previous));
            if (appended.outcome == AppendOutcome::Appended) {
                if (writtenSha256)
                    *writtenSha256 = appended.sha256;
                if (options.members)
                    *options.members = appended.members;
                if (packed) {
                    appended.stamps.bundleSha256 = appended.sha256;
                    appended.stamps.packed = std::make_shared<const PackedMembers>(
                        PackedMembers{*appended.stamps.bundleStamp, std::move(appended.members),
                                      std::move(appended.hashAtEnd)});
                    *packed = std::move(appended.stamps);
                }
                return {};
            }
            if (appended.outcome == AppendOutcome::ChangedOutside) {
                if (changedOutside)
                    *changedOutside = true;
                return std::unexpected(changedWhileSavingMessage(filePath));
            }
            if (appended.outcome == AppendOutcome::Failed)
                return std::unexpected(
                    QStringLiteral("Could not write the project file: %1").arg(native(filePath)));
        }
        if (before.usable())
            previous->populate();
    }
    // The indexes of a large project's members take a while to free: the answer need not
    // wait for it.
    const auto release = qScopeGuard([&] {
        releaseOnWorker(std::move(previousReader), std::move(before.storedNames),
                        std::move(*listed), std::move(previous));
    });
    const QString writeFailure =
        QStringLiteral("Could not write the project file: %1").arg(native(filePath));
    std::optional<QString> packFailure;
    // Of the bytes written, taken before the new file is put in place: once in place, another
    // program may replace it again at any moment. Read back only when they could not be
    // hashed as they were written.
    std::optional<QString> written;
    FolderStamps stamps;
    std::vector<WrittenMember> members;
    std::optional<std::uint64_t> writtenInode;
    std::unique_ptr<Sha256> hashAtEnd;
    const auto writer = [&](QIODevice& device) {
        members.clear();
        HashingDevice hashing(device);
        hashing.open(QIODevice::WriteOnly);
        stamps.takenAt = listed->takenAt;
        // Settled between members only, where nothing before is written again, and in
        // pieces of some size: tens of thousands of small members hash as a few large ones.
        const auto settle = [&] {
            if (hashing.unsettled() >= kSettleEvery)
                hashing.settle();
        };
        if (before.usable())
            before.copy = [&](QByteArrayView bytes) {
                return hashing.copyIn(bytes, previous->handle(),
                                      bytes.data() - previous->bytes().constData());
            };
        auto result = packInto(folder, *paths, hashing, writeFailure, settle,
                               {packed ? &stamps.files : nullptr, &members,
                                options.progress, before.usable() ? &before : nullptr,
                                &listed->stamps});
        if (!result) {
            packFailure = result.error();
            return false;
        }
        written = hashing.result(&hashAtEnd);
        if (!written && device.isReadable() && device.seek(0)) {
            Sha256 again;
            if (again.addData(device))
                written = QString::fromLatin1(again.result().toHex());
        }
        writtenInode = inodeOf(device);
        return true;
    };
    ExpectedFile stillExpected = [&](const QString& onDisk) {
        if (vouching && ProjectFileRecord::stampOf(onDisk) == *vouching)
            return true;
        return fileSha256Hex(onDisk) == expectedSha256;
    };
    if (options.anyVersion) {
        if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
            return std::unexpected(
                QStringLiteral("Could not create the folder for: %1").arg(native(filePath)));
        // A file that is there is replaced whatever it holds; none is created.
        stillExpected = QFileInfo::exists(filePath)
                            ? ExpectedFile([](const QString&) { return true; })
                            : ExpectedFile();
    }
    const auto replaced = replaceFileChecked(filePath, writer, stillExpected);
    if (options.members)
        *options.members = members;
    switch (replaced) {
    case ReplaceOutcome::Replaced:
        if (writtenSha256 && written)
            *writtenSha256 = *written;
        if (packed && written) {
            stamps.bundleSha256 = *written;
            stamps.bundleStamp = placedStamp(filePath, writtenInode, stamps.bundleStampTakenAt);
            if (stamps.bundleStamp)
                stamps.packed = std::make_shared<const PackedMembers>(
                    PackedMembers{*stamps.bundleStamp, std::move(members),
                                  std::shared_ptr<const Sha256>(std::move(hashAtEnd))});
            *packed = std::move(stamps);
        }
        return {};
    case ReplaceOutcome::ChangedOutside:
        if (changedOutside)
            *changedOutside = true;
        return std::unexpected(changedWhileSavingMessage(filePath));
    case ReplaceOutcome::Failed:
        break;
    }
    return std::unexpected(packFailure.value_or(writeFailure));
}

QString memberPathForMessage(const QString& folder, const QString& memberPath)
{
    // What makes the name one no file system takes, when that is what failed: a part longer
    // than a file name may be, or a path longer than a path may be.
    constexpr qsizetype mostPartBytes = 255;
    constexpr qsizetype mostPathBytes = 4095;
    const QString path = QDir(folder).filePath(memberPath);
    const QByteArray encoded = QFile::encodeName(memberPath);
    QString reason;
    for (qsizetype start = 0; start <= encoded.size() && reason.isEmpty();) {
        qsizetype end = encoded.indexOf('/', start);
        if (end < 0)
            end = encoded.size();
        if (end - start > mostPartBytes)
            reason = QStringLiteral(" (its name is too long: a part of it takes %1 bytes, where a "
                                    "file or folder name may take at most %2)")
                         .arg(end - start)
                         .arg(mostPartBytes);
        start = end + 1;
    }
    if (reason.isEmpty() && QFile::encodeName(path).size() > mostPathBytes)
        reason = QStringLiteral(" (its path is too long: %1 bytes, where a path may take at most "
                                "%2)")
                     .arg(QFile::encodeName(path).size())
                     .arg(mostPathBytes);
    return native(QDir(folder).filePath(shownMemberName(memberPath))) + reason;
}

std::expected<void, QString> extractProjectFile(const QString& filePath,
                                                const QString& targetFolder)
{
    const MappedFile file(filePath, kMaxProjectFileSize);
    if (auto problem = projectFileReadProblem(file, filePath))
        return std::unexpected(*problem);
    return extractProjectFileBytes(file.bytes(), filePath, targetFolder);
}

std::expected<void, QString> extractProjectFileBytes(const QByteArray& bytes,
                                                     const QString& filePath,
                                                     const QString& targetFolder)
{
    auto unpacked = unpackProjectFile(ZipReader(bytes), filePath, targetFolder);
    if (!unpacked)
        return std::unexpected(unpacked.error());
    if (auto error = flushUnpackedFolder(targetFolder))
        return std::unexpected(*error);
    return {};
}

std::optional<QString> flushUnpackedFolder(const QString& folder)
{
    if (!syncUnpackedFolder(folder))
        return QStringLiteral("Could not write a project file: %1").arg(native(folder));
    return std::nullopt;
}

std::optional<ProjectFileRecord::Stamp> writeUnclaimedFile(const QString& destination,
                                                           QByteArrayView data)
{
    return writeUnpackedFile(destination, data);
}

std::expected<UnpackedMembers, QString> unpackProjectFile(const ZipReader& reader,
                                                          const QString& filePath,
                                                          const QString& targetFolder)
{
    auto members = bundleMemberPaths(reader);
    if (!members) {
        if (members.error().isEmpty())
            return std::unexpected(invalidFileMessage(filePath));
        return std::unexpected(projectFileNotOpenedMessage(filePath, members.error()));
    }
    const bool hasProject =
        std::any_of(members->cbegin(), members->cend(), [](const BundleMember& member) {
            return member.path == QStringLiteral("project.json");
        });
    if (!hasProject)
        return std::unexpected(
            projectFileNotOpenedMessage(filePath, QStringLiteral("it holds no project.json")));
    // Reading every member once before writing any keeps a damaged archive from leaving a
    // half-unpacked folder behind.
    const qsizetype count = qsizetype(members->size());
    const auto damaged = firstFailureOnThreads(count, [&](qsizetype i) {
        return reader.fileData((*members)[std::size_t(i)].storedName).has_value();
    });
    if (damaged)
        return std::unexpected(projectFileNotOpenedMessage(
            filePath, damagedMemberReason(reader, (*members)[std::size_t(*damaged)].storedName)));

    const QDir target(targetFolder);
    if (target.exists()
        && !target.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        return std::unexpected(
            QStringLiteral("The extraction folder is not empty: %1").arg(native(targetFolder)));
    if (!QDir().mkpath(targetFolder))
        return std::unexpected(
            QStringLiteral("Could not create the folder: %1").arg(native(targetFolder)));

    // The folders first, then the files on a few threads: most of unpacking a large project
    // is the file system creating its files.
    QSet<QString> madeFolders;
    for (const BundleMember& member : *members) {
        const QString destination = target.filePath(member.path);
        const QString parent = QFileInfo(destination).absolutePath();
        if (!madeFolders.contains(parent)) {
            if (!QDir().mkpath(parent))
                return std::unexpected(QStringLiteral("Could not create the folder for: %1")
                                           .arg(memberPathForMessage(targetFolder,
                                                                     member.path)));
            madeFolders.insert(parent);
        }
    }
    std::vector<ProjectFileRecord::Stamp> stamps(members->size());
    std::vector<char> unreadable(members->size(), 0);
    const auto failed = firstFailureOnThreads(count, [&](qsizetype i) {
        const BundleMember& member = (*members)[std::size_t(i)];
        const auto data = reader.fileData(member.storedName);
        if (!data) {
            unreadable[std::size_t(i)] = 1;
            return false;
        }
        const auto stamp = writeUnpackedFile(target.filePath(member.path), *data);
        if (stamp)
            stamps[std::size_t(i)] = *stamp;
        return stamp.has_value();
    });
    if (failed) {
        if (unreadable[std::size_t(*failed)])
            return std::unexpected(invalidFileMessage(filePath));
        return std::unexpected(
            QStringLiteral("Could not write a project file: %1")
                .arg(memberPathForMessage(targetFolder, (*members)[std::size_t(*failed)].path)));
    }
    return UnpackedMembers{std::move(*members), std::move(stamps)};
}

QString damagedMemberReason(const ZipReader& reader, const QString& storedName)
{
    const auto entry = reader.entry(storedName);
    if (entry && entry->method != 0 && entry->method != 8)
        return QStringLiteral("its member \"%1\" is stored in a way this program cannot read "
                              "(compression method %2)")
            .arg(storedName)
            .arg(entry->method);
    return QStringLiteral("its member \"%1\" is damaged: its data does not match the size or "
                          "checksum recorded for it")
        .arg(storedName);
}

QString projectFileNotOpenedMessage(const QString& filePath, const QString& reason)
{
    return QStringLiteral("The project file %1 was not opened: %2.").arg(native(filePath), reason);
}

std::optional<QString> projectFileReadProblem(const MappedFile& file, const QString& filePath)
{
    switch (file.status()) {
    case MappedFile::Status::Ok:
        return std::nullopt;
    case MappedFile::Status::TooLarge: {
        constexpr qint64 megabyte = 1024 * 1024;
        return QStringLiteral("The project file %1 was not opened: it is %2 MB, more than the "
                              "%3 MB a project file can be.")
            .arg(native(filePath), QString::number((file.fileSize() + megabyte - 1) / megabyte),
                 QString::number(kMaxProjectFileSize / megabyte));
    }
    case MappedFile::Status::NotRegular:
        // A pipe would hold the program until someone writes into it, a device (a link to
        // /dev/zero) would fill the memory: neither is read, and the writer learns why.
        if (!QFileInfo(filePath).isDir())
            return QStringLiteral("The project file %1 was not opened: it is not a regular file "
                                  "but a pipe, a socket or a device.")
                .arg(native(filePath));
        break;
    case MappedFile::Status::Unreadable:
        break;
    }
    return QStringLiteral("Could not open the project file: %1").arg(native(filePath));
}

std::expected<bool, QString> projectFolderPacksTo(const QString& folder, QByteArrayView bytes)
{
    const auto paths = filesToPack(folder);
    if (!paths)
        return std::unexpected(paths.error());
    ComparingDevice device(bytes);
    device.open(QIODevice::WriteOnly);
    const auto packed = packInto(folder, *paths, device, projectTooLargeMessage());
    if (device.differs())
        return false;
    if (!packed)
        return std::unexpected(packed.error());
    return device.matches();
}

std::optional<QString> fileSha256Hex(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Sha256 hash;
    if (!hash.addData(file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

QMap<QString, QString> bundleTextSnapshot(const QByteArray& bytes)
{
    return bundleSnapshot(bytes, true, &trackedText);
}

QMap<QString, QString> bundleHashSnapshot(const QByteArray& bytes)
{
    return bundleSnapshot(bytes, false, [](const QByteArray& data) {
        return QString::fromLatin1(
            QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
    });
}

QString sha256Hex(const QByteArray& bytes)
{
    Sha256 hash;
    hash.addData(bytes);
    return QString::fromLatin1(hash.result().toHex());
}

std::optional<QString> cleanBundleMemberName(const QString& name)
{
    if (name.isEmpty() || name.contains(u':'))
        return std::nullopt;
    QString cleaned = name;
    cleaned.replace(u'\\', u'/');
    // Part by part, without a copy of each: a project file names tens of thousands.
    for (qsizetype start = 0; start <= cleaned.size();) {
        qsizetype end = cleaned.indexOf(u'/', start);
        if (end < 0)
            end = cleaned.size();
        const QStringView part = QStringView(cleaned).sliced(start, end - start);
        if (part.isEmpty() || part == u"." || part == u"..")
            return std::nullopt;
        start = end + 1;
    }
    return cleaned;
}

std::expected<std::vector<BundleMember>, QString> bundleMemberPaths(const ZipReader& reader)
{
    const auto unusable = std::unexpected(QString());
    if (!reader.isValid() || !reader.isComplete())
        return unusable;
    std::vector<BundleMember> members;
    QSet<QString> paths;
    std::uint64_t total = 0;
    for (const QString& name : reader.names()) {
        if (name.endsWith(u'/') || name.endsWith(u'\\'))
            continue;
        const auto cleaned = cleanBundleMemberName(name);
        if (!cleaned)
            return std::unexpected(
                QStringLiteral("its member \"%1\" has a name that is no plain relative path "
                               "(it is absolute, names a drive, or has an empty, \".\" or "
                               "\"..\" part)")
                    .arg(shownMemberName(name)));
        // A file name ends at a NUL: unpacked, the member would be written under another
        // name than its own.
        if (name.contains(QChar(0)))
            return std::unexpected(
                QStringLiteral("its member \"%1\" has a name that holds a NUL character, which "
                               "no file name may hold")
                    .arg(shownMemberName(name)));
        if (hasHiddenPart(*cleaned))
            continue;
        const auto entry = reader.entry(name);
        // Unpacked, it would be a file holding the path the link points to.
        if (entry->symbolicLink)
            return std::unexpected(
                QStringLiteral("its member \"%1\" is a symbolic link, which a project file "
                               "never holds")
                    .arg(shownMemberName(name)));
        // Two members for one file would make the result depend on which one wins.
        const qsizetype before = paths.size();
        paths.insert(*cleaned);
        if (paths.size() == before)
            return std::unexpected(
                QStringLiteral("it holds two members for \"%1\"")
                    .arg(shownMemberName(*cleaned)));
        // Recorded sizes are 64-bit: the sum stops at the largest value rather than wrap.
        const std::uint64_t size = entry->uncompressedSize;
        total = size > std::numeric_limits<std::uint64_t>::max() - total
                    ? std::numeric_limits<std::uint64_t>::max()
                    : total + size;
        members.push_back({*cleaned, name});
    }
    // Judged on the recorded sizes, before a byte is unpacked: a bomb never reaches memory.
    if (auto problem = reader.totalSizeProblem(total))
        return std::unexpected(*problem);
    // A member cannot be a file and the folder of another member at once. Members of one
    // folder mostly follow each other: a folder just looked up is not looked up again.
    QStringView lastFolder;
    for (const BundleMember& member : members) {
        const qsizetype lastSlash = member.path.lastIndexOf(u'/');
        if (lastSlash < 0)
            continue;
        const QStringView folder = QStringView(member.path).left(lastSlash);
        if (folder == lastFolder)
            continue;
        lastFolder = folder;
        for (qsizetype slash = member.path.indexOf(u'/'); slash >= 0;
             slash = member.path.indexOf(u'/', slash + 1)) {
            if (paths.contains(member.path.left(slash)))
                return std::unexpected(
                    QStringLiteral("its member \"%1\" is a file where the member \"%2\" needs "
                                   "a folder")
                        .arg(shownMemberName(member.path.left(slash)),
                             shownMemberName(member.path)));
        }
    }
    return members;
}

std::uint64_t BundleMemberSums::keyOf(const QString& path)
{
    // Drawn once per process: no archive can be made whose paths meet on purpose.
    static const std::size_t seed = std::size_t(QRandomGenerator::system()->generate64());
    return std::uint64_t(qHash(path, seed));
}

namespace {

std::uint64_t sumOf(const ZipReader::Entry& entry)
{
    return std::uint64_t(entry.crc32) << 32 | entry.uncompressedSize;
}

} // namespace

std::optional<BundleMemberSums> BundleMemberSums::of(const ZipReader& reader,
                                                     const std::vector<BundleMember>& members)
{
    BundleMemberSums sums;
    sums.sums_.reserve(qsizetype(members.size()));
    for (const BundleMember& member : members) {
        const auto entry = reader.entry(member.storedName);
        const std::uint64_t key = keyOf(member.path);
        if (!entry || sums.sums_.contains(key))
            return std::nullopt;
        sums.sums_.insert(key, sumOf(*entry));
    }
    return sums;
}

std::optional<BundleMemberSums> BundleMemberSums::of(const std::vector<WrittenMember>& members)
{
    BundleMemberSums sums;
    sums.sums_.reserve(qsizetype(members.size()));
    for (const WrittenMember& member : members) {
        const std::uint64_t key = keyOf(member.path);
        if (sums.sums_.contains(key))
            return std::nullopt;
        sums.sums_.insert(key, std::uint64_t(member.crc) << 32 | member.size);
    }
    return sums;
}

bool BundleMemberSums::contains(const QString& path) const
{
    return sums_.contains(keyOf(path));
}

std::optional<bool> BundleMemberSums::matches(const QString& path,
                                              const BundleMemberSums& other) const
{
    const std::uint64_t key = keyOf(path);
    const auto mine = sums_.constFind(key);
    if (mine == sums_.cend())
        return std::nullopt;
    const auto theirs = other.sums_.constFind(key);
    return theirs != other.sums_.cend() && *theirs == *mine;
}

bool BundleMemberSums::matches(const QString& path, const ZipReader& reader,
                               const QString& storedName) const
{
    const auto entry = reader.entry(storedName);
    const auto it = sums_.constFind(keyOf(path));
    return entry && it != sums_.cend() && *it == sumOf(*entry);
}

} // namespace ks::app
