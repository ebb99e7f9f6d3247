#pragma once
// Act mode: the assistant changes the open project. The conversation runs on a worker
// thread; each write-tool call is carried to the GUI thread, where the project lives, and
// runs there while the worker waits. Everything one request changes is one undo step.

#include "app/ai/agentconversation.h"
#include "app/ai/agentwritetools.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

class Workspace;
struct AiSettings;
struct WorldSnapshot;

inline constexpr int actModeStepLimit = 12;

// "Assistant: " and the request with its white space simplified, cut to 59 characters and
// "…" when it is longer than 60.
QString actModeMacroLabel(const QString& request);
QString actModeSystemPrompt();
// The read tools followed by the write tools.
std::vector<AiToolDefinition> actModeTools();

// The GUI-thread side of one act request. Made on the GUI thread when the request starts:
// it opens the request's undo macro on the workspace and takes the world snapshot that the
// worker reads. The owner keeps it alive until the worker's conversation has returned, then
// calls finish (or destroys it, which finishes too).
class ActModeSession : public QObject
{
    Q_OBJECT

public:
    // currentWorkspace answers which workspace is open now (null when none); the session
    // asks it before every write, so that a request never writes into a project other than
    // the one it started in.
    ActModeSession(Workspace& workspace, std::function<Workspace*()> currentWorkspace,
                   const QString& request, QObject* parent = nullptr);
    ~ActModeSession() override;

    // Whether the workspace the request started in is still open with the same project and
    // its request macro still open (a reload or a close ends all three).
    bool isStartedWorkspaceOpen() const;

    // GUI thread. Runs one write call on the started project, or refuses it when that
    // project is no longer open. After a successful write the snapshot is rebuilt and
    // changeApplied is emitted with the tool's text.
    QString runWriteCall(const AiToolCall& call);

    // The executor for the worker's conversation: write tools are run on this session's
    // thread through a blocking queued call, everything else by the read tools on the
    // snapshot.
    AiToolExecutor executor();

    std::shared_ptr<WorldSnapshot> snapshot() const { return snapshot_; }

    // Closes the request's macro so that its changes undo as one step. Only once; does
    // nothing when the started workspace is gone.
    void finish();

    static QString closedProjectMessage();

Q_SIGNALS:
    // After each successful write: the change note for the chat, and the cue to refresh
    // the views.
    void changeApplied(const QString& note);

private:
    Workspace* workspace_;
    core::Project* project_;
    std::function<Workspace*()> currentWorkspace_;
    std::shared_ptr<WorldSnapshot> snapshot_;
    bool finished_ = false;
};

// The worker's part: one act-mode conversation with its own HTTP provider built from the
// settings copy, with the act-mode tools, system prompt and step limit.
AiAgentResult runActModeConversation(const AiSettings& settings, const AiToolExecutor& execute,
                                     const QString& request);

} // namespace ks::app
