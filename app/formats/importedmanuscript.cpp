/*
 * Makes blank documents for importers, words the reports of what was lost, and runs the shared
 * ending of a Markdown folder import. importMarkdownFolder reads the notes, has the caller's
 * function build documents from them, then completes that same record. Omissions are only
 * appended, so what the builder noted stays ahead of the folder and title sentences.
 */
#include "app/formats/importedmanuscript.h"

#include "app/formats/importfolder.h"

#include <QXmlStreamReader>

namespace ks::app {

std::unique_ptr<core::Document> newProseDocument(const QString& title)
{
    return std::make_unique<core::Document>(core::ContentId::generate(),
                                            core::DocumentKind::Prose, title);
}

std::unique_ptr<core::Document> newNote(const QString& title)
{
    return std::make_unique<core::Document>(core::ContentId::generate(),
                                            core::DocumentKind::Note, title);
}

QString xmlDamage(const QXmlStreamReader& xml)
{
    if (!xml.hasError())
        return {};
    // Final full stops go because " at line <n>" follows the reason within the same sentence.
    QString reason = xml.errorString().trimmed();
    while (reason.endsWith(u'.'))
        reason.chop(1);
    // Also reached when the reader's message consisted of nothing but full stops.
    if (reason.isEmpty())
        reason = QStringLiteral("the XML is not well-formed");
    return QStringLiteral("%1 at line %2").arg(reason).arg(xml.lineNumber());
}

QString itemCount(std::size_t count, const QString& singular, const QString& plural)
{
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}

QString tooDeepOmission(std::size_t count, const QString& singular, const QString& plural)
{
    return QStringLiteral("%1 nested deeper than %2 levels %3 left out.")
        .arg(itemCount(count, singular, plural))
        .arg(kMaxImportNesting)
        .arg(count == 1 ? QStringLiteral("was") : QStringLiteral("were"));
}

void shortenLongTitles(ImportedManuscript& imported)
{
    std::size_t shortened = 0;
    for (const auto& document : imported.documents) {
        if (document->title().size() <= kMaxImportedTitleLength)
            continue;
        // One place is kept for the ellipsis: of 1000 UTF-16 units, 999 stay. If the last of those
        // is a high surrogate, 998 stay and the title ends up 999 long.
        qsizetype cut = kMaxImportedTitleLength - 1;
        // Never between the halves of a surrogate pair.
        if (document->title().at(cut - 1).isHighSurrogate())
            --cut;
        document->setTitle(document->title().left(cut) + QChar(0x2026));
        ++shortened;
    }
    if (shortened > 0)
        imported.omissions << QStringLiteral("%1 longer than %2 characters %3 cut short.")
                                  .arg(itemCount(shortened, QStringLiteral("title"),
                                                 QStringLiteral("titles")))
                                  .arg(kMaxImportedTitleLength)
                                  .arg(shortened == 1 ? QStringLiteral("was")
                                                      : QStringLiteral("were"));
}

ImportedManuscript importMarkdownFolder(
    const QString& folderPath,
    const std::function<ImportedManuscript(const std::vector<ImportFile>&, const QString&)>&
        build)
{
    // Filled while the arguments of build are evaluated, so it is complete before the count below
    // is taken.
    QStringList notEntered;
    ImportedManuscript result =
        build(readImportFiles(folderPath, {QStringLiteral("*.md")}, &notEntered),
              folderOwnName(folderPath));
    if (!notEntered.isEmpty())
        result.omissions << foldersNotEnteredOmission(notEntered.size(), QStringLiteral("folder"),
                                                      QStringLiteral("folders"));
    shortenLongTitles(result);
    return result;
}

} // namespace ks::app
