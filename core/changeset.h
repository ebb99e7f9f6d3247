#pragma once
// What edits changed since the project was last loaded or saved, so that a save serialises
// and compares only those objects. Commands report what they touched each time they are
// applied or reverted; an edit that cannot say what it touched marks everything, which
// costs the next save a comparison of the whole project but never loses a change.

#include "core/id.h"

#include <functional>
#include <set>

namespace ks::core {

class ChangeSet
{
public:
    // An object added, removed or changed.
    void touchObject(const ContentId& id)
    {
        if (!everything_ && objects_.insert(id).second && firstTouch_)
            firstTouch_(id);
    }
    // The codex tree: there are few categories, and one edit can renumber or re-parent
    // several, so they are compared as a whole.
    void touchCategories() { categories_ = true; }
    // The project's settings (pins, plot threads, the writing log and the like): small, and
    // taken as a whole.
    void touchSettings() { settings_ = true; }
    void touchEverything()
    {
        everything_ = true;
        categories_ = true;
        settings_ = true;
        objects_.clear();
    }
    void merge(const ChangeSet& other);
    void clear();

    bool everything() const { return everything_; }
    bool categories() const { return categories_; }
    bool settings() const { return settings_; }
    // Meaningless while everything() holds.
    const std::set<ContentId>& objects() const { return objects_; }
    bool isEmpty() const
    {
        return !everything_ && !categories_ && !settings_ && objects_.empty();
    }
    // Told of each object the first time it is touched since the last clear, right after
    // the edit (the files on disk still hold what the object was): the workspace keeps
    // those files' texts as the base of a later merge. Not told while everything() holds.
    void setFirstTouchListener(std::function<void(const ContentId&)> listener)
    {
        firstTouch_ = std::move(listener);
    }
    // Said right before an edit changes an object that nothing touched yet (the object in
    // memory still holds what was last loaded or saved): the workspace keeps its text as the
    // merge base when the file on disk no longer does.
    void aboutToTouchObject(const ContentId& id)
    {
        if (!everything_ && beforeFirstTouch_ && !objects_.contains(id))
            beforeFirstTouch_(id);
    }
    void setBeforeFirstTouchListener(std::function<void(const ContentId&)> listener)
    {
        beforeFirstTouch_ = std::move(listener);
    }

private:
    std::set<ContentId> objects_;
    bool categories_ = false;
    bool settings_ = false;
    bool everything_ = false;
    std::function<void(const ContentId&)> firstTouch_;
    std::function<void(const ContentId&)> beforeFirstTouch_;
};

} // namespace ks::core
