// The AI menu, the request frame every one-shot chat request goes through, the session's
// token accounting and the AI settings and library dialogs.

#include "desktop/mainwindow/ai/aicontroller.h"

#include "app/ai/aipersonas.h"
#include "app/ai/aisettings.h"
#include "app/ai/httpaiprovider.h"
#include "app/ai/promptcommands.h"
#include "app/ai/redaction.h"
#include "app/frame/contributionregistry.h"
#include "app/storage/workspace.h"
#include "app/timeline/continuitychecker.h"
#include "desktop/editor/readaloud.h"
#include "core/command.h"
#include "core/undostack.h"
#include "desktop/assistant/aichatpanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/ai/aicontrollertask.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/timeline/timelineconflictpanel.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace ks::desktop {

// Connects each AI action to a member function and carries one-shot chat requests from the GUI
// thread to a worker and back. Such a request passes the configuration check, takes its model and
// temperature from the stored settings, may have project terms redacted, and then runs through
// startTask. The completion counts its tokens before it either warns or hands the restored text to
// the caller's callback. Settings are read afresh on every use, so a saved edit applies to the
// next request while a running task keeps its copy. The session's token total is held in memory
// and changes only through recordTokenUsage and the reset in showAiTokenUsage.
AiController::AiController(WindowContext& windowContext)
    : WindowController(windowContext), window_(windowContext.window),
      settings_(*windowContext.settings),
      contributions_(windowContext.contributions), prompts_(*windowContext.prompts),
      dialogs_(AiDialogs::interactive(windowContext.window,
                                      [this](QDialog& dialog) { return runDialog(dialog); }))
{
    // Takes a pointer to member, so every operation filed here must be a void method without
    // parameters. Actions that need arguments, such as act requests, are connected through signals
    // further down.
    const auto add = [this](const QString& id, const QString& text, const QString& toolTip,
                            void (AiController::*operation)()) {
        addAction(id, text, toolTip, [this, operation] { (this->*operation)(); });
    };
    add(u"ai.settings"_s, tr("AI &Settings…"),
        tr("Configure your AI provider — endpoint, API key, and model"),
        &AiController::showAiSettings);
    add(u"ai.personas"_s, tr("Manage &Personas…"), tr("Add, edit, or remove AI personas"),
        &AiController::managePersonas);
    add(u"ai.commands"_s, tr("Manage AI &Commands…"),
        tr("Add, edit, or remove reusable AI commands — named instructions you can apply to a "
           "selection, batch across documents, or chain"),
        &AiController::managePromptCommands);
    add(u"ai.buildIndex"_s, tr("&Build World Index"),
        tr("Embed your Codex entities for semantic search (needs an embeddings endpoint in AI "
           "Settings)"),
        &AiController::buildWorldIndex);
    add(u"ai.askWorld"_s, tr("As&k Your World…"),
        tr("Ask a question answered from the most relevant Codex entities (semantic "
           "retrieval)"),
        &AiController::askYourWorld);
    add(u"ai.similar"_s, tr("&Find Similar Entities…"),
        tr("Find the Codex entities most semantically similar to the selected one (needs a "
           "built World Index)"),
        &AiController::showSimilarEntities);
    add(u"ai.semanticSearch"_s, tr("Se&mantic Search…"),
        tr("Search your Codex by meaning or mood — type a phrase and find the most "
           "semantically related entities (needs a built World Index)"),
        &AiController::semanticSearch);
    add(u"ai.generateCodex"_s, tr("Generate &Codex from Manuscript…"),
        tr("Let AI read your manuscript and propose the worldbuilding entities it mentions but "
           "your Codex is missing — review the suggestions and add the ones you want"),
        &AiController::generateCodexFromManuscript);
    add(u"ai.agent"_s, tr("Ask an A&gent…"),
        tr("Let an AI agent look things up in your Codex (via tools) to answer a question"),
        &AiController::askAgent);
    add(u"ai.image"_s, tr("&Generate Image…"),
        tr("Generate an image from a description and insert it (needs an image endpoint in AI "
           "Settings)"),
        &AiController::generateImage);
    add(u"ai.speech"_s, tr("Generate &Speech…"),
        tr("Read the selected text (or whole document) aloud with AI and save the audio "
           "(needs a speech endpoint in AI Settings)"),
        &AiController::generateSpeechAudio);
    add(u"ai.applyCommand"_s, tr("&Apply AI Command…"),
        tr("Apply one of your saved AI commands to the selected text, replacing it with the "
           "result"),
        &AiController::applyAiCommand);
    add(u"ai.batch"_s, tr("Batch AI Co&mmand…"),
        tr("Run one AI command over several documents at once and review the per-document "
           "results"),
        &AiController::batchAiCommand);
    add(u"ai.chain"_s, tr("Run Command C&hain…"),
        tr("Run several AI commands in sequence over the selection, each command's output "
           "feeding the next"),
        &AiController::runAiCommandChain);
    add(u"ai.tokenUsage"_s, tr("Token &Usage…"),
        tr("Show the AI tokens spent this session against your budget, and reset the counter"),
        &AiController::showAiTokenUsage);

    // The Format tool bar's "AI ▾": no tool tips there.
    add(u"ai.summarize"_s, tr("Summarize"), {}, &AiController::aiSummarize);
    add(u"ai.continue"_s, tr("Continue Writing"), {}, &AiController::aiContinue);
    add(u"ai.brainstorm"_s, tr("Brainstorm…"), {}, &AiController::aiBrainstorm);
    add(u"ai.rewrite"_s, tr("Rewrite Selection…"), {}, &AiController::aiRewrite);
    add(u"ai.checkConsistency"_s, tr("Check Consistency"), {}, &AiController::aiCheckConsistency);
    add(u"ai.checkVoice"_s, tr("Check Voice Consistency"), {}, &AiController::aiCheckVoice);

    // These last two ids lie outside the "ai." prefix but are filed and dispatched in the same
    // way.
    add(u"import.convertFolder"_s, tr("Convert a &Folder with AI…"),
        tr("Convert an entire folder of files into this project with your AI provider — "
           "entities, timeline, sheets, media, and more"),
        &AiController::convertFolderWithAi);
    add(u"codex.draftDetails"_s, tr("Draft Details with AI…"), {},
        &AiController::draftEntityDetails);

    // Panels can be absent. The actions above are filed all the same, and only the signal
    // connections are left out.
    if (AiChatPanel* chat = windowContext.panels ? windowContext.panels->aiChat : nullptr) {
        // The cancel flag is fetched when the signal arrives, not when the connection is made, so
        // each act request gets the flag the panel holds at that moment.
        connect(chat, &AiChatPanel::actRequested, this, [this, chat](const QString& prompt) {
            onActRequested(prompt, chat->cancelFlag());
        });
        // The signals from here on run the other way: the controller reports to the panel by
        // signal and keeps no pointer to it as a member.
        connect(this, &AiController::actRequestFinished, chat, &AiChatPanel::finishActRequest);
        connect(this, &AiController::changeApplied, chat, &AiChatPanel::appendChangeNote);
        connect(this, &AiController::assistantAnswered, chat,
                &AiChatPanel::appendAssistantMessage);
        connect(this, &AiController::personasChanged, chat, &AiChatPanel::reloadPersonas);
    }
    if (TimelineConflictPanel* conflicts =
            windowContext.panels ? windowContext.panels->conflicts : nullptr)
        connect(conflicts, &TimelineConflictPanel::suggestFixRequested, this,
                &AiController::suggestTimelineFix);
}

AiController::~AiController() = default;

// Null when the window has no panels, so callers must test the result before using it.
DocumentEditor* AiController::textEditor() const
{
    return context().panels ? panels().editor : nullptr;
}

// ---- The request frame ----

void AiController::runAiRequest(const QString& label, app::AiRequest request,
                             std::function<void(const QString&)> onResult, bool allowRedaction)
{
    // One snapshot serves the whole request: the check, the model, the redaction decision and the
    // provider all see the same settings, even if the user edits them meanwhile.
    const app::AiSettings settings = loadSettings();
    if (!checkChatConfigured(settings))
        return;
    // A model chosen by the caller wins, and the settings only fill the gap. The temperature below
    // is different: it overwrites whatever the caller had set.
    if (request.model.isEmpty())
        request.model = settings.model;
    request.temperature = settings.temperature;

    // Stays empty when redaction is not allowed or does not apply, and the completion takes that
    // as the sign to pass the reply on unchanged.
    std::vector<std::pair<QString, QString>> replacements;
    app::Workspace* workspace = currentWorkspace();
    // Changes the request in place and returns the pairs needed to undo it. This has to happen
    // before the request is moved into the task, and here on the GUI thread because the terms are
    // read from the live project.
    if (allowRedaction && workspace && app::redactionApplies(settings))
        replacements =
            app::redactUserMessages(request, app::redactionTerms(*workspace->project()));

    // Must come before startTask, whose completion clears the status bar before it calls the
    // lambda below.
    showBusy(tr("%1 with AI…").arg(label));
    startTask<app::AiResponse>(
        [settings, request = std::move(request)] {
            // The provider is created and used inside the task, so it lives wholly on the worker
            // thread and shares nothing with the controller.
            app::HttpAiProvider provider(settings);
            return provider.complete(request);
        },
        [this, onResult = std::move(onResult),
         replacements = std::move(replacements)](app::AiResponse response) {
            // Counted before the error check, so usage reported with a failed response still goes
            // into the session total.
            recordTokenUsage(response.usage);
            // On failure the user sees the error and onResult is not called at all. Callers must
            // not rely on it for clean-up.
            if (!response.ok) {
                prompts_.warning(tr("AI Error"), response.error);
                return;
            }
            onResult(replacements.empty() ? response.text
                                          : app::restoreRedactions(response.text, replacements));
        });
}

// Adds one response to the session total and announces the moment the budget is crossed. It only
// informs; runAiRequest does not consult the budget before sending.
void AiController::recordTokenUsage(const app::AiUsage& usage)
{
    // The total from before the addition is what limits the message to the crossing. With a budget
    // of 1000, going from 900 to 1100 can trigger it, while the next response starts at 1100,
    // fails "before < budget" and stays quiet. Resetting the counter or raising the budget above
    // the total arms it again.
    const int before = sessionUsage_.totalTokens;
    sessionUsage_ += usage;
    // A budget below 1 means unlimited, the same reading showAiTokenUsage gives it.
    const int budget = loadSettings().tokenBudget;
    if (budget >= 1 && before < budget && app::budgetReached(sessionUsage_, budget)) {
        prompts_.information(
            tr("AI Token Budget Reached"),
            tr("This session has used %1 AI tokens, passing your budget of %2. Raise or clear "
               "the budget in AI ▸ Settings, or reset the counter from AI ▸ Token Usage.")
                .arg(sessionUsage_.totalTokens)
                .arg(budget));
    }
}

void AiController::showAiTokenUsage()
{
    const int budget = loadSettings().tokenBudget;
    const QString budgetLine =
        budget < 1 ? tr("Budget: none (unlimited).") : tr("Budget: %1 tokens.").arg(budget);
    const QString text = tr("This session's AI token usage:\n\nPrompt: %1\nCompletion: "
                            "%2\nTotal: %3\n\n%4\n\nReset the counter?")
                             .arg(sessionUsage_.promptTokens)
                             .arg(sessionUsage_.completionTokens)
                             .arg(sessionUsage_.totalTokens)
                             .arg(budgetLine);
    // No is the default: Enter must not reset the counter.
    if (prompts_.askDefaultNo(tr("AI Token Usage"), text))
        sessionUsage_.reset();
}

void AiController::showAiSettings()
{
    // The dialog hooks can be unset, in which case the action does nothing.
    if (!dialogs_.editAiSettings)
        return;
    // An empty result means the dialog was left without accepting, and the stored settings stay as
    // they are.
    if (const auto edited = dialogs_.editAiSettings(loadSettings()))
        app::saveAiSettings(settings_, *edited);
}

void AiController::showAiResult(const QString& title, const QString& text)
{
    dialogs_.showResult(title, text);
}

// ---- Libraries ----

void AiController::managePersonas()
{
    if (!dialogs_.editPersonas)
        return;
    if (const auto edited = dialogs_.editPersonas(app::loadAiPersonas(settings_))) {
        app::saveAiPersonas(settings_, *edited);
        // Emitted after the save, because a directly connected receiver runs at once and must find
        // the new list in the settings.
        Q_EMIT personasChanged();
    }
}

void AiController::managePromptCommands()
{
    if (!dialogs_.editPromptCommands)
        return;
    if (const auto edited = dialogs_.editPromptCommands(promptCommands()))
        app::savePromptCommands(settings_, *edited);
}

// ---- Shared helpers ----

void AiController::showBusy(const QString& text)
{
    window_->statusBar()->showMessage(text);
}

// Only the endpoint and the model are required; a missing API key does not stop a request here.
bool AiController::checkChatConfigured(const app::AiSettings& settings)
{
    if (!settings.endpoint.isEmpty() && !settings.model.isEmpty())
        return true;
    if (prompts_.question(tr("AI Not Configured"),
                          tr("No AI provider is configured yet. Open AI Settings now?")))
        showAiSettings();
    // False even if the user has just filled in the settings: the interrupted action is not
    // resumed and has to be started again.
    return false;
}

// The same contract as checkChatConfigured, for the separate embeddings endpoint and model. A
// working chat setup does not satisfy it.
bool AiController::checkEmbeddingsConfigured(const app::AiSettings& settings)
{
    if (!settings.embeddingsEndpoint.isEmpty() && !settings.embeddingsModel.isEmpty())
        return true;
    if (prompts_.question(tr("Embeddings Not Configured"),
                          tr("No embeddings endpoint is configured. Open AI Settings now?")))
        showAiSettings();
    return false;
}

app::AiSettings AiController::loadSettings() const
{
    return app::loadAiSettings(settings_);
}

std::vector<app::PromptCommand> AiController::promptCommands() const
{
    // The registry is optional; without it the list is built with an empty set of contributed
    // commands.
    if (contributions_)
        return app::allPromptCommands(settings_, *contributions_);
    return app::allPromptCommands(settings_, std::vector<app::PromptCommand>());
}

QString AiController::editorPlainText() const
{
    QTextEdit* editor = textEditor();
    // A missing editor and an empty document both give an empty string, so callers cannot tell
    // them apart.
    return editor ? editor->toPlainText() : QString();
}

QString AiController::editorMarkedText(bool selectionFirst) const
{
    DocumentEditor* editor = textEditor();
    if (!editor)
        return {};
    // textCursor() returns a copy, so selecting the whole document on it leaves the user's visible
    // selection and caret alone.
    QTextCursor cursor = editor->textCursor();
    if (!selectionFirst || !cursor.hasSelection())
        cursor.select(QTextCursor::Document);
    return editor->markedText(cursor);
}

QString AiController::selectionOrAllForSending() const
{
    QTextEdit* editor = textEditor();
    if (!editor)
        return {};
    // As read aloud: paragraphs as line breaks, and no object replacement characters where
    // the text shows an embedded card, a picture or a footnote mark.
    return readAloudText(editor->textCursor());
}

// Takes ownership of the command and passes it to the workspace's undo stack. Between beginMacro
// and endMacro it becomes part of the open step instead of a step of its own.
void AiController::pushCommand(std::unique_ptr<core::Command> command)
{
    if (app::Workspace* workspace = currentWorkspace())
        workspace->undoStack().push(std::move(command));
}

} // namespace ks::desktop
