#pragma once
// Prompt commands: named instructions applied to selected text, to many documents at once
// or as steps of a chain. The user's list is stored under "ai/commands"; a missing,
// unreadable or empty list reads as the built-ins. Plug-in commands are merged behind it.

#include <QString>

#include <concepts>
#include <vector>

namespace ks::app {

class Settings;

struct PromptCommand
{
    QString name;
    QString instruction;

    friend bool operator==(const PromptCommand&, const PromptCommand&) = default;
};

std::vector<PromptCommand> builtInPromptCommands();
std::vector<PromptCommand> loadPromptCommands(const Settings& settings);
// An empty list removes the key, so that the next load yields the built-ins.
void savePromptCommands(Settings& settings, const std::vector<PromptCommand>& commands);

// The list that menus, the batch command and the chain offer: the saved list (or the
// built-ins), then each plug-in command, in order, whose exact name is not yet in the list.
std::vector<PromptCommand> allPromptCommands(const Settings& settings,
                                             const std::vector<PromptCommand>& pluginCommands);

// The same over the plug-in contribution registry, or anything else that lists the
// plug-ins' commands through promptCommands().
template <typename Registry>
    requires requires(const Registry& registry) {
        { registry.promptCommands() } -> std::convertible_to<const std::vector<PromptCommand>&>;
    }
std::vector<PromptCommand> allPromptCommands(const Settings& settings,
                                             const Registry& registry)
{
    return allPromptCommands(settings, registry.promptCommands());
}

} // namespace ks::app
