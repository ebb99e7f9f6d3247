#pragma once
// Reading structured answers from a model and showing it what the codex knows: the JSON
// inside a reply, JSON scalars as text, and the canon lines of one codex entity.

#include <QJsonDocument>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <utility>

namespace ks::core {
class Entity;
class Project;
} // namespace ks::core

namespace ks::app {

enum class JsonShape { Object = 0, Array = 1, ObjectOrArray = 2 };

// The whole trimmed reply when it is JSON of the expected shape (even when empty);
// otherwise the first balanced object or array of that shape inside it that is not empty,
// else the first empty one, else a null document. Replies nested deeper than 256 give a
// null document without being parsed. The search is bounded by 4 x length + 4096 steps.
QJsonDocument extractJsonFromReply(const QString& reply, JsonShape shape);

// A string unchanged, a boolean as "true"/"false", a number as an integer when it is one
// (below 9e15 in magnitude) and otherwise with 15 significant digits; empty for anything
// else.
QString jsonScalarText(const QJsonValue& value);

// The canon lines of one entity joined by line feeds: "- name (category): summary", then
// one indented "label: value" line per non-empty field. References show the referenced
// entity's name, or nothing when it is missing or excluded from AI.
QString entityFactLine(const core::Project& project, const core::Entity& entity);
// The entity's summary (key "summary", else "description", in any letter case) and the key
// it is stored under; both empty when there is none.
std::pair<QString, QString> entityDescription(const core::Entity& entity);
void appendEntityFieldLines(QStringList& lines, const core::Project& project,
                            const core::Entity& entity, const QString& excludeKey);
// Appends "  label: value" unless the value is empty.
void appendFieldLine(QStringList& lines, const QString& label, const QString& value);

} // namespace ks::app
