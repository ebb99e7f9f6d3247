/*
 * Tells an HTML body from any other by its opening characters and adds text in the matching form.
 * An HTML body without a closing body tag takes the plain path, where the text goes after a blank
 * line.
 */
#include "mcp/tools/documents/documentbody.h"

#include <QStringList>

namespace ks::app {

bool isRichTextBody(const QString& body)
{
    return body.trimmed().startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive);
}

QString appendToBody(const QString& body, const QString& text)
{
    if (isRichTextBody(body)) {
        const qsizetype closing = body.lastIndexOf(QLatin1String("</body>"), -1,
                                                   Qt::CaseInsensitive);
        if (closing >= 0) {
            QString result = body;
            result.insert(closing, plainTextToHtmlParagraphs(text));
            return result;
        }
    }
    if (body.trimmed().isEmpty())
        return text;
    return body + QLatin1String("\n\n") + text;
}

QString plainTextToHtmlParagraphs(const QString& text)
{
    QString html;
    const QStringList blocks = text.split(QLatin1String("\n\n"), Qt::SkipEmptyParts);
    for (const QString& block : blocks) {
        const QString trimmed = block.trimmed();
        // A block of white space alone would only add an empty paragraph.
        if (trimmed.isEmpty())
            continue;
        QString escaped = trimmed.toHtmlEscaped();
        // Breaks go in after escaping, which would otherwise turn the new tags into visible text.
        // A block "a < b", line break, "c" becomes "<p>a &lt; b<br />c</p>".
        escaped.replace(QLatin1Char('\n'), QLatin1String("<br />"));
        html += QLatin1String("<p>") + escaped + QLatin1String("</p>\n");
    }
    return html;
}

} // namespace ks::app
