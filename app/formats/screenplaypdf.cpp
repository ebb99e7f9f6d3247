#include "app/formats/screenplaypdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QMarginsF>
#include <QMutex>
#include <QMutexLocker>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace ks::app {

namespace {

constexpr double pointSize = 12.0;
// Ten characters to the inch, as a typewriter's pica and the page layout count them.
constexpr double pitchInPoints = 7.2;
// The fewest characters the layout puts on a line: a parenthetical's.
constexpr int narrowestLine = 25;

enum class Style { Regular, Bold, Italic };

// The styles the printed script uses: bold scene headings, italic parentheticals.
constexpr Style printedStyles[] = {Style::Regular, Style::Bold, Style::Italic};

QFont printFont(const QString& family, double size, Style style)
{
    QFont font(family, 12);
    font.setPointSizeF(size);
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(style == Style::Bold);
    font.setItalic(style == Style::Italic);
    return font;
}

// How wide a line holding only this text is, as the rich-text engine measures it when it
// wraps a paragraph: with the part of the last character that stands out beyond its advance.
double lineWidth(const QString& text, const QFont& font, QPaintDevice* device)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.naturalTextWidth();
}

// The widest line of `narrowestLine` printable ASCII characters in any printed style: the
// widest advance the face has for them (a face meant to be of fixed pitch may not be quite),
// and the widest overhang of a last character. A face without italics is slanted by the
// engine, and the top of its last letter then reaches past the advance.
double widestNarrowLine(const QString& family, double size, QPaintDevice* device)
{
    double widest = 0;
    for (const Style style : printedStyles) {
        const QFont font = printFont(family, size, style);
        const QFontMetricsF metrics(font, device);
        double advance = 0;
        double overhang = 0;
        for (char16_t c = u'!'; c <= u'~'; ++c) {
            const double own = metrics.horizontalAdvance(QChar(c));
            advance = std::max(advance, own);
            overhang = std::max(overhang, lineWidth(QString(QChar(c)), font, device) - own);
        }
        widest = std::max(widest, narrowestLine * advance + overhang);
    }
    return widest;
}

// The point size near 12 at which every line the layout counts fits the width it gives that
// line: `narrowestLine` characters at the pica pitch hold the widest such line in any style.
// Faces differ a little in width from Courier's six tenths of the point size, so each is
// sized from its own measure; a face narrower than that grows to fill the same lines.
double fittingPointSize(const QString& family, QPaintDevice* device)
{
    const double room = narrowestLine * pitchInPoints * device->logicalDpiX() / 72.0;
    double size = pointSize;
    for (int round = 0; round < 4; ++round) {
        const double widest = widestNarrowLine(family, size, device);
        if (widest <= 0 || (widest <= room && widest > room * 0.998))
            break;
        size *= room * 0.999 / widest;
    }
    return size;
}

// Measured once per family and resolution: the answer depends on nothing else.
double cachedFittingPointSize(const QString& family, QPaintDevice* device)
{
    static QMutex mutex;
    static QHash<QString, double> sizes;
    const QString key = family + u'@' + QString::number(device->logicalDpiX());
    QMutexLocker lock(&mutex);
    const auto known = sizes.constFind(key);
    if (known != sizes.cend())
        return *known;
    const double size = fittingPointSize(family, device);
    sizes.insert(key, size);
    return size;
}

} // namespace

QByteArray a4Pdf(const QString& title, const std::function<void(QPdfWriter&)>& draw)
{
    QByteArray bytes;
    {
        // The writer finishes the file when it goes, before the bytes are handed on.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(25.4, 25.4, 25.4, 25.4), QPageLayout::Millimeter);
        writer.setTitle(title);
        draw(writer);
    }
    return bytes;
}

QString screenplayPrintFamily()
{
    // Named in full in the printed document, the one family gives every style of the script:
    // asked for "Courier New" where it is missing, each style could come from whichever face
    // the configuration offers for it, italics from one face and the rest from another.
    static const QString family = [] {
        QFont courier(QStringLiteral("Courier New"));
        courier.setStyleHint(QFont::TypeWriter);
        return QFontInfo(courier).family();
    }();
    return family;
}

QByteArray screenplayPdf(const std::vector<ScreenplayPage>& pages,
                         const ScreenplayPageHeader& header, const QString& title,
                         const QString& family)
{
    const QString face = family.isEmpty() ? screenplayPrintFamily() : family;
    return a4Pdf(title, [&](QPdfWriter& writer) {
        // Laid out for the writer itself, on pages exactly as big as its printable area, the
        // document's own pages are the printed ones: a document the rich-text printer has to
        // paginate itself gets another two centimetres of margin all round and a page number
        // of its own at the foot of every page.
        QTextDocument document;
        document.documentLayout()->setPaintDevice(&writer);
        const QFont font = printFont(face, cachedFittingPointSize(face, &writer), Style::Regular);
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        document.setPageSize(QSizeF(writer.width(), writer.height()));
        document.setHtml(screenplayPrintHtml(pages, header, writer.width(), face));
        if (const QColor colour = QColor::fromString(header.pageColor); colour.isValid()) {
            QTextFrameFormat page = document.rootFrame()->frameFormat();
            page.setBackground(colour);
            document.rootFrame()->setFrameFormat(page);
        }

        // Twelve points a line, the typewriter's six lines to the inch, whatever the face's
        // own line spacing: 55 lines then fit the page. Each block's lines are measured as the
        // document lays them out, leading included, since faces differ in their spacing and
        // some give their bold a taller line than their roman. (A fixed line height would cut
        // off the glyphs of a face taller than the line.)
        const double twelvePoints = pointSize * writer.logicalDpiY() / 72.0;
        document.documentLayout()->documentSize();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            double tallest = 0;
            for (int i = 0; layout && i < layout->lineCount(); ++i)
                tallest = std::max(tallest, layout->lineAt(i).height());
            if (tallest <= 0)
                continue;
            QTextBlockFormat lines;
            lines.setLineHeight(100.0 * twelvePoints / tallest,
                                QTextBlockFormat::ProportionalHeight);
            QTextCursor(block).mergeBlockFormat(lines);
        }

        document.print(&writer);
    });
}

} // namespace ks::app
