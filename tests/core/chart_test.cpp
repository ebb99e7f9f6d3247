/*
 * Checks the text names of chart kinds, the defaults of a new chart, and the command that replaces
 * all of a chart's editable fields in one step. The command test goes through the shared apply,
 * revert, apply helper with a snapshot tuple of those fields. The last test installs a small
 * translator to show that the command's label can be translated.
 */
#include "core/chart.h"

#include "commandroundtrip.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

// Translates exactly one text, whatever its context.
class OneTextTranslator : public QTranslator
{
public:
    QString translate(const char*, const char* source, const char*, int) const override
    {
        // A null string tells Qt that there is no translation, and it then shows the source text.
        return qstrcmp(source, "Edit chart") == 0 ? QStringLiteral("Diagramm bearbeiten")
                                                  : QString();
    }
    bool isEmpty() const override { return false; }
};

TEST(ChartTest, KindNames)
{
    struct Case
    {
        const char* text;
        std::optional<ChartKind> kind;
    };
    // Names match by exact case, so "Bar" gives no kind, and neither does the empty text.
    const std::vector<Case> cases = {
        {"bar", ChartKind::Bar}, {"line", ChartKind::Line}, {"area", ChartKind::Area},
        {"pie", ChartKind::Pie}, {"Bar", std::nullopt},     {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(chartKindFromString(text), c.kind);
        if (c.kind) {
            EXPECT_EQ(chartKindToString(*c.kind), text);
        }
    }
    // A value outside the enum still yields a usable name, that of the default kind.
    EXPECT_EQ(chartKindToString(static_cast<ChartKind>(9)), "bar");
}

TEST(ChartTest, NewChartAndEditRestoresAllFields)
{
    Chart chart(numberedId(1), QStringLiteral("Deaths per act"));
    EXPECT_EQ(chart.kind(), ChartKind::Bar);
    EXPECT_TRUE(chart.categories().empty());
    EXPECT_TRUE(chart.series().empty());
    EXPECT_TRUE(chart.valueAxisTitle().isEmpty());
    EXPECT_TRUE(chart.categoryAxisTitle().isEmpty());

    // The chart starts with a series of its own, so that revert has old data to bring back and not
    // just an empty list.
    chart.setSeries({{QStringLiteral("Old"), {1.5, -2.25}}});
    SetChartCommand command(&chart, QStringLiteral("Deaths"), ChartKind::Line,
                            {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III")},
                            {{QStringLiteral("Heroes"), {0.1, 0.2}}}, QStringLiteral("Count"),
                            QStringLiteral("Act"));
    // The checks below pick fields by their position in this tuple: 1 is the kind, 3 the series
    // and 5 the category axis title.
    const auto snapshot = [&] {
        return std::tuple(chart.title(), chart.kind(), chart.categories(), chart.series(),
                          chart.valueAxisTitle(), chart.categoryAxisTitle());
    };
    const auto [before, after] = expectApplyRevertApply(command, snapshot);
    EXPECT_EQ(std::get<3>(before),
              (std::vector<ChartSeries>{{QStringLiteral("Old"), {1.5, -2.25}}}));
    EXPECT_EQ(std::get<1>(after), ChartKind::Line);
    EXPECT_EQ(std::get<5>(after), "Act");
}

TEST(ChartTest, EditLabelGoesThroughTheTranslator)
{
    Chart chart(numberedId(1), {});
    SetChartCommand command(&chart, {}, ChartKind::Bar, {}, {}, {}, {});
    EXPECT_EQ(command.description(), "Edit chart");
    OneTextTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // The command was built before the translator was installed, so the label must be looked up at
    // each call and not stored at construction.
    const QString translated = command.description();
    // The translator is taken out before the check, so that later tests see untranslated text.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(translated, "Diagramm bearbeiten");
}

} // namespace
} // namespace ks::core
