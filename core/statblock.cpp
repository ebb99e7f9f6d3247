/*
 * Carries out one undoable edit that swaps a stat block's five editable fields as a unit. Applying
 * it copies the block's present values aside and then writes the new ones; reverting writes the
 * copy back.
 */
#include "core/statblock.h"

namespace ks::core {

SetStatBlockCommand::SetStatBlockCommand(StatBlock* block, QString title, QString system,
                                         StatBlock::Pairs stats, StatBlock::Pairs actions,
                                         QString notes)
    : block_(block),
      new_{std::move(title), std::move(system), std::move(stats), std::move(actions),
           std::move(notes)}
{
}

SetStatBlockCommand::Fields SetStatBlockCommand::read(const StatBlock& block)
{
    // Fields is filled by position. Title and system share a type, as do stats and actions, so
    // swapping two of them would still compile.
    return {block.title(), block.system(), block.stats(), block.actions(), block.notes()};
}

void SetStatBlockCommand::write(StatBlock& block, const Fields& fields)
{
    block.setTitle(fields.title);
    block.setSystem(fields.system);
    block.setStats(fields.stats);
    block.setActions(fields.actions);
    block.setNotes(fields.notes);
}

void SetStatBlockCommand::apply()
{
    // Must come before the write, otherwise old_ would hold the new values and revert() would
    // change nothing.
    old_ = read(*block_);
    write(*block_, new_);
}

void SetStatBlockCommand::revert()
{
    write(*block_, old_);
}

QString SetStatBlockCommand::description() const
{
    return QStringLiteral("Edit stat block");
}

} // namespace ks::core

namespace ks::core {

void SetStatBlockCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(block_->id());
}

} // namespace ks::core
