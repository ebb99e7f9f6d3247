#pragma once
// Undoable edits. Every change to project data is a Command pushed on the UndoStack.

#include "core/changeset.h"

#include <QString>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace ks::core {

class ContentObject;
class Project;

// An undoable edit. apply performs it (at push and at every redo), revert undoes what the
// last apply did, description is the step's label for the Edit menu.
class Command
{
public:
    virtual ~Command();
    virtual void apply() = 0;
    virtual void revert() = 0;
    virtual QString description() const = 0;
    // Adds what the last apply or revert changed, so that a save compares only that. The
    // project-wide settings file is compared at every save and needs no mention. Without an
    // override the command marks everything.
    virtual void collectChanges(ChangeSet& changes) const;
};

// Commands applied in order and reverted in reverse, labelled by their creator.
class CompositeCommand : public Command
{
public:
    explicit CompositeCommand(QString label, std::vector<std::unique_ptr<Command>> children = {});

    // Appends a child without applying it; null is ignored.
    void add(std::unique_ptr<Command> child);
    bool isEmpty() const { return children_.empty(); }
    std::size_t size() const { return children_.size(); }

    void apply() override;
    void revert() override;
    QString description() const override { return label_; }
    void collectChanges(ChangeSet& changes) const override;

private:
    QString label_;
    std::vector<std::unique_ptr<Command>> children_;
};

// The Set command pattern: the command holds a non-owning pointer to its target and the new
// value; every apply saves the current value afresh and installs a copy of the new one;
// revert installs the saved value. No merging and no unchanged check: every push is a step.
// Named commands derive from this and pass the accessor pair and their fixed label.
template <typename Target, typename Value>
class SetValueCommand : public Command
{
public:
    using Getter = Value (*)(const Target&);
    using Setter = void (*)(Target&, Value);

    SetValueCommand(Target* target, Value value, Getter get, Setter set, QString label)
        : target_(target), newValue_(std::move(value)), get_(get), set_(set),
          label_(std::move(label))
    {
    }

    void apply() override
    {
        oldValue_ = get_(*target_);
        set_(*target_, newValue_);
    }
    void revert() override { set_(*target_, oldValue_); }
    QString description() const override { return label_; }
    void collectChanges(ChangeSet& changes) const override
    {
        // A project-wide collection lives in project.json, which every save compares.
        if constexpr (std::is_same_v<Target, Project>)
            changes.touchSettings();
        else if constexpr (std::is_base_of_v<ContentObject, Target>)
            changes.touchObject(target_->id());
        else
            Command::collectChanges(changes);
    }

protected:
    Target* target() const { return target_; }
    const Value& newValue() const { return newValue_; }
    const Value& oldValue() const { return oldValue_; }

private:
    Target* target_;
    Value newValue_;
    Value oldValue_{};
    Getter get_;
    Setter set_;
    QString label_;
};

} // namespace ks::core
