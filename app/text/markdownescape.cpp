/*
 * Writes plain text as Markdown, putting backslashes before characters that would otherwise be
 * read as markup. One function handles inline marks anywhere in the text, another the markers that
 * count only at the start of a line, and the third wraps text in emphasis, escaping its content
 * with the first.
 */
#include "app/text/markdownescape.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>

namespace ks::app {

namespace {

const QRegularExpression& rulePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*[-*_]([ \\t]*[-*_]){2,}[ \\t]*$"));
    return pattern;
}

const QRegularExpression& listMarkerPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\s*)([-+*>]|#{1,6}|[0-9]+[.)])\\s"));
    return pattern;
}

} // namespace

QString escapeMarkdownText(QString text)
{
    // Runs backwards so that an insertion shifts only characters already handled.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == u'*' || c == u'`' || c == u'~' || c == u'_')
            text.insert(i, u'\\');
    }
    return text;
}

QString escapeMarkdownLineStart(const QString& line)
{
    // Catches rules without spaces, such as "***", which the list marker pattern misses.
    if (rulePattern().match(line).hasMatch()) {
        qsizetype first = 0;
        while (first < line.size() && line.at(first).isSpace())
            ++first;
        QString escaped = line;
        escaped.insert(first, u'\\');
        return escaped;
    }
    const QRegularExpressionMatch match = listMarkerPattern().match(line);
    if (!match.hasMatch())
        return line;
    const QString indentation = match.captured(1);
    const QString marker = match.captured(2);
    const QString rest = line.mid(match.capturedEnd(2));
    // A backslash does not escape a digit in Markdown, so it goes before the delimiter: "12. x"
    // becomes "12\. x", while "## x" becomes "\## x".
    if (marker.front().isDigit())
        return indentation + marker.chopped(1) + u'\\' + marker.back() + rest;
    return indentation + u'\\' + marker + rest;
}

QString markdownEmphasis(const QString& text, bool bold, bool italic, bool strikethrough)
{
    if (text.isEmpty())
        return QString();
    QString marker;
    if (bold)
        marker += QStringLiteral("**");
    if (italic)
        marker += u'*';
    if (marker.isEmpty() && !strikethrough)
        return escapeMarkdownText(text);

    // Markers beside inner spaces would not be read as emphasis, so outer spaces stay outside
    // them: " word " in bold becomes " **word** ".
    qsizetype leading = 0;
    while (leading < text.size() && text.at(leading).isSpace())
        ++leading;
    // Blank text has nothing to emphasise and is returned unchanged.
    if (leading == text.size())
        return text;
    qsizetype trailing = 0;
    while (trailing < text.size() - leading && text.at(text.size() - 1 - trailing).isSpace())
        ++trailing;

    const QString middle = text.mid(leading, text.size() - leading - trailing);
    QString closing = marker;
    std::reverse(closing.begin(), closing.end());
    QString result = marker + escapeMarkdownText(middle) + closing;
    if (strikethrough)
        result = QStringLiteral("~~") + result + QStringLiteral("~~");
    return text.left(leading) + result + text.right(trailing);
}

} // namespace ks::app
