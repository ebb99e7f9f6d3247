/*
 * Shows a chart as text, creates charts and changes existing ones. The parsers for kind, series
 * and axis titles are shared by creating and updating, and signal a refusal by returning no value
 * or false before any command is pushed. Showing or creating a chart records its categories and
 * series under the chart's id. An update then merges the lists it is sent through that record, and
 * pushes one command holding the chart's complete new state.
 */
#include "mcp/tools/data/charttools.h"

#include "app/storage/workspace.h"
#include "core/chart.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "mcp/server/session.h"
#include "mcp/tools/data/datalookup.h"

#include <QJsonArray>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ks::app::datatools {

namespace {

const QString chartWord = QStringLiteral("chart");
// The two list names are part of the record's key and are also shown to the agent in refusals and
// merge notes. Reading and updating must use the same names, or an update would not find what was
// recorded.
const QString categoriesList = QStringLiteral("categories");
const QString seriesList = QStringLiteral("series");

// A chart's series as the session's lists keep them: each told apart by its name.
QJsonArray seriesJson(const std::vector<core::ChartSeries>& series)
{
    // The values sit inside their series' element, so to the merge a series is one element with
    // its numbers and not a list of its own.
    QJsonArray json;
    for (const core::ChartSeries& one : series) {
        QJsonArray values;
        for (const double value : one.values)
            values.append(value);
        json.append(QJsonObject{{QStringLiteral("id"), one.name},
                                {QStringLiteral("name"), one.name},
                                {QStringLiteral("values"), values}});
    }
    return json;
}

// The reverse of seriesJson; the id is skipped because it repeats the name. Nothing is checked
// here: the agent's values have passed parseChartSeries before they are put into this form.
std::vector<core::ChartSeries> seriesFromJson(const QJsonArray& json)
{
    std::vector<core::ChartSeries> series;
    for (const QJsonValue element : json) {
        const QJsonObject object = element.toObject();
        core::ChartSeries one;
        one.name = object.value(QLatin1String("name")).toString();
        for (const QJsonValue value : object.value(QLatin1String("values")).toArray())
            one.values.push_back(value.toDouble());
        series.push_back(std::move(one));
    }
    return series;
}

// Records both lists of a chart, as written when this session has just made them and as read when
// it has shown them. The key holds the chart's id and not its title, so a new title does not lose
// the record.
void noteChartLists(McpListReads& lists, const core::Chart& chart, bool written)
{
    const McpListKey categories{chart.id(), categoriesList};
    const McpListKey series{chart.id(), seriesList};
    if (written) {
        lists.wrote(categories, mcpTextList(chart.categories()));
        lists.wrote(series, seriesJson(chart.series()));
    } else {
        lists.read(categories, mcpTextList(chart.categories()));
        lists.read(series, seriesJson(chart.series()));
    }
}

// The names listed have to agree with what core::chartKindFromString accepts.
QString unknownKind()
{
    return QStringLiteral("Unknown chart \"kind\"; use bar, line, area, or pie.");
}

// The kind the arguments ask for, the fallback when they name none; no value for a "kind"
// that is not a kind name.
std::optional<core::ChartKind> kindArgument(const QJsonObject& arguments,
                                            core::ChartKind fallback)
{
    // Absent and unknown are kept apart: without "kind" a new chart becomes a bar chart and an
    // existing one keeps its kind, while an unknown word gives no value and is refused by the
    // caller.
    if (!arguments.contains(QLatin1String("kind")))
        return fallback;
    return core::chartKindFromString(textArgument(arguments, QLatin1String("kind")));
}

// Empty categories are left out, but missing series are stated in words, so that the agent can
// tell an empty chart from a cut-off answer.
QString chartText(const core::Chart& chart)
{
    QStringList lines{QStringLiteral("## %1  (%2 chart)")
                          .arg(chart.title(), core::chartKindToString(chart.kind()))};
    if (!chart.categories().empty()) {
        const QStringList categories(chart.categories().begin(), chart.categories().end());
        lines.append(QStringLiteral("Categories: %1").arg(categories.join(QStringLiteral(", "))));
    }
    if (chart.series().empty()) {
        lines.append(QStringLiteral("No data series yet."));
    } else {
        lines.append(QStringLiteral("Series:"));
        for (const core::ChartSeries& series : chart.series()) {
            // For example 0.1 is printed as 0.1 and reads back as the same double. Large values
            // may appear with an exponent, which seriesValue accepts in a string too.
            QStringList values;
            // Every digit stored: an agent that reads a value and writes it back must not
            // round it.
            for (const double value : series.values)
                values.append(QString::number(value, 'g', QLocale::FloatingPointShortest));
            lines.append(QStringLiteral("- %1: %2")
                             .arg(series.name.isEmpty() ? QStringLiteral("(unnamed)")
                                                        : series.name,
                                  values.join(QStringLiteral(", "))));
        }
    }
    // One title is enough to print the line; the other then shows as an empty pair of quotes.
    if (!chart.valueAxisTitle().isEmpty() || !chart.categoryAxisTitle().isEmpty())
        lines.append(QStringLiteral("Axes: value '%1', category '%2'")
                         .arg(chart.valueAxisTitle(), chart.categoryAxisTitle()));
    return lines.join(QLatin1Char('\n'));
}

// Refuses nothing: an absent argument or one that is no array gives an empty list. Blank entries
// are kept, so that the entries after them do not move to another position.
std::vector<QString> parseChartCategories(const QJsonValue& value)
{
    std::vector<QString> categories;
    for (const QJsonValue item : value.toArray())
        categories.push_back(scalarText(item).trimmed());
    return categories;
}

// A series value: a JSON number, or a string holding one. Anything else is refused with the
// value named, rather than stored as 0 in place of what the agent meant.
std::optional<double> seriesValue(const QJsonValue& element)
{
    bool ok = element.isDouble();
    const double number =
        element.isString() ? element.toString().trimmed().toDouble(&ok) : element.toDouble();
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// The series of the argument; none, with the refusal in `error`, when a value is no number.
std::optional<std::vector<core::ChartSeries>> parseChartSeries(const QJsonValue& value,
                                                               QString& error)
{
    // An absent argument returns an empty vector, which is a valid result and differs from no
    // value: a chart may be created without series.
    std::vector<core::ChartSeries> result;
    for (const QJsonValue item : value.toArray()) {
        const QJsonObject object = item.toObject();
        core::ChartSeries series;
        series.name = object.value(QLatin1String("name")).toString().trimmed();
        // A series without "values" is kept with none. One bad value refuses the whole argument:
        // with [1, "x"] the error names "x" and its series, and the 1 is dropped with the rest.
        for (const QJsonValue element : object.value(QLatin1String("values")).toArray()) {
            const std::optional<double> number = seriesValue(element);
            if (!number) {
                error = QStringLiteral("The value %1 in the series '%2' is not a number; chart "
                                       "values must be finite numbers.")
                            .arg(jsonValueText(element),
                                 series.name.isEmpty() ? QStringLiteral("(unnamed)")
                                                       : series.name);
                return std::nullopt;
            }
            series.values.push_back(*number);
        }
        result.push_back(std::move(series));
    }
    return result;
}

// The two axis titles, each the current one unless the arguments give it; none, with the
// refusal in `error`, when one is given as something other than a string.
bool axisTitleArguments(const QJsonObject& arguments, QString& valueAxis, QString& categoryAxis,
                        QString& error)
{
    // Each key is paired with the address of the title it sets, so one loop serves both. If the
    // second is refused the first may already be replaced; callers pass local strings, so no chart
    // sees a half-done change.
    for (auto [key, title] : {std::pair{QLatin1String("value_axis_title"), &valueAxis},
                              std::pair{QLatin1String("category_axis_title"), &categoryAxis}}) {
        if (!arguments.contains(key))
            continue;
        const auto text = clearingTextArgument(arguments, key, error);
        if (!text)
            return false;
        *title = *text;
    }
    return true;
}

} // namespace

// Looks the chart up by title, records its lists and returns its text. An unknown title leaves the
// record alone.
McpToolResult getChartTool(Workspace& workspace, const QJsonObject& arguments,
                           McpListReads& lists)
{
    const QString title = textArgument(arguments, QLatin1String("chart"));
    if (title.isEmpty())
        return {false, QStringLiteral("get_chart needs \"chart\" (its title).")};
    QString error;
    const auto* chart =
        resolveUniqueByTitle<core::Chart>(workspace, chartWord, title, false, error);
    if (!chart)
        return {false, error};
    // What is recorded here is the state the agent is about to see, so it has to come from the
    // same chart object as the text below.
    noteChartLists(lists, *chart, false);
    return {true, chartText(*chart)};
}

// All arguments are read and checked before the chart is built, so a refusal leaves neither a
// chart nor a record behind.
McpToolResult createChartTool(Workspace& workspace, const QJsonObject& arguments,
                              McpListReads& lists)
{
    const QString title = textArgument(arguments, QLatin1String("title"));
    if (title.isEmpty())
        return {false, QStringLiteral("create_chart needs a non-empty \"title\".")};
    // Finding no chart is the normal case here, so the lookup's own error text goes unused.
    QString ignored;
    if (resolveUniqueByTitle<core::Chart>(workspace, chartWord, title, false, ignored))
        return {false, QStringLiteral("A chart titled '%1' already exists.").arg(title)};
    const auto kind = kindArgument(arguments, core::ChartKind::Bar);
    if (!kind)
        return {false, unknownKind()};

    QString error;
    auto series = parseChartSeries(arguments.value(QLatin1String("series")), error);
    if (!series)
        return {false, error};
    // These start empty and stay so when the arguments give no titles.
    QString valueAxis;
    QString categoryAxis;
    if (!axisTitleArguments(arguments, valueAxis, categoryAxis, error))
        return {false, error};

    // The id is made here because the record of the lists needs it before the project has the
    // chart.
    auto chart = std::make_unique<core::Chart>(core::ContentId::generate(), title);
    chart->setKind(*kind);
    chart->setCategories(parseChartCategories(arguments.value(QLatin1String("categories"))));
    chart->setSeries(std::move(*series));
    chart->setValueAxisTitle(valueAxis);
    chart->setCategoryAxisTitle(categoryAxis);
    // Both the record and the answer's text read the chart, so they come before the push: moving
    // it into the command leaves this pointer null.
    noteChartLists(lists, *chart, true);
    const QString text = QStringLiteral("Created the %1 chart '%2' (%3 series over %4 categories).")
                             .arg(core::chartKindToString(*kind), title,
                                  QString::number(chart->series().size()),
                                  QString::number(chart->categories().size()));
    core::Project& project = *workspace.project();
    workspace.undoStack().push(
        std::make_unique<core::AddObjectCommand>(&project, std::move(chart)));
    return {true, text};
}

// Starts from the chart's present state, replaces the parts the arguments name and pushes the
// result as a whole. The chart itself is not touched until the command is pushed, so every return
// before that leaves it as it was.
McpToolResult updateChartTool(Workspace& workspace, const QJsonObject& arguments,
                              McpListReads& lists)
{
    const QString title = textArgument(arguments, QLatin1String("chart"));
    if (title.isEmpty())
        return {false, QStringLiteral("update_chart needs \"chart\" (its title).")};
    QString error;
    // The lookups for showing and creating pass false as the fourth argument; this one passes
    // true, as the chart found is about to be changed.
    auto* chart = resolveUniqueByTitle<core::Chart>(workspace, chartWord, title, true, error);
    if (!chart)
        return {false, error};
    const auto kind = kindArgument(arguments, chart->kind());
    if (!kind)
        return {false, unknownKind()};

    // An empty new title counts as none given, so a chart cannot lose its title this way.
    const QString newTitle = textArgument(arguments, QLatin1String("new_title"));
    const QString finalTitle = newTitle.isEmpty() ? chart->title() : newTitle;
    // Asks whether the key is there, not whether it holds anything: "series": [] counts as a list
    // sent, while leaving "series" out keeps the present one.
    const auto has = [&arguments](const char* key) {
        return arguments.contains(QLatin1String(key));
    };
    // The lists sent are the agent's as it read them: what another program changed in them
    // since stays.
    QString note;
    // The key joins this chart's id with the list's name, matching what noteChartLists recorded.
    // An overlap puts the refusal in `error` and gives no value; otherwise any remark is added to
    // the note for the final answer.
    const auto merge = [&](const QString& list, const QJsonArray& current,
                           const QJsonArray& given) -> std::optional<QJsonArray> {
        const McpListMerge merged =
            lists.merge(workspace, {chart->id(), list}, current, given, current);
        if (merged.overlaps) {
            error = changedMeanwhileRefusal(QStringLiteral("%1 — %2").arg(chart->title(), list));
            return std::nullopt;
        }
        note += mcpListMergeNote(merged, list);
        return merged.elements;
    };
    // A copy, which goes to the command unchanged if the arguments do not name the list.
    std::vector<QString> categories = chart->categories();
    if (has("categories")) {
        const auto merged =
            merge(categoriesList, mcpTextList(categories),
                  mcpTextList(parseChartCategories(arguments.value(QLatin1String("categories")))));
        if (!merged)
            return {false, error};
        categories = mcpTexts(*merged);
    }
    std::vector<core::ChartSeries> series = chart->series();
    if (has("series")) {
        // Parsed before merging, so that a value that is no number is refused by name and never
        // takes part in the merge.
        auto given = parseChartSeries(arguments.value(QLatin1String("series")), error);
        if (!given)
            return {false, error};
        // Both sides pass through seriesJson, so numbers and names are compared in one form.
        const auto merged = merge(seriesList, seriesJson(series), seriesJson(*given));
        if (!merged)
            return {false, error};
        series = seriesFromJson(*merged);
    }
    // Filled with the present titles first, because axisTitleArguments leaves alone whatever the
    // arguments do not give.
    QString valueAxis = chart->valueAxisTitle();
    QString categoryAxis = chart->categoryAxisTitle();
    if (!axisTitleArguments(arguments, valueAxis, categoryAxis, error))
        return {false, error};
    // Title, kind, both lists and both axis titles travel in one command, changed or not, so a
    // single undo step covers the call. The local copies are moved away and must not be read after
    // this.
    workspace.undoStack().push(std::make_unique<core::SetChartCommand>(
        chart, finalTitle, *kind, std::move(categories), std::move(series), std::move(valueAxis),
        std::move(categoryAxis)));
    // Uses the title the chart has after the change, which is the one the agent needs for its next
    // call.
    return {true, QStringLiteral("Updated the chart '%1'.").arg(finalTitle) + note};
}

} // namespace ks::app::datatools
