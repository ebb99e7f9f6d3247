#pragma once
// The program's own ZIP writer. Members are stored uncompressed with a fixed time stamp
// (1980-01-01 00:00), so writing the same entries twice gives the same bytes: a working
// folder is compared with its project file by packing it again. ZIP64 records are written
// only where a size, an offset or the member count does not fit the classic fields, so an
// archive that fits them is the classic one.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <limits>
#include <span>
#include <vector>

class QIODevice;

namespace ks::app {

// One member to write: its path inside the archive with "/" separators, and its bytes.
struct ZipEntry
{
    QString name;
    QByteArray data;
};

// The complete archive of the entries, in the order given (nothing is sorted, de-duplicated
// or checked). Names are written as UTF-8, cut at 65,535 bytes. The only failure is an
// archive larger than a byte array can hold.
std::expected<QByteArray, QString> writeZip(const std::vector<ZipEntry>& entries);

// Writes an archive straight into a device, member by member, so that packing large files
// never holds them in memory. Produces exactly the bytes writeZip would for the same members,
// except that a file streamed from a source of unknown size, or of 2 GiB or more, keeps its
// sizes in a ZIP64 field, which leaves room for the file to grow while it is read. The device must allow seeking back (a file, a QSaveFile, a buffer): a streamed member's
// CRC-32 and size are filled into its header once its data has been read. After any status
// other than Ok the output is unusable and every further call returns that status.
class ZipWriter
{
public:
    enum class Status { Ok, TooLarge, OutputFailed, InputFailed };

    // Members whose data adds up to more than maxDataSize are refused with TooLarge, a
    // streamed file as soon as its size says so, before it is read.
    explicit ZipWriter(QIODevice& output,
                       std::uint64_t maxDataSize = std::numeric_limits<std::uint64_t>::max());
    // Goes on from an archive whose first `existing` bytes lie just before the output's
    // position: the members it keeps are listed with addExisting and stay where they are,
    // the members added are written after those bytes, and finish writes a new central
    // directory listing both, in the order added, after everything.
    struct Continuing
    {
        std::uint64_t existing = 0;
    };
    ZipWriter(QIODevice& output, Continuing continuing,
              std::uint64_t maxDataSize = std::numeric_limits<std::uint64_t>::max());

    Status addData(const QString& name, QByteArrayView data);
    // The same for data whose CRC-32 the caller already took (from an archive it was checked
    // against), so that copying a member costs no second pass over its bytes.
    Status addData(const QString& name, QByteArrayView data, std::uint32_t crc);
    // One member of a run taken as it stands from another archive (see addCopied).
    struct CopiedMember
    {
        QString name;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
    };
    // Adds members whose bytes are taken as they stand from an archive this writer wrote
    // before: `bytes` holds each one's local header (localHeader) followed by its data, one
    // member after the other, exactly as addData would write them, so that nothing is built
    // or checked again. `copy`, when given, puts the bytes into the output itself (from the
    // other archive's file, without passing them through memory), leaving the output's
    // position after them; otherwise they are written.
    Status addCopied(std::span<const CopiedMember> members, QByteArrayView bytes,
                     const std::function<bool(QByteArrayView)>& copy = {});
    // The local header addData writes before the member's data.
    static QByteArray localHeader(const QString& name, std::uint32_t crc, std::uint64_t size);
    // Copies the rest of the source in chunks as the member's data; InputFailed when
    // reading it fails, or when it grows past what its header left room for.
    Status addFile(const QString& name, QIODevice& source);
    // Lists a member that lies in the archive already, its local header (the one
    // localHeader gives) starting at the offset; nothing is written.
    Status addExisting(const QString& name, std::uint32_t crc, std::uint64_t size,
                       std::uint64_t offset);
    // Writes the central directory and the end record(s). beforeEndRecords, when given, runs
    // once the directory is written and before the end records are: false there stops with
    // OutputFailed, the end records unwritten.
    Status finish(const std::function<bool()>& beforeEndRecords = {});
    // How many bytes the archive holds so far, those it went on from included.
    std::uint64_t length() const { return length_; }

    // The CRC-32 and size of the member added last, or `back` members before it, and where
    // its local header starts in the archive (zero where there is no such member).
    struct MemberSum
    {
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;
    };
    MemberSum lastMember(std::size_t back = 0) const
    {
        if (back >= records_.size())
            return {};
        const Record& record = records_[records_.size() - 1 - back];
        return {record.crc, record.size, record.offset};
    }

private:
    struct Record
    {
        QByteArray name;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;
        // The sizes are kept in a ZIP64 extra field, in both headers.
        bool zip64Sizes = false;
    };

    Status fail(Status status);
    Status beginMember(const QByteArray& name, std::uint64_t expectedSize);
    bool write(QByteArrayView bytes);

    QIODevice& output_;
    qint64 base_ = 0;
    std::uint64_t length_ = 0;
    std::uint64_t dataSize_ = 0;
    std::uint64_t maxDataSize_;
    std::vector<Record> records_;
    QByteArray chunk_;
    Status status_ = Status::Ok;
};

// Whether the text can be taken as a relative path inside a folder: not empty, no drive or
// scheme in its first part, not starting with a separator, no part equal to "..".
bool isSafeRelativePath(const QString& path);

} // namespace ks::app
