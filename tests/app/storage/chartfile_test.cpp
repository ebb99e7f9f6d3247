#include "app/storage/chartfile.h"
#include "core/chart.h"

#include "kindfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace ks::app {
namespace {

using core::Chart;
using core::ChartKind;
using core::ChartSeries;
using ks::test::fixtureId;
using ks::test::parseObject;

QJsonObject written(const Chart& chart)
{
    QJsonObject json;
    chartToJson(chart, json);
    return json;
}

TEST(ChartFileTest, EveryFieldMatchesTheFixture)
{
    Chart chart(fixtureId(1), QStringLiteral("Deaths per act"));
    chart.setKind(ChartKind::Area);
    chart.setCategories({QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III")});
    chart.setSeries({{QStringLiteral("Heroes"), {1, 0.5, -2.25}},
                     {QStringLiteral("Villains"), {4, 8}}});
    chart.setValueAxisTitle(QStringLiteral("Deaths"));
    chart.setCategoryAxisTitle(QStringLiteral("Act"));
    ks::test::expectFixtureRoundTrip(chart, QStringLiteral("chart.json"), chartFromJson,
                                     chartToJson);
}

TEST(ChartFileTest, NewChartIsWrittenInFullAndReadsBackEqual)
{
    const Chart chart(fixtureId(1), QStringLiteral("Empty"));
    const QJsonObject json = written(chart);
    EXPECT_EQ(json, parseObject(R"({"title": "Empty", "kind": "bar", "categories": [],
        "series": [], "valueAxisTitle": "", "categoryAxisTitle": ""})"));
    EXPECT_EQ(written(*chartFromJson(fixtureId(1), json)), json);
}

TEST(ChartFileTest, NonFiniteValuesAndUnknownKindsAreWrittenSafely)
{
    Chart chart(fixtureId(1), {});
    chart.setKind(static_cast<ChartKind>(9));
    chart.setSeries({{QStringLiteral("s"),
                      {std::numeric_limits<double>::quiet_NaN(), 3,
                       std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}}});
    const QJsonObject json = written(chart);
    EXPECT_EQ(json.value(QLatin1String("kind")), "bar");
    // Through the text form, as a saved file would be.
    const auto back = chartFromJson(
        fixtureId(1), QJsonDocument::fromJson(QJsonDocument(json).toJson()).object());
    EXPECT_EQ(back->series(), (std::vector<ChartSeries>{{QStringLiteral("s"), {0, 3, 0, 0}}}));
    EXPECT_EQ(back->kind(), ChartKind::Bar);
}

TEST(ChartFileTest, Reading)
{
    struct Case
    {
        const char* name;
        const char* json;
        std::function<void(const Chart&)> check;
    };
    const std::vector<Case> cases = {
        {"capitalised kind is bar", R"({"kind": "Bar"})",
         [](const Chart& c) { EXPECT_EQ(c.kind(), ChartKind::Bar); }},
        {"missing kind is bar", R"({})",
         [](const Chart& c) { EXPECT_EQ(c.kind(), ChartKind::Bar); }},
        {"pie", R"({"kind": "pie"})",
         [](const Chart& c) { EXPECT_EQ(c.kind(), ChartKind::Pie); }},
        {"values that are no number read as 0",
         R"({"series": [{"name": "s", "values": ["x", null, 2]}]})",
         [](const Chart& c) {
             EXPECT_EQ(c.series(), (std::vector<ChartSeries>{{QStringLiteral("s"), {0, 0, 2}}}));
         }},
        {"categories that are no string are empty labels", R"({"categories": ["A", 5]})",
         [](const Chart& c) {
             EXPECT_EQ(c.categories(), (std::vector<QString>{QStringLiteral("A"), QString()}));
         }},
        {"series that is no object", R"({"series": [3]})",
         [](const Chart& c) { EXPECT_EQ(c.series(), std::vector<ChartSeries>(1)); }},
        {"fewer values than categories are kept as they are",
         R"({"categories": ["A", "B", "C"], "series": [{"name": "s", "values": [1, 2]}]})",
         [](const Chart& c) {
             EXPECT_EQ(c.categories().size(), 3u);
             EXPECT_EQ(c.series().at(0).values, (std::vector<double>{1, 2}));
             EXPECT_EQ(written(c)[QLatin1String("series")][0][QLatin1String("values")]
                           .toArray()
                           .size(),
                       2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chart = chartFromJson(fixtureId(9), parseObject(c.json));
        ASSERT_TRUE(chart);
        c.check(*chart);
    }
}

} // namespace
} // namespace ks::app
