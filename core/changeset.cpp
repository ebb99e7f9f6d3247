/*
 * Merges one record of changes into another and empties a record.
 */
#include "core/changeset.h"

namespace ks::core {

void ChangeSet::merge(const ChangeSet& other)
{
    if (other.everything_) {
        touchEverything();
        return;
    }
    categories_ = categories_ || other.categories_;
    settings_ = settings_ || other.settings_;
    // Added one by one through touchObject, so that the first-touch listener hears of each new id.
    if (!everything_)
        for (const ContentId& id : other.objects_)
            touchObject(id);
}

void ChangeSet::clear()
{
    objects_.clear();
    categories_ = false;
    settings_ = false;
    everything_ = false;
}

} // namespace ks::core
