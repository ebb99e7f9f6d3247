/*
 * Fills the import and export menus' registry of actions from one table. The constructor walks the
 * table once and registers each row through addAction, with a callback that runs the row's member
 * function on this controller. A new import or export operation therefore needs a row here as well
 * as its method.
 */
#include "desktop/mainwindow/importexportcontroller.h"

using namespace Qt::StringLiterals;

namespace ks::desktop {

ImportExportController::ImportExportController(WindowContext& windowContext)
    : WindowController(windowContext)
{
    // The id tells rows apart, not the text: import.screenplay and export.screenplay both read
    // "&Screenplay…".
    const struct
    {
        QString id;
        QString text;
        QString toolTip;
        // One pointer type fits every row because each operation returns void and takes no
        // arguments; a method that needs input, such as exportManuscriptPdf, cannot be listed
        // directly.
        void (ImportExportController::*operation)();
    } entries[] = {
        {u"import.screenplay"_s, tr("&Screenplay…"),
         tr("Import a Fountain (.fountain) or Final Draft (.fdx) script"),
         &ImportExportController::importScreenplay},
        {u"import.plainText"_s, tr("&Plain Text…"),
         tr("Import a .txt file as prose, split into scenes on scene-break lines"),
         &ImportExportController::importPlainText},
        {u"import.obsidian"_s, tr("&Obsidian Vault…"),
         tr("Import a folder of Markdown notes, preserving folders and [[wikilinks]]"),
         &ImportExportController::importObsidian},
        {u"import.ywriter"_s, tr("&yWriter…"),
         tr("Import a yWriter project (.yw7/.yw6), preserving chapters and scenes"),
         &ImportExportController::importYWriter},
        {u"import.scrivener"_s, tr("Sc&rivener…"),
         tr("Import a Scrivener project (.scriv folder), preserving folders and scenes"),
         &ImportExportController::importScrivener},
        {u"import.docx"_s, tr("&Word Document…"),
         tr("Import a Word document (.docx), splitting on its headings into sections"),
         &ImportExportController::importWordDocument},
        {u"import.notion"_s, tr("&Notion Export…"),
         tr("Import a Notion “Export → Markdown & CSV” folder, preserving pages and folders"),
         &ImportExportController::importNotion},
        {u"import.manuskript"_s, tr("&Manuskript…"),
         tr("Import a Manuskript project folder: outline, characters, and world"),
         &ImportExportController::importManuskript},
        {u"export.screenplay"_s, tr("&Screenplay…"),
         tr("Export the current screenplay as Fountain or Final Draft (.fdx)"),
         &ImportExportController::exportScreenplay},
        {u"export.manuscript"_s, tr("&Manuscript…"),
         tr("Compile the manuscript to Markdown or HTML, optionally for one audience"),
         &ImportExportController::exportManuscript},
        {u"export.website"_s, tr("&Website…"),
         tr("Generate a browsable static website of the manuscript and world bible"),
         &ImportExportController::exportWebsite},
        {u"export.healthReport"_s, tr("&Health Report…"),
         tr("Export a manuscript-health report — statistics, readability, dialogue balance, "
            "point-of-view balance, style issues, and world coverage — as Markdown or HTML"),
         &ImportExportController::exportHealthReport},
    };
    for (const auto& entry : entries) {
        // Copied out of the row because the table is local to the constructor, while the callback
        // runs later. Capturing entry by reference would leave the callback pointing at a
        // destroyed row.
        const auto operation = entry.operation;
        // The callback holds a plain this, so the action must not be triggered once the controller
        // is gone.
        addAction(entry.id, entry.text, entry.toolTip, [this, operation] { (this->*operation)(); });
    }
}

ImportExportController::~ImportExportController() = default;

} // namespace ks::desktop
