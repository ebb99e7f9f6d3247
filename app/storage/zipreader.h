#pragma once
// The program's own ZIP reader over an archive held in memory.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ks::app {

// Indexes the central directory of an archive and hands out member data. Reading the index
// is lenient: a damaged central directory ends the index early without making the archive
// invalid (isComplete() tells), a later record with the same name replaces the earlier one.
// Member data is strict: fileData() returns only bytes that match the CRC-32 and size the
// central directory records, so corrupt data never passes as good. ZIP64 archives are read
// too: where a classic field holds its marker, the value comes from the ZIP64 end record
// (through its locator) or the member's ZIP64 extra field, and a damaged one of those ends
// the index there.
class ZipReader
{
public:
    struct Entry
    {
        std::uint16_t method = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t localHeaderOffset = 0;
        std::uint32_t crc32 = 0;
        std::uint64_t uncompressedSize = 0;
        // Recorded by a Unix archiver as a symbolic link: its data is the path it points to,
        // not a file's content.
        bool symbolicLink = false;
    };

    // The largest member that is decompressed (64 MiB); a bigger DEFLATE member has no data.
    static constexpr std::uint32_t kMaxInflatedSize = 0x4000000;
    // What all the members of one archive may unpack to together: far more than a writer's
    // project holds (its text is megabytes, its pictures some hundreds), and little enough
    // to pass through memory.
    static constexpr std::uint64_t kMaxTotalSize = 0x80000000; // 2 GiB
    // How many times its own size an archive may unpack to. Projects are stored, not
    // compressed, and text compresses some tenfold; archives that claim far more are bombs
    // (DEFLATE members, or members that share their data). Any archive may unpack to one
    // member's limit more.
    static constexpr std::uint64_t kMaxExpansionRatio = 100;

    explicit ZipReader(QByteArray data);

    // Whether the end-of-central-directory record was found.
    bool isValid() const { return valid_; }
    // Whether every central record that the end record announces was read whole. Without
    // ZIP64 records the announced count is the number of members modulo 65,536, and the
    // records are read to the end of the central directory: a larger archive is complete
    // when the records found agree with the count in those 16 bits.
    bool isComplete() const { return complete_; }
    // Every member name in central-directory order, directory entries and repeats included.
    const QStringList& names() const { return names_; }
    // The central record indexed under the name (matched exactly), if any.
    std::optional<Entry> entry(const QString& name) const;
    // The size of the archive's bytes.
    qint64 size() const { return data_.size(); }
    // Why members whose recorded sizes add up to `total` must not be unpacked from this
    // archive (more than kMaxTotalSize, or more than kMaxExpansionRatio times the archive's
    // size beyond kMaxInflatedSize), as a phrase for a message; nothing when they may.
    std::optional<QString> totalSizeProblem(std::uint64_t total) const;
    // The member's bytes, or no value when the member is missing, its local header is
    // damaged, its method is neither stored nor DEFLATE, it would expand past
    // kMaxInflatedSize, or its data does not match the recorded size and CRC-32.
    std::optional<QByteArray> fileData(const QString& name) const;
    // A stored member's bytes where they lie in the archive, neither copied nor checked
    // against the CRC-32 that entry() records: for a caller that checks them as it copies
    // them. No value when the member is missing, not stored, its local header is damaged or
    // its data is cut short.
    std::optional<QByteArrayView> storedBytes(const QString& name) const;

private:
    // Indexes the central directory the end record at `end` announces; false when the record
    // leads nowhere. Strict: only a directory read whole that ends where the end records begin
    // counts, anything else leaves the archive invalid.
    bool readIndex(qint64 end, bool strict = false);
    // Little-endian values at a position; 0 for any position outside the archive.
    std::uint16_t read16(qint64 position) const;
    std::uint32_t read32(qint64 position) const;
    std::uint64_t read64(qint64 position) const;
    // An offset read from the archive as a position in it, or -1 when it lies past the end.
    qint64 positionOf(std::uint64_t offset) const;
    // Fills the entry's fields that hold the marker from the ZIP64 extra field among the
    // extra fields at `start`; false when that field is too short for them. Without one the
    // fields keep the marker as their value.
    bool readZip64Fields(qint64 start, qint64 length, Entry& entry) const;

    QByteArray data_;
    QHash<QString, Entry> index_;
    QStringList names_;
    bool valid_ = false;
    bool complete_ = false;
};

} // namespace ks::app
