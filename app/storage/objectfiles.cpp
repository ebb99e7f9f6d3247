/*
 * Turns content objects into JSON and back, and parses the bytes of object files. Writing puts the
 * identity and common keys into one JSON object and then lets the writer for the object's kind add
 * its own. Reading goes the other way round: the kind's reader creates the object, and the common
 * keys are set on it afterwards. Duplication chains the two under a new id. Parsing keeps a few
 * long results in a mutex-guarded store, the only state held between calls. The small id, number
 * and date conversions at the end hold none.
 */
#include "app/storage/objectfiles.h"

#include "app/storage/canvasfile.h"
#include "app/storage/chartfile.h"
#include "app/storage/commentfile.h"
#include "app/storage/documentfile.h"
#include "app/storage/entityfile.h"
#include "app/storage/languagefile.h"
#include "app/storage/mapfile.h"
#include "app/storage/mediafile.h"
#include "app/storage/randomtablefile.h"
#include "app/storage/sourcefile.h"
#include "app/storage/spreadsheetfile.h"
#include "app/storage/statblockfile.h"
#include "app/storage/taskfile.h"
#include "app/storage/timelinefile.h"
#include "core/canvas.h"
#include "core/chart.h"
#include "core/language.h"
#include "core/map.h"
#include "core/media.h"
#include "core/randomtable.h"
#include "core/statblock.h"
#include "core/task.h"
#include "core/timeline.h"
#include "core/timelineevent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace ks::app {

namespace {

using core::ObjectKind;

// Writes through the kind's writer only when the object really is of that class: a plain
// ContentObject that merely carries the kind keeps its common keys.
template <typename T, typename Writer>
void writeAs(QJsonObject& json, const core::ContentObject& object, Writer writer)
{
    if (const auto* typed = dynamic_cast<const T*>(&object))
        writer(json, *typed);
}

// For the writers that take the object first.
template <typename T>
void writeAs(QJsonObject& json, const core::ContentObject& object,
             void (*writer)(const T&, QJsonObject&))
{
    if (const auto* typed = dynamic_cast<const T*>(&object))
        writer(*typed, json);
}

// A kind without a case here adds nothing, so its file holds only the identity and common keys. A
// new kind needs a case both here and in readKindKeys: without the reader its own keys are dropped
// on load, and the next save writes the file without them.
void writeKindKeys(QJsonObject& json, const core::ContentObject& object)
{
    switch (object.kind()) {
    case ObjectKind::Document: writeAs<core::Document>(json, object, documentToJson); break;
    case ObjectKind::Entity: writeAs<core::Entity>(json, object, entityToJson); break;
    case ObjectKind::Spreadsheet:
        // The lambda swaps the arguments, since writeAs hands a generic writer the JSON first and
        // spreadsheetToJson is called with the sheet first.
        writeAs<core::Spreadsheet>(json, object, [](QJsonObject& j, const core::Spreadsheet& s) {
            spreadsheetToJson(s, j);
        });
        break;
    case ObjectKind::Chart: writeAs<core::Chart>(json, object, chartToJson); break;
    case ObjectKind::Map: writeAs<core::Map>(json, object, mapToJson); break;
    case ObjectKind::Timeline: writeAs<core::Timeline>(json, object, timelineToJson); break;
    case ObjectKind::TimelineEvent:
        writeAs<core::TimelineEvent>(json, object, timelineEventToJson);
        break;
    case ObjectKind::Media: writeAs<core::Media>(json, object, mediaToJson); break;
    case ObjectKind::Source: writeAs<core::Source>(json, object, sourceToJson); break;
    case ObjectKind::Task: writeAs<core::Task>(json, object, taskToJson); break;
    case ObjectKind::Canvas: writeAs<core::Canvas>(json, object, canvasToJson); break;
    case ObjectKind::Comment: writeAs<core::Comment>(json, object, commentToJson); break;
    case ObjectKind::Language: writeAs<core::Language>(json, object, languageToJson); break;
    case ObjectKind::RandomTable:
        writeAs<core::RandomTable>(json, object, randomTableToJson);
        break;
    case ObjectKind::StatBlock: writeAs<core::StatBlock>(json, object, statBlockToJson); break;
    }
}

// The kind's reader; a kind without one reads as a plain object of that kind, so that its
// common keys are kept.
std::unique_ptr<core::ContentObject> readKindKeys(core::ContentId id, ObjectKind kind,
                                                  const QJsonObject& json)
{
    switch (kind) {
    case ObjectKind::Document: return documentFromJson(id, json);
    case ObjectKind::Entity: return entityFromJson(id, json);
    case ObjectKind::Spreadsheet: return spreadsheetFromJson(id, json);
    case ObjectKind::Chart: return chartFromJson(id, json);
    case ObjectKind::Map: return mapFromJson(id, json);
    case ObjectKind::Timeline: return timelineFromJson(id, json);
    case ObjectKind::TimelineEvent: return timelineEventFromJson(id, json);
    case ObjectKind::Media: return mediaFromJson(id, json);
    case ObjectKind::Source: return sourceFromJson(id, json);
    case ObjectKind::Task: return taskFromJson(id, json);
    case ObjectKind::Canvas: return canvasFromJson(id, json);
    case ObjectKind::Comment: return commentFromJson(id, json);
    case ObjectKind::Language: return languageFromJson(id, json);
    case ObjectKind::RandomTable: return randomTableFromJson(id, json);
    case ObjectKind::StatBlock: return statBlockFromJson(id, json);
    }
    return std::make_unique<core::ContentObject>(id, kind);
}

// The set iterates in ascending order, so equal sets give equal arrays however they were filled:
// adding "b" and then "a" still writes ["a", "b"].
QJsonArray stringArray(const std::set<QString>& values)
{
    QJsonArray array;
    for (const QString& value : values)
        array.append(value);
    return array;
}

// Only an array counts; each element's text (the empty name for a non-string).
std::set<QString> stringSet(const QJsonValue& value)
{
    std::set<QString> result;
    if (!value.isArray())
        return result;
    // Duplicates collapse in the set: ["a", 5, "a"] reads as the empty name and "a".
    for (const QJsonValue element : value.toArray())
        result.insert(element.toString());
    return result;
}

} // namespace

// Leaving a default out loses nothing, because readCommonObjectKeys turns a missing key back into
// that same default.
void writeCommonObjectKeys(QJsonObject& json, const core::ContentObject& object)
{
    if (!object.visibleTo().empty())
        json.insert(QLatin1String("visibleTo"), stringArray(object.visibleTo()));
    if (!object.tags().empty())
        json.insert(QLatin1String("tags"), stringArray(object.tags()));
    if (object.aiExcluded())
        json.insert(QLatin1String("aiExcluded"), true);
}

void readCommonObjectKeys(core::ContentObject& object, const QJsonObject& json)
{
    // All three are set even when their key is missing, so whatever the kind's reader left in
    // these fields is overwritten.
    object.setVisibleTo(stringSet(json.value(QLatin1String("visibleTo"))));
    object.setTags(stringSet(json.value(QLatin1String("tags"))));
    // Only a JSON true excludes the object; 1 or the text "true" reads as false.
    object.setAiExcluded(json.value(QLatin1String("aiExcluded")).toBool(false));
}

// QJsonObject keeps its keys sorted, so the order in which the writers insert them does not show
// in the bytes. ObjectFilesBeside calls this on a worker thread for a copy of a sheet, so the
// spreadsheet path must not come to depend on state that belongs to another thread.
QByteArray objectFileBytes(const core::ContentObject& object)
{
    return QJsonDocument(objectToJson(object)).toJson(QJsonDocument::Indented);
}

QString objectFileText(const core::ContentObject& object)
{
    return QString::fromUtf8(objectFileBytes(object));
}

namespace {

// The last long files read, with what they read as. A long chapter changed on both sides is
// read more than once in a row (read ahead beside the window before a save merges it, then
// again by the merge; its merge then becomes the next base), and reading its JSON costs tens
// of milliseconds each time. Short files are read again: comparing costs about as much.
class LongReads
{
public:
    static constexpr qsizetype longFrom = 256 * 1024;
    static constexpr std::size_t kept = 4;

    static LongReads& shared()
    {
        static LongReads reads;
        return reads;
    }
    // Compares the whole content, not a hash, so a hit is exactly the same file. The JSON returned
    // is an implicitly shared copy: a caller that changes it detaches and leaves the stored one as
    // it was.
    std::optional<QJsonObject> find(const QByteArray& bytes)
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [text, json] : reads_)
            if (text == bytes)
                return json;
        return std::nullopt;
    }
    void keep(const QByteArray& bytes, const QJsonObject& json)
    {
        const std::lock_guard lock(mutex_);
        // Drops the entry stored longest ago; a hit in find does not renew it. With A, B, C and D
        // held, keeping E drops A even if A was just found.
        if (reads_.size() == kept)
            reads_.erase(reads_.begin());
        reads_.emplace_back(bytes, json);
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<QByteArray, QJsonObject>> reads_;
};

} // namespace

std::optional<QJsonObject> jsonObjectFromBytes(const QByteArray& bytes)
{
    const bool isLong = bytes.size() >= LongReads::longFrom;
    // The lock is not held while parsing, so threads reading different long files do not wait for
    // each other's parse.
    if (isLong)
        if (auto json = LongReads::shared().find(bytes))
            return json;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QJsonObject json = document.object();
    // Reached only after a successful parse, so a long file that is not a JSON object is parsed
    // again on each call.
    if (isLong)
        LongReads::shared().keep(bytes, json);
    return json;
}

QJsonObject objectToJson(const core::ContentObject& object)
{
    QJsonObject json;
    json.insert(QLatin1String("id"), object.id().toString());
    json.insert(QLatin1String("type"), core::objectKindToString(object.kind()));
    writeCommonObjectKeys(json, object);
    // Inserting replaces the value of an existing key, so a kind's writer must not use "id",
    // "type" or a common key for data of its own.
    writeKindKeys(json, object);
    return json;
}

std::unique_ptr<core::ContentObject> objectFromJson(core::ContentId id, core::ObjectKind kind,
                                                    const QJsonObject& json)
{
    std::unique_ptr<core::ContentObject> object = readKindKeys(id, kind, json);
    if (object)
        readCommonObjectKeys(*object, json);
    return object;
}

std::unique_ptr<core::ContentObject> duplicateObject(const core::ContentObject& object)
{
    // The JSON still carries the old id, but the new object is built with the generated one passed
    // beside it.
    return objectFromJson(core::ContentId::generate(), object.kind(), objectToJson(object));
}

core::ContentId idFromJson(const QJsonValue& value)
{
    return core::ContentId::fromString(value.toString());
}

QString idToJsonText(const core::ContentId& id)
{
    return id.isNull() ? QString() : id.toString();
}

std::int32_t int32FromJson(const QJsonValue& value)
{
    // QJsonValue already refuses fractions and values outside int.
    static_assert(sizeof(int) == sizeof(std::int32_t));
    // So 7 gives 7, while 7.5, 3000000000 and the text "7" give 0.
    return value.toInt(0);
}

std::int64_t int64FromJson(const QJsonValue& value)
{
    return value.toInteger(0);
}

QString dateToJson(QDate date)
{
    // Qt's ISO format covers the years 0 to 9999 only; a valid date outside them also gives empty
    // text.
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QString dateTimeToJson(const QDateTime& value)
{
    // A UTC value ends in "Z", as in "2024-03-05T14:30:00.000Z". A local time has no suffix, so it
    // is read back as local time wherever the file is opened.
    return value.isValid() ? value.toString(Qt::ISODateWithMs) : QString();
}

QDateTime dateTimeFromJson(const QJsonValue& value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

} // namespace ks::app
