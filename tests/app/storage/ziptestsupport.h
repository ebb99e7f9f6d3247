#pragma once
// Helpers for the archive tests: archives assembled field by field (so damaged and hostile
// ones can be made on purpose), raw DEFLATE data from zlib, and the zip/unzip programs.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace ks::test {

inline void put16(QByteArray& out, std::uint32_t value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

inline void put32(QByteArray& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

inline void put64(QByteArray& out, std::uint64_t value)
{
    put32(out, std::uint32_t(value));
    put32(out, std::uint32_t(value >> 32));
}

inline std::uint32_t zlibCrc(const QByteArray& data)
{
    return std::uint32_t(::crc32(0L, reinterpret_cast<const Bytef*>(data.constData()),
                                 uInt(data.size())));
}

// Raw DEFLATE (no zlib wrapper) of the input at a zlib level and strategy.
inline QByteArray zlibDeflate(const QByteArray& input, int level, int strategy = Z_DEFAULT_STRATEGY)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

// One member of a hand-made archive. The recorded CRC-32 and size default to the truth
// about `content`; `payload` is what is stored (the content itself unless given).
struct RawMember
{
    QByteArray name;
    QByteArray content;
    std::uint16_t method = 0;
    std::optional<QByteArray> payload;
    std::optional<std::uint32_t> crc;
    std::optional<std::uint32_t> size;
    // Central record pointing at another member's local header (overlapping members).
    std::optional<int> sharesHeaderOf;
    std::uint32_t localSignature = 0x04034B50;
    std::uint32_t centralSignature = 0x02014B50;
    // Both headers keep the sizes (and the central one the offset) in a ZIP64 extra field,
    // the classic fields holding the marker; the values can be replaced, and the central
    // field's length cut.
    bool zip64 = false;
    std::optional<std::uint64_t> zip64Size;
    std::optional<std::uint64_t> zip64Offset;
    std::uint16_t zip64FieldLength = 24;
    // The central record's "version made by" (0: the version needed) and external attributes
    // (a Unix archiver keeps the file's mode in their high half).
    std::uint16_t versionMadeBy = 0;
    std::uint32_t externalAttributes = 0;
};

struct RawArchiveOptions
{
    std::optional<std::uint16_t> declaredCount;
    QByteArray comment;
    std::uint32_t endSignature = 0x06054B50;
    // A ZIP64 end record and its locator before the end record, whose fields hold markers;
    // the record's signature and the locator's offset can be replaced.
    bool zip64End = false;
    std::uint32_t zip64EndSignature = 0x06064B50;
    std::optional<std::uint64_t> zip64EndOffset;
};

inline RawArchiveOptions declaringCount(std::uint16_t count)
{
    RawArchiveOptions options;
    options.declaredCount = count;
    return options;
}

inline RawArchiveOptions withComment(const QByteArray& comment)
{
    RawArchiveOptions options;
    options.comment = comment;
    return options;
}

inline RawArchiveOptions withEndSignature(std::uint32_t signature)
{
    RawArchiveOptions options;
    options.endSignature = signature;
    return options;
}

// An archive laid out like any other: local headers and data, central directory, end record.
inline QByteArray rawZip(const std::vector<RawMember>& members,
                         const RawArchiveOptions& options = {})
{
    QByteArray out;
    std::vector<std::uint32_t> offsets;
    for (const RawMember& member : members) {
        offsets.push_back(std::uint32_t(out.size()));
        if (member.sharesHeaderOf)
            continue;
        const QByteArray payload = member.payload.value_or(member.content);
        const std::uint64_t size = member.zip64Size.value_or(
            member.size.value_or(std::uint32_t(member.content.size())));
        put32(out, member.localSignature);
        put16(out, member.zip64 ? 45 : 20);
        put16(out, 0);
        put16(out, member.method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, member.crc ? *member.crc : zlibCrc(member.content));
        put32(out, member.zip64 ? 0xFFFFFFFF : std::uint32_t(payload.size()));
        put32(out, member.zip64 ? 0xFFFFFFFF : std::uint32_t(size));
        put16(out, std::uint32_t(member.name.size()));
        put16(out, member.zip64 ? 20 : 0);
        out.append(member.name);
        if (member.zip64) {
            put16(out, 1);
            put16(out, 16);
            put64(out, size);
            put64(out, std::uint64_t(payload.size()));
        }
        out.append(payload);
    }
    const auto directory = std::uint32_t(out.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        const RawMember& member = members[i];
        const RawMember& owner = member.sharesHeaderOf ? members[*member.sharesHeaderOf] : member;
        const QByteArray payload = owner.payload.value_or(owner.content);
        const std::uint64_t size =
            owner.zip64Size.value_or(owner.size.value_or(std::uint32_t(owner.content.size())));
        const std::uint64_t offset = member.zip64Offset.value_or(
            offsets[member.sharesHeaderOf ? std::size_t(*member.sharesHeaderOf) : i]);
        QByteArray extra;
        if (member.zip64) {
            put64(extra, size);
            put64(extra, std::uint64_t(payload.size()));
            put64(extra, offset);
            extra = extra.left(member.zip64FieldLength);
            extra.prepend(QByteArray::fromHex("0100") + char(extra.size()) + '\0');
        }
        put32(out, member.centralSignature);
        put16(out, member.versionMadeBy != 0 ? member.versionMadeBy : member.zip64 ? 45 : 20);
        put16(out, member.zip64 ? 45 : 20);
        put16(out, 0);
        put16(out, owner.method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, owner.crc ? *owner.crc : zlibCrc(owner.content));
        put32(out, member.zip64 ? 0xFFFFFFFF : std::uint32_t(payload.size()));
        put32(out, member.zip64 ? 0xFFFFFFFF : std::uint32_t(size));
        put16(out, std::uint32_t(member.name.size()));
        put16(out, std::uint32_t(extra.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, member.externalAttributes);
        put32(out, member.zip64 ? 0xFFFFFFFF : std::uint32_t(offset));
        out.append(member.name);
        out.append(extra);
    }
    const auto count = options.declaredCount.value_or(std::uint16_t(members.size()));
    const auto directorySize = std::uint32_t(out.size()) - directory;
    if (options.zip64End) {
        const auto record = std::uint64_t(out.size());
        put32(out, options.zip64EndSignature);
        put64(out, 44);
        put16(out, 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, count);
        put64(out, count);
        put64(out, directorySize);
        put64(out, directory);
        put32(out, 0x07064B50);
        put32(out, 0);
        put64(out, options.zip64EndOffset.value_or(record));
        put32(out, 1);
    }
    put32(out, options.endSignature);
    put16(out, 0);
    put16(out, 0);
    put16(out, options.zip64End ? 0xFFFF : count);
    put16(out, options.zip64End ? 0xFFFF : count);
    put32(out, options.zip64End ? 0xFFFFFFFF : directorySize);
    put32(out, options.zip64End ? 0xFFFFFFFF : directory);
    put16(out, std::uint32_t(options.comment.size()));
    out.append(options.comment);
    return out;
}

inline RawMember storedMember(const char* name, const QByteArray& content)
{
    RawMember member;
    member.name = name;
    member.content = content;
    return member;
}

inline RawMember deflatedMember(const char* name, const QByteArray& content, int level = 9)
{
    RawMember member;
    member.name = name;
    member.content = content;
    member.method = 8;
    member.payload = zlibDeflate(content, level);
    return member;
}

struct ToolRun
{
    int exitCode = -1;
    QByteArray output;
};

// Runs one of the archive programs in a UTF-8 locale; no value when it is not installed.
inline std::optional<ToolRun> runTool(const QString& program, const QStringList& arguments,
                                      const QString& workingFolder = {})
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(path, arguments);
    process.waitForFinished(60000);
    ToolRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAll();
    return run;
}

} // namespace ks::test
