// Display modes of the editor: page view, focus mode, centred-line mode and zoom.
#include "desktop/editor/documenteditor.h"

#include "app/text/unbreakableruns.h"
#include "desktop/editor/proofreadinghighlighter.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QWheelEvent>

#include <algorithm>

namespace ks::desktop {

namespace {

// Bounds for zoomOffset_, where 0 means unzoomed. In steps of 2 from 0, three zoom-outs reach -6
// and 24 zoom-ins reach 48.
constexpr int kMinimumZoom = -6;
constexpr int kMaximumZoom = 48;
constexpr int kZoomStep = 2;
constexpr int kShadowOffset = 4;
// A page label reaches from 2 to 16 pixels below its divider, so a divider this far above the
// exposed area may still have its label in it.
constexpr int kPaintSlack = 16;

struct PageColors
{
    QColor desk;
    QColor edge;
    QColor shadow;
};

// Derives the surround from the page colour, so it follows the theme: a page with lightness below
// 128 gets a lighter desk and edge, a brighter one gets darker ones. The edge is pushed further
// than the desk to stay visible against it.
PageColors pageColors(const QColor& base)
{
    const bool dark = base.lightness() < 128;
    return {dark ? base.lighter(135) : base.darker(112),
            dark ? base.lighter(178) : base.darker(140), QColor(0, 0, 0, 50)};
}

} // namespace

void DocumentEditor::setPageView(bool on)
{
    if (on == pageView_)
        return;
    pageView_ = on;
    applyPageLayout();
    viewport()->update();
}

// Centres a column 6.5 inches wide, keeps at least an inch plus 24 pixels beside it, and lets
// neither rule leave the text under 200 pixels. At 96 dpi the column is 624: a 1200 pixel viewport
// gives 288, one of 700 gives 120 rather than 38, and one of 300 is capped at 50.
int DocumentEditor::pageSideMargin() const
{
    if (!pageView_)
        return 0;
    const int w = viewport()->width();
    const int dpiX = logicalDpiX();
    const int column = int(6.5 * dpiX);
    return std::min(std::max((w - 200) / 2, 0), std::max(dpiX + 24, (w - column) / 2));
}

// Changing the margins alters the document's formatting, which must not count as an edit by the
// user.
void DocumentEditor::applyPageLayout()
{
    withoutMarkingModified([this] { applyPageLayoutNow(); });
}

void DocumentEditor::applyPageLayoutNow()
{
    document()->setDocumentMargin(pageView_ ? 0 : 4);
    QTextFrame* root = document()->rootFrame();
    // Starts from the frame's present format, so properties other than the four margins survive.
    root->setFrameFormat(pageFrameFormat(root->frameFormat()));
}

QTextFrameFormat DocumentEditor::pageFrameFormat(QTextFrameFormat format) const
{
    if (pageView_) {
        format.setLeftMargin(pageSideMargin());
        format.setRightMargin(pageSideMargin());
        format.setTopMargin(logicalDpiY());
        format.setBottomMargin(logicalDpiY());
    } else {
        format.setLeftMargin(0);
        format.setRightMargin(0);
        format.setTopMargin(0);
        format.setBottomMargin(0);
    }
    return format;
}

// First guess, made from the stored text before it is shown; chooseWrapForShownText() can take it
// back afterwards.
void DocumentEditor::chooseWrapFor(const QString& body)
{
    // Only ever towards breaking anywhere here: laying out the text still shown again is
    // cheap that way, and the shown text decides once it is in.
    if (ks::app::mayHoldUnbreakableRun(body))
        setWordWrapMode(QTextOption::WrapAnywhere);
}

// One paragraph with a long run is enough to keep WrapAnywhere, so the walk stops at the first.
void DocumentEditor::chooseWrapForShownText()
{
    if (wordWrapMode() != QTextOption::WrapAnywhere)
        return;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (ks::app::holdsUnbreakableRun(block.text()))
            return;
    }
    // The markup of the stored text made it look long; its paragraphs are not.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

// Checks only the paragraphs the insert touched, and only for inserts longer than the limit. It
// can switch to WrapAnywhere but never back. If the end position lies in no block, the walk runs
// on to the end of the document.
void DocumentEditor::followLongInsert(int position, int added)
{
    if (added <= ks::app::kLongestUnbreakableRun || wordWrapMode() == QTextOption::WrapAnywhere)
        return;
    const QTextBlock last = document()->findBlock(position + added);
    for (QTextBlock block = document()->findBlock(position); block.isValid(); block = block.next()) {
        if (ks::app::holdsUnbreakableRun(block.text())) {
            setWordWrapMode(QTextOption::WrapAnywhere);
            return;
        }
        if (block == last)
            break;
    }
}

void DocumentEditor::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    // A theme chosen while the editor is open: the marks and the names' links are drawn
    // again in colours that can be seen on the new page.
    if (event->type() == QEvent::PaletteChange) {
        const QColor page = palette().color(QPalette::Base);
        withoutMarkingModified([this, page] { highlighter_->setPageColor(page); });
        updateHighlights();
    }
}

// Paints in layers: desk, shadow, page and dividers first, then the text by the base class, then
// the proofreading marks on top.
void DocumentEditor::paintEvent(QPaintEvent* event)
{
    if (pageView_) {
        const QColor base = palette().color(QPalette::Base);
        const PageColors colors = pageColors(base);
        const int dpiX = logicalDpiX();
        const int dpiY = logicalDpiY();
        // The margin ends where the text starts, so the sheet begins an inch further left and is 1
        // + 6.5 + 1 inches wide. At 96 dpi and a margin of 288, it runs from 192 for 816 pixels.
        const int left = pageSideMargin() - dpiX;
        const int width = 2 * dpiX + int(6.5 * dpiX);
        const int scroll = verticalScrollBar()->value();
        const int height = int(document()->size().height());
        const QRect page(left, -scroll, width, height);

        QPainter painter(viewport());
        painter.fillRect(event->rect(), colors.desk);
        painter.fillRect(page.translated(kShadowOffset, kShadowOffset), colors.shadow);
        painter.fillRect(page, base);
        painter.setPen(colors.edge);
        painter.drawRect(page.adjusted(0, 0, -1, -1));

        const int pageHeight = int(9 * dpiY);
        // A height of 0 would keep the loop below from advancing.
        if (pageHeight >= 1) {
            QFont labelFont = font();
            labelFont.setPointSizeF(std::max(7.0, labelFont.pointSizeF() - 1));
            painter.setFont(labelFont);
            QPen dashed(colors.edge);
            dashed.setStyle(Qt::DashLine);
            int number = 2;
            // Dividers lie in document coordinates, nine inches of text apart after the top
            // margin. At 96 dpi they fall at 960 and 1824; a document 2000 high stops before 1904,
            // so both are drawn, as pages 2 and 3. Skipped dividers still raise the number.
            for (int y = dpiY + pageHeight; y < height - dpiY; y += pageHeight, ++number) {
                const int v = y - scroll;
                if (v < event->rect().top() - kPaintSlack
                    || v > event->rect().bottom() + kPaintSlack)
                    continue;
                painter.setPen(dashed);
                painter.drawLine(left, v, left + width, v);
                painter.setPen(colors.edge);
                // Leaving out the last inch of the sheet lines the label up with the right edge of
                // the text.
                painter.drawText(QRect(left, v + 2, width - dpiX, 14),
                                 Qt::AlignRight | Qt::AlignTop,
                                 tr("Page %1").arg(number));
            }
        }
        // Must end before the base class opens its own painter on the same viewport.
        painter.end();
    }
    QTextEdit::paintEvent(event);
    QPainter marks(viewport());
    drawProofreadingMarks(marks, *this, event->rect());
}

void DocumentEditor::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // The side margins depend on the viewport's width.
    if (pageView_)
        applyPageLayout();
}

void DocumentEditor::setFocusMode(bool on)
{
    focusMode_ = on;
    updateHighlights();
}

void DocumentEditor::setCenteredLineMode(bool on)
{
    centeredLineMode_ = on;
    if (on)
        centerCursorLine();
}

void DocumentEditor::centerCursorLine()
{
    QScrollBar* bar = verticalScrollBar();
    // cursorRect() is relative to the viewport, so its distance from the middle is added to the
    // scroll value: 1000 with the cursor at 500 in a 600 high viewport becomes 1200. The bar
    // clamps the result, so lines near either end may stay off centre.
    bar->setValue(bar->value() + cursorRect().top() - viewport()->height() / 2);
}

void DocumentEditor::followCursor()
{
    if (centeredLineMode_)
        centerCursorLine();
    if (focusMode_)
        updateHighlights();
}

void DocumentEditor::zoomBy(int delta)
{
    const int zoom = std::clamp(zoomOffset_ + delta, kMinimumZoom, kMaximumZoom);
    // At a limit the offset does not move, and the font is not applied again.
    if (zoom == zoomOffset_)
        return;
    zoomOffset_ = zoom;
    if (const ks::core::Document* shown = currentDocument())
        applyDocumentFont(*shown);
}

void DocumentEditor::zoomIn()
{
    zoomBy(kZoomStep);
}

void DocumentEditor::zoomOut()
{
    zoomBy(-kZoomStep);
}

void DocumentEditor::resetZoom()
{
    if (zoomOffset_ == 0)
        return;
    zoomOffset_ = 0;
    if (const ks::core::Document* shown = currentDocument())
        applyDocumentFont(*shown);
}

// While zoomed, the default font carries the offset, so the font is worked out again with offset
// 0. With no document to show, the default font is returned as it is.
QFont DocumentEditor::unzoomedFont() const
{
    if (zoomOffset_ != 0)
        if (const ks::core::Document* shown = findShowable(currentId_))
            return documentFont(*shown, 0);
    return document()->defaultFont();
}

void DocumentEditor::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is 120 units, so 240 with Ctrl held zooms by 4. Movements under a notch round
    // to 0 and go to the base class.
    const int steps = event->angleDelta().y() / 120;
    if (!event->modifiers().testFlag(Qt::ControlModifier) || steps == 0) {
        QTextEdit::wheelEvent(event);
        return;
    }
    zoomBy(kZoomStep * steps);
    event->accept();
}

} // namespace ks::desktop
