#pragma once
// The display title of any content object, as quick open and the reference list show it.

#include <QString>

namespace ks::core {
class ContentObject;
}

namespace ks::app {

// The title of a document, source, map, spreadsheet, random table, stat block, task,
// canvas, chart, timeline or timeline event; the name of an entity or language; empty for
// comments, media and null.
QString displayTitle(const core::ContentObject* object);

} // namespace ks::app
