#include "app/text/replyjson.h"

#include "core/entity.h"
#include "core/project.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>
#include <QUuid>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

constexpr int maximumNesting = 256;

bool nestedTooDeep(const QString& reply)
{
    bool inString = false;
    int depth = 0;
    for (qsizetype i = 0; i < reply.size(); ++i) {
        const QChar c = reply.at(i);
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'{' || c == u'[') {
            if (++depth > maximumNesting)
                return true;
        } else if ((c == u'}' || c == u']') && depth > 0) {
            --depth;
        }
    }
    return false;
}

bool hasShape(const QJsonDocument& document, JsonShape shape)
{
    switch (shape) {
    case JsonShape::Object:
        return document.isObject();
    case JsonShape::Array:
        return document.isArray();
    case JsonShape::ObjectOrArray:
        return document.isObject() || document.isArray();
    }
    return false;
}

bool isEmptyDocument(const QJsonDocument& document)
{
    return document.isObject() ? document.object().isEmpty() : document.array().isEmpty();
}

std::optional<QJsonDocument> parse(const QString& text)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

} // namespace

QJsonDocument extractJsonFromReply(const QString& reply, JsonShape shape)
{
    if (nestedTooDeep(reply))
        return {};
    if (const auto whole = parse(reply.trimmed()); whole && hasShape(*whole, shape))
        return *whole;

    qint64 budget = 4 * qint64(reply.size()) + 4096;
    QJsonDocument fallback;
    for (qsizetype start = 0; start < reply.size(); ++start) {
        if (budget < 1)
            break;
        const QChar open = reply.at(start);
        if (open != u'{' && open != u'[')
            continue;
        const QChar close = open == u'{' ? u'}' : u']';
        int depth = 0;
        bool inString = false;
        qsizetype end = -1;
        for (qsizetype i = start; i < reply.size(); ++i) {
            if (--budget < 1)
                break;
            const QChar c = reply.at(i);
            if (inString) {
                if (c == u'\\')
                    ++i;
                else if (c == u'"')
                    inString = false;
            } else if (c == u'"') {
                inString = true;
            } else if (c == open) {
                ++depth;
            } else if (c == close) {
                if (depth-- == 1) {
                    end = i;
                    break;
                }
            }
        }
        if (end < 0)
            continue;
        const auto candidate = parse(reply.mid(start, end - start + 1));
        if (!candidate || !hasShape(*candidate, shape))
            continue;
        if (!isEmptyDocument(*candidate))
            return *candidate;
        if (fallback.isNull())
            fallback = *candidate;
    }
    return fallback;
}

QString jsonScalarText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 9e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    case QJsonValue::String:
        return value.toString();
    default:
        return {};
    }
}

std::pair<QString, QString> entityDescription(const core::Entity& entity)
{
    for (const QString& wanted : {u"summary"_s, u"description"_s}) {
        for (const auto& [key, value] : entity.values()) {
            if (key.toLower() == wanted && !value.isEmpty())
                return {value, key};
        }
    }
    return {};
}

void appendFieldLine(QStringList& lines, const QString& label, const QString& value)
{
    if (!value.isEmpty())
        lines.append(u"  "_s + label + u": "_s + value);
}

void appendEntityFieldLines(QStringList& lines, const core::Project& project,
                            const core::Entity& entity, const QString& excludeKey)
{
    QSet<QString> seen;
    if (!excludeKey.isEmpty())
        seen.insert(excludeKey.toLower());
    for (const core::FieldDefinition& field :
         project.taxonomy().effectiveFields(entity.categoryId())) {
        const std::optional<QString> value = entity.value(field.key());
        if (!value || value->isEmpty())
            continue;
        const QString lowered = field.key().toLower();
        if (seen.contains(lowered))
            continue;
        seen.insert(lowered);
        QString text = *value;
        if (field.type() == core::FieldType::Reference) {
            text.clear();
            const QUuid uuid = QUuid::fromString(*value);
            if (!uuid.isNull()) {
                const auto* target = project.findAs<core::Entity>(core::ContentId(uuid));
                if (target && !target->aiExcluded())
                    text = target->name();
            }
        }
        appendFieldLine(lines, field.label(), text);
    }
    for (const auto& [key, value] : entity.values()) {
        const QString lowered = key.toLower();
        if (value.isEmpty() || seen.contains(lowered))
            continue;
        seen.insert(lowered);
        lines.append(u"  "_s + key + u": "_s + value);
    }
}

QString entityFactLine(const core::Project& project, const core::Entity& entity)
{
    QString head = u"- "_s + entity.name();
    if (const core::Category* category = project.taxonomy().find(entity.categoryId()))
        head += u" ("_s + category->name() + u")"_s;
    const auto [description, key] = entityDescription(entity);
    if (!description.isEmpty())
        head += u": "_s + description;
    QStringList lines{head};
    appendEntityFieldLines(lines, project, entity, key);
    return lines.join(u'\n');
}

} // namespace ks::app
