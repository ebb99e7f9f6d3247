// Routing every classified file of a conversion: to import without AI, to the assets, or
// into the text pool of the AI stage that handles its kind, asking about ambiguous files.

#include "app/conversion/conversionrun.h"

#include "app/conversion/stagereading.h"
#include "app/conversion/textextraction.h"

#include <QDir>
#include <QFileInfo>

namespace ks::app {

namespace {

// Text files larger than this are read only this far: at most 64 chunks reach the model, so
// the rest could never be used, and a huge file must not exhaust memory.
constexpr qint64 maxTextBytes = 16 * 1024 * 1024;

} // namespace

// Used for reading only: the proposal and the text pools keep the relative path.
QString ConversionRun::absolutePath(const QString& relative) const
{
    return QDir(folder).filePath(relative);
}

// The switch has no default, so a new FileKind without a case here would be neither imported nor
// logged.
void ConversionRun::routeFile(const ClassifiedFile& file)
{
    const QString& path = file.path;
    const QString ingest = QStringLiteral("Ingest");
    switch (file.kind) {
    case FileKind::Notes:
    case FileKind::Chronology:
        // Notes are used twice, as a document to import and as material for the AI stages. The
        // import entry stands even if addTextSource then skips the file.
        proposal.documentFiles.append(path);
        addTextSource(notesSources, path);
        break;
    case FileKind::Screenplay:
        proposal.screenplayFiles.append(path);
        log(ingest, QStringLiteral("%1: screenplay, imported directly.").arg(path));
        break;
    case FileKind::Image:
        images.append(path);
        proposal.assetFiles.append(path);
        break;
    case FileKind::MapImage:
        askAboutMapImage(path);
        break;
    case FileKind::Table:
        proposal.tableFiles.append(path);
        log(ingest,
            QStringLiteral("%1: tabular data, ingested as a spreadsheet without AI.").arg(path));
        break;
    case FileKind::Pdf:
        routePdf(path);
        break;
    case FileKind::Lexicon:
    case FileKind::StatBlock:
    case FileKind::RandomTable:
        // These files, like the task lists and bibliographies below, enter only a text pool and no
        // import list, so their content reaches the proposal through the AI stages.
        addTextSource(gameSources, path);
        break;
    case FileKind::TaskList:
    case FileKind::Bibliography:
        addTextSource(longTailSources, path);
        break;
    case FileKind::Other:
        proposal.noteFiles.append(path);
        log(ingest, QStringLiteral("%1: unclassifiable, imported as a plain Note.").arg(path));
        break;
    }
}

void ConversionRun::askAboutMapImage(const QString& path)
{
    ConversionQuestion question;
    question.title = path;
    question.text = QStringLiteral("How should this map-like image be used?");
    question.options = {QStringLiteral("Use it as a map backdrop"),
                        QStringLiteral("Keep it as gallery art")};
    question.recommended = 0;
    question.answer = -1;
    // Without a valid answer the recommended option 0 is used, so the image becomes a map
    // backdrop.
    const int answer = ask(question);
    images.append(path);
    proposal.assetFiles.append(path);
    // The test relies on the order of question.options, where index 0 is the backdrop. Whatever
    // the answer, the image is already listed as an image and an asset; only the intended use
    // differs.
    if (answer == 0)
        mapBackdrops.append(path);
    else
        galleryArt.append(path);
}

void ConversionRun::routePdf(const QString& path)
{
    const QString absolute = absolutePath(path);
    ConversionQuestion question = makePdfQuestion(path, pdfPageCount(absolute));
    // Asking comes before extraction, so a PDF wanted only as a reference is never searched for
    // text.
    if (isReferenceAnswer(ask(question))) {
        keepPdfAsReference(path);
        return;
    }
    QString error;
    // Trimming makes a PDF that yields nothing but white space count as having no text.
    const QString text = extractDocumentText(absolute, &error).trimmed();
    const QString pdfs = QStringLiteral("PDFs");
    if (!text.isEmpty()) {
        proposal.pdfTexts.emplace_back(path, text);
        log(pdfs, QStringLiteral("%1: text extracted for conversion.").arg(path));
        // Passing the extracted text along keeps addTextSource from reading the PDF from disk as
        // if it were a text file.
        addTextSource(notesSources, path, text);
        return;
    }
    // An empty error means that extraction worked but found nothing. Otherwise the error text
    // itself opens the log line, in place of the path.
    if (error.isEmpty())
        log(pdfs,
            QStringLiteral("%1: no text layer, so it is kept as a reference instead.").arg(path));
    else
        log(pdfs, QStringLiteral("%1; kept as a reference instead.").arg(error));
    keepPdfAsReference(path);
}

void ConversionRun::keepPdfAsReference(const QString& path)
{
    ProposedSource source = sourceForPdf(path);
    // Two PDFs that give the same source title share one source, yet each file is still added to
    // the assets and logged.
    if (insertIfNew(sourceTitles, source.title))
        proposal.sources.push_back(std::move(source));
    proposal.assetFiles.append(path);
    log(QStringLiteral("PDFs"),
        QStringLiteral("%1: kept as a reference (imported asset + research Source).").arg(path));
}

void ConversionRun::addTextSource(std::vector<TextSource>& pool, const QString& path,
                                  const QString& text)
{
    TextLoss loss;
    // Text handed in is used as it is and leaves loss empty; only a read from disk is cut at
    // maxTextBytes and can report a refusal.
    const QString material =
        text.isEmpty() ? readConvertibleText(absolutePath(path), maxTextBytes, &loss) : text;
    QStringList chunks = chunkText(material, options.chunkSize);
    const QString ingest = QStringLiteral("Ingest");
    // Has to come before the test for empty chunks, since a refused file has no text either and
    // would be logged without its real reason.
    if (!loss.refusal.isEmpty()) {
        log(ingest, QStringLiteral("%1 could not be read: %2; the AI stages skipped it.")
                        .arg(path, loss.refusal));
        return;
    }
    if (chunks.isEmpty()) {
        log(ingest, QStringLiteral("%1: no readable text, so the AI stages skipped it.").arg(path));
        return;
    }
    // A file of 100 chunks keeps its first 64, and the log says so.
    if (chunks.size() > maxChunksPerFile) {
        chunks = chunks.mid(0, maxChunksPerFile);
        log(ingest, QStringLiteral("%1: very large; only the first %2 chunks feed the AI stages.")
                        .arg(path, QString::number(maxChunksPerFile)));
    }
    // An entry in a pool therefore has at least one chunk and at most maxChunksPerFile.
    pool.push_back({path, chunks});
}

} // namespace ks::app
