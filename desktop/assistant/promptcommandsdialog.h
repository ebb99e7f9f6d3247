#pragma once
// Edits a copy of the AI prompt commands (name and instruction), plug-in commands included.
// The caller stores commands() only when the dialog was accepted.

#include "app/ai/promptcommands.h"
#include "desktop/assistant/namedtextlistdialog.h"

#include <vector>

namespace ks::desktop {

class PromptCommandsDialog : public NamedTextListDialog
{
    Q_OBJECT

public:
    PromptCommandsDialog(std::vector<app::PromptCommand> commands, QWidget* parent = nullptr);

    // The current entries in list order, accepted or not.
    std::vector<app::PromptCommand> commands() const;
};

} // namespace ks::desktop
