#pragma once
// The requests of the writing actions: brainstorm, continue, rewrite, summarize, the
// continuity check against the canon and the voice check. Each is a system message and a
// user message; the builders send nothing and never shorten their inputs.

#include "app/ai/chatcompletions.h"

#include <QString>

namespace ks::core {
class Project;
}

namespace ks::app {

// The two-message request the simple builders share.
AiRequest buildChatRequest(const QString& systemPrompt, const QString& userText);
AiRequest buildBrainstormRequest(const QString& topic);
AiRequest buildContinueRequest(const QString& text);
// Also the request of prompt commands, batch commands and chains.
AiRequest buildRewritingRequest(const QString& text, const QString& instruction);
AiRequest buildSummarizeRequest(const QString& text);
// Reads the project: GUI thread.
AiRequest buildContinuityCheckRequest(const core::Project& project, const QString& excerptTitle,
                                      const QString& excerptText);
// The canon lines of every entity the AI may see, in id order; empty when there is none.
QString canonFactsText(const core::Project& project);
// Temperature 0.3.
AiRequest buildVoiceCheckRequest(const QString& passage, const QString& referenceSample);

} // namespace ks::app
