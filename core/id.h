#pragma once
// Typed identities. An Id wraps one UUID; the tag type keeps ids of different things apart.

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace ks::core {

template <typename Tag>
class Id
{
public:
    Id() = default;
    explicit Id(const QUuid& uuid) : uuid_(uuid) {}

    static Id generate() { return Id(QUuid::createUuid()); }
    // Braces and upper-case digits are accepted; anything unparsable gives the null id.
    static Id fromString(QStringView text) { return Id(QUuid::fromString(text)); }

    bool isNull() const { return isNullUuid(uuid_); }
    const QUuid& uuid() const { return uuid_; }
    // 36 lower-case hexadecimal characters in groups of 8-4-4-4-12, without braces.
    QString toString() const { return uuid_.toString(QUuid::WithoutBraces); }

    friend bool operator==(const Id& a, const Id& b) { return a.uuid_ == b.uuid_; }
    friend bool operator<(const Id& a, const Id& b) { return uuidLess(a.uuid_, b.uuid_); }
    friend bool operator>(const Id& a, const Id& b) { return b < a; }
    friend bool operator<=(const Id& a, const Id& b) { return !(b < a); }
    friend bool operator>=(const Id& a, const Id& b) { return !(a < b); }

private:
    // QUuid answers these through calls into the library, and its order asks for both
    // variants first; ids are compared on every lookup in the project's maps, so the same
    // answers are worked out here, inline.
    static bool isNullUuid(const QUuid& u) noexcept
    {
        std::uint64_t tail;
        std::memcpy(&tail, u.data4, sizeof tail);
        return u.data1 == 0 && u.data2 == 0 && u.data3 == 0 && tail == 0;
    }

    // QUuid::Variant's value: the null UUID is VarUnknown (-1); otherwise the top bits of
    // data4[0] give NCS (0), DCE (2), Microsoft (6) or Reserved (7).
    static int variantOf(const QUuid& u) noexcept
    {
        const unsigned top = u.data4[0];
        if ((top & 0x80) == 0x00)
            return isNullUuid(u) ? -1 : 0;
        if ((top & 0xC0) == 0x80)
            return 2;
        return (top & 0xE0) == 0xC0 ? 6 : 7;
    }

    // QUuid's own order: variant, then data1, data2, data3 and data4 byte by byte.
    static bool uuidLess(const QUuid& a, const QUuid& b) noexcept
    {
        const int va = variantOf(a);
        const int vb = variantOf(b);
        if (va != vb)
            return va < vb;
        if (a.data1 != b.data1)
            return a.data1 < b.data1;
        if (a.data2 != b.data2)
            return a.data2 < b.data2;
        if (a.data3 != b.data3)
            return a.data3 < b.data3;
        return std::memcmp(a.data4, b.data4, sizeof a.data4) < 0;
    }

    QUuid uuid_;
};

struct ContentIdTag
{
};
using ContentId = Id<ContentIdTag>;

template <typename Tag>
size_t qHash(const Id<Tag>& id, size_t seed = 0) noexcept
{
    return qHash(id.uuid(), seed);
}

// Registers the id and its list type with Qt's meta-type system under their C++ names, so
// both can travel in signals and QVariants. Safe to call more than once.
void registerIdMetaTypes();

} // namespace ks::core

template <typename Tag>
struct std::hash<ks::core::Id<Tag>>
{
    size_t operator()(const ks::core::Id<Tag>& id) const noexcept { return qHash(id.uuid()); }
};

Q_DECLARE_METATYPE(ks::core::ContentId)
Q_DECLARE_METATYPE(std::vector<ks::core::ContentId>)
