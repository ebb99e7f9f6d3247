// "Convert a Folder with AI": the start with its mode choice, the pipeline on a worker with
// the progress view's hooks, and what happens with the finished proposal: applied at once
// (autonomous) or reviewed and applied stage by stage (supervised), then the report saved
// into the project and shown.

#include "desktop/mainwindow/ai/aicontroller.h"

#include "app/ai/aisettings.h"
#include "app/ai/httpaiprovider.h"
#include "app/conversion/conversionapply.h"
#include "app/conversion/conversionlog.h"
#include "app/storage/workspace.h"
#include "core/command.h"
#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/mainwindow/ai/aicontrollertask.h"
#include "desktop/mainwindow/ai/aitaskinputs.h"
#include "desktop/mainwindow/mainwindowprompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// Turns a chosen folder into project content in three phases: gathering inputs on the GUI thread,
// running the pipeline on a worker, and applying the proposal back on the GUI thread. The worker
// gets copies and reaches the user only through the hooks in the conversion options. Autonomous
// mode applies the proposal in one undo macro; supervised mode splits the reviewed proposal into
// stages and pushes one command for each that has something to add. The log travels along the
// whole path and must hold the apply summary before it is saved as a note, since the note is
// rendered from it at that moment.
void addCounts(app::ConversionApplyReport& total, const app::ConversionApplyReport& report)
{
    // Sums the counts only. The copied assets are left out because each stage hands its own list
    // to adoptOwnFiles.
    total.categories += report.categories;
    total.entities += report.entities;
    total.documents += report.documents;
    total.gmRestricted += report.gmRestricted;
    total.timelines += report.timelines;
    total.events += report.events;
    total.eras += report.eras;
    total.spreadsheets += report.spreadsheets;
    total.sources += report.sources;
    total.tasks += report.tasks;
    total.plotThreads += report.plotThreads;
    total.languages += report.languages;
    total.statBlocks += report.statBlocks;
    total.rollTables += report.rollTables;
    total.maps += report.maps;
    total.media += report.media;
    total.skipped += report.skipped;
}

// One supervised stage: the items it takes from the checked proposal and whether it runs.
struct Stage
{
    QString label;
    // Holds just this stage's fields and leaves the others empty, so the apply step finds nothing
    // else to add.
    app::ConversionProposal part;
    bool runs = false;
};

// Copies the checked proposal into stages whose index is also the order in which they are applied.
// A proposal with only entities and tasks runs stages 0 and 5 and skips the rest. A new proposal
// field must be copied into some stage, or supervised mode drops it.
std::vector<Stage> splitIntoStages(const app::ConversionProposal& checked)
{
    // A free function has no tr() of its own, so the context names the class and the labels are
    // looked up among its translations.
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("ks::desktop::AiController", text);
    };
    std::vector<Stage> stages(7);

    stages[0].label = tr("Convert folder: codex");
    stages[0].part.entities = checked.entities;
    stages[0].part.entityDetails = checked.entityDetails;
    stages[0].runs = !checked.entities.empty() || !checked.entityDetails.empty();

    // Restrictions alone do not run the stage: they only qualify documents it adds.
    stages[1].label = tr("Convert folder: documents");
    stages[1].part.documentFiles = checked.documentFiles;
    stages[1].part.pdfTexts = checked.pdfTexts;
    stages[1].part.screenplayFiles = checked.screenplayFiles;
    stages[1].part.noteFiles = checked.noteFiles;
    stages[1].part.gmOnlyFiles = checked.gmOnlyFiles;
    stages[1].runs = !checked.documentFiles.isEmpty() || !checked.pdfTexts.empty()
                     || !checked.screenplayFiles.isEmpty() || !checked.noteFiles.isEmpty();

    stages[2].label = tr("Convert folder: media and sources");
    stages[2].part.assetFiles = checked.assetFiles;
    stages[2].part.imagePlacements = checked.imagePlacements;
    stages[2].part.sources = checked.sources;
    // Image placements alone do not run the stage, since nothing would be imported by it.
    stages[2].runs = !checked.assetFiles.isEmpty() || !checked.sources.empty();

    stages[3].label = tr("Convert folder: timeline");
    stages[3].part.timelineEvents = checked.timelineEvents;
    stages[3].part.eras = checked.eras;
    stages[3].part.calendarHint = checked.calendarHint;
    // A calendar hint without events or eras does not count as work either.
    stages[3].runs = !checked.timelineEvents.empty() || !checked.eras.empty();

    stages[4].label = tr("Convert folder: spreadsheets");
    stages[4].part.tables = checked.tables;
    stages[4].part.tableFiles = checked.tableFiles;
    stages[4].runs = !checked.tables.empty() || !checked.tableFiles.isEmpty();

    stages[5].label = tr("Convert folder: planning");
    stages[5].part.tasks = checked.tasks;
    stages[5].part.plotThreads = checked.plotThreads;
    stages[5].runs = !checked.tasks.empty() || !checked.plotThreads.empty();

    stages[6].label = tr("Convert folder: game tools");
    stages[6].part.gameTools = checked.gameTools;
    stages[6].runs = !checked.gameTools.empty();
    return stages;
}

} // namespace

void AiController::convertFolderWithAi()
{
    if (!currentWorkspace())
        return;
    // Checked before the folder prompt, so nobody picks a folder and a mode only to learn that no
    // provider is set up.
    if (!checkChatConfigured(loadSettings()))
        return;
    const QString folder = prompts_.folder(tr("Convert a Folder with AI"));
    if (folder.isEmpty())
        return;
    if (const auto mode = dialogs_.conversionMode())
        runFolderConversionFlow(folder, *mode);
}

void AiController::runFolderConversionFlow(const QString& folder, app::ConversionMode mode)
{
    app::Workspace* workspace = currentWorkspace();
    if (!workspace)
        return;
    const app::AiSettings settings = loadSettings();
    // Collected here because the task must not read the project from the worker thread; it gets
    // this copy.
    const app::ConversionExistingNames names = collectExistingNames(*workspace->project());

    // Shared with the completion, which closes it; the hooks use it only while the task
    // runs, and the completion comes after that.
    std::shared_ptr<ConversionProgressView> view;
    // The view is optional. Without it the hooks report no cancellation, drop progress and answer
    // questions with the recommendation.
    if (dialogs_.conversionProgress)
        view = dialogs_.conversionProgress();
    // The hooks hold a plain pointer while the completion's copy of the shared pointer keeps the
    // view alive. A shared pointer inside the task could be the last one released and destroy the
    // view on the worker thread.
    ConversionProgressView* hooksView = view.get();

    app::ConversionOptions options;
    options.mode = mode;
    options.chunkSize = 8000;
    // Called directly from the worker without a hop to the GUI thread, so isCancelled() has to
    // work from any thread.
    options.isCancelled = [hooksView] { return hooksView && hooksView->isCancelled(); };
    options.progress = [hooksView](int done, int total, const QString& message) {
        if (!hooksView)
            return;
        // Queued, so the worker does not wait for the display. That is why the lambda takes its
        // values by copy: it runs after this hook has returned.
        QMetaObject::invokeMethod(
            hooksView->receiver(),
            [hooksView, done, total, message] { hooksView->setProgress(done, total, message); },
            Qt::QueuedConnection);
    };
    // In autonomous mode the ask hook stays unset.
    if (mode == app::ConversionMode::Supervised) {
        options.ask = [hooksView](const app::ConversionQuestion& question) {
            // Remains the answer when there is no view to ask.
            int answer = question.recommended;
            if (hooksView) {
                // Blocks the worker until the GUI thread has the answer, which is what makes
                // capturing question and answer by reference valid. The receiver must live on
                // another thread than the caller, or the call deadlocks.
                QMetaObject::invokeMethod(
                    hooksView->receiver(),
                    [hooksView, &question, &answer] { answer = hooksView->askQuestion(question); },
                    Qt::BlockingQueuedConnection);
            }
            return answer;
        };
    }

    showBusy(tr("Converting '%1' with AI…").arg(QDir(folder).dirName()));
    startTask<app::ConversionProposal>(
        [settings, folder, names, options] {
            app::HttpAiProvider provider(settings);
            return app::runFolderConversion(folder, names, provider, options);
        },
        [this, view, folder, mode](app::ConversionProposal proposal) {
            // Closed first, because finishFolderConversion goes on to open the review or report
            // dialog.
            if (view)
                view->close();
            // Recorded before the outcome is looked at, so a cancelled conversion still counts the
            // tokens it spent.
            recordTokenUsage(proposal.usage);
            finishFolderConversion(folder, mode, std::move(proposal));
        });
}

void AiController::finishFolderConversion(const QString& folder, app::ConversionMode mode,
                                       app::ConversionProposal proposal)
{
    app::Workspace* workspace = currentWorkspace();
    if (!workspace)
        return;
    // A cancelled run shows its log but changes nothing in the project and saves no report note.
    if (proposal.cancelled) {
        dialogs_.showConversionReport(proposal.log);
        return;
    }
    // A copy, because the summary is added to it while the proposal is still needed for applying
    // or reviewing.
    app::ConversionLog log = proposal.log;
    if (mode == app::ConversionMode::Autonomous) {
        const app::ConversionApplyOptions options{folder, workspace->folderPath(), tr("GM"),
                                                  tr("Convert folder with AI")};
        app::ConversionApplyReport report;
        // The report note belongs to the conversion: the one Undo the status promises takes
        // both back.
        core::UndoStack& undo = workspace->undoStack();
        undo.beginMacro(options.label);
        // The report is filled while the command is being built, which happens before pushCommand
        // is entered, so the lines below can read it.
        pushCommand(app::applyConversionProposal(*workspace->project(), proposal, options, report));
        workspace->adoptOwnFiles(report.copiedAssets);
        appendApplySummary(log, report);
        saveConversionReport(folder, log);
        undo.endMacro();
        showStatus(tr("Folder converted — one Undo takes it all back."),
                   conversionStatusTimeoutMs);
        dialogs_.showConversionReport(log);
        return;
    }

    // The review returns the proposal to apply, which can differ from the one passed in. An empty
    // result means the user backed out, and the log is then shown but not saved.
    const auto checked = dialogs_.reviewConversion(proposal);
    if (!checked) {
        app::appendConversionLog(log, u"Applied"_s,
                                 tr("Review cancelled — nothing was applied."));
        dialogs_.showConversionReport(log);
        return;
    }
    // The log is passed by reference and comes back with the apply summary, which the report
    // dialog below then shows.
    applyConversionByStage(folder, *checked, log);
    showStatus(tr("Folder converted — each stage is its own Undo step."),
               conversionStatusTimeoutMs);
    dialogs_.showConversionReport(log);
}

void AiController::applyConversionByStage(const QString& folder,
                                       const app::ConversionProposal& checked,
                                       app::ConversionLog& log)
{
    app::Workspace* workspace = currentWorkspace();
    if (!workspace)
        return;
    app::ConversionApplyReport total;
    const std::vector<Stage> stages = splitIntoStages(checked);
    // Searched from the back because the macro has to open before the last running stage is
    // pushed. With stages 0, 1 and 5 running, 0 and 1 are plain steps and the macro spans stage 5
    // and the note, giving three Undo steps.
    const auto lastRunning = std::find_if(stages.rbegin(), stages.rend(),
                                          [](const Stage& stage) { return stage.runs; });
    // Points into the vector and is compared by address in the loop, so stages must not be resized
    // or copied after this. Null means no stage runs; no macro is opened then, and the report note
    // is pushed by itself.
    const Stage* last = lastRunning == stages.rend() ? nullptr : &*lastRunning;
    core::UndoStack& undo = workspace->undoStack();
    for (const Stage& stage : stages) {
        if (!stage.runs)
            continue;
        // The report note joins the last stage's step, so that each stage stays one Undo
        // step and nothing of the conversion is a step of its own.
        if (&stage == last)
            undo.beginMacro(stage.label);
        const app::ConversionApplyOptions options{folder, workspace->folderPath(), tr("GM"),
                                                  stage.label};
        // Fresh for each stage; a reused report would have its earlier counts added to the total
        // again.
        app::ConversionApplyReport report;
        pushCommand(
            app::applyConversionProposal(*workspace->project(), stage.part, options, report));
        workspace->adoptOwnFiles(report.copiedAssets);
        addCounts(total, report);
    }
    // Follows the loop so that the saved note covers all stages, not just the last.
    appendApplySummary(log, total);
    saveConversionReport(folder, log);
    if (last)
        undo.endMacro();
}

// Adds the log as a new note document. Each call generates a new id, so converting the same folder
// twice leaves two notes.
void AiController::saveConversionReport(const QString& folder, const app::ConversionLog& log)
{
    app::Workspace* workspace = currentWorkspace();
    if (!workspace)
        return;
    // The title uses only the last part of the path: a folder "/work/Campaign" gives "Campaign".
    auto document = std::make_unique<core::Document>(
        core::ContentId::generate(), core::DocumentKind::Note,
        tr("Conversion report — %1").arg(QDir(folder).dirName()));
    document->setBody(app::conversionReportMarkdown(log));
    // Filled with push_back because an initializer list would have to copy the move-only pointers.
    std::vector<std::unique_ptr<core::Command>> commands;
    commands.push_back(
        std::make_unique<core::AddObjectCommand>(workspace->project(), std::move(document)));
    pushCommand(std::make_unique<core::CompositeCommand>(tr("Save conversion report"),
                                                         std::move(commands)));
}

} // namespace ks::desktop
