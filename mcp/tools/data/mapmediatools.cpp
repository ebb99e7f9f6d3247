/*
 * Describes maps and media items as Markdown text and applies small edits to them on request. The
 * reading side builds one text block per part of a map and joins those that are not empty, leaving
 * out links whose name or title comes back empty. The editing side resolves the map by title,
 * dispatches on the action, and has a helper check its arguments, copy one list from the map,
 * change the copy and push it back as a command. Because the map's own lists are not touched
 * directly, an early return on bad input leaves nothing to clean up.
 */
#include "mcp/tools/data/mapmediatools.h"

#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/map.h"
#include "core/media.h"
#include "core/project.h"
#include "mcp/tools/data/datalookup.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace ks::app::datatools {

namespace {

using core::Map;

// Numbers as printf's %g writes them: six significant digits, no trailing zeros.
QString shortNumber(double value)
{
    // For example 2.50 becomes 2.5, while 1234567 is rounded and written as 1.23457e+06.
    return QString::asprintf("%g", value);
}

// Rounds to two decimals for display only, so a stored x of 0.3333 reads as 0.33 while the map
// keeps the full value.
QString pointText(const core::MapPoint& point)
{
    return QStringLiteral("(%1, %2)")
        .arg(QString::number(point.x, 'f', 2), QString::number(point.y, 'f', 2));
}

// The title of the map the id names, for listings: empty for the null id and for an object
// excluded from AI, "(missing)" when the id names no map.
QString linkedMapTitle(Workspace& workspace, const core::ContentId& id)
{
    if (id.isNull())
        return {};
    const core::ContentObject* object = workspace.libraries().findObject(*workspace.project(), id);
    if (!object)
        return QStringLiteral("(missing)");
    // Tested before the kind, so an excluded object yields an empty title whatever it is, and
    // callers drop the link without a trace.
    if (object->aiExcluded())
        return {};
    // The kind must be confirmed before the static_cast below, which does no checking of its own.
    if (object->kind() != core::ObjectKind::Map)
        return QStringLiteral("(missing)");
    return static_cast<const Map*>(object)->title();
}

QString mapOverview(const Map& map)
{
    QStringList lines{QStringLiteral("## %1").arg(map.title())};
    if (!map.imageAssetPath().isEmpty())
        lines.append(QStringLiteral("Base image: %1").arg(map.imageAssetPath()));
    // A width of zero or less means the map has no scale, and the travel speed is then left out as
    // well. The unit fills %2 twice, once for the width and once for the speed.
    if (map.widthDistance() > 0)
        lines.append(QStringLiteral("Scale: %1 %2 across; travel speed %3 %2/hour")
                         .arg(shortNumber(map.widthDistance()), map.distanceUnit(),
                              shortNumber(map.travelSpeedPerHour())));
    // Only None and Square are told apart here, so any further grid kind would be printed as hex.
    if (map.gridKind() != core::MapGridKind::None)
        lines.append(QStringLiteral("Grid: %1, %2 columns")
                         .arg(map.gridKind() == core::MapGridKind::Square ? QStringLiteral("square")
                                                                         : QStringLiteral("hex"),
                              QString::number(map.gridColumns())));
    return lines.join(QLatin1Char('\n'));
}

// Takes the line by value and extends that copy. The line "- Harbor" with the details "layer
// coast" and "hidden from players" becomes "- Harbor (layer coast, hidden from players)"; with no
// details it comes back unchanged, without empty brackets.
QString withDetails(QString line, const QStringList& details)
{
    if (!details.isEmpty())
        line += QStringLiteral(" (%1)").arg(details.join(QStringLiteral(", ")));
    return line;
}

// Returns an empty string when the map has no regions, which getMapTool takes as a sign to leave
// the block out. The other section builders follow the same convention.
QString regionsSection(Workspace& workspace, const Map& map)
{
    if (map.regions().empty())
        return {};
    QStringList lines{QStringLiteral("### Regions")};
    for (const core::MapRegion& region : map.regions()) {
        QStringList details;
        if (!region.layer.isEmpty())
            details.append(QStringLiteral("layer %1").arg(region.layer));
        if (!region.revealed)
            details.append(QStringLiteral("hidden from players"));
        if (const QString entity = referencedEntityName(workspace, region.linkedEntityId);
            !entity.isEmpty())
            details.append(QStringLiteral("depicts %1").arg(entity));
        // A link to a map that cannot be found still shows, as "drills into (missing)", because
        // linkedMapTitle returns an empty string only for a null id or an excluded object.
        if (const QString subMap = linkedMapTitle(workspace, region.linkedMapId);
            !subMap.isEmpty())
            details.append(QStringLiteral("drills into %1").arg(subMap));
        lines.append(withDetails(QStringLiteral("- %1").arg(region.label), details));
    }
    return lines.join(QLatin1Char('\n'));
}

QString pinsSection(const Map& map)
{
    if (map.pins().empty())
        return {};
    QStringList lines{QStringLiteral("### Pins")};
    for (const core::MapPin& pin : map.pins()) {
        QString line = QStringLiteral("- %1 at %2").arg(pin.label, pointText(pin.position));
        // simplified() folds line breaks and runs of spaces into single spaces, so a note of
        // several lines cannot break the one-line-per-pin list.
        if (!pin.note.isEmpty())
            line += QStringLiteral(" -- %1").arg(pin.note.simplified());
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

QString tokensSection(Workspace& workspace, const Map& map)
{
    if (map.tokens().empty())
        return {};
    QStringList lines{QStringLiteral("### Tokens")};
    for (const core::MapToken& token : map.tokens()) {
        QStringList details;
        if (!token.color.isEmpty())
            details.append(token.color);
        // The entity name is looked up at the time of the call from the stored id, so the listing
        // does not depend on a name saved with the token. An empty name leaves the detail out.
        if (const QString entity = referencedEntityName(workspace, token.linkedEntityId);
            !entity.isEmpty())
            details.append(QStringLiteral("for %1").arg(entity));
        lines.append(withDetails(
            QStringLiteral("- %1 at %2").arg(token.label, pointText(token.position)), details));
    }
    return lines.join(QLatin1Char('\n'));
}

// Lists each route by the names of the entities at its two ends. A route with either name empty is
// skipped, since half a route would say little.
QString routesSection(Workspace& workspace, const Map& map)
{
    QStringList lines;
    for (const core::MapRoute& route : map.routes()) {
        const QString from = referencedEntityName(workspace, route.fromEntityId);
        const QString to = referencedEntityName(workspace, route.toEntityId);
        if (from.isEmpty() || to.isEmpty())
            continue;
        lines.append(QStringLiteral("- %1 to %2: %3 %4")
                         .arg(from, to, shortNumber(route.distance), map.distanceUnit()));
    }
    // Whether there is anything to show is known only after the filtering above, so the heading is
    // put in front last. A map whose routes were all skipped gets no section at all.
    if (lines.isEmpty())
        return {};
    lines.prepend(QStringLiteral("### Routes"));
    return lines.join(QLatin1Char('\n'));
}

// Reads the position shared by the pin and token actions. On failure it returns nullopt and fills
// error with the text for the caller to return; on success error is left alone.
std::optional<core::MapPoint> pointFromArguments(const QJsonObject& arguments, QString& error)
{
    const QJsonValue x = arguments.value(QLatin1String("x"));
    const QJsonValue y = arguments.value(QLatin1String("y"));
    // Only JSON numbers pass: a string such as "0.5" is refused rather than converted, and so is a
    // missing coordinate.
    if (!x.isDouble() || !y.isDouble()) {
        error = QStringLiteral("Provide numeric \"x\" and \"y\" in normalized [0, 1] map "
                               "coordinates.");
        return std::nullopt;
    }
    const core::MapPoint point{x.toDouble(), y.toDouble()};
    // Both bounds are allowed, so (0, 0) and (1, 1) are valid points. Writing the test as a
    // negated "inside" check also turns away NaN, for which every one of these comparisons is
    // false.
    if (!(point.x >= 0.0 && point.x <= 1.0 && point.y >= 0.0 && point.y <= 1.0)) {
        error = QStringLiteral("Map coordinates are normalized: \"x\" and \"y\" must be between "
                               "0 and 1.");
        return std::nullopt;
    }
    return point;
}

// The indices of the entries whose label is the same name as the text.
template <typename Entry>
std::vector<std::size_t> labelled(const std::vector<Entry>& entries, const QString& label)
{
    // All matches are collected instead of stopping at the first, so callers can tell an unknown
    // label from an ambiguous one.
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (sameName(entries[i].label, label))
            found.push_back(i);
    return found;
}

// Appends a pin to a copy of the list and pushes the whole list as one command. Labels are not
// checked for duplicates here, so a map may hold two pins with the same label; mapMovePin then
// refuses that label until one is renamed.
McpToolResult mapAddPin(Workspace& workspace, Map* map, const QJsonObject& arguments)
{
    const QString label = textArgument(arguments, QLatin1String("label"));
    if (label.isEmpty())
        return {false, QStringLiteral("add_pin needs a non-empty \"label\".")};
    QString error;
    const auto point = pointFromArguments(arguments, error);
    if (!point)
        return {false, error};
    std::vector<core::MapPin> pins = map->pins();
    // The fields are filled by position: the point, the label, then the note, which may be empty.
    pins.push_back({*point, label, textArgument(arguments, QLatin1String("note"))});
    workspace.undoStack().push(std::make_unique<core::SetMapPinsCommand>(map, std::move(pins)));
    return {true, QStringLiteral("Added the pin '%1' to '%2' at %3.")
                      .arg(label, map->title(), pointText(*point))};
}

// Changes only the position of the pin, which keeps its place in the list, its label and its note.
// The label must match exactly one pin, as a guess between several could move the wrong one.
McpToolResult mapMovePin(Workspace& workspace, Map* map, const QJsonObject& arguments)
{
    const QString label = textArgument(arguments, QLatin1String("pin"));
    if (label.isEmpty())
        return {false, QStringLiteral("move_pin needs \"pin\" (the pin's label).")};
    QString error;
    const auto point = pointFromArguments(arguments, error);
    if (!point)
        return {false, error};
    std::vector<core::MapPin> pins = map->pins();
    const std::vector<std::size_t> found = labelled(pins, label);
    if (found.empty())
        return {false,
                QStringLiteral("No pin labelled '%1' on '%2'.").arg(label, map->title())};
    if (found.size() > 1)
        return {false, QStringLiteral("%1 pins are labelled '%2'; relabel one so the label is "
                                      "unique, then retry.")
                           .arg(QString::number(found.size()), label)};
    // Exactly one match is left at this point, so front() is valid and is the pin that was meant.
    pins[found.front()].position = *point;
    workspace.undoStack().push(std::make_unique<core::SetMapPinsCommand>(map, std::move(pins)));
    return {true, QStringLiteral("Moved the pin '%1' to %2.").arg(label, pointText(*point))};
}

McpToolResult mapAddToken(Workspace& workspace, Map* map, const QJsonObject& arguments)
{
    const QString label = textArgument(arguments, QLatin1String("label"));
    if (label.isEmpty())
        return {false, QStringLiteral("add_token needs a non-empty \"label\".")};
    QString error;
    const auto point = pointFromArguments(arguments, error);
    if (!point)
        return {false, error};
    // The entity is optional. With none named, entityId keeps its default value and the token is
    // placed without a link; with one named that cannot be found, the call fails instead of
    // quietly dropping the link.
    core::ContentId entityId;
    if (const QString name = textArgument(arguments, QLatin1String("entity")); !name.isEmpty()) {
        const core::Entity* entity = findEntityByName(workspace, name, error);
        if (!entity)
            return {false, error};
        entityId = entity->id();
    }
    std::vector<core::MapToken> tokens = map->tokens();
    tokens.push_back({*point, label, textArgument(arguments, QLatin1String("color")), entityId});
    workspace.undoStack().push(
        std::make_unique<core::SetMapTokensCommand>(map, std::move(tokens)));
    return {true, QStringLiteral("Placed the token '%1' on '%2' at %3.")
                      .arg(label, map->title(), pointText(*point))};
}

// Sets whether players can see a region, so it hides as well as reveals. As with moving a pin, the
// label must match exactly one region.
McpToolResult mapRevealRegion(Workspace& workspace, Map* map, const QJsonObject& arguments)
{
    const QString label = textArgument(arguments, QLatin1String("region"));
    if (label.isEmpty())
        return {false, QStringLiteral("reveal_region needs \"region\" (the region's label).")};
    std::vector<core::MapRegion> regions = map->regions();
    const std::vector<std::size_t> found = labelled(regions, label);
    if (found.empty())
        return {false,
                QStringLiteral("No region labelled '%1' on '%2'.").arg(label, map->title())};
    if (found.size() > 1)
        return {false, QStringLiteral("%1 regions are labelled '%2'; relabel one so the label "
                                      "is unique, then retry.")
                           .arg(QString::number(found.size()), label)};
    const QJsonValue flag = arguments.value(QLatin1String("revealed"));
    // Without a boolean "revealed" the region is revealed, so hiding one takes an explicit false.
    const bool revealed = flag.isBool() ? flag.toBool() : true;
    core::MapRegion& region = regions[found.front()];
    // Returning here reports success without pushing a command, so a call that changes nothing
    // leaves no entry on the undo stack.
    if (region.revealed == revealed)
        return {true, QStringLiteral("The region '%1' is already %2.")
                          .arg(label, revealed ? QStringLiteral("revealed")
                                               : QStringLiteral("hidden"))};
    // The reference points into the local copy, so the map itself changes only through the command
    // below.
    region.revealed = revealed;
    workspace.undoStack().push(
        std::make_unique<core::SetMapRegionsCommand>(map, std::move(regions)));
    return {true, revealed ? QStringLiteral("Revealed the region '%1' to players.").arg(label)
                           : QStringLiteral("Hid the region '%1' from players.").arg(label)};
}

} // namespace

// Puts the overview first and then the sections in a fixed order: regions, pins, tokens, routes.
// Blank lines between the blocks keep each heading apart from the list before it in Markdown.
McpToolResult getMapTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString title = textArgument(arguments, QLatin1String("map"));
    if (title.isEmpty())
        return {false, QStringLiteral("get_map needs \"map\" (its title).")};
    QString error;
    // Passes false where the editing tools pass true; a tool that changes the object it finds
    // should follow the editing ones.
    const Map* map =
        resolveUniqueByTitle<Map>(workspace, QStringLiteral("map"), title, false, error);
    if (!map)
        return {false, error};
    QStringList blocks{mapOverview(*map)};
    for (const QString& block : {regionsSection(workspace, *map), pinsSection(*map),
                                 tokensSection(workspace, *map), routesSection(workspace, *map)})
        if (!block.isEmpty())
            blocks.append(block);
    // The overview is always the first block, so a count of one means that every section came back
    // empty.
    if (blocks.size() == 1)
        blocks.append(QStringLiteral("No regions, pins, tokens, or routes yet."));
    return {true, blocks.join(QStringLiteral("\n\n"))};
}

// Checks the arguments, finds the map and only then looks at the action, so a wrong title is
// reported before a wrong action. A new action needs a branch here and its name in the closing
// message. The action is lower-cased first, so "Add_Pin" works too.
McpToolResult updateMapTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString title = textArgument(arguments, QLatin1String("map"));
    const QString action = textArgument(arguments, QLatin1String("action")).toLower();
    if (title.isEmpty() || action.isEmpty())
        return {false, QStringLiteral("update_map needs \"map\" and \"action\".")};
    QString error;
    Map* map = resolveUniqueByTitle<Map>(workspace, QStringLiteral("map"), title, true, error);
    if (!map)
        return {false, error};
    if (action == QLatin1String("add_pin"))
        return mapAddPin(workspace, map, arguments);
    if (action == QLatin1String("move_pin"))
        return mapMovePin(workspace, map, arguments);
    if (action == QLatin1String("add_token"))
        return mapAddToken(workspace, map, arguments);
    if (action == QLatin1String("reveal_region"))
        return mapRevealRegion(workspace, map, arguments);
    return {false, QStringLiteral("Unknown action '%1' (use add_pin, move_pin, add_token, or "
                                  "reveal_region).")
                       .arg(action)};
}

// Walks the project's ids in their own order and keeps those that are media items. Items excluded
// from AI are passed over without a hint, so a project holding only such items also answers "No
// media yet."
McpToolResult listMediaTool(Workspace& workspace)
{
    core::Project& project = *workspace.project();
    QStringList lines;
    for (const core::ContentId& id : project.ids()) {
        const auto* media = project.findAs<core::Media>(id);
        if (!media || media->aiExcluded())
            continue;
        QString line = QStringLiteral("- **%1** (%2")
                           .arg(media->caption().isEmpty() ? QStringLiteral("(no caption)")
                                                           : media->caption(),
                                core::mediaKindToString(media->mediaKind()));
        // The bracket opened above is closed only when the line is appended, which leaves room for
        // the optional path inside it.
        if (!media->assetPath().isEmpty())
            line += QStringLiteral(", %1").arg(media->assetPath());
        lines.append(line + QLatin1Char(')'));
    }
    if (lines.isEmpty())
        return {true, QStringLiteral("No media yet.")};
    return {true, lines.join(QLatin1Char('\n'))};
}

// Finds a media item by its current caption, which serves as its title in the lookup, and replaces
// that caption. An empty new caption is refused, so this tool cannot clear one.
McpToolResult setMediaCaptionTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString caption = textArgument(arguments, QLatin1String("media"));
    const QString newCaption = textArgument(arguments, QLatin1String("new_caption"));
    if (caption.isEmpty() || newCaption.isEmpty())
        return {false, QStringLiteral("set_media_caption needs \"media\" (the current caption) "
                                      "and \"new_caption\".")};
    QString error;
    auto* media = resolveUniqueByTitle<core::Media>(workspace, QStringLiteral("media item"),
                                                    caption, true, error);
    if (!media)
        return {false, error};
    // This comparison is exact, so a change of letter case alone still counts as a change and is
    // pushed.
    if (media->caption() == newCaption)
        return {true, QStringLiteral("The caption already reads \"%1\"; nothing changed.")
                          .arg(newCaption)};
    workspace.undoStack().push(std::make_unique<core::SetMediaCaptionCommand>(media, newCaption));
    return {true,
            QStringLiteral("Recaptioned \"%1\" to \"%2\".").arg(caption, newCaption)};
}

} // namespace ks::app::datatools
