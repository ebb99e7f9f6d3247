#include "app/storage/zipwriter.h"

#include "app/storage/crc32.h"
#include "app/storage/zipformat.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>

namespace ks::app {

namespace {

// A value needs ZIP64 from the classic field's marker (kZipMarker32) on, and the member count
// only above this.
constexpr std::uint64_t kMaxClassicCount = 0xFFFF;
constexpr qsizetype kMaxNameBytes = 0xFFFF;

constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kZip64Version = 45;
// The local ZIP64 field: tag, length, and both sizes.
constexpr std::uint16_t kLocalZip64Size = 20;
constexpr std::uint16_t kDosDate = 0x0021; // 1980-01-01, time 00:00
constexpr std::uint16_t kUtf8NameFlag = 0x0800;
constexpr qint64 kChunkSize = 1 << 20;
// A streamed member this large gets room for 64-bit sizes in its header up front: the file
// would have to double while it is read to outgrow a header without it.
constexpr std::uint64_t kReserveZip64From = 0x80000000u;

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

void put64(QByteArray& out, std::uint64_t value)
{
    put32(out, std::uint32_t(value));
    put32(out, std::uint32_t(value >> 32));
}

// The classic field for a value, or the marker when the value is in a ZIP64 field.
std::uint32_t field32(std::uint64_t value, bool inZip64)
{
    return inZip64 ? std::uint32_t(kZipMarker32) : std::uint32_t(value);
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

// With zip64 the sizes are in the extra field that follows the name, the classic fields
// holding the marker.
void appendLocalHeader(QByteArray& out, const QByteArray& name, std::uint32_t crc,
                       std::uint64_t size, bool zip64)
{
    put32(out, 0x04034B50);
    put16(out, zip64 ? kZip64Version : kVersion);
    put16(out, nameFlags(name));
    put16(out, 0); // stored
    put16(out, 0); // time
    put16(out, kDosDate);
    put32(out, crc);
    put32(out, field32(size, zip64));
    put32(out, field32(size, zip64));
    put16(out, std::uint16_t(name.size()));
    put16(out, zip64 ? kLocalZip64Size : 0);
    out.append(name);
    if (zip64) {
        put16(out, kZip64Tag);
        put16(out, kLocalZip64Size - 4);
        put64(out, size);
        put64(out, size);
    }
}

// The ZIP64 field holds the sizes when the member's headers keep them there, and the offset
// when it does not fit its classic field.
void appendCentralHeader(QByteArray& out, const QByteArray& name, std::uint32_t crc,
                         std::uint64_t size, std::uint64_t offset, bool zip64Sizes)
{
    const bool zip64Offset = offset >= kZipMarker32;
    QByteArray extra;
    if (zip64Sizes || zip64Offset) {
        put16(extra, kZip64Tag);
        put16(extra, std::uint16_t((zip64Sizes ? 16 : 0) + (zip64Offset ? 8 : 0)));
        if (zip64Sizes) {
            put64(extra, size);
            put64(extra, size);
        }
        if (zip64Offset)
            put64(extra, offset);
    }
    const std::uint16_t version = extra.isEmpty() ? kVersion : kZip64Version;
    put32(out, 0x02014B50);
    put16(out, version); // made by: MS-DOS host
    put16(out, version);
    put16(out, nameFlags(name));
    put16(out, 0); // stored
    put16(out, 0); // time
    put16(out, kDosDate);
    put32(out, crc);
    put32(out, field32(size, zip64Sizes));
    put32(out, field32(size, zip64Sizes));
    put16(out, std::uint16_t(name.size()));
    put16(out, std::uint16_t(extra.size()));
    put16(out, 0); // comment length
    put16(out, 0); // disk number
    put16(out, 0); // internal attributes
    put32(out, 0); // external attributes
    put32(out, field32(offset, zip64Offset));
    out.append(name);
    out.append(extra);
}

std::expected<QByteArray, QString> tooLargeForMemory()
{
    return std::unexpected(QStringLiteral("The archive is too large to be held in memory"));
}

} // namespace

std::expected<QByteArray, QString> writeZip(const std::vector<ZipEntry>& entries)
{
    // Reserving the classic layout's size up front keeps the buffer from doubling its peak.
    // A byte array falls short of its size type's largest value; half of it is past any
    // memory anyway.
    const auto limit = std::uint64_t(std::numeric_limits<qsizetype>::max());
    std::uint64_t total = kZipEndRecordSize;
    for (const ZipEntry& entry : entries) {
        total += kZipLocalHeaderSize + kZipCentralHeaderSize
                 + 2 * std::uint64_t(storedName(entry.name).size())
                 + std::uint64_t(entry.data.size());
        if (total > limit / 2)
            return tooLargeForMemory();
    }
    QByteArray out;
    out.reserve(qsizetype(total));
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter writer(buffer);
    for (const ZipEntry& entry : entries) {
        if (writer.addData(entry.name, entry.data) != ZipWriter::Status::Ok)
            return tooLargeForMemory();
    }
    if (writer.finish() != ZipWriter::Status::Ok)
        return tooLargeForMemory();
    buffer.close();
    return out;
}

ZipWriter::ZipWriter(QIODevice& output, std::uint64_t maxDataSize)
    : output_(output)
    , base_(output.pos())
    , maxDataSize_(maxDataSize)
{
}

ZipWriter::ZipWriter(QIODevice& output, Continuing continuing, std::uint64_t maxDataSize)
    : output_(output)
    , base_(output.pos() - qint64(continuing.existing))
    , length_(continuing.existing)
    , maxDataSize_(maxDataSize)
{
}

ZipWriter::Status ZipWriter::addExisting(const QString& name, std::uint32_t crc,
                                         std::uint64_t size, std::uint64_t offset)
{
    if (status_ != Status::Ok)
        return status_;
    if (size > maxDataSize_ - dataSize_)
        return fail(Status::TooLarge);
    Record record;
    record.name = storedName(name);
    record.crc = crc;
    record.size = size;
    record.offset = offset;
    record.zip64Sizes = size >= kZipMarker32;
    records_.push_back(std::move(record));
    dataSize_ += size;
    return Status::Ok;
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

// Checks the data limit for a member of the expected size and notes its record; the caller
// writes the header.
ZipWriter::Status ZipWriter::beginMember(const QByteArray& name, std::uint64_t expectedSize)
{
    if (status_ != Status::Ok)
        return status_;
    if (expectedSize > maxDataSize_ - dataSize_)
        return fail(Status::TooLarge);
    Record record;
    record.name = name;
    record.offset = length_;
    records_.push_back(std::move(record));
    return Status::Ok;
}

ZipWriter::Status ZipWriter::addData(const QString& name, QByteArrayView data)
{
    return addData(name, data, crc32(data));
}

ZipWriter::Status ZipWriter::addData(const QString& name, QByteArrayView data, std::uint32_t crc)
{
    const QByteArray stored = storedName(name);
    const auto size = std::uint64_t(data.size());
    if (const Status status = beginMember(stored, size); status != Status::Ok)
        return status;
    Record& record = records_.back();
    record.crc = crc;
    record.size = size;
    record.zip64Sizes = size >= kZipMarker32;
    QByteArray header;
    appendLocalHeader(header, stored, record.crc, record.size, record.zip64Sizes);
    if (!write(header) || !write(data))
        return fail(Status::OutputFailed);
    dataSize_ += size;
    return Status::Ok;
}

ZipWriter::Status ZipWriter::addCopied(std::span<const CopiedMember> members,
                                       QByteArrayView bytes,
                                       const std::function<bool(QByteArrayView)>& copy)
{
    if (status_ != Status::Ok)
        return status_;
    const std::uint64_t start = length_;
    std::uint64_t at = start;
    std::uint64_t data = 0;
    for (const CopiedMember& member : members) {
        const QByteArray stored = storedName(member.name);
        if (member.size > maxDataSize_ - dataSize_ - data)
            return fail(Status::TooLarge);
        Record record;
        record.name = stored;
        record.crc = member.crc;
        record.size = member.size;
        record.offset = at;
        record.zip64Sizes = member.size >= kZipMarker32;
        records_.push_back(std::move(record));
        at += kZipLocalHeaderSize + std::uint64_t(stored.size())
              + (member.size >= kZipMarker32 ? kLocalZip64Size : 0) + member.size;
        data += member.size;
    }
    // The bytes must be the members as described, or every offset after them is wrong.
    if (at - start != std::uint64_t(bytes.size()))
        return fail(Status::InputFailed);
    if (copy) {
        if (!copy(bytes) || output_.pos() != base_ + qint64(at))
            return fail(Status::OutputFailed);
        length_ = at;
    } else if (!write(bytes)) {
        return fail(Status::OutputFailed);
    }
    dataSize_ += data;
    return Status::Ok;
}

QByteArray ZipWriter::localHeader(const QString& name, std::uint32_t crc, std::uint64_t size)
{
    QByteArray header;
    appendLocalHeader(header, storedName(name), crc, size, size >= kZipMarker32);
    return header;
}

ZipWriter::Status ZipWriter::addFile(const QString& name, QIODevice& source)
{
    const QByteArray stored = storedName(name);
    const bool sizeKnown = !source.isSequential();
    const std::uint64_t expected =
        sizeKnown ? std::uint64_t(std::max<qint64>(0, source.size() - source.pos())) : 0;
    if (const Status status = beginMember(stored, expected); status != Status::Ok)
        return status;
    const std::size_t index = records_.size() - 1;
    const bool zip64 = !sizeKnown || expected >= kReserveZip64From;
    records_[index].zip64Sizes = zip64;
    QByteArray header;
    appendLocalHeader(header, stored, 0, 0, zip64);
    if (!write(header))
        return fail(Status::OutputFailed);

    // The file may change while it is read: what was read is what the header describes.
    // One buffer for every file: a project packs tens of thousands of small ones, and a
    // fresh megabyte for each costs more than reading it.
    if (chunk_.size() != kChunkSize)
        chunk_ = QByteArray(kChunkSize, Qt::Uninitialized);
    QByteArray& chunk = chunk_;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    for (;;) {
        const qint64 got = source.read(chunk.data(), kChunkSize);
        if (got < 0)
            return fail(Status::InputFailed);
        if (got == 0)
            break;
        if (std::uint64_t(got) > maxDataSize_ - dataSize_)
            return fail(Status::TooLarge);
        size += std::uint64_t(got);
        dataSize_ += std::uint64_t(got);
        if (!zip64 && size >= kZipMarker32)
            return fail(Status::InputFailed);
        crc = crc32(QByteArrayView(chunk.constData(), got), crc);
        if (!write(QByteArrayView(chunk.constData(), got)))
            return fail(Status::OutputFailed);
    }

    Record& record = records_[index];
    record.crc = crc;
    record.size = size;
    // Only the CRC-32 and the sizes are filled in: the classic size fields of a ZIP64 header
    // already hold the marker.
    QByteArray crcField;
    put32(crcField, crc);
    QByteArray sizes;
    qint64 sizesAt = base_ + qint64(record.offset) + 18;
    if (zip64) {
        put64(sizes, size);
        put64(sizes, size);
        sizesAt = base_ + qint64(record.offset) + qint64(kZipLocalHeaderSize) + stored.size() + 4;
    } else {
        put32(sizes, std::uint32_t(size));
        put32(sizes, std::uint32_t(size));
    }
    const qint64 end = output_.pos();
    if (!output_.seek(base_ + qint64(record.offset) + 14)
        || output_.write(crcField) != crcField.size() || !output_.seek(sizesAt)
        || output_.write(sizes) != sizes.size() || !output_.seek(end))
        return fail(Status::OutputFailed);
    return Status::Ok;
}

ZipWriter::Status ZipWriter::finish(const std::function<bool()>& beforeEndRecords)
{
    if (status_ != Status::Ok)
        return status_;
    const std::uint64_t directoryOffset = length_;
    QByteArray block;
    for (const Record& record : records_) {
        appendCentralHeader(block, record.name, record.crc, record.size, record.offset,
                            record.zip64Sizes);
        if (block.size() >= kChunkSize) {
            if (!write(block))
                return fail(Status::OutputFailed);
            block.clear();
        }
    }
    const std::uint64_t directorySize = length_ + std::uint64_t(block.size()) - directoryOffset;
    const std::uint64_t count = records_.size();
    if (beforeEndRecords) {
        if (!write(block) || !beforeEndRecords())
            return fail(Status::OutputFailed);
        block.clear();
    }
    if (count > kMaxClassicCount || directoryOffset >= kZipMarker32
        || directorySize >= kZipMarker32) {
        const std::uint64_t zip64EndOffset = directoryOffset + directorySize;
        put32(block, 0x06064B50);
        put64(block, 44); // the size of the rest of this record
        put16(block, kZip64Version);
        put16(block, kZip64Version);
        put32(block, 0);
        put32(block, 0);
        put64(block, count);
        put64(block, count);
        put64(block, directorySize);
        put64(block, directoryOffset);
        put32(block, 0x07064B50);
        put32(block, 0);
        put64(block, zip64EndOffset);
        put32(block, 1);
    }
    put32(block, 0x06054B50);
    put16(block, 0);
    put16(block, 0);
    put16(block, std::uint16_t(std::min(count, kMaxClassicCount)));
    put16(block, std::uint16_t(std::min(count, kMaxClassicCount)));
    put32(block, std::uint32_t(std::min<std::uint64_t>(directorySize, kZipMarker32)));
    put32(block, std::uint32_t(std::min<std::uint64_t>(directoryOffset, kZipMarker32)));
    put16(block, 0);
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
