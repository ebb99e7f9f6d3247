#pragma once
// Final Draft FDX, the XML form in which screenplays travel to and from Final Draft: its
// paragraphs read into screenplay elements and elements written as an FDX document.

#include "app/formats/fountain.h"

#include <QString>

#include <optional>
#include <vector>

namespace ks::app {

// The elements of the script's paragraphs, in document order. A paragraph's type comes from
// its "Type" attribute (Action when missing or unknown), its text from its "Text" runs. The
// two speakers of a "DualDialogue" block become their own elements, the second speaker's
// cue and speech marked dual. Paragraphs of page headers, footers and watermarks are not
// script. Never fails: text that is not XML gives nothing, a damaged document the elements
// before the damage (the damaged paragraph included). No DTD entity is fetched.
std::vector<ScreenplayElement> importFdx(const QString& text);

// The elements as an FDX document: one "Paragraph" per element with its "Type", a
// "DualDialogue" attribute "Yes" for dual elements, and one "Text" holding the escaped text.
// No title page; a section's depth is not kept.
QString exportFdx(const std::vector<ScreenplayElement>& elements);

// The FDX paragraph type name of an element type ("Scene Heading", "Action", ...); empty for
// a value outside the table.
QString screenplayElementTypeName(ScreenplayElementType type);

// The element type whose paragraph type name equals the text exactly, or no value.
std::optional<ScreenplayElementType> screenplayElementTypeFromName(const QString& name);

} // namespace ks::app
