#pragma once
// The File ▸ Import and File ▸ Export submenus. Each import brings the result into the open
// project as one undo step named after it and opens the first imported document; every
// export goes through an atomic save, so a failed write leaves an earlier file as it was.
//   importactions.cpp  other tools' projects and files
//   exportactions.cpp  the manuscript, the health report, the screenplay and the website

#include "desktop/mainwindow/windowcontroller.h"

#include "app/formats/compile.h"
#include "app/formats/importedmanuscript.h"
#include "app/formats/manuscriptimages.h"
#include "core/document.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace ks::desktop {

class ExportManuscriptDialog;

class ImportExportController : public WindowController
{
    Q_OBJECT

public:
    explicit ImportExportController(WindowContext& context);
    ~ImportExportController() override;

    // Imports (importactions.cpp).
    void importPlainText();
    void importScreenplay();
    void importObsidian();
    void importYWriter();
    void importScrivener();
    void importWordDocument();
    void importNotion();
    void importManuskript();

    // Exports (exportactions.cpp).
    // Asks through the export dialog what to export, in which format and for whom.
    void exportManuscript();
    // The compiled Markdown as a PDF page flow.
    // The pictures go into the PDF itself.
    void exportManuscriptPdf(const QString& markdown,
                             const std::vector<app::ManuscriptImage>& images,
                             const QString& leftOut = {});
    // Word, EPUB and the standard manuscript, from the sections the dialog asks for.
    void exportManuscriptDocument(const ExportManuscriptDialog& dialog);
    void exportHealthReport();
    void exportScreenplay();
    void exportWebsite();
    void exportScreenplayPdf(const QString& text, const core::Document& document,
                             const QString& path);

private:
    app::ManuscriptCompileOptions manuscriptOptions(const ExportManuscriptDialog& dialog) const;
    // After "Exported manuscript to …": the documents an export of the whole manuscript left
    // out since no walk from the top meets them (their parent links loop, or their parent is
    // missing), named; empty when there are none the audience sees.
    QString leftOutOfManuscript(const QString& audience) const;

    // Adds the imported documents as one undo step and opens the first; the number of
    // documents after the first, or -1 when there were none.
    int pushImport(std::vector<std::unique_ptr<core::Document>> documents,
                   const QString& undoLabel);
    // Shows why the importer refused the file or folder at the path, under the title; false
    // when it did not refuse.
    bool showRefusal(const app::ImportedManuscript& imported, const QString& title,
                     const QString& path);
    // Reports the import in the status bar, and what it left out, when anything, in a
    // message under the title that begins with the same report.
    void reportImport(const QString& report, const QStringList& omissions, const QString& title);
};

} // namespace ks::desktop
