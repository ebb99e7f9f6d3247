#pragma once
// One content object as one JSON object: the keys every object file has, the choice of the
// per-kind reader and writer, and the small value conversions the per-kind files share.

#include "core/contentobject.h"
#include "core/enumnames.h"
#include "core/id.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace ks::app {

// The object's full JSON form: "id", "type", the common keys that differ from their
// defaults, then the keys of its kind. An object of no known class keeps the common keys.
QJsonObject objectToJson(const core::ContentObject& object);
// The object's file as a save writes it (indented JSON), as bytes and as text.
QByteArray objectFileBytes(const core::ContentObject& object);
QString objectFileText(const core::ContentObject& object);

// The top-level JSON object of a file's bytes; nothing when they are not JSON or hold
// anything else at the top.
std::optional<QJsonObject> jsonObjectFromBytes(const QByteArray& bytes);

// A new object of the kind, read by that kind's reader, with the common keys applied
// afterwards. A kind without a reader (or outside the table) gives a plain ContentObject of
// that kind. Null only when a reader yields nothing.
std::unique_ptr<core::ContentObject> objectFromJson(core::ContentId id, core::ObjectKind kind,
                                                    const QJsonObject& json);

// "visibleTo", "tags" and "aiExcluded": written only when they differ from the default
// (visible to all, no tags, not excluded); read leniently, never failing.
void writeCommonObjectKeys(QJsonObject& json, const core::ContentObject& object);
void readCommonObjectKeys(core::ContentObject& object, const QJsonObject& json);

// A copy under a fresh id through the JSON form; ids held inside the object are kept.
std::unique_ptr<core::ContentObject> duplicateObject(const core::ContentObject& object);

// The value whose name equals the text exactly; the fallback when none does.
template <typename E>
E enumValueFromName(QStringView text, std::span<const core::EnumName<E>> table, E fallback)
{
    return core::enumFromName(table, text).value_or(fallback);
}

// Value conversions shared by the per-kind files. Readers never fail: a missing key or a
// value of another JSON type gives the stated default.

// The value under the key; undefined when there is none.
inline QJsonValue jsonKey(const QJsonObject& json, const char* name)
{
    return json.value(QLatin1String(name));
}

// Parses the text with or without braces; anything else (non-strings included) is null.
core::ContentId idFromJson(const QJsonValue& value);
// The id text without braces; the empty text for the null id.
QString idToJsonText(const core::ContentId& id);
// A whole number within the type's range; 0 for anything else.
std::int32_t int32FromJson(const QJsonValue& value);
std::int64_t int64FromJson(const QJsonValue& value);
// A day as "yyyy-MM-dd"; the empty text for an invalid date.
QString dateToJson(QDate date);
// ISO 8601 with milliseconds, with a zone suffix only when the value carries one; the
// empty text for an invalid value, and an invalid value for text that does not parse.
QString dateTimeToJson(const QDateTime& value);
QDateTime dateTimeFromJson(const QJsonValue& value);

} // namespace ks::app
