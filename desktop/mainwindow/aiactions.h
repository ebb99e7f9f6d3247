#pragma once
// The main window's AI side: the "&AI" menu and every action behind it, the shared request
// runner with its token accounting, the worker tasks and their completions, the world index,
// act mode for the assistant panel and the folder conversion flow. The window creates one
// AiActions and hands it what it needs through AiHost; the actions talk back to the window
// only through those functions and to the assistant panel through the signals below.
//
// Every service call runs as a task on the global thread pool with a future watcher, child
// of the window, whose completion runs on the GUI thread: take the result, delete the
// watcher later, clear the status bar, count the tokens, then show or apply the result.
// Tasks get copies only (settings, texts, a snapshot); nothing they hold points into the
// project, except act mode's write calls and the conversion's hooks, which come back to the
// GUI thread themselves.

#include "app/ai/chatcompletions.h"
#include "app/ai/worldindex.h"
#include "app/conversion/conversionproposal.h"
#include "app/conversion/folderconversion.h"
#include "core/id.h"
#include "desktop/mainwindow/aidialogs.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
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

struct MainWindowPrompts;

// What the AI actions need of the window. Each function is asked afresh whenever it is
// needed, so that a newly adopted workspace or editor is seen at once.
struct AiHost
{
    // The open workspace; null when none.
    std::function<app::Workspace*()> workspace;
    // The document editor; null when there is none.
    std::function<QTextEdit*()> editor;
    // The document shown in the editor and the entity selected in the codex tree.
    std::function<core::ContentId()> currentDocument;
    std::function<core::ContentId()> currentEntity;
    // Rebuilds every panel and model from the project.
    std::function<void()> refreshAllViews;
    // Opens any object in its panel.
    std::function<void(core::ContentId)> openObject;
    // Selects the entity (else the category) in the codex tree.
    std::function<void(core::ContentId entity, core::ContentId category)> selectCodexItem;
    // Puts a generated picture into the document when it is still the one shown, else
    // offers to save it.
    std::function<void(const QByteArray& image, core::ContentId document)> insertImageData;
};

class AiActions : public QObject
{
    Q_OBJECT

public:
    static constexpr int statusTimeoutMs = 5000;
    static constexpr int conversionStatusTimeoutMs = 8000;

    // The settings, contributions and prompts are the window's and outlive this object.
    AiActions(QMainWindow* window, app::Settings& settings,
              const app::ContributionRegistry* contributions, MainWindowPrompts& prompts,
              AiHost host);
    ~AiActions() override;

    // Fills the window's "&AI" menu; called once.
    void buildAiMenu(QMenu* menu);
    // Fills the Format tool bar's "AI ▾" drop-down with the text actions; called once.
    void buildAiTextMenu(QMenu* menu);
    // The "&AI" menu's actions by id ("ai.settings", ...), for the window's action registry.
    const QHash<QString, QAction*>& actions() const { return actions_; }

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
    void onActRequested(const QString& prompt);

    // Folder conversion.
    void convertFolderWithAi();
    void runFolderConversionFlow(const QString& folder, app::ConversionMode mode);
    void finishFolderConversion(const QString& folder, app::ConversionMode mode,
                                app::ConversionProposal proposal);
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
    void showStatus(const QString& text, int timeoutMs);
    // True when the chat service is configured, else asks to open the settings.
    bool checkChatConfigured(const app::AiSettings& settings);
    bool checkEmbeddingsConfigured(const app::AiSettings& settings);
    void offerIndexBuild(const QString& title, const QString& text);
    app::AiSettings loadSettings() const;
    std::vector<app::PromptCommand> promptCommands() const;
    QString editorPlainText() const;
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
    AiHost host_;
    AiDialogs dialogs_;
    QHash<QString, QAction*> actions_;

    app::AiUsage sessionUsage_;
    app::WorldIndex worldIndex_;
    bool assistantBusy_ = false;
    int pendingRequests_ = 0;
};

} // namespace ks::desktop
