// Applying the files a conversion routed to the manuscript without AI: text files and PDF
// texts as prose documents, screenplays, and notes; game-master-only files are restricted to
// the game master's audience.

#include "app/conversion/conversionapplier.h"

#include "app/conversion/fileclassification.h"
#include "app/formats/fdx.h"
#include "app/formats/fountain.h"
#include "app/formats/plaintextimport.h"
#include "core/document.h"
#include "core/planning.h"
#include "core/project.h"

namespace ks::app {

// Collects the keys of the game master's files and makes sure their audience exists. It has to run
// before applyDocuments, because addTextDocuments and addNote look in gmOnlyKeys to decide whether
// to restrict a document.
void ConversionApplier::ensureGmAudience()
{
    for (const auto& entry : proposal.gmOnlyFiles)
        gmOnlyKeys.insert(applyKey(entry.first));
    if (proposal.gmOnlyFiles.empty())
        return;
    const std::vector<QString>& audiences = project.audiences();
    const bool present =
        std::any_of(audiences.cbegin(), audiences.cend(), [this](const QString& audience) {
            // An audience that differs only in upper or lower case counts as present, so no second
            // one is queued.
            return audience.compare(options.gmAudience, Qt::CaseInsensitive) == 0;
        });
    if (present)
        return;
    // The command takes the complete list, so the existing audiences are copied and the new one is
    // put at the end.
    std::vector<QString> updated = audiences;
    updated.push_back(options.gmAudience);
    commands.push_back(std::make_unique<core::SetAudiencesCommand>(&project, std::move(updated)));
}

// Imports text files first, then PDF texts, screenplays and notes. A file that cannot be used is
// skipped and the loop goes on with the next.
void ConversionApplier::applyDocuments()
{
    for (const QString& path : proposal.documentFiles) {
        TextLoss loss;
        const QString text = readSourceText(path, &loss);
        // A true result drops the file here, before the blank-text check could add its own
        // message.
        if (reportLoss(path, loss))
            continue;
        if (text.trimmed().isEmpty()) {
            skip(QStringLiteral("'%1' could not be read; the document import was skipped.")
                     .arg(path));
            continue;
        }
        addTextDocuments(path, text);
    }
    // These texts are already in the proposal, so no file is read for them.
    for (const auto& [file, text] : proposal.pdfTexts)
        addTextDocuments(file, text);
    for (const QString& path : proposal.screenplayFiles)
        addScreenplay(path);
    for (const QString& path : proposal.noteFiles)
        addNote(path);
}

// Imports one text as however many documents importPlainText makes of it. Restriction and counting
// go by document, not by file: a game master's file that yields three documents adds three to both
// counters.
void ConversionApplier::addTextDocuments(const QString& file, const QString& text)
{
    ImportedManuscript imported = importPlainText(text, titleFromFileName(file));
    const bool gmOnly = gmOnlyKeys.contains(applyKey(file));
    for (auto& document : imported.documents) {
        if (gmOnly) {
            // Done while the document is still held here, since addObject takes it over below.
            document->setVisibleTo({options.gmAudience});
            ++report.gmRestricted;
        }
        addObject(std::move(document));
        ++report.documents;
    }
}

// Imports a script as a single Screenplay document. Final Draft files are converted to Fountain
// text first; a file with another extension keeps its text as read.
void ConversionApplier::addScreenplay(const QString& file)
{
    QString text = readSourceText(file);
    if (text.trimmed().isEmpty()) {
        skip(QStringLiteral("'%1' could not be read; the screenplay was skipped.").arg(file));
        return;
    }
    // A Final Draft script that cannot be read to its end is refused when nothing of the
    // script came before the damage, and said to be cut short otherwise.
    QString damage;
    // For other extensions damage stays empty, so neither of the two damage checks below applies
    // to them.
    if (file.endsWith(QLatin1String(".fdx"), Qt::CaseInsensitive))
        text = fdxToFountain(text, &damage);
    if (!damage.isEmpty() && text.trimmed().isEmpty()) {
        skip(QStringLiteral("Could not import '%1': it is not a readable Final Draft script "
                            "(%2).")
                 .arg(file, damage));
        return;
    }
    // Unlike the refusal above, this message does not end the import: the part before the damage
    // still becomes a document.
    if (!damage.isEmpty())
        skip(QStringLiteral("The Final Draft script '%1' is damaged (%2); what came after that "
                            "place was not imported.")
                 .arg(file, damage));
    auto document = std::make_unique<core::Document>(
        core::ContentId::generate(), core::DocumentKind::Screenplay, titleFromFileName(file));
    document->setBody(text);
    addObject(std::move(document));
    ++report.documents;
}

// Imports a file as one Note with its whole text as the body, without the importPlainText step
// that can make several documents of a text file.
void ConversionApplier::addNote(const QString& file)
{
    TextLoss loss;
    const QString text = readSourceText(file, &loss);
    if (reportLoss(file, loss))
        return;
    if (text.trimmed().isEmpty()) {
        skip(QStringLiteral("'%1' has no readable text; it was not imported as a note.").arg(file));
        return;
    }
    auto document = std::make_unique<core::Document>(
        core::ContentId::generate(), core::DocumentKind::Note, titleFromFileName(file));
    document->setBody(text);
    if (gmOnlyKeys.contains(applyKey(file))) {
        document->setVisibleTo({options.gmAudience});
        ++report.gmRestricted;
    }
    addObject(std::move(document));
    ++report.documents;
}

} // namespace ks::app
