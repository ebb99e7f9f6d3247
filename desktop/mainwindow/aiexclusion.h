#pragma once
// "Exclude from AI", offered by the context menus of the codex and the document trees.

#include "core/id.h"

class QMenu;

namespace ks::desktop {

struct WindowContext;

// Adds a checkable "Exclude from AI" for an object of the project or of a mounted library;
// nothing for an unknown id. Choosing it toggles the flag as one undo step, or explains why
// an object of a read-only library cannot change.
void addAiExclusionAction(QMenu* menu, WindowContext& context, const core::ContentId& id);
void toggleAiExclusion(WindowContext& context, const core::ContentId& id);

} // namespace ks::desktop
