/*
 * Keeps the persona list as one compact JSON array in a single settings value, each persona an
 * object with "name" and "systemPrompt". Loading and saving have to agree on those two names.
 * Whenever no usable list is stored, loading hands out the built-in personas instead.
 */
#include "app/ai/aipersonas.h"

#include "app/storage/settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

const QString personasKey = u"ai/personas"_s;

} // namespace

std::vector<AiPersona> builtInPersonas()
{
    return {
        {u"Writing Assistant"_s,
         u"You are a helpful, concise writing assistant for a fiction and worldbuilding "
         "project. Be practical and preserve the author's voice."_s},
        {u"Line Editor"_s,
         u"You are a sharp line editor. Tighten prose, fix grammar and clarity, and preserve "
         "the author's voice. Explain notable changes briefly."_s},
        {u"Brainstorm Partner"_s,
         u"You are an imaginative brainstorming partner. Offer varied, concrete ideas and "
         "sharp follow-up questions."_s},
        {u"Continuity Checker"_s,
         u"You are a meticulous continuity editor. Point out inconsistencies, contradictions, "
         "timeline problems, and plot holes, citing specifics."_s},
    };
}

std::vector<AiPersona> loadAiPersonas(const Settings& settings)
{
    const std::optional<QString> stored = settings.value(personasKey);
    if (!stored || stored->isEmpty())
        return builtInPersonas();
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    // Text that fails to parse gives a null document, so broken JSON and a top-level object both
    // end here.
    if (!document.isArray())
        return builtInPersonas();
    std::vector<AiPersona> personas;
    for (const QJsonValue& element : document.array()) {
        // Elements are not rejected: one that is no object, or lacks a field, yields empty
        // strings, so "[5]" loads as one persona with two empty texts.
        const QJsonObject object = element.toObject();
        personas.push_back({object.value(u"name"_s).toString(),
                            object.value(u"systemPrompt"_s).toString()});
    }
    // Reached with an empty list when the stored text is a valid "[]".
    return personas.empty() ? builtInPersonas() : personas;
}

void saveAiPersonas(Settings& settings, const std::vector<AiPersona>& personas)
{
    if (personas.empty()) {
        settings.remove(personasKey);
        return;
    }
    // Array order is list order, so personas load in the order they were saved. Built-ins passed
    // in are stored like any others.
    QJsonArray array;
    for (const AiPersona& persona : personas)
        array.append(QJsonObject{{u"name"_s, persona.name},
                                 {u"systemPrompt"_s, persona.systemPrompt}});
    settings.setValue(personasKey,
                      QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

} // namespace ks::app
