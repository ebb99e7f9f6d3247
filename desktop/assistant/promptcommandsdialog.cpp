/*
 * Adapts prompt commands to the shared list editor: the instruction travels as the entry text on
 * the way in and comes back from it on the way out.
 */
#include "desktop/assistant/promptcommandsdialog.h"

namespace ks::desktop {

namespace {

// Takes the vector by value so that its strings can be moved out without touching the caller's
// list.
std::vector<NamedText> toEntries(std::vector<app::PromptCommand> commands)
{
    std::vector<NamedText> entries;
    entries.reserve(commands.size());
    for (app::PromptCommand& command : commands)
        entries.push_back({std::move(command.name), std::move(command.instruction)});
    return entries;
}

} // namespace

PromptCommandsDialog::PromptCommandsDialog(std::vector<app::PromptCommand> commands,
                                           QWidget* parent)
    : NamedTextListDialog(toEntries(std::move(commands)), tr("AI Command"), tr("Instruction:"),
                          parent)
{
    setWindowTitle(tr("Manage AI Commands"));
}

std::vector<app::PromptCommand> PromptCommandsDialog::commands() const
{
    std::vector<app::PromptCommand> result;
    for (const NamedText& entry : entries())
        result.push_back({entry.name, entry.text});
    return result;
}

} // namespace ks::desktop
