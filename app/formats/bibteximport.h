#pragma once
// Reading a BibTeX file into new bibliographic sources with the field names that the
// citation formatting reads ("author", "issued", "container-title", "page", ...).

#include "core/source.h"

#include <QString>

#include <expected>
#include <memory>
#include <vector>

namespace ks::app {

// How many characters the uses of "@string" macros may add to the values of one file. Each use
// copies the macro's value, so a handful of macros that each repeat the one before twice
// would otherwise ask for gigabytes from a file of a few lines; no bibliography's journal and
// publisher abbreviations come near this.
inline constexpr qsizetype kMaxBibTeXMacroExpansion = 32'000'000;

// One new source per entry, in file order: the entry type mapped to a source type, the
// citation key kept, the first "title" field as the title and the other non-empty fields
// under their mapped names. A tolerant scanner: it skips what it does not understand and
// returns the entries it could read (none for an empty text). The one thing it refuses is a
// file whose macros would expand past kMaxBibTeXMacroExpansion: then nothing is returned but
// the reason, a phrase about the file ("its @string macros ...") for the caller to put after
// the file's name.
// An entry with neither a citation key nor a field of any value ("@misc{,}") names nothing:
// it is skipped, and counted in blankEntries when given.
std::expected<std::vector<std::unique_ptr<core::Source>>, QString>
importBibTeX(const QString& text, qsizetype* blankEntries = nullptr);

} // namespace ks::app
