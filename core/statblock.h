/*
 * Holds the editable data of a stat block and the command that replaces it with undo. The block is
 * a plain store whose setters accept any value; the command works through those getters and
 * setters and keeps two full sets of values, the one to write and the one it found.
 */
#pragma once
// A game stat block: labelled statistics and named actions of a creature or character.

#include "core/command.h"
#include "core/contentobject.h"

#include <QString>

#include <utility>
#include <vector>

namespace ks::core {

class StatBlock : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::StatBlock;
    // (label, value) for stats, (name, text) for actions.
    using Pairs = std::vector<std::pair<QString, QString>>;

    StatBlock(ContentId id, QString title) : ContentObject(id, staticKind), title_(std::move(title))
    {
    }

    const QString& title() const { return title_; }
    void setTitle(QString title) { title_ = std::move(title); }
    // The game system, as free text.
    const QString& system() const { return system_; }
    void setSystem(QString system) { system_ = std::move(system); }
    const Pairs& stats() const { return stats_; }
    void setStats(Pairs stats) { stats_ = std::move(stats); }
    const Pairs& actions() const { return actions_; }
    void setActions(Pairs actions) { actions_ = std::move(actions); }
    const QString& notes() const { return notes_; }
    void setNotes(QString notes) { notes_ = std::move(notes); }

private:
    QString title_;
    QString system_;
    Pairs stats_;
    Pairs actions_;
    QString notes_;
};

// Replaces all five fields at once.
class SetStatBlockCommand : public Command
{
public:
    SetStatBlockCommand(StatBlock* block, QString title, QString system, StatBlock::Pairs stats,
                        StatBlock::Pairs actions, QString notes);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    // One shape for both the new and the previous values, so a single write() serves apply() and
    // revert().
    struct Fields
    {
        QString title;
        QString system;
        StatBlock::Pairs stats;
        StatBlock::Pairs actions;
        QString notes;
    };

    static Fields read(const StatBlock& block);
    static void write(StatBlock& block, const Fields& fields);

    // Not owned. It is dereferenced without a null check, so the block must exist for as long as
    // the command may be applied or reverted.
    StatBlock* block_;
    Fields new_;
    // Filled by apply(). Reverting before that would write five empty fields.
    Fields old_;
};

} // namespace ks::core
