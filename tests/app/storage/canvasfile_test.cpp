#include "app/storage/canvasfile.h"
#include "core/canvas.h"

#include "kindfixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

using core::Canvas;
using core::CanvasCard;
using core::CanvasConnection;
using ks::test::fixtureId;

TEST(CanvasFileTest, EveryFieldMatchesTheFixture)
{
    Canvas canvas(fixtureId(1), QStringLiteral("Suspects"));
    canvas.setCardPosition(fixtureId(2), 10.5, -20);
    canvas.setCardPosition(fixtureId(3), 300, 40.25);
    canvas.setCardPosition(fixtureId(4), 0, 500);
    canvas.addConnection(fixtureId(3), fixtureId(2));
    canvas.addConnection(fixtureId(2), fixtureId(4));
    ks::test::expectFixtureRoundTrip(canvas, QStringLiteral("canvas.json"), canvasFromJson,
                                     canvasToJson);
}

TEST(CanvasFileTest, ReadingCleansUpCardsAndConnections)
{
    const QString a = fixtureId(1).toString();
    const QString b = fixtureId(2).toString();
    const QString c = fixtureId(3).toString();
    const QJsonObject json{
        {QLatin1String("title"), QStringLiteral("Board")},
        {QLatin1String("cards"),
         QJsonArray{
             QJsonObject{{QLatin1String("objectId"), a}, {QLatin1String("x"), 1}},
             QJsonObject{{QLatin1String("objectId"), b}, {QLatin1String("y"), 2}},
             QJsonObject{{QLatin1String("objectId"), QStringLiteral("nope")}},
             QJsonObject{{QLatin1String("x"), 9}},
             QStringLiteral("not a card"),
             QJsonObject{{QLatin1String("objectId"), a},
                         {QLatin1String("x"), 5},
                         {QLatin1String("y"), 6}},
         }},
        {QLatin1String("connections"),
         QJsonArray{
             QJsonObject{{QLatin1String("a"), a}, {QLatin1String("b"), b}},
             QJsonObject{{QLatin1String("a"), b}, {QLatin1String("b"), a}},
             QJsonObject{{QLatin1String("a"), a}, {QLatin1String("b"), a}},
             QJsonObject{{QLatin1String("a"), a}, {QLatin1String("b"), c}},
             QJsonObject{{QLatin1String("a"), a}},
             QJsonObject{{QLatin1String("from"), b}, {QLatin1String("to"), a}},
         }},
    };
    const auto canvas = canvasFromJson(fixtureId(9), json);
    EXPECT_EQ(canvas->title(), "Board");
    EXPECT_EQ(canvas->cards(),
              (std::vector<CanvasCard>{{fixtureId(1), 5, 6}, {fixtureId(2), 0, 2}}));
    EXPECT_EQ(canvas->connections(),
              (std::vector<CanvasConnection>{{fixtureId(1), fixtureId(2)}}));
}

TEST(CanvasFileTest, ConnectionToARemovedCardIsGoneAfterTheNextSave)
{
    Canvas canvas(fixtureId(1), {});
    canvas.setCardPosition(fixtureId(2), 0, 0);
    canvas.setCardPosition(fixtureId(3), 0, 0);
    canvas.addConnection(fixtureId(2), fixtureId(3));
    canvas.removeCard(fixtureId(3));
    QJsonObject first;
    canvasToJson(canvas, first);
    EXPECT_EQ(first.value(QLatin1String("connections")).toArray().size(), 1);
    QJsonObject second;
    canvasToJson(*canvasFromJson(fixtureId(1), first), second);
    EXPECT_TRUE(second.value(QLatin1String("connections")).toArray().isEmpty());
    EXPECT_TRUE(canvasFromJson(fixtureId(1), QJsonObject())->cards().empty());
}

} // namespace
} // namespace ks::app
