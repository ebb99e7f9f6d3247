#pragma once
// Which objects of a project the timeline and its checks read, kept by id so that a panel
// showing them need not walk every object of a large project at each rebuild: read once in
// one walk, then told of the objects each edit touched.

#include "core/id.h"

#include <functional>
#include <set>

namespace ks::core {
class ChangeSet;
class ContentObject;
class Project;
} // namespace ks::core

namespace ks::app {

class MountedLibraries;

class TimelineObjects
{
public:
    // One walk of the project and its libraries.
    void read(const core::Project& project, const MountedLibraries& libraries);
    // Takes in the objects an edit touched, each as it now is. False, taking in nothing, for
    // an edit of the settings (the mounted libraries among them) or of everything: the record
    // is to be read again, which the caller may leave until it is next needed.
    bool follow(const core::Project& project, const MountedLibraries& libraries,
                const core::ChangeSet& edits);

    // For a panel rebuilt from the record: follows an edit into the record while it is read,
    // or leaves it unread for the next rebuild when the edit cannot be followed; and says
    // whether the panel is to be rebuilt: the edit may change whatever a rebuild reads (the
    // settings, among them the rules, the calendars and the mounted libraries; the
    // categories; everything), or touched an object of `read` (those the last rebuild read,
    // whatever became of them), or one that `drawn` says a rebuild would now read.
    bool noteEdits(const core::Project& project, const MountedLibraries& libraries,
                   const core::ChangeSet& edits, const std::set<core::ContentId>& read,
                   const std::function<bool(const core::ContentObject&)>& drawn);
    // Whether the record was read and followed since; false until the first read and after
    // forget(), which leaves the reading to the next rebuild.
    bool isRead() const { return read_; }
    void forget() { read_ = false; }

    // The project's own events and timelines (the libraries' are not drawn nor checked).
    const std::set<core::ContentId>& events() const { return events_; }
    const std::set<core::ContentId>& timelines() const { return timelines_; }
    // The maps of the project and of its libraries: their routes time the journeys.
    const std::set<core::ContentId>& maps() const { return maps_; }
    // The entities of the project and of its libraries with a birth or values over time.
    const std::set<core::ContentId>& datedEntities() const { return datedEntities_; }

private:
    void take(const core::ContentId& id, const core::Project& project,
              const MountedLibraries& libraries);

    std::set<core::ContentId> events_;
    std::set<core::ContentId> timelines_;
    std::set<core::ContentId> maps_;
    std::set<core::ContentId> datedEntities_;
    bool read_ = false;
};

} // namespace ks::app
