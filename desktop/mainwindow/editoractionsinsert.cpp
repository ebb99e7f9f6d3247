// Material that comes from outside the editor: PDF files opened for reading, quotes
// captured from them as notes, and pictures made by the image generation.

#include "desktop/mainwindow/editoractions.h"

#include "app/formats/citations.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/source.h"
#include "core/undostack.h"
#include "desktop/boards/pdfviewerpanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/mainwindowprompts.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace ks::desktop {

void EditorActions::openPdfFile()
{
    const QString path = prompts_.openFile(tr("Open PDF"), tr("PDF documents (*.pdf)"));
    if (path.isEmpty() || !pdfViewer_)
        return;
    pdfViewer_->openPdf(path, QFileInfo(path).fileName());
    // A file opened this way belongs to no source, so a quote from it cites nothing.
    pdfSource_ = {};
    if (QDockWidget* dock = host_.docks ? host_.docks->findDock(u"PDF"_s) : nullptr) {
        dock->show();
        dock->raise();
    }
}

void EditorActions::captureQuoteFromPdf(const QString& text, int page)
{
    const QString quote = text.trimmed();
    app::Workspace* session = workspace();
    if (quote.isEmpty() || !session)
        return;
    core::Project& project = *session->project();
    const QString pageText = QString::number(page + 1);

    QString sourceTitle = tr("PDF");
    QString body = quote;
    std::vector<core::ContentId> cited;
    const core::ContentObject* found = session->libraries().findObject(project, pdfSource_);
    if (found && found->kind() == core::ObjectKind::Source) {
        const auto* source = static_cast<const core::Source*>(found);
        sourceTitle = source->title();
        cited.push_back(source->id());
        body = u"> %1\n\n%2"_s.arg(
            quote, app::formatInTextCitation(source, 0, tr("p. %1").arg(pageText)));
    }

    // Last among the siblings under the shown document, or at the top level without one.
    const core::ContentId parent = currentDocument();
    auto note = std::make_unique<core::Document>(
        core::ContentId::generate(), core::DocumentKind::Note,
        tr("Quote from %1, p. %2").arg(sourceTitle, pageText));
    note->setParentId(parent);
    note->setSortIndex(int(core::childDocuments(project, parent).size()));
    note->setBody(body);
    note->setSourceIds(std::move(cited));
    const core::ContentId id = note->id();
    session->undoStack().push(std::make_unique<core::AddObjectCommand>(&project, std::move(note)));

    host_.refreshAllViews();
    host_.openObject(id);
    showStatus(tr("Captured a quote from page %1").arg(pageText));
}

void EditorActions::insertImageData(const QByteArray& png, const core::ContentId& documentAtStart)
{
    // The editor copies the picture into the project's assets; the temporary file goes
    // when this function ends.
    QTemporaryFile file(QDir::tempPath() + u"/ks-generated-XXXXXX.png"_s);
    if (file.open() && file.write(png) == png.size() && file.flush() && editor_
        && currentDocument() == documentAtStart && editor_->insertImageFile(file.fileName())) {
        showStatus(tr("Inserted the generated image."));
        return;
    }
    // The writer moved to another document, or the picture could not go in: keep it as a
    // file rather than put it where it was not asked for.
    const QString path = prompts_.saveFile(tr("Save Generated Image"), u"image.png"_s,
                                           tr("PNG image (*.png)"));
    if (path.isEmpty())
        return;
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly) || target.write(png) != png.size()
        || !target.commit())
        prompts_.warning(tr("Save Generated Image"), tr("Could not save the generated image."));
}

} // namespace ks::desktop
