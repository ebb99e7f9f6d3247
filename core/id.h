#pragma once
// Typed identities. An Id wraps one UUID; the tag type keeps ids of different things apart.

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <compare>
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

    bool isNull() const { return uuid_.isNull(); }
    const QUuid& uuid() const { return uuid_; }
    // 36 lower-case hexadecimal characters in groups of 8-4-4-4-12, without braces.
    QString toString() const { return uuid_.toString(QUuid::WithoutBraces); }

    friend bool operator==(const Id& a, const Id& b) { return a.uuid_ == b.uuid_; }
    friend bool operator<(const Id& a, const Id& b) { return a.uuid_ < b.uuid_; }
    friend bool operator>(const Id& a, const Id& b) { return b < a; }
    friend bool operator<=(const Id& a, const Id& b) { return !(b < a); }
    friend bool operator>=(const Id& a, const Id& b) { return !(a < b); }

private:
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
