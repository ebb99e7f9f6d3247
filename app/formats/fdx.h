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
// cue and speech marked dual. Paragraphs of the title page, page headers, footers and
// watermarks are not script. Never fails: text that is not XML gives nothing, a damaged
// document the elements before the damage (the damaged paragraph included); damage, when
// given, learns where and why the reading stopped (see xmlDamage), empty when it read the
// whole document. No DTD entity is fetched.
std::vector<ScreenplayElement> importFdx(const QString& text, QString* damage = nullptr);

// The title page that Final Draft and Fade In keep in a "TitlePage" element, as Fountain
// title-page entries: the first centred lines are the Title, a centred "Written by" line
// the Credit and the centred lines after it the Author and then the Source; a line that
// begins with "Copyright", "(c)" or "©" is the Copyright, a right-aligned line or one that
// begins with "Draft" or "Revised" or is a date the Draft date, other lines the Contact. A
// line written "Key: value" with a Fountain title-page key gives that key. Empty without a
// title page.
ScreenplayTitlePage importFdxTitlePage(const QString& text);

// The elements as an FDX document: one "Paragraph" per element with its "Type", a
// "DualDialogue" attribute "Yes" for dual elements, and one "Text" holding the escaped text;
// a section's depth is not kept. A title page that is not empty follows the script as a
// "TitlePage" laid out as Final Draft lays out its own, so that importFdxTitlePage reads
// back the same entries (Watermark and Font, which are no text of the page, are left out).
QString exportFdx(const std::vector<ScreenplayElement>& elements,
                  const ScreenplayTitlePage& titlePage = {});

// An FDX document as a Fountain script: its title page, when it has one, a blank line, then
// the script. damage as for importFdx.
QString fdxToFountain(const QString& text, QString* damage = nullptr);

// A Fountain script as an FDX document, its title page included.
QString fountainToFdx(const QString& fountain);

// The FDX paragraph type name of an element type ("Scene Heading", "Action", ...); empty for
// a value outside the table.
QString screenplayElementTypeName(ScreenplayElementType type);

// The element type whose paragraph type name equals the text exactly, or no value.
std::optional<ScreenplayElementType> screenplayElementTypeFromName(const QString& name);

} // namespace ks::app
