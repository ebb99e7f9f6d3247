/*
 * Keeps a user-editable list of named instructions in the settings as one JSON array of name and
 * instruction pairs. Loading falls back to a fixed built-in list whenever the stored text yields
 * no commands, and saving writes the same JSON shape that loading reads. The merged list starts
 * from the loaded one and appends plug-in commands, with the name as the identity that decides
 * whether a command is already there. Nothing is cached, so each load reflects the settings at
 * that moment.
 */
#include "app/ai/promptcommands.h"

#include "app/storage/settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

// Shared by loading, saving and removal; with a different key, lists already saved would no longer
// be found.
const QString commandsKey = u"ai/commands"_s;

} // namespace

// The names matter beyond display: while this list is in effect, a plug-in command called "Expand"
// is left out of the merged list.
std::vector<PromptCommand> builtInPromptCommands()
{
    return {
        {u"Tighten Prose"_s,
         u"Tighten this text: cut redundancy and weak words while preserving the meaning and "
         "the author's voice."_s},
        {u"Fix Grammar & Clarity"_s,
         u"Correct grammar, punctuation and awkward phrasing in this text; keep the author's "
         "voice and intent."_s},
        {u"Summarize as Bullets"_s,
         u"Summarize this text as a short list of clear bullet points."_s},
        {u"List Continuity Risks"_s,
         u"List any continuity risks, contradictions or unclear references in this passage, "
         "citing specifics."_s},
        {u"Heighten Tension"_s,
         u"Rewrite this passage to increase tension and momentum without adding new plot "
         "events."_s},
        {u"Expand"_s,
         u"Expand this passage: develop it with more detail, action and depth, keeping the "
         "author's voice and the events unchanged."_s},
        {u"Add Sensory Detail"_s,
         u"Enrich this passage with vivid sensory description (sight, sound, smell, touch, "
         "taste) without changing what happens or the author's voice."_s},
        {u"Session Recap"_s,
         u"Write a concise \"previously, on...\" recap of this tabletop session's notes for "
         "the players: the key events, decisions, NPCs met and unresolved threads, in a few "
         "short paragraphs."_s},
    };
}

std::vector<PromptCommand> loadPromptCommands(const Settings& settings)
{
    const std::optional<QString> stored = settings.value(commandsKey);
    if (!stored || stored->isEmpty())
        return builtInPromptCommands();
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    // Text that fails to parse gives a null document, which is not an array either, so this one
    // test covers broken JSON as well as a wrong top-level type.
    if (!document.isArray())
        return builtInPromptCommands();
    std::vector<PromptCommand> commands;
    for (const QJsonValue& element : document.array()) {
        const QJsonObject object = element.toObject();
        // A missing or non-string member reads as an empty string.
        commands.push_back({object.value(u"name"_s).toString(),
                            object.value(u"instruction"_s).toString()});
    }
    return commands.empty() ? builtInPromptCommands() : commands;
}

void savePromptCommands(Settings& settings, const std::vector<PromptCommand>& commands)
{
    if (commands.empty()) {
        settings.remove(commandsKey);
        return;
    }
    QJsonArray array;
    for (const PromptCommand& command : commands)
        array.append(QJsonObject{{u"name"_s, command.name},
                                 {u"instruction"_s, command.instruction}});
    settings.setValue(commandsKey,
                      QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

std::vector<PromptCommand> allPromptCommands(const Settings& settings,
                                             const std::vector<PromptCommand>& pluginCommands)
{
    std::vector<PromptCommand> commands = loadPromptCommands(settings);
    for (const PromptCommand& command : pluginCommands) {
        // Searches the growing list, not just the loaded one, so of two plug-in commands with the
        // same name the first wins. The comparison is case-sensitive: "expand" is added beside
        // "Expand".
        const bool taken = std::ranges::any_of(commands, [&](const PromptCommand& existing) {
            return existing.name == command.name;
        });
        if (!taken)
            commands.push_back(command);
    }
    return commands;
}

} // namespace ks::app
