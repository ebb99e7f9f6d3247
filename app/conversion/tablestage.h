#pragma once
// The Spreadsheets stage of the folder conversion: tables lifted out of prose notes, bounded
// to 64 columns and 5000 rows, every row fitted to the header.

#include "app/ai/chatcompletions.h"
#include "app/conversion/conversionproposal.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <vector>

namespace ks::app {

inline constexpr int maxProposedColumns = 64;
inline constexpr int maxProposedRows = 5000;

AiRequest buildTablesRequest(const QString& source);
std::vector<ProposedTable> parseTablesReply(const QString& reply);
// The first 64 non-empty labels of an array, as scalar text.
QStringList tableHeadersFromJson(const QJsonValue& value);
// The row cut or padded to columns cells; empty when every cell is empty.
QStringList tableRowFromJson(const QJsonValue& value, int columns);

} // namespace ks::app
