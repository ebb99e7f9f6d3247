/*
 * Translates a canvas to and from its stored title, cards and connections, with ids as text. The
 * reader replays the stored entries through the canvas's own operations rather than filling its
 * lists, and unusable values fall back to empty text, empty lists or 0 instead of failing the
 * load.
 */
#include "app/storage/canvasfile.h"

#include "app/storage/objectfiles.h"
#include "core/canvas.h"

#include <QJsonArray>
#include <QJsonValue>

namespace ks::app {

std::unique_ptr<core::Canvas> canvasFromJson(core::ContentId id, const QJsonObject& json)
{
    auto canvas = std::make_unique<core::Canvas>(id, jsonKey(json, "title").toString());
    for (const QJsonValue element : jsonKey(json, "cards").toArray()) {
        const QJsonObject card = element.toObject();
        const core::ContentId objectId = idFromJson(jsonKey(card, "objectId"));
        // A card without a readable id is skipped, while a missing coordinate is not fatal: a card
        // with x 40 and no y lands at (40, 0).
        if (!objectId.isNull())
            canvas->setCardPosition(objectId, jsonKey(card, "x").toDouble(0.0),
                                    jsonKey(card, "y").toDouble(0.0));
    }
    // After all cards, so a connection may name a card listed after it.
    for (const QJsonValue element : jsonKey(json, "connections").toArray()) {
        // An unreadable end becomes the null id, which the loop above never places as a card, so
        // addConnection drops that connection.
        const QJsonObject connection = element.toObject();
        canvas->addConnection(idFromJson(jsonKey(connection, "a")),
                              idFromJson(jsonKey(connection, "b")));
    }
    return canvas;
}

void canvasToJson(const core::Canvas& canvas, QJsonObject& json)
{
    json.insert(QLatin1String("title"), canvas.title());
    QJsonArray cards;
    for (const auto& card : canvas.cards())
        cards.append(QJsonObject{
            {QLatin1String("objectId"), idToJsonText(card.objectId)},
            {QLatin1String("x"), card.x},
            {QLatin1String("y"), card.y},
        });
    json.insert(QLatin1String("cards"), cards);
    QJsonArray connections;
    for (const auto& connection : canvas.connections())
        connections.append(QJsonObject{
            {QLatin1String("a"), idToJsonText(connection.from)},
            {QLatin1String("b"), idToJsonText(connection.to)},
        });
    json.insert(QLatin1String("connections"), connections);
}

} // namespace ks::app
