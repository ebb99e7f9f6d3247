#pragma once
// Tidying the codex: merging a duplicate entity into another one, carving a new entity off
// an existing one, and listing every tag in use. The builders change nothing: they return
// one command that the caller pushes at once (it holds pointers into the project and was
// built from its state at that moment).

#include "core/id.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ks::core {
class Command;
class Project;
} // namespace ks::core

namespace ks::app {

class MountedLibraries;

// One step labelled "Merge entities" that moves everything the source carries to the
// target (values the target lacks, lifespan ends, tags, visibility, AI exclusion, aliases
// with the source's name, gallery, values over time), re-points every reference to the
// source at the target, moves its pin and finally removes the source. Null when either id
// is null, both are equal, or either names no entity of the project.
std::unique_ptr<core::Command> buildMergeEntitiesCommand(core::Project& project,
                                                         const core::ContentId& sourceId,
                                                         const core::ContentId& targetId);

// Adds a new entity of the source's category with copies of the listed fields the source
// has (and its lifespan when asked); the source is not changed. Null when the source is no
// entity, the new id is null or taken, or the name is empty (it is used as passed).
std::unique_ptr<core::Command> buildSplitEntityCommand(core::Project& project,
                                                       const core::ContentId& sourceId,
                                                       const core::ContentId& newId,
                                                       const QString& name,
                                                       const std::vector<QString>& fieldKeys,
                                                       bool copyLifespan);

// Every distinct tag of the project's and the libraries' objects, in code unit order.
QStringList collectTags(const core::Project& project, const MountedLibraries& libraries);

} // namespace ks::app
