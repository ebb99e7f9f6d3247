/*
 * Turns parsed Markdown into one HTML string, block by block in document order, with the footnote
 * section last. The whole text is parsed first, because a reference needs the number of its note
 * before any block is written. Every text then goes through the inline renderer, which escapes it,
 * while the code here writes the tags around it. All blocks share one count of footnote
 * references, so the order in which texts are rendered decides which reference gets which id.
 */
#include "app/text/markdownhtml.h"

#include "app/text/markdownblocks.h"
#include "app/text/markdowninline.h"

#include <QHash>
#include <QStringList>

namespace ks::app {

namespace {

using Kind = MarkdownBlock::Kind;

// Inline texts are rendered in text order, so that a note referred to twice gets its second
// reference mark ("fnref-1-2") where the second reference stands.
class HtmlRenderer
{
public:
    explicit HtmlRenderer(const MarkdownBlocks& parsed) : parsed_(parsed)
    {
        html_.reserve(1024);
    }

    // Meant to run once per object: html_ and the reference counts are added to and not reset, so
    // a second call would repeat the output.
    QString render()
    {
        for (const MarkdownBlock& block : parsed_.blocks)
            renderBlock(block);
        renderFootnoteSection();
        return html_;
    }

private:
    QString inlineHtml(const QString& text)
    {
        return renderMarkdownInline(text, parsed_.footnoteNumbers, &referenceCounts_);
    }

    // The lines of a paragraph or quote are one text to the inline rules, as to every other
    // reader of Markdown: emphasis opened on one line may close on the next.
    QString joinedInline(const QStringList& texts) { return inlineHtml(texts.join(u' ')); }

    void renderBlock(const MarkdownBlock& block)
    {
        switch (block.kind) {
        case Kind::Paragraph:
            html_ += QStringLiteral("<p>") + joinedInline(block.texts) + QStringLiteral("</p>\n");
            break;
        case Kind::Heading: {
            const QString level = QString::number(block.level);
            // value(0) gives an empty string for a heading without text, so the two tags still
            // come out as a pair.
            html_ += QStringLiteral("<h") + level + QStringLiteral(">")
                + inlineHtml(block.texts.value(0)) + QStringLiteral("</h") + level
                + QStringLiteral(">\n");
            break;
        }
        case Kind::List:
            html_ += QStringLiteral("<ul>\n");
            // Items are rendered one at a time, so emphasis opened in one item cannot close in the
            // next.
            for (const QString& item : block.texts)
                html_ += QStringLiteral("<li>") + inlineHtml(item) + QStringLiteral("</li>\n");
            html_ += QStringLiteral("</ul>\n");
            break;
        case Kind::Quote:
            html_ += QStringLiteral("<blockquote>\n<p>") + joinedInline(block.texts)
                + QStringLiteral("</p>\n</blockquote>\n");
            break;
        case Kind::Rule:
            html_ += QStringLiteral("<hr>\n");
            break;
        case Kind::Table:
            renderTable(block);
            break;
        }
    }

    void renderTable(const MarkdownBlock& table)
    {
        const QStringList& header = table.texts;
        QStringList attributes;
        attributes.reserve(header.size());
        for (qsizetype k = 0; k < header.size(); ++k) {
            // A column without a stored alignment gives an empty string and so no style. There is
            // one entry per header cell, which keeps the at(k) calls below in range.
            const QString alignment = table.alignments.value(k);
            attributes.append(alignment.isEmpty() ? QString()
                                                  : QStringLiteral(" style=\"text-align:")
                                                        + alignment + QStringLiteral("\""));
        }

        // Plain concatenation: a "%1" in a cell is text, never a placeholder.
        html_ += QStringLiteral("<table>\n<thead>\n<tr>\n");
        for (qsizetype k = 0; k < header.size(); ++k) {
            html_ += QStringLiteral("<th") + attributes.at(k) + QStringLiteral(">")
                + inlineHtml(header.at(k)) + QStringLiteral("</th>\n");
        }
        html_ += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
        for (const QStringList& cells : table.rows) {
            html_ += QStringLiteral("<tr>\n");
            // The header sets the column count: under three header cells, a row of two gets an
            // empty third cell and a row of four loses its last one.
            for (qsizetype k = 0; k < header.size(); ++k) {
                html_ += QStringLiteral("<td") + attributes.at(k) + QStringLiteral(">")
                    + inlineHtml(cells.value(k)) + QStringLiteral("</td>\n");
            }
            html_ += QStringLiteral("</tr>\n");
        }
        html_ += QStringLiteral("</tbody>\n</table>\n");
    }

    void renderFootnoteSection()
    {
        if (parsed_.footnotes.empty())
            return;
        html_ += QStringLiteral("<section class=\"footnotes\">\n<hr>\n<ol>\n");
        int number = 0;
        for (const MarkdownFootnote& note : parsed_.footnotes) {
            // Notes are numbered by position, so footnoteNumbers has to follow the same order, or
            // a reference would link to the wrong item. The back link uses the plain "fnref-1"
            // form, the id of the first reference.
            const QString n = QString::number(++number);
            // Definition texts are not counted: a reference inside one gets the plain id.
            html_ += QStringLiteral("<li id=\"fn-") + n + QStringLiteral("\"><p>")
                + renderMarkdownInline(note.text, parsed_.footnoteNumbers, nullptr)
                + QStringLiteral(" <a href=\"#fnref-") + n
                + QStringLiteral("\" class=\"footnote-backref\">\u21A9</a></p></li>\n");
        }
        html_ += QStringLiteral("</ol>\n</section>\n");
    }

    const MarkdownBlocks& parsed_;
    QHash<int, int> referenceCounts_;
    QString html_;
};

} // namespace

QString markdownToHtml(const QString& markdown)
{
    // The renderer keeps only a reference to the blocks, so they live in a named local until
    // render has returned.
    const MarkdownBlocks parsed = parseMarkdownBlocks(markdown);
    return HtmlRenderer(parsed).render();
}

} // namespace ks::app
