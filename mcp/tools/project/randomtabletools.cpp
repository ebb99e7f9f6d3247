// The random-table tools: weighted tables of outcomes (encounters, loot, rumours). A table's
// die size is its total weight; each outcome covers as many faces as its weight.

#include "app/text/replyjson.h"
#include "core/objectcommands.h"
#include "core/undostack.h"
#include "mcp/server/session.h"
#include "mcp/tools/project/projectsupport.h"
#include "mcp/tools/project/projecttools.h"

#include <QJsonArray>

#include <algorithm>
#include <cstdint>
#include <expected>
#include <limits>
#include <memory>

namespace ks::app::projecttools {

namespace {

// The kind word findNamedObject puts into its messages, as in "No random table named 'Loot'
// exists."
const QString tableWord = QStringLiteral("random table");
// Together with the table's id this is the key of the entries in the session's lists. Reading,
// creating and updating must use the same word, or an update would be merged under a key that
// nothing was recorded for.
const QString entriesList = QStringLiteral("entries");

// An entry as the session's lists keep it: told apart by its text.
QJsonArray entriesJson(const std::vector<core::RandomTableEntry>& entries)
{
    // Because the text doubles as the id, a changed weight leaves an entry's id as it was, a
    // changed text gives it a new one, and two entries of the same text share one.
    QJsonArray json;
    for (const core::RandomTableEntry& entry : entries)
        json.append(QJsonObject{{QStringLiteral("id"), entry.text},
                                {QStringLiteral("text"), entry.text},
                                {QStringLiteral("weight"), entry.weight}});
    return json;
}

// The way back from entriesJson, for the list a merge returns. The id is dropped, since it only
// repeats the text.
std::vector<core::RandomTableEntry> entriesFromJson(const QJsonArray& json)
{
    std::vector<core::RandomTableEntry> entries;
    for (const QJsonValue element : json) {
        const QJsonObject entry = element.toObject();
        // A weight that is missing or not a whole number reads as 1, so an entry still covers a
        // face of the die.
        entries.push_back({entry.value(QLatin1String("weight")).toInt(1),
                           entry.value(QLatin1String("text")).toString()});
    }
    return entries;
}

// Walks the entries in their stored order and gives each the next free faces. Weights 3, 1 and 2
// make a d6 with the ranges 1-3, 4 and 5-6: start goes from 1 to 4 to 5, and a range ends at start
// + weight - 1.
QString randomTableText(const core::RandomTable& table)
{
    // Both values go into one arg call as strings, which replaces the markers in a single pass; a
    // title that itself contains "%2" is therefore printed as it stands.
    QStringList lines{QStringLiteral("## %1  (d%2)")
                          .arg(table.title(), QString::number(table.totalWeight()))};
    if (table.entries().empty()) {
        lines.append(QStringLiteral("No entries yet."));
        return joinLines(lines);
    }
    // Weights below 1 count as one face, as in the die size; the ranges saturate with it.
    qint64 start = 1;
    for (const core::RandomTableEntry& entry : table.entries()) {
        const qint64 weight = entry.weight < 1 ? 1 : entry.weight;
        // One face prints as a single number, "4" rather than "4-4".
        const QString range = weight == 1 ? QString::number(start)
                                          : QStringLiteral("%1-%2").arg(
                                                QString::number(start),
                                                QString::number(start + weight - 1));
        lines.append(QStringLiteral("- %1: %2").arg(range, entry.text));
        start += weight;
    }
    return joinLines(lines);
}

// The outcomes given; a low or fractional weight counts as 1, as on the die, but a weight
// beyond what a weight can hold is refused rather than quietly taken for 1.
std::expected<std::vector<core::RandomTableEntry>, QString>
readRandomTableEntries(const QJsonValue& entries)
{
    // The limit is a double because JSON numbers are compared as doubles below; the largest 32-bit
    // integer, 2147483647, is held exactly.
    constexpr double largestWeight = std::numeric_limits<std::int32_t>::max();
    std::vector<core::RandomTableEntry> result;
    // A missing value or one that is not an array reads as an empty array, so it gives an empty
    // list and no error.
    for (const QJsonValue element : entries.toArray()) {
        QString text;
        int weight = 1;
        if (element.isObject()) {
            const QJsonObject object = element.toObject();
            text = jsonScalarText(object.value(QLatin1String("text"))).trimmed();
            const QJsonValue given = object.value(QLatin1String("weight"));
            // This must come before toInt, which returns its default for a number that does not
            // fit: 3000000000 would become 1, the least likely weight instead of the most likely.
            // It also comes before the test for blank text, so such a weight refuses the whole
            // list even on an entry that would be dropped.
            if (given.isDouble() && given.toDouble() > largestWeight)
                return std::unexpected(
                    QStringLiteral("The weight of '%1' is %2; a weight is at most %3.")
                        .arg(text, jsonScalarText(given), QString::number(qint64(largestWeight))));
            // The default of toInt covers a missing weight, a string and a fraction, so 2.5 gives
            // 1; max then lifts zero and negative numbers, so -4 gives 1 too.
            weight = std::max(1, given.toInt(1));
        } else {
            text = jsonScalarText(element).trimmed();
        }
        // Entries without text are dropped silently, and the count create_random_table reports
        // covers only those that were kept.
        if (!text.isEmpty())
            result.push_back({weight, text});
    }
    return result;
}

// Besides replying, this records the entries in the session's lists, which is what a later
// update_random_table is merged against. A table excluded from AI gets the same message as one
// that does not exist, because the lookup is told not to reveal the exclusion.
McpToolResult getRandomTableTool(const core::Project& project, const QJsonObject& args,
                                 McpListReads& lists)
{
    const QString title = trimmedText(args, QLatin1String("table"));
    if (title.isEmpty())
        return {false, QStringLiteral("get_random_table needs \"table\" (its title).")};
    QString error;
    const core::RandomTable* table =
        findNamedObject<core::RandomTable>(project, title, tableWord, false, error);
    if (!table)
        return {false, error};
    lists.read({table->id(), entriesList}, entriesJson(table->entries()));
    return {true, randomTableText(*table)};
}

McpToolResult createRandomTableTool(core::Project& project, core::UndoStack& stack,
                                    const QJsonObject& args, McpListReads& lists)
{
    const QString title = trimmedText(args, QLatin1String("title"));
    if (title.isEmpty())
        return {false, QStringLiteral("create_random_table needs a non-empty \"title\".")};
    QString ignored;
    if (findNamedObject<core::RandomTable>(project, title, tableWord, false, ignored))
        return {false, QStringLiteral("A random table titled '%1' already exists.").arg(title)};
    auto entries = readRandomTableEntries(args.value(QLatin1String("entries")));
    if (!entries)
        return {false, entries.error()};
    auto table = std::make_unique<core::RandomTable>(core::ContentId::generate(), title);
    table->setEntries(std::move(*entries));
    // The table's id and entries are read while table still owns the object; the push below moves
    // it into the command and leaves the pointer null. The count is taken early for the same
    // reason, and from the table because the entries were already moved into it.
    lists.wrote({table->id(), entriesList}, entriesJson(table->entries()));
    const auto count = table->entries().size();
    stack.push(std::make_unique<core::AddObjectCommand>(&project, std::move(table)));
    return {true, QStringLiteral("Created the random table '%1' (%2 entries).")
                      .arg(title, QString::number(count))};
}

// Works out the new title and entries on copies and hands both to one command at the end. A
// refusal on the way therefore leaves the table untouched, and an argument that was not sent keeps
// its present value.
McpToolResult updateRandomTableTool(core::Project& project, core::UndoStack& stack,
                                    const QJsonObject& args, const Workspace& workspace,
                                    McpListReads& lists)
{
    const QString title = trimmedText(args, QLatin1String("table"));
    if (title.isEmpty())
        return {false, QStringLiteral("update_random_table needs \"table\" (its title).")};
    QString error;
    core::RandomTable* table =
        findNamedObject<core::RandomTable>(project, title, tableWord, true, error);
    if (!table)
        return {false, error};
    // A new_title that is missing, blank or not a string reads as empty here and keeps the current
    // title.
    const QString given = trimmedText(args, QLatin1String("new_title"));
    const QString newTitle = given.isEmpty() ? table->title() : given;
    std::vector<core::RandomTableEntry> entries = table->entries();
    QString note;
    // Tests for presence, not content: leaving "entries" out keeps the list, while an empty array
    // is taken as a list that was sent and goes through the merge.
    if (args.contains(QLatin1String("entries"))) {
        auto given = readRandomTableEntries(args.value(QLatin1String("entries")));
        if (!given)
            return {false, given.error()};
        // The entries sent are the agent's list as it read it: what another program added or
        // changed since stays.
        const QJsonArray current = entriesJson(table->entries());
        // The merge compares lists in the form entriesJson gives them, so the stored entries and
        // those sent must both be converted by it. An overlap ends the call before anything is
        // pushed.
        const McpListMerge merged = lists.merge(workspace, {table->id(), entriesList}, current,
                                                entriesJson(*given), current);
        if (merged.overlaps)
            return {false, changedMeanwhileRefusal(
                               QStringLiteral("%1 — entries").arg(table->title()))};
        entries = entriesFromJson(merged.elements);
        note = mcpListMergeNote(merged, QStringLiteral("entries"));
    }
    stack.push(std::make_unique<core::SetRandomTableCommand>(table, newTitle, std::move(entries)));
    // The note is added after the substitution and is empty when no entries were sent.
    return {true, QStringLiteral("Updated the random table '%1'.").arg(newTitle) + note};
}

// Shared by the create and update schemas so that both describe an entry alike. Only the text is
// required, since readRandomTableEntries supplies a weight of 1.
QJsonObject entriesProperty(const QString& description)
{
    return arrayProperty(
        description,
        toolSchema({{QStringLiteral("text"), stringProperty(QStringLiteral("The outcome text."))},
                    {QStringLiteral("weight"),
                     integerProperty(QStringLiteral("Relative likelihood (>= 1; default 1)."))}},
                   {QStringLiteral("text")}));
}

} // namespace

// The handlers hold references to the workspace and to log.lists, so both must outlive the tools
// registered here.
void registerRandomTableTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    log.lists.follow(workspace);
    McpListReads& lists = log.lists;
    // Registered as a reading tool although its body writes to the lists: that record belongs to
    // the session, not to the project, so it needs no undo step and no save.
    addReadingTool(
        server, workspace,
        toolDef("get_random_table",
                QStringLiteral("Reads a random table: its title, effective die size, and each "
                               "weighted outcome with the die range that produces it."),
                toolSchema({{QStringLiteral("table"),
                             stringProperty(QStringLiteral("The random table's title."))}},
                           {QStringLiteral("table")})),
        [&lists](const core::Project& project, const QJsonObject& args) {
            return getRandomTableTool(project, args, lists);
        });

    addEditingTool(
        server, workspace, log,
        toolDef("create_random_table",
                QStringLiteral("Creates a weighted random table (encounters, loot, rumours, "
                               "...). \"entries\" is an array of {text, weight} objects (or bare "
                               "strings, weight 1); a higher weight is more likely. Roll on it "
                               "with the roll tool."),
                toolSchema({{QStringLiteral("title"),
                             stringProperty(QStringLiteral("The table title."))},
                            {QStringLiteral("entries"),
                             entriesProperty(QStringLiteral("The weighted outcomes."))}},
                           {QStringLiteral("title")})),
        QStringLiteral("MCP: create random table"),
        [&lists](core::Project& project, core::UndoStack& stack, const QJsonObject& args) {
            return createRandomTableTool(project, stack, args, lists);
        });

    // This handler captures the workspace as well, because the merge takes it and an EditingBody
    // is not handed one.
    addEditingTool(
        server, workspace, log,
        toolDef("update_random_table",
                QStringLiteral("Sparse update of a random table: \"new_title\" renames it; "
                               "\"entries\" replaces the whole weighted-outcome list. One undo "
                               "step."),
                toolSchema({{QStringLiteral("table"),
                             stringProperty(QStringLiteral("The table's title."))},
                            {QStringLiteral("new_title"),
                             stringProperty(QStringLiteral("Rename the table to this."))},
                            {QStringLiteral("entries"),
                             entriesProperty(QStringLiteral("Replacement weighted outcomes."))}},
                           {QStringLiteral("table")})),
        QStringLiteral("MCP: update random table"),
        [&workspace, &lists](core::Project& project, core::UndoStack& stack,
                             const QJsonObject& args) {
            return updateRandomTableTool(project, stack, args, workspace, lists);
        });
}

} // namespace ks::app::projecttools
