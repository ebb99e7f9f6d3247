#include "core/randomtable.h"

#include <limits>

namespace ks::core {

int RandomTable::totalWeight() const
{
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    std::int64_t sum = 0;
    for (const auto& entry : entries_) {
        sum += entry.weight < 1 ? 1 : entry.weight;
        if (sum >= largest)
            return static_cast<int>(largest);
    }
    return static_cast<int>(sum);
}

SetRandomTableCommand::SetRandomTableCommand(RandomTable* table, QString title,
                                             std::vector<RandomTableEntry> entries)
    : table_(table), title_(std::move(title)), entries_(std::move(entries))
{
}

void SetRandomTableCommand::apply()
{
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
