/*
 * Lets the assistant change the live project from a conversation that runs on another thread. The
 * session opens an undo macro and builds a world snapshot when it is made. Its executor answers
 * read calls from that snapshot on the calling thread and passes write calls to the session's
 * thread. A successful write refills the shared snapshot, so the model's next read sees the
 * change. finish closes the macro, by an explicit call or through the destructor.
 */
#include "app/ai/actmode.h"

#include "app/ai/agentreadtools.h"
#include "app/ai/httpaiprovider.h"
#include "app/ai/worldsnapshot.h"
#include "app/storage/workspace.h"
#include "core/project.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

bool isWriteTool(const QString& name)
{
    // Built once, on the first call. The initialization of a local static is thread-safe in C++,
    // which matters because the executor asks this from the worker thread.
    static const std::vector<AiToolDefinition> tools = agentWriteTools();
    return std::ranges::any_of(tools,
                               [&](const AiToolDefinition& tool) { return tool.name == name; });
}

} // namespace

QString actModeMacroLabel(const QString& request)
{
    QString text = request.simplified();
    // A request of 60 characters stays whole, while one of 61 becomes 59 and the ellipsis, so the
    // part after the prefix is at most 60 long.
    if (text.size() > 60)
        text = text.left(59) + u"\u2026"_s;
    return u"Assistant: "_s + text;
}

QString actModeSystemPrompt()
{
    return u"You are an assistant that can change the writer's open project (a fiction and "
           "worldbuilding workspace) through the provided tools. Before creating or editing "
           "anything, check with the read tools what already exists. Do the work with the "
           "tools rather than describing it. When a request is ambiguous, make a sensible "
           "choice and state it. Finish with a short summary of exactly what you changed."_s;
}

std::vector<AiToolDefinition> actModeTools()
{
    std::vector<AiToolDefinition> tools = agentReadTools();
    std::ranges::move(agentWriteTools(), std::back_inserter(tools));
    return tools;
}

QString ActModeSession::closedProjectMessage()
{
    return u"The project this request started in was closed; no further changes can be made. "
           "Stop and tell the user."_s;
}

ActModeSession::ActModeSession(Workspace& workspace,
                               std::function<Workspace*()> currentWorkspace,
                               const QString& request, QObject* parent)
    : QObject(parent), workspace_(&workspace), project_(workspace.project()),
      currentWorkspace_(std::move(currentWorkspace)),
      snapshot_(std::make_shared<WorldSnapshot>(buildWorldSnapshot(*workspace.project())))
{
    // finish must balance this macro, and isStartedWorkspaceOpen takes an open macro as one of its
    // signs that the request is still live.
    workspace.undoStack().beginMacro(actModeMacroLabel(request));
}

ActModeSession::~ActModeSession()
{
    finish();
}

bool ActModeSession::isStartedWorkspaceOpen() const
{
    // Only compared as an address until it is known to be the open workspace; then it is
    // alive and may be asked about its project and macro.
    Workspace* current = currentWorkspace_ ? currentWorkspace_() : nullptr;
    // The order of the tests matters: workspace_ is never null, so a null current fails the
    // comparison and is not dereferenced.
    return !finished_ && current == workspace_ && current->project() == project_
           && current->undoStack().isInMacro();
}

QString ActModeSession::runWriteCall(const AiToolCall& call)
{
    if (!isStartedWorkspaceOpen())
        return closedProjectMessage();
    const WriteToolResult result =
        runAgentWriteTool(*workspace_->project(), workspace_->undoStack(), call);
    if (result.ok) {
        // The worker waits in its blocking call, so nothing reads the snapshot meanwhile.
        *snapshot_ = buildWorldSnapshot(*workspace_->project());
        Q_EMIT changeApplied(result.text);
    }
    return result.text;
}

AiToolExecutor ActModeSession::executor()
{
    // The lambda shares ownership of the snapshot but only watches the session, so read calls
    // still work after the session is destroyed and write calls are refused.
    return [session = QPointer<ActModeSession>(this), snapshot = snapshot_](
               const AiToolCall& call) -> QString {
        if (!isWriteTool(call.name))
            return runAgentReadTool(*snapshot, call);
        if (!session)
            return closedProjectMessage();
        // A blocking queued call to the thread it is made from would deadlock, so such a call runs
        // directly.
        if (QThread::currentThread() == session->thread())
            return session->runWriteCall(call);
        // Stays the refusal when the session is destroyed before the call runs: Qt then
        // drops the queued call and releases the waiting worker.
        QString text = closedProjectMessage();
        QMetaObject::invokeMethod(
            session.data(),
            [&text, &call, target = session.data()] { text = target->runWriteCall(call); },
            Qt::BlockingQueuedConnection);
        return text;
    };
}

void ActModeSession::finish()
{
    if (finished_)
        return;
    // Must be asked before finished_ is set, because the check answers false from then on and the
    // macro would stay open.
    const bool open = isStartedWorkspaceOpen();
    finished_ = true;
    if (open)
        workspace_->undoStack().endMacro();
}

AiAgentResult runActModeConversation(const AiSettings& settings, const AiToolExecutor& execute,
                                     const QString& request)
{
    HttpAiProvider provider(settings);
    return runToolConversation(provider, actModeTools(), execute, actModeSystemPrompt(),
                               request, actModeStepLimit);
}

} // namespace ks::app
