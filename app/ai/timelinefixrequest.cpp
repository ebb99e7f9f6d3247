/*
 * Builds a two-message chat request: fixed system instructions that hold the model to the given
 * facts, then a user message that sets the conflict and its events into a template. It only
 * assembles the request and sends nothing.
 */
#include "app/ai/timelinefixrequest.h"

namespace ks::app {

AiRequest buildTimelineFixRequest(const QString& conflictText, const QString& eventsText)
{
    AiRequest request;
    request.messages.push_back(
        {QStringLiteral("system"),
         QStringLiteral(
             "You are a continuity editor for a fictional timeline. Given a detected conflict "
             "and the events it involves, propose one or two concrete ways to resolve it -- for "
             "example adjust an event's date or time, change a location, split an event, or "
             "correct a character's lifespan. Be specific and brief, and do not invent facts "
             "beyond what is given; if the material is insufficient, say what is missing."),
         {},
         {}});
    // Both arguments in one pass, so a "%2" inside the conflict text stays as it is.
    request.messages.push_back(
        {QStringLiteral("user"),
         QStringLiteral("Conflict:\n%1\n\nEvents involved:\n%2\n\nHow can this be resolved?")
             .arg(conflictText, eventsText),
         {},
         {}});
    // A low temperature makes replies vary less, which suits an answer that must stay with the
    // supplied events.
    request.temperature = 0.3;
    request.maxTokens = 0;
    return request;
}

} // namespace ks::app
