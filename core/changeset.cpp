#include "core/changeset.h"

namespace ks::core {

void ChangeSet::merge(const ChangeSet& other)
{
    if (other.everything_) {
        touchEverything();
        return;
    }
    categories_ = categories_ || other.categories_;
    if (!everything_)
        objects_.insert(other.objects_.begin(), other.objects_.end());
}

void ChangeSet::clear()
{
    objects_.clear();
    categories_ = false;
    everything_ = false;
}

} // namespace ks::core
