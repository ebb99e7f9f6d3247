#pragma once
// Two-way tables between enumeration values and the names written to files.

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace ks::core {

template <typename E>
struct EnumName
{
    E value;
    const char16_t* name;
};

// The name of a value; the fallback (usually empty) when the value is not in the table.
template <typename E>
QString enumToName(std::span<const EnumName<E>> table, E value, QStringView fallback = {})
{
    for (const auto& entry : table)
        if (entry.value == value)
            return QString::fromUtf16(entry.name);
    return fallback.toString();
}

// The value whose name equals the text exactly; no value otherwise.
template <typename E>
std::optional<E> enumFromName(std::span<const EnumName<E>> table, QStringView name)
{
    for (const auto& entry : table)
        if (name == QStringView(entry.name))
            return entry.value;
    return std::nullopt;
}

} // namespace ks::core
