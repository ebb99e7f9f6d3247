#pragma once
// Footnotes of a document: the notes are records on the document, and the body marks the
// place of each with a "[^id]" reference. These functions number, define, name and strip
// them; callers store a changed list through the command that replaces a document's notes.

#include "core/document.h"

#include <QRegularExpression>
#include <QString>

#include <vector>

namespace ks::app {

// One note as a body numbers it; footnotes and endnotes share one sequence from 1.
struct NumberedFootnote
{
    QString id;
    QString text;
    int number = 0;
    bool endnote = false;

    friend bool operator==(const NumberedFootnote&, const NumberedFootnote&) = default;
};

// "[^id]" with an id of at least one character other than "]", captured as written.
const QRegularExpression& footnoteReferencePattern();

// The notes the body refers to, in order of first reference. When two notes share an id the
// later one counts; references to unknown ids take no number.
std::vector<NumberedFootnote> renumberFootnotes(const QString& body,
                                                const std::vector<core::Footnote>& footnotes);

// The body, a blank line and one "[^id]: text" line per numbered note; the body unchanged
// when no note is referenced. Line breaks inside a note's text are written as spaces, so a
// note of several lines stays one definition when the Markdown is read back.
QString appendFootnoteDefinitions(const QString& body,
                                  const std::vector<core::Footnote>& footnotes);

// "fn1", "fn2", ...: the first one no note uses (references in the body do not count).
QString nextFootnoteId(const std::vector<core::Footnote>& footnotes);

// The notes the body never refers to, in stored order.
std::vector<core::Footnote> unreferencedFootnotes(const QString& body,
                                                  const std::vector<core::Footnote>& footnotes);

// The text without definition lines (a reference and a colon at a line's start) and without
// references, for formats that have no footnote notation.
QString stripFootnoteMarkup(const QString& text);

} // namespace ks::app
