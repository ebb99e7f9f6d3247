#pragma once
// The agent's read tools over a world snapshot: search_codex, get_entity, list_categories.
// They answer with plain text for the model and never fail.

#include "app/ai/chatcompletions.h"

#include <QString>

#include <vector>

namespace ks::app {

struct SnapshotEntity;
struct WorldSnapshot;

std::vector<AiToolDefinition> agentReadTools();

// Runs one call on the snapshot; unknown tools and unusable arguments are answered with a
// text as well.
QString runAgentReadTool(const WorldSnapshot& snapshot, const AiToolCall& call);

// The pieces of the tools.
QString searchCodex(const WorldSnapshot& snapshot, const QString& query);
QString describeEntity(const WorldSnapshot& snapshot, const QString& name);
// "name (category)", or the name alone without a category.
QString snapshotEntityLabel(const SnapshotEntity& entity);

} // namespace ks::app
