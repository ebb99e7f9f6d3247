// The File ▸ Import actions: each asks for a file or folder, runs the matching importer and
// brings the result into the open project as one undo step named after the import, then
// opens the first imported document.

#include "desktop/mainwindow/importexportcontroller.h"

#include "app/formats/docximport.h"
#include "app/formats/fdx.h"
#include "app/formats/fountain.h"
#include "app/formats/importfolder.h"
#include "app/formats/manuskriptimport.h"
#include "app/formats/notionimport.h"
#include "app/formats/obsidianimport.h"
#include "app/formats/plaintextimport.h"
#include "app/formats/scrivenerimport.h"
#include "app/formats/ywriterimport.h"
#include "app/storage/workspace.h"
#include "core/command.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/mainwindow/mainwindowprompts.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ks::desktop {

// Adds the documents to the project and returns how many came besides the first, or -1 when the
// list is empty and nothing was pushed. Callers tell failure by a negative value only: a list of
// one document gives 0, which is a success. The first document is the one opened, so an importer
// has to put the one to show at the front.
int ImportExportController::pushImport(std::vector<std::unique_ptr<core::Document>> documents,
                           const QString& undoLabel)
{
    // Returning before the push keeps an empty step off the undo stack, and front() below needs at
    // least one document.
    if (documents.empty())
        return -1;
    // The id is taken before the loop moves the documents into their commands, which leaves null
    // pointers behind in the vector.
    const core::ContentId first = documents.front()->id();
    // The first document is left out of the count: a root with three pages under it gives 3.
    const int count = int(documents.size()) - 1;
    std::vector<std::unique_ptr<core::Command>> adds;
    for (auto& document : documents)
        adds.push_back(
            std::make_unique<core::AddObjectCommand>(&project(), std::move(document)));
    undoStack().push(
        std::make_unique<core::CompositeCommand>(undoLabel, std::move(adds)));
    // Opened only after the push, since the add commands are what bring the document with this id
    // into the project.
    services().openObject(first);
    return count;
}

// Shows the importer's reason for refusing, if it gave one, and returns true so that the caller
// stops. Callers ask this before pushImport, so a refused import touches neither the project nor
// the undo stack.
bool ImportExportController::showRefusal(const app::ImportedManuscript& imported,
                                         const QString& title, const QString& path)
{
    // An empty refusal does not mean that something was found; an empty document list is told
    // apart later, by pushImport's -1.
    if (imported.refusal.isEmpty())
        return false;
    // Both values go in through one arg() call, so a path that itself contains "%2" is not filled
    // in by mistake. The refusal lands in mid-sentence, after a colon and before the full stop,
    // and has to read as a phrase.
    prompts().warning(title, tr("Could not import '%1': %2.")
                                 .arg(QDir::toNativeSeparators(path), imported.refusal));
    return true;
}

void ImportExportController::reportImport(const QString& report, const QStringList& omissions,
                                          const QString& title)
{
    showStatus(report, statusTimeoutMs);
    // A dialog comes up only when something was left out; otherwise the status message is enough.
    // The omissions follow the report as running text, separated by spaces, so each has to stand
    // as a sentence of its own.
    if (!omissions.isEmpty())
        prompts().information(title, report + u' ' + omissions.join(u' '));
}

void ImportExportController::importManuskript()
{
    // One file dialog serves Manuskript's three forms: the single ".msk" file, the ".msk"
    // marker beside a project folder, and the "MANUSKRIPT" file inside one.
    const QString path = prompts().openFile(
        tr("Import Manuskript Project"),
        tr("Manuskript project (*.msk MANUSKRIPT);;All files (*)"));
    if (path.isEmpty())
        return;
    const QFileInfo chosen(path);
    // The marker file stands for its folder: choosing /books/Novel/MANUSKRIPT imports
    // /books/Novel, while /books/Novel.msk is handed over as it is. The name has to match exactly,
    // case included.
    const bool marker = chosen.fileName() == u"MANUSKRIPT"_s;
    const QString source = marker ? chosen.absolutePath() : path;
    app::ImportedManuscript imported = app::importManuskript(source);
    if (showRefusal(imported, tr("Import Manuskript"), source))
        return;
    // Only the documents are moved out of the result; its omissions are still needed for the
    // report.
    const int count = pushImport(std::move(imported.documents), tr("Import Manuskript"));
    if (count < 0) {
        // Asked only once the import came back empty, and only for a chosen file, since with the
        // marker the source is a folder.
        if (!marker && app::isOlderManuskriptFile(source)) {
            prompts().information(tr("Import Manuskript"),
                                  tr("That file is a Manuskript project in the older "
                                     "single-file format, which cannot be imported. Open it in "
                                     "a current Manuskript and save it to convert it."));
            return;
        }
        prompts().information(tr("Import Manuskript"),
                             marker ? tr("That folder is not a Manuskript project (no "
                                         "MANUSKRIPT file).")
                                    : tr("That file is not a Manuskript project (no MANUSKRIPT "
                                         "entry)."));
        return;
    }
    reportImport(tr("Imported %n item(s) from Manuskript.", nullptr, count), imported.omissions,
                 tr("Import Manuskript"));
}

void ImportExportController::importNotion()
{
    const QString folder = prompts().folder(tr("Import Notion Export"));
    if (folder.isEmpty())
        return;
    app::ImportedManuscript imported = app::importNotion(folder);
    // Held apart from the result so that a lone root can be dropped before the push.
    auto documents = std::move(imported.documents);
    // The importer always gives the root; with nothing under it there was nothing to import.
    if (documents.size() == 1)
        documents.clear();
    // A list cleared above comes back as -1 and leads to the message below, with no undo step
    // made. A root with five pages gives 5.
    const int count = pushImport(std::move(documents), tr("Import Notion export"));
    if (count < 0) {
        prompts().information(tr("Import Notion Export"),
                             tr("No Markdown (.md) pages were found in that folder."));
        return;
    }
    reportImport(tr("Imported %n page(s) and folder(s).", nullptr, count), imported.omissions,
                 tr("Import Notion Export"));
}

void ImportExportController::importObsidian()
{
    const QString folder = prompts().folder(tr("Import Obsidian Vault"));
    if (folder.isEmpty())
        return;
    app::ImportedManuscript imported = app::importObsidian(folder);
    auto documents = std::move(imported.documents);
    // A root alone counts as an empty vault: cleared here, it makes pushImport return -1, and no
    // bare root is left in the project.
    if (documents.size() == 1)
        documents.clear();
    const int count = pushImport(std::move(documents), tr("Import Obsidian vault"));
    if (count < 0) {
        prompts().information(tr("Import Obsidian Vault"),
                             tr("No Markdown (.md) notes were found in that folder."));
        return;
    }
    reportImport(tr("Imported %n note(s) and folder(s).", nullptr, count), imported.omissions,
                 tr("Import Obsidian Vault"));
}

void ImportExportController::importScrivener()
{
    const QString folder = prompts().folder(tr("Import Scrivener Project"));
    if (folder.isEmpty())
        return;
    app::ImportedManuscript imported = app::importScrivener(folder);
    // A refusal is shown with its own reason and ends the import here; an empty result without one
    // gets the general message further down.
    if (showRefusal(imported, tr("Import Scrivener Project"), folder))
        return;
    // A folder without a readable binder gives the root alone.
    auto documents = std::move(imported.documents);
    if (documents.size() == 1)
        documents.clear();
    const int count = pushImport(std::move(documents), tr("Import Scrivener"));
    if (count < 0) {
        prompts().information(tr("Import Scrivener Project"),
                             tr("No Scrivener binder (.scrivx) was found in that folder, or it "
                                "was empty."));
        return;
    }
    reportImport(tr("Imported %n document(s) from Scrivener.", nullptr, count),
                 imported.omissions, tr("Import Scrivener Project"));
}

void ImportExportController::importPlainText()
{
    const QString path = prompts().openFile(tr("Import Plain Text"),
                                           tr("Text files (*.txt *.text);;All files (*)"));
    if (path.isEmpty())
        return;
    // Holds either the text or an error message, which is shown to the writer as it is.
    const auto text = app::readUtf8TextFile(path);
    if (!text) {
        prompts().warning(tr("Import Plain Text"), text.error());
        return;
    }
    // The importer sees only the text, so the name is passed beside it, without its last suffix:
    // "Draft.v2.txt" gives "Draft.v2".
    app::ImportedManuscript imported =
        app::importPlainText(*text, QFileInfo(path).completeBaseName());
    // Has to be asked while the result still owns its documents, before pushImport takes them.
    if (app::importedNothing(imported)) {
        prompts().information(tr("Import Plain Text"),
                              tr("Nothing could be imported from '%1'.")
                                  .arg(QDir::toNativeSeparators(path)));
        return;
    }
    const int count = pushImport(std::move(imported.documents), tr("Import plain text"));
    if (count < 0)
        return;
    // A count of 0 means that a single document came in, so the message speaks of a document
    // instead of "0 scenes"; four documents are reported as 3 scenes.
    reportImport(count < 1 ? tr("Imported a document.")
                           : tr("Imported %n scene(s).", nullptr, count),
                 imported.omissions, tr("Import Plain Text"));
}

void ImportExportController::importWordDocument()
{
    const QString path = prompts().openFile(tr("Import Word Document"),
                                           tr("Word documents (*.docx);;All files (*)"));
    if (path.isEmpty())
        return;
    // Given the path and not the text, as a .docx is a zip package that cannot be read as UTF-8
    // text.
    app::ImportedManuscript imported = app::importDocx(path);
    if (showRefusal(imported, tr("Import Word Document"), path))
        return;
    const int count = pushImport(std::move(imported.documents), tr("Import Word document"));
    if (count < 0)
        return;
    reportImport(count < 1 ? tr("Imported a document.")
                           : tr("Imported %n section(s) from the Word document.", nullptr, count),
                 imported.omissions, tr("Import Word Document"));
}

void ImportExportController::importYWriter()
{
    const QString path = prompts().openFile(tr("Import yWriter"),
                                           tr("yWriter projects (*.yw7 *.yw6);;All files (*)"));
    if (path.isEmpty())
        return;
    // Failure can come at two stages: a file that cannot be read is reported here, one whose
    // content the importer turns down by showRefusal below.
    const auto text = app::readUtf8TextFile(path);
    if (!text) {
        prompts().warning(tr("Import yWriter"), text.error());
        return;
    }
    app::ImportedManuscript imported = app::importYWriter(*text);
    if (showRefusal(imported, tr("Import yWriter"), path))
        return;
    const int count = pushImport(std::move(imported.documents), tr("Import yWriter"));
    if (count < 0)
        return;
    reportImport(count < 1 ? tr("Imported a document.")
                           : tr("Imported %n chapter(s) and scene(s).", nullptr, count),
                 imported.omissions, tr("Import yWriter"));
}

// Does not go through pushImport: the script becomes the body of one new document, made by
// createDocument.
void ImportExportController::importScreenplay()
{
    const QString path = prompts().openFile(
        tr("Import Screenplay"), tr("Screenplay files (*.fountain *.spmd *.fdx);;Fountain "
                                    "(*.fountain *.spmd);;Final Draft (*.fdx);;All files (*)"));
    if (path.isEmpty())
        return;
    const auto text = app::readUtf8TextFile(path);
    if (!text) {
        prompts().warning(tr("Import Screenplay"), text.error());
        return;
    }
    // A Final Draft script keeps its title page. One that cannot be read to its end is
    // refused when nothing of the script came before the damage, and said to be cut short
    // otherwise.
    QString damage;
    // The ending alone decides, in either case, so "Script.FDX" is converted too; a file with
    // another ending is taken as Fountain text unchanged.
    const bool finalDraft = path.endsWith(u".fdx"_s, Qt::CaseInsensitive);
    // Only the conversion can fill in the damage, so for Fountain files both checks of it below
    // are passed over.
    const QString fountain = finalDraft ? app::fdxToFountain(*text, &damage) : *text;
    // Stops before a document is created, so a script with nothing readable in it leaves no empty
    // one behind. Text that is only white space counts as nothing.
    if (!damage.isEmpty() && fountain.trimmed().isEmpty()) {
        prompts().warning(tr("Import Screenplay"),
                          tr("Could not import '%1': it is not a readable Final Draft script "
                             "(%2).")
                              .arg(QDir::toNativeSeparators(path), damage));
        return;
    }
    const core::ContentId id = services().createDocument({}, core::DocumentKind::Screenplay,
                                              QFileInfo(path).completeBaseName());
    // Part of the new document, so the one undo step of the creation removes it too.
    if (auto* document = project().findAs<core::Document>(id))
        document->setBody(fountain);
    // Opened after the body is set, so the script's text is already in the document when it is
    // shown.
    services().openObject(id);
    // Reached with damage only when some text came before it: that part is in the project by now,
    // and the writer is told that the rest is missing.
    if (!damage.isEmpty())
        prompts().information(tr("Import Screenplay"),
                              tr("The Final Draft script '%1' is damaged (%2); what came after "
                                 "that place was not imported.")
                                  .arg(QDir::toNativeSeparators(path), damage));
}

} // namespace ks::desktop
