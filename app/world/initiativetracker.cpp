/*
 * Keeps combatants sorted by falling initiative as they are added, along with the index of the one
 * whose turn it is. Each change to the list also repairs that index, so it is -1 exactly when the
 * list is empty.
 */
#include "app/world/initiativetracker.h"

#include <algorithm>

namespace ks::app {

void InitiativeTracker::add(const QString& name, int initiative)
{
    // The strict comparison places a tie behind those already there: adding 10 to 15, 10, 5
    // inserts before the 5.
    const auto position
        = std::find_if(combatants_.begin(), combatants_.end(),
                       [&](const Combatant& c) { return c.initiative < initiative; });
    combatants_.insert(position, Combatant{name, initiative});
    if (current_ == -1)
        current_ = 0;
}

void InitiativeTracker::remove(int index)
{
    if (index < 0 || std::size_t(index) >= combatants_.size())
        return;
    combatants_.erase(combatants_.begin() + index);
    if (combatants_.empty()) {
        current_ = -1;
        return;
    }
    // The entries behind the removed one moved up a place, so the index follows its combatant.
    if (index < current_)
        --current_;
    if (std::size_t(current_) >= combatants_.size())
        current_ = 0;
}

void InitiativeTracker::clear()
{
    combatants_.clear();
    current_ = -1;
}

void InitiativeTracker::next()
{
    if (combatants_.empty())
        return;
    current_ = int((std::size_t(current_) + 1) % combatants_.size());
}

void InitiativeTracker::previous()
{
    if (combatants_.empty())
        return;
    // Adding the size avoids a negative remainder: from 0 of 3, (0 - 1 + 3) % 3 is 2.
    const int size = int(combatants_.size());
    current_ = (current_ - 1 + size) % size;
}

} // namespace ks::app
