#include "mcp/server/listreads.h"

#include "app/storage/objectmerge.h"
#include "app/storage/workspace.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

// How an element is told apart from the others, as the merge tells them apart: by its "id"
// when every element has one and no two share it, else by its whole value.
QString elementKey(const QJsonValue& element, bool byId)
{
    if (byId)
        return element.toObject().value(u"id"_s).toString();
    return QString::fromUtf8(QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact));
}

bool keyedById(std::initializer_list<const QJsonArray*> lists)
{
    for (const QJsonArray* list : lists) {
        QStringList ids;
        for (const QJsonValue element : *list) {
            const QString id = element.toObject().value(u"id"_s).toString();
            if (!element.isObject() || id.isEmpty() || ids.contains(id))
                return false;
            ids.append(id);
        }
    }
    return true;
}

// Each element of `from` whose key is not among the keys of `in`, counting repeats.
QJsonArray missingFrom(const QJsonArray& from, const QJsonArray& in, bool byId)
{
    QStringList keys;
    for (const QJsonValue element : in)
        keys.append(elementKey(element, byId));
    QJsonArray missing;
    for (const QJsonValue element : from) {
        const qsizetype at = keys.indexOf(elementKey(element, byId));
        if (at >= 0)
            keys.removeAt(at);
        else
            missing.append(element);
    }
    return missing;
}

} // namespace

void McpListReads::follow(const Workspace& workspace)
{
    if (workspace_ == &workspace)
        return;
    workspace_ = &workspace;
    generation_ = workspace.projectGeneration();
}

void McpListReads::read(const McpListKey& key, QJsonArray shown)
{
    seen_.insert_or_assign(key, std::move(shown));
}

bool McpListReads::changedSinceOpen(const Workspace& workspace, const McpListKey& key) const
{
    if (workspace_ != &workspace || generation_ != workspace.projectGeneration())
        return true;
    return key.owner.isNull() ? settingsChangedBeside_ : changedBeside_.contains(key.owner);
}

McpListMerge McpListReads::merge(const Workspace& workspace, const McpListKey& key,
                                 const QJsonArray& current, const QJsonArray& given,
                                 const QJsonArray& shownNow, bool readable)
{
    McpListMerge result;
    QJsonArray base;
    if (const auto found = seen_.find(key); found != seen_.end()) {
        base = found->second;
    } else if (!changedSinceOpen(workspace, key)) {
        base = shownNow;
    } else if (readable && !current.isEmpty() && current != given) {
        // Another program changed the list before this session saw any of it: the agent
        // reads it first.
        result.overlaps = true;
        return result;
    }
    // Otherwise every element there is one the call never saw.

    if (current == base || given == current) {
        result.elements = given;
    } else {
        const QString field = u"list"_s;
        const ObjectFileMerge merged =
            mergeFileObjects(u"list.json"_s, QJsonObject{{field, base}},
                             QJsonObject{{field, given}}, QJsonObject{{field, current}});
        if (!merged.conflicts.empty()) {
            result.overlaps = true;
            return result;
        }
        result.elements = merged.merged.value(field).toArray();
        // The others' changes as the call sees them: against its own list.
        const bool byId = keyedById({&given, &result.elements});
        result.addedMeanwhile = missingFrom(result.elements, given, byId);
        result.removedMeanwhile = missingFrom(given, result.elements, byId);
        if (byId) {
            for (const QJsonValue element : result.elements) {
                const QString id = elementKey(element, true);
                const auto sent = std::find_if(given.begin(), given.end(), [&](const QJsonValue& g) {
                    return elementKey(g, true) == id;
                });
                if (sent != given.end() && *sent != element)
                    result.changedMeanwhile.append(element);
            }
        }
    }
    // What the session knows of the list now is what it sent: the others' changes that the
    // merge kept were only named in the reply, and an agent that sends its own list again
    // must not delete them.
    pending_.emplace_back(key, given);
    return result;
}

void McpListReads::wrote(const McpListKey& key, QJsonArray elements)
{
    pending_.emplace_back(key, std::move(elements));
}

const QJsonArray* McpListReads::seen(const McpListKey& key) const
{
    const auto found = seen_.find(key);
    return found == seen_.end() ? nullptr : &found->second;
}

void McpListReads::settle(bool saved)
{
    if (saved)
        for (auto& [key, elements] : pending_)
            seen_.insert_or_assign(key, std::move(elements));
    pending_.clear();
}

void McpListReads::changedBeside(const std::vector<core::ContentId>& objects, bool settings)
{
    changedBeside_.insert(objects.begin(), objects.end());
    settingsChangedBeside_ = settingsChangedBeside_ || settings;
}

void McpListReads::forgetAll()
{
    seen_.clear();
    pending_.clear();
}

std::vector<QString> mcpTexts(const QJsonArray& json)
{
    std::vector<QString> texts;
    for (const QJsonValue element : json)
        texts.push_back(element.toString());
    return texts;
}

QString mcpElementText(const QJsonValue& element)
{
    if (element.isString())
        return element.toString();
    const QJsonObject object = element.toObject();
    for (const QString& key : {u"text"_s, u"label"_s, u"name"_s, u"word"_s})
        if (object.value(key).isString())
            return object.value(key).toString();
    return QString::fromUtf8(QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

QString mcpListMergeNote(const McpListMerge& merge, const QString& listWords,
                         const McpElementName& name)
{
    const auto names = [&name](const QJsonArray& elements) {
        QStringList named;
        for (const QJsonValue element : elements)
            if (const QString text = name(element); !text.isEmpty())
                named.append(u"'%1'"_s.arg(text));
        return named;
    };
    QStringList parts;
    if (const QStringList added = names(merge.addedMeanwhile); !added.isEmpty())
        parts.append(u"kept what it added (%1)"_s.arg(added.join(u", "_s)));
    if (const QStringList changed = names(merge.changedMeanwhile); !changed.isEmpty())
        parts.append(u"kept what it changed (%1)"_s.arg(changed.join(u", "_s)));
    if (const QStringList removed = names(merge.removedMeanwhile); !removed.isEmpty())
        parts.append(u"left out what it removed (%1)"_s.arg(removed.join(u", "_s)));
    if (parts.isEmpty())
        return {};
    return u" Another program changed the %1 since this session last read them; the merge "
           u"%2."_s.arg(listWords, parts.join(u"; "_s));
}

} // namespace ks::app
