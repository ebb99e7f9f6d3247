// The import_file tool: a file or folder written by another writing tool (plain text or
// Markdown, an Obsidian vault, a Notion export, yWriter, Scrivener, Word, Manuskript) filed
// into the manuscript, or a BibTeX file added to the sources, as one undo step. The kind is
// told by "format" or detected from the folder's contents or the file's suffix.

#include "app/formats/docximport.h"
#include "app/formats/importfolder.h"
#include "app/formats/manuskriptimport.h"
#include "app/formats/notionimport.h"
#include "app/formats/obsidianimport.h"
#include "app/formats/plaintextimport.h"
#include "app/formats/scrivenerimport.h"
#include "app/formats/ywriterimport.h"
#include "core/objectcommands.h"
#include "core/undostack.h"
#include "mcp/server/projectpaths.h"
#include "mcp/tools/project/projectsupport.h"
#include "mcp/tools/project/projecttools.h"
#include "mcp/tools/project/sourcetools.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <optional>

namespace ks::app::projecttools {

namespace {

// Brings outside writing into the open project. The function registered here hands each call to
// importFileTool, which resolves the path, settles on a kind from "format" or from one of the two
// detectors, and then splits: BibTeX text goes straight to the source library, while the other
// kinds go through runImport. That returns an ImportOutcome holding either an error or the
// documents to add, and importFileTool pushes one add command per document. Reading and converting
// are finished before the first push, so a refused manuscript import leaves the project as it was.
enum class ImportKind { PlainText, Obsidian, YWriter, Scrivener, Word, Notion, Manuskript, BibTeX };

// What runImport hands back. A non-empty error decides the result whatever else is set; no error
// and no objects means the importer found nothing, which importFileTool reports in its own words.
struct ImportOutcome
{
    // Kept in the importer's order. The title of the first is what the report names as the place
    // the import was filed under.
    std::vector<std::unique_ptr<core::Document>> objects;
    QString error;
    QString sourceLabel;
    // What the import left out, one sentence each.
    QStringList omissions;
};

// Matches whole names exactly and does no case folding of its own. A name added here also belongs
// in the "Unknown import format" message and in the tool's schema text, which list the accepted
// words by hand.
std::optional<ImportKind> importKindFromName(const QString& name)
{
    if (name == QLatin1String("text") || name == QLatin1String("plain-text")
        || name == QLatin1String("txt"))
        return ImportKind::PlainText;
    if (name == QLatin1String("obsidian"))
        return ImportKind::Obsidian;
    if (name == QLatin1String("ywriter"))
        return ImportKind::YWriter;
    if (name == QLatin1String("scrivener"))
        return ImportKind::Scrivener;
    if (name == QLatin1String("word") || name == QLatin1String("docx"))
        return ImportKind::Word;
    if (name == QLatin1String("notion"))
        return ImportKind::Notion;
    if (name == QLatin1String("manuskript"))
        return ImportKind::Manuskript;
    if (name == QLatin1String("bibtex") || name == QLatin1String("bib"))
        return ImportKind::BibTeX;
    return std::nullopt;
}

// The phrase that follows "from" in the report, which is why most carry their own article:
// "Imported 12 document(s) from the Obsidian vault into the manuscript under ...".
QString sourceLabel(ImportKind kind)
{
    switch (kind) {
    case ImportKind::PlainText: return QStringLiteral("plain text");
    case ImportKind::Obsidian: return QStringLiteral("the Obsidian vault");
    case ImportKind::YWriter: return QStringLiteral("the yWriter project");
    case ImportKind::Scrivener: return QStringLiteral("the Scrivener project");
    case ImportKind::Word: return QStringLiteral("the Word document");
    case ImportKind::Notion: return QStringLiteral("the Notion export");
    case ImportKind::Manuskript: return QStringLiteral("the Manuskript project");
    // A BibTeX file never gets as far as this report, since importFileTool handles it before
    // runImport; the case falls through to the empty string below.
    case ImportKind::BibTeX: break;
    }
    return {};
}

// The first rule that holds: a Manuskript marker, a Scrivener package, a Notion page name
// (a blank and 32 lower-case hex digits), Markdown anywhere (an Obsidian vault).
std::optional<ImportKind> detectFolderImportKind(const QDir& folder, QString& error)
{
    // Lists files and folders alike, hidden ones included, but only this one level. The loops
    // below reuse the list, so the folder is read once for them.
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        if (entry.fileName() == QLatin1String("MANUSKRIPT"))
            return ImportKind::Manuskript;
    // The absolute path gives the folder's real name even when the QDir was built from a relative
    // path such as ".".
    if (QFileInfo(folder.absolutePath()).fileName().endsWith(QLatin1String(".scriv"),
                                                             Qt::CaseInsensitive))
        return ImportKind::Scrivener;
    // A package whose folder lost its .scriv ending is still recognised by the project file
    // directly inside it.
    for (const QFileInfo& entry : entries)
        if (entry.isFile()
            && entry.fileName().endsWith(QLatin1String(".scrivx"), Qt::CaseInsensitive))
            return ImportKind::Scrivener;
    // Static, so the pattern is built once. completeBaseName() drops just the last suffix, so
    // "Plot 0123456789abcdef0123456789abcdef.md" is tested without ".md" and the digits stand at
    // the end, where the pattern wants them. This rule must come before the Markdown ones, because
    // such a page is an .md file too and would otherwise be taken for a vault.
    static const QRegularExpression notionId(QStringLiteral("\\s[0-9a-f]{32}$"));
    for (const QFileInfo& entry : entries)
        if (notionId.match(entry.completeBaseName()).hasMatch())
            return ImportKind::Notion;
    for (const QFileInfo& entry : entries)
        if (entry.suffix().compare(QLatin1String("md"), Qt::CaseInsensitive) == 0)
            return ImportKind::Obsidian;
    // Looks for Markdown further down, for vaults that keep their notes in subfolders. It comes
    // last because it may walk the whole tree; the iterator stops at the first match, and one is
    // enough.
    QDirIterator below(folder.absolutePath(), {QStringLiteral("*.md")}, QDir::Files,
                       QDirIterator::Subdirectories);
    if (below.hasNext())
        return ImportKind::Obsidian;
    // Reached when no rule held, for example for a folder with nothing but .txt files. The error
    // is written on this path alone.
    error = QStringLiteral("Could not tell what to import from that folder; pass \"format\" "
                           "(obsidian, notion, manuskript, or scrivener).");
    return std::nullopt;
}

// Goes by the last suffix only, in lower case: "draft.v2.DOCX" gives "docx" and so Word. A file
// with no suffix ends in the error at the bottom, and the caller can still name the kind with
// "format".
std::optional<ImportKind> detectFileImportKind(const QFileInfo& file, QString& error)
{
    const QString suffix = file.suffix().toLower();
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("text")
        || suffix == QLatin1String("md"))
        return ImportKind::PlainText;
    if (suffix == QLatin1String("yw7") || suffix == QLatin1String("yw6"))
        return ImportKind::YWriter;
    if (suffix == QLatin1String("docx"))
        return ImportKind::Word;
    // This file lies inside the Scrivener package; runImport later passes the folder around it to
    // the importer.
    if (suffix == QLatin1String("scrivx"))
        return ImportKind::Scrivener;
    if (suffix == QLatin1String("bib"))
        return ImportKind::BibTeX;
    // Manuskript's single-file project, or the marker beside its folder.
    if (suffix == QLatin1String("msk"))
        return ImportKind::Manuskript;
    error = QStringLiteral("Unsupported file type '.%1'; supported: .txt/.md, .yw7/.yw6, .docx, "
                           ".scrivx, .msk, .bib (or pass \"format\").")
                .arg(suffix);
    return std::nullopt;
}

// Runs the importer of a manuscript kind on the file or folder at the path.
ImportOutcome runImport(ImportKind kind, const QFileInfo& source)
{
    ImportOutcome outcome;
    outcome.sourceLabel = sourceLabel(kind);
    const QString path = source.absoluteFilePath();
    // A failed read is stored in the outcome, so a case that gets nullopt just skips its importer
    // and the error travels back by itself.
    const auto readText = [&outcome, &path]() -> std::optional<QString> {
        auto text = readUtf8TextFile(path);
        if (!text) {
            outcome.error = text.error();
            return std::nullopt;
        }
        return std::move(*text);
    };
    // The importer's own refusal names the file; what it left out goes with the report.
    const auto take = [&outcome, &path](ImportedManuscript imported) {
        if (!imported.refusal.isEmpty()) {
            // The full stop is added here, so a refusal is worded as a phrase without one. The
            // objects stay empty on this path.
            outcome.error =
                QStringLiteral("Could not import '%1': %2.").arg(path, imported.refusal);
            return;
        }
        outcome.objects = std::move(imported.documents);
        outcome.omissions = std::move(imported.omissions);
    };
    switch (kind) {
    case ImportKind::PlainText:
        if (const auto text = readText()) {
            ImportedManuscript imported = importPlainText(*text, source.completeBaseName());
            // Text that yields nothing leaves both the objects and the error empty, and
            // importFileTool then answers "Nothing could be imported".
            if (!importedNothing(imported)) {
                outcome.objects = std::move(imported.documents);
                outcome.omissions = std::move(imported.omissions);
            }
        }
        break;
    case ImportKind::Obsidian:
    case ImportKind::Notion:
        outcome.objects = (kind == ImportKind::Obsidian ? importObsidian(path)
                                                        : importNotion(path))
                              .documents;
        // The top document alone means no page was found.
        if (outcome.objects.size() <= 1) {
            // Applies to 0 or 1 documents; with 2, the top document and one page, the import goes
            // on. Clearing keeps the lone top document from travelling along with an error.
            outcome.objects.clear();
            outcome.error =
                QStringLiteral("No Markdown (.md) pages were found in '%1'.").arg(path);
        }
        break;
    case ImportKind::YWriter:
        if (const auto text = readText())
            take(importYWriter(*text));
        break;
    case ImportKind::Scrivener:
        // The importer wants the package folder. Given "Novel.scriv/Novel.scrivx" this passes
        // "Novel.scriv"; given the folder itself, it passes that.
        take(importScrivener(source.isDir() ? path : source.absolutePath()));
        break;
    case ImportKind::Word:
        take(importDocx(path));
        break;
    case ImportKind::Manuskript:
        take(importManuskript(path));
        // A refusal has to win here: it also leaves the objects empty, so without this test one of
        // the two messages below would overwrite the real reason.
        if (!outcome.error.isEmpty())
            break;
        // An empty result without a refusal has two readings, told apart here: the older
        // single-file format, for which the user gets a way forward, or no Manuskript project at
        // all.
        if (outcome.objects.empty() && isOlderManuskriptFile(path))
            outcome.error = QStringLiteral("'%1' is a Manuskript project in the older "
                                           "single-file format, which cannot be imported; open "
                                           "it in a current Manuskript and save it to convert "
                                           "it.")
                                .arg(path);
        else if (outcome.objects.empty())
            outcome.error = QStringLiteral("'%1' is not a Manuskript project (no MANUSKRIPT "
                                           "file).")
                                .arg(path);
        break;
    case ImportKind::BibTeX:
        break;
    }
    return outcome;
}

// The checks run from cheap to costly, and each failure returns before anything is pushed on the
// stack. From the resolved path on, messages quote that path and not the one the caller typed.
McpToolResult importFileTool(core::Project& project, core::UndoStack& stack,
                             Workspace& workspace, const QJsonObject& args)
{
    const QString given = trimmedText(args, QLatin1String("path"));
    if (given.isEmpty())
        return {false, QStringLiteral("import_file needs \"path\".")};
    const auto resolved = projectPath(workspace, given, PathUse::Read);
    if (!resolved)
        return {false, resolved.error()};
    const QString path = *resolved;
    const QFileInfo source(path);
    if (!source.exists())
        return {false, QStringLiteral("'%1' does not exist.").arg(path)};
    if (const auto problem = notRegularFileProblem(path))
        return {false, *problem};

    std::optional<ImportKind> kind;
    QString error;
    // A given format skips detection entirely and is not compared with the suffix. A file
    // "draft.log" fails detection, but with "text" it is read as plain text.
    if (const QString format = wordText(args, QLatin1String("format")); !format.isEmpty()) {
        kind = importKindFromName(format);
        if (!kind)
            return {false, QStringLiteral("Unknown import format '%1'; use text, obsidian, "
                                          "ywriter, scrivener, word, notion, manuskript, or "
                                          "bibtex.")
                               .arg(format)};
    } else {
        kind = source.isDir() ? detectFolderImportKind(QDir(path), error)
                              : detectFileImportKind(source, error);
        if (!kind)
            return {false, error};
    }

    // Handled apart because it yields sources and not manuscript documents, so there is no
    // ImportOutcome to fill.
    if (*kind == ImportKind::BibTeX) {
        const auto text = readUtf8TextFile(path);
        if (!text)
            return {false, text.error()};
        return addSourcesFromBibTeX(project, stack, *text, u'\'' + path + u'\'');
    }
    ImportOutcome outcome = runImport(*kind, source);
    if (!outcome.error.isEmpty())
        return {false, outcome.error};
    // Also guards the front() call below, which needs at least one document.
    if (outcome.objects.empty())
        return {false, QStringLiteral("Nothing could be imported from '%1'.").arg(path)};
    // Read before the loop, which moves the documents out and leaves the vector's pointers without
    // them.
    const QString topTitle = outcome.objects.front()->title();
    const auto count = outcome.objects.size();
    // One command per document, in the importer's order. No grouping happens in this function, so
    // the single undo step rests on the editing wrapper it is registered through.
    for (auto& document : outcome.objects)
        stack.push(std::make_unique<core::AddObjectCommand>(&project, std::move(document)));
    QString report = QStringLiteral("Imported %1 document(s) from %2 into the manuscript under "
                                    "'%3'.")
                         .arg(QString::number(count), outcome.sourceLabel, topTitle);
    // Each omission is a full sentence, so a blank is all that is needed to join it to the report.
    for (const QString& omission : outcome.omissions)
        report += u' ' + omission;
    return {true, report};
}

} // namespace

// Registered as an editing tool, since the handler needs the project and its undo stack. Only
// "path" is required; leaving out "format" is what starts the detection.
void registerImportTool(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    addWorkspaceEditingTool(
        server, workspace, log,
        toolDef("import_file",
                QStringLiteral("Imports an external file or folder into the manuscript as one "
                               "undo step: plain text / Markdown, an Obsidian vault, a Notion "
                               "export, yWriter (.yw6/.yw7), a Scrivener project, a Word "
                               "document (.docx), a Manuskript project, or BibTeX (.bib, into "
                               "the source library). \"format\" overrides auto-detection."),
                toolSchema({{QStringLiteral("path"),
                             stringProperty(QStringLiteral("The file or folder to import."))},
                            {QStringLiteral("format"),
                             stringProperty(QStringLiteral(
                                 "text, obsidian, ywriter, scrivener, word, notion, "
                                 "manuskript, or bibtex (omit to auto-detect)."))}},
                           {QStringLiteral("path")})),
        QStringLiteral("MCP: import file"), importFileTool);
}

} // namespace ks::app::projecttools
