#pragma once
// The TTRPG stage of the folder conversion: an invented language's name and vocabulary,
// stat blocks and roll tables.

#include "app/ai/chatcompletions.h"
#include "app/conversion/conversionproposal.h"

#include <QJsonValue>
#include <QString>

#include <vector>

namespace ks::app {

inline constexpr int maxRollTableOutcomes = 1000;

AiRequest buildGameToolsRequest(const QString& source);
GameToolsReply parseGameToolsReply(const QString& reply);
std::vector<TextPair> lexiconFromJson(const QJsonValue& value);
std::vector<ProposedStatBlock> statBlocksFromJson(const QJsonValue& value);
std::vector<ProposedRollTable> rollTablesFromJson(const QJsonValue& value);

} // namespace ks::app
