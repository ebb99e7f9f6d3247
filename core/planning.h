#pragma once
// Project-wide planning and writing records that are not content objects: they live in the
// project and are stored together in project.json.

#include "core/command.h"
#include "core/id.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace ks::core {

class Project;

struct SavedSearch
{
    QString name;
    QString query;

    friend bool operator==(const SavedSearch&, const SavedSearch&) = default;
};

// Preset field values for new entities of a codex category.
struct EntityTemplate
{
    QString name;
    ContentId categoryId;
    std::map<QString, QString> fieldValues;

    friend bool operator==(const EntityTemplate&, const EntityTemplate&) = default;
};

// A plot thread, or a character arc when characterId names an entity. Scenes name the
// threads they belong to by id.
struct PlotThread
{
    QString id;
    QString name;
    QString color;
    QString description;
    ContentId characterId;

    friend bool operator==(const PlotThread&, const PlotThread&) = default;
};

enum class ContinuityComparison : std::int32_t { Equals = 0, NotEquals = 1 };

// A fact the continuity checker verifies: the entity's field must (not) be the value, at an
// instant when one is given, else in its plain value.
struct ContinuityRule
{
    QString id;
    QString name;
    ContentId entityId;
    QString fieldKey;
    ContinuityComparison comparison = ContinuityComparison::Equals;
    QString value;
    std::optional<std::int64_t> instant;

    friend bool operator==(const ContinuityRule&, const ContinuityRule&) = default;
};

struct BeatAssignment
{
    QString beatName;
    ContentId documentId;

    friend bool operator==(const BeatAssignment&, const BeatAssignment&) = default;
};

struct BeatSheet
{
    QString templateId;
    std::vector<BeatAssignment> assignments;

    friend bool operator==(const BeatSheet&, const BeatSheet&) = default;
};

// Another project mounted into this one as a library.
struct LibraryMount
{
    QString path;
    QString name;
    bool writable = false;

    friend bool operator==(const LibraryMount&, const LibraryMount&) = default;
};

class WritingGoal
{
public:
    std::int32_t dailyWordTarget() const { return dailyWordTarget_; }
    std::int32_t manuscriptWordTarget() const { return manuscriptWordTarget_; }
    QDate deadline() const { return deadline_; }

    bool hasDailyTarget() const { return dailyWordTarget_ > 0; }
    bool hasManuscriptTarget() const { return manuscriptWordTarget_ > 0; }
    bool hasDeadline() const { return deadline_.isValid(); }
    // Words still to write to reach the manuscript target; 0 without a target.
    std::int32_t remainingWords(std::int32_t currentWords) const;

    // Targets below 1 are stored as 0 (no target).
    void setDailyWordTarget(std::int32_t words) { dailyWordTarget_ = words > 0 ? words : 0; }
    void setManuscriptWordTarget(std::int32_t words)
    {
        manuscriptWordTarget_ = words > 0 ? words : 0;
    }
    void setDeadline(QDate deadline) { deadline_ = deadline; }

    friend bool operator==(const WritingGoal&, const WritingGoal&) = default;

private:
    std::int32_t dailyWordTarget_ = 0;
    std::int32_t manuscriptWordTarget_ = 0;
    QDate deadline_;
};

// Words written per real-world day. Days without writing have no entry.
class WritingLog
{
public:
    // Nothing for counts below 1; grows the day's entry, clamped at the largest count.
    void addWords(QDate day, std::int32_t words);
    std::int32_t wordsOn(QDate day) const;
    // Consecutive days with writing counted back from today; today without writing yet
    // does not break the streak.
    std::int32_t streak(QDate today) const;

    const std::map<QDate, std::int32_t>& entries() const { return entries_; }
    std::map<QDate, std::int32_t>& entries() { return entries_; }

    friend bool operator==(const WritingLog&, const WritingLog&) = default;

private:
    std::map<QDate, std::int32_t> entries_;
};

class SetSavedSearchesCommand : public SetValueCommand<Project, std::vector<SavedSearch>>
{
public:
    SetSavedSearchesCommand(Project* project, std::vector<SavedSearch> value);
};

class SetEntityTemplatesCommand : public SetValueCommand<Project, std::vector<EntityTemplate>>
{
public:
    SetEntityTemplatesCommand(Project* project, std::vector<EntityTemplate> value);
};

class SetAudiencesCommand : public SetValueCommand<Project, std::vector<QString>>
{
public:
    SetAudiencesCommand(Project* project, std::vector<QString> value);
};

class SetPlotThreadsCommand : public SetValueCommand<Project, std::vector<PlotThread>>
{
public:
    SetPlotThreadsCommand(Project* project, std::vector<PlotThread> value);
};

class SetContinuityRulesCommand : public SetValueCommand<Project, std::vector<ContinuityRule>>
{
public:
    SetContinuityRulesCommand(Project* project, std::vector<ContinuityRule> value);
};

class SetBeatSheetCommand : public SetValueCommand<Project, BeatSheet>
{
public:
    SetBeatSheetCommand(Project* project, BeatSheet value);
};

class SetLibraryMountsCommand : public SetValueCommand<Project, std::vector<LibraryMount>>
{
public:
    SetLibraryMountsCommand(Project* project, std::vector<LibraryMount> value);
};

// Assigns the goal unchanged; the limits of the goal's setters are the builder's business.
class SetWritingGoalCommand : public SetValueCommand<Project, WritingGoal>
{
public:
    SetWritingGoalCommand(Project* project, WritingGoal value);
};

} // namespace ks::core
