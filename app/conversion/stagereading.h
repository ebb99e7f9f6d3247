#pragma once
// What every AI stage of the folder conversion shares: the shape of its request and the
// defensive rules by which its reply is read. A reply is untrusted: wrong types read as
// empty, and nothing here throws.

#include "app/ai/chatcompletions.h"
#include "app/conversion/conversionproposal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace ks::app {

// A system message, then the user's material; temperature 0.2, no token limit, no tools,
// the provider's own model.
AiRequest makeStageRequest(const QString& system, const QString& user);

// The JSON array or object found in a model reply; empty when the reply holds none.
QJsonArray replyJsonArray(const QString& reply);
QJsonObject replyJsonObject(const QString& reply);

// A member as text: its string trimmed, empty for any other JSON type.
QString memberText(const QJsonObject& object, const QString& key);
// A member as scalar text: strings, numbers and booleans as text, trimmed; else empty.
QString memberScalarText(const QJsonObject& object, const QString& key);
// True only for the JSON value true.
bool memberFlag(const QJsonObject& object, const QString& key);
// An object of labelled values as (label trimmed, value as scalar text) pairs in the object's
// key order, both parts non-empty. Anything else gives no pairs.
std::vector<TextPair> labelledPairs(const QJsonValue& value);

// The key of a name: trimmed and lower-cased.
QString nameKey(const QString& name);
// The name equals one of the known names, both trimmed, without regard to case.
bool matchesKnownName(const QString& name, const QStringList& known);
// a and b are equal after trimming both, ignoring case.
bool sameTrimmedText(const QString& a, const QString& b);
// Inserts the key of name; false when it was already there.
bool insertIfNew(QSet<QString>& set, const QString& name);

} // namespace ks::app
