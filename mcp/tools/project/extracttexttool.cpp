// The extract_document_text tool: the plain text of a PDF, Word, text or Markdown file, so
// that an agent can read a manuscript and build the project from it with the other tools.
// It reads document text only, and only from files inside the project folder.

#include "app/formats/docximport.h"
#include "app/formats/importfolder.h"
#include "app/formats/pdftext.h"
#include "mcp/server/projectpaths.h"
#include "mcp/tools/project/projectsupport.h"
#include "mcp/tools/project/projecttools.h"

#include <QFileInfo>

#include <expected>

namespace ks::app::projecttools {

namespace {

// Each imported section as "# title", a blank line and its body (no heading for an empty
// title); sections with no text left out, the others trimmed and joined by blank lines. A
// file that is no readable Word document gives why; text that stops part-way at damage gives
// what stood before it, and `damage` learns where and why it stopped.
std::expected<QString, QString> docxPlainText(const QString& path, QString& damage)
{
    const ImportedManuscript imported = importDocx(path, &damage);
    if (!imported.refusal.isEmpty())
        return std::unexpected(
            QStringLiteral("Could not read '%1': %2.").arg(path, imported.refusal));
    QStringList pieces;
    for (const auto& document : imported.documents) {
        QString text = document->body();
        if (!document->title().isEmpty())
            text.prepend(QStringLiteral("# %1\n\n").arg(document->title()));
        text = text.trimmed();
        if (!text.isEmpty())
            pieces.append(text);
    }
    return pieces.join(QStringLiteral("\n\n"));
}

McpToolResult extractDocumentTextTool(const Workspace& workspace, const QJsonObject& args)
{
    const QString given = trimmedText(args, QLatin1String("path"));
    if (given.isEmpty())
        return {false, QStringLiteral("extract_document_text needs \"path\".")};
    const auto resolved = projectPath(workspace, given, PathUse::Read);
    if (!resolved)
        return {false, resolved.error()};
    const QFileInfo file(*resolved);
    if (const auto problem = notRegularFileProblem(*resolved))
        return {false, *problem};
    if (!file.isFile())
        return {false, QStringLiteral("No file exists at '%1'.").arg(given)};

    const QString suffix = file.suffix().toLower();
    QString text;
    // Where a damaged file's text stopped: what is returned is only what stood before.
    QString cutShort;
    if (suffix == QLatin1String("pdf")) {
        // A PDF that cannot be read, or has no text layer, has no text; one too large says so.
        const auto pages = readPdfPages(file.absoluteFilePath());
        if (!pages && !pages.error().isEmpty())
            return {false, pages.error()};
        if (pages)
            text = pages->join(QStringLiteral("\n\n"));
    } else if (suffix == QLatin1String("docx")) {
        if (file.size() > kMaxDocxFileSize)
            return {false, fileTooLargeMessage(file.absoluteFilePath(), file.size(),
                                               kMaxDocxFileSize, QStringLiteral("Word documents"))};
        QString damage;
        const auto read = docxPlainText(file.absoluteFilePath(), damage);
        if (!read)
            return {false, read.error()};
        text = *read;
        if (!damage.isEmpty())
            cutShort = QStringLiteral("Cut short: the text of %1 (word/document.xml) is damaged "
                                      "(%2); what came after that place could not be read and "
                                      "is not below.\n\n")
                           .arg(file.fileName(), damage);
    } else if (suffix == QLatin1String("txt") || suffix == QLatin1String("text")
               || suffix == QLatin1String("md") || suffix == QLatin1String("markdown")) {
        const auto read = readUtf8TextFile(file.absoluteFilePath());
        if (!read)
            return {false, read.error()};
        text = *read;
    } else {
        return {false, QStringLiteral("extract_document_text reads .pdf, .docx, and .txt/.md "
                                      "files; '%1' is a .%2. Attach other formats to the "
                                      "conversation directly.")
                           .arg(file.fileName(), suffix)};
    }
    if (text.trimmed().isEmpty())
        return {false, QStringLiteral("No extractable text was found in '%1' (a scanned-image "
                                      "PDF has no text layer, and OCR is not available).")
                           .arg(file.fileName())};
    // Said first, so that a part is never taken for the whole.
    return {true, cutShort
                      + QStringLiteral("Text of %1 (%2 characters):\n\n")
                            .arg(file.fileName(), QString::number(text.size()))
                      + text};
}

} // namespace

void registerExtractTextTool(McpServer& server, Workspace& workspace)
{
    addWorkspaceTool(
        server, workspace,
        toolDef("extract_document_text",
                QString::fromUtf8(
                    "Returns the plain text of a document file on disk \u2014 a PDF, a Word "
                    ".docx, or a .txt/.md \u2014 so you can read a manuscript and build a "
                    "project from it (create entities for its characters/places/items, add its "
                    "timeline events, bring in its chapters) using the create_* tools. This "
                    "does NOT run the app's automatic conversion; you are the intelligence. "
                    "Reads document text only, never other files."),
                toolSchema({{QStringLiteral("path"),
                             stringProperty(QStringLiteral(
                                 "The .pdf, .docx, or .txt/.md file to read."))}},
                           {QStringLiteral("path")})),
        extractDocumentTextTool);
}

} // namespace ks::app::projecttools
