/*
 * Drives a chat model through rounds of tool use: it sends the message history, runs the calls the
 * reply asks for, appends their results and sends the longer history again. The loop takes its
 * tools and their executor as parameters, so the same code serves world questions over a snapshot
 * and conversations that write. One request object holds the history and grows with each step.
 */
#include "app/ai/agentconversation.h"

#include "app/ai/agentreadtools.h"
#include "app/ai/httpaiprovider.h"
#include "app/ai/worldsnapshot.h"

using namespace Qt::StringLiterals;

namespace ks::app {

AiAgentResult runToolConversation(AiProvider& provider,
                                  const std::vector<AiToolDefinition>& tools,
                                  const AiToolExecutor& execute, const QString& systemPrompt,
                                  const QString& userMessage, int maxSteps)
{
    AiRequest request;
    request.tools = tools;
    request.messages.push_back({u"system"_s, systemPrompt, {}, {}});
    request.messages.push_back({u"user"_s, userMessage, {}, {}});

    AiAgentResult result;
    for (int step = 1; step <= maxSteps; ++step) {
        const AiResponse response = provider.complete(request);
        // Added before the failure check, so that a failed response is counted as well.
        result.usage += response.usage;
        if (!response.ok) {
            result.error = response.error;
            return result;
        }
        if (response.toolCalls.empty()) {
            result.ok = true;
            result.answer = response.text;
            return result;
        }
        // The assistant's message goes in before the tool messages, since those answer its calls
        // by id.
        request.messages.push_back({u"assistant"_s, response.text, {}, response.toolCalls});
        for (const AiToolCall& call : response.toolCalls) {
            result.steps.append(u"%1(%2)"_s.arg(call.name, call.arguments));
            request.messages.push_back(makeToolMessage(call.id, execute(call)));
        }
    }
    // With maxSteps 12, the calls of the twelfth reply are still executed and their effects stay,
    // but no thirteenth request is sent.
    result.ok = true;
    result.answer = u"I gathered information but ran out of tool steps before finishing. "
                    "Please narrow the question."_s;
    return result;
}

AiAgentResult runAgentConversation(AiProvider& provider, const WorldSnapshot& snapshot,
                                   const QString& question, int maxSteps)
{
    const QString systemPrompt =
        u"You are a knowledgeable assistant for a fictional world. Use the provided tools to "
        "look up facts in the world's codex before answering, and base your answer on what "
        "they return. If the tools do not cover something, say you don't have that "
        "information rather than inventing it."_s;
    // The executor may hold the snapshot by reference because the loop is finished when this call
    // returns.
    return runToolConversation(
        provider, agentReadTools(),
        [&snapshot](const AiToolCall& call) { return runAgentReadTool(snapshot, call); },
        systemPrompt, question, maxSteps);
}

AiAgentResult askWorldAgent(const AiSettings& settings, const WorldSnapshot& snapshot,
                            const QString& question, int maxSteps)
{
    HttpAiProvider provider(settings);
    return runAgentConversation(provider, snapshot, question, maxSteps);
}

} // namespace ks::app
