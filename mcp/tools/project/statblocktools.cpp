// The stat-block tools: creature and NPC stat blocks, optionally seeded from a game system's
// template. Titles address blocks, so creating one refuses a title any block already has.

#include "app/text/replyjson.h"
#include "app/world/statblocktemplates.h"
#include "core/objectcommands.h"
#include "core/undostack.h"
#include "mcp/server/session.h"
#include "mcp/tools/project/projectsupport.h"
#include "mcp/tools/project/projecttools.h"

#include <QJsonArray>

#include <memory>
#include <tuple>
#include <utility>

namespace ks::app::projecttools {

namespace {

// The kind word that get_statblock and update_statblock both hand to findNamedObject when they
// look a block up by title.
const QString statBlockWord = QStringLiteral("stat block");

// A block's two lists as the session's lists keep them: each pair told apart by its first
// part (a stat by its label, an action by its name).
struct PairList
{
    // The same word is the key in McpListKey, the argument tested in updateStatBlockTool and the
    // name shown in its refusal and notes. readStatBlockLists and withStatLists spell the two
    // names out as literals, so a change here has to be made there too.
    const char* list; // also the argument's name
    // JSON key of the part that tells a pair apart; pairsJson stores that part's value a second
    // time under "id".
    const char* first;
    const char* second;
};
constexpr PairList statList{"stats", "label", "value"};
constexpr PairList actionList{"actions", "name", "text"};

// Gives a list the shape that the session's reads, writes and merges share, in the block's own
// order. The stat pair ("AC", "15") becomes {"id": "AC", "label": "AC", "value": "15"}. Since the
// id is the label itself, a relabelled stat has a new id and no longer matches its old element.
QJsonArray pairsJson(const PairList& kind, const core::StatBlock::Pairs& pairs)
{
    QJsonArray json;
    for (const auto& [first, second] : pairs)
        json.append(QJsonObject{{QStringLiteral("id"), first},
                                {QLatin1String(kind.first), first},
                                {QLatin1String(kind.second), second}});
    return json;
}

// The way back from pairsJson, used on the merged list before it goes into the block. "id" is
// dropped because it only repeats the first part, and a missing or non-string part reads as an
// empty text.
core::StatBlock::Pairs pairsFromJson(const PairList& kind, const QJsonArray& json)
{
    core::StatBlock::Pairs pairs;
    for (const QJsonValue element : json) {
        const QJsonObject pair = element.toObject();
        pairs.emplace_back(pair.value(QLatin1String(kind.first)).toString(),
                           pair.value(QLatin1String(kind.second)).toString());
    }
    return pairs;
}

// Tells the session what the agent now knows of both lists: as written when createStatblockTool
// made the block, as read when getStatBlockTool showed it. updateStatBlockTool merges under the
// same keys, so all three have to build them alike.
void readBlockLists(McpListReads& lists, const core::StatBlock& block, bool written)
{
    // Pointers to the lists go into the pairs, so that walking the two kinds doesn't copy the
    // block's stats and actions.
    for (const auto& [kind, pairs] :
         {std::pair{statList, &block.stats()}, std::pair{actionList, &block.actions()}}) {
        // Keyed by id and not by title, so the record still belongs to the block after a rename.
        const McpListKey key{block.id(), QLatin1String(kind.list)};
        if (written)
            lists.wrote(key, pairsJson(kind, *pairs));
        else
            lists.read(key, pairsJson(kind, *pairs));
    }
}

// Joins the ids for the refusal of an unknown template. They come from the built-in table, so a
// template added there shows up in the message by itself, while the tool descriptions below spell
// the ids out by hand.
QString statBlockTemplateIds()
{
    QStringList ids;
    for (const StatBlockTemplate& candidate : builtInStatBlockTemplates())
        ids.append(candidate.id);
    return ids.join(QStringLiteral(", "));
}

// Stats accept numbers as values; absent arrays give empty lists.
bool readStatBlockLists(const QJsonObject& args, core::StatBlock::Pairs& stats,
                        core::StatBlock::Pairs& actions, QString& error)
{
    // A value that isn't an array reads as an empty one, like a missing key. On a bad entry the
    // pairs before it are already in the output lists, so a caller must drop them when this
    // returns false, as both callers do.
    for (const QJsonValue element : args.value(QLatin1String("stats")).toArray()) {
        // An element that isn't an object turns into an empty object here, so it fails the label
        // check below and is refused instead of skipped.
        const QJsonObject stat = element.toObject();
        const QString label = trimmedText(stat, QLatin1String("label"));
        if (label.isEmpty()) {
            error = QStringLiteral("Every entry in \"stats\" needs a non-empty \"label\".");
            return false;
        }
        // The value isn't checked: a stat may have a label alone, and statBlockText then shows it
        // as "(blank)". The entry {"label": "AC", "value": 15} gives the pair ("AC", "15").
        stats.emplace_back(label, jsonScalarText(stat.value(QLatin1String("value"))).trimmed());
    }
    for (const QJsonValue element : args.value(QLatin1String("actions")).toArray()) {
        const QJsonObject action = element.toObject();
        const QString name = trimmedText(action, QLatin1String("name"));
        if (name.isEmpty()) {
            error = QStringLiteral("Every entry in \"actions\" needs a non-empty \"name\".");
            return false;
        }
        // As with a stat's value, an empty text is accepted; only the name is required.
        actions.emplace_back(name, trimmedText(action, QLatin1String("text")));
    }
    return true;
}

// Leaves the brackets out when there is no system: "Goblin" with "dnd5e" gives "Goblin (dnd5e)",
// and "Goblin" with an empty system stays "Goblin". Passing both texts to one arg call keeps a
// "%2" inside a title from being taken for a placeholder.
QString withSystem(const QString& title, const QString& system)
{
    return system.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, system);
}

// Keeps a line from ending at its colon, so an empty value can be told from a reply that was cut
// short.
QString orBlank(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("(blank)") : text;
}

// Builds the detail reply as Markdown: a heading, one line per stat, then the actions and notes,
// whose parts are left out when empty. A block "Goblin" with AC 15 and nothing else gives "##
// Goblin" and "- AC: 15".
QString statBlockText(const core::StatBlock& block)
{
    QStringList lines{QStringLiteral("## %1").arg(withSystem(block.title(), block.system()))};
    for (const auto& [label, value] : block.stats())
        lines.append(QStringLiteral("- %1: %2").arg(label, orBlank(value)));
    if (!block.actions().empty()) {
        lines.append(QStringLiteral("Actions:"));
        for (const auto& [name, text] : block.actions())
            lines.append(QStringLiteral("- **%1**: %2").arg(name, orBlank(text)));
    }
    if (!block.notes().isEmpty())
        lines.append(QStringLiteral("Notes: %1").arg(block.notes()));
    return joinLines(lines);
}

// Has two modes, chosen by the title: an empty or absent one lists the blocks, any other shows a
// single block. Only the detail mode records a read, because the listing shows neither stats nor
// actions.
McpToolResult getStatBlockTool(const core::Project& project, const QJsonObject& args,
                               McpListReads& lists)
{
    const QString title = trimmedText(args, QLatin1String("title"));
    if (!title.isEmpty()) {
        QString error;
        const core::StatBlock* block =
            findNamedObject<core::StatBlock>(project, title, statBlockWord, false, error);
        if (!block)
            return {false, error};
        // The reply below shows both lists in full, so both are recorded as read; a later
        // update_statblock is merged on that basis.
        readBlockLists(lists, *block, false);
        return {true, statBlockText(*block)};
    }
    QStringList lines;
    for (const core::ContentId& id : project.ids()) {
        const auto* block = project.findAs<core::StatBlock>(id);
        // Blocks excluded from AI are left out of the list and of its count, although
        // createStatblockTool still refuses their titles.
        if (block && !block->aiExcluded())
            lines.append(QStringLiteral("- **%1**").arg(block->title())
                         + (block->system().isEmpty()
                                ? QString()
                                : QStringLiteral(" (%1)").arg(block->system())));
    }
    if (lines.isEmpty())
        return {true, QStringLiteral("No stat blocks yet.")};
    // Added last because the size then counts just the blocks: three of them give "## Stat blocks
    // (3)".
    lines.prepend(QStringLiteral("## Stat blocks (%1)").arg(lines.size()));
    return {true, joinLines(lines)};
}

// Checks the title, its uniqueness, the template and the lists before it builds anything, so a
// refusal leaves the project and the undo stack as they were. The block is then filled in layers,
// the template first and the arguments over it.
McpToolResult createStatblockTool(core::Project& project, core::UndoStack& stack,
                                  const QJsonObject& args, McpListReads& lists)
{
    const QString title = trimmedText(args, QLatin1String("title"));
    if (title.isEmpty())
        return {false, QStringLiteral("create_statblock needs a non-empty \"title\".")};
    // Excluded blocks count too, so that every block stays addressable by its title.
    for (const core::ContentId& id : project.ids()) {
        // Null for ids of other kinds of object. Titles are compared through nameKey, so two
        // spellings with the same key count as one title.
        const auto* block = project.findAs<core::StatBlock>(id);
        if (block && nameKey(block->title()) == nameKey(title))
            return {false, QStringLiteral("A stat block named '%1' already exists.").arg(title)};
    }
    // Stays null when no template is named, which gives a block with just the given fields. A name
    // that matches no template is refused rather than ignored.
    const StatBlockTemplate* seed = nullptr;
    if (const QString templateId = wordText(args, QLatin1String("template"));
        !templateId.isEmpty()) {
        seed = findStatBlockTemplate(templateId);
        if (!seed)
            return {false, QStringLiteral("Unknown stat-block template '%1'; use one of: %2.")
                               .arg(templateId, statBlockTemplateIds())};
    }
    core::StatBlock::Pairs stats;
    core::StatBlock::Pairs actions;
    QString error;
    if (!readStatBlockLists(args, stats, actions, error))
        return {false, error};

    auto block = std::make_unique<core::StatBlock>(core::ContentId::generate(), title);
    // Has to come before the setters below: they replace the starter fields with what the call
    // gave, and in the other order the template could overwrite the arguments.
    if (seed)
        applyStatBlockTemplate(*block, *seed);
    // An empty list keeps the template's starters, so "stats": [] means the same as no "stats"
    // here. In update_statblock a key that is present counts even when its array is empty.
    if (!stats.empty())
        block->setStats(std::move(stats));
    if (!actions.empty())
        block->setActions(std::move(actions));
    if (const QString system = trimmedText(args, QLatin1String("system")); !system.isEmpty())
        block->setSystem(system);
    // Set without a check, unlike the system above, so an empty text also replaces any notes the
    // block has by now.
    block->setNotes(trimmedText(args, QLatin1String("notes")));
    // Reads the finished block, so starter entries from the template are recorded too. It has to
    // run before the push, which moves the block away and leaves the pointer null.
    readBlockLists(lists, *block, true);
    // Copied before the move for the reply, and taken from the block so that a system set by the
    // template is named as well.
    const QString system = block->system();
    stack.push(std::make_unique<core::AddObjectCommand>(&project, std::move(block)));
    return {true, QStringLiteral("Created the stat block '%1'%2.")
                      .arg(title, system.isEmpty() ? QString()
                                                   : QStringLiteral(" (%1)").arg(system))};
}

// Collects the title, lists, system and notes first and pushes one command with all of them at the
// end. Each refusal comes before that push, so a failed call changes no part of the block, and one
// undo step of the stack covers the whole edit.
McpToolResult updateStatBlockTool(core::Project& project, core::UndoStack& stack,
                                  const QJsonObject& args, const Workspace& workspace,
                                  McpListReads& lists)
{
    const QString title = trimmedText(args, QLatin1String("title"));
    if (title.isEmpty())
        return {false, QStringLiteral("update_statblock needs \"title\" (the block to edit).")};
    QString error;
    core::StatBlock* block =
        findNamedObject<core::StatBlock>(project, title, statBlockWord, true, error);
    if (!block)
        return {false, error};

    // Starts as the current title, so a missing or empty "new_title" leaves the name alone.
    QString newTitle = block->title();
    if (const QString given = trimmedText(args, QLatin1String("new_title")); !given.isEmpty()) {
        QString ignored;
        // Here finding nothing is the good outcome, so the error text is thrown away. A title that
        // leads back to this same block is allowed, which lets a caller resend the current name.
        const core::StatBlock* holder =
            findNamedObject<core::StatBlock>(project, given, statBlockWord, false, ignored);
        if (holder && holder != block)
            return {false, QStringLiteral("A stat block named '%1' already exists.").arg(given)};
        newTitle = given;
    }
    core::StatBlock::Pairs stats;
    core::StatBlock::Pairs actions;
    if (!readStatBlockLists(args, stats, actions, error))
        return {false, error};
    // A list sent is the agent's list as it read it: what another program added or changed
    // in it since stays.
    QString note;
    // The pointers to the local lists let the loop write its results into stats and actions, which
    // the command takes afterwards.
    for (const auto& [kind, sent, now] : {std::tuple{statList, &stats, &block->stats()},
                                          std::tuple{actionList, &actions, &block->actions()}}) {
        // Goes by the key and not by the list's size: without the key the current list is copied
        // over, while "actions": [] counts as a sent, empty list and goes on to the merge.
        if (!args.contains(QLatin1String(kind.list))) {
            *sent = *now;
            continue;
        }
        // Current and sent lists are both put in the form of pairsJson, so the merge compares
        // elements of the same shape and can match them by "id".
        const QJsonArray current = pairsJson(kind, *now);
        const McpListMerge merged =
            lists.merge(workspace, {block->id(), QLatin1String(kind.list)}, current,
                        pairsJson(kind, *sent), current);
        // Refuses the whole call, even when the stats have already merged and just the actions
        // overlap, since neither list has reached the block yet.
        if (merged.overlaps)
            return {false, changedMeanwhileRefusal(
                               QStringLiteral("%1 — %2").arg(block->title(),
                                                             QLatin1String(kind.list)))};
        *sent = pairsFromJson(kind, merged.elements);
        note += mcpListMergeNote(merged, QLatin1String(kind.list));
    }
    // Presence decides here, not emptiness: "system": "" clears the label and a missing key keeps
    // it. The notes below follow the same rule.
    const QString system = args.contains(QLatin1String("system"))
                               ? trimmedText(args, QLatin1String("system"))
                               : block->system();
    const QString notes = args.contains(QLatin1String("notes"))
                              ? trimmedText(args, QLatin1String("notes"))
                              : block->notes();
    stack.push(std::make_unique<core::SetStatBlockCommand>(block, newTitle, system,
                                                           std::move(stats),
                                                           std::move(actions), notes));
    // Names the block by its title after the edit, which is the one the next call has to use. Any
    // merge notes from the two lists follow it.
    return {true, QStringLiteral("Updated the stat block '%1'.").arg(newTitle) + note};
}

// The stat and action arrays of create_statblock and update_statblock.
QJsonObject withStatLists(QJsonObject properties, const QString& statsDescription,
                          const QString& actionsDescription)
{
    // Just "label" is required, in step with readStatBlockLists, which accepts a stat without a
    // value.
    properties.insert(
        QStringLiteral("stats"),
        arrayProperty(statsDescription,
                      toolSchema({{QStringLiteral("label"),
                                   stringProperty(QStringLiteral("e.g. \"AC\"."))},
                                  {QStringLiteral("value"),
                                   stringProperty(QStringLiteral("e.g. \"15\"."))}},
                                 {QStringLiteral("label")})));
    properties.insert(
        QStringLiteral("actions"),
        arrayProperty(actionsDescription,
                      toolSchema({{QStringLiteral("name"),
                                   stringProperty(QStringLiteral("The action name."))},
                                  {QStringLiteral("text"),
                                   stringProperty(QStringLiteral("What it does."))}},
                                 {QStringLiteral("name")})));
    properties.insert(QStringLiteral("system"),
                      stringProperty(QStringLiteral("A free game-system label.")));
    properties.insert(QStringLiteral("notes"),
                      stringProperty(QStringLiteral("Freeform tactics / lore notes.")));
    // The parameter is a copy, so each tool extends its own set of properties with these four.
    return properties;
}

} // namespace

// The handlers hold references to the log's lists and, for updating, to the workspace, so both
// objects have to live as long as the server can call the tools.
void registerStatBlockTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    log.lists.follow(workspace);
    McpListReads& lists = log.lists;
    addReadingTool(
        server, workspace,
        toolDef("get_statblock",
                QStringLiteral("With no title, lists the creature/NPC stat blocks. With a title, "
                               "shows the block's game system, statistics, actions, and notes."),
                toolSchema({{QStringLiteral("title"),
                             stringProperty(QStringLiteral(
                                 "The block to detail (omit to list all)."))}})),
        [&lists](const core::Project& project, const QJsonObject& args) {
            // The wrapper adds the session's lists, as a reading handler is called with just the
            // project and the arguments.
            return getStatBlockTool(project, args, lists);
        });

    addEditingTool(
        server, workspace, log,
        toolDef("create_statblock",
                QStringLiteral("Creates a creature/NPC stat block. An optional template (dnd5e, "
                               "pathfinder2e, custom) seeds that system's starter fields; "
                               "provided stats/actions replace the starters, and system/notes "
                               "are free text."),
                toolSchema(withStatLists({{QStringLiteral("title"),
                                           stringProperty(QStringLiteral(
                                               "The creature/NPC name."))},
                                          {QStringLiteral("template"),
                                           stringProperty(QStringLiteral(
                                               "dnd5e, pathfinder2e, or custom."))}},
                                         QStringLiteral("Labelled statistics."),
                                         QStringLiteral("Named actions / attacks / traits.")),
                           {QStringLiteral("title")})),
        QStringLiteral("MCP: create stat block"),
        [&lists](core::Project& project, core::UndoStack& stack, const QJsonObject& args) {
            return createStatblockTool(project, stack, args, lists);
        });

    addEditingTool(
        server, workspace, log,
        toolDef("update_statblock",
                QStringLiteral("Edits an existing stat block. Only the fields given change; "
                               "new_title renames it. A supplied \"stats\" or \"actions\" array "
                               "REPLACES that whole list (omit it to leave the list untouched); "
                               "system and notes are free text."),
                toolSchema(withStatLists({{QStringLiteral("title"),
                                           stringProperty(QStringLiteral(
                                               "The block to edit (its current name)."))},
                                          {QStringLiteral("new_title"),
                                           stringProperty(QStringLiteral(
                                               "A new creature/NPC name."))}},
                                         QStringLiteral("Replaces the labelled statistics."),
                                         QStringLiteral(
                                             "Replaces the named actions / attacks / traits.")),
                           {QStringLiteral("title")})),
        QStringLiteral("MCP: update stat block"),
        [&workspace, &lists](core::Project& project, core::UndoStack& stack,
                             const QJsonObject& args) {
            // Passes the workspace on as well, because the merge of the sent lists needs it.
            return updateStatBlockTool(project, stack, args, workspace, lists);
        });
}

} // namespace ks::app::projecttools
