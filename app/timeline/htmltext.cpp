#include "app/timeline/htmltext.h"

#include <QRegularExpression>

namespace ks::app {

QString htmlToPlainText(const QString& body)
{
    if (!body.trimmed().startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive))
        return body;

    static const QRegularExpression blocks(
        QStringLiteral("<(head|style|script)\\b[^>]*>.*?</\\1>"),
        QRegularExpression::CaseInsensitiveOption
            | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));

    QString text = body;
    text.replace(blocks, QStringLiteral(" "));
    // A blank, not nothing: words of neighbouring paragraphs and cells stay apart.
    text.replace(tags, QStringLiteral(" "));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // Last, so that an escaped entity stays escaped once.
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text.simplified();
}

} // namespace ks::app
