#include "app/storage/zipreader.h"

#include "app/storage/crc32.h"
#include "app/storage/inflate.h"
#include "app/storage/zipformat.h"

#include <QByteArrayView>

#include <algorithm>
#include <utility>

namespace ks::app {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
// The end record plus the longest comment it can carry.
constexpr qint64 kEndSearchSpan = kZipEndRecordSize + 0xFFFF;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr qint64 kZip64LocatorSize = 20;
constexpr std::uint16_t kMarker16 = 0xFFFF;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

} // namespace

ZipReader::ZipReader(QByteArray data)
    : data_(std::move(data))
{
    const qint64 size = data_.size();
    if (size < kZipEndRecordSize)
        return;
    qint64 end = -1;
    const qint64 lowest = std::max<qint64>(size - kEndSearchSpan, 0);
    for (qint64 position = size - kZipEndRecordSize; position >= lowest; --position) {
        if (read32(position) == kEndSignature) {
            end = position;
            break;
        }
    }
    if (end >= 0 && readIndex(end) && complete_)
        return;
    // An archive its writer was appending members and a new directory to when it stopped
    // ends in a part with no whole end record, or with one whose directory did not reach the
    // disk whole: the archive as it stood before that part is read instead. That is the last
    // end record without a comment that is followed at once by what such a writer appends (a
    // member or a directory) and whose directory is whole and ends right where that record's
    // own records begin. Other bytes after an archive leave it unread, as before.
    // Only the last few such records are tried: an append leaves one behind it, and a file
    // made to hold thousands would otherwise have every one of their directories read.
    const QByteArrayView bytes(data_);
    const char signature[] = {'P', 'K', 5, 6};
    int tries = 16;
    for (qint64 from = (end >= 0 ? end : lowest) - 1; from >= 0 && tries > 0;) {
        const qint64 candidate = bytes.lastIndexOf(QByteArrayView(signature, 4), from);
        if (candidate < 0)
            break;
        const qint64 after = candidate + kZipEndRecordSize;
        if (after + 4 <= size && read16(candidate + 20) == 0
            && (read32(after) == kLocalSignature || read32(after) == kCentralSignature)) {
            if (readIndex(candidate, true))
                return;
            --tries;
        }
        from = candidate - 1;
    }
    index_.clear();
    names_.clear();
    valid_ = false;
    complete_ = false;
    if (end >= 0)
        readIndex(end);
}

bool ZipReader::readIndex(qint64 end, bool strict)
{
    const qint64 size = data_.size();
    index_.clear();
    names_.clear();
    valid_ = true;
    complete_ = false;

    std::uint64_t count = read16(end + 10);
    std::uint64_t directory = read32(end + 16);
    // Only a field holding its marker sends the reader to the ZIP64 end record: an archive of
    // exactly 65,535 members needs none, and has no locator.
    const bool marked = count == kMarker16 || read32(end + 12) == kZipMarker32
                        || directory == kZipMarker32;
    const qint64 locator = end - kZip64LocatorSize;
    // Where the central directory ends at the latest: at the end record, or at the ZIP64 end
    // record before it.
    qint64 directoryEnd = end;
    bool countIs16Bit = true;
    if (marked && read32(locator) == kZip64LocatorSignature) {
        const qint64 record = positionOf(read64(locator + 8));
        if (record < 0 || record > locator || read32(record) != kZip64EndSignature) {
            valid_ = !strict;
            return false;
        }
        count = read64(record + 32);
        directory = read64(record + 48);
        directoryEnd = record;
        countIs16Bit = false;
    }

    // Reserved once for what the directory can hold, rather than grown record by record.
    const auto room =
        qsizetype(std::min<std::uint64_t>(count, std::uint64_t(size / kZipCentralHeaderSize)));
    index_.reserve(room);
    names_.reserve(room);
    qint64 position = positionOf(directory);
    bool intact = true;
    std::uint64_t found = 0;
    // A writer that knows no ZIP64 records writes the member count of a larger archive
    // modulo 65,536 (70,008 members as 4,472): the records are walked to the end of the
    // central directory, as other readers walk them, so that no member is missed; the count
    // found must then agree with the one recorded in its low 16 bits.
    const auto more = [&] {
        if (found < count)
            return true;
        return countIs16Bit && position >= 0 && position < directoryEnd
               && read32(position) == kCentralSignature;
    };
    for (; more(); ++found) {
        if (read32(position) != kCentralSignature)
            break;
        Entry entry;
        entry.method = read16(position + 10);
        entry.crc32 = read32(position + 16);
        entry.compressedSize = read32(position + 20);
        entry.uncompressedSize = read32(position + 24);
        const qint64 nameLength = read16(position + 28);
        const qint64 extraLength = read16(position + 30);
        const qint64 commentLength = read16(position + 32);
        entry.localHeaderOffset = read32(position + 42);
        // The Unix mode in the high half of the external attributes, for a Unix maker.
        constexpr std::uint32_t kUnixMaker = 3;
        constexpr std::uint32_t kFileTypeMask = 0170000;
        constexpr std::uint32_t kSymbolicLinkType = 0120000;
        entry.symbolicLink = (read16(position + 4) >> 8) == kUnixMaker
                             && ((read32(position + 38) >> 16) & kFileTypeMask)
                                    == kSymbolicLinkType;
        if (!readZip64Fields(position + kZipCentralHeaderSize + nameLength, extraLength, entry)) {
            intact = false;
            break;
        }

        const qint64 nameStart = std::min(position + kZipCentralHeaderSize, size);
        const qint64 nameSize = std::min(nameLength, size - nameStart);
        const QString name = QString::fromUtf8(QByteArrayView(data_).sliced(nameStart, nameSize));
        index_.insert(name, entry);
        names_.append(name);

        position += kZipCentralHeaderSize + nameLength + extraLength + commentLength;
        if (position > size)
            intact = false;
    }
    complete_ = intact && (found == count || (countIs16Bit && found > count
                                                 && (found - count) % 0x10000 == 0));
    if (strict && !(complete_ && position == directoryEnd)) {
        index_.clear();
        names_.clear();
        valid_ = false;
        complete_ = false;
        return false;
    }
    return true;
}

bool ZipReader::readZip64Fields(qint64 start, qint64 length, Entry& entry) const
{
    const bool uncompressed = entry.uncompressedSize == kZipMarker32;
    const bool compressed = entry.compressedSize == kZipMarker32;
    const bool offset = entry.localHeaderOffset == kZipMarker32;
    if (!uncompressed && !compressed && !offset)
        return true;
    const qint64 end = start + length;
    for (qint64 field = start; field + 4 <= end;) {
        const qint64 fieldEnd = field + 4 + read16(field + 2);
        if (fieldEnd > end || fieldEnd > data_.size())
            break;
        if (read16(field) != kZip64Tag) {
            field = fieldEnd;
            continue;
        }
        // The values present are those whose classic field holds the marker, in this order.
        qint64 at = field + 4;
        for (auto [needed, value] : {std::pair{uncompressed, &entry.uncompressedSize},
                                     std::pair{compressed, &entry.compressedSize},
                                     std::pair{offset, &entry.localHeaderOffset}}) {
            if (!needed)
                continue;
            if (at + 8 > fieldEnd)
                return false;
            *value = read64(at);
            at += 8;
        }
        return true;
    }
    // Without a ZIP64 field the marker is taken as the value, as other readers do.
    return true;
}

qint64 ZipReader::positionOf(std::uint64_t offset) const
{
    return offset <= std::uint64_t(data_.size()) ? qint64(offset) : -1;
}

std::uint16_t ZipReader::read16(qint64 position) const
{
    if (position < 0 || position > data_.size() - 2)
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data_.constData() + position);
    return std::uint16_t(p[0] | p[1] << 8);
}

std::uint32_t ZipReader::read32(qint64 position) const
{
    if (position < 0 || position > data_.size() - 4)
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data_.constData() + position);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
           | std::uint32_t(p[3]) << 24;
}

std::uint64_t ZipReader::read64(qint64 position) const
{
    if (position < 0 || position > data_.size() - 8)
        return 0;
    return std::uint64_t(read32(position)) | std::uint64_t(read32(position + 4)) << 32;
}

std::optional<ZipReader::Entry> ZipReader::entry(const QString& name) const
{
    const auto found = index_.constFind(name);
    if (found == index_.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> ZipReader::totalSizeProblem(std::uint64_t total) const
{
    constexpr std::uint64_t megabyte = 1024 * 1024;
    const auto megabytes = [](std::uint64_t bytes) {
        return QString::number(bytes / megabyte + (bytes % megabyte != 0 ? 1 : 0));
    };
    if (total > kMaxTotalSize)
        return QStringLiteral("it would unpack to %1 MB, more than the %2 MB a project can hold")
            .arg(megabytes(total), megabytes(kMaxTotalSize));
    const std::uint64_t archive = std::uint64_t(std::max<qint64>(data_.size(), 1));
    if (total > kMaxInflatedSize && (total - kMaxInflatedSize) / kMaxExpansionRatio > archive)
        return QStringLiteral("it would unpack to %1 MB from %2 KB, far more than any project "
                              "file expands")
            .arg(megabytes(total), QString::number((archive + 1023) / 1024));
    return std::nullopt;
}

std::optional<QByteArray> ZipReader::fileData(const QString& name) const
{
    const auto found = index_.constFind(name);
    if (found == index_.constEnd())
        return std::nullopt;
    const Entry& entry = *found;
    const qint64 header = positionOf(entry.localHeaderOffset);
    if (read32(header) != kLocalSignature)
        return std::nullopt;
    const qint64 size = data_.size();
    const qint64 start =
        std::min(header + kZipLocalHeaderSize + read16(header + 26) + read16(header + 28), size);
    const qint64 available = size - start;
    const qint64 length = entry.compressedSize < std::uint64_t(available)
                              ? qint64(entry.compressedSize)
                              : available;
    const QByteArrayView stored = QByteArrayView(data_).sliced(start, length);

    // A member cut short by the end of the archive, or one whose bytes differ from what was
    // recorded, is refused rather than handed out damaged.
    const auto matches = [&entry](QByteArrayView bytes) {
        return std::uint64_t(bytes.size()) == entry.uncompressedSize
               && crc32(bytes) == entry.crc32;
    };
    if (entry.method == kStored) {
        if (!matches(stored))
            return std::nullopt;
        return stored.toByteArray();
    }
    if (entry.method == kDeflated) {
        if (entry.uncompressedSize > kMaxInflatedSize)
            return std::nullopt;
        // One byte more than recorded, so a stream that runs on is noticed.
        QByteArray bytes = inflate(stored, int(entry.uncompressedSize) + 1);
        if (!matches(bytes))
            return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

std::optional<QByteArrayView> ZipReader::storedBytes(const QString& name) const
{
    const auto found = index_.constFind(name);
    if (found == index_.constEnd() || found->method != kStored
        || found->compressedSize != found->uncompressedSize)
        return std::nullopt;
    const qint64 header = positionOf(found->localHeaderOffset);
    if (header < 0 || read32(header) != kLocalSignature)
        return std::nullopt;
    const qint64 start = header + kZipLocalHeaderSize + read16(header + 26) + read16(header + 28);
    if (start > data_.size() || found->compressedSize > std::uint64_t(data_.size() - start))
        return std::nullopt;
    return QByteArrayView(data_).sliced(start, qint64(found->compressedSize));
}

} // namespace ks::app
