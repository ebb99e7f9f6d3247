/*
 * Works out how many words a manuscript still lacks, keeps word counts per day, and defines
 * commands that replace project-wide values. addWords fills the map that wordsOn and streak read.
 * The commands hand SetValueCommand one lambda that reads the value from the project and one that
 * writes it.
 */
#include "core/planning.h"

#include "core/project.h"
#include "core/projectsetcommand.h"
#include "core/saturating.h"

namespace ks::core {

std::int32_t WritingGoal::remainingWords(std::int32_t currentWords) const
{
    if (manuscriptWordTarget_ < 1)
        return 0;
    // A manuscript past its target gives 0: 1000 minus 1200 is -200, raised to 0.
    return std::max<std::int32_t>(saturatingSub(manuscriptWordTarget_, currentWords), 0);
}

void WritingLog::addWords(QDate day, std::int32_t words)
{
    if (words < 1)
        return;
    // The first words of a day create its entry at 0; the check above keeps this from adding empty
    // days.
    auto& entry = entries_[day];
    entry = saturatingAdd(entry, words);
}

std::int32_t WritingLog::wordsOn(QDate day) const
{
    const auto it = entries_.find(day);
    return it == entries_.end() ? 0 : it->second;
}

std::int32_t WritingLog::streak(QDate today) const
{
    // With words on the 3rd and 4th and none yet on the 5th, a call for the 5th starts at the 4th
    // and gives 2.
    QDate day = wordsOn(today) != 0 ? today : today.addDays(-1);
    std::int32_t count = 0;
    for (;;) {
        const auto it = entries_.find(day);
        if (it == entries_.end() || it->second < 1)
            break;
        ++count;
        day = day.addDays(-1);
    }
    return count;
}

// SetWritingGoalCommand is spelled out below because Project has no setter for the goal.
KS_PROJECT_SET_COMMAND(SetSavedSearchesCommand, std::vector<SavedSearch>, savedSearches,
                       setSavedSearches, "Update saved searches")
KS_PROJECT_SET_COMMAND(SetEntityTemplatesCommand, std::vector<EntityTemplate>, entityTemplates,
                       setEntityTemplates, "Update entity templates")
KS_PROJECT_SET_COMMAND(SetAudiencesCommand, std::vector<QString>, audiences, setAudiences,
                       "Edit audiences")
KS_PROJECT_SET_COMMAND(SetPlotThreadsCommand, std::vector<PlotThread>, plotThreads,
                       setPlotThreads, "Edit plot threads")
KS_PROJECT_SET_COMMAND(SetContinuityRulesCommand, std::vector<ContinuityRule>, continuityRules,
                       setContinuityRules, "Set continuity rules")
KS_PROJECT_SET_COMMAND(SetBeatSheetCommand, BeatSheet, beatSheet, setBeatSheet,
                       "Edit beat sheet")
KS_PROJECT_SET_COMMAND(SetLibraryMountsCommand, std::vector<LibraryMount>, libraryMounts,
                       setLibraryMounts, "Update mounted libraries")

SetWritingGoalCommand::SetWritingGoalCommand(Project* project, WritingGoal value)
    : SetValueCommand(
          project, std::move(value), [](const Project& p) { return p.writingGoal(); },
          [](Project& p, WritingGoal goal) { p.writingGoal() = std::move(goal); },
          QStringLiteral("Set writing goal"))
{
}

} // namespace ks::core
