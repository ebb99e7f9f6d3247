/*
 * Runs commands and keeps them for undo and redo: done_ and undone_ each have the next step to
 * take at their back, and undo and redo move one command across. Each step first announces the
 * objects it will touch, then runs the command, then collects its changes into changes_ and calls
 * the observer. While a macro is open, pushed commands gather in openMacro_ and become one step
 * when the outermost endMacro closes it. cleanIndex_ is the number of done steps at the saved
 * state, or -1 when that state can no longer be reached.
 */
#include "core/undostack.h"

#include <cstddef>

namespace ks::core {

// Emptied by hand from the back, because the order in which a container destroys its elements is
// not something to rely on.
UndoStack::~UndoStack()
{
    openMacro_.reset();
    while (!undone_.empty())
        undone_.pop_back();
    while (!done_.empty())
        done_.pop_back();
}

// Takes ownership and applies the command at once, even inside a macro. A null command is ignored
// and leaves the redo list alone.
void UndoStack::push(std::unique_ptr<Command> command)
{
    if (!command)
        return;
    // The saved state lies in the redo list, which this push destroys: no reachable state
    // is the saved one any more.
    const int length = count();
    // Saved at 4 steps and one undone gives length 3: step 4 is about to be lost, so the mark
    // becomes -1.
    if (cleanIndex_ > 0 && cleanIndex_ > length)
        cleanIndex_ = -1;
    // Has to come before apply(), while the objects are still in their old state.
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
    // Inside a macro the observer waits for endMacro, so it hears of the group once.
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

// Does nothing while a macro is open: its children are already applied but not yet in done_, so
// the step at the back is not the latest change.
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

// A nested call only raises the depth and its label is dropped; the outermost label names the
// step.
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
    // Two begins and two ends take the depth through 1, 2, 1, 0, and only the last end closes the
    // macro.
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
    // The emptied stack counts as the saved state.
    cleanIndex_ = 0;
    changes_.clear();
    notifyChanged();
}

namespace {

// Answers true when either side marks everything. Otherwise it walks both sorted sets together:
// for {2, 5} and {3, 5} it skips 2, then 3, and meets at 5.
bool touches(const Command& command, const ChangeSet& outside)
{
    ChangeSet touched;
    command.collectChanges(touched);
    if (touched.everything() || outside.everything())
        return true;
    if ((touched.categories() && outside.categories())
        || (touched.settings() && outside.settings()))
        return true;
    const std::set<ContentId>& mine = touched.objects();
    const std::set<ContentId>& theirs = outside.objects();
    auto a = mine.begin();
    auto b = theirs.begin();
    while (a != mine.end() && b != theirs.end()) {
        if (*a < *b)
            ++a;
        else if (*b < *a)
            ++b;
        else
            return true;
    }
    return false;
}

} // namespace

// Drops the newest touching step and all older ones, since undoing can only reach those by passing
// through it. With five steps where 2 and 3 touch, kept is 2 and dropped is 3. The observer is not
// called; the count returned includes dropped redo steps.
int UndoStack::dropStepsTouching(const ChangeSet& outside)
{
    if (isInMacro() || outside.isEmpty())
        return 0;
    std::size_t kept = done_.size();
    for (std::size_t i = done_.size(); i > 0; --i) {
        if (touches(*done_[i - 1], outside)) {
            kept = done_.size() - i;
            break;
        }
    }
    const std::size_t dropped = done_.size() - kept;
    bool redoTouched = false;
    for (const auto& command : undone_)
        redoTouched = redoTouched || touches(*command, outside);
    if (cleanIndex_ >= 0) {
        // A saved state survives if it is not older than the dropped steps and does not lie in a
        // discarded redo list. With three dropped, index 4 becomes 1 and index 2 becomes -1.
        const bool cleanKept =
            std::size_t(cleanIndex_) >= dropped
            && (std::size_t(cleanIndex_) <= done_.size() || !redoTouched);
        cleanIndex_ = cleanKept ? cleanIndex_ - int(dropped) : -1;
    }
    const std::size_t redoDropped = redoTouched ? undone_.size() : 0;
    if (redoTouched)
        while (!undone_.empty())
            undone_.pop_back();
    // Newest first among the dropped, as everywhere else here.
    for (std::size_t i = dropped; i > 0; --i)
        done_[i - 1].reset();
    done_.erase(done_.begin(), done_.begin() + std::ptrdiff_t(dropped));
    return int(dropped + redoDropped);
}

void UndoStack::notifyChanged() const
{
    if (observer_)
        observer_();
}

QString UndoStack::undoText() const
{
    // The check comes first because back() must not be called on an empty list.
    return canUndo() ? done_.back()->description() : QString();
}

QString UndoStack::redoText() const
{
    return canRedo() ? undone_.back()->description() : QString();
}

} // namespace ks::core
