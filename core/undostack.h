#pragma once
// The project's undo history with nestable macros and a clean index for the modified state.

#include "core/command.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ks::core {

// Not a QObject: the desktop program learns of every step through the change observer and
// refreshes its views from there.
class UndoStack
{
public:
    UndoStack() = default;
    ~UndoStack();
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;

    // Applies the command at once, files it into the open macro or the undo list and
    // destroys the redo list. Null is ignored entirely.
    void push(std::unique_ptr<Command> command);
    // Each does nothing while a macro is open or when its list is empty.
    void undo();
    void redo();

    // Macros nest; only the outermost label counts. An empty macro leaves no step.
    void beginMacro(QString label);
    void endMacro();
    bool isInMacro() const { return openMacro_ != nullptr; }

    // What the commands applied, undone or redone since the last clearChanges changed.
    const ChangeSet& changes() const { return changes_; }
    // For edits made beside the stack, which note here what they changed.
    ChangeSet& changes() { return changes_; }
    void clearChanges() { changes_.clear(); }

    bool isModified() const { return static_cast<int>(done_.size()) != cleanIndex_; }
    void setClean() { cleanIndex_ = static_cast<int>(done_.size()); }
    // For edits that live outside the stack: modified until the next setClean.
    void markNeverClean() { cleanIndex_ = -1; }
    // Destroys all history (a discarded macro's children stay applied) and the record of
    // changes.
    void reset();

    // Before the project takes in a change made beside the stack (another program's files):
    // drops every step that touches what that change touches, since undoing or redoing it
    // would put back what the other program replaced. A step leads up to the steps after it,
    // so the newest such step goes with every older one; the redo list goes whole when one
    // of its steps touches it. The clean index follows the steps kept, and is lost when the
    // saved state went with the steps dropped. Returns how many steps were dropped. Not while
    // a macro is open.
    int dropStepsTouching(const ChangeSet& outside);
    // After the project took in such a change: tells the observer. The change is no edit
    // to save and stays out of changes().
    void noteOutsideChange() { notifyChanged(); }

    // Called after every change of the list of steps: a push outside a macro, undo, redo,
    // the close of an outermost macro that holds a step, and reset. Pushes inside an open
    // macro are reported once, when it closes. One observer at most; empty removes it.
    void setChangeObserver(std::function<void()> observer) { observer_ = std::move(observer); }

    bool canUndo() const { return !done_.empty() && !isInMacro(); }
    bool canRedo() const { return !undone_.empty() && !isInMacro(); }
    // Number of steps on the undo list.
    int count() const { return static_cast<int>(done_.size()); }
    int redoCount() const { return static_cast<int>(undone_.size()); }
    int cleanIndex() const { return cleanIndex_; }
    // Labels of the step undo and redo would take; empty when there is none.
    QString undoText() const;
    QString redoText() const;

private:
    std::vector<std::unique_ptr<Command>> done_;
    std::vector<std::unique_ptr<Command>> undone_;
    int cleanIndex_ = 0;
    std::unique_ptr<CompositeCommand> openMacro_;
    int macroDepth_ = 0;
    ChangeSet changes_;
    std::function<void()> observer_;

    void notifyChanged() const;
    // Tells the change set which objects the command is about to change.
    void announce(const Command& command);
};

} // namespace ks::core
