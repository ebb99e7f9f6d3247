/*
 * Connects the panels for pins, media and PDFs to the window's actions and to the undo stack.
 * Panel signals carry ids, which are turned into a command on the project or into a request to the
 * viewer. The constructor makes all the connections, so the panels and the session in the context
 * must exist before it runs. The PDF source is state that lasts between calls, and it is reset
 * when the project is replaced.
 */
#include "desktop/mainwindow/boardscontroller.h"

#include "app/storage/workspace.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/task.h"
#include "core/undostack.h"
#include "desktop/research/mediagallerypanel.h"
#include "desktop/research/mediaviewer.h"
#include "desktop/research/pdfviewerpanel.h"
#include "desktop/research/sourcespanel.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/frame/pinnedpanel.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"

using namespace Qt::StringLiterals;

namespace ks::desktop {

BoardsController::BoardsController(WindowContext& windowContext) : WindowController(windowContext)
{
    // The selection is read when the action fires, so the task goes to the document current at
    // that moment.
    addAction(u"doc.newTask"_s, tr("Task for Document…"), {},
              [this] { createTaskFor(selection().document); });
    addAction(u"codex.newTask"_s, tr("Task for Entity…"), {},
              [this] { createTaskFor(selection().entity); });
    addAction(u"file.openPdf"_s, tr("Open PD&F…"), tr("Open a PDF document in the PDF reader"),
              [this] { openPdfFile(); });

    Panels& p = panels();
    // The project is fetched on each request, so the command acts on the one open then.
    connect(p.pinned, &PinnedPanel::unpinRequested, this, [this](core::ContentId id) {
        undoStack().push(std::make_unique<core::SetPinnedCommand>(&project(), id, false));
    });
    connect(p.gallery, &MediaGalleryPanel::mediaActivated, this,
            [this](core::ContentId id) { showMedia(id); });
    connect(p.codexInspector, &CodexInspector::mediaActivated, this,
            [this](core::ContentId id) { showMedia(id); });
    connect(p.sources, &SourcesPanel::openSourcePdf, this,
            [this](core::ContentId id) { openSourcePdf(id); });
    connect(p.pdfViewer, &PdfViewerPanel::captureQuote, this,
            [this](const QString& text, int page) { captureQuoteFromPdf(text, page); });
    // The source belongs to the project that was open.
    connect(windowContext.session, &ProjectSession::projectReplaced, this,
            [this] { pdfSource_ = {}; });
}

BoardsController::~BoardsController() = default;

void BoardsController::createTaskFor(const core::ContentId& targetId)
{
    if (targetId.isNull())
        return;
    const auto title = prompts().askText(tr("New Task"), tr("Task title:"), {});
    if (!title || title->isEmpty())
        return;
    auto task = std::make_unique<core::Task>(core::ContentId::generate(), *title);
    // Linked before the push, so adding the task and its link undo together.
    task->setTargetId(targetId);
    undoStack().push(std::make_unique<core::AddObjectCommand>(&project(), std::move(task)));
}

void BoardsController::showMedia(const core::ContentId& mediaId)
{
    panels().mediaViewer->showMedia(mediaId);
    // The name must match the one the dock is registered under; raising it brings the viewer
    // forward if another dock covers it.
    context().docks->raiseDock(u"Media"_s);
}

} // namespace ks::desktop
