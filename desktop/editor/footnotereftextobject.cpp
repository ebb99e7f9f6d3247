/*
 * Measures and paints footnote references as inline objects of a text document. Both steps take
 * the label from labelFor() and the reduced font from markerFont(), so the space reserved fits
 * what is drawn. The numbers are looked up on each call in a map that the caller owns and must
 * keep alive while it is set.
 */
#include "desktop/editor/footnotereftextobject.h"

#include "desktop/editor/inlineobjectformat.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>

namespace ks::desktop {

namespace {

constexpr double kMarkerScale = 0.72;

} // namespace

FootnoteRefTextObject::FootnoteRefTextObject(QObject* parent) : QObject(parent) {}

FootnoteRefTextObject::~FootnoteRefTextObject() = default;

void FootnoteRefTextObject::setNumbers(const QHash<QString, int>* numbers)
{
    numbers_ = numbers;
}

QString FootnoteRefTextObject::labelFor(const QTextFormat& format) const
{
    const QString id = format.stringProperty(kFootnoteIdProperty);
    if (numbers_ != nullptr) {
        // An id missing from the map yields 0 and so gets the asterisk, as does a missing map.
        const int number = numbers_->value(id, 0);
        if (number > 0)
            return QString::number(number);
    }
    return QStringLiteral("*");
}

QFont FootnoteRefTextObject::markerFont(const QTextFormat& format, const QTextDocument* document)
{
    QFont font = format.toCharFormat().font();
    if (document != nullptr)
        font = font.resolve(document->defaultFont());
    // A font sized in pixels reports a point size of -1, and the other way round, so the unit in
    // use is the one scaled. 20 pixels become 14; 1 pixel would become 0, which is no valid size,
    // and stays 1.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * kMarkerScale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * kMarkerScale)));
    return font;
}

QSizeF FootnoteRefTextObject::intrinsicSize(QTextDocument* document, int /*position*/,
                                            const QTextFormat& format)
{
    const QFontMetricsF marker(markerFont(format, document));
    QFont own = format.toCharFormat().font();
    if (document != nullptr)
        own = own.resolve(document->defaultFont());
    const QFontMetricsF line(own);
    // The height comes from the unscaled font, so the smaller marker does not shrink its line. The
    // extra 2.0 leaves 1.0 on either side of the label.
    return QSizeF(marker.horizontalAdvance(labelFor(format)) + 2.0, line.height());
}

void FootnoteRefTextObject::drawObject(QPainter* painter, const QRectF& rect,
                                       QTextDocument* document, int /*position*/,
                                       const QTextFormat& format)
{
    const QFont font = markerFont(format, document);
    painter->save();
    painter->setFont(font);
    // drawText() takes the baseline, so adding the small font's ascent sets the marker against the
    // top of the rectangle, which raises it.
    painter->drawText(QPointF(rect.left() + 1.0, rect.top() + QFontMetricsF(font).ascent()),
                      labelFor(format));
    painter->restore();
}

} // namespace ks::desktop
