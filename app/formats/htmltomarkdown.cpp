/*
 * Converts rich text to Markdown; text that does not look like HTML is returned unchanged. The
 * HTML is loaded into a text document, whose top-level frame is walked in order: a table becomes a
 * pipe table, and a paragraph goes through the block conversion, which builds its text from
 * fragments of one format each. The pieces are joined by blank lines, or by a single line feed
 * between neighbouring list items.
 */
#include "app/formats/htmltomarkdown.h"

#include "app/formats/manuscriptimages.h"
#include "app/text/inerttextdocument.h"
#include "app/text/markdownescape.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

QString inlineMarkdown(const QTextBlock& block)
{
    QString text;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid())
            text += fragmentToMarkdown(it.fragment());
    return text;
}

// A heading inside a list does not count, since blockToMarkdown writes it as a heading and it
// needs blank lines around it.
bool isListItem(const QTextBlock& block)
{
    return block.textList() && block.blockFormat().headingLevel() == 0;
}

} // namespace

QString tableCellToMarkdown(const QTextTableCell& cell)
{
    // A Markdown row is one line, so the paragraphs of a cell are trimmed and joined by spaces,
    // empty ones left out.
    QStringList parts;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (block.isValid()) {
            const QString text = inlineMarkdown(block).trimmed();
            if (!text.isEmpty())
                parts << text;
        }
    }
    // A bare "|" would end the cell early.
    return parts.join(u' ').replace(u"|"_s, u"\\|"_s);
}

QString fragmentToMarkdown(const QTextFragment& fragment)
{
    QString text = fragment.text();
    if (text.isEmpty())
        return {};
    const QTextCharFormat format = fragment.charFormat();
    if (format.isImageFormat()) {
        // One object character per picture; neighbouring pictures of one format share a
        // fragment.
        const QTextImageFormat picture = format.toImageFormat();
        // Brackets would end the alternative text early.
        QString alt = picture.stringProperty(QTextFormat::ImageAltText);
        alt.remove(u'[').remove(u']').replace(u'\n', u' ');
        const QString image =
            u"!["_s + alt + u"]("_s + markdownImageTarget(picture.name()) + u')';
        return image.repeated(text.count(QChar::ObjectReplacementCharacter));
    }
    // Any other object (a picture that lost its name) is nothing a reader could see.
    text.remove(QChar::ObjectReplacementCharacter);
    if (text.isEmpty())
        return {};
    // A link is written without emphasis marks; an anchor that has no address falls through to the
    // emphasis below.
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        return u"["_s + text + u"]("_s + format.anchorHref() + u')';
    return markdownEmphasis(text, format.fontWeight() >= QFont::Bold, format.fontItalic(),
                                 format.fontStrikeOut());
}

QString blockToMarkdown(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    // Comes first because a rule has no text and would be dropped as an empty paragraph below.
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        return u"---"_s;
    if (const int level = format.headingLevel(); level >= 1) {
        // The plain block text is used, so bold or links inside a heading leave no marks: level 2
        // with "Notes" gives "## Notes".
        const QString title = block.text().trimmed();
        return title.isEmpty() ? QString() : QString(level, u'#') + u' ' + title;
    }
    const QString text = inlineMarkdown(block);
    if (text.trimmed().isEmpty())
        return {};
    if (QTextList* list = block.textList()) {
        const QTextListFormat listFormat = list->format();
        // Qt counts the outermost list as indent 1, so that level gets no spaces and the third
        // gets 4 * (3 - 1) = 8.
        const QString indent(4 * std::max(0, listFormat.indent() - 1), u' ');
        const auto style = listFormat.style();
        // A list that names no style is drawn with bullets.
        const bool bullet = style == QTextListFormat::ListStyleUndefined
                            || style == QTextListFormat::ListDisc
                            || style == QTextListFormat::ListCircle
                            || style == QTextListFormat::ListSquare;
        const QString marker =
            bullet ? u"- "_s : QString::number(list->itemNumber(block) + 1) + u". "_s;
        return indent + marker + text;
    }
    if (format.leftMargin() > 0)
        return u"> "_s + text;
    return escapeMarkdownLineStart(text);
}

QString tableToMarkdown(QTextTable* table)
{
    if (!table || table->rows() < 1)
        return {};
    const auto line = [](const QStringList& cells) {
        return u"| "_s + cells.join(u" | "_s) + u" |"_s;
    };
    QStringList lines;
    for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        // cellAt gives the same cell for each place it spans, so a merged cell's text is repeated
        // and the rows keep the same number of columns.
        for (int column = 0; column < table->columns(); ++column)
            cells << tableCellToMarkdown(table->cellAt(row, column));
        lines << line(cells);
        // The first row serves as the header, whatever it was in the HTML. Markdown needs the
        // dashed line under it: two columns give "| --- | --- |".
        if (row == 0)
            lines << line(QStringList(table->columns(), u"---"_s));
    }
    return lines.join(u'\n');
}

QString htmlToMarkdown(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    InertTextDocument document;
    document.setHtml(text);
    QString result;
    bool lastWasListItem = false;
    const auto separate = [&result](bool tight) {
        if (!result.isEmpty())
            result += tight ? u"\n"_s : u"\n\n"_s;
    };
    QTextFrame* root = document.rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            // Other frames are skipped with their content.
            if (auto* table = qobject_cast<QTextTable*>(frame)) {
                separate(false);
                result += tableToMarkdown(table);
                lastWasListItem = false;
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        const QString markdown = blockToMarkdown(block);
        // An empty paragraph leaves lastWasListItem as it was, so list items around it still count
        // as neighbours.
        if (markdown.isEmpty())
            continue;
        const bool listItem = isListItem(block);
        separate(listItem && lastWasListItem);
        result += markdown;
        lastWasListItem = listItem;
    }
    return result;
}

} // namespace ks::app
