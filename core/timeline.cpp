/*
 * Gives the title edit its getter, setter and undo label; the SetValueCommand base does the
 * remaining work.
 */
#include "core/timeline.h"

namespace ks::core {

SetTimelineTitleCommand::SetTimelineTitleCommand(Timeline* timeline, QString title)
    : SetValueCommand(
          timeline, std::move(title), [](const Timeline& t) { return t.title(); },
          [](Timeline& t, QString v) { t.setTitle(std::move(v)); },
          QStringLiteral("Rename timeline"))
{
}

} // namespace ks::core
