/*
 * Drives a conversion from folder to proposal. runFolderConversion classifies the files, routes
 * them into pools, counts the AI calls to come and runs the stages in order, each adding to the
 * one proposal held by ConversionRun. Every stage reaches the provider through callAi, which
 * handles cancelling, progress, usage and failures in one place. Once cancelled is set it stays
 * set, and the proposal is returned with what was gathered so far.
 */
#include "app/conversion/folderconversion.h"

#include "app/ai/httpaiprovider.h"
#include "app/conversion/conversionlog.h"
#include "app/conversion/conversionrun.h"
#include "app/conversion/stagereading.h"

namespace ks::app {

namespace {

// Stores the nameKey form, so later lookups must use the same form to find these names.
void fillKeys(QSet<QString>& set, const QStringList& names)
{
    for (const QString& name : names)
        set.insert(nameKey(name));
}

int chunkCount(const std::vector<ConversionRun::TextSource>& pool)
{
    qsizetype count = 0;
    for (const auto& source : pool)
        count += source.chunks.size();
    return static_cast<int>(count);
}

} // namespace

// Seeds the sets with project names, so the merges treat those as already taken. Timeline events
// are left out because mergeTimelineReply compares them with existing directly.
ConversionRun::ConversionRun(const QString& folder, const ConversionExistingNames& existing,
                             AiProvider& provider, const ConversionOptions& options)
    : folder(folder), existing(existing), provider(provider), options(options)
{
    fillKeys(entityNames, existing.entities);
    fillKeys(tableTitles, existing.spreadsheets);
    fillKeys(sourceTitles, existing.sources);
    fillKeys(taskTitles, existing.tasks);
    fillKeys(threadNames, existing.plotThreads);
    fillKeys(statBlockNames, existing.statBlocks);
    fillKeys(rollTableNames, existing.randomTables);
}

void ConversionRun::log(const QString& section, const QString& message)
{
    appendConversionLog(proposal.log, section, message);
}

// Returns the reply text, or nothing when the run is cancelled or the call fails. Callers that
// must tell the two apart look at proposal.cancelled.
std::optional<QString> ConversionRun::callAi(const AiRequest& request, const QString& stage,
                                             const QString& label)
{
    if (proposal.cancelled)
        return std::nullopt;
    // The callbacks are optional, and calling an empty std::function would throw. The flag set
    // here makes later calls return above, so the cancellation is logged once.
    if (options.isCancelled && options.isCancelled()) {
        proposal.cancelled = true;
        log(QStringLiteral("Run"),
            QStringLiteral("Cancelled by the user; the results are partial."));
        return std::nullopt;
    }
    if (options.progress)
        options.progress(done, total, QStringLiteral("%1: %2").arg(stage, label));
    const AiResponse response = provider.complete(request);
    // Failed calls count too, which keeps done in step with total.
    ++done;
    proposal.usage += response.usage;
    if (response.ok)
        return response.text;
    log(stage, QStringLiteral("The AI call failed for %1: %2").arg(label, response.error));
    return std::nullopt;
}

int ConversionRun::ask(ConversionQuestion& question)
{
    int answer = question.recommended;
    bool byDefault = true;
    if (options.mode == ConversionMode::Supervised && options.ask) {
        const int given = options.ask(question);
        // With two options, a reply of -1 or 2 is no valid answer and the recommended one stands.
        if (given >= 0 && given < question.options.size()) {
            answer = given;
            byDefault = false;
        }
    }
    question.answer = answer;
    const QString chosen =
        answer >= 0 && answer < question.options.size() ? question.options.at(answer) : QString();
    log(QStringLiteral("Questions"),
        QStringLiteral("%1 -> %2%3")
            .arg(question.title, chosen,
                 byDefault ? QStringLiteral(" (recommended default)") : QString()));
    // Recorded after the answer is filled in, whether it was given or taken by default.
    proposal.questions.push_back(question);
    return answer;
}

ConversionProposal runFolderConversion(const QString& folder,
                                       const ConversionExistingNames& existing,
                                       AiProvider& provider, const ConversionOptions& options)
{
    ConversionRun run(folder, existing, provider, options);
    const QString ingest = QStringLiteral("Ingest");

    const ClassifiedFolder classified = classifyFolder(folder);
    if (classified.files.empty()) {
        run.log(ingest, QStringLiteral("The folder contains no files to convert."));
        return run.proposal;
    }
    // From here on the run uses the absolute path.
    run.folder = classified.root;
    const int fileCount = static_cast<int>(classified.files.size());
    run.log(ingest, QStringLiteral("%1 files classified.").arg(fileCount));
    if (classified.truncated)
        run.log(ingest, QStringLiteral("The folder holds more than %1 files; the rest were not "
                                       "converted.")
                            .arg(maxClassifiedFiles));

    for (const auto& file : classified.files)
        run.routeFile(file);

    // Has to follow routing, when the pools are filled. With 4 notes chunks, 2 long-tail chunks, 1
    // game chunk and some images, this is 20 + 2 + 1 + 1 = 24 calls.
    run.total = 5 * chunkCount(run.notesSources) + chunkCount(run.longTailSources)
                + chunkCount(run.gameSources) + (run.images.isEmpty() ? 0 : 1);
    if (options.progress)
        options.progress(0, run.total, QStringLiteral("Converting %1 files").arg(fileCount));

    // Must come first: the notes and media stages send the entity names it adds as known names.
    run.runEntitiesStage();
    if (!run.proposal.cancelled)
        run.runNotesStages();
    if (!run.proposal.cancelled)
        run.runLongTailStage();
    if (!run.proposal.cancelled)
        run.runGameToolsStage();
    // Skipped after a cancel because this stage would still place maps and log a result without
    // any AI reply.
    if (!run.proposal.cancelled)
        run.runMediaStage();
    if (!run.proposal.cancelled)
        run.log(QStringLiteral("Run"), QStringLiteral("Conversion complete."));
    // The proposal is a member of run, not a local variable, so without the move it would be
    // copied.
    return std::move(run.proposal);
}

} // namespace ks::app
