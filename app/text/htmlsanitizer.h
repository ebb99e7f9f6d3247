#pragma once
// An allow-list HTML sanitiser for HTML that the program did not write itself (a stored
// rich-text body, or a piece of one) before it is put into an exported page or an embed.

#include <QString>

namespace ks::app {

// Re-writes the HTML keeping only formatting elements (paragraphs, headings, lists, tables,
// emphasis, links, images and the like) with harmless attributes. Script, style, iframe,
// object, head, template, svg and similar elements go together with their content; other
// unknown elements lose their tags but keep their text; comments, doctypes and processing
// instructions go. Event-handler attributes (on*) go, and so do href and src values whose
// scheme is not http, https, mailto, tel, ftp (data:image/ for an image, the program's own
// kestrine: object links for a link); a style keeps only the declarations that formatting
// needs (fonts, colours, spacing, borders: never position, z-index, display or sizes), and
// goes whole when it could load or run anything.
// Text is escaped so it can never form a tag, and end tags are balanced so the result
// cannot close an element around it. A whole document thus yields the sanitised content of
// its body.
QString sanitizeHtml(const QString& html);

} // namespace ks::app
