/*
 * Provides the default change report of an edit and runs several edits as one step.
 */
#include "core/command.h"

#include <ranges>

namespace ks::core {

Command::~Command() = default;

void Command::collectChanges(ChangeSet& changes) const
{
    changes.touchEverything();
}

CompositeCommand::CompositeCommand(QString label, std::vector<std::unique_ptr<Command>> children)
    : label_(std::move(label))
{
    for (auto& child : children)
        add(std::move(child));
}

void CompositeCommand::add(std::unique_ptr<Command> child)
{
    // Dropping null here lets the loops below dereference every child unchecked.
    if (child)
        children_.push_back(std::move(child));
}

void CompositeCommand::apply()
{
    for (auto& child : children_)
        child->apply();
}

void CompositeCommand::revert()
{
    // Later children may have saved what earlier ones set: after A to B and B to C, undoing
    // forwards would end at B, not A.
    for (auto& child : std::views::reverse(children_))
        child->revert();
}

} // namespace ks::core

namespace ks::core {

void CompositeCommand::collectChanges(ChangeSet& changes) const
{
    for (const auto& child : children_)
        child->collectChanges(changes);
}

} // namespace ks::core
