// The AI stages of a folder conversion and the merges that keep one item per name across
// every chunk, file and stage of the run.

#include "app/conversion/conversionrun.h"

#include "app/conversion/entitystages.h"
#include "app/conversion/gametoolsstage.h"
#include "app/conversion/longtailstage.h"
#include "app/conversion/mediastage.h"
#include "app/conversion/stagereading.h"
#include "app/conversion/tablestage.h"
#include "app/conversion/timelinestage.h"

namespace ks::app {

namespace {

// Counted in UTF-16 units, as QString::size does.
constexpr qsizetype mediaContextLength = 4000;

bool equalIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Existing names come first, then those proposed so far, so the result grows while
// runEntitiesStage is at work. A caller that needs a settled list must take it after that stage.
QStringList ConversionRun::knownEntityNames() const
{
    QStringList names = existing.entities;
    for (const auto& entity : proposal.entities)
        names.append(entity.name);
    return names;
}

// Covers every notes chunk before the other stages start, because they attach details only to
// names known by then. An accepted entity joins the proposal at once, so the next chunk's prompt
// already lists it.
void ConversionRun::runEntitiesStage()
{
    const QString stage = QStringLiteral("Entities");
    for (const auto& source : notesSources) {
        for (const QString& chunk : source.chunks) {
            const auto reply =
                callAi(buildNewEntitiesRequest(chunk, knownEntityNames()), stage, source.file);
            // Tested before the reply because callAi returns nothing both for a cancelled run and
            // for a failed call, and only the failed call should go on to the next chunk.
            if (proposal.cancelled)
                return;
            if (!reply)
                continue;
            // The constructor filled entityNames from the project, so this one test drops entities
            // the project has as well as those an earlier chunk proposed.
            for (auto& entity : parseNewEntitiesReply(*reply))
                if (insertIfNew(entityNames, entity.name))
                    proposal.entities.push_back(std::move(entity));
        }
    }
    log(stage, QStringLiteral("%1 new entities proposed.").arg(proposal.entities.size()));
}

// Makes four calls for each notes chunk; with the one from runEntitiesStage that gives the five
// per chunk counted into total. A failed call costs only its own part of the chunk.
void ConversionRun::runNotesStages()
{
    const QStringList known = knownEntityNames();
    for (const auto& source : notesSources) {
        for (const QString& chunk : source.chunks) {
            if (const auto reply = callAi(buildEnrichEntitiesRequest(chunk, known),
                                          QStringLiteral("Details"), source.file))
                for (auto& record : parseEnrichEntitiesReply(*reply, known))
                    mergeEntityDetails(std::move(record));
            if (const auto reply = callAi(buildTimelineRequest(chunk, known),
                                          QStringLiteral("Timeline"), source.file))
                mergeTimelineReply(parseTimelineReply(*reply, known));
            if (const auto reply = callAi(buildTablesRequest(chunk),
                                          QStringLiteral("Spreadsheets"), source.file))
                for (auto& table : parseTablesReply(*reply))
                    if (insertIfNew(tableTitles, table.title))
                        proposal.tables.push_back(std::move(table));
            if (const auto reply = callAi(buildLongTailRequest(chunk),
                                          QStringLiteral("Long tail"), source.file))
                mergeLongTailReply(source.file, *reply);
            // One test after four calls is enough: once cancelled is set, callAi returns nothing
            // without reaching the provider. What was merged before stays in the proposal.
            if (proposal.cancelled)
                return;
        }
    }
}

// Folds what one chunk says into the single record kept per entity. Relationships and timed values
// accumulate, while a birth or death is settled by the first chunk that states it.
void ConversionRun::mergeEntityDetails(ProposedEntityDetails record)
{
    auto entry = std::find_if(proposal.entityDetails.begin(), proposal.entityDetails.end(),
                              [&record](const ProposedEntityDetails& details) {
                                  return sameTrimmedText(details.entity, record.entity);
                              });
    if (entry == proposal.entityDetails.end()) {
        proposal.entityDetails.push_back(std::move(record));
        return;
    }
    for (auto& reference : record.references) {
        // Label and target together identify a relationship, so "Mentor" to Ana and "Mentor" to
        // Bram are both kept, while a repeat in other letter case is dropped.
        const bool known = std::any_of(
            entry->references.cbegin(), entry->references.cend(), [&reference](const TextPair& r) {
                return equalIgnoringCase(r.first, reference.first)
                       && equalIgnoringCase(r.second, reference.second);
            });
        if (!known)
            entry->references.push_back(std::move(reference));
    }
    // Given "" by chunk one, "Year 12" by chunk two and "Year 13" by chunk three, born ends as
    // "Year 12".
    if (entry->born.isEmpty())
        entry->born = record.born;
    if (entry->died.isEmpty())
        entry->died = record.died;
    for (auto& value : record.timedValues) {
        // The value itself is not compared: a later chunk that gives another value for the same
        // field and instant does not replace the first.
        const bool known = std::any_of(
            entry->timedValues.cbegin(), entry->timedValues.cend(),
            [&value](const ProposedTimedValue& v) {
                return equalIgnoringCase(v.field, value.field)
                       && equalIgnoringCase(v.when, value.when);
            });
        if (!known)
            entry->timedValues.push_back(std::move(value));
    }
}

void ConversionRun::mergeTimelineReply(TimelineReply reply)
{
    for (auto& event : reply.events) {
        // The project supplies event titles without instants, so a matching title rules the event
        // out whatever its time. The constructor does not seed eventKeys, hence this separate
        // test.
        const bool inProject = std::any_of(
            existing.timelineEvents.cbegin(), existing.timelineEvents.cend(),
            [&event](const QString& title) { return sameTrimmedText(title, event.title); });
        if (inProject)
            continue;
        // Within the run the instant is part of the key, so "Council" in "Year 3" and "Council" in
        // "Year 9" are two events.
        if (insertIfNew(eventKeys, nameKey(event.title) + QLatin1Char('|') + nameKey(event.when)))
            proposal.timelineEvents.push_back(std::move(event));
    }
    for (auto& era : reply.eras)
        if (insertIfNew(eraNames, era.name))
            proposal.eras.push_back(std::move(era));
    if (proposal.calendarHint.isEmpty())
        proposal.calendarHint = reply.calendarHint;
}

// Shared by the notes and long-tail stages, so a title found in both pools is proposed once.
void ConversionRun::mergeLongTailReply(const QString& file, const QString& reply)
{
    LongTailReply parsed = parseLongTailReply(reply);
    for (auto& source : parsed.sources)
        if (insertIfNew(sourceTitles, source.title))
            proposal.sources.push_back(std::move(source));
    for (auto& task : parsed.tasks)
        if (insertIfNew(taskTitles, task.title))
            proposal.tasks.push_back(std::move(task));
    for (auto& thread : parsed.plotThreads)
        if (insertIfNew(threadNames, thread.first))
            proposal.plotThreads.push_back(std::move(thread));

    if (!parsed.gmOnly)
        return;
    // A file can have many chunks but gets one entry: a single chunk judged game-master-only marks
    // the whole file, and the reason given by the first such chunk stands.
    const bool flagged =
        std::any_of(proposal.gmOnlyFiles.cbegin(), proposal.gmOnlyFiles.cend(),
                    [&file](const TextPair& entry) { return entry.first == file; });
    if (flagged)
        return;
    proposal.gmOnlyFiles.emplace_back(file, parsed.gmOnlyReason);
    // The fallback wording is for the log; the proposal keeps the empty reason.
    const QString reason = parsed.gmOnlyReason.isEmpty() ? QStringLiteral("no stated reason")
                                                         : parsed.gmOnlyReason;
    log(QStringLiteral("Long tail"),
        QStringLiteral("%1: judged game-master-only (%2).").arg(file, reason));
}

void ConversionRun::runLongTailStage()
{
    for (const auto& source : longTailSources) {
        for (const QString& chunk : source.chunks) {
            const auto reply =
                callAi(buildLongTailRequest(chunk), QStringLiteral("Long tail"), source.file);
            if (proposal.cancelled)
                return;
            if (reply)
                mergeLongTailReply(source.file, *reply);
        }
    }
}

void ConversionRun::runGameToolsStage()
{
    for (const auto& source : gameSources) {
        ProposedGameTools group;
        group.file = source.file;
        // Lives only as long as this file's group, so two files may each list the same word, while
        // stat block and roll table names are held unique across the run.
        QSet<QString> lexiconKeys;
        for (const QString& chunk : source.chunks) {
            const auto reply =
                callAi(buildGameToolsRequest(chunk), QStringLiteral("TTRPG"), source.file);
            // The file being read is dropped whole: its material would be partial.
            if (proposal.cancelled)
                return;
            if (reply)
                mergeGameTools(group, lexiconKeys, parseGameToolsReply(*reply));
        }
        // A language name alone is not enough to propose a group.
        if (!group.lexicon.empty() || !group.statBlocks.empty() || !group.rollTables.empty())
            proposal.gameTools.push_back(std::move(group));
    }
}

void ConversionRun::mergeGameTools(ProposedGameTools& target, QSet<QString>& lexiconKeys,
                                   GameToolsReply reply)
{
    if (target.languageName.isEmpty())
        target.languageName = reply.languageName;
    for (auto& entry : reply.lexicon)
        if (insertIfNew(lexiconKeys, entry.first))
            target.lexicon.push_back(std::move(entry));
    for (auto& block : reply.statBlocks)
        if (insertIfNew(statBlockNames, block.name))
            target.statBlocks.push_back(std::move(block));
    for (auto& table : reply.rollTables)
        if (insertIfNew(rollTableNames, table.title))
            target.rollTables.push_back(std::move(table));
}

void ConversionRun::runMediaStage()
{
    if (images.isEmpty())
        return;
    const QStringList known = knownEntityNames();
    const QString label = QStringLiteral("%1 images").arg(images.size());

    QString context;
    for (const auto& source : notesSources) {
        for (const QString& chunk : source.chunks) {
            context += chunk + QStringLiteral("\n\n");
            // Leaves only the chunk loop, so the test is repeated for the sources. Two chunks of
            // 2500 give 2502 and then 5004 characters, which truncate cuts to 4000.
            if (context.size() >= mediaContextLength)
                break;
        }
        if (context.size() >= mediaContextLength)
            break;
    }
    context.truncate(mediaContextLength);

    const auto reply = callAi(buildImagePlacementRequest(images, known, context),
                              QStringLiteral("Media"), label);
    std::vector<ProposedImagePlacement> placements;
    if (reply)
        placements = parseImagePlacementReply(*reply, images, known);
    // Runs even when the call failed and placements is empty, so the paths in mapBackdrops still
    // get their maps.
    applyImageAnswers(placements);
    proposal.imagePlacements = std::move(placements);
    log(QStringLiteral("Media"),
        QStringLiteral("%1 image placements proposed.").arg(proposal.imagePlacements.size()));
}

void ConversionRun::applyImageAnswers(std::vector<ProposedImagePlacement>& placements) const
{
    // Searches afresh for each path, because the push_back below can invalidate an iterator from
    // an earlier search.
    const auto find = [&placements](const QString& path) {
        return std::find_if(placements.begin(), placements.end(),
                            [&path](const ProposedImagePlacement& placement) {
                                return equalIgnoringCase(placement.image, path);
                            });
    };
    for (const QString& path : mapBackdrops) {
        const auto placement = find(path);
        if (placement == placements.end()) {
            ProposedImagePlacement added;
            added.image = path;
            added.mapTitle = titleFromFileName(path);
            placements.push_back(std::move(added));
        } else if (placement->mapTitle.isEmpty()) {
            // The model placed this image as something else; making it a map undoes its entity and
            // cover. A placement that already has a map title is left as it is.
            placement->mapTitle = titleFromFileName(path);
            placement->entity.clear();
            placement->cover = false;
        }
    }
    // Clears only the map title, so an entity the model chose stays. A path without a placement
    // gets none. Running second, this loop wins if a path is in both lists.
    for (const QString& path : galleryArt) {
        const auto placement = find(path);
        if (placement != placements.end())
            placement->mapTitle.clear();
    }
}

} // namespace ks::app
