// The AI actions on the manuscript text in the editor: brainstorm, the consistency and
// voice checks, continue, rewrite, summarize, apply a saved command, and the batch and
// chain commands.

#include "desktop/mainwindow/ai/aicontroller.h"

#include "app/ai/aisettings.h"
#include "app/ai/batchcommands.h"
#include "app/ai/httpaiprovider.h"
#include "app/ai/writingprompts.h"
#include "app/storage/assets.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/ai/aicontrollertask.h"
#include "desktop/mainwindow/ai/aitaskinputs.h"
#include "desktop/mainwindow/mainwindowprompts.h"

#include <QStringList>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace ks::desktop {

void AiController::aiBrainstorm()
{
    const QString topic = prompts_.text(tr("Brainstorm"), tr("Brainstorm ideas about:"));
    if (topic.trimmed().isEmpty())
        return;
    // The topic is sent as typed; trimming serves just to detect an empty or cancelled prompt.
    runAiRequest(tr("Brainstorming"), app::buildBrainstormRequest(topic),
                 [this](const QString& answer) { showAiResult(tr("Ideas"), answer); }, true);
}

void AiController::aiCheckConsistency()
{
    app::Workspace* workspace = currentWorkspace();
    const QString text = editorMarkedText(false);
    // Stops here without a workspace, because the project is dereferenced below for the title and
    // the request.
    if (!workspace || text.trimmed().isEmpty())
        return;
    // The text comes from the editor but the title from the project, so a selection that is not a
    // document still gets checked, under a neutral title.
    const auto* document =
        workspace->project()->findAs<core::Document>(selection().document);
    const QString title = document ? document->title() : tr("this document");
    runAiRequest(tr("Checking consistency"),
                 app::buildContinuityCheckRequest(*workspace->project(), title, text),
                 [this](const QString& answer) {
                     showAiResult(tr("Consistency Check"), answer);
                 },
                 false);
}

void AiController::aiCheckVoice()
{
    app::Workspace* workspace = currentWorkspace();
    const QString text = editorMarkedText(false);
    if (!workspace || text.trimmed().isEmpty())
        return;
    const QString reference =
        voiceReferenceSample(*workspace->project(), selection().document);
    // Without prose in other documents there is nothing to compare with, so the user is told why
    // and no request is sent.
    if (reference.trimmed().isEmpty()) {
        prompts_.information(tr("Check Voice Consistency"),
                             tr("Add more prose elsewhere in the manuscript to compare the "
                                "voice against."));
        return;
    }
    runAiRequest(tr("Checking voice"), app::buildVoiceCheckRequest(text, reference),
                 [this](const QString& answer) {
                     showAiResult(tr("Voice Consistency"), answer);
                 },
                 false);
}

void AiController::aiContinue()
{
    const QString text = editorPlainText();
    if (text.trimmed().isEmpty())
        return;
    // The reply arrives later, when another document may be shown, so the id is kept to recognise
    // that case.
    const core::ContentId documentAtStart = selection().document;
    runAiRequest(tr("Continuing"), app::buildContinueRequest(text),
                 [this, documentAtStart](const QString& answer) {
                     // The editor is asked for again instead of being captured, since it may have
                     // been replaced or closed while the request ran.
                     QTextEdit* editor = textEditor();
                     // If the user has moved to another document, the answer goes to a result
                     // window, so that it does not end up in the wrong text.
                     if (selection().document != documentAtStart || !editor) {
                         showAiResult(tr("Continuation"), answer);
                         return;
                     }
                     QTextCursor cursor = editor->textCursor();
                     // textCursor() returns a copy, so moving it to the end leaves the user's own
                     // caret and selection where they are. The text is added at the end even when
                     // the caret stands elsewhere.
                     cursor.movePosition(QTextCursor::End);
                     cursor.insertText(u"\n"_s + answer);
                 },
                 true);
}

void AiController::aiRewrite()
{
    QTextEdit* editor = textEditor();
    // This test also meets the precondition of runRewrite, which uses the editor without checking
    // it for null.
    if (!editor || !editor->textCursor().hasSelection()) {
        prompts_.information(tr("Rewrite"), tr("Select the text to rewrite first."));
        return;
    }
    const QString instruction = prompts_.text(tr("Rewrite"), tr("How should it be rewritten?"));
    if (instruction.trimmed().isEmpty())
        return;
    runRewrite(tr("Rewriting"), instruction, tr("Rewrite"));
}

void AiController::aiSummarize()
{
    // Footnote references and embeds travel as their stored markers, not as the object
    // character that stands for them in the editor.
    const QString text = editorMarkedText(true);
    if (text.trimmed().isEmpty())
        return;
    runAiRequest(tr("Summarizing"), app::buildSummarizeRequest(text),
                 [this](const QString& answer) { showAiResult(tr("Summary"), answer); }, true);
}

void AiController::applyAiCommand()
{
    QTextEdit* editor = textEditor();
    if (!editor || !editor->textCursor().hasSelection()) {
        prompts_.information(tr("Apply AI Command"),
                             tr("Select the text to apply the command to first."));
        return;
    }
    const std::vector<app::PromptCommand> commands = promptCommands();
    if (commands.empty())
        return;
    QStringList names;
    for (const auto& command : commands)
        names.append(command.name);
    // The chosen label is turned back into a command by its position, so the labels must keep the
    // number and order of the names. Commands that share a name need distinct labels, or indexOf
    // would find the first one each time.
    const QStringList labels = app::disambiguateLabels(names);
    const QString chosen = prompts_.item(tr("Apply AI Command"), tr("Command:"), labels);
    // A cancelled dialog gives an empty string, and a label that is not in the list gives -1 from
    // indexOf; both end in the return below.
    const qsizetype index = chosen.isEmpty() ? -1 : labels.indexOf(chosen);
    if (index < 0)
        return;
    const auto& command = commands[static_cast<std::size_t>(index)];
    runRewrite(command.name, command.instruction, tr("Apply AI Command"));
}

// The shared path of aiRewrite and applyAiCommand. Both must have made sure that there is an
// editor with a selection, as neither is tested here.
void AiController::runRewrite(const QString& label, const QString& instruction,
                           const QString& title)
{
    DocumentEditor* editor = textEditor();
    // Captured by value for the reply. Qt adjusts the cursors of a document as it is edited: a
    // selection from 10 to 20 becomes 15 to 25 when five characters are typed before it.
    const QTextCursor cursor = editor->textCursor();
    const core::ContentId documentAtStart = selection().document;
    // Footnote references and embeds travel as their stored markers, so the reply can keep
    // them where they belong.
    runAiRequest(label, app::buildRewritingRequest(editor->markedText(cursor), instruction),
                 [this, title, documentAtStart, cursor](const QString& answer) {
                     replaceSelection(title, documentAtStart, cursor, answer);
                 },
                 true);
}

void AiController::replaceSelection(const QString& title, core::ContentId documentAtStart,
                                 const QTextCursor& cursor, const QString& answer)
{
    // Inserting an empty answer over the selection would delete the chosen text, so it is left
    // alone.
    if (answer.isEmpty())
        return;
    if (selection().document != documentAtStart) {
        showAiResult(title, answer);
        return;
    }
    // The copy followed every edit made meanwhile, so it still spans the chosen text.
    QTextCursor target = cursor;
    DocumentEditor* editor = textEditor();
    // Markers can be turned back into footnotes and embeds just by the editor that shows the
    // cursor's document. In the other case the answer goes in as plain text; insertText replaces
    // the selection too.
    if (editor && target.document() == editor->document())
        editor->insertMarkedText(target, answer);
    else
        target.insertText(answer);
}

// ---- Batch and chain ----

void AiController::batchAiCommand()
{
    app::Workspace* workspace = currentWorkspace();
    const std::vector<app::PromptCommand> commands = promptCommands();
    if (!workspace || commands.empty())
        return;
    // The dialog answers with row numbers into this vector, so it must stay unchanged until the
    // rows have been turned into items.
    const std::vector<app::BatchDocument> candidates = batchDocuments(*workspace->project());
    if (candidates.empty()) {
        prompts_.information(tr("Batch AI Command"),
                             tr("There are no documents with text to run a command on."));
        return;
    }
    const auto choice = dialogs_.chooseBatch(commands, candidates);
    // The command index is checked before use, as a dialog without a chosen command may report a
    // value outside the list.
    if (!choice || choice->first < 0 || choice->first >= static_cast<int>(commands.size()))
        return;
    std::vector<app::BatchDocument> items;
    for (int row : choice->second) {
        // A row out of range is skipped without ending the batch: with three candidates, rows 2
        // and 5 give one item. The order of the rows is kept.
        if (row >= 0 && row < static_cast<int>(candidates.size()))
            items.push_back(candidates[static_cast<std::size_t>(row)]);
    }
    if (items.empty())
        return;
    const app::PromptCommand command = commands[static_cast<std::size_t>(choice->first)];
    const app::AiSettings settings = loadSettings();
    if (!checkChatConfigured(settings))
        return;

    // The item count has to be read before startTask, where the items are moved into the task.
    showBusy(tr("Running '%1' over %2 documents…").arg(command.name).arg(items.size()));
    startTask<std::vector<app::BatchResult>>(
        [settings, command, items = std::move(items)] {
            // Created inside the task, so the provider is built, used and destroyed on the worker
            // thread and works from a copy of the settings.
            app::HttpAiProvider provider(settings);
            return app::runBatchCommand(provider, command, items);
        },
        [this, name = command.name](std::vector<app::BatchResult> results) {
            app::AiUsage total;
            const QString report = batchReportText(results, total);
            // Recorded even when items failed, since batchReportText adds up the usage of failed
            // results too.
            recordTokenUsage(total);
            showAiResult(tr("Batch Results — %1").arg(name), report.trimmed());
        });
}

void AiController::runAiCommandChain()
{
    // Read before the dialog opens, so the chain runs on the text as it stood when the command was
    // called.
    const QString text = selectionOrAllForSending();
    if (text.trimmed().isEmpty()) {
        prompts_.information(tr("Run Command Chain"), tr("There is no text to run the chain on."));
        return;
    }
    const std::vector<app::PromptCommand> commands = promptCommands();
    if (commands.empty())
        return;
    std::vector<app::PromptCommand> chain = dialogs_.chooseChain(commands);
    if (chain.empty())
        return;
    const app::AiSettings settings = loadSettings();
    if (!checkChatConfigured(settings))
        return;

    // As in the batch, the size is read before the chain is moved into the task.
    showBusy(tr("Running a chain of %1 commands…").arg(chain.size()));
    startTask<app::ChainResult>(
        [settings, chain = std::move(chain), text] {
            app::HttpAiProvider provider(settings);
            return app::runCommandChain(provider, chain, text);
        },
        [this](app::ChainResult result) {
            recordTokenUsage(result.usage);
            // On failure the error alone is shown; any text in the result is not offered to the
            // user.
            if (result.ok)
                showAiResult(tr("Command Chain Result"), result.text);
            else
                prompts_.warning(tr("Command Chain"), result.error);
        });
}

} // namespace ks::desktop
