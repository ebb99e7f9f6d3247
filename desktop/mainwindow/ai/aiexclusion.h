#pragma once
// The settings every object has besides its content (whether AI may read it, its tags, the
// audiences that may see it), offered by the context menus of the codex and the document
// trees. An object of a read-only mounted library keeps its settings: the user is told why.

#include "core/id.h"

class QMenu;

namespace ks::desktop {

struct WindowContext;

// Adds a checkable "Exclude from AI" for an object of the project or of a mounted library;
// nothing for an unknown id. Choosing it toggles the flag as one undo step, or explains why
// an object of a read-only library cannot change.
void addAiExclusionAction(QMenu* menu, WindowContext& context, const core::ContentId& id);
void toggleAiExclusion(WindowContext& context, const core::ContentId& id);

// Runs the tags dialog (which pushes its own command) for an object of the project or of a
// writable library; nothing for an unknown id.
void editObjectTags(WindowContext& context, const core::ContentId& id);
// The same with the visibility dialog.
void editObjectVisibility(WindowContext& context, const core::ContentId& id);

} // namespace ks::desktop
