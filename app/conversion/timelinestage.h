#pragma once
// The Timeline stage of the folder conversion: dated events, named eras and a hint of a
// calendar of the world's own, with dates kept exactly as the notes write them.

#include "app/ai/chatcompletions.h"
#include "app/conversion/conversionproposal.h"

#include <QString>
#include <QStringList>

namespace ks::app {

AiRequest buildTimelineRequest(const QString& source, const QStringList& knownNames);
TimelineReply parseTimelineReply(const QString& reply, const QStringList& knownNames);

} // namespace ks::app
