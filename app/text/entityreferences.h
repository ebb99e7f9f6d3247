#pragma once
// Every place of the project that refers to one codex entity: reference fields, maps,
// timeline events, comments, tasks, canvases, prose links and the project-wide plot threads,
// entity templates and continuity rules.

#include "core/id.h"

#include <QString>

#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

struct EntityReference
{
    // The object holding the reference; null for the project-wide collections.
    core::ContentId objectId;
    // The object's display title, or the name of the thread, template or rule.
    QString title;
    // How it refers, such as "map route" or "reference field \"rank\"".
    QString label;

    friend bool operator==(const EntityReference&, const EntityReference&) = default;
};

// Objects in id order, then plot threads, entity templates and continuity rules in stored
// order. Reads the project alone (no mounted libraries); empty when the id names no entity.
// Text-valued places count only the exact id text without braces; prose counts only the
// object link.
std::vector<EntityReference> findEntityReferences(const core::Project& project,
                                                  const core::ContentId& entityId);

// The keys of the category's effective fields (inherited ones included) whose type is
// reference; empty for an unknown category.
std::vector<QString> referenceFieldKeys(const core::Project& project,
                                        const core::ContentId& categoryId);

} // namespace ks::app
