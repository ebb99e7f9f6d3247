#pragma once
// Stable colours for a timeline layout: every distinct colour-by key (a character, place,
// tag or status) gets a palette colour and a variant in the order the keys first appear, so
// colours do not depend on which events are in view.

#include <QString>

#include <map>
#include <vector>

namespace ks::app {

// A negative slot means the key has no colour.
struct TimelineColorSlot
{
    int colorIndex = -1;
    int variantIndex = -1;

    friend bool operator==(const TimelineColorSlot&, const TimelineColorSlot&) = default;
};

struct TimelineColorEntry
{
    QString key;
    int colorIndex = 0;
    int variantIndex = 0;

    friend bool operator==(const TimelineColorEntry&, const TimelineColorEntry&) = default;
};

class TimelineColorIndex
{
public:
    // Empty keys get no slot; the first paletteSize x variantCount distinct keys get
    // distinct slots, after which they repeat. Sizes below 1 count as 1.
    TimelineColorIndex(const std::vector<QString>& keys, int paletteSize, int variantCount);

    const std::vector<TimelineColorEntry>& entries() const { return entries_; }
    // (-1, -1) for the empty key and for keys not in the index.
    TimelineColorSlot indexOf(const QString& key) const;

private:
    std::vector<TimelineColorEntry> entries_;
    std::map<QString, TimelineColorSlot> slots_;
};

} // namespace ks::app
