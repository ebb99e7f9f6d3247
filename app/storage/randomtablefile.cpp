/*
 * Converts a random table to and from its own JSON keys, keeping the entries in order both ways;
 * the id comes from the caller and is not written here.
 */
#include "app/storage/randomtablefile.h"

#include "core/randomtable.h"

#include <QJsonArray>
#include <QJsonValue>

namespace ks::app {

std::unique_ptr<core::RandomTable> randomTableFromJson(core::ContentId id,
                                                       const QJsonObject& json)
{
    auto table =
        std::make_unique<core::RandomTable>(id, json.value(QLatin1String("title")).toString());
    std::vector<core::RandomTableEntry> entries;
    // A missing or non-array "entries" gives a table without entries. An element that is not an
    // object still becomes an entry, with weight 1 and empty text.
    for (const QJsonValue element : json.value(QLatin1String("entries")).toArray()) {
        const QJsonObject entry = element.toObject();
        entries.push_back({entry.value(QLatin1String("weight")).toInt(1),
                           entry.value(QLatin1String("text")).toString()});
    }
    table->setEntries(std::move(entries));
    return table;
}

void randomTableToJson(const core::RandomTable& table, QJsonObject& json)
{
    json.insert(QLatin1String("title"), table.title());
    QJsonArray entries;
    for (const auto& entry : table.entries())
        entries.append(QJsonObject{
            {QLatin1String("weight"), entry.weight},
            {QLatin1String("text"), entry.text},
        });
    // Replaces any value already under the key; a table without entries still writes an empty
    // array.
    json.insert(QLatin1String("entries"), entries);
}

} // namespace ks::app
