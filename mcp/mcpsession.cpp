#include "mcp/mcpsession.h"

#include "app/storage/workspace.h"
#include "core/undostack.h"

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ks::app {

QString unadoptedChangeRefusal(const McpChangeLog& log)
{
    if (log.unadoptedChangeError.isEmpty())
        return {};
    return QStringLiteral("The project changed on disk and could not be reloaded: %1 Nothing "
                          "was changed; try again once the project on disk can be read.")
        .arg(log.unadoptedChangeError);
}

McpToolResult runMutation(Workspace& workspace, McpChangeLog& log, const QString& label,
                          const McpMutationBody& body)
{
    if (const QString refusal = unadoptedChangeRefusal(log); !refusal.isEmpty())
        return {false, refusal};

    core::UndoStack& stack = workspace.undoStack();
    const int before = stack.count();
    stack.beginMacro(label);
    const McpToolResult result = body();
    stack.endMacro();

    if (!result.ok) {
        if (stack.count() > before)
            stack.undo();
        return result;
    }
    if (const auto error = workspace.save()) {
        return {false, QStringLiteral("%1 The change is applied in the open project and can be "
                                      "undone, but saving failed: %2")
                           .arg(result.text, *error)};
    }
    log.entries.append(result.text);
    return result;
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::function<void(const QString&)> mcpExternalChangeHook(Workspace& workspace,
                                                          McpChangeLog& log)
{
    return [&workspace, &log](const QString&) {
        if (!workspace.hasExternalChange()) {
            log.unadoptedChangeError.clear();
            return;
        }
        if (const auto error = workspace.reload()) {
            log.unadoptedChangeError = *error;
            std::fprintf(stderr, "kestrine-mcp: could not adopt external change: %s\n",
                         error->toUtf8().constData());
            std::fflush(stderr);
            return;
        }
        releaseFreedMemory();
        log.unadoptedChangeError.clear();
    };
}

} // namespace ks::app
