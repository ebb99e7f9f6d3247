#pragma once
// The codex stages of the folder conversion: new entities the notes mention, and details
// (relationships, lifespans, values over time) of entities already known.

#include "app/ai/chatcompletions.h"
#include "app/conversion/conversionproposal.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ks::app {

AiRequest buildNewEntitiesRequest(const QString& source, const QStringList& existingNames);
std::vector<ProposedEntity> parseNewEntitiesReply(const QString& reply);

AiRequest buildEnrichEntitiesRequest(const QString& source, const QStringList& knownNames);
// Only records for known entities; references only to known targets.
std::vector<ProposedEntityDetails> parseEnrichEntitiesReply(const QString& reply,
                                                            const QStringList& knownNames);

} // namespace ks::app
