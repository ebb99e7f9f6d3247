#pragma once
// What a session last saw of the lists its tools replace whole (a random table's entries, an
// entity's tags, a calendar's months, ...), so that a call replacing one from an older read
// does not delete what another program added since. An agent sends the whole list as it knows
// it; between its read and its call another agent, or the writer, may have added an element
// that the list sent never had. The call's list is therefore merged three ways: against what
// this session last read (or wrote) of that list, with the list as it is now. What the call
// left out of what it had seen goes, what it added comes, and what the others changed
// meanwhile stays; where both changed the same element nothing is stored, and the call is
// refused so that the agent reads the list again.
//
// Elements are JSON values: a text, or an object. Objects that carry a text "id" are told
// apart by it (a lexicon word by its word), so that two changes to one element merge field by
// field; anything else is told apart by its whole value (objectmerge.h merges both kinds).

#include "core/id.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace ks::app {

class Workspace;

// One list of one owner: an object by its id, or the project itself (a null id).
struct McpListKey
{
    core::ContentId owner;
    QString list;

    friend bool operator<(const McpListKey& a, const McpListKey& b)
    {
        return a.owner != b.owner ? a.owner < b.owner : a.list < b.list;
    }
    friend bool operator==(const McpListKey&, const McpListKey&) = default;
};

// How a list the call sent was merged with what others changed since the session read it.
struct McpListMerge
{
    // What to store. Meaningless when the changes overlap.
    QJsonArray elements;
    // What the others added, changed or removed since the read, and the merge kept so.
    QJsonArray addedMeanwhile;
    QJsonArray changedMeanwhile;
    QJsonArray removedMeanwhile;
    // The call and the others changed the same element: nothing may be stored.
    bool overlaps = false;
};

class McpListReads
{
public:
    // Starts following the workspace's project, once, as the server opens it: every list
    // unread counts as known in its state of now until another program changes it.
    void follow(const Workspace& workspace);

    // The elements of a list as a read showed them to the agent.
    void read(const McpListKey& key, QJsonArray shown);

    // Merges the list a call sent into the list as it is now, against what the session last
    // read or wrote of it. `shownNow` is what a read would show of the list now (the current
    // list less what the agent may not see); it is the base for a list the session has not
    // read and nobody changed since the server opened the project. A list that another
    // program changed before the session ever read it has no base: when a tool can read it
    // (`readable`), the call is refused as overlapping, to be made again after a read; else
    // all of it counts as unseen and stays. Once the call is saved (settle), the list sent
    // counts as what the session knows; a tool whose reply shows the stored list whole
    // tells so with wrote().
    McpListMerge merge(const Workspace& workspace, const McpListKey& key,
                       const QJsonArray& current, const QJsonArray& given,
                       const QJsonArray& shownNow, bool readable = true);
    // For a call that creates or sets a list the session then knows whole (a new object's).
    void wrote(const McpListKey& key, QJsonArray elements);
    // What the session last read or wrote of the list; null when nothing.
    const QJsonArray* seen(const McpListKey& key) const;
    // Ends the call: what it wrote counts as seen only when it was saved.
    void settle(bool saved);

    // What another program changed, as the server took it in: the objects, and whether the
    // project's settings (the calendar among them) were among the changes.
    void changedBeside(const std::vector<core::ContentId>& objects, bool settings);
    // After an undo the lists are no longer what the session wrote; what it read before
    // stays the base of nothing.
    void forgetAll();

private:
    bool changedSinceOpen(const Workspace& workspace, const McpListKey& key) const;

    std::map<McpListKey, QJsonArray> seen_;
    // Of the call under way, until it is saved.
    std::vector<std::pair<McpListKey, QJsonArray>> pending_;
    std::set<core::ContentId> changedBeside_;
    bool settingsChangedBeside_ = false;
    // The project the server opened (Workspace::projectGeneration); another means it was read
    // anew whole since, and any list may have changed.
    std::optional<std::uint64_t> generation_;
    const Workspace* workspace_ = nullptr;
};

// A list of texts (tags, aliases, names) as the lists keep it, and back.
template <typename Texts>
QJsonArray mcpTextList(const Texts& texts)
{
    QJsonArray json;
    for (const QString& text : texts)
        json.append(text);
    return json;
}
std::vector<QString> mcpTexts(const QJsonArray& json);

// How an element is named to the agent; an empty name for one it may not see (a participant
// excluded from AI), which is then left out of the reply.
using McpElementName = std::function<QString(const QJsonValue&)>;
// The element's text, or the "text", "label", "name" or "word" of an object.
QString mcpElementText(const QJsonValue& element);

// What the reply to a call whose list was merged adds: which of the others' changes were
// kept. Empty when nothing had changed. `listWords` names the list ("entries", "tags").
QString mcpListMergeNote(const McpListMerge& merge, const QString& listWords,
                         const McpElementName& name = mcpElementText);

} // namespace ks::app
