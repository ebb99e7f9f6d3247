#pragma once
// Prompt commands in bulk: one command over many documents (a batch), or several commands
// one after another on one text (a chain). Blocking; the requests go out one at a time on
// the worker thread, never in parallel, and nothing here reads the project.

#include "app/ai/chatcompletions.h"

#include <QString>

#include <vector>

namespace ks::app {

class AiProvider;
struct PromptCommand;

struct BatchDocument
{
    QString documentId; // passed through unchanged
    QString title;      // passed through unchanged
    QString text;
};

// The outcome for one document, in the order of the input; usage is this request's alone.
struct BatchResult
{
    QString documentId;
    QString title;
    bool ok = false;
    QString text;
    QString error;
    AiUsage usage;
};

// ok when every step succeeded (an empty chain too); text is the last step's output (the
// input for an empty chain) and empty on failure; usage sums every response received.
struct ChainResult
{
    bool ok = false;
    QString text;
    std::vector<QString> stepOutputs;
    QString error;
    AiUsage usage;
};

// A failure never stops the batch: every document gets its request and its result.
std::vector<BatchResult> runBatchCommand(AiProvider& provider, const PromptCommand& command,
                                         const std::vector<BatchDocument>& documents);
// Stops at the first failing step; the remaining commands are not sent.
ChainResult runCommandChain(AiProvider& provider, const std::vector<PromptCommand>& commands,
                            const QString& text);

} // namespace ks::app
