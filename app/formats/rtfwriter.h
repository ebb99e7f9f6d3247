#pragma once
// The compiled manuscript as an RTF document in standard manuscript format: Courier New 12
// on US Letter with one-inch margins, a title page with the contact block and a rounded word
// count, a running header from page two, chapters on new pages, double-spaced indented
// paragraphs, "#" between scenes and "THE END". The output is pure 7-bit ASCII.

#include "app/formats/compile.h"

#include <QString>

#include <vector>

namespace ks::app {

struct ManuscriptTitlePage
{
    // "Untitled" when empty.
    QString title;
    // Its last word is the surname of the running header.
    QString author;
    // Address, e-mail, phone: one per line.
    QString contact;
    // The byline; the author's name when empty.
    QString penName;

    friend bool operator==(const ManuscriptTitlePage&, const ManuscriptTitlePage&) = default;
};

// The complete RTF document; written even for no sections. Synopses are never written;
// footnote markup is removed and not counted.
QString writeManuscriptRtf(const std::vector<ManuscriptSection>& sections,
                           const ManuscriptTitlePage& titlePage);

// The body's Markdown blocks: each paragraph (inner white space collapsed) double-spaced with
// a half-inch first-line indent, a heading in bold, list items with bullets, quotes indented
// on both sides, tables as ruled RTF tables, and a thematic-break line ("* * *") as the
// manuscript's centred "#" scene break.
QString rtfParagraphs(const QString& text);

// One line of Markdown as RTF: bold and italic become control words, code spans, links and
// images keep only their text, backslash escapes of punctuation give the character.
QString markdownInlineToRtf(const QString& text);

// Plain text as RTF text: "\", "{" and "}" escaped, other control characters except tab,
// line feed and carriage return dropped, everything above 0x7F as a \u escape per UTF-16
// code unit with "?" as the fallback.
QString rtfEscape(const QString& text);

} // namespace ks::app
