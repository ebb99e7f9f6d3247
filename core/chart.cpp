/*
 * Names the chart kinds and carries out the undoable edit of a chart. The command keeps two full
 * sets of fields, the new ones from its constructor and the old ones read at each apply. Both
 * directions go through write, so revert is only meaningful after an apply.
 */
#include "core/chart.h"

#include "core/enumnames.h"

#include <QObject>

#include <array>

namespace ks::core {

namespace {

constexpr std::array<EnumName<ChartKind>, 4> chartKindNames{{
    {ChartKind::Bar, u"bar"},
    {ChartKind::Line, u"line"},
    {ChartKind::Area, u"area"},
    {ChartKind::Pie, u"pie"},
}};

} // namespace

QString chartKindToString(ChartKind kind)
{
    return enumToName<ChartKind>(chartKindNames, kind, chartKindNames[0].name);
}

std::optional<ChartKind> chartKindFromString(QStringView name)
{
    // No fallback here, unlike in writing: an unknown name gives nullopt and the caller decides.
    return enumFromName<ChartKind>(chartKindNames, name);
}

SetChartCommand::SetChartCommand(Chart* chart, QString title, ChartKind kind,
                                 std::vector<QString> categories,
                                 std::vector<ChartSeries> series, QString valueAxisTitle,
                                 QString categoryAxisTitle)
    : chart_(chart),
      new_{std::move(title),  kind, std::move(categories), std::move(series),
           std::move(valueAxisTitle), std::move(categoryAxisTitle)}
{
}

SetChartCommand::Fields SetChartCommand::read(const Chart& chart)
{
    // Filled by position, so the order must follow the declaration of Fields; two swapped titles
    // would still compile.
    return {chart.title(),  chart.kind(), chart.categories(), chart.series(),
            chart.valueAxisTitle(), chart.categoryAxisTitle()};
}

void SetChartCommand::write(Chart& chart, const Fields& fields)
{
    chart.setTitle(fields.title);
    chart.setKind(fields.kind);
    chart.setCategories(fields.categories);
    chart.setSeries(fields.series);
    chart.setValueAxisTitle(fields.valueAxisTitle);
    chart.setCategoryAxisTitle(fields.categoryAxisTitle);
}

void SetChartCommand::apply()
{
    // Has to come before write, which overwrites what undo needs.
    old_ = read(*chart_);
    write(*chart_, new_);
}

void SetChartCommand::revert()
{
    write(*chart_, old_);
}

QString SetChartCommand::description() const
{
    return QObject::tr("Edit chart");
}

} // namespace ks::core

namespace ks::core {

void SetChartCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(chart_->id());
}

} // namespace ks::core
