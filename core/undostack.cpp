#include "core/undostack.h"

namespace ks::core {

UndoStack::~UndoStack()
{
    openMacro_.reset();
    while (!undone_.empty())
        undone_.pop_back();
    while (!done_.empty())
        done_.pop_back();
}

void UndoStack::push(std::unique_ptr<Command> command)
{
    if (!command)
        return;
    // The saved state lies in the redo list, which this push destroys: no reachable state
    // is the saved one any more.
    const int length = count();
    if (cleanIndex_ > 0 && cleanIndex_ > length)
        cleanIndex_ = -1;
    announce(*command);
    command->apply();
    command->collectChanges(changes_);
    if (openMacro_)
        openMacro_->add(std::move(command));
    else
        done_.push_back(std::move(command));
    // Newest first, so that commands are destroyed in the reverse of their creation.
    while (!undone_.empty())
        undone_.pop_back();
    if (!openMacro_)
        notifyChanged();
}

void UndoStack::announce(const Command& command)
{
    if (changes_.everything())
        return;
    // What the command reports it changed names the objects it is about to change; one that
    // cannot say marks everything, and is announced as nothing.
    ChangeSet upcoming;
    command.collectChanges(upcoming);
    if (upcoming.everything())
        return;
    for (const ContentId& id : upcoming.objects())
        changes_.aboutToTouchObject(id);
}

void UndoStack::undo()
{
    if (done_.empty() || isInMacro())
        return;
    auto command = std::move(done_.back());
    done_.pop_back();
    announce(*command);
    command->revert();
    command->collectChanges(changes_);
    undone_.push_back(std::move(command));
    notifyChanged();
}

void UndoStack::redo()
{
    if (undone_.empty() || isInMacro())
        return;
    auto command = std::move(undone_.back());
    undone_.pop_back();
    announce(*command);
    command->apply();
    command->collectChanges(changes_);
    done_.push_back(std::move(command));
    notifyChanged();
}

void UndoStack::beginMacro(QString label)
{
    if (!openMacro_) {
        openMacro_ = std::make_unique<CompositeCommand>(std::move(label));
        macroDepth_ = 1;
        return;
    }
    ++macroDepth_;
}

void UndoStack::endMacro()
{
    if (!openMacro_)
        return;
    if (--macroDepth_ > 0)
        return;
    auto macro = std::move(openMacro_);
    macroDepth_ = 0;
    // The children were applied as they were pushed; the macro itself is not applied again.
    if (!macro->isEmpty()) {
        done_.push_back(std::move(macro));
        notifyChanged();
    }
}

void UndoStack::reset()
{
    openMacro_.reset();
    macroDepth_ = 0;
    while (!undone_.empty())
        undone_.pop_back();
    while (!done_.empty())
        done_.pop_back();
    cleanIndex_ = 0;
    changes_.clear();
    notifyChanged();
}

void UndoStack::notifyChanged() const
{
    if (observer_)
        observer_();
}

QString UndoStack::undoText() const
{
    return canUndo() ? done_.back()->description() : QString();
}

QString UndoStack::redoText() const
{
    return canRedo() ? undone_.back()->description() : QString();
}

} // namespace ks::core
