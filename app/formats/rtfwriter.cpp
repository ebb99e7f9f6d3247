/*
 * Turns manuscript sections and the title page's details into one RTF string. writeManuscriptRtf
 * writes the prologue, headers and title page, then takes the sections in order and sends each
 * body, stripped of footnote markup, through rtfParagraphs. That splits the body into Markdown
 * blocks with their own paragraph settings, and markdownInlineToRtf turns the text inside a block
 * into runs of bold and italic. Text reaches the output through rtfEscape while control words are
 * appended directly; text that skipped it would have its backslashes and braces read as RTF
 * syntax.
 */
#include "app/formats/rtfwriter.h"

#include "app/text/footnotes.h"
#include "app/text/markdownblocks.h"
#include "app/text/markdowninline.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace ks::app {

namespace {

const QRegularExpression& whiteSpaceRun()
{
    static const QRegularExpression pattern(QStringLiteral("\\s+"));
    return pattern;
}

const QRegularExpression& linkOrImage()
{
    static const QRegularExpression pattern(QStringLiteral("!?\\[([^\\]]*)\\]\\([^)]*\\)"));
    return pattern;
}

// The manuscript's own scene break, between scene documents and wherever a body marks one.
QString sceneBreak()
{
    // \pard drops the indents of the paragraph before, which would otherwise shift the centred
    // mark.
    return QStringLiteral("\\pard\\qc\\sl480\\slmult1 #\\par\n");
}

// The counted words of every body, footnote markup left out.
std::int64_t manuscriptWords(const std::vector<ManuscriptSection>& sections)
{
    std::int64_t words = 0;
    for (const ManuscriptSection& section : sections) {
        const QString text = stripFootnoteMarkup(section.body);
        words += text.split(whiteSpaceRun(), Qt::SkipEmptyParts).size();
    }
    return words;
}

// Rounded as submissions quote it: to hundreds below 10,000 (never below 100 once there is
// a word), to thousands from there, halves up.
std::int64_t roundedWordCount(std::int64_t words)
{
    if (words < 1)
        return 0;
    if (words < 10000) {
        // Integer division does the rounding: 1,249 gives 1299 / 100 * 100 = 1,200 and 1,250 gives
        // 1,300. 30 words would give 0 and are raised to 100, and 9,950 already gives 10,000, so
        // the two ranges meet.
        const std::int64_t rounded = (words + 50) / 100 * 100;
        return rounded == 0 ? 100 : rounded;
    }
    return (words + 500) / 1000 * 1000;
}

QString lastWord(const QString& text)
{
    const QStringList words = text.split(whiteSpaceRun(), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.constLast();
}

} // namespace

QString rtfEscape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u >= 0x20 && u <= 0x7F) {
            out += c;
        } else if (u == u'\t' || u == u'\n' || u == u'\r') {
            out += c;
        } else if (u >= 0x80) {
            out += QStringLiteral("\\u%1?").arg(static_cast<std::int16_t>(u));
        }
        // Other control characters have no place in RTF text.
    }
    return out;
}

QString markdownInlineToRtf(const QString& text)
{
    QString source = text;
    // Both replacements come before the scan, so emphasis inside a link's label still works:
    // "[*x*](u)" becomes "*x*" and then an italic x.
    source.replace(markdownCodeSpan(), QStringLiteral("\\1"));
    source.replace(linkOrImage(), QStringLiteral("\\1"));

    QString out;
    QString pending;
    bool bold = false;
    bool italic = false;
    // Pending text has to go out before each control word: this keeps the order, and it keeps the
    // control word's own backslash out of rtfEscape.
    const auto flush = [&] {
        out += rtfEscape(pending);
        pending.clear();
    };
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        // Tested first so that an escaped asterisk is text and switches nothing. A backslash at
        // the very end stays as text.
        if (c == u'\\' && i + 1 < source.size() && isMarkdownEscapable(source.at(i + 1))) {
            pending += source.at(i + 1);
            ++i;
        } else if (c == u'*' && i + 1 < source.size() && source.at(i + 1) == u'*') {
            // The pair is tested before the single asterisk, which would otherwise take it as
            // italic on and off. Bold and italic are independent switches, so "***a***" gives "\b
            // \i a\b0 \i0 " without any nesting.
            flush();
            bold = !bold;
            out += bold ? QStringLiteral("\\b ") : QStringLiteral("\\b0 ");
            ++i;
        } else if (c == u'*') {
            flush();
            italic = !italic;
            out += italic ? QStringLiteral("\\i ") : QStringLiteral("\\i0 ");
        } else {
            pending += c;
        }
    }
    flush();
    // An unclosed marker is ended here, because \pard resets paragraph settings but not bold or
    // italic, and the style would run on into the following text.
    if (bold)
        out += QStringLiteral("\\b0 ");
    if (italic)
        out += QStringLiteral("\\i0 ");
    return out;
}

namespace {

// The width Letter paper with one-inch margins leaves for text, in twips.
constexpr int kRtfTextWidth = 9360;

// A pipe table as an RTF table: single-spaced rows with ruled cells across the text width,
// the header row in bold and repeated on every page.
QString rtfTable(const MarkdownBlock& table)
{
    // At least one column, so that a header row without cells does not divide by zero.
    const qsizetype columns = std::max<qsizetype>(1, table.texts.size());
    const int width = int(kRtfTextWidth / columns);
    QString out;
    const auto row = [&](const QStringList& cells, bool header) {
        out += QStringLiteral("\\trowd\\trgaph108\\trleft0");
        if (header)
            out += QStringLiteral("\\trhdr");
        for (qsizetype k = 0; k < columns; ++k) {
            // \cellx gives the position of the cell's right edge, not its width: three columns of
            // 3120 end at 3120, 6240 and 9360.
            out += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                  "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx%1")
                       .arg(width * (k + 1));
        }
        out += u'\n';
        for (qsizetype k = 0; k < columns; ++k) {
            const QString alignment = table.alignments.value(k);
            const QString align = alignment == u"center" ? QStringLiteral("\\qc")
                : alignment == u"right"                  ? QStringLiteral("\\qr")
                                                         : QStringLiteral("\\ql");
            // value() gives an empty string past the end, so a short row is filled up with empty
            // cells; cells beyond the header's column count are not written.
            const QString text = markdownInlineToRtf(cells.value(k).simplified());
            out += QStringLiteral("\\pard\\intbl\\sl240\\slmult1") + align + u' '
                + (header ? QStringLiteral("{\\b ") + text + u'}' : text)
                + QStringLiteral("\\cell\n");
        }
        out += QStringLiteral("\\row\n");
    };
    row(table.texts, true);
    for (const QStringList& cells : table.rows)
        row(cells, false);
    return out;
}

} // namespace

QString rtfParagraphs(const QString& text)
{
    QString out;
    for (const MarkdownBlock& block : parseMarkdownBlocks(text).blocks) {
        switch (block.kind) {
        case MarkdownBlock::Kind::Paragraph:
            out += QStringLiteral("\\pard\\fi720\\sl480\\slmult1\\ql ")
                + markdownInlineToRtf(block.texts.join(u' ').simplified())
                + QStringLiteral("\\par\n");
            break;
        case MarkdownBlock::Kind::Heading:
            out += QStringLiteral("\\pard\\sl480\\slmult1\\ql\\keepn {\\b ")
                + markdownInlineToRtf(block.texts.value(0).simplified())
                + QStringLiteral("}\\par\n");
            break;
        case MarkdownBlock::Kind::List:
            for (const QString& item : block.texts) {
                // The first line starts 360 twips left of the 720-twip indent, so the bullet hangs
                // and the tab brings the text to where wrapped lines begin.
                out += QStringLiteral("\\pard\\fi-360\\li720\\sl480\\slmult1\\ql ")
                    + rtfEscape(QStringLiteral("\u2022")) + QStringLiteral("\\tab ")
                    + markdownInlineToRtf(item.simplified()) + QStringLiteral("\\par\n");
            }
            break;
        case MarkdownBlock::Kind::Quote:
            out += QStringLiteral("\\pard\\li720\\ri720\\sl480\\slmult1\\ql ")
                + markdownInlineToRtf(block.texts.join(u' ').simplified())
                + QStringLiteral("\\par\n");
            break;
        case MarkdownBlock::Kind::Rule:
            out += sceneBreak();
            break;
        case MarkdownBlock::Kind::Table:
            out += rtfTable(block);
            break;
        }
    }
    return out;
}

QString writeManuscriptRtf(const std::vector<ManuscriptSection>& sections,
                           const ManuscriptTitlePage& titlePage)
{
    const QString title = titlePage.title.isEmpty() ? QStringLiteral("Untitled") : titlePage.title;
    const QString byline = titlePage.penName.isEmpty() ? titlePage.author : titlePage.penName;
    const QString surname = lastWord(titlePage.author);

    QString rtf;
    rtf += QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\n");
    rtf += QStringLiteral("{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\n");
    // Sizes are in twips, 1440 to the inch: 12240 less two margins of 1440 leaves the 9360 used
    // for tables and for the contact block's right tab. \titlepg gives page one its own header,
    // the empty \headerf, so the running header starts on page two.
    rtf += QStringLiteral(
        "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\titlepg\n");
    rtf += QStringLiteral("{\\headerf\\pard\\par}\n");
    rtf += QStringLiteral("{\\header\\pard\\qr\\f0\\fs24 %1 / %2 / \\chpgn\\par}\n")
               .arg(rtfEscape(surname), rtfEscape(title.toUpper()));

    // Contact block, with the rounded count at the right margin.
    rtf += QStringLiteral("\\pard\\f0\\fs24\\sl240\\slmult1\\ql\\tqr\\tx9360 %1\\tab About %2 words"
                          "\\line\n")
               .arg(rtfEscape(titlePage.author),
                    QString::number(roundedWordCount(manuscriptWords(sections))));
    // An empty contact still gives one blank line, since split() returns the whole string when it
    // finds no separator.
    const QStringList contactLines = titlePage.contact.split(u'\n');
    for (const QString& line : contactLines)
        rtf += rtfEscape(line) + QStringLiteral("\\line\n");
    rtf += QStringLiteral("\\par\n");

    // Title about a third of the way down, then the byline.
    rtf += QStringLiteral("\\pard\\qc\\sl240\\slmult1\\sb3600 %1\\par\n").arg(rtfEscape(title));
    rtf += QStringLiteral("\\pard\\qc\\par\nby\\par\n\\par\n%1\\par\n").arg(rtfEscape(byline));
    rtf += QStringLiteral("\\page\n");

    bool firstSection = true;
    bool afterChapter = false;
    for (const ManuscriptSection& section : sections) {
        if (section.level < 2) {
            if (!firstSection)
                rtf += QStringLiteral("\\page\n");
            rtf += QStringLiteral("\\pard\\qc\\sl480\\slmult1\\sb3600 %1\\par\n")
                       .arg(markdownInlineToRtf(section.title));
            rtf += QStringLiteral("\\pard\\qc\\sl480\\slmult1\\par\n");
            afterChapter = true;
        } else {
            // Titles of these deeper sections are not written. The break stands only between
            // scenes: chapter, scene, scene gives one "#", before the second scene, as the chapter
            // heading already sets off the first.
            if (!firstSection && !afterChapter)
                rtf += sceneBreak();
            afterChapter = false;
        }
        rtf += rtfParagraphs(stripFootnoteMarkup(section.body));
        firstSection = false;
    }

    rtf += QStringLiteral("\\pard\\qc\\sl480\\slmult1\\sb480 THE END\\par\n");
    rtf += QStringLiteral("}\n");
    return rtf;
}

} // namespace ks::app
