/*
 * Sends prompt commands through an AiProvider as blocking requests, each built by
 * buildRewritingRequest from a text and a command's instruction. A batch applies one instruction
 * to separate documents, so no result depends on another. A chain feeds each reply into the next
 * request, so the order of its commands matters.
 */
#include "app/ai/batchcommands.h"

#include "app/ai/httpaiprovider.h"
#include "app/ai/promptcommands.h"
#include "app/ai/writingprompts.h"

namespace ks::app {

std::vector<BatchResult> runBatchCommand(AiProvider& provider, const PromptCommand& command,
                                         const std::vector<BatchDocument>& documents)
{
    std::vector<BatchResult> results;
    results.reserve(documents.size());
    for (const BatchDocument& document : documents) {
        const AiResponse response =
            provider.complete(buildRewritingRequest(document.text, command.instruction));
        BatchResult result;
        result.documentId = document.documentId;
        result.title = document.title;
        result.ok = response.ok;
        if (response.ok)
            result.text = response.text;
        else
            result.error = response.error;
        result.usage = response.usage;
        results.push_back(std::move(result));
    }
    return results;
}

ChainResult runCommandChain(AiProvider& provider, const std::vector<PromptCommand>& commands,
                            const QString& text)
{
    ChainResult result;
    QString current = text;
    for (const PromptCommand& command : commands) {
        const AiResponse response =
            provider.complete(buildRewritingRequest(current, command.instruction));
        // Added before the ok test, so whatever usage a failing response carries is in the sum
        // too.
        result.usage += response.usage;
        if (!response.ok) {
            // Outputs of earlier steps stay in stepOutputs: if the third of four commands fails,
            // it holds two entries.
            result.error = response.error;
            return result;
        }
        current = response.text;
        result.stepOutputs.push_back(current);
    }
    result.ok = true;
    result.text = current;
    return result;
}

} // namespace ks::app
