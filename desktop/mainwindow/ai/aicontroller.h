#pragma once
// The main window's AI side: the "&AI" menu and every action behind it, the Format tool bar's
// "AI ▾" text actions, the shared request runner with its token accounting, the worker tasks
// and their completions, the world index, act mode for the assistant panel and the folder
// conversion flow. The controller talks to the assistant panel through the signals below.
//   aicontroller.cpp       actions, the request frame, settings and libraries
//   aitextactions.cpp      the text actions on the editor, commands, batch and chain
//   aiworldactions.cpp     the world index, agent questions, semantic search, fix suggestion
//   aicodexdrafting.cpp    drafting entity details and codex entries
//   aimediaactions.cpp     images and speech
//   aiactmode.cpp          the assistant's act mode
//   aiconversionflow.cpp   converting a folder into the project
//   aidialogs, aiassistantdialogs.cpp, commandchain, aitaskinputs: the dialogs and the
//                          inputs gathered on the GUI thread that only these actions use
//
// Every service call runs as a task on the global thread pool with a future watcher, child
// of the window, whose completion runs on the GUI thread: take the result, delete the
// watcher later, clear the status bar, count the tokens, then show or apply the result.
// Tasks get copies only (settings, texts, a snapshot); nothing they hold points into the
// project, except act mode's write calls and the conversion's hooks, which come back to the
// GUI thread themselves.

#include "app/ai/aihttp.h"
#include "app/ai/chatcompletions.h"
#include "app/ai/worldindex.h"
#include "app/conversion/conversionproposal.h"
#include "app/conversion/folderconversion.h"
#include "core/id.h"
#include "desktop/mainwindow/ai/aidialogs.h"
#include "desktop/mainwindow/windowcontroller.h"

#include <QByteArray>
#include <QString>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QTextEdit;

namespace ks::core {
class Command;
}

namespace ks::app {
class ActModeSession;
class ContributionRegistry;
class Settings;
class Workspace;
struct AiSettings;
struct ConversionApplyReport;
struct StoryBibleEntry;
struct TimelineConflict;
} // namespace ks::app

namespace ks::desktop {

class DocumentEditor;
struct MainWindowPrompts;

class AiController : public WindowController
{
    Q_OBJECT

public:
    static constexpr int conversionStatusTimeoutMs = 8000;

    // Files the actions of the "&AI" menu ("ai.settings", ...), the text actions of the
    // Format tool bar's "AI ▾" ("ai.summarize", ...), "Convert a Folder with AI…" and the
    // codex's "Draft Details with AI…", and connects the assistant panel and the conflict
    // panel's fix suggestion.
    explicit AiController(WindowContext& context);
    ~AiController() override;

    AiDialogs& dialogs() { return dialogs_; }
    // True while an act request runs; closing and opening another project are refused then.
    bool isAssistantBusy() const { return assistantBusy_; }
    // Requests started and not yet completed.
    int pendingRequests() const { return pendingRequests_; }
    const app::AiUsage& sessionUsage() const { return sessionUsage_; }
    const app::WorldIndex& worldIndex() const { return worldIndex_; }

    // The request frame.
    void runAiRequest(const QString& label, app::AiRequest request,
                      std::function<void(const QString&)> onResult, bool allowRedaction);
    void recordTokenUsage(const app::AiUsage& usage);
    void showAiTokenUsage();
    void showAiSettings();
    void showAiResult(const QString& title, const QString& text);

    // Libraries.
    void managePersonas();
    void managePromptCommands();

    // Text actions on the editor.
    void aiBrainstorm();
    void aiCheckConsistency();
    void aiCheckVoice();
    void aiContinue();
    void aiRewrite();
    void aiSummarize();
    void applyAiCommand();
    void batchAiCommand();
    void runAiCommandChain();

    // The world.
    void askAgent();
    void buildWorldIndex();
    void askYourWorld();
    void showSimilarEntities();
    void semanticSearch();
    void showSearchResults(const QString& title, const QString& heading,
                           const std::vector<std::pair<core::ContentId, float>>& matches);
    void suggestTimelineFix(const app::TimelineConflict& conflict);

    // Codex drafting.
    void draftEntityDetails();
    void generateCodexFromManuscript();
    void reviewDraftedDetails(core::ContentId entityId, const QString& reply);
    void reviewProposedEntities(const QString& reply);
    void applyDraftedDetails(core::ContentId entityId,
                             const std::vector<std::pair<QString, QString>>& details);
    void applyProposedEntities(const std::vector<app::StoryBibleEntry>& entities);

    // Media.
    void generateImage();
    void generateSpeechAudio();

    // Act mode; connected to the assistant panel's actRequested.
    // cancel: set to stop the agent's requests (the assistant panel's Cancel).
    void onActRequested(const QString& prompt, app::AiCancelFlag cancel = {});

    // Folder conversion.
    void convertFolderWithAi();
    void runFolderConversionFlow(const QString& folder, app::ConversionMode mode);
    void finishFolderConversion(const QString& folder, app::ConversionMode mode,
                                app::ConversionProposal proposal);
    // Each checked stage as its own undo step, then the report, which joins the last one.
    void applyConversionByStage(const QString& folder, const app::ConversionProposal& checked,
                                app::ConversionLog& log);
    void saveConversionReport(const QString& folder, const app::ConversionLog& log);

Q_SIGNALS:
    // For the assistant panel: an act request ended (ok, or the error to show).
    void actRequestFinished(bool ok, const QString& message);
    // For the assistant panel: one change an act request made.
    void changeApplied(const QString& note);
    // For the assistant panel: the final answer of a successful act request.
    void assistantAnswered(const QString& answer);
    // The personas were edited; the assistant panel reloads its choice.
    void personasChanged();
    // An act request started (true) or completed (false).
    void assistantBusyChanged(bool busy);

private:
    // Starts task on the global pool; the completion gets its result after the common first
    // steps (watcher deleted later, status cleared).
    template <typename Result, typename Task>
    void startTask(Task task, std::function<void(Result)> complete);

    void showBusy(const QString& text);
    app::Workspace* currentWorkspace() const { return &workspace(); }
    DocumentEditor* textEditor() const;
    // True when the chat service is configured, else asks to open the settings.
    bool checkChatConfigured(const app::AiSettings& settings);
    bool checkEmbeddingsConfigured(const app::AiSettings& settings);
    void offerIndexBuild(const QString& title, const QString& text);
    app::AiSettings loadSettings() const;
    std::vector<app::PromptCommand> promptCommands() const;
    QString editorPlainText() const;
    // The editor's text as its document stores it (footnote references and embeds as their
    // markers, paragraph ends as line feeds): the selection when there is one and it is
    // wanted, else the whole text. What goes to the model when only a reply comes back.
    QString editorMarkedText(bool selectionFirst) const;
    // The selection with paragraph ends as line feeds, else the whole plain text.
    QString selectionOrAllForSending() const;
    void pushCommand(std::unique_ptr<core::Command> command);
    void replaceSelection(const QString& title, core::ContentId documentAtStart,
                          const QTextCursor& cursor, const QString& answer);
    void runRewrite(const QString& label, const QString& instruction, const QString& title);

    QMainWindow* window_;
    app::Settings& settings_;
    const app::ContributionRegistry* contributions_;
    MainWindowPrompts& prompts_;
    AiDialogs dialogs_;

    app::AiUsage sessionUsage_;
    app::WorldIndex worldIndex_;
    bool assistantBusy_ = false;
    int pendingRequests_ = 0;
};

} // namespace ks::desktop
