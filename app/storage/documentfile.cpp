/*
 * Converts a document to and from the keys of its JSON object. Reading builds the document from
 * id, kind and title, then fills in the rest through setters; writing goes through the getters.
 * Lists of versions, variants and footnotes pass through two shared templates, each given a small
 * converter for one element, and the converters come in pairs that must agree on their keys.
 * Optional keys are left out when they hold nothing, which works because reading gives a missing
 * key that same empty value.
 */
#include "app/storage/documentfile.h"

#include "app/storage/objectfiles.h"

#include <QJsonArray>
#include <QJsonValue>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the items. The converter's result must be something a QJsonArray can append,
// such as a QJsonObject or QJsonValue.
template <typename T, typename Convert>
QJsonArray arrayOf(const std::vector<T>& items, Convert convert)
{
    QJsonArray array;
    for (const T& item : items)
        array.append(convert(item));
    return array;
}

// Every element in array order; one that is not an object reads as an empty object.
template <typename Convert>
auto vectorOf(const QJsonValue& value, Convert convert)
{
    // The element type is whatever the converter returns; the call inside decltype is never run. A
    // value that is not an array gives an empty vector.
    std::vector<decltype(convert(QJsonObject()))> result;
    for (const QJsonValue element : value.toArray())
        result.push_back(convert(element.toObject()));
    return result;
}

// The values are passed by position, and label and text are both strings, so swapping them would
// still compile. The text is stored under "body", not "text".
core::DocumentVersion versionFromJson(const QJsonObject& json)
{
    return {json.value(u"label"_s).toString(), json.value(u"body"_s).toString(),
            dateTimeFromJson(json.value(u"createdAt"_s))};
}

QJsonObject versionToJson(const core::DocumentVersion& version)
{
    return {{u"label"_s, version.label},
            {u"body"_s, version.text},
            {u"createdAt"_s, dateTimeToJson(version.createdAt)}};
}

core::DocumentVariant variantFromJson(const QJsonObject& json)
{
    return {json.value(u"name"_s).toString(), json.value(u"body"_s).toString()};
}

QJsonObject variantToJson(const core::DocumentVariant& variant)
{
    return {{u"name"_s, variant.name}, {u"body"_s, variant.text}};
}

core::Footnote footnoteFromJson(const QJsonObject& json)
{
    return {json.value(u"id"_s).toString(), json.value(u"text"_s).toString(),
            json.value(u"endnote"_s).toBool(false)};
}

QJsonObject footnoteToJson(const core::Footnote& footnote)
{
    QJsonObject json{{u"id"_s, footnote.id}, {u"text"_s, footnote.text}};
    // Written only for endnotes; a missing key reads back as false, so an ordinary footnote
    // survives the round trip without it.
    if (footnote.endnote)
        json.insert(u"endnote"_s, true);
    return json;
}

} // namespace

std::unique_ptr<core::Document> documentFromJson(core::ContentId id, const QJsonObject& json)
{
    // A missing or unknown kind does not stop the load: the document opens as prose.
    const core::DocumentKind kind =
        core::documentKindFromString(json.value(u"kind"_s).toString())
            .value_or(core::DocumentKind::Prose);
    auto document = std::make_unique<core::Document>(id, kind, json.value(u"title"_s).toString());
    document->setBody(json.value(u"body"_s).toString());
    document->setSynopsis(json.value(u"synopsis"_s).toString());
    document->setStatus(json.value(u"status"_s).toString());
    document->setPointOfView(json.value(u"pointOfView"_s).toString());
    document->setTensionLevel(int32FromJson(json.value(u"tensionLevel"_s)));
    // The key dates the scene whatever it holds; anything but a whole number is minute 0.
    if (json.contains(u"sceneInstant"_s))
        document->setSceneInstant(int64FromJson(json.value(u"sceneInstant"_s)));
    document->setWordCountTarget(int32FromJson(json.value(u"wordCountTarget"_s)));
    document->setParentId(idFromJson(json.value(u"parentId"_s)));
    document->setSortIndex(int32FromJson(json.value(u"sortIndex"_s)));

    std::vector<core::ContentId> sourceIds;
    for (const QJsonValue element : json.value(u"sourceIds"_s).toArray()) {
        const core::ContentId sourceId = idFromJson(element);
        // Elements without a usable id are dropped, so the list can be shorter than the array.
        // Order and duplicates are kept.
        if (!sourceId.isNull())
            sourceIds.push_back(sourceId);
    }
    document->setSourceIds(std::move(sourceIds));
    std::vector<QString> threadIds;
    for (const QJsonValue element : json.value(u"plotThreadIds"_s).toArray()) {
        const QString threadId = element.toString();
        // An element that is not a string converts to an empty one and is dropped with the blanks:
        // ["a", 5, "", "a"] gives "a", "a".
        if (!threadId.isEmpty())
            threadIds.push_back(threadId);
    }
    document->setPlotThreadIds(std::move(threadIds));

    document->setRevisionBaseline(json.value(u"revisionBaseline"_s).toString());
    // Unlike the id lists above, nothing is dropped here: [5] gives one version with an empty
    // label and text, so positions in the array still match positions in the vector.
    document->setVersions(vectorOf(json.value(u"versions"_s), versionFromJson));
    document->setVariants(vectorOf(json.value(u"variants"_s), variantFromJson));
    document->setActiveVariant(json.value(u"activeVariant"_s).toString());
    document->setFootnotes(vectorOf(json.value(u"footnotes"_s), footnoteFromJson));
    return document;
}

void documentToJson(QJsonObject& json, const core::Document& document)
{
    json.insert(u"kind"_s, core::documentKindToString(document.kind()));
    json.insert(u"title"_s, document.title());
    json.insert(u"body"_s, document.body());
    json.insert(u"synopsis"_s, document.synopsis());
    json.insert(u"status"_s, document.status());
    json.insert(u"pointOfView"_s, document.pointOfView());
    json.insert(u"tensionLevel"_s, document.tensionLevel());
    // Tests whether an instant is set, not its value, so a scene at minute 0 is still written and
    // does not come back as undated.
    if (document.sceneInstant())
        json.insert(u"sceneInstant"_s, static_cast<qint64>(*document.sceneInstant()));
    json.insert(u"wordCountTarget"_s, document.wordCountTarget());
    json.insert(u"parentId"_s, idToJsonText(document.parentId()));
    json.insert(u"sortIndex"_s, document.sortIndex());
    json.insert(u"sourceIds"_s, arrayOf(document.sourceIds(), [](const core::ContentId& id) {
                    return QJsonValue(idToJsonText(id));
                }));
    // Left out when empty, unlike "sourceIds", which is written even as an empty array.
    if (!document.plotThreadIds().empty())
        json.insert(u"plotThreadIds"_s,
                    arrayOf(document.plotThreadIds(), [](const QString& id) {
                        return QJsonValue(id);
                    }));
    if (!document.revisionBaseline().isEmpty())
        json.insert(u"revisionBaseline"_s, document.revisionBaseline());
    if (!document.versions().empty())
        json.insert(u"versions"_s, arrayOf(document.versions(), versionToJson));
    if (!document.variants().empty())
        json.insert(u"variants"_s, arrayOf(document.variants(), variantToJson));
    if (!document.activeVariant().isEmpty())
        json.insert(u"activeVariant"_s, document.activeVariant());
    if (!document.footnotes().empty())
        json.insert(u"footnotes"_s, arrayOf(document.footnotes(), footnoteToJson));
}

} // namespace ks::app
