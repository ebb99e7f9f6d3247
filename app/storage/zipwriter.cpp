#include "app/storage/zipwriter.h"

#include "app/storage/crc32.h"

#include <QIODevice>

#include <algorithm>

namespace ks::app {

namespace {

// Without ZIP64 records every size and offset is a 32-bit field and the member count a
// 16-bit one; the whole archive is kept within those so that no field can overflow.
constexpr std::uint64_t kMaxArchiveSize = 0xFFFFFFFFu;
constexpr std::size_t kMaxEntries = 0xFFFF;
constexpr qsizetype kMaxNameBytes = 0xFFFF;

constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint64_t kCentralHeaderSize = 46;
constexpr std::uint64_t kEndRecordSize = 22;
constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kDosDate = 0x0021; // 1980-01-01, time 00:00
constexpr std::uint16_t kUtf8NameFlag = 0x0800;
constexpr qint64 kChunkSize = 1 << 20;

void put16(QByteArray& out, std::uint16_t value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void put32(QByteArray& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
}

// The name as it is stored: UTF-8, cut by bytes (possibly inside a character) to fit the
// 16-bit length field.
QByteArray storedName(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() > kMaxNameBytes)
        bytes.truncate(kMaxNameBytes);
    return bytes;
}

// Names are always UTF-8; the flag tells other tools so, and is set only where it makes a
// difference so that plain ASCII archives keep all-zero flags.
std::uint16_t nameFlags(const QByteArray& name)
{
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char c) { return (static_cast<unsigned char>(c)) < 0x80; });
    return ascii ? 0 : kUtf8NameFlag;
}

void appendLocalHeader(QByteArray& out, const QByteArray& name, std::uint32_t crc,
                       std::uint32_t size)
{
    put32(out, 0x04034B50);
    put16(out, kVersion);
    put16(out, nameFlags(name));
    put16(out, 0); // stored
    put16(out, 0); // time
    put16(out, kDosDate);
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, std::uint16_t(name.size()));
    put16(out, 0); // extra field length
    out.append(name);
}

void appendCentralHeader(QByteArray& out, const QByteArray& name, std::uint32_t crc,
                         std::uint32_t size, std::uint32_t offset)
{
    put32(out, 0x02014B50);
    put16(out, kVersion); // made by: MS-DOS host, version 2.0
    put16(out, kVersion);
    put16(out, nameFlags(name));
    put16(out, 0); // stored
    put16(out, 0); // time
    put16(out, kDosDate);
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, std::uint16_t(name.size()));
    put16(out, 0); // extra field length
    put16(out, 0); // comment length
    put16(out, 0); // disk number
    put16(out, 0); // internal attributes
    put32(out, 0); // external attributes
    put32(out, offset);
    out.append(name);
}

void appendEndRecord(QByteArray& out, std::uint16_t count, std::uint32_t directorySize,
                     std::uint32_t directoryOffset)
{
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, count);
    put16(out, count);
    put32(out, directorySize);
    put32(out, directoryOffset);
    put16(out, 0);
}

} // namespace

QString zipTooLargeMessage()
{
    return QStringLiteral("The project is too large for a single file");
}

std::expected<QByteArray, QString> writeZip(const std::vector<ZipEntry>& entries)
{
    if (entries.size() > kMaxEntries)
        return std::unexpected(zipTooLargeMessage());
    std::vector<QByteArray> names;
    names.reserve(entries.size());
    std::uint64_t total = kEndRecordSize;
    for (const ZipEntry& entry : entries) {
        names.push_back(storedName(entry.name));
        total += kLocalHeaderSize + kCentralHeaderSize + 2 * std::uint64_t(names.back().size())
                 + std::uint64_t(entry.data.size());
        if (total > kMaxArchiveSize)
            return std::unexpected(zipTooLargeMessage());
    }

    QByteArray out;
    out.reserve(qsizetype(total));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> crcAndOffset;
    crcAndOffset.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint32_t crc = crc32(entries[i].data);
        crcAndOffset.emplace_back(crc, std::uint32_t(out.size()));
        appendLocalHeader(out, names[i], crc, std::uint32_t(entries[i].data.size()));
        out.append(entries[i].data);
    }
    const auto directoryOffset = std::uint32_t(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        appendCentralHeader(out, names[i], crcAndOffset[i].first,
                            std::uint32_t(entries[i].data.size()), crcAndOffset[i].second);
    appendEndRecord(out, std::uint16_t(entries.size()),
                    std::uint32_t(out.size()) - directoryOffset, directoryOffset);
    return out;
}

ZipWriter::ZipWriter(QIODevice& output)
    : output_(output)
    , base_(output.pos())
{
}

ZipWriter::Status ZipWriter::fail(Status status)
{
    status_ = status;
    return status;
}

bool ZipWriter::write(QByteArrayView bytes)
{
    if (output_.write(bytes.data(), bytes.size()) != bytes.size())
        return false;
    length_ += std::uint64_t(bytes.size());
    return true;
}

// Checks the limits for a member of the expected size and notes its record; the caller
// writes the header.
ZipWriter::Status ZipWriter::beginMember(const QByteArray& name, std::uint64_t expectedSize)
{
    if (status_ != Status::Ok)
        return status_;
    if (records_.size() >= kMaxEntries
        || length_ + kLocalHeaderSize + std::uint64_t(name.size()) + expectedSize
               > kMaxArchiveSize)
        return fail(Status::TooLarge);
    Record record;
    record.name = name;
    record.offset = std::uint32_t(length_);
    records_.push_back(std::move(record));
    return Status::Ok;
}

ZipWriter::Status ZipWriter::addData(const QString& name, QByteArrayView data)
{
    const QByteArray stored = storedName(name);
    if (const Status status = beginMember(stored, std::uint64_t(data.size()));
        status != Status::Ok)
        return status;
    Record& record = records_.back();
    record.crc = crc32(data);
    record.size = std::uint32_t(data.size());
    QByteArray header;
    appendLocalHeader(header, stored, record.crc, record.size);
    if (!write(header) || !write(data))
        return fail(Status::OutputFailed);
    return Status::Ok;
}

ZipWriter::Status ZipWriter::addFile(const QString& name, QIODevice& source)
{
    const QByteArray stored = storedName(name);
    const std::uint64_t expected = source.isSequential()
                                       ? 0
                                       : std::uint64_t(std::max<qint64>(0, source.size()
                                                                               - source.pos()));
    if (const Status status = beginMember(stored, expected); status != Status::Ok)
        return status;
    const std::uint32_t offset = records_.back().offset;
    QByteArray header;
    appendLocalHeader(header, stored, 0, 0);
    if (!write(header))
        return fail(Status::OutputFailed);

    // The file may change while it is read: what was read is what the header describes.
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    for (;;) {
        const qint64 got = source.read(chunk.data(), kChunkSize);
        if (got < 0)
            return fail(Status::InputFailed);
        if (got == 0)
            break;
        size += std::uint64_t(got);
        if (length_ + std::uint64_t(got) > kMaxArchiveSize)
            return fail(Status::TooLarge);
        crc = crc32(QByteArrayView(chunk.constData(), got), crc);
        if (!write(QByteArrayView(chunk.constData(), got)))
            return fail(Status::OutputFailed);
    }

    Record& record = records_.back();
    record.crc = crc;
    record.size = std::uint32_t(size);
    QByteArray sizes;
    put32(sizes, record.crc);
    put32(sizes, record.size);
    put32(sizes, record.size);
    const qint64 end = output_.pos();
    if (!output_.seek(base_ + qint64(offset) + 14)
        || output_.write(sizes) != sizes.size() || !output_.seek(end))
        return fail(Status::OutputFailed);
    return Status::Ok;
}

ZipWriter::Status ZipWriter::finish()
{
    if (status_ != Status::Ok)
        return status_;
    std::uint64_t directorySize = 0;
    for (const Record& record : records_)
        directorySize += kCentralHeaderSize + std::uint64_t(record.name.size());
    if (length_ + directorySize + kEndRecordSize > kMaxArchiveSize)
        return fail(Status::TooLarge);

    const auto directoryOffset = std::uint32_t(length_);
    QByteArray block;
    for (const Record& record : records_) {
        appendCentralHeader(block, record.name, record.crc, record.size, record.offset);
        if (block.size() >= kChunkSize) {
            if (!write(block))
                return fail(Status::OutputFailed);
            block.clear();
        }
    }
    appendEndRecord(block, std::uint16_t(records_.size()), std::uint32_t(directorySize),
                    directoryOffset);
    if (!write(block))
        return fail(Status::OutputFailed);
    return Status::Ok;
}

bool isSafeRelativePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    qsizetype separator = -1;
    for (qsizetype i = 0; i < path.size() && separator < 0; ++i) {
        if (path[i] == u'/' || path[i] == u'\\')
            separator = i;
    }
    const qsizetype colon = path.indexOf(u':');
    // A colon in the first part is a drive letter or a scheme.
    if (colon >= 0 && (separator < 0 || colon < separator))
        return false;
    if (separator == 0)
        return false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == u'/' || path[i] == u'\\') {
            if (QStringView(path).sliced(start, i - start) == u"..")
                return false;
            start = i + 1;
        }
    }
    return true;
}

} // namespace ks::app
