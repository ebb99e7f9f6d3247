#include "app/text/bodywords.h"

#include "app/text/embeds.h"
#include "app/text/footnotes.h"
#include "app/text/inerttextdocument.h"

#include <QTextBlock>

namespace ks::app {

int countBodyWords(const QString& body, core::DocumentKind kind)
{
    if (kind == core::DocumentKind::Screenplay || body.isEmpty())
        return core::countWords(body);
    InertTextDocument document;
    if (Qt::mightBeRichText(body))
        document.setHtml(body);
    else
        document.setMarkdown(body);
    // Counted a paragraph at a time, as the editor counts, with the markers it turns into
    // objects (a paragraph at a time too) standing as one character each: "![[Aria Sunwell]]"
    // is one picture of the entity, not two words.
    const QString object(QChar::ObjectReplacementCharacter);
    int words = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        if (text.contains(u'[')) {
            text.replace(embedMarkerPattern(), object);
            text.replace(footnoteReferencePattern(), object);
        }
        words += core::countWords(text);
    }
    return words;
}

} // namespace ks::app
