#pragma once
// The text of a stored document body without its formatting, for the places that read a body
// as text: comparing versions, handing documents to an AI task, turning a document into a
// screenplay.

#include <QString>

namespace ks::app {

enum class MarkdownBody {
    AsWritten, // the marks stay: the reader understands Markdown
    AsShown,   // rendered as the editor shows it, one paragraph a line
};

// Rich text (HTML) comes out one paragraph a line, line breaks inside a paragraph as line
// feeds; a body that is not rich text is Markdown or plain text, kept or rendered as asked.
// Pictures and other inline objects leave nothing behind.
QString bodyPlainText(const QString& body, MarkdownBody markdown);

} // namespace ks::app
