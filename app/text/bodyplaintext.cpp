/*
 * Renders a body in a temporary document and reads its text back, unless it can be returned
 * untouched.
 */
#include "app/text/bodyplaintext.h"

#include "app/text/inerttextdocument.h"

namespace ks::app {

QString bodyPlainText(const QString& body, MarkdownBody markdown)
{
    const bool rich = Qt::mightBeRichText(body);
    // Rich text is rendered whatever `markdown` says; the choice matters only for other bodies.
    if (!rich && (markdown == MarkdownBody::AsWritten || body.isEmpty()))
        return body;
    InertTextDocument document;
    if (rich)
        document.setHtml(body);
    else
        document.setMarkdown(body);
    QString text = document.toPlainText();
    text.replace(QChar::LineSeparator, u'\n');
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

} // namespace ks::app
