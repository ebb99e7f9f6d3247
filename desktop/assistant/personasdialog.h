#pragma once
// Edits a copy of the chat personas (name and system prompt). The caller stores personas()
// only when the dialog was accepted.

#include "app/ai/aipersonas.h"
#include "desktop/assistant/namedtextlistdialog.h"

#include <vector>

namespace ks::desktop {

class PersonasDialog : public NamedTextListDialog
{
    Q_OBJECT

public:
    PersonasDialog(std::vector<app::AiPersona> personas, QWidget* parent = nullptr);

    // The current entries in list order, accepted or not.
    std::vector<app::AiPersona> personas() const;
};

} // namespace ks::desktop
