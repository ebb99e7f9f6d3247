#pragma once
// The display title of any content object, as panels, quick open and reference lists show it.

#include <QString>

namespace ks::core {
class ContentObject;
}

namespace ks::app {

// The title of a document, source, map, spreadsheet, random table, stat block, task,
// canvas, chart, timeline or timeline event; the name of an entity or language; empty for
// comments, media and null.
QString objectTitle(const core::ContentObject* object);

} // namespace ks::app
