/*
 * Translates a bibliographic source to and from the JSON keys of its object file. The key names
 * are written out separately in the reader and the writer, so a key changed in one has to be
 * changed in the other, or its value reads back as the default.
 */
#include "app/storage/sourcefile.h"

#include <QJsonValue>

namespace ks::app {

using namespace Qt::StringLiterals;

std::unique_ptr<core::Source> sourceFromJson(core::ContentId id, const QJsonObject& json)
{
    const core::SourceType type = core::sourceTypeFromString(
                                      json.value(u"sourceType"_s).toString())
                                      .value_or(core::SourceType::Other);
    auto source = std::make_unique<core::Source>(id, type, json.value(u"title"_s).toString());
    source->setCitationKey(json.value(u"citationKey"_s).toString());
    std::map<QString, QString> fields;
    const QJsonObject object = json.value(u"fields"_s).toObject();
    // A value that is no string, such as the number 1998, reads as an empty text, but its name
    // still gets an entry in the map.
    for (auto it = object.begin(); it != object.end(); ++it)
        fields[it.key()] = it.value().toString();
    source->setFields(std::move(fields));
    return source;
}

void sourceToJson(QJsonObject& json, const core::Source& source)
{
    json.insert(u"sourceType"_s, core::sourceTypeToString(source.sourceType()));
    json.insert(u"title"_s, source.title());
    json.insert(u"citationKey"_s, source.citationKey());
    QJsonObject fields;
    for (const auto& [name, value] : source.fields())
        fields.insert(name, value);
    json.insert(u"fields"_s, fields);
}

} // namespace ks::app
