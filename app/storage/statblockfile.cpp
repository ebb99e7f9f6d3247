/*
 * Converts a stat block to and from the keys of its object file. Stats and actions are both lists
 * of text pairs, so one helper reads either list and another writes it, with the two key names
 * passed in by the caller. The names passed for reading and for writing have to agree, or the
 * texts come back empty.
 */
#include "app/storage/statblockfile.h"

#include "core/statblock.h"

#include <QJsonArray>
#include <QJsonValue>

namespace ks::app {

namespace {

// Stats are {"label", "value"} objects, actions {"name", "text"}.
core::StatBlock::Pairs pairsFrom(const QJsonValue& value, QLatin1String first,
                                 QLatin1String second)
{
    core::StatBlock::Pairs pairs;
    // An element that is no object, or lacks a key, still adds a pair, with empty text for what is
    // absent: [5] gives one pair of two empty texts. A value that is no array gives no pairs.
    for (const QJsonValue element : value.toArray()) {
        const QJsonObject pair = element.toObject();
        pairs.emplace_back(pair.value(first).toString(), pair.value(second).toString());
    }
    return pairs;
}

// Keeps the order of the pairs and writes empty ones too, so that pairsFrom gives back the same
// list.
QJsonArray pairsTo(const core::StatBlock::Pairs& pairs, QLatin1String first,
                   QLatin1String second)
{
    QJsonArray array;
    for (const auto& [a, b] : pairs)
        array.append(QJsonObject{{first, a}, {second, b}});
    return array;
}

} // namespace

std::unique_ptr<core::StatBlock> statBlockFromJson(core::ContentId id, const QJsonObject& json)
{
    auto block =
        std::make_unique<core::StatBlock>(id, json.value(QLatin1String("title")).toString());
    block->setSystem(json.value(QLatin1String("system")).toString());
    block->setNotes(json.value(QLatin1String("notes")).toString());
    block->setStats(pairsFrom(json.value(QLatin1String("stats")), QLatin1String("label"),
                              QLatin1String("value")));
    block->setActions(pairsFrom(json.value(QLatin1String("actions")), QLatin1String("name"),
                                QLatin1String("text")));
    return block;
}

void statBlockToJson(const core::StatBlock& block, QJsonObject& json)
{
    json.insert(QLatin1String("title"), block.title());
    json.insert(QLatin1String("system"), block.system());
    json.insert(QLatin1String("notes"), block.notes());
    json.insert(QLatin1String("stats"),
                pairsTo(block.stats(), QLatin1String("label"), QLatin1String("value")));
    json.insert(QLatin1String("actions"),
                pairsTo(block.actions(), QLatin1String("name"), QLatin1String("text")));
}

} // namespace ks::app
