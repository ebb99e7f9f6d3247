/*
 * Turns a stored HTML document into text, either flattened to one line or as separate blocks. Both
 * ways recognise a document by the start of its trimmed body. The readable way removes hidden
 * parts, walks the remaining tags while gathering the text between them, and at each block
 * boundary passes that text through decodeEntities and tidyBlockText before storing it. Entities
 * are decoded only once the tags are gone or split off, so an escaped angle bracket is not taken
 * for markup.
 */
#include "app/timeline/htmltext.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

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
    // Whole blocks go before single tags: once the tags were gone, the style rules and scripts
    // between them would stay as text.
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

namespace {

struct ReadableBlock
{
    QString text;
    bool listItem = false;
};

QString decodeEntities(QString text)
{
    // The optional x selects the base, so &#65; and &#x41; both give A.
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]{1,6});"));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    if (text.contains(QLatin1String("&#"))) {
        QString decoded;
        qsizetype last = 0;
        for (auto it = numeric.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            bool ok = false;
            // The pattern admits the letters A to F without an x as well; read as decimal they
            // fail to parse, ok is false and the reference stays as written.
            const uint code = match.captured(2).toUInt(&ok, match.captured(1).isEmpty() ? 10 : 16);
            decoded += QStringView(text).sliced(last, match.capturedStart() - last);
            // A control character such as &#10; is not printable and stays as written, so it
            // cannot pass for a <br> line break in tidyBlockText.
            if (ok && code > 0 && code <= 0x10FFFF && QChar::isPrint(char32_t(code)))
                decoded += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            else
                decoded += match.captured();
            last = match.capturedEnd();
        }
        decoded += QStringView(text).sliced(last);
        text = decoded;
    }
    // Last, so that an escaped entity stays escaped once.
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// White space of HTML source collapses; the line breaks a writer made (<br>) arrive as "\n".
QString tidyBlockText(const QString& raw, BlockSpaces spaces)
{
    QStringList lines = raw.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = spaces == BlockSpaces::AsWritten ? line.trimmed() : line.simplified();
    // Empty lines go only at the two ends, so a blank line made by two <br> in a row inside the
    // block survives.
    while (!lines.isEmpty() && lines.constFirst().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString htmlToReadableText(const QString& body, BlockSpaces spaces)
{
    if (!body.trimmed().startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive))
        return body;

    static const QRegularExpression hidden(
        QStringLiteral("<(head|style|script)\\b[^>]*>.*?</\\1>"),
        QRegularExpression::CaseInsensitiveOption
            | QRegularExpression::DotMatchesEverythingOption);
    // A letter must follow the bracket or slash, so comments and the doctype do not match here and
    // need the separate pattern below.
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)[^>]*>"));

    static const QRegularExpression declarations(QStringLiteral("<!--.*?-->|<![^>]*>"),
                                                 QRegularExpression::DotMatchesEverythingOption);

    QString html = body;
    html.replace(hidden, QStringLiteral(" "));
    html.replace(declarations, QStringLiteral(" "));
    // Source line breaks are white space in HTML; a break inside a block is a <br>.
    html.replace(QLatin1Char('\n'), QLatin1Char(' '));
    html.replace(QLatin1Char('\r'), QLatin1Char(' '));

    std::vector<ReadableBlock> blocks;
    QString current;
    bool currentIsListItem = false;
    int headingLevel = 0;
    // Ends the block gathered so far and clears the state even when its text came out empty. The
    // list mark and the heading level belong to one block only, so they have to be set after the
    // flush.
    const auto flush = [&]() {
        QString text = tidyBlockText(decodeEntities(current), spaces);
        if (!text.isEmpty()) {
            if (headingLevel > 0)
                text.prepend(QString(headingLevel, QLatin1Char('#')) + QLatin1Char(' '));
            else if (currentIsListItem)
                text.prepend(QLatin1String("- "));
            blocks.push_back({text, currentIsListItem});
        }
        current.clear();
        currentIsListItem = false;
        headingLevel = 0;
    };

    qsizetype last = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Only the text between the previous tag and this one is taken, so the tag itself drops
        // out whether its name is known or not.
        current += QStringView(html).sliced(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const bool closing = !match.capturedView(1).isEmpty();
        const QString name = match.captured(2).toLower();
        if (name == QLatin1String("br")) {
            current += QLatin1Char('\n');
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            // A cell does not flush, so the plain cells of a row share one block, set apart by
            // blanks.
            current += QLatin1Char(' ');
        } else if (name == QLatin1String("p") || name == QLatin1String("div")
                   || name == QLatin1String("li") || name == QLatin1String("blockquote")
                   || name == QLatin1String("pre") || name == QLatin1String("tr")
                   || name == QLatin1String("ul") || name == QLatin1String("ol")
                   || name == QLatin1String("table") || name == QLatin1String("hr")
                   || name == QLatin1String("body")
                   || (name.size() == 2 && name.at(0) == QLatin1Char('h')
                       && name.at(1) >= QLatin1Char('1') && name.at(1) <= QLatin1Char('6'))) {
            // Opening and closing tags both flush, so loose text after a closing tag starts a
            // plain block of its own.
            flush();
            if (!closing && name == QLatin1String("li"))
                currentIsListItem = true;
            else if (!closing && name.at(0) == QLatin1Char('h') && name.size() == 2)
                headingLevel = name.at(1).digitValue();
        }
        // Inline tags (span, a, b, img...) leave their text as it is.
    }
    // Text after the last tag is part of no match and would be lost without this step.
    current += QStringView(html).sliced(last);
    flush();

    QString text;
    // A heading A followed by the items b and c gives "# A", a blank line, then "- b" and "- c" on
    // adjoining lines.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            text += blocks[i].listItem && blocks[i - 1].listItem ? QLatin1String("\n")
                                                                 : QLatin1String("\n\n");
        text += blocks[i].text;
    }
    return text;
}

} // namespace ks::app
