#pragma once
// The two forms a stored document body takes, and how the document tools add text to one
// without changing its form: a rich-text body (a whole HTML document written by the desktop
// program's editor) gets HTML paragraphs, any other body gets the text as sent.

#include <QString>

namespace ks::app {

// True when the body, trimmed, begins with "<!DOCTYPE" in any letter case.
bool isRichTextBody(const QString& body);

// Before the last "</body>" of a rich-text body, the text as escaped HTML paragraphs;
// otherwise the text after a blank line, or the text alone when the body is blank.
QString appendToBody(const QString& body, const QString& text);

// One "<p>...</p>" line per block of the text (blocks are separated by a blank line), each
// block trimmed and escaped, its remaining line breaks turned into "<br />". Empty when the
// text holds nothing but white space.
QString plainTextToHtmlParagraphs(const QString& text);

} // namespace ks::app
