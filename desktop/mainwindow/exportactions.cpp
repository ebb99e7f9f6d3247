// The File › Export actions: the manuscript, the health report, the open screenplay and the
// static website. Every file goes through an atomic save, so a failed write leaves an
// earlier file at that path as it was.

#include "desktop/mainwindow/importexportcontroller.h"

#include "app/formats/codexexport.h"
#include "app/formats/compile.h"
#include "app/formats/docxwriter.h"
#include "app/formats/epubwriter.h"
#include "app/formats/fdx.h"
#include "app/formats/fountain.h"
#include "app/formats/healthreport.h"
#include "app/formats/htmltomarkdown.h"
#include "app/formats/manuscriptimages.h"
#include "app/formats/picturesbeside.h"
#include "app/formats/rtfwriter.h"
#include "app/formats/screenplayhtml.h"
#include "app/formats/screenplaypdf.h"
#include "app/formats/sitefolder.h"
#include "app/formats/websitebuilder.h"
#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "app/text/embedexport.h"
#include "app/text/markdownhtml.h"
#include "app/text/websitemap.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/map.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/exportmanuscriptdialog.h"
#include "desktop/sheets/chartexport.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// Writes to a temporary file that takes the place of path only in commit, so each early return
// leaves the earlier file untouched. False means that opening, writing or the final replacement
// failed. The single-file exports turn that into a warning, while the website export leaves the
// page out of its count.
bool saveAtomically(const QString& path, const QByteArray& bytes, bool textMode)
{
    QSaveFile file(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    // Text mode turns each "\n" into the platform's own line ending, which on Windows adds a byte.
    // That suits Markdown, HTML, Fountain and RTF, but it would corrupt PDF, DOCX and EPUB bytes,
    // so the callers pass false for those.
    if (textMode)
        mode |= QIODevice::Text;
    if (!file.open(mode))
        return false;
    // A short write, as on a full disk, counts as a failure too. After cancelWriting the temporary
    // file is discarded and can no longer replace the target.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The project's name for titles: a project file's name without its ending, else the
// folder's name. A project file's working folder carries a generated suffix that no
// reader should see on a title page.
QString projectTitle(const app::Workspace& workspace)
{
    // completeBaseName cuts only the last ending, so a project file "My.Novel.ext" gives
    // "My.Novel". The folder's name below is used whole, because a dot in it starts no ending.
    if (!workspace.projectFilePath().isEmpty())
        return QFileInfo(workspace.projectFilePath()).completeBaseName();
    return QFileInfo(workspace.folderPath()).fileName();
}

bool endsWithAny(const QString& path, std::initializer_list<const char16_t*> suffixes)
{
    // The comparison ignores case, so "Report.HTML" matches ".html". The health report and the
    // screenplay choose their output format this way, from the path the user ended up with.
    for (const char16_t* suffix : suffixes)
        if (path.endsWith(QString::fromUtf16(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

// A4 with inch margins, as manuscripts and screenplays are submitted.
QByteArray printA4Pdf(QTextDocument& document, const QString& title)
{
    // The lambda holds the document by reference, so the document has to live until the PDF bytes
    // are returned. Both the layout and any pictures must be in place before this call, since
    // printing draws the document as it stands.
    return app::a4Pdf(title, [&document](QPdfWriter& writer) { document.print(&writer); });
}

// The Markdown as the rich-text document's reader needs it: that reader leaves out a picture
// without an alternative text, so each gets its file's name.
QString withPictureNames(const QString& markdown)
{
    // Matches only pictures with empty brackets, whose target has no spaces or parentheses. A
    // picture that already has an alternative text passes through unchanged.
    static const QRegularExpression bare(u"!\\[\\]\\(([^()\\s]+)\\)"_s);
    QString result;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = bare.globalMatch(markdown); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString name = QFileInfo(app::markdownImageFile(match.captured(1))).completeBaseName();
        // Backslashes are doubled first; done last, that step would also double the ones just
        // added before the brackets. A file name "map[1]" becomes "map\[1\]", so its closing
        // bracket does not end the alternative text early.
        name.replace(u'\\', u"\\\\"_s).replace(u'[', u"\\["_s).replace(u']', u"\\]"_s);
        // Copies the text between the previous match and this one. Since last then moves past the
        // match, the final append after the loop adds just the remaining tail, or the whole text
        // when nothing matched.
        result += QStringView(markdown).sliced(last, match.capturedStart() - last);
        result += u"!["_s + name + u"]("_s + match.captured(1) + u')';
        last = match.capturedEnd();
    }
    result += QStringView(markdown).sliced(last);
    return result;
}

// Pictures inside the rich-text document under every spelling its Markdown refers to them by,
// so that printing it draws them.
void addPictures(QTextDocument& document, const QString& markdown,
                 const std::vector<app::ManuscriptImage>& images)
{
    static const QRegularExpression reference(u"!\\[[^\\]]*\\]\\(([^()\\s]+)\\)"_s);
    for (QRegularExpressionMatchIterator it = reference.globalMatch(markdown); it.hasNext();) {
        const QString target = it.next().captured(1);
        // Two forms of the same reference are needed: the canonical one finds the picture among
        // the images, while the target as written becomes the resource's address, because that is
        // what the document asks for when it draws. Two spellings of one file therefore give two
        // resources.
        const QString canonical = app::markdownImageTarget(app::picturePath(target));
        for (const app::ManuscriptImage& image : images) {
            QImage picture;
            // A picture that does not decode is passed over and the search goes on. If no entry
            // fits, the target gets no resource and the export continues without it.
            if (image.path != canonical || !picture.loadFromData(image.data))
                continue;
            document.addResource(QTextDocument::ImageResource, QUrl(target), picture);
            break;
        }
    }
}

} // namespace

void ImportExportController::exportHealthReport()
{
    const QString report = app::manuscriptHealthReport(project());
    const QString path = prompts().saveFile(tr("Export Manuscript Health Report"),
                                           u"manuscript-health-report.md"_s,
                                           tr("Markdown (*.md);;HTML (*.html)"));
    if (path.isEmpty())
        return;
    // The ending of the path decides the format, not the filter picked in the dialog. "report.htm"
    // gets a full HTML page, while "report.txt" or a name without an ending gets the Markdown as
    // it is.
    const QString content =
        endsWithAny(path, {u".html", u".htm"})
            ? app::htmlPageShell(tr("Manuscript Health Report"), {}, app::markdownToHtml(report))
            : report;
    if (!saveAtomically(path, content.toUtf8(), true)) {
        prompts().warning(tr("Export Health Report"), tr("Could not write the selected file."));
        return;
    }
    showStatus(tr("Exported manuscript health report to %1").arg(path));
}

// Shared by the text and document exports, so that the same choices in the dialog select the same
// sections in every format. The libraries are passed as a pointer into the workspace, so the
// options must not outlive it.
app::ManuscriptCompileOptions ImportExportController::manuscriptOptions(
    const ExportManuscriptDialog& dialog) const
{
    app::ManuscriptCompileOptions options;
    options.audience = dialog.audience();
    options.includeSynopses = dialog.includeSynopses();
    options.bodyToMarkdown = [](const QString& body) { return app::htmlToMarkdown(body); };
    options.expandEmbeds = true;
    options.libraries = &workspace().libraries();
    return options;
}

QString ImportExportController::leftOutOfManuscript(const QString& audience) const
{
    const core::Project& project = this->project();
    const core::UnplacedDocuments unplaced = core::unplacedDocuments(project);
    // Turns ids into quoted titles. An id that is no document is skipped, and so is a document the
    // chosen audience may not see, so the message does not name it. An empty audience means no
    // restriction.
    const auto titles = [&](const std::vector<core::ContentId>& ids) {
        QStringList quoted;
        for (const core::ContentId& id : ids)
            if (const auto* document = project.findAs<core::Document>(id);
                document && (audience.isEmpty() || document->isVisibleTo(audience)))
                quoted.append(tr("“%1”").arg(document->title()));
        return quoted;
    };
    QString text;
    // Each sentence starts with a space because callers append the result directly to their
    // "Exported …" message. With nothing left out the result is empty and that message stays as it
    // was.
    if (const QStringList looped = titles(unplaced.inLoops); !looped.isEmpty())
        text += u' '
                + tr("Left out %n document(s) whose parent links loop back to them: %1.",
                     nullptr, int(looped.size()))
                      .arg(looped.join(u", "_s));
    if (const QStringList orphans = titles(unplaced.belowMissingParents); !orphans.isEmpty())
        text += u' '
                + tr("Left out %n document(s) whose parent does not exist: %1.", nullptr,
                     int(orphans.size()))
                      .arg(orphans.join(u", "_s));
    return text;
}

void ImportExportController::exportManuscript()
{
    // The sections and codex entries are collected from the project, not from the editors, so open
    // edits have to be committed first or the export would miss them.
    panels().commitOpenEditors();
    QStringList audiences;
    for (const QString& audience : project().audiences())
        audiences << audience;
    ExportManuscriptDialog dialog(audiences, projectTitle(workspace()), window());
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const int format = dialog.format();
    // These three formats are built from the structured sections and have their own path question
    // and save. The remaining formats, PDF, HTML and Markdown, share the single Markdown text
    // assembled below.
    if (format == ExportManuscriptDialog::Docx || format == ExportManuscriptDialog::Epub
        || format == ExportManuscriptDialog::StandardManuscript) {
        exportManuscriptDocument(dialog);
        return;
    }

    QString text;
    std::vector<app::ManuscriptSection> sections;
    // Each half is skipped only when the other alone was chosen, so a choice of both runs both
    // blocks. For the world bible alone, sections stays empty, and with it the list given to the
    // picture reader.
    if (dialog.content() != ExportManuscriptDialog::WorldBible) {
        sections = app::collectManuscriptSections(project(), manuscriptOptions(dialog));
        text = app::manuscriptText(sections);
    }
    if (dialog.content() != ExportManuscriptDialog::Manuscript) {
        const QString codex =
            app::codexEntryMarkdown(app::collectCodexEntries(project(), dialog.audience()));
        // The "# Codex" heading only separates the codex from a manuscript before it. A codex
        // exported alone starts directly with its entries, and an empty codex adds no heading.
        if (!codex.isEmpty()) {
            if (!text.isEmpty())
                text += u"\n# Codex\n\n"_s;
            text += codex;
        }
    }
    if (text.isEmpty()) {
        prompts().information(tr("Export Manuscript"),
                             tr("There is nothing to export for that selection yet."));
        return;
    }
    // Every export that shows a picture carries it: in the PDF itself, beside the Markdown or
    // HTML file at the path its text names.
    const std::vector<app::ManuscriptImage> images =
        app::readManuscriptImages(workspace().folderPath(), sections);
    // The PDF asks for its own path and embeds its pictures, so it leaves before the questions
    // about files beside the export. The note on left-out documents is worked out here because the
    // PDF method does not know which content was chosen.
    if (format == ExportManuscriptDialog::Pdf) {
        exportManuscriptPdf(text, images, dialog.content() != ExportManuscriptDialog::WorldBible
                                              ? leftOutOfManuscript(dialog.audience())
                                              : QString());
        return;
    }
    const bool html = format == ExportManuscriptDialog::Html;
    const QString path = prompts().saveFile(
        tr("Export Manuscript"), {}, html ? tr("HTML (*.html)") : tr("Markdown (*.md)"));
    if (path.isEmpty())
        return;
    // The file dialog asked about the export's own file; a picture's file beside it with other
    // content (a photo of the writer's, an older export's picture) is asked about here.
    if (const QStringList replaced =
            app::filesPicturesWouldReplace(workspace().folderPath(), path, images);
        !replaced.isEmpty()
        && !prompts().askDefaultNo(
            tr("Export Manuscript"),
            tr("The manuscript's pictures would replace %n file(s) beside it that hold "
               "something else, such as “%1”.\n\nReplace them?",
               nullptr, int(replaced.size()))
                .arg(QDir::toNativeSeparators(replaced.front()))))
        return;
    QByteArray bytes;
    // The HTML comes from the rich-text document, whose Markdown reader drops unnamed pictures,
    // hence the added names. The plain Markdown export writes the text without them.
    if (html) {
        QTextDocument document;
        document.setMarkdown(withPictureNames(text), QTextDocument::MarkdownDialectGitHub);
        bytes = document.toHtml().toUtf8();
    } else {
        bytes = text.toUtf8();
    }
    // The main file is written before its pictures. If it fails, the method stops here and no
    // picture file beside it has been created or replaced.
    if (!saveAtomically(path, bytes, true)) {
        prompts().warning(tr("Export Manuscript"), tr("Could not write the selected file."));
        return;
    }
    // The call returns the pictures it could not write, so its size is the number of failures. The
    // exported text stays in place, and the warning takes the place of the status message.
    if (const int failed =
            int(app::writePicturesBeside(workspace().folderPath(), path, images).size());
        failed > 0) {
        prompts().warning(tr("Export Manuscript"),
                          tr("The manuscript was exported, but %n of its pictures could not be "
                             "written beside it.", nullptr, failed));
        return;
    }
    showStatus(tr("Exported manuscript to %1").arg(path)
               + (dialog.content() != ExportManuscriptDialog::WorldBible
                      ? leftOutOfManuscript(dialog.audience())
                      : QString()));
}

void ImportExportController::exportManuscriptPdf(const QString& markdown,
                                                 const std::vector<app::ManuscriptImage>& images,
                                                 const QString& leftOut)
{
    const QString path =
        prompts().saveFile(tr("Export Manuscript"), {}, tr("PDF document (*.pdf)"));
    if (path.isEmpty())
        return;
    QTextDocument document;
    // After the text: setting it clears the document's resources.
    document.setMarkdown(withPictureNames(markdown), QTextDocument::MarkdownDialectGitHub);
    // Takes the original Markdown, not the text with added names. The pattern in addPictures ends
    // an alternative text at the first closing bracket, so an escaped name such as "map\[1\]"
    // would not match there, while the original's empty brackets do. The targets are the same in
    // both.
    addPictures(document, markdown, images);
    const QByteArray bytes = printA4Pdf(document, projectTitle(workspace()));
    if (!saveAtomically(path, bytes, false)) {
        prompts().warning(tr("Export Manuscript"), tr("Could not write the selected file."));
        return;
    }
    showStatus(tr("Exported manuscript to %1").arg(path) + leftOut);
}

void ImportExportController::exportManuscriptDocument(const ExportManuscriptDialog& dialog)
{
    const std::vector<app::ManuscriptSection> sections =
        app::collectManuscriptSections(project(), manuscriptOptions(dialog));
    const int format = dialog.format();
    // A standard manuscript has its title page even without a section.
    if (sections.empty() && format != ExportManuscriptDialog::StandardManuscript) {
        prompts().information(tr("Export Manuscript"),
                             tr("There is nothing to export for that selection yet."));
        return;
    }
    // The filter follows the format chosen in the export dialog. The path's ending does not change
    // that choice here, unlike in the screenplay export.
    const QString filter = format == ExportManuscriptDialog::Docx ? tr("Word document (*.docx)")
                           : format == ExportManuscriptDialog::Epub
                               ? tr("EPUB e-book (*.epub)")
                               : tr("Rich Text Format (*.rtf)");
    const QString path = prompts().saveFile(tr("Export Manuscript"), {}, filter);
    if (path.isEmpty())
        return;
    // RTF is plain text and is saved in text mode. DOCX and EPUB are zip archives whose bytes must
    // reach the disk unchanged, so textMode stays false for them.
    QByteArray bytes;
    bool textMode = false;
    if (format == ExportManuscriptDialog::StandardManuscript) {
        bytes = app::writeManuscriptRtf(sections, dialog.titlePage()).toUtf8();
        textMode = true;
    } else {
        // A picture that cannot be read keeps only its alternative text.
        const std::vector<app::ManuscriptImage> images =
            app::readManuscriptImages(workspace().folderPath(), sections);
        bytes = format == ExportManuscriptDialog::Epub
                    ? app::exportEpub(sections, projectTitle(workspace()), images)
                    : app::exportDocx(sections, images);
    }
    if (!saveAtomically(path, bytes, textMode)) {
        prompts().warning(tr("Export Manuscript"), tr("Could not write the selected file."));
        return;
    }
    showStatus(tr("Exported manuscript to %1").arg(path)
               + leftOutOfManuscript(dialog.audience()));
}

void ImportExportController::exportScreenplay()
{
    // The pointer is null when the selection names no document, so it is tested before the kind.
    // Documents of another kind are refused rather than read as Fountain.
    const core::Document* document = project().findAs<core::Document>(selection().document);
    if (!document || document->kind() != core::DocumentKind::Screenplay) {
        prompts().information(tr("Export Screenplay"),
                             u"Open a screenplay document first (Document ▸ Change Kind ▸ "
                             "Screenplay)."_s);
        return;
    }
    const QString path =
        prompts().saveFile(tr("Export Screenplay"), document->title(),
                          tr("PDF Document (*.pdf);;Fountain (*.fountain);;Final Draft (*.fdx)"));
    if (path.isEmpty())
        return;
    // The editor's text, so edits not yet committed are exported too.
    const QString text = panels().editor->toPlainText();
    // The ending selects the format: ".pdf" is paginated and printed, ".fdx" is converted, and
    // anything else receives the editor's Fountain text as it is.
    if (endsWithAny(path, {u".pdf"})) {
        exportScreenplayPdf(text, *document, path);
        return;
    }
    // Final Draft gets the title page too.
    const QString content = endsWithAny(path, {u".fdx"}) ? app::fountainToFdx(text) : text;
    if (!saveAtomically(path, content.toUtf8(), true))
        prompts().warning(tr("Export Screenplay"), tr("Could not write the selected file."));
}

void ImportExportController::exportScreenplayPdf(const QString& text,
                                                 const core::Document& document,
                                     const QString& path)
{
    const std::vector<app::ScreenplayElement> elements = app::parseFountain(text);
    // Revision marks come from comparing the editor's text with the stored baseline, both parsed
    // the same way. Without a baseline the vector stays empty, so no comparison is made and no
    // element is marked as revised.
    const std::vector<bool> marks =
        document.revisionBaseline().isEmpty()
            ? std::vector<bool>()
            : app::screenplayRevisionMarks(elements,
                                           app::parseFountain(document.revisionBaseline()));
    const app::ScreenplayPageHeader header =
        app::screenplayPageHeader(app::parseFountainTitlePage(text));
    const QByteArray bytes =
        app::screenplayPdf(app::paginateScreenplay(elements, 55, marks), header, document.title());
    if (!saveAtomically(path, bytes, false)) {
        prompts().warning(tr("Export Screenplay"), tr("Could not write the selected file."));
        return;
    }
    showStatus(tr("Exported screenplay to %1").arg(path));
}

void ImportExportController::exportWebsite()
{
    QStringList choices{tr("Everyone (full site)")};
    for (const QString& audience : project().audiences())
        choices << audience;
    const auto choice = prompts().choose(tr("Export Website"), tr("Export for:"), choices, 0);
    if (!choice)
        return;
    // Entry 0 is the full site and becomes an empty audience, which the filters below read as "no
    // restriction". Any later entry is an audience's name and is used as it is.
    const qsizetype chosen = choices.indexOf(*choice);
    const QString audience = chosen > 0 ? *choice : QString();
    const QString output = prompts().folder(tr("Choose a folder for the exported website"));
    if (output.isEmpty())
        return;
    // Among someone's files the pages would be scattered, and could replace theirs.
    if (app::siteFolderProblem(output)
        && !prompts().askDefaultNo(
            tr("Export Website"),
            tr("The folder “%1” is not empty and holds no earlier website export; the "
               "website's pages would be written among its files, replacing any of the same "
               "name.\n\nWrite the website there anyway?")
                .arg(QDir::toNativeSeparators(output))))
        return;
    // Comes after the last question, so cancelling commits nothing, and before the project is
    // read, so the site contains the latest edits.
    panels().commitOpenEditors();
    const core::Project& project = this->project();
    // Unlike manuscriptOptions, this neither sets expandEmbeds nor passes the libraries. Embeds
    // are left to the callback given to buildManuscriptSite, which can turn charts into pictures
    // instead of tables.
    app::ManuscriptCompileOptions options;
    options.audience = audience;
    options.bodyToMarkdown = [](const QString& body) { return app::htmlToMarkdown(body); };
    const auto sections = app::collectManuscriptSections(project, options);
    const auto entries = app::collectCodexEntries(project, audience);

    std::vector<app::WebPage> mapPages;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Map)
            continue;
        const auto* map = static_cast<const core::Map*>(object.get());
        if (map->imageAssetPath().isEmpty() || workspace().folderPath().isEmpty())
            continue;
        // Sections and codex entries receive the audience when they are collected, but maps are
        // taken straight from the project's objects, so their visibility has to be checked here.
        if (!audience.isEmpty() && !map->isVisibleTo(audience))
            continue;
        // The image path is project data: it may only name a file of the project folder.
        const auto image =
            app::resolveProjectPath(workspace().folderPath(), map->imageAssetPath());
        // An unresolved path and an unreadable picture both end as an invalid size, and the map
        // gets no page. The size is needed because mapPageHtml lays the map out by the picture's
        // width and height.
        const QSize size = image ? QImageReader(*image).size() : QSize();
        if (!size.isValid())
            continue;
        // The page is named after the map's id, not its title, so two maps with the same title
        // still get separate files.
        mapPages.push_back({id.toString() + u".html"_s, map->title(),
                            app::htmlPageShell(map->title(),
                                               u"<a href=\"index.html\">Contents</a>"_s,
                                               app::mapPageHtml(*map, size.width(),
                                                                size.height()))});
    }
    const app::MountedLibraries* libraries = &workspace().libraries();
    const std::vector<app::WebPage> pages = app::buildManuscriptSite(
        sections, entries, mapPages, projectTitle(workspace()),
        [&project, libraries, &output](const QString& markdown) {
            // Embedded charts become pictures in the site's folder; an id that is no chart
            // keeps its table.
            return app::renderEmbedsForWebsite(
                &project, libraries, markdown, [&](const core::ContentId& id) {
                    // Rendering a chart writes its picture into the output folder while the pages
                    // are still being built. The folder must therefore be settled before
                    // buildManuscriptSite is called.
                    return renderChartForExport(project, *libraries, id, output);
                });
        });

    const QDir out(output);
    // Counts only pages that were saved; a failed page does not stop the others. If 12 pages are
    // built and one cannot be written, the status shows 11.
    int written = 0;
    for (const app::WebPage& page : pages)
        if (saveAtomically(out.filePath(page.fileName), page.html.toUtf8(), true))
            ++written;
    // Chart pictures already lie in the site's folder; they are not among the copies.
    const int copied =
        app::copySitePictures(workspace().folderPath(), output, app::collectHtmlImageSources(pages))
            .copied;
    showStatus(tr("Exported website (%1 pages, %2 images) to %3")
                       .arg(written)
                       .arg(copied)
                       .arg(output)
                   + leftOutOfManuscript(audience),
               statusTimeoutMs);
}

} // namespace ks::desktop
