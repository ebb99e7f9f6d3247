/*
 * Pairs a fixed instruction with the writer's material to make the request of each writing action.
 * Brainstorm, continue and summarize pass the caller's text on unchanged as the user message,
 * while the rewriting, continuity and voice builders label its parts first. Only the continuity
 * check reads the project, through canonFactsText, which leaves out objects excluded from AI.
 */
#include "app/ai/writingprompts.h"

#include "app/text/replyjson.h"
#include "core/entity.h"
#include "core/project.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace ks::app {

AiRequest buildChatRequest(const QString& systemPrompt, const QString& userText)
{
    AiRequest request;
    request.messages.push_back({u"system"_s, systemPrompt, {}, {}});
    request.messages.push_back({u"user"_s, userText, {}, {}});
    return request;
}

AiRequest buildBrainstormRequest(const QString& topic)
{
    return buildChatRequest(u"You are a creative brainstorming partner. Offer a varied, "
                            "concrete list of ideas about the user's topic."_s,
                            topic);
}

AiRequest buildContinueRequest(const QString& text)
{
    return buildChatRequest(u"You are a writing assistant. Continue the user's text "
                            "naturally, matching its voice, tense, and style. Return only the "
                            "continuation."_s,
                            text);
}

AiRequest buildRewritingRequest(const QString& text, const QString& instruction)
{
    // Both places are filled by one arg() call, so a "%1" inside the instruction or the text stays
    // as written. With chained calls the second one could replace a marker that came in with the
    // first value.
    return buildChatRequest(u"You are an editing assistant. Rewrite the user's text following "
                            "their instruction, preserving meaning unless told otherwise. "
                            "Return only the rewritten text."_s,
                            u"Instruction: %1\n\nText:\n%2"_s.arg(instruction, text));
}

AiRequest buildSummarizeRequest(const QString& text)
{
    return buildChatRequest(u"You are a concise writing assistant. Summarize the user's text "
                            "in a few clear sentences, preserving its key points and tone."_s,
                            text);
}

QString canonFactsText(const core::Project& project)
{
    QStringList facts;
    for (const auto& [id, object] : project.objects()) {
        // The kind test has to come before the cast below, which is valid only for an Entity.
        if (object->kind() != core::ObjectKind::Entity || object->aiExcluded())
            continue;
        facts.append(entityFactLine(project, static_cast<const core::Entity&>(*object)));
    }
    // With no facts the join gives an empty string, which buildContinuityCheckRequest tests for.
    return facts.join(u'\n');
}

AiRequest buildContinuityCheckRequest(const core::Project& project, const QString& excerptTitle,
                                      const QString& excerptText)
{
    const QString canon = canonFactsText(project);
    // An empty canon is replaced by "(none defined yet)", so the model reads a statement instead
    // of a heading with nothing under it. All three values go into one arg() call, which keeps
    // percent signs in the manuscript from being taken for markers.
    return buildChatRequest(
        u"You are a meticulous continuity editor. Compare the manuscript excerpt against the "
        "established canon facts and list any inconsistencies, contradictions, or details that "
        "conflict with the canon. If everything is consistent, say so plainly. Be specific and "
        "quote the conflicting text."_s,
        u"Canon facts:\n%1\n\nManuscript excerpt (\"%2\"):\n%3"_s.arg(
            canon.isEmpty() ? u"(none defined yet)"_s : canon, excerptTitle, excerptText));
}

AiRequest buildVoiceCheckRequest(const QString& passage, const QString& referenceSample)
{
    AiRequest request = buildChatRequest(
        u"You are a line editor safeguarding a manuscript's consistent voice and style. Compare "
        "the passage to the reference sample and report specific inconsistencies in voice or "
        "style -- shifts in tone, tense, narrative person, diction, or sentence rhythm -- each "
        "with a brief, concrete suggestion. If the passage already matches the established "
        "voice, say so plainly. Do not rewrite the whole passage."_s,
        u"Reference sample (established voice):\n%1\n\nPassage to check:\n%2"_s.arg(
            referenceSample, passage));
    // Set after the shared builder has returned, since that one leaves the temperature at the
    // default of AiRequest, as the other actions do.
    request.temperature = 0.3;
    return request;
}

} // namespace ks::app
