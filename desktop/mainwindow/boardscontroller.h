#pragma once
// Boards, research and media in the main window: tasks made for a document or an entity,
// unpinning from the Pinned panel, the media viewer that shows what the gallery or the
// inspector picks, and the PDF reader with its captured quotes.
//   boardscontroller.cpp  tasks, pins and media
//   pdfreading.cpp        PDF files and sources' PDFs, quotes captured as notes

#include "desktop/mainwindow/windowcontroller.h"

namespace ks::desktop {

class BoardsController : public WindowController
{
    Q_OBJECT

public:
    explicit BoardsController(WindowContext& context);
    ~BoardsController() override;

    // A new task linked to the object, as one undo step; nothing for a null id.
    void createTaskFor(const core::ContentId& targetId);
    void showMedia(const core::ContentId& mediaId);

    // The PDF reader (pdfreading.cpp). A source's PDF is looked for inside the project
    // folder only; a quote captured from it cites the source.
    void openPdfFile();
    void openSourcePdf(const core::ContentId& sourceId);
    // Adds the quote as a note, last under the current document, in one undo step.
    void captureQuoteFromPdf(const QString& text, int page);
    // The source whose PDF the viewer shows; null for a file opened on its own.
    core::ContentId pdfSource() const { return pdfSource_; }
    void setPdfSource(const core::ContentId& sourceId) { pdfSource_ = sourceId; }

private:
    core::ContentId pdfSource_;
};

} // namespace ks::desktop
