/*
 * Builds the two-message request and supplies the tolerant readers that turn a model's JSON into
 * plain values. A stage first reduces the reply to an array or object, then picks out members by
 * key, and uses the name helpers to match known names and drop duplicates. Input of the wrong type
 * comes back as an empty value, so callers test for emptiness and need no error path.
 */
#include "app/conversion/stagereading.h"

#include "app/text/replyjson.h"

namespace ks::app {

AiRequest makeStageRequest(const QString& system, const QString& user)
{
    AiRequest request;
    request.messages.push_back({QStringLiteral("system"), system, {}, {}});
    request.messages.push_back({QStringLiteral("user"), user, {}, {}});
    // A low temperature keeps sampling close to the likeliest answer, which suits extraction
    // better than free writing.
    request.temperature = 0.2;
    request.maxTokens = 0;
    return request;
}

QJsonArray replyJsonArray(const QString& reply)
{
    const QJsonDocument document = extractJsonFromReply(reply, JsonShape::Array);
    return document.isArray() ? document.array() : QJsonArray();
}

QJsonObject replyJsonObject(const QString& reply)
{
    const QJsonDocument document = extractJsonFromReply(reply, JsonShape::Object);
    return document.isObject() ? document.object() : QJsonObject();
}

QString memberText(const QJsonObject& object, const QString& key)
{
    // An absent key yields an undefined value, which is no string, so it reads the same as a
    // mistyped one.
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString().trimmed() : QString();
}

QString memberScalarText(const QJsonObject& object, const QString& key)
{
    return jsonScalarText(object.value(key)).trimmed();
}

bool memberFlag(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isBool() && value.toBool();
}

std::vector<TextPair> labelledPairs(const QJsonValue& value)
{
    std::vector<TextPair> pairs;
    if (!value.isObject())
        return pairs;
    const QJsonObject object = value.toObject();
    // QJsonObject iterates in sorted key order, not in the order of the reply: "STR" before "DEX"
    // in the text comes out with DEX first. Keys that differ only in outer spaces give two pairs,
    // as labels are not deduplicated.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString label = it.key().trimmed();
        const QString text = jsonScalarText(it.value()).trimmed();
        if (!label.isEmpty() && !text.isEmpty())
            pairs.emplace_back(label, text);
    }
    return pairs;
}

QString nameKey(const QString& name)
{
    return name.trimmed().toLower();
}

bool matchesKnownName(const QString& name, const QStringList& known)
{
    const QString wanted = name.trimmed();
    // Without this test an empty name would match a blank entry in the known list.
    if (wanted.isEmpty())
        return false;
    for (const QString& candidate : known)
        if (candidate.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool sameTrimmedText(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool insertIfNew(QSet<QString>& set, const QString& name)
{
    // The set holds keys, not names, so a caller that queries it directly has to pass the name
    // through nameKey first.
    const QString key = nameKey(name);
    if (set.contains(key))
        return false;
    set.insert(key);
    return true;
}

} // namespace ks::app
