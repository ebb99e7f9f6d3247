#include "app/formats/screenplaypdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace ks::app {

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

QByteArray screenplayPdf(const std::vector<ScreenplayPage>& pages,
                         const ScreenplayPageHeader& header, const QString& title)
{
    return a4Pdf(title, [&](QPdfWriter& writer) {
        // Laid out for the writer itself, on pages exactly as big as its printable area, the
        // document's own pages are the printed ones: a document the rich-text printer has to
        // paginate itself gets another two centimetres of margin all round and a page number
        // of its own at the foot of every page.
        QTextDocument document;
        document.documentLayout()->setPaintDevice(&writer);
        // Ten characters to the inch, as the page layout counts them: a machine without
        // Courier New falls back to another fixed-pitch face whose characters may be a little
        // wider, which would wrap a line the layout made to fit, so its size is set from
        // its own character width.
        QFont courier(QStringLiteral("Courier New"), 12);
        courier.setStyleHint(QFont::TypeWriter);
        const double pitch = 7.2 * writer.logicalDpiX() / 72.0;
        const double advance = QFontMetricsF(courier, &writer).horizontalAdvance(u'M');
        if (advance > 0 && std::abs(advance - pitch) > pitch / 1000)
            courier.setPointSizeF(12.0 * pitch / advance);
        document.setDefaultFont(courier);
        document.setDocumentMargin(0);
        document.setPageSize(QSizeF(writer.width(), writer.height()));
        document.setHtml(screenplayPrintHtml(pages, header, writer.width()));

        // Twelve points a line, the typewriter's six lines to the inch, whatever the font's
        // own line spacing: 55 lines then fit the page.
        const double pointsToDevice = writer.logicalDpiY() / 72.0;
        const double natural = QFontMetricsF(courier, &writer).height();
        QTextBlockFormat lines;
        lines.setLineHeight(100.0 * 12.0 * pointsToDevice / natural,
                            QTextBlockFormat::ProportionalHeight);
        QTextCursor all(&document);
        all.select(QTextCursor::Document);
        all.mergeBlockFormat(lines);

        document.print(&writer);
    });
}

} // namespace ks::app
