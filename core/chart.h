#pragma once
// A chart: named series of values over shared category labels, drawn as bars, lines, areas
// or a pie. The chart holds its data itself.

#include "core/command.h"
#include "core/contentobject.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace ks::core {

enum class ChartKind : std::uint32_t { Bar = 0, Line = 1, Area = 2, Pie = 3 };

// Names in files; a value outside the table is written as "bar".
QString chartKindToString(ChartKind kind);
std::optional<ChartKind> chartKindFromString(QStringView name);

// One value per category, by position; the number of values is not tied to the number of
// categories.
struct ChartSeries
{
    QString name;
    std::vector<double> values;

    friend bool operator==(const ChartSeries&, const ChartSeries&) = default;
};

class Chart : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::Chart;

    Chart(ContentId id, QString title) : ContentObject(id, staticKind), title_(std::move(title))
    {
    }

    const QString& title() const { return title_; }
    void setTitle(QString title) { title_ = std::move(title); }
    ChartKind kind() const { return kind_; }
    void setKind(ChartKind kind) { kind_ = kind; }
    const std::vector<QString>& categories() const { return categories_; }
    void setCategories(std::vector<QString> categories) { categories_ = std::move(categories); }
    const std::vector<ChartSeries>& series() const { return series_; }
    void setSeries(std::vector<ChartSeries> series) { series_ = std::move(series); }
    const QString& valueAxisTitle() const { return valueAxisTitle_; }
    void setValueAxisTitle(QString title) { valueAxisTitle_ = std::move(title); }
    const QString& categoryAxisTitle() const { return categoryAxisTitle_; }
    void setCategoryAxisTitle(QString title) { categoryAxisTitle_ = std::move(title); }

private:
    QString title_;
    ChartKind kind_ = ChartKind::Bar;
    std::vector<QString> categories_;
    std::vector<ChartSeries> series_;
    QString valueAxisTitle_;
    QString categoryAxisTitle_;
};

// Replaces all six fields at once. Its label is translated when asked for, so a translation
// loaded later still applies.
class SetChartCommand : public Command
{
public:
    SetChartCommand(Chart* chart, QString title, ChartKind kind, std::vector<QString> categories,
                    std::vector<ChartSeries> series, QString valueAxisTitle,
                    QString categoryAxisTitle);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    struct Fields
    {
        QString title;
        ChartKind kind = ChartKind::Bar;
        std::vector<QString> categories;
        std::vector<ChartSeries> series;
        QString valueAxisTitle;
        QString categoryAxisTitle;
    };

    static Fields read(const Chart& chart);
    static void write(Chart& chart, const Fields& fields);

    Chart* chart_;
    Fields new_;
    Fields old_;
};

} // namespace ks::core
