#pragma once
// Small projects for the data tool tests (timelines, eras, continuity, calendar,
// spreadsheets, charts, maps, media), served through McpToolHarness with only the data tools
// registered. Built on the world tests' WorldBuilder, so ids come from mcpId and id order is
// the numeric order. Dates use the default calendar (twelve months, era "CE").

#include "app/storage/workspace.h"
#include "core/calendar.h"
#include "core/chart.h"
#include "core/map.h"
#include "core/media.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "mcp/server/program.h"
#include "mcp/toolharness.h"
#include "mcp/tools/world/worldfixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <memory>
#include <vector>

namespace ks::test {

inline void registerDataTools(app::McpServer& server, app::Workspace& workspace,
                              app::McpChangeLog& log)
{
    app::registerMcpDataTools(server, workspace, log);
}

// The first minute of the day in the default calendar.
inline std::int64_t dayMinute(std::int64_t year, int month = 1, int day = 1, int hour = 0,
                              int minute = 0)
{
    return core::Calendar().toMinute({year, month, day, hour, minute});
}

inline core::Timeline& addTimeline(WorldBuilder& world, int number, const QString& title,
                                   int sortIndex = 0)
{
    auto timeline = std::make_unique<core::Timeline>(mcpId(number), title);
    timeline->setSortIndex(sortIndex);
    return world.add(std::move(timeline));
}

inline core::TimelineEvent& addEvent(WorldBuilder& world, int number, int timeline,
                                     const QString& title, std::int64_t start,
                                     std::int64_t duration = 0)
{
    auto event = std::make_unique<core::TimelineEvent>(mcpId(number), mcpId(timeline), title);
    event->setStartMinute(start);
    event->setDurationMinutes(duration);
    return world.add(std::move(event));
}

inline core::Spreadsheet& addSheet(WorldBuilder& world, int number, const QString& title)
{
    return world.add(std::make_unique<core::Spreadsheet>(mcpId(number), title));
}

inline core::Chart& addChart(WorldBuilder& world, int number, const QString& title)
{
    return world.add(std::make_unique<core::Chart>(mcpId(number), title));
}

inline core::Map& addMap(WorldBuilder& world, int number, const QString& title)
{
    return world.add(std::make_unique<core::Map>(mcpId(number), title));
}

inline core::Media& addMedia(WorldBuilder& world, int number, const QString& caption,
                             core::MediaKind kind = core::MediaKind::Image)
{
    return world.add(std::make_unique<core::Media>(mcpId(number), kind, caption));
}

// Runs each case in order. A failed call must leave the project as it was: no undo step,
// nothing undone on the way (a body that pushed before failing leaves a redo step), no
// change logged.
inline void expectDataCalls(McpToolHarness& harness, const std::vector<WorldCase>& cases)
{
    for (const WorldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = harness.workspace->undoStack().count();
        const int redos = harness.workspace->undoStack().redoCount();
        const qsizetype logged = harness.log.entries.size();
        const McpCallResult result = harness.call(QString::fromUtf8(c.tool), c.arguments);
        EXPECT_EQ(result.ok, c.ok) << result.text.toStdString();
        EXPECT_EQ(result.text, c.text);
        if (!c.ok) {
            EXPECT_EQ(harness.workspace->undoStack().count(), steps);
            EXPECT_EQ(harness.workspace->undoStack().redoCount(), redos);
            EXPECT_EQ(harness.log.entries.size(), logged);
        }
    }
}

} // namespace ks::test
