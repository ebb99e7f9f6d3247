#pragma once
// The program's small Markdown dialect rendered as an HTML fragment: the common last step of
// every HTML export (website pages, EPUB chapters, saved reports).

#include <QString>
#include <QStringView>

namespace ks::app {

// ATX headings, thematic breaks, flat bullet lists, one level of block quote, paragraphs,
// pipe tables and footnotes with a closing footnote section; inline content as in
// markdowninline.h. No document, head or body element. Never fails: all text of the input
// comes out escaped, and footnotes are numbered afresh on every call.
QString markdownToHtml(const QString& markdown);

// Whether the line is a thematic break: three or more of one of "-", "*" and "_" with
// nothing else on the line but spaces and tabs ("***", "* * *", "- - -"). Manuscripts put one
// between scenes, so every exporter writes it as its own kind of scene break.
bool isThematicBreak(QStringView line);

} // namespace ks::app
