// The export tools: the manuscript-health report, and the manuscript, a screenplay, the
// website and the codex written to files inside the project folder. They change no project
// data. What is excluded from AI never leaves through them: a compiled export is refused
// while any document is excluded, and excluded entities are left out of the codex.

#include "app/formats/codexexport.h"
#include "app/formats/compile.h"
#include "app/formats/docxwriter.h"
#include "app/formats/epubwriter.h"
#include "app/formats/fdx.h"
#include "app/formats/fountain.h"
#include "app/formats/healthreport.h"
#include "app/formats/htmltomarkdown.h"
#include "app/formats/importfolder.h"
#include "app/formats/manuscriptimages.h"
#include "app/formats/picturesbeside.h"
#include "app/formats/rtfwriter.h"
#include "app/formats/sitefolder.h"
#include "app/formats/websitebuilder.h"
#include "app/storage/workspace.h"
#include "app/text/embedexport.h"
#include "app/text/markdownhtml.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "mcp/server/projectpaths.h"
#include "mcp/tools/project/projectsupport.h"
#include "mcp/tools/project/projecttools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>
#include <utility>

namespace ks::app::projecttools {

namespace {

// Turns tool calls from an agent into files on disk and answers with a text that reports what was
// written and what was left out. The four file exports run alike: read the arguments, refuse early
// with a failed result, compile sections or codex entries from the open project, resolve the
// output path through projectPath, write, then build the reply. The manuscript and website tools
// share compileOptions, the refusal over excluded documents and the note on unplaced documents;
// the website and codex tools share the filter on codex entries. No state is kept between calls,
// since each handler works from the workspace and its arguments. Registration at the end binds the
// handlers to their names and argument schemas.
enum class ManuscriptFormat { Markdown, Html, Word, Epub, Rtf };

// Accepts two names for three of the formats, so "docx" and "word" both give Word. The comparison
// is exact, so any differences of case have to be settled before the call. An empty name matches
// nothing and gives nullopt, which is why export_manuscript has no default format.
std::optional<ManuscriptFormat> manuscriptFormatFromName(const QString& name)
{
    if (name == QLatin1String("md") || name == QLatin1String("markdown"))
        return ManuscriptFormat::Markdown;
    if (name == QLatin1String("html"))
        return ManuscriptFormat::Html;
    if (name == QLatin1String("docx") || name == QLatin1String("word"))
        return ManuscriptFormat::Word;
    if (name == QLatin1String("epub"))
        return ManuscriptFormat::Epub;
    if (name == QLatin1String("rtf") || name == QLatin1String("shunn"))
        return ManuscriptFormat::Rtf;
    return std::nullopt;
}

// A result that starts with false is a failure carrying its message to the agent. The manuscript
// and website tools both return this before they compile or write anything, so a refused call
// leaves the disk as it was.
McpToolResult excludedDocumentsRefusal(int count)
{
    return {false, QStringLiteral("%1 document(s) are marked \"Exclude from AI\"; a compiled "
                                  "export would include them, so this AI-driven export is "
                                  "refused. Clear the exclusion or export from the desktop app.")
                       .arg(count)};
}

// The codex entries for the audience less those of entities excluded from AI.
std::vector<CodexEntry> codexEntriesForAi(const core::Project& project, const QString& audience,
                                          int& excludedCount)
{
    // A reference to an excluded object must not carry its title into the file either.
    std::vector<CodexEntry> entries = collectCodexEntries(
        project, audience, [](const core::ContentObject& object) { return !object.aiExcluded(); });
    // The filter passed to collectCodexEntries deals with references to other objects; this step
    // removes the entries that belong to excluded entities themselves. std::erase_if returns how
    // many it removed, which becomes the count for the reply: of 12 entries with 2 excluded, 10
    // are returned and excludedCount is 2. An entry whose id is not found in the project stays in
    // the list.
    excludedCount = static_cast<int>(std::erase_if(entries, [&project](const CodexEntry& entry) {
        const core::ContentObject* object = project.find(entry.id);
        return object && object->aiExcluded();
    }));
    return entries;
}

// The text begins with a space because it is appended straight after the full stop of a reply. A
// count of zero gives an empty string, so callers can append it without a test.
QString excludedEntitiesNote(int count)
{
    return count > 0 ? QStringLiteral(" %1 entity(ies) excluded from AI were omitted.").arg(count)
                     : QString();
}

// The documents an export of the whole manuscript leaves out since no walk from the top meets
// them (their parent links loop, or their parent is missing), named: an export that lacks
// them never reads as the whole manuscript. Titles of documents excluded from AI are counted,
// not named.
QString leftOutDocumentsNote(const core::Project& project, const ManuscriptCompileOptions& options)
{
    // A compile that starts from a chosen document is partial by intent, so documents outside it
    // are no news. Only a compile without a root is measured against the whole project.
    if (!options.rootId.isNull())
        return {};
    const core::UnplacedDocuments unplaced = core::unplacedDocuments(project);
    // The documents of the list the audience sees: how many, and their titles.
    const auto named = [&](const std::vector<core::ContentId>& ids) {
        // Documents hidden from the audience are skipped before counting, so the note neither
        // counts nor names what that audience would not see anyway. Excluded documents do enter
        // the count but not by title: with 'A', 'B' and one excluded document, the count is 3 and
        // the text reads 'A', 'B', 1 excluded from AI.
        QStringList titles;
        int count = 0;
        int excluded = 0;
        for (const core::ContentId& id : ids) {
            const auto* document = project.findAs<core::Document>(id);
            if (!document
                || (!options.audience.isEmpty() && !document->isVisibleTo(options.audience)))
                continue;
            ++count;
            if (document->aiExcluded())
                ++excluded;
            else
                titles.append(QLatin1Char('\'') + document->title() + QLatin1Char('\''));
        }
        if (excluded > 0)
            titles.append(QStringLiteral("%1 excluded from AI").arg(excluded));
        return std::pair{count, titles.join(QStringLiteral(", "))};
    };
    QString note;
    // The number is filled in first and the titles last. Each arg call replaces the lowest
    // numbered marker still in the string, so a title that itself contains something like %1 is
    // not taken for a place to fill.
    if (const auto [count, titles] = named(unplaced.inLoops); count > 0)
        note += QStringLiteral(" Left out %1 document(s) whose parent links loop back to them: "
                               "%2.")
                    .arg(count)
                    .arg(titles);
    // Kept apart from the loops because the cause differs and so does the repair. Both notes can
    // appear in one reply, each opening with its own space.
    if (const auto [count, titles] = named(unplaced.belowMissingParents); count > 0)
        note += QStringLiteral(" Left out %1 document(s) below a parent that does not exist: "
                               "%2.")
                    .arg(count)
                    .arg(titles);
    return note;
}

// The text without the embed markers of objects excluded from AI: expanded, they would
// carry those objects' content into the file.
QString withoutExcludedEmbeds(const core::Project& project, const MountedLibraries& libraries,
                              const QString& text)
{
    QString result = text;
    // The positions found here refer to the unchanged text, while the removals are made in the
    // copy. That makes the order of removal in the loop below matter.
    const std::vector<EmbedRef> embeds = findEmbeds(text);
    // Goes from the last marker to the first so that a removal does not shift the positions still
    // to be used. With markers at 10 (length 5) and 30 (length 8), cutting the one at 30 leaves 10
    // valid; cutting the one at 10 first would move the other to 25 and the second cut would hit
    // the wrong text.
    for (auto it = embeds.rbegin(); it != embeds.rend(); ++it) {
        // The lookup covers the mounted libraries as well as the project, so an excluded object in
        // a library is caught too. A marker whose target is not found stays in the text, as there
        // is no object to ask about exclusion.
        const core::ContentObject* object = libraries.findObject(
            project, resolveEmbedTarget(&project, &libraries, it->target));
        if (object && object->aiExcluded())
            result.remove(it->start, it->length);
    }
    return result;
}

// Builds the settings common to the manuscript and the website; each caller then changes its own
// copy. The options hold pointers into the workspace, so they must not be used after its project
// or libraries are gone. The tools here use them only within the call that made them.
ManuscriptCompileOptions compileOptions(const Workspace& workspace, const QString& audience)
{
    ManuscriptCompileOptions options;
    options.audience = audience;
    options.libraries = &workspace.libraries();
    const core::Project* project = workspace.project();
    const MountedLibraries* libraries = options.libraries;
    // A chapter written in the desktop's rich-text editor is stored as its HTML; the exports
    // read Markdown, as they do from the desktop.
    options.bodyToMarkdown = [project, libraries](const QString& body) {
        return withoutExcludedEmbeds(*project, *libraries, htmlToMarkdown(body));
    };
    return options;
}

// Produces the bytes without touching the output file. Word and EPUB receive the pictures here
// because they are passed to the writer along with the sections; Markdown and HTML get only text,
// and their pictures are handled by the caller. The arguments are read only for RTF, for the
// author, contact and pen name.
QByteArray renderManuscript(const Workspace& workspace,
                            const std::vector<ManuscriptSection>& sections,
                            ManuscriptFormat format, const QString& title,
                            const QJsonObject& args)
{
    switch (format) {
    case ManuscriptFormat::Markdown:
        return manuscriptText(sections).toUtf8();
    case ManuscriptFormat::Html:
        // HTML is made from the same Markdown text as the md export, so the two formats differ in
        // rendering and not in what was compiled.
        return htmlPageShell(title, QString(), markdownToHtml(manuscriptText(sections))).toUtf8();
    case ManuscriptFormat::Word:
        return exportDocx(sections, readManuscriptImages(workspace.folderPath(), sections));
    case ManuscriptFormat::Epub:
        return exportEpub(sections, title, readManuscriptImages(workspace.folderPath(), sections));
    case ManuscriptFormat::Rtf:
        // The braces fill the fields by position: title, author, contact, pen name. Changing the
        // order here or in the type would put one person's details under another heading without a
        // compile error, as all four are strings.
        return writeManuscriptRtf(sections, {title, trimmedText(args, QLatin1String("author")),
                                             trimmedText(args, QLatin1String("contact")),
                                             trimmedText(args, QLatin1String("pen_name"))})
            .toUtf8();
    }
    // Every enumerator returns above, so this line serves only a value outside the enum. A new
    // format needs its own case: if it fell through to here, writeOutput would take the empty
    // bytes for a package that is too large.
    return {};
}

// Writes the bytes to the output path that the agent gave, inside the project folder.
bool writeOutput(const Workspace& workspace, const QString& given, const QByteArray& bytes,
                 QString& path, QString& error)
{
    const auto resolved = projectPath(workspace, given, PathUse::WriteFile);
    if (!resolved) {
        error = resolved.error();
        return false;
    }
    // Set before the bytes are checked, so that the message below can name the full path. The
    // caller also needs the resolved path afterwards, for its reply and for placing the pictures.
    path = *resolved;
    // The packaged formats come back empty when the package would be too large to write.
    if (bytes.isEmpty()) {
        error = QStringLiteral("Could not write '%1': the file would be larger than a ZIP "
                               "archive can hold.")
                    .arg(path);
        return false;
    }
    return writeExportFile(path, bytes, error);
}

// Why the pictures of a text export cannot go beside it: a place the agent may not write
// to (the project's own data), or files there that hold something else, which the export
// would replace. Nothing when they can.
std::optional<QString> picturesBesideProblem(const Workspace& workspace, const QString& output,
                                             const std::vector<ManuscriptImage>& images)
{
    // The output is resolved here as well as in writeOutput, because the picture targets are
    // worked out from the resolved path and this check has to finish before the manuscript is
    // written.
    const auto resolved = projectPath(workspace, output, PathUse::WriteFile);
    if (!resolved)
        return resolved.error();
    for (const ManuscriptImage& image : images) {
        const QString target = pictureBesideExport(*resolved, image);
        if (target.isEmpty())
            continue; // reported as not written
        // Permission for the manuscript file says nothing about the pictures' own targets, so each
        // one is put through the same path check. The first that is refused ends the export.
        if (const auto allowed = projectPath(workspace, target, PathUse::WriteFile); !allowed)
            return QStringLiteral("The manuscript's picture '%1' would be written to a place "
                                  "this server may not write to: %2 Nothing was exported.")
                .arg(image.path, allowed.error());
    }
    // Asks about all pictures at once, so that one reply can list every file in the way and the
    // agent need not find them one call at a time.
    const QStringList replaced = filesPicturesWouldReplace(workspace.folderPath(), *resolved, images);
    if (replaced.isEmpty())
        return std::nullopt;
    // Passing both strings to a single arg call replaces the markers in one pass. File names may
    // contain a percent sign followed by a digit, and this way such a name is left as it is.
    return QStringLiteral("The manuscript's pictures would replace %1 file(s) beside it that hold "
                          "something else: %2. Nothing was exported; choose another output "
                          "path, or move those files.")
        .arg(QString::number(replaced.size()), replaced.join(QStringLiteral(", ")));
}

McpToolResult exportManuscriptTool(Workspace& workspace, const QJsonObject& args)
{
    const QString formatName = wordText(args, QLatin1String("format"));
    const auto format = manuscriptFormatFromName(formatName);
    if (!format)
        return {false, QStringLiteral("Unknown format '%1'; use md, html, docx, epub, or rtf.")
                           .arg(formatName)};
    const QString output = trimmedText(args, QLatin1String("output_path"));
    if (output.isEmpty())
        return {false, QStringLiteral("export_manuscript needs \"output_path\" (relative = "
                                      "inside the project folder).")};
    const core::Project& project = *workspace.project();
    // Comes before the compile, so no text of the project is gathered for an export that will be
    // refused. The count covers the project as a whole and not the chosen audience: one excluded
    // document is enough to refuse, even if that audience would not see it.
    if (const int excluded = countAiExcludedDocuments(project); excluded > 0)
        return excludedDocumentsRefusal(excluded);

    ManuscriptCompileOptions options =
        compileOptions(workspace, trimmedText(args, QLatin1String("audience")));
    options.includeSynopses = args.value(QLatin1String("include_synopses")).toBool(false);
    // A file on its own cannot follow an embed marker, so the embedded content is put into the
    // text. The markers of excluded objects have to be gone by then, which is the work of the
    // bodyToMarkdown function in these options.
    options.expandEmbeds = true;
    const std::vector<ManuscriptSection> sections = collectManuscriptSections(project, options);
    // RTF is let through without sections because its writer also gets the title, author and
    // contact details, so there is something to write. For the other formats an empty compile is
    // reported as a failure and no file is made.
    if (sections.empty() && *format != ManuscriptFormat::Rtf)
        return {false, QStringLiteral("There is nothing to export for that selection yet.")};

    QString title = trimmedText(args, QLatin1String("title"));
    if (title.isEmpty())
        title = projectName(workspace);
    // A text export refers to its pictures by relative paths: they go beside it, as the
    // window's export writes them, so that the file shows them wherever it is read.
    const bool picturesBeside =
        *format == ManuscriptFormat::Markdown || *format == ManuscriptFormat::Html;
    // Stays empty for Word, EPUB and RTF, which switches off both the check before the write and
    // the copying after it.
    const std::vector<ManuscriptImage> images =
        picturesBeside ? readManuscriptImages(workspace.folderPath(), sections)
                       : std::vector<ManuscriptImage>();
    // Must run before writeOutput: the refusals tell the agent that nothing was exported, and that
    // holds only while the manuscript file has not been written.
    if (!images.empty()) {
        if (const auto problem = picturesBesideProblem(workspace, output, images))
            return {false, *problem};
    }
    QString path;
    QString error;
    // The manuscript is rendered as an argument of this call, so all its bytes exist before the
    // file is opened. On failure, error holds the reason and no pictures are written.
    if (!writeOutput(workspace, output,
                     renderManuscript(workspace, sections, *format, title, args), path, error))
        return {false, error};
    QString text = QStringLiteral("Exported the manuscript (%1 section(s)) to %2.")
                       .arg(QString::number(sections.size()), path)
                   + leftOutDocumentsNote(project, options);
    // Follows the manuscript because the pictures are placed relative to the path that writeOutput
    // resolved. If some fail, the call counts as failed although the text file exists, and the
    // message says both: with 5 pictures and 2 failures it reads "2 of its 5 picture(s)" and names
    // the two.
    if (!images.empty()) {
        const QStringList failed = writePicturesBeside(workspace.folderPath(), path, images);
        if (!failed.isEmpty())
            return {false, QStringLiteral("The manuscript was exported (%1 section(s)) to %2, but "
                                          "%3 of its %4 picture(s) could not be written beside "
                                          "it: %5.")
                               .arg(QString::number(sections.size()), path,
                                    QString::number(failed.size()),
                                    QString::number(images.size()),
                                    failed.join(QStringLiteral(", ")))};
    }
    return {true, text};
}

McpToolResult exportScreenplayTool(Workspace& workspace, const QJsonObject& args)
{
    const QString title = trimmedText(args, QLatin1String("document"));
    if (title.isEmpty())
        return {false, QStringLiteral("export_screenplay needs \"document\" (its title).")};
    const QString output = trimmedText(args, QLatin1String("output_path"));
    if (output.isEmpty())
        return {false, QStringLiteral("export_screenplay needs \"output_path\" (relative = "
                                      "inside the project folder).")};
    const QString formatName = wordText(args, QLatin1String("format"));
    const bool finalDraft =
        formatName == QLatin1String("fdx") || formatName == QLatin1String("finaldraft");
    // A missing format is allowed and means Fountain, so only a name that is neither empty nor
    // known is refused. This differs from export_manuscript, where the format must be given.
    if (!finalDraft && !formatName.isEmpty() && formatName != QLatin1String("fountain"))
        return {false, QStringLiteral("Unknown format '%1'; use fountain (default) or fdx.")
                           .arg(formatName)};
    QString error;
    const core::Document* document = findNamedObject<core::Document>(
        *workspace.project(), title, QStringLiteral("document"), false, error);
    if (!document)
        return {false, error};
    // The body is read as Fountain source below, so a document of another kind is turned away
    // rather than having its prose treated as a script.
    if (document->kind() != core::DocumentKind::Screenplay)
        return {false, QStringLiteral("'%1' is not a screenplay; set its kind to screenplay "
                                      "(update_document) before exporting.")
                           .arg(document->title())};
    // Fountain needs no conversion, as the body is written out as stored; only Final Draft goes
    // through the converter.
    const QString text = finalDraft ? fountainToFdx(document->body()) : document->body();
    const auto resolved = projectPath(workspace, output, PathUse::WriteFile);
    if (!resolved)
        return {false, resolved.error()};
    if (!writeExportFile(*resolved, text.toUtf8(), error))
        return {false, error};
    return {true, QStringLiteral("Exported the screenplay '%1' as %2 to %3.")
                      .arg(document->title(),
                           finalDraft ? QStringLiteral("Final Draft (.fdx)")
                                      : QStringLiteral("Fountain"),
                           *resolved)};
}

McpToolResult exportCodexTool(Workspace& workspace, const QJsonObject& args)
{
    const QString output = trimmedText(args, QLatin1String("output_path"));
    if (output.isEmpty())
        return {false, QStringLiteral("export_codex needs \"output_path\".")};
    const QString formatName = wordText(args, QLatin1String("format"));
    // Without a format the extension decides, ignoring case: "Bible.HTM" gives HTML and
    // "bible.txt" gives Markdown. A stated format wins over the extension, so "md" with
    // "bible.html" writes Markdown into that file.
    bool html = false;
    if (formatName.isEmpty())
        html = output.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)
               || output.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
    else if (formatName == QLatin1String("html"))
        html = true;
    else if (formatName != QLatin1String("md") && formatName != QLatin1String("markdown"))
        return {false, QStringLiteral("Unknown format '%1'; use md or html.").arg(formatName)};

    int excluded = 0;
    const std::vector<CodexEntry> entries = codexEntriesForAi(
        *workspace.project(), trimmedText(args, QLatin1String("audience")), excluded);
    if (entries.empty())
        return {false, QStringLiteral("There are no codex entities to export yet.")};
    // Both formats start from this Markdown. The HTML is rendered from it, so a change to the
    // entry layout shows in both.
    const QString markdown = codexEntryMarkdown(entries);
    const QString text =
        html ? htmlPageShell(QStringLiteral("World Bible"), QString(), markdownToHtml(markdown))
             : markdown;
    const auto resolved = projectPath(workspace, output, PathUse::WriteFile);
    if (!resolved)
        return {false, resolved.error()};
    QString error;
    if (!writeExportFile(*resolved, text.toUtf8(), error))
        return {false, error};
    return {true, QStringLiteral("Exported the world bible (%1 entities) to %2.")
                          .arg(QString::number(entries.size()), *resolved)
                      + excludedEntitiesNote(excluded)};
}

McpToolResult exportWebsiteTool(Workspace& workspace, const QJsonObject& args)
{
    const QString output = trimmedText(args, QLatin1String("output_dir"));
    if (output.isEmpty())
        return {false, QStringLiteral("export_website needs \"output_dir\".")};
    const core::Project& project = *workspace.project();
    if (const int excluded = countAiExcludedDocuments(project); excluded > 0)
        return excludedDocumentsRefusal(excluded);
    // Resolved as a folder to write into, not as a file, and before anything is compiled. All
    // later steps use this resolved path, including the containment test for the pages.
    const auto resolved = projectPath(workspace, output, PathUse::WriteFolder);
    if (!resolved)
        return {false, resolved.error()};
    const QString site = *resolved;
    // A site is written into a folder of its own: among someone's files, its pages would be
    // scattered and could replace theirs.
    if (const auto problem = siteFolderProblem(site))
        return {false, *problem};
    // mkpath creates missing parent folders and also succeeds when the folder already exists, so
    // exporting again into an earlier site is not stopped here. It follows the check above so that
    // a refused path leaves no new folder behind.
    if (!QDir().mkpath(site))
        return {false, QStringLiteral("Could not create the folder '%1'.").arg(site)};

    // Embeds are left to the site builder, which renders them as HTML; their libraries are
    // given to it rather than to the compile.
    ManuscriptCompileOptions options =
        compileOptions(workspace, trimmedText(args, QLatin1String("audience")));
    // Clearing the pointer affects only the compile. The body conversion set up in compileOptions
    // captured the libraries separately, so markers of excluded objects are still removed before
    // the site builder sees the text.
    options.libraries = nullptr;
    const std::vector<ManuscriptSection> sections = collectManuscriptSections(project, options);
    int excluded = 0;
    const std::vector<CodexEntry> entries = codexEntriesForAi(project, options.audience, excluded);
    QString title = trimmedText(args, QLatin1String("site_title"));
    if (title.isEmpty())
        title = projectName(workspace);
    const MountedLibraries* libraries = &workspace.libraries();
    // The function passed last turns embeds into HTML while the pages are built. It refers to the
    // project and libraries by reference and pointer, which is sound because the builder returns
    // finished pages within this call.
    const std::vector<WebPage> pages = buildManuscriptSite(
        sections, entries, {}, title, [&project, libraries](const QString& markdown) {
            return renderEmbedsForWebsite(&project, libraries, markdown);
        });

    // A page or image that is refused (its target leads out of the folder) or fails is
    // skipped; the reply names each, so that a partial site never reads as a whole one.
    int written = 0;
    QStringList unwritten;
    for (const WebPage& page : pages) {
        const QString path = QDir(site).filePath(page.fileName);
        QString ignored;
        // The containment test stands first, so a page whose target leaves the site folder is
        // never handed to the writer. The writer's error text is dropped: the reply lists the page
        // name whichever of the two tests failed.
        if (liesWithin(site, path) && writeExportFile(path, page.html.toUtf8(), ignored))
            ++written;
        else
            unwritten.append(page.fileName);
    }
    // Named as the text writes them: a picture the page cannot carry (an absolute path, one
    // that climbs out of the folder, a file: link) first, then one that is no picture of the
    // project's assets or failed to copy.
    QStringList uncopied;
    // These come from the sections, since an image refused by the renderer would not be found
    // among the sources in the finished pages. Collecting them here keeps them in the reply.
    for (const QString& refused : collectRefusedMarkdownImages(sections))
        uncopied.append(refused);
    // Works from the image sources in the built pages, so only pictures that the site refers to
    // are copied, not the whole store of assets.
    const SitePictures pictures =
        copySitePictures(workspace.folderPath(), site, collectHtmlImageSources(pages));
    const int copied = pictures.copied;
    uncopied += pictures.uncopied;
    QString text = QStringLiteral("Exported the website (%1 page(s), %2 image(s)) to %3.")
                       .arg(QString::number(written), QString::number(copied), site);
    if (!unwritten.isEmpty())
        text += QStringLiteral(" %1 page(s) were not written: %2.")
                    .arg(QString::number(unwritten.size()), unwritten.join(QStringLiteral(", ")));
    if (!uncopied.isEmpty())
        text += QStringLiteral(" %1 image(s) were not copied: %2.")
                    .arg(QString::number(uncopied.size()), uncopied.join(QStringLiteral(", ")));
    // Skipped pages and pictures do not make the call fail; the result is true and the text
    // carries the counts. With 10 pages of which one was refused, it reports 9 pages and then
    // names the missing one.
    return {true, text + leftOutDocumentsNote(project, options) + excludedEntitiesNote(excluded)};
}

} // namespace

// The server and workspace are taken by reference and handed to the registration helpers, so both
// should outlive the registered tools. The argument names in the schemas must match the strings
// the handlers read, as nothing in the compiler ties them together.
void registerExportTools(McpServer& server, Workspace& workspace)
{
    // Registered as a reading tool, so its handler receives a const project and no workspace. The
    // export tools need the workspace for its folder path and libraries.
    addReadingTool(
        server, workspace,
        toolDef("get_analytics",
                QStringLiteral("Compiles the manuscript-health report as Markdown: word "
                               "statistics, the dialogue/narration split, readability, "
                               "point-of-view balance, a style-issue summary, and world-coverage "
                               "counts (aggregates only -- no prose)."),
                toolSchema({})),
        [](const core::Project& project, const QJsonObject&) -> McpToolResult {
            return {true, manuscriptHealthReport(project)};
        });

    // The last list names the required arguments. The handler still tests both itself and answers
    // with its own message when one is empty, so the two places have to change together.
    addWorkspaceTool(
        server, workspace,
        toolDef("export_manuscript",
                QStringLiteral(
                    "Compiles and writes the manuscript to output_path (relative = inside the "
                    "project folder) as md, html, docx, epub, or rtf (standard \"Shunn\" "
                    "manuscript; give author/contact/pen_name). Optional audience and "
                    "include_synopses. Refused while any document is marked \"Exclude from "
                    "AI\"."),
                toolSchema(
                    {{QStringLiteral("format"),
                      stringProperty(QStringLiteral("md, html, docx, epub, or rtf."))},
                     {QStringLiteral("output_path"),
                      stringProperty(QStringLiteral("Where to write the file."))},
                     {QStringLiteral("audience"),
                      stringProperty(QStringLiteral("Export only this audience's view."))},
                     {QStringLiteral("include_synopses"),
                      booleanProperty(QStringLiteral("Emit each document's synopsis."))},
                     {QStringLiteral("title"),
                      stringProperty(QStringLiteral("The book title (default: project name)."))},
                     {QStringLiteral("author"),
                      stringProperty(QStringLiteral("rtf only: the author's legal name."))},
                     {QStringLiteral("contact"),
                      stringProperty(QStringLiteral("rtf only: the title-page contact block."))},
                     {QStringLiteral("pen_name"),
                      stringProperty(QStringLiteral("rtf only: the byline pen name."))}},
                    {QStringLiteral("format"), QStringLiteral("output_path")})),
        exportManuscriptTool);

    // The format is left out of the required list to match the handler, which falls back to
    // Fountain.
    addWorkspaceTool(
        server, workspace,
        toolDef("export_screenplay",
                QStringLiteral("Exports one screenplay document to output_path as Fountain "
                               "(default) or Final Draft (.fdx). The document's kind must be "
                               "screenplay; its body is Fountain source."),
                toolSchema({{QStringLiteral("document"),
                             stringProperty(QStringLiteral("The screenplay document's title."))},
                            {QStringLiteral("format"),
                             stringProperty(QStringLiteral("fountain (default) or fdx."))},
                            {QStringLiteral("output_path"),
                             stringProperty(QStringLiteral(
                                 "Where to write the file (relative = in the project "
                                 "folder)."))}},
                           {QStringLiteral("document"), QStringLiteral("output_path")})),
        exportScreenplayTool);

    // Takes a folder where the other exports take a file, hence output_dir. The description also
    // tells the agent what is refused and what is omitted, so it should change whenever the
    // handler's rules do.
    addWorkspaceTool(
        server, workspace,
        toolDef("export_website",
                QStringLiteral("Builds the browsable static website (index with client-side "
                               "search, chapter pages, and the world-bible codex pages) into "
                               "output_dir. Optional audience and site_title. Refused while any "
                               "document is marked \"Exclude from AI\"; excluded entities are "
                               "omitted. Map pages need the desktop exporter and are not "
                               "generated here."),
                toolSchema({{QStringLiteral("output_dir"),
                             stringProperty(QStringLiteral("The folder to write the site into."))},
                            {QStringLiteral("audience"),
                             stringProperty(QStringLiteral("Publish only this audience's view."))},
                            {QStringLiteral("site_title"),
                             stringProperty(QStringLiteral(
                                 "The site title (default: project name)."))}},
                           {QStringLiteral("output_dir")})),
        exportWebsiteTool);

    // Only the output path is required, since the handler can take the format from its extension.
    addWorkspaceTool(
        server, workspace,
        toolDef("export_codex",
                QStringLiteral("Compiles the codex world bible to output_path as md or html "
                               "(chosen by \"format\" or the file extension). Optional audience. "
                               "Entities marked \"Exclude from AI\" are omitted."),
                toolSchema({{QStringLiteral("output_path"),
                             stringProperty(QStringLiteral("Where to write the file."))},
                            {QStringLiteral("format"),
                             stringProperty(QStringLiteral("md or html."))},
                            {QStringLiteral("audience"),
                             stringProperty(QStringLiteral("Export only this audience's view."))}},
                           {QStringLiteral("output_path")})),
        exportCodexTool);
}

} // namespace ks::app::projecttools
