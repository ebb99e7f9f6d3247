#pragma once
// The Long tail stage of the folder conversion: bibliography entries, to-do items, plot
// threads, and whether a piece of the notes is game-master-only material.

#include "app/ai/chatcompletions.h"
#include "app/conversion/conversionproposal.h"

#include <QString>

namespace ks::app {

AiRequest buildLongTailRequest(const QString& source);
LongTailReply parseLongTailReply(const QString& reply);

} // namespace ks::app
