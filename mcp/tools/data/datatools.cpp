// The data tools: their definitions (name, description, input schema) and how each is bound
// to its body. Reading tools call the body directly; editing tools run it as one undo step
// that is saved at once and logged. The bodies live beside their families.

#include "mcp/tools/data/datatools.h"

#include "mcp/tools/data/calendartools.h"
#include "mcp/tools/data/charttools.h"
#include "mcp/tools/data/continuitytools.h"
#include "mcp/tools/data/datalookup.h"
#include "mcp/tools/data/eratools.h"
#include "mcp/tools/data/mapmediatools.h"
#include "mcp/server/program.h"
#include "mcp/server/schema.h"
#include "mcp/server/server.h"
#include "mcp/server/session.h"
#include "mcp/tools/data/spreadsheettools.h"
#include "mcp/tools/data/timelinetools.h"

#include <QJsonObject>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace ks::app {

namespace {

using namespace datatools;

using Properties = std::initializer_list<std::pair<const char*, QJsonObject>>;

// Assembles one tool definition from a braced list of key and property pairs. Each name in the
// required list has to be spelled like a key of the properties, as nothing here compares the two.
// Without properties the schema has no members, which suits the listing tools.
McpToolDef tool(const char* name, const QString& description, Properties properties = {},
                const QStringList& required = {})
{
    QJsonObject members;
    // The keys are read as Latin-1, so they should stay plain ASCII; they are also the names by
    // which a client sends the arguments. A key given twice would keep the later property.
    for (const auto& [key, property] : properties)
        members.insert(QLatin1String(key), property);
    return {QLatin1String(name), description, mcpObjectSchema(members, required)};
}

// This and the next helpers keep the tables below short: they take a plain literal, decode it as
// UTF-8 and pass it to the matching schema builder.
QJsonObject text(const char* description)
{
    return mcpStringProperty(QString::fromUtf8(description));
}

QJsonObject strings(const char* description)
{
    return stringArrayProperty(QString::fromUtf8(description));
}

QJsonObject objects(const char* description)
{
    return objectArrayProperty(QString::fromUtf8(description));
}

QJsonObject number(const char* description)
{
    return numberProperty(QString::fromUtf8(description));
}

// The text of an undo step. The labels below start with "MCP:", which sets these steps apart from
// other steps in the undo history.
QString label(const char* undoLabel)
{
    return QString::fromUtf8(undoLabel);
}

// A body that keeps the session's lists (listreads.h).
ArgumentsBody withLists(McpListReads& lists,
                        McpToolResult (*body)(Workspace&, const QJsonObject&, McpListReads&))
{
    // Adapts a body with three parameters to the two of ArgumentsBody by binding the lists. They
    // are held by reference, so they must outlive the tool, and the calls of all tools bound to
    // them share the same lists.
    return [&lists, body](Workspace& workspace, const QJsonObject& arguments) {
        return body(workspace, arguments, lists);
    };
}

} // namespace

// Registers the tools for timeline events, eras, conflicts and continuity rules. Reading and
// editing tools go through different helpers, and that choice decides whether a call runs as an
// undo step: a body that changes the project must not be bound with addReadingTool or
// addListingTool.
void registerTimelineTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    // The lists that the timeline bodies receive belong to the log, and are tied to this workspace
    // before a tool that uses them is registered. The calendar and spreadsheet groups do the same,
    // so a full registration calls this several times with the same workspace.
    log.lists.follow(workspace);
    // Takes arguments although it only reads, so it is bound with addReadingTool; "timeline" is
    // left out of the required list because its absence asks for all timelines.
    addReadingTool(
        server, workspace,
        tool("get_timeline",
             QStringLiteral("Reads the project's timeline(s): every event with its date(s) in the "
                            "project calendar, participants and location by name, plus the named "
                            "eras. Pass \"timeline\" to read one timeline; omit it for all."),
             {{"timeline", text("A timeline's title (omit for all timelines).")}}),
        withLists(log.lists, getTimelineTool));
    // Only the title and the start date are required. The other keys may be missing, so the body
    // has to cope with an event that has no end, place, participants or named timeline.
    addEditingTool(
        server, workspace, log,
        tool("create_timeline_event",
             QStringLiteral("Creates a timeline event dated in the project calendar. Participants "
                            "and the location are entity names (or aliases); unknown names fail "
                            "rather than being dropped. \"timeline\" picks (or creates) a named "
                            "timeline; omitted, the project's first timeline is used."),
             {{"title", text("What happens.")},
              {"when",
               text("The start date in the project calendar (e.g. \"25 Harvestmoon 1250\").")},
              {"until", text("Optional end date for a duration event.")},
              {"description", text("Optional free-form description.")},
              {"participants", strings("Entity names taking part.")},
              {"location", text("The entity where it happens.")},
              {"timeline", text("The timeline to place the event on.")}},
             {QStringLiteral("title"), QStringLiteral("when")}),
        label("MCP: create timeline event"), withLists(log.lists, createTimelineEventTool));
    // Here "event" finds the event and "new_title" renames it, while the create tool calls the
    // title "title". Just "event" is required, because in a sparse update a missing key means
    // "leave as it is", whereas an empty text for "until", "location" or "description" clears the
    // field. "participants" replaces the whole list, so adding one person means sending the others
    // again.
    addEditingTool(
        server, workspace, log,
        tool("update_timeline_event",
             QStringLiteral("Updates an existing timeline event, addressed by its title. Sparse: "
                            "only the keys you provide change (new_title, when, until, "
                            "description, participants, location); an empty "
                            "\"until\"/\"location\"/\"description\" clears that field."),
             {{"event", text("The event's current title.")},
              {"new_title", text("A new title.")},
              {"when", text("A new start date in the project calendar.")},
              {"until", text("A new end date; empty makes the event instantaneous.")},
              {"description", text("A new description; empty clears it.")},
              {"participants", strings("The full replacement participant list.")},
              {"location", text("A new location entity; empty clears it.")}},
             {QStringLiteral("event")}),
        label("MCP: update timeline event"), withLists(log.lists, updateTimelineEventTool));
    // One tool for three actions. What is needed depends on the action ("start" and "end" for add,
    // "new_name" for rename), which a flat required list cannot express, so the schema asks just
    // for "action" and "name" and the rest is left to the body to check. The undo label is the
    // same for all three actions.
    addEditingTool(
        server, workspace, log,
        tool("manage_eras",
             QStringLiteral("Adds, removes, or renames a named era (the labelled background bands "
                            "of story time). \"add\" needs \"start\" and \"end\" dates in the "
                            "project calendar; \"rename\" needs \"new_name\"."),
             {{"action", text("One of add, remove, or rename.")},
              {"name", text("The era's name.")},
              {"start", text("When the era begins (add only).")},
              {"end", text("When the era ends (add only).")},
              {"color", text("Optional #RRGGBB band colour (add only).")},
              {"new_name", text("The new name (rename only).")}},
             {QStringLiteral("action"), QStringLiteral("name")}),
        label("MCP: manage eras"), manageErasTool);
    // Bound as a listing tool: its schema has no properties, and its body has no parameter for
    // arguments.
    addListingTool(
        server, workspace,
        tool("get_conflicts",
             QStringLiteral("Runs the validating timeline and the user-authored continuity rules "
                            "and reports every conflict found: an entity in two places at once, "
                            "events outside a lifespan, impossible travel, dangling references, "
                            "broken relative constraints, and violated continuity assertions.")),
        getConflictsTool);
    // The names of the rules matter to the agent here, since delete_continuity_rule addresses a
    // rule by its name.
    addListingTool(
        server, workspace,
        tool("list_continuity_rules",
             QStringLiteral("Lists the writer-authored continuity rules the validator checks: for "
                            "each, the entity, field, whether it must or must not equal a value, "
                            "and when (a story date or at any time).")),
        listContinuityRulesTool);
    // "comparison" and "when" are optional and have a meaning when missing: equals, and the
    // entity's base value. For example, the field "Title" with the value "King" and no other
    // options demands that the base value of Title is King; with not_equals the same call forbids
    // it.
    addEditingTool(
        server, workspace, log,
        tool("create_continuity_rule",
             QStringLiteral("Adds a continuity rule: entity E's field F must (comparison equals, "
                            "the default) or must not (not_equals) equal value V. With \"when\" "
                            "(a project-calendar date) the field is checked as of that story "
                            "moment (via state-over-time); without it, the entity's base value is "
                            "checked. get_conflicts then reports any violation."),
             {{"name", text("A name for the rule, e.g. \"King after the coronation\".")},
              {"entity", text("The entity to constrain (name or alias).")},
              {"field", text("The field's label or key, e.g. \"Title\".")},
              {"value", text("The expected (or, for not_equals, forbidden) value.")},
              {"comparison", text("equals (default) or not_equals.")},
              {"when", text("Optional story date to check as of; omit to check the base value.")}},
             {QStringLiteral("name"), QStringLiteral("entity"), QStringLiteral("field"),
              QStringLiteral("value")}),
        label("MCP: create continuity rule"), createContinuityRuleTool);
    // The key is "rule" here, while create_continuity_rule takes the same text under "name".
    addEditingTool(server, workspace, log,
                   tool("delete_continuity_rule",
                        QStringLiteral("Removes a continuity rule from the project by its name."),
                        {{"rule", text("The rule's name.")}}, {QStringLiteral("rule")}),
                   label("MCP: delete continuity rule"), deleteContinuityRuleTool);
}

// The calendar tools are a group of their own because other tools depend on them: dates sent to
// the timeline and continuity tools are written in this calendar.
void registerCalendarTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    log.lists.follow(workspace);
    // Written out as a lambda because getCalendarTool takes the lists but no arguments, a shape
    // that withLists does not accept. The capture refers to the lists inside the log, so the log
    // must outlive the tool.
    addListingTool(
        server, workspace,
        tool("get_calendar",
             QStringLiteral("Reads the project's calendar: its months (with lengths), weekday "
                            "names, and era label -- the reckoning every timeline date is written "
                            "in.")),
        [&lists = log.lists](Workspace& workspace) { return getCalendarTool(workspace, lists); });
    // No key is required, so a call with an empty object fits the schema. "months" and "weekdays"
    // are full replacements: to change the length of one month, the agent has to send the whole
    // list with that entry altered. The description warns about old dates because a stored instant
    // stays the same while the day it is shown as can shift.
    addEditingTool(
        server, workspace, log,
        tool("update_calendar",
             QStringLiteral("Updates the project calendar. Sparse: only the provided keys change. "
                            "Note that story time is stored as absolute instants, so changing "
                            "month lengths re-reads every existing date under the new calendar."),
             {{"months",
               objects("The full replacement month list: objects with \"name\" and \"days\".")},
              {"weekdays", strings("The full replacement weekday cycle.")},
              {"era_name", text("The era label appended to years (e.g. \"Third Age\").")}}),
        label("MCP: update calendar"), withLists(log.lists, updateCalendarTool));
}

// Registers the spreadsheet tools and the chart tools together. The chart bodies are bound to the
// session's lists and the spreadsheet bodies are not, so the call to follow below serves the
// charts.
void registerSpreadsheetTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    log.lists.follow(workspace);
    addReadingTool(
        server, workspace,
        tool("get_spreadsheet",
             QStringLiteral("Reads a spreadsheet as a Markdown table of evaluated values (formula "
                            "cells show the formula beside the value). Very large sheets are "
                            "capped honestly."),
             {{"spreadsheet", text("The spreadsheet's title.")}},
             {QStringLiteral("spreadsheet")}),
        getSpreadsheetTool);
    // Built by hand because the shared helpers describe arrays of strings or of objects, and this
    // is an array of arrays. The inner arrays name no element type, so a row such as ["Iron", 12]
    // with mixed values fits the schema.
    QJsonObject rows{{QStringLiteral("type"), QStringLiteral("array")},
                     {QStringLiteral("items"),
                      QJsonObject{{QStringLiteral("type"), QStringLiteral("array")}}},
                     {QStringLiteral("description"),
                      QStringLiteral("Optional data rows (arrays of values).")}};
    // Headers and rows are both optional, so a title alone is a complete call.
    addEditingTool(
        server, workspace, log,
        tool("create_spreadsheet",
             QStringLiteral("Creates a spreadsheet, optionally pre-filled with a header row and "
                            "data rows. Cell values may be formulas (\"=SUM(B2:B9)\")."),
             {{"title", text("The sheet title.")},
              {"headers", strings("Optional header-row labels.")},
              {"rows", rows}},
             {QStringLiteral("title")}),
        label("MCP: create spreadsheet"), createSpreadsheetTool);
    // "cells" is an object with free keys, since the addresses cannot be listed in advance; the
    // schema gives just its type and the description has to explain the form. An empty text is a
    // real value here: {"B2": ""} clears the cell, while an address that is not sent is not part
    // of the change.
    addEditingTool(
        server, workspace, log,
        tool("update_spreadsheet",
             QStringLiteral("Sets individual cells of a spreadsheet by A1 address. \"cells\" maps "
                            "addresses to raw text -- a literal, a formula starting with '=' "
                            "(evaluated by the real engine; the result is reported back), or \"\" "
                            "to clear the cell."),
             {{"spreadsheet", text("The spreadsheet's title.")},
              {"cells", objectProperty(QStringLiteral(
                            "A1 address -> new cell text (e.g. {\"B2\": \"=SUM(B3:B9)\"})."))}},
             {QStringLiteral("spreadsheet"), QStringLiteral("cells")}),
        label("MCP: update spreadsheet"), updateSpreadsheetTool);

    // The title is required, unlike in get_timeline, so there is no call that reads all charts at
    // once.
    addReadingTool(
        server, workspace,
        tool("get_chart",
             QStringLiteral("Reads a chart's data: its kind (bar/line/area/pie), category labels, "
                            "each named data series' values, and axis titles."),
             {{"chart", text("The chart's title.")}}, {QStringLiteral("chart")}),
        withLists(log.lists, getChartTool));
    // The schema says just that "series" holds objects; the members name and values are described
    // in the text, so their shape is for the body to check. An example entry is {"name": "Gold",
    // "values": [3, 5]}, whose numbers line up with the categories.
    addEditingTool(
        server, workspace, log,
        tool("create_chart",
             QStringLiteral("Creates a chart of tabular data. \"kind\" is bar (default), line, "
                            "area, or pie; \"categories\" are the shared x-axis labels; \"series\" "
                            "is an array of {name, values:[numbers]} (a pie uses the first "
                            "series). Charts embed in prose by title with ![[Chart Title]]."),
             {{"title", text("The chart title.")},
              {"kind", text("bar (default), line, area, or pie.")},
              {"categories", strings("The shared x-axis category labels.")},
              {"series", objects("Data series: {name, values:[numbers]} objects.")},
              {"value_axis_title", text("Optional y-axis title (ignored by a pie).")},
              {"category_axis_title", text("Optional x-axis title (ignored by a pie).")}},
             {QStringLiteral("title")}),
        label("MCP: create chart"), withLists(log.lists, createChartTool));
    // "chart" finds the object and "new_title" changes its title, so the two must stay separate
    // keys. "series" and "categories" replace the old ones whole; a new category usually calls for
    // sending the series again with one more value each.
    addEditingTool(
        server, workspace, log,
        tool("update_chart",
             QStringLiteral("Sparse update of a chart: only the provided keys change. "
                            "\"new_title\" renames it; \"kind\", \"categories\", \"series\", "
                            "\"value_axis_title\", and \"category_axis_title\" replace those "
                            "parts. One undo step."),
             {{"chart", text("The chart's title.")},
              {"new_title", text("Rename the chart to this.")},
              {"kind", text("bar, line, area, or pie.")},
              {"categories", strings("Replacement x-axis category labels.")},
              {"series", objects("Replacement series: {name, values:[numbers]} objects.")},
              {"value_axis_title", text("Replacement y-axis title.")},
              {"category_axis_title", text("Replacement x-axis title.")}},
             {QStringLiteral("chart")}),
        label("MCP: update chart"), withLists(log.lists, updateChartTool));
}

// The bodies bound here take no session lists, which is why this group does not call follow. A
// tool added here with withLists would need that call first, as in the other groups.
void registerMapMediaTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    addReadingTool(
        server, workspace,
        tool("get_map",
             QStringLiteral("Reads a map: its regions (with layers, reveal state, linked "
                            "entities, and sub-maps), pins, tokens, travel routes, scale, and "
                            "grid."),
             {{"map", text("The map's title.")}}, {QStringLiteral("map")}),
        getMapTool);
    // The properties are the union of what the four actions use, and just "map" and "action" are
    // required, since the others depend on the action. A move, for instance, sends {"action":
    // "move_pin", "pin": "Harbour", "x": 0.5, "y": 0.25}, which puts the pin halfway across and a
    // quarter of the way along the image's height. The 0 to 1 range is stated in the text and not
    // enforced by the schema.
    addEditingTool(
        server, workspace, log,
        tool("update_map",
             QStringLiteral("Edits a map with one action: add_pin (label, x, y, optional note), "
                            "move_pin (pin, x, y), add_token (label, x, y, optional color and "
                            "entity), or reveal_region (region, optional revealed=false to hide). "
                            "Coordinates are normalized [0, 1] relative to the base image."),
             {{"map", text("The map's title.")},
              {"action", text("One of add_pin, move_pin, add_token, or reveal_region.")},
              {"label", text("The new pin/token label.")},
              {"pin", text("The pin to move (its label).")},
              {"region", text("The region to reveal/hide (its label).")},
              {"x", number("Normalized x (0..1).")},
              {"y", number("Normalized y (0..1).")},
              {"note", text("Optional free-text pin note.")},
              {"color", text("Optional #RRGGBB token colour.")},
              {"entity", text("Optional entity the token represents.")},
              {"revealed", mcpBooleanProperty(QStringLiteral("reveal_region only: false hides."))}},
             {QStringLiteral("map"), QStringLiteral("action")}),
        label("MCP: update map"), updateMapTool);
    // Captions are what set_media_caption takes as an address, so this listing gives the agent the
    // texts it needs for that call.
    addListingTool(server, workspace,
                   tool("list_media",
                        QStringLiteral("Lists the project's media assets: caption, kind "
                                       "(image/audio/video/pdf/other), and asset path.")),
                   listMediaTool);
    // The old caption serves as the address, so after a successful call the item has to be named
    // by its new caption.
    addEditingTool(
        server, workspace, log,
        tool("set_media_caption",
             QStringLiteral("Recaptions a media asset, addressed by its current caption."),
             {{"media", text("The media item's current caption.")},
              {"new_caption", text("The caption to set.")}},
             {QStringLiteral("media"), QStringLiteral("new_caption")}),
        label("MCP: set media caption"), setMediaCaptionTool);
}

// Offers the whole family of data tools with one call. The handlers keep references to the
// workspace and, for many of them, to the log or its lists, so both must outlive the server's use
// of the tools. A new group of tools has to be added here to be registered along with the rest.
void registerMcpDataTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    registerTimelineTools(server, workspace, log);
    registerCalendarTools(server, workspace, log);
    registerSpreadsheetTools(server, workspace, log);
    registerMapMediaTools(server, workspace, log);
}

} // namespace ks::app
