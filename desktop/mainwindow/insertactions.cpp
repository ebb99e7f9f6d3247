// What the Format tool bar's link button and "Insert ▾" menu put into the open document:
// links, images (chosen or generated), embeds, tables, citations, footnotes, GM-only
// callouts, and links of selected text to a codex entity.

#include "desktop/mainwindow/editorcontroller.h"

#include "app/formats/citations.h"
#include "app/formats/objecttitle.h"
#include "app/storage/assets.h"
#include "app/storage/workspace.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/source.h"
#include "core/undostack.h"
#include "desktop/research/citationpickerdialog.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QSaveFile>
#include <QSpinBox>
#include <QTemporaryFile>

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// The name an embed refers to an object by; empty for kinds that cannot be embedded.
QString embedName(const core::ContentObject& object)
{
    // A kind not listed, such as Source, gets an empty name, which insertEmbed leaves out of its
    // choices.
    switch (object.kind()) {
    case core::ObjectKind::Document:
    case core::ObjectKind::Chart:
    case core::ObjectKind::Entity:
    case core::ObjectKind::Spreadsheet:
    case core::ObjectKind::Map:
        return app::objectTitle(&object);
    default:
        return {};
    }
}

} // namespace

void EditorController::insertHyperlink()
{
    // Read before the dialog opens, to prefill the text field.
    const QString selected = panels().editor->textCursor().selectedText();
    QDialog dialog(window());
    dialog.setWindowTitle(tr("Insert Link"));
    auto* form = new QFormLayout(&dialog);
    auto* url = new QLineEdit;
    url->setPlaceholderText(u"https://example.com"_s);
    auto* text = new QLineEdit(selected);
    // With text selected the field only shows it and cannot be edited, so the editor is handed the
    // selection as the link text; without a selection the writer types it.
    text->setEnabled(selected.isEmpty());
    form->addRow(tr("URL:"), url);
    form->addRow(tr("Text:"), text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    ui::polishFormLayout(form);
    if (runDialog(dialog) == QDialog::Accepted)
        panels().editor->insertLink(url->text().trimmed(), text->text());
}

void EditorController::insertImage()
{
    const QString path = prompts().openFile(tr("Insert Image"),
                                           tr("Images (*.png *.jpg *.jpeg *.gif *.bmp)"));
    if (path.isEmpty())
        return;
    // The editor reports failure by returning false, and the message names what it needs: an open
    // document and a saved project with an assets folder.
    if (!panels().editor->insertImageFile(path))
        prompts().warning(tr("Insert Image"), tr("Open a document and save the project first so "
                                                "the image can be stored in its assets "
                                                "folder."));
}

void EditorController::insertEmbed()
{
    // An embed refers to its object by name, so objects that share a name would be the same
    // choice; the set folds them into one entry.
    std::set<QString> unique;
    for (const auto& [id, object] : project().objects()) {
        const QString name = embedName(*object);
        if (!name.isEmpty())
            unique.insert(name);
    }
    QStringList names(unique.begin(), unique.end());
    // The set orders by code unit, which puts "Zebra" before "apple"; sorting again without regard
    // to case puts "apple" first.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    if (names.isEmpty()) {
        prompts().information(tr("Insert Embed"),
                             tr("There is nothing to embed yet — create a document, entity, "
                                "spreadsheet, or map first."));
        return;
    }
    // An empty answer means there is nothing to insert.
    const QString name = prompts().item(tr("Insert Embed"), tr("Embed which object?"), names);
    if (!name.isEmpty())
        panels().editor->insertEmbed(name);
}

void EditorController::insertCitation()
{
    // The pointers are borrowed from the project, which keeps owning the sources. The kind check
    // is what makes the static_cast valid.
    std::vector<const core::Source*> sources;
    for (const auto& [id, object] : project().objects())
        if (object->kind() == core::ObjectKind::Source)
            sources.push_back(static_cast<const core::Source*>(object.get()));
    if (sources.empty()) {
        prompts().information(tr("Insert Citation"),
                             tr("There are no sources yet — add one in the Sources dock, or "
                                "import a BibTeX file."));
        return;
    }
    CitationPickerDialog picker(sources, window());
    if (runDialog(picker) != QDialog::Accepted)
        return;
    // The picker hands back an id, so the source is looked up in the project again, and a lookup
    // that finds nothing ends the insertion before any text is written.
    const auto* source = project().findAs<core::Source>(picker.sourceId());
    if (!source)
        return;
    // The citation text goes in first; the steps after it only record the source on the document,
    // so they may return early without losing the text.
    panels().editor->insertTextAtCursor(
        app::formatInTextCitation(source, picker.citationStyle(), picker.page().trimmed()));
    core::Document* document = project().findAs<core::Document>(selection().document);
    if (!document)
        return;
    // A copy, because the command takes the whole new list: a document that cites A and now B gets
    // the list A, B. The document itself is changed through the undo stack, not here.
    std::vector<core::ContentId> cited = document->sourceIds();
    // A second citation of the same source records nothing new.
    if (std::find(cited.begin(), cited.end(), source->id()) != cited.end())
        return;
    cited.push_back(source->id());
    undoStack().push(
        std::make_unique<core::SetDocumentSourcesCommand>(document, std::move(cited)));
}

void EditorController::insertFootnote()
{
    // The footnotes panel, not the editor, does the adding, so its dock is brought forward first.
    context().docks->raiseDock(u"Footnotes"_s);
    panels().footnotes->addFootnote();
}

// Builds the callout from three parts: a note created under the open document, a visibility
// limited to one audience, and an embed of the note by its title. All questions come before the
// note is created, so cancelling any of them leaves the project as it was.
void EditorController::insertGmCallout()
{
    const QString title = tr("Insert GM-only Callout");
    if (!project().findAs<core::Document>(selection().document)) {
        prompts().information(title, tr("Open a document first, then insert a callout into it."));
        return;
    }
    // Without an audience there would be nobody to limit the note to, so this stops before asking
    // anything.
    const auto& audiences = project().audiences();
    if (audiences.empty()) {
        prompts().information(title, tr("Define an audience first (File ▸ Manage Audiences…); "
                                       "the callout is then hidden from everyone outside it."));
        return;
    }
    const QStringList names(audiences.begin(), audiences.end());
    const auto audience = prompts().choose(title, tr("Visible only to:"), names, 0);
    // Two cases end here: no choice at all, and a choice that is an empty name.
    if (!audience || audience->isEmpty())
        return;
    const auto answer = prompts().askText(title, tr("Callout title:"), tr("GM Note"));
    // A cancelled prompt becomes an empty string and a title of spaces is trimmed to one, so the
    // single check below covers both.
    const QString calloutTitle = answer.value_or(QString()).trimmed();
    if (calloutTitle.isEmpty())
        return;
    const core::ContentId note =
        services().createDocument(selection().document, core::DocumentKind::Note, calloutTitle);
    // None is made below a document as deep as the manuscript tree goes.
    if (note.isNull())
        return;
    // The visibility is set before the embed goes into the text, so the note is already limited
    // when the document first refers to it. The set holds just the chosen audience and replaces
    // nothing else on the note.
    if (auto* object = project().find(note))
        undoStack().push(std::make_unique<core::SetObjectVisibilityCommand>(
            object, std::set<QString>{*audience}));
    // Uses the same trimmed title the note was created with, since the embed finds its object by
    // name.
    panels().editor->insertEmbed(calloutTitle);
}

void EditorController::insertTable()
{
    QDialog dialog(window());
    dialog.setWindowTitle(tr("Insert Table"));
    auto* form = new QFormLayout(&dialog);
    auto* rows = new QSpinBox;
    // The spin boxes keep the values inside their ranges, so the editor is asked for at least a 1
    // by 1 table and at most 100 rows by 20 columns; untouched, the dialog gives 3 by 3.
    rows->setRange(1, 100);
    rows->setValue(3);
    auto* columns = new QSpinBox;
    columns->setRange(1, 20);
    columns->setValue(3);
    form->addRow(tr("Rows:"), rows);
    form->addRow(tr("Columns:"), columns);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    ui::polishFormLayout(form);
    if (runDialog(dialog) == QDialog::Accepted)
        panels().editor->insertTable(rows->value(), columns->value());
}

void EditorController::linkToEntity(const QString& selectedText)
{
    // The two lists run in parallel: the name at a position belongs to the id at the same
    // position. Both must be filled in the same branch, and neither may be sorted alone.
    std::vector<core::ContentId> ids;
    QStringList names;
    for (const auto& [id, object] : project().objects())
        if (object->kind() == core::ObjectKind::Entity) {
            ids.push_back(id);
            names << static_cast<const core::Entity*>(object.get())->name();
        }
    if (ids.empty()) {
        prompts().warning(tr("Link to Entity"), tr("There are no entities to link to yet."));
        return;
    }
    // Entities may share a name, and the answer comes back as a label, not as a position. The
    // labels must keep the order of names and differ from each other, because indexOf returns the
    // first match.
    const QStringList labels = app::disambiguateLabels(names);
    const auto choice =
        prompts().choose(tr("Link to Entity"), tr("Link \"%1\" to:").arg(selectedText), labels, 0);
    if (!choice)
        return;
    // indexOf gives -1 for a label that is not in the list, which must not reach the index into
    // ids.
    const qsizetype position = labels.indexOf(*choice);
    if (position >= 0)
        panels().editor->linkSelectionToEntity(ids[std::size_t(position)]);
}


void EditorController::insertImageData(const QByteArray& png,
                                       const core::ContentId& documentAtStart)
{
    // The editor copies the picture into the project's assets; the temporary file goes
    // when this function ends.
    QTemporaryFile file(QDir::tempPath() + u"/ks-generated-XXXXXX.png"_s);
    // The order of the tests matters. The editor reads the picture by file name, so all bytes must
    // be written and flushed first, and the document is compared before the insertion so that a
    // picture never lands in one the writer has since moved to. A failure at any test falls
    // through to saving a file.
    if (file.open() && file.write(png) == png.size() && file.flush()
        && selection().document == documentAtStart
        && panels().editor->insertImageFile(file.fileName())) {
        showStatus(tr("Inserted the generated image."));
        return;
    }
    // The writer moved to another document, or the picture could not go in: keep it as a
    // file rather than put it where it was not asked for.
    const QString path = prompts().saveFile(tr("Save Generated Image"), u"image.png"_s,
                                           tr("PNG image (*.png)"));
    if (path.isEmpty())
        return;
    // QSaveFile writes beside the target and replaces it only on commit, so a failed or short
    // write leaves an existing file of that name untouched.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly) || target.write(png) != png.size()
        || !target.commit())
        prompts().warning(tr("Save Generated Image"), tr("Could not save the generated image."));
}

} // namespace ks::desktop
