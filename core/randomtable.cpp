/*
 * Sums the weights of a random table and provides the undoable edit that replaces its title and
 * entries together.
 */
#include "core/randomtable.h"

#include "core/saturating.h"

namespace ks::core {

std::int64_t RandomTable::totalWeight() const
{
    std::int64_t sum = 0;
    // Weights 3, 0 and -2 count as 3, 1 and 1, so the sum is 5.
    for (const auto& entry : entries_)
        sum = saturatingAdd<std::int64_t>(sum, entry.weight < 1 ? 1 : entry.weight);
    return sum;
}

SetRandomTableCommand::SetRandomTableCommand(RandomTable* table, QString title,
                                             std::vector<RandomTableEntry> entries)
    : table_(table), title_(std::move(title)), entries_(std::move(entries))
{
}

void SetRandomTableCommand::apply()
{
    // The old state is read on each apply, before the setters overwrite it; revert relies on it.
    oldTitle_ = table_->title();
    oldEntries_ = table_->entries();
    table_->setTitle(title_);
    table_->setEntries(entries_);
}

void SetRandomTableCommand::revert()
{
    table_->setTitle(oldTitle_);
    table_->setEntries(oldEntries_);
}

QString SetRandomTableCommand::description() const
{
    return QStringLiteral("Edit random table");
}

} // namespace ks::core

namespace ks::core {

void SetRandomTableCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(table_->id());
}

} // namespace ks::core
