#pragma once
// Reading a BibTeX file into new bibliographic sources with the field names that the
// citation formatting reads ("author", "issued", "container-title", "page", ...).

#include "core/source.h"

#include <QString>

#include <memory>
#include <vector>

namespace ks::app {

// One new source per entry, in file order: the entry type mapped to a source type, the
// citation key kept, the first "title" field as the title and the other non-empty fields
// under their mapped names. A tolerant scanner: it never reports an error, skips what it
// does not understand and returns the entries it could read (none for an empty text).
std::vector<std::unique_ptr<core::Source>> importBibTeX(const QString& text);

} // namespace ks::app
