/*
 * Translates a chart to and from JSON: title, kind, categories, series and the two axis titles,
 * with each series handled by its own pair of helpers. The reader gathers the categories and
 * series into complete lists before handing them to the chart, and replaces unusable values with
 * defaults. The writer does the same for numbers JSON cannot hold.
 */
#include "app/storage/chartfile.h"

#include "app/storage/objectfiles.h"
#include "core/chart.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace ks::app {

namespace {

// Values belong to categories by position, so an element that is not a number becomes 0 instead of
// being left out: [1, "x", 3] reads as 1, 0, 3.
core::ChartSeries seriesFrom(const QJsonObject& json)
{
    core::ChartSeries series;
    series.name = jsonKey(json, "name").toString();
    for (const QJsonValue value : jsonKey(json, "values").toArray())
        series.values.push_back(value.toDouble(0.0));
    return series;
}

QJsonObject seriesTo(const core::ChartSeries& series)
{
    // Writing 0 in place keeps the later values at their positions: 1, NaN, 3 is stored as [1, 0,
    // 3].
    QJsonArray values;
    // JSON has no NaN or infinity.
    for (const double value : series.values)
        values.append(std::isfinite(value) ? value : 0.0);
    return {{QLatin1String("name"), series.name}, {QLatin1String("values"), values}};
}

} // namespace

std::unique_ptr<core::Chart> chartFromJson(core::ContentId id, const QJsonObject& json)
{
    auto chart = std::make_unique<core::Chart>(id, jsonKey(json, "title").toString());
    // An unknown or missing kind becomes a bar chart, and a later write then stores the bar kind
    // in its place.
    chart->setKind(
        core::chartKindFromString(jsonKey(json, "kind").toString()).value_or(core::ChartKind::Bar));
    std::vector<QString> categories;
    for (const QJsonValue value : jsonKey(json, "categories").toArray())
        categories.push_back(value.toString());
    chart->setCategories(std::move(categories));
    std::vector<core::ChartSeries> series;
    // An element that is not an object still yields a series, unnamed and without values. The
    // number of values is not compared with the number of categories here.
    for (const QJsonValue value : jsonKey(json, "series").toArray())
        series.push_back(seriesFrom(value.toObject()));
    chart->setSeries(std::move(series));
    chart->setValueAxisTitle(jsonKey(json, "valueAxisTitle").toString());
    chart->setCategoryAxisTitle(jsonKey(json, "categoryAxisTitle").toString());
    return chart;
}

void chartToJson(const core::Chart& chart, QJsonObject& json)
{
    // Each insert sets just its own key, so the common keys already in the object stay.
    json.insert(QLatin1String("title"), chart.title());
    json.insert(QLatin1String("kind"), core::chartKindToString(chart.kind()));
    QJsonArray categories;
    for (const QString& category : chart.categories())
        categories.append(category);
    json.insert(QLatin1String("categories"), categories);
    QJsonArray series;
    for (const auto& one : chart.series())
        series.append(seriesTo(one));
    json.insert(QLatin1String("series"), series);
    json.insert(QLatin1String("valueAxisTitle"), chart.valueAxisTitle());
    json.insert(QLatin1String("categoryAxisTitle"), chart.categoryAxisTitle());
}

} // namespace ks::app
