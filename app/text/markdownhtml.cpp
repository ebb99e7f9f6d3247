#include "app/text/markdownhtml.h"

#include "app/text/markdowninline.h"

#include <QHash>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>
#include <QStringList>

namespace ks::app {

namespace {

struct MarkdownRenderState
{
    QHash<QString, int> footnoteNumbers;
    QHash<int, int> referenceCounts;
    QString html;
    QStringList paragraphLines;
    QStringList listItems;
    QStringList quoteLines;
};

QRegularExpression compiledPattern(const QString& pattern)
{
    QRegularExpression expression(pattern);
    expression.optimize();
    return expression;
}

const QRegularExpression& definitionPattern()
{
    static const QRegularExpression pattern =
        compiledPattern(QStringLiteral("^\\[\\^([^\\]]+)\\]:\\s*(.*)$"));
    return pattern;
}

const QRegularExpression& referencePattern()
{
    static const QRegularExpression pattern =
        compiledPattern(QStringLiteral("\\[\\^([^\\]]+)\\]"));
    return pattern;
}

const QRegularExpression& headingPattern()
{
    static const QRegularExpression pattern = compiledPattern(QStringLiteral("^(#{1,6})\\s+(.*)$"));
    return pattern;
}

const QRegularExpression& bulletPattern()
{
    static const QRegularExpression pattern = compiledPattern(QStringLiteral("^\\s*[-*]\\s+(.*)$"));
    return pattern;
}

const QRegularExpression& quotePattern()
{
    static const QRegularExpression pattern = compiledPattern(QStringLiteral("^\\s*>\\s?(.*)$"));
    return pattern;
}

const QRegularExpression& delimiterRowPattern()
{
    static const QRegularExpression pattern = compiledPattern(
        QStringLiteral("^\\|?\\s*:?-+:?\\s*(\\|\\s*:?-+:?\\s*)*\\|?$"));
    return pattern;
}

QString renderInline(MarkdownRenderState& state, const QString& text)
{
    return renderMarkdownInline(text, state.footnoteNumbers, &state.referenceCounts);
}

QStringList collectFootnoteDefinitions(const QString& markdown,
                                       QHash<QString, QString>& definitions)
{
    const QStringList lines = markdown.split(u'\n');
    QStringList kept;
    kept.reserve(lines.size());
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u"[^")) {
            const QRegularExpressionMatch match = definitionPattern().match(trimmed);
            if (match.hasMatch()) {
                definitions.insert(match.captured(1), match.captured(2));
                continue;
            }
        }
        kept.append(line);
    }
    return kept;
}

QHash<QString, int> numberFootnotes(const QStringList& lines,
                                    const QHash<QString, QString>& definitions,
                                    QStringList& order)
{
    QHash<QString, int> numbers;
    if (definitions.isEmpty())
        return numbers;
    const QString joined = lines.join(u'\n');
    QRegularExpressionMatchIterator it = referencePattern().globalMatch(joined);
    while (it.hasNext()) {
        const QString id = it.next().captured(1);
        if (definitions.contains(id) && !numbers.contains(id)) {
            numbers.insert(id, int(order.size()) + 1);
            order.append(id);
        }
    }
    return numbers;
}

void flushParagraph(MarkdownRenderState& state)
{
    if (state.paragraphLines.isEmpty())
        return;
    state.html += QStringLiteral("<p>") + state.paragraphLines.join(u' ')
        + QStringLiteral("</p>\n");
    state.paragraphLines.clear();
}

void flushList(MarkdownRenderState& state)
{
    if (state.listItems.isEmpty())
        return;
    state.html += QStringLiteral("<ul>\n");
    for (const QString& item : std::as_const(state.listItems))
        state.html += QStringLiteral("<li>") + item + QStringLiteral("</li>\n");
    state.html += QStringLiteral("</ul>\n");
    state.listItems.clear();
}

void flushQuote(MarkdownRenderState& state)
{
    if (state.quoteLines.isEmpty())
        return;
    state.html += QStringLiteral("<blockquote>\n<p>") + state.quoteLines.join(u' ')
        + QStringLiteral("</p>\n</blockquote>\n");
    state.quoteLines.clear();
}

void flushAll(MarkdownRenderState& state)
{
    flushParagraph(state);
    flushList(state);
    flushQuote(state);
}

QStringList splitTableRow(const QString& row)
{
    QString text = row.trimmed();
    if (text.startsWith(u'|'))
        text.remove(0, 1);
    if (text.endsWith(u'|') && !text.endsWith(u"\\|"))
        text.chop(1);

    QStringList cells;
    QString cell;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size() && text.at(i + 1) == u'|') {
            cell.append(u'|');
            ++i;
        } else if (c == u'|') {
            cells.append(cell.trimmed());
            cell.clear();
        } else {
            cell.append(c);
        }
    }
    cells.append(cell.trimmed());
    return cells;
}

QStringList tableColumnAlignments(const QString& delimiterLine)
{
    QStringList alignments;
    for (const QString& cell : splitTableRow(delimiterLine)) {
        const bool left = cell.startsWith(u':');
        const bool right = cell.endsWith(u':');
        if (left && right)
            alignments.append(QStringLiteral("center"));
        else if (left)
            alignments.append(QStringLiteral("left"));
        else if (right)
            alignments.append(QStringLiteral("right"));
        else
            alignments.append(QString());
    }
    return alignments;
}

void renderMarkdownTable(MarkdownRenderState& state, const QString& headerLine,
                         const QString& delimiterLine, const QStringList& rows)
{
    flushAll(state);
    const QStringList header = splitTableRow(headerLine);
    const QStringList alignments = tableColumnAlignments(delimiterLine);
    QStringList attributes;
    attributes.reserve(header.size());
    for (qsizetype k = 0; k < header.size(); ++k) {
        const bool aligned = k < alignments.size() && !alignments.at(k).isEmpty();
        attributes.append(aligned
                              ? QStringLiteral(" style=\"text-align:") + alignments.at(k)
                                    + QStringLiteral("\"")
                              : QString());
    }

    // Plain concatenation: a "%1" in a cell is text, never a placeholder.
    state.html += QStringLiteral("<table>\n<thead>\n<tr>\n");
    for (qsizetype k = 0; k < header.size(); ++k) {
        state.html += QStringLiteral("<th") + attributes.at(k) + QStringLiteral(">")
            + renderInline(state, header.at(k)) + QStringLiteral("</th>\n");
    }
    state.html += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (const QString& row : rows) {
        const QStringList cells = splitTableRow(row);
        state.html += QStringLiteral("<tr>\n");
        for (qsizetype k = 0; k < header.size(); ++k) {
            const QString cell = k < cells.size() ? cells.at(k) : QString();
            state.html += QStringLiteral("<td") + attributes.at(k) + QStringLiteral(">")
                + renderInline(state, cell) + QStringLiteral("</td>\n");
        }
        state.html += QStringLiteral("</tr>\n");
    }
    state.html += QStringLiteral("</tbody>\n</table>\n");
}

QString renderFootnoteSection(const QStringList& order, const QHash<QString, int>& numbers,
                              const QHash<QString, QString>& definitions)
{
    if (order.isEmpty())
        return QString();
    QString html = QStringLiteral("<section class=\"footnotes\">\n<hr>\n<ol>\n");
    for (const QString& id : order) {
        const QString number = QString::number(numbers.value(id));
        // Definition texts are not counted: a reference inside one gets the plain id.
        html += QStringLiteral("<li id=\"fn-") + number + QStringLiteral("\"><p>")
            + renderMarkdownInline(definitions.value(id), numbers, nullptr)
            + QStringLiteral(" <a href=\"#fnref-") + number
            + QStringLiteral("\" class=\"footnote-backref\">\u21A9</a></p></li>\n");
    }
    html += QStringLiteral("</ol>\n</section>\n");
    return html;
}

bool isTableDelimiterRow(const QString& trimmed)
{
    return trimmed.contains(u'|') && delimiterRowPattern().match(trimmed).hasMatch();
}

} // namespace

bool isThematicBreak(QStringView line)
{
    // A spaced rule ("* * *") is the usual scene break; read as a bullet it would become a
    // list holding an emphasised space.
    QChar mark;
    int marks = 0;
    for (const QChar c : line) {
        if (c == u' ' || c == u'\t')
            continue;
        if (c != u'-' && c != u'*' && c != u'_')
            return false;
        if (marks > 0 && c != mark)
            return false;
        mark = c;
        ++marks;
    }
    return marks >= 3;
}

QString markdownToHtml(const QString& markdown)
{
    QHash<QString, QString> definitions;
    const QStringList lines = collectFootnoteDefinitions(markdown, definitions);
    QStringList order;

    MarkdownRenderState state;
    state.footnoteNumbers = numberFootnotes(lines, definitions, order);
    state.html.reserve(markdown.size() + markdown.size() / 4);

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines.at(i).trimmed();
        if (trimmed.isEmpty()) {
            flushAll(state);
            continue;
        }

        if (trimmed.contains(u'|') && i + 1 < lines.size()) {
            const QString delimiter = lines.at(i + 1).trimmed();
            if (isTableDelimiterRow(delimiter)) {
                QStringList rows;
                qsizetype next = i + 2;
                while (next < lines.size()) {
                    const QString row = lines.at(next).trimmed();
                    if (!row.contains(u'|'))
                        break;
                    rows.append(row);
                    ++next;
                }
                renderMarkdownTable(state, trimmed, delimiter, rows);
                i = next - 1;
                continue;
            }
        }

        const QChar first = trimmed.front();
        if (first == u'#') {
            const QRegularExpressionMatch heading = headingPattern().match(trimmed);
            if (heading.hasMatch()) {
                flushAll(state);
                const QString level = QString::number(heading.capturedLength(1));
                state.html += QStringLiteral("<h") + level + QStringLiteral(">")
                    + renderInline(state, heading.captured(2)) + QStringLiteral("</h") + level
                    + QStringLiteral(">\n");
                continue;
            }
        }
        if (isThematicBreak(trimmed)) {
            flushAll(state);
            state.html += QStringLiteral("<hr>\n");
            continue;
        }
        if (first == u'-' || first == u'*') {
            const QRegularExpressionMatch bullet = bulletPattern().match(trimmed);
            if (bullet.hasMatch()) {
                flushParagraph(state);
                flushQuote(state);
                state.listItems.append(renderInline(state, bullet.captured(1)));
                continue;
            }
        }
        if (first == u'>') {
            const QRegularExpressionMatch quote = quotePattern().match(trimmed);
            if (quote.hasMatch()) {
                flushParagraph(state);
                flushList(state);
                state.quoteLines.append(renderInline(state, quote.captured(1)));
                continue;
            }
        }
        flushList(state);
        flushQuote(state);
        state.paragraphLines.append(renderInline(state, trimmed));
    }

    const QString footnotes = renderFootnoteSection(order, state.footnoteNumbers, definitions);
    flushAll(state);
    return state.html + footnotes;
}

} // namespace ks::app
