#pragma once
// The agent: a bounded loop of chat requests in which the model may call tools between its
// answers. Blocking; runs on a worker thread and never touches the live project.

#include "app/ai/chatcompletions.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ks::app {

class AiProvider;
struct AiSettings;
struct WorldSnapshot;

// ok is true when the conversation ended with an answer or at the step limit, false when a
// request failed (then error holds its message and answer is empty). steps lists every
// executed call as "name(arguments)"; usage sums every response received, the failed one
// included.
struct AiAgentResult
{
    bool ok = false;
    QString answer;
    QStringList steps;
    QString error;
    AiUsage usage;
};

// Runs one tool call and returns the text that goes back to the model. Failures of a tool
// are reported to the model as text, never as an error of the conversation.
using AiToolExecutor = std::function<QString(const AiToolCall&)>;

// A step is one request together with the tool calls its response asks for; at most
// maxSteps requests are sent. The tool results of the last step are never sent.
AiAgentResult runToolConversation(AiProvider& provider,
                                  const std::vector<AiToolDefinition>& tools,
                                  const AiToolExecutor& execute, const QString& systemPrompt,
                                  const QString& userMessage, int maxSteps);

// Answers a question about the world with the read tools over the snapshot.
AiAgentResult runAgentConversation(AiProvider& provider, const WorldSnapshot& snapshot,
                                   const QString& question, int maxSteps);

// The entry point for worker threads: builds its own HTTP provider from the settings copy.
AiAgentResult askWorldAgent(const AiSettings& settings, const WorldSnapshot& snapshot,
                            const QString& question, int maxSteps);

} // namespace ks::app
