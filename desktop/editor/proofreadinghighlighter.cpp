/*
 * Marks are made in two passes that meet in the text layout's formats. Highlighting runs per
 * paragraph and stores each finding as a format range whose underline is transparent and whose
 * real colour sits in a custom property; painting later reads those ranges back from the visible
 * lines and draws the waves itself. Colours are fitted to the page colour when a paragraph is
 * highlighted, not when it is painted, so a new page colour means highlighting again. The painting
 * function needs no highlighter object, only the property the highlighter left behind.
 */
#include "desktop/editor/proofreadinghighlighter.h"

#include "app/frame/theme.h"
#include "app/text/spellchecker.h"
#include "app/text/styleignorelist.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>

namespace ks::desktop {

namespace {

QColor ownCategoryColor(ks::app::StyleCategory category)
{
    using ks::app::StyleCategory;
    switch (category) {
    case StyleCategory::Readability: return QColor(Qt::darkCyan);
    case StyleCategory::Passive: return QColor(Qt::blue);
    case StyleCategory::CrutchWord: return QColor(Qt::darkYellow);
    case StyleCategory::Repetition: return QColor(Qt::magenta);
    case StyleCategory::Wordiness: return QColor(Qt::darkGreen);
    case StyleCategory::Adverb: return QColor(Qt::darkMagenta);
    case StyleCategory::Cliche: return QColor(Qt::darkRed);
    }
    // Reached by a category without a case above. Leaving out a default case lets the compiler
    // warn when an enumerator has no colour.
    return QColor(Qt::gray);
}

} // namespace

// The standard colours read well on a light page; on a dark one the dark blues and reds all
// but vanish, so they are lightened there until the mark can be seen.
QColor styleCategoryColor(ks::app::StyleCategory category, const QColor& page)
{
    return ks::app::readableAgainst(ownCategoryColor(category), page,
                                    ks::app::visibleMarkContrast);
}

QColor misspeltWordColor(const QColor& page)
{
    return ks::app::readableAgainst(QColor(Qt::red), page, ks::app::visibleMarkContrast);
}

// Handing the document to the base class attaches the highlighter and makes the document its
// parent, which deletes it in the end. The style rules are built once here and reused for every
// paragraph.
ProofreadingHighlighter::ProofreadingHighlighter(QTextDocument* document,
                                                 const ks::app::SpellChecker* spellChecker)
    : QSyntaxHighlighter(document)
    , spellChecker_(spellChecker)
    , rules_(ks::app::defaultStyleRules())
{
}

ProofreadingHighlighter::~ProofreadingHighlighter() = default;

void ProofreadingHighlighter::setSpellCheckEnabled(bool enabled)
{
    if (enabled == spellCheckEnabled_)
        return;
    spellCheckEnabled_ = enabled;
    rehighlight();
}

void ProofreadingHighlighter::setStyleIgnoreList(const ks::app::StyleIgnoreList* ignoreList)
{
    // Not compared with the old pointer, unlike the other setters: the same list may hold
    // different entries by now, and the comparison would not notice.
    ignoreList_ = ignoreList;
    rehighlight();
}

void ProofreadingHighlighter::setPageColor(const QColor& page)
{
    if (page == page_)
        return;
    page_ = page;
    rehighlight();
}

void ProofreadingHighlighter::highlightBlock(const QString& text)
{
    // The base class starts each call with empty formats, so returning here also takes away the
    // marks the paragraph had before.
    if (deferred_)
        return;
    // The underlines themselves are drawn by drawProofreadingMarks, thicker; the text's own
    // underline is left clear.
    if (spellCheckEnabled_ && spellChecker_ != nullptr) {
        QTextCharFormat misspelt;
        misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        misspelt.setUnderlineColor(Qt::transparent);
        misspelt.setProperty(markColorProperty, misspeltWordColor(page_));
        auto matches = ks::app::spellingWordPattern().globalMatch(text);
        while (matches.hasNext()) {
            const auto match = matches.next();
            if (!spellChecker_->isCorrect(match.capturedView()))
                setFormat(int(match.capturedStart()), int(match.capturedLength()), misspelt);
        }
    }
    // Must stay after the spelling pass: setFormat replaces the earlier format, colour property
    // included, instead of merging with it. With a misspelt word at 10 to 17 and a finding at 14
    // to 19, characters 10 to 13 keep the spelling mark and 14 to 19 carry the style mark.
    for (const auto& issue : ks::app::checkStyle(rules_, text)) {
        if (ignoreList_ != nullptr && ignoreList_->isIgnored(issue, text))
            continue;
        QTextCharFormat mark;
        mark.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.setUnderlineColor(Qt::transparent);
        mark.setProperty(markColorProperty, styleCategoryColor(issue.category, page_));
        setFormat(int(issue.start), int(issue.length), mark);
    }
}

void drawProofreadingMarks(QPainter& painter, const QTextEdit& editor, const QRect& exposed)
{
    const QTextDocument* doc = editor.document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // The layout measures from the top of the document, the painter from the top of the view.
    // Scrolled down by 300, a paragraph at 340 is drawn at 40.
    const QPointF offset(-editor.horizontalScrollBar()->value(),
                         -editor.verticalScrollBar()->value());
    // Starting at the paragraph under the exposed corner avoids walking the whole document on each
    // paint. The rectangle must be in viewport coordinates for this.
    const QTextBlock first = editor.cursorForPosition(exposed.topLeft()).block();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block).translated(offset);
        // Paragraphs follow each other downwards, so nothing after this one can be in view either.
        if (box.top() > exposed.bottom())
            break;
        const QTextLayout* text = block.layout();
        if (!block.isVisible() || box.bottom() < exposed.top() || text == nullptr)
            continue;
        // The lines in view, found by halving: a long paragraph has lines by the thousand.
        const int lines = text->lineCount();
        // Index of the first line whose bottom edge is not above y, or the line count when there
        // is none. Lines before low end above y, lines from high on do not. With eight lines of 20
        // pixels from 0 and y = 50, the middles tried are 4, 2 and 1, and the result is 2, the
        // line from 40 to 60.
        const auto firstBelow = [&](qreal y) {
            int low = 0;
            int high = lines;
            while (low < high) {
                const int middle = (low + high) / 2;
                const QTextLine line = text->lineAt(middle);
                if (box.top() + line.y() + line.height() < y)
                    low = middle + 1;
                else
                    high = middle;
            }
            return low;
        };
        const int firstLine = firstBelow(exposed.top());
        int lastLine = firstLine;
        while (lastLine + 1 < lines
               && box.top() + text->lineAt(lastLine + 1).y() <= exposed.bottom())
            ++lastLine;
        // Holds for a paragraph with no lines laid out or with all of them above the view. The
        // lineAt calls below need a valid index.
        if (firstLine >= lines)
            continue;
        const int shownFrom = text->lineAt(firstLine).textStart();
        const QTextLine last = text->lineAt(lastLine);
        const int shownTo = last.textStart() + last.textLength();
        for (const QTextLayout::FormatRange& range : text->formats()) {
            // Both ranges exclude their end: a mark at 95 of length 5 ends at 100 and is skipped
            // when the first line shown starts at 100.
            if (range.start >= shownTo || range.start + range.length <= shownFrom)
                continue;
            const QVariant colour =
                range.format.property(ProofreadingHighlighter::markColorProperty);
            if (!colour.isValid())
                continue;
            QPen pen(colour.value<QColor>());
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            for (int index = firstLine; index <= lastLine; ++index) {
                const QTextLine line = text->lineAt(index);
                // A mark that wraps gets one wave per line. For characters 75 to 84 and a line
                // break at 80, the pieces are 75 to 80 and 80 to 85, ends excluded.
                const int from = std::max(range.start, line.textStart());
                const int to = std::min(range.start + range.length,
                                        line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const int x1 = int(box.left() + line.cursorToX(from));
                const int x2 = int(box.left() + line.cursorToX(to));
                // Below the baseline, in the room the descenders leave, never thinner than
                // two pixels.
                const int thickness = std::max(2, int(line.height() / 12));
                const int amplitude = thickness;
                const int y = int(box.top() + line.y() + line.ascent()
                                  + std::max<qreal>(1, line.descent() / 2 - amplitude / 2.0));
                QPolygon wave;
                // In right-to-left text x1 can lie to the right of x2, hence min and max. From 10
                // to 20 with amplitude 2 the points fall at x = 10, 14 and 18, alternating between
                // y and y + 2.
                for (int x = std::min(x1, x2), i = 0; x <= std::max(x1, x2);
                     x += 2 * amplitude, ++i)
                    wave << QPoint(x, y + (i % 2 ? amplitude : 0));
                // A mark narrower than one step yields a single point, which makes no line; a
                // second point at its far end gives a short flat stroke.
                if (wave.size() == 1)
                    wave << QPoint(std::max(x1, x2), y);
                pen.setWidth(thickness);
                painter.setPen(pen);
                painter.drawPolyline(wave);
            }
        }
    }
    painter.restore();
}

} // namespace ks::desktop
