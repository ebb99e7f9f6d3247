#pragma once
// The record sizes and markers of the ZIP format that the archive reader and writer share.

#include <QtGlobal>

#include <cstdint>

namespace ks::app {

inline constexpr qint64 kZipLocalHeaderSize = 30;
inline constexpr qint64 kZipCentralHeaderSize = 46;
inline constexpr qint64 kZipEndRecordSize = 22;
// A classic field holding its largest value says that the real one is in a ZIP64 record.
inline constexpr std::uint32_t kZipMarker32 = 0xFFFFFFFF;
// The tag of the ZIP64 extra field.
inline constexpr std::uint16_t kZip64Tag = 0x0001;

} // namespace ks::app
