// Feeds arbitrary bytes to the DEFLATE decoder and to the ZIP reader, reading every member.
// Besides memory and undefined-behaviour errors, it traps when a promise is broken: output
// beyond the limit, or member data that does not match its central record.

#include "app/storage/crc32.h"
#include "app/storage/inflate.h"
#include "app/storage/zipreader.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    constexpr int kLimit = 1 << 20;
    if (ks::app::inflate(bytes, kLimit).size() > kLimit)
        __builtin_trap();

    const ks::app::ZipReader reader(bytes);
    for (const QString& name : reader.names()) {
        const auto member = reader.fileData(name);
        if (!member)
            continue;
        const auto entry = reader.entry(name);
        if (!entry || member->size() != qsizetype(entry->uncompressedSize)
            || ks::app::crc32(*member) != entry->crc32)
            __builtin_trap();
    }
    return 0;
}
