// The PDF reader of the window: files opened on their own, the PDFs attached to sources, and
// quotes captured from them, which become notes that cite the source.

#include "desktop/mainwindow/boardscontroller.h"

#include "app/formats/citations.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/source.h"
#include "core/undostack.h"
#include "desktop/research/pdfviewerpanel.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// The file named relative to the project folder, or empty when the name leads outside it
// (an absolute path, "..", or a link that points elsewhere): a source's fields come with
// projects and libraries from other people, and must not open arbitrary files.
QString fileInsideFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty() || QDir::isAbsolutePath(name))
        return {};
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(QDir(root).filePath(name));
    if (!path.startsWith(root + u'/'))
        return {};
    // A link inside the folder may still point out of it; a missing file is left to the
    // viewer, which says it cannot open it.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && !canonical.startsWith(canonicalRoot + u'/'))
        return {};
    return path;
}

} // namespace

void BoardsController::openPdfFile()
{
    const QString path = prompts().openFile(tr("Open PDF"), tr("PDF documents (*.pdf)"));
    if (path.isEmpty())
        return;
    panels().pdfViewer->openPdf(path, QFileInfo(path).fileName());
    // A file opened this way belongs to no source, so a quote from it cites nothing.
    pdfSource_ = {};
    context().docks->raiseDock(u"PDF"_s);
}

void BoardsController::openSourcePdf(const core::ContentId& sourceId)
{
    core::Project& project = this->project();
    const core::ContentObject* found = workspace().libraries().findObject(project, sourceId);
    if (!found || found->kind() != core::ObjectKind::Source)
        return;
    const auto* source = static_cast<const core::Source*>(found);
    const QString file = source->field(u"file"_s).value_or(QString());
    if (file.isEmpty())
        return;
    const QString path = fileInsideFolder(workspace().folderPath(), file);
    if (path.isEmpty()) {
        prompts().warning(tr("Open PDF"),
                         tr("The source's file “%1” is not inside the project folder, so it "
                            "is not opened.")
                             .arg(file));
        return;
    }
    pdfSource_ = sourceId;
    panels().pdfViewer->openPdf(path, source->title());
    context().docks->raiseDock(u"PDF"_s);
}

void BoardsController::captureQuoteFromPdf(const QString& text, int page)
{
    const QString quote = text.trimmed();
    if (quote.isEmpty())
        return;
    core::Project& project = this->project();
    const QString pageText = QString::number(page + 1);

    QString sourceTitle = tr("PDF");
    QString body = quote;
    std::vector<core::ContentId> cited;
    const core::ContentObject* found = workspace().libraries().findObject(project, pdfSource_);
    if (found && found->kind() == core::ObjectKind::Source) {
        const auto* source = static_cast<const core::Source*>(found);
        sourceTitle = source->title();
        cited.push_back(source->id());
        body = u"> %1\n\n%2"_s.arg(
            quote, app::formatInTextCitation(source, 0, tr("p. %1").arg(pageText)));
    }

    // Last among the siblings under the current document, or at the top level without one.
    auto note = std::make_unique<core::Document>(
        core::ContentId::generate(), core::DocumentKind::Note,
        tr("Quote from %1, p. %2").arg(sourceTitle, pageText));
    note->setParentId(selection().document);
    note->setSortIndex(int(core::childDocuments(project, selection().document).size()));
    note->setBody(body);
    note->setSourceIds(std::move(cited));
    const core::ContentId id = note->id();
    undoStack().push(
        std::make_unique<core::AddObjectCommand>(&project, std::move(note)));

    services().openObject(id);
    showStatus(tr("Captured a quote from page %1").arg(pageText));
}

} // namespace ks::desktop
