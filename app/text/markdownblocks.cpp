/*
 * Splits Markdown text into typed blocks in two passes. The first takes the footnote definitions
 * out of the lines and numbers the references left in them; the second walks those lines once,
 * testing each for table, heading, rule, bullet and quote in that order before falling back to
 * paragraph. Lines of the running kinds gather in a collector until something closes the run,
 * while headings, rules and tables go in whole. The order of the tests matters, since one line can
 * satisfy several of them.
 */
#include "app/text/markdownblocks.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>

#include <utility>

namespace ks::app {

namespace {

using Kind = MarkdownBlock::Kind;

// Calling optimize here compiles the pattern up front; each caller keeps the result in a
// function-local static, so that cost is paid once per pattern.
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
    static const QRegularExpression pattern =
        compiledPattern(QStringLiteral("^(#{1,6})\\s+(.*)$"));
    return pattern;
}

const QRegularExpression& bulletPattern()
{
    static const QRegularExpression pattern =
        compiledPattern(QStringLiteral("^\\s*[-*]\\s+(.*)$"));
    return pattern;
}

const QRegularExpression& quotePattern()
{
    static const QRegularExpression pattern = compiledPattern(QStringLiteral("^\\s*>\\s?(.*)$"));
    return pattern;
}

// Expects a trimmed line. The pipes are optional in the pattern, so a bare "---" matches it too.
const QRegularExpression& delimiterRowPattern()
{
    static const QRegularExpression pattern = compiledPattern(
        QStringLiteral("^\\|?\\s*:?-+:?\\s*(\\|\\s*:?-+:?\\s*)*\\|?$"));
    return pattern;
}

bool isTableDelimiterRow(const QString& trimmed)
{
    // The pipe is required because a plain "---" under a line holding a pipe would otherwise turn
    // a scene break into a table.
    return trimmed.contains(u'|') && delimiterRowPattern().match(trimmed).hasMatch();
}

// The lines without the footnote definitions, which go into `definitions`.
QStringList takeFootnoteDefinitions(const QString& markdown, QHash<QString, QString>& definitions)
{
    const QStringList lines = markdown.split(u'\n');
    QStringList kept;
    kept.reserve(lines.size());
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        // The cheap prefix test spares ordinary lines the regular expression.
        if (trimmed.startsWith(u"[^")) {
            const QRegularExpressionMatch match = definitionPattern().match(trimmed);
            if (match.hasMatch()) {
                definitions.insert(match.captured(1), match.captured(2));
                continue;
            }
        }
        // Kept as written, untrimmed. A definition leaves no blank line behind, so paragraph lines
        // before and after it join into one paragraph.
        kept.append(line);
    }
    return kept;
}

void numberFootnotes(const QStringList& lines, const QHash<QString, QString>& definitions,
                     MarkdownBlocks& result)
{
    if (definitions.isEmpty())
        return;
    // Only the kept lines are searched, so a reference inside a definition's own text gives no
    // note a number.
    QRegularExpressionMatchIterator it = referencePattern().globalMatch(lines.join(u'\n'));
    while (it.hasNext()) {
        const QString id = it.next().captured(1);
        const auto definition = definitions.constFind(id);
        // A reference without a definition gets no number, and a repeated one keeps its first.
        if (definition != definitions.constEnd() && !result.footnoteNumbers.contains(id)) {
            result.footnotes.push_back({id, *definition});
            // The size is read after the push, so the first note gets 1.
            result.footnoteNumbers.insert(id, int(result.footnotes.size()));
        }
    }
}

// Splits with splitTableRow like the header and body, so the columns line up by index:
// "|:--|:-:|--|" gives left, center and an empty string.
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

// Collects the lines of the open paragraph, list or quote; a line of another kind, a blank
// line or a block of its own closes it.
class BlockCollector
{
public:
    // Holds a reference to the vector, which must outlive the collector.
    explicit BlockCollector(std::vector<MarkdownBlock>& blocks) : blocks_(blocks) {}

    void add(Kind kind, const QString& text)
    {
        // Closing on a change of kind also covers the start: with no texts gathered, close pushes
        // nothing.
        if (open_.kind != kind)
            close();
        open_.kind = kind;
        open_.texts.append(text);
    }

    void addBlock(MarkdownBlock block)
    {
        close();
        blocks_.push_back(std::move(block));
    }

    void close()
    {
        if (!open_.texts.isEmpty())
            blocks_.push_back(std::move(open_));
        // The block was moved from, so it is replaced by a fresh one before anything is added
        // again.
        open_ = MarkdownBlock();
    }

private:
    std::vector<MarkdownBlock>& blocks_;
    MarkdownBlock open_;
};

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
        // All marks must be the same character: "* - *" is no rule.
        if (marks > 0 && c != mark)
            return false;
        mark = c;
        ++marks;
    }
    return marks >= 3;
}

QStringList splitTableRow(const QString& row)
{
    QString text = row.trimmed();
    if (text.startsWith(u'|'))
        text.remove(0, 1);
    // A final pipe behind a backslash belongs to the last cell and stays.
    if (text.endsWith(u'|') && !text.endsWith(u"\\|"))
        text.chop(1);

    QStringList cells;
    QString cell;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // "| a \| b | c |" gives the cells "a | b" and "c"; a backslash before any other character
        // is kept.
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
    // The last cell has no pipe after it, so it is added here; an empty row therefore yields one
    // empty cell.
    cells.append(cell.trimmed());
    return cells;
}

MarkdownBlocks parseMarkdownBlocks(const QString& markdown)
{
    MarkdownBlocks result;
    QHash<QString, QString> definitions;
    const QStringList lines = takeFootnoteDefinitions(markdown, definitions);
    numberFootnotes(lines, definitions, result);

    BlockCollector collector(result.blocks);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines.at(i).trimmed();
        if (trimmed.isEmpty()) {
            collector.close();
            continue;
        }

        // Tested first, so a header row that starts with "#", "-" or ">" is still read as a table.
        // It takes the following line to decide.
        if (trimmed.contains(u'|') && i + 1 < lines.size()) {
            const QString delimiter = lines.at(i + 1).trimmed();
            if (isTableDelimiterRow(delimiter)) {
                MarkdownBlock table;
                table.kind = Kind::Table;
                table.texts = splitTableRow(trimmed);
                table.alignments = tableColumnAlignments(delimiter);
                qsizetype next = i + 2;
                while (next < lines.size()) {
                    const QString row = lines.at(next).trimmed();
                    if (!row.contains(u'|'))
                        break;
                    table.rows.append(splitTableRow(row));
                    ++next;
                }
                collector.addBlock(std::move(table));
                // The loop's own increment moves on to the first line after the table. With the
                // header at 4 and body rows at 6 and 7, next ends at 8 and i becomes 7.
                i = next - 1;
                continue;
            }
        }

        const QChar first = trimmed.front();
        // A "#" run without a space and text after it, such as "#tag", falls through and ends up a
        // paragraph.
        if (first == u'#') {
            const QRegularExpressionMatch heading = headingPattern().match(trimmed);
            if (heading.hasMatch()) {
                MarkdownBlock block;
                block.kind = Kind::Heading;
                block.level = int(heading.capturedLength(1));
                block.texts = {heading.captured(2)};
                collector.addBlock(std::move(block));
                continue;
            }
        }
        // Must come before the bullet test, which "* * *" and "- - -" would also pass.
        if (isThematicBreak(trimmed)) {
            MarkdownBlock rule;
            rule.kind = Kind::Rule;
            collector.addBlock(std::move(rule));
            continue;
        }
        // Text opening with emphasis, such as "**Note** this", has no space after the first mark
        // and stays a paragraph.
        if (first == u'-' || first == u'*') {
            const QRegularExpressionMatch bullet = bulletPattern().match(trimmed);
            if (bullet.hasMatch()) {
                collector.add(Kind::List, bullet.captured(1));
                continue;
            }
        }
        if (first == u'>') {
            const QRegularExpressionMatch quote = quotePattern().match(trimmed);
            if (quote.hasMatch()) {
                // Only one marker is removed: "> > x" leaves "> x" as the quote's text.
                collector.add(Kind::Quote, quote.captured(1));
                continue;
            }
        }
        // A plain line after a bullet or quote lands here too; it closes that run instead of
        // continuing it.
        collector.add(Kind::Paragraph, trimmed);
    }
    // A run that reaches the end of the text is pushed only here.
    collector.close();
    return result;
}

} // namespace ks::app
