#pragma once
// The Media stage of the folder conversion: what each image of the folder is for, judged
// from the file paths, the known entity names and an excerpt of the notes.

#include "app/ai/chatcompletions.h"
#include "app/conversion/conversionproposal.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ks::app {

AiRequest buildImagePlacementRequest(const QStringList& images, const QStringList& knownNames,
                                     const QString& context);
// Only offered images (compared trimmed, without regard to case); one placement per image,
// one cover per entity.
std::vector<ProposedImagePlacement> parseImagePlacementReply(const QString& reply,
                                                             const QStringList& images,
                                                             const QStringList& knownNames);

} // namespace ks::app
