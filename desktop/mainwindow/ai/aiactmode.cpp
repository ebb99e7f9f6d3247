// Act mode of the assistant panel: an agent conversation on a worker that may change the
// open project. Its write calls come back to the GUI thread through the session, every
// change of one request lands in one undo macro, and the busy flag keeps the window from
// closing or opening another project on the roads that ask first.

#include "desktop/mainwindow/ai/aicontroller.h"

#include "app/ai/actmode.h"
#include "app/ai/aisettings.h"
#include "app/ai/httpaiprovider.h"
#include "app/storage/workspace.h"
#include "core/undostack.h"
#include "desktop/mainwindow/ai/aicontrollertask.h"
#include "desktop/mainwindow/projectsession.h"

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

QString actSystemPrompt()
{
    return u"You are an assistant inside Kestrine with permission to CHANGE the open project. "
           "Use the read tools to check what already exists before creating or editing "
           "anything, then use the write tools to make the changes the user asked for — do "
           "the work with tools rather than describing it. If a request is ambiguous, make a "
           "sensible choice and say what you chose. Finish with a short summary of exactly "
           "what you changed."_s;
}

} // namespace

void AiController::onActRequested(const QString& prompt, app::AiCancelFlag cancel)
{
    const app::AiSettings settings = loadSettings();
    app::Workspace* workspace = currentWorkspace();
    if (settings.endpoint.isEmpty() || settings.model.isEmpty() || !workspace) {
        Q_EMIT actRequestFinished(false, tr("Configure an AI provider and open a project "
                                            "before using act mode."));
        return;
    }
    if (workspace->undoStack().isInMacro()) {
        Q_EMIT actRequestFinished(false, tr("The assistant is still applying a previous "
                                            "request. Try again when it finishes."));
        return;
    }

    // Opens the request's macro and takes the snapshot the worker's read tools see.
    auto* session = new app::ActModeSession(
        *workspace, [this] { return currentWorkspace(); }, prompt, this);
    assistantBusy_ = true;
    Q_EMIT assistantBusyChanged(true);
    connect(session, &app::ActModeSession::changeApplied, this, [this](const QString& note) {
        Q_EMIT changeApplied(note);
        // Inside the request's open macro the undo stack announces nothing yet.
        context().session->noteEdited();
    });

    showBusy(tr("The assistant is working…"));
    startTask<app::AiAgentResult>(
        [settings, execute = session->executor(), prompt, cancel] {
            app::HttpAiProvider provider(settings, cancel);
            return app::runToolConversation(provider, app::actModeTools(), execute,
                                            actSystemPrompt(), prompt, app::actModeStepLimit);
        },
        [this, session](app::AiAgentResult result) {
            assistantBusy_ = false;
            Q_EMIT assistantBusyChanged(false);
            recordTokenUsage(result.usage);
            if (session->isStartedWorkspaceOpen()) {
                session->finish();
                if (result.ok) {
                    Q_EMIT assistantAnswered(result.answer);
                    showStatus(tr("Assistant changes applied — one Undo reverts them."),
                               statusTimeoutMs);
                }
                Q_EMIT actRequestFinished(result.ok, result.error);
            } else {
                Q_EMIT actRequestFinished(false, tr("The project was closed while the "
                                                    "assistant was working, so the request "
                                                    "was abandoned."));
            }
            session->deleteLater();
        });
}

} // namespace ks::desktop
