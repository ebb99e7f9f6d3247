#pragma once
// What plug-ins may add to the program: colour themes and AI prompt commands. A plug-in sees
// only the PluginContext interface while it registers; the main window keeps the one
// ContributionRegistry for its whole life.

#include "app/ai/promptcommands.h"
#include "app/frame/theme.h"

#include <vector>

namespace ks::app {

class PluginContext
{
public:
    virtual ~PluginContext() = default;
    virtual void addTheme(const Theme& theme) = 0;
    virtual void addPromptCommand(const PromptCommand& command) = 0;
};

// Keeps copies of every contribution in registration order. Duplicates are kept here and
// resolved by the readers (allThemes, allPromptCommands); the registry never shrinks.
class ContributionRegistry : public PluginContext
{
public:
    void addTheme(const Theme& theme) override { themes_.push_back(theme); }
    void addPromptCommand(const PromptCommand& command) override
    {
        promptCommands_.push_back(command);
    }

    const std::vector<Theme>& themes() const { return themes_; }
    const std::vector<PromptCommand>& promptCommands() const { return promptCommands_; }

private:
    std::vector<Theme> themes_;
    std::vector<PromptCommand> promptCommands_;
};

} // namespace ks::app
