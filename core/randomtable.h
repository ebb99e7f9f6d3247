#pragma once
// A weighted random table: outcomes with relative chances.

#include "core/command.h"
#include "core/contentobject.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ks::core {

// The weight is stored as given, also zero or negative; only totalWeight interprets it.
struct RandomTableEntry
{
    std::int32_t weight = 1;
    QString text;

    friend bool operator==(const RandomTableEntry&, const RandomTableEntry&) = default;
};

class RandomTable : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::RandomTable;

    RandomTable(ContentId id, QString title)
        : ContentObject(id, staticKind), title_(std::move(title))
    {
    }

    const QString& title() const { return title_; }
    void setTitle(QString title) { title_ = std::move(title); }
    const std::vector<RandomTableEntry>& entries() const { return entries_; }
    void setEntries(std::vector<RandomTableEntry> entries) { entries_ = std::move(entries); }

    // The sum of the weights, each counting at least 1. Counted in 64 bits, where the
    // weights of any table a program can hold add up exactly: a sum clamped at the 32-bit
    // limit would leave the entries beyond it with no chance at all.
    std::int64_t totalWeight() const;

private:
    QString title_;
    std::vector<RandomTableEntry> entries_;
};

class SetRandomTableCommand : public Command
{
public:
    SetRandomTableCommand(RandomTable* table, QString title,
                          std::vector<RandomTableEntry> entries);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    RandomTable* table_;
    QString title_;
    std::vector<RandomTableEntry> entries_;
    QString oldTitle_;
    std::vector<RandomTableEntry> oldEntries_;
};

} // namespace ks::core
