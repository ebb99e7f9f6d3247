#pragma once
// The inline half of the Markdown renderer: one line or table cell of the program's small
// Markdown dialect turned into safe HTML. The block renderer (markdownhtml.h) is its main
// caller; the manuscript writers share its reading of escapes and code spans.

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

namespace ks::app {

// Renders backslash escapes, code spans, footnote reference marks, images, links, strong
// emphasis, emphasis and strikethrough of one line, escaping every other character for HTML.
// footnoteNumbers maps footnote ids to their numbers; referenceCounts, when not null, counts
// the marks written per number so repeated references get ids like "fnref-1-2".
QString renderMarkdownInline(const QString& text, const QHash<QString, int>& footnoteNumbers,
                             QHash<int, int>* referenceCounts);

// The text with control characters (all but tab, line feed and carriage return), U+FFFE and
// U+FFFF removed, and "&", "<", ">" and the double quote escaped. The single quote stays.
QString sanitizeHtmlText(const QString& text);
// Whether sanitizeHtmlText removes the character.
bool isRemovedFromHtml(char16_t u);

// The URL when it is relative or uses one of the allowed schemes (http, https, mailto, tel,
// ftp; data:image/ for an image only), otherwise "#".
QString safeMarkdownUrl(const QString& url, bool isImage);

// Whether a backslash before the character escapes it: ASCII punctuation ("\*" is a star).
bool isMarkdownEscapable(QChar c);

// An inline code span, "`code`", the code captured; the writers that print Markdown as plain
// runs drop the backticks.
const QRegularExpression& markdownCodeSpan();

// Whether the text equals the lower-case name with ASCII letters compared without case.
// Unicode case folding would let a look-alike such as the long s pass for an "s" in a URL
// scheme or a tag name.
bool equalsAsciiIgnoringCase(QStringView text, QStringView lowerName);

} // namespace ks::app
