#pragma once
// The program's small Markdown dialect rendered as an HTML fragment: the common last step of
// every HTML export (website pages, EPUB chapters, saved reports).

#include "app/text/markdownblocks.h"

#include <QString>

namespace ks::app {

// ATX headings, thematic breaks, flat bullet lists, one level of block quote, paragraphs,
// pipe tables (markdownblocks.h) and footnotes with a closing footnote section; inline
// content as in markdowninline.h, the lines of a paragraph or quote taken as one text. No
// document, head or body element. Never fails: all text of the input comes out escaped, and
// footnotes are numbered afresh on every call.
QString markdownToHtml(const QString& markdown);

} // namespace ks::app
