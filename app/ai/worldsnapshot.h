#pragma once
// What the AI may see of the codex, copied on the GUI thread when an agent request starts,
// so that the agent's worker thread never reads the live project.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

struct SnapshotEntity
{
    QString name;
    // Empty when the entity has no category or its category no longer exists.
    QString category;
    // (field key, stored value) in ascending key order, empty values included.
    std::vector<std::pair<QString, QString>> fields;

    friend bool operator==(const SnapshotEntity&, const SnapshotEntity&) = default;
};

// A plain value. The ask-an-agent action shares it read-only; act mode shares it writable
// and replaces its contents on the GUI thread after each successful write while the worker
// waits, so reads and replacements never overlap.
struct WorldSnapshot
{
    // The entities not excluded from AI, in the project's id order.
    std::vector<SnapshotEntity> entities;
    // Every category's name, depth first (see buildWorldSnapshot).
    QStringList categories;

    friend bool operator==(const WorldSnapshot&, const WorldSnapshot&) = default;
};

// GUI thread only. Categories come out depth first from an explicit stack: a category is
// followed by its whole subtree before its next sibling, and siblings come out in
// descending id order.
WorldSnapshot buildWorldSnapshot(const core::Project& project);

} // namespace ks::app
