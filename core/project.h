#pragma once
// The whole project in memory: it owns every content object, the codex category tree and
// the project-wide collections. A passive container: it checks nothing beyond duplicate ids,
// never loads or saves itself, and user edits reach it through commands.

#include "core/calendar.h"
#include "core/contentobject.h"
#include "core/planning.h"
#include "core/taxonomy.h"
#include "core/timelinesettings.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace ks::core {

class Project
{
public:
    Project();
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // Stores the object under its id and returns it. Null in, null out; when the id is
    // already stored the argument is destroyed and the result is null.
    ContentObject* addObject(std::unique_ptr<ContentObject> object);
    // Removes the object and hands it over; null when absent. Pins are left alone.
    std::unique_ptr<ContentObject> takeObject(const ContentId& id);
    // How many objects were taken out so far. While it stays the same, every object found
    // before is still stored where it was found: whoever keeps pointers to many objects can
    // tell with one look whether they all still hold, instead of looking each one up again.
    std::uint64_t removals() const { return removals_; }
    // Gives the stored object of the same id the content of the one handed in, keeping the
    // stored instance: whatever points at it sees the new content, as after an edit. An
    // object of a new id is stored. False, and nothing changes, when the stored object is
    // of another kind (or the argument is null).
    bool refillObject(std::unique_ptr<ContentObject> object);
    ContentObject* find(const ContentId& id);
    const ContentObject* find(const ContentId& id) const;
    bool contains(const ContentId& id) const { return objects_.contains(id); }
    // How many stored objects are of that kind: a walk for the few maps or charts of a large
    // project need not start when there are none.
    std::size_t countOf(ObjectKind kind) const;
    // All stored ids in ascending order.
    std::vector<ContentId> ids() const;
    const std::map<ContentId, std::unique_ptr<ContentObject>>& objects() const
    {
        return objects_;
    }

    // The object cast to its class when it exists and is of that kind; null otherwise.
    template <typename T>
    T* findAs(const ContentId& id)
    {
        ContentObject* object = find(id);
        return object && object->kind() == T::staticKind ? static_cast<T*>(object) : nullptr;
    }
    template <typename T>
    const T* findAs(const ContentId& id) const
    {
        const ContentObject* object = find(id);
        return object && object->kind() == T::staticKind ? static_cast<const T*>(object)
                                                         : nullptr;
    }

    // Pins need not name an existing object; pinnedIds lists only those that do, so an
    // undone deletion brings its pin back.
    bool isPinned(const ContentId& id) const { return pinned_.contains(id); }
    void setPinned(const ContentId& id, bool pinned);
    std::vector<ContentId> pinnedIds() const;
    // Every pin, those of objects the project does not hold included.
    void unpinAll() { pinned_.clear(); }

    Taxonomy& taxonomy() { return taxonomy_; }
    const Taxonomy& taxonomy() const { return taxonomy_; }

#define KS_PROJECT_COLLECTION(Type, getter, setter, member)                                  \
    Type& getter() { return member; }                                                        \
    const Type& getter() const { return member; }                                            \
    void setter(Type value) { member = std::move(value); }

    KS_PROJECT_COLLECTION(std::vector<QString>, audiences, setAudiences, audiences_)
    KS_PROJECT_COLLECTION(BeatSheet, beatSheet, setBeatSheet, beatSheet_)
    KS_PROJECT_COLLECTION(Calendar, calendar, setCalendar, calendar_)
    KS_PROJECT_COLLECTION(std::vector<ContinuityRule>, continuityRules, setContinuityRules,
                          continuityRules_)
    KS_PROJECT_COLLECTION(std::vector<EntityTemplate>, entityTemplates, setEntityTemplates,
                          entityTemplates_)
    KS_PROJECT_COLLECTION(std::vector<LibraryMount>, libraryMounts, setLibraryMounts,
                          libraryMounts_)
    KS_PROJECT_COLLECTION(std::vector<PlotThread>, plotThreads, setPlotThreads, plotThreads_)
    KS_PROJECT_COLLECTION(std::vector<Reckoning>, reckonings, setReckonings, reckonings_)
    KS_PROJECT_COLLECTION(std::vector<SavedSearch>, savedSearches, setSavedSearches,
                          savedSearches_)
    KS_PROJECT_COLLECTION(std::vector<TimelineBookmark>, timelineBookmarks,
                          setTimelineBookmarks, timelineBookmarks_)
    KS_PROJECT_COLLECTION(std::vector<TimelineEra>, timelineEras, setTimelineEras,
                          timelineEras_)
    KS_PROJECT_COLLECTION(std::vector<TimelineMarker>, timelineMarkers, setTimelineMarkers,
                          timelineMarkers_)
    KS_PROJECT_COLLECTION(std::vector<TimelineViewPreset>, timelineViewPresets,
                          setTimelineViewPresets, timelineViewPresets_)
    KS_PROJECT_COLLECTION(TimelineViewSettings, timelineViewSettings, setTimelineViewSettings,
                          timelineViewSettings_)

#undef KS_PROJECT_COLLECTION

    // No setters: the goal is assigned through the reference, the log changed in place.
    WritingGoal& writingGoal() { return writingGoal_; }
    const WritingGoal& writingGoal() const { return writingGoal_; }
    WritingLog& writingLog() { return writingLog_; }
    const WritingLog& writingLog() const { return writingLog_; }

private:
    std::map<ContentId, std::unique_ptr<ContentObject>> objects_;
    std::uint64_t removals_ = 0;
    // Stored objects by kind; the last place counts kinds outside the table.
    std::array<std::size_t, 16> kindCounts_{};
    Taxonomy taxonomy_;
    std::set<ContentId> pinned_;
    std::vector<SavedSearch> savedSearches_;
    std::vector<EntityTemplate> entityTemplates_;
    std::vector<QString> audiences_;
    std::vector<PlotThread> plotThreads_;
    std::vector<ContinuityRule> continuityRules_;
    std::vector<TimelineEra> timelineEras_;
    std::vector<TimelineMarker> timelineMarkers_;
    std::vector<TimelineBookmark> timelineBookmarks_;
    BeatSheet beatSheet_;
    std::vector<LibraryMount> libraryMounts_;
    WritingLog writingLog_;
    WritingGoal writingGoal_;
    Calendar calendar_;
    std::vector<Reckoning> reckonings_;
    TimelineViewSettings timelineViewSettings_;
    std::vector<TimelineViewPreset> timelineViewPresets_;
};

} // namespace ks::core
