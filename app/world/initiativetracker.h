#pragma once
// The turn order of a running fight: combatants by falling initiative and whose turn it is.

#include <QString>

#include <cstdint>
#include <vector>

namespace ks::app {

struct Combatant
{
    QString name;
    int initiative = 0;

    friend bool operator==(const Combatant&, const Combatant&) = default;
};

// Either empty with current() -1, or holding combatants with 0 <= current() < size.
// Invalid indexes are ignored; nothing here is saved with the project.
class InitiativeTracker
{
public:
    // Inserts after every combatant of equal or higher initiative. The current index keeps
    // its value (-1 becomes 0), so a combatant inserted at or before it takes over the turn.
    void add(const QString& name, int initiative);
    // Removing the current combatant passes the turn to the next one (the first when it
    // was the last).
    void remove(int index);
    void clear();
    // Wrap around; nothing on an empty tracker.
    void next();
    void previous();

    const std::vector<Combatant>& combatants() const { return combatants_; }
    int current() const { return current_; }

private:
    std::vector<Combatant> combatants_;
    int current_ = -1;
};

} // namespace ks::app
