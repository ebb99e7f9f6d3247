/*
 * Draws symbols with QPainter instead of loading image files. icon() and overflowIcon() wrap a
 * drawing function in a ThemedIconEngine, which asks glyphColour for the colour at each paint and
 * passes it on, so the symbols follow palette, mode and state at any size. For a glyph, drawGlyph
 * insets the target, wraps it in a Canvas and picks the drawing by number, with dimensions given
 * as fractions of that rectangle. applicationIcon() takes another path: it paints a logo with
 * fixed colours into pixmaps of set sizes.
 */
#include "desktop/frame/icons.h"

#include <QFont>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace ks::desktop::ui {

namespace {

// Matches the 46 case labels in drawGlyph's switch. A number at or above this is turned away
// before the switch, so a glyph added at the end needs this raised together with its case.
constexpr int glyphCount = 46;

// The On state is tested before the mode and wins over it, so a checked button that is disabled
// still gets the highlight colour. The palette is read afresh at each call and not kept, which is
// what lets an icon made earlier follow a change of theme.
QColor glyphColour(QIcon::Mode mode, QIcon::State state)
{
    const QPalette palette = QGuiApplication::palette();
    if (state == QIcon::On)
        return palette.color(QPalette::Active, QPalette::Highlight);
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::ButtonText);
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    default:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    }
}

// The drawing context of one glyph: the inset rectangle and the glyph colour.
struct Canvas
{
    // A reference, so a Canvas must not outlive its painter, and the pen, brush and font set
    // through it stay set on that painter.
    QPainter& p;
    QRectF r;
    QColor colour;

    double w() const { return r.width(); }
    double h() const { return r.height(); }
    double left() const { return r.left(); }
    double top() const { return r.top(); }
    double right() const { return r.right(); }
    double bottom() const { return r.bottom(); }
    double cx() const { return r.center().x(); }
    double cy() const { return r.center().y(); }

    // The width is the fraction k of the rectangle's height, but at least 1 so that lines do not
    // fade at small sizes: at a height of 10.88 a k of 0.09 gives 0.98, which is raised to 1. With
    // the brush cleared, closed shapes drawn next are outlines only.
    void stroke(double k, Qt::PenStyle style = Qt::SolidLine) const
    {
        p.setPen(QPen(colour, std::max(k * h(), 1.0), style, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    }
    // Prepares solid shapes without an outline. stroke() and fill() overwrite each other's pen and
    // brush, so a drawing that mixes lines and solid parts has to call the right one again before
    // each part.
    void fill(const QColor& c) const
    {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
    }
    void fill() const { fill(colour); }

    void line(double x1, double y1, double x2, double y2) const
    {
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void polyline(std::initializer_list<QPointF> points) const
    {
        p.drawPolyline(QPolygonF(QList<QPointF>(points)));
    }
    void polygon(std::initializer_list<QPointF> points) const
    {
        p.drawPolygon(QPolygonF(QList<QPointF>(points)));
    }
    void circle(QPointF centre, double radius) const
    {
        p.drawEllipse(centre, radius, radius);
    }

    // A negative sizeOf means 0.86 of the box height; any other value is the pixel size itself,
    // cut to a whole number. A box 10.88 high thus gives 9.36 and a font of 9 pixels. The call
    // leaves the plain colour as pen and no brush, so an earlier stroke() or fill() no longer
    // holds after it.
    void text(const QString& s, const QRectF& box, int weight, int flags = Qt::AlignCenter,
              bool italic = false, bool underline = false, bool strikeOut = false,
              double sizeOf = -1) const
    {
        QFont font = QGuiApplication::font();
        font.setWeight(QFont::Weight(weight));
        font.setItalic(italic);
        font.setUnderline(underline);
        font.setStrikeOut(strikeOut);
        const double basis = sizeOf < 0 ? 0.86 * box.height() : sizeOf;
        // QFont accepts only pixel sizes above zero, hence the floor of 1 for tiny targets.
        font.setPixelSize(std::max(int(basis), 1));
        p.setFont(font);
        p.setPen(colour);
        p.setBrush(Qt::NoBrush);
        p.drawText(box, flags, s);
    }
};

// The variant is the glyph number itself. AlignLeft needs no branch, because x starts at the left
// edge, and the full-width lines of Justify start there too.
void drawTextLines(const Canvas& c, int variant)
{
    // Alignment glyphs: four lines of lengths that suggest ragged or even edges.
    static constexpr double lengths[4] = {1.0, 0.6, 0.86, 0.5};
    c.stroke(0.12);
    for (int i = 0; i < 4; ++i) {
        // The middle of the i-th quarter, so the lines lie at 0.125, 0.375, 0.625 and 0.875 of the
        // height.
        const double y = c.top() + (i + 0.5) * 0.25 * c.h();
        const double len = (variant == Justify ? 1.0 : lengths[i]) * c.w();
        double x = c.left();
        if (variant == AlignCentre)
            x = c.cx() - len / 2;
        else if (variant == AlignRight)
            x = c.right() - len;
        c.line(x, y, x + len, y);
    }
}

// The two middle lines start at 0.4 of the width, which leaves room for an arrow head 0.22 wide at
// the left edge. The head points right, at the shifted lines, for an indent and left for an
// outdent.
void drawIndent(const Canvas& c, bool indent)
{
    c.stroke(0.1);
    for (int i = 0; i < 4; ++i) {
        const double y = c.top() + (i + 0.5) * 0.25 * c.h();
        const double x = (i == 1 || i == 2) ? c.left() + 0.4 * c.w() : c.left();
        c.line(x, y, c.right(), y);
    }
    const double a = 0.22 * c.w();
    c.fill();
    if (indent)
        c.polygon({{c.left(), c.cy() - a}, {c.left() + a, c.cy()}, {c.left(), c.cy() + a}});
    else
        c.polygon({{c.left() + a, c.cy() - a}, {c.left(), c.cy()}, {c.left() + a, c.cy() + a}});
}

void drawList(const Canvas& c, bool numbered)
{
    const double r = c.h() / 3;
    for (int i = 0; i < 3; ++i) {
        const double y = c.top() + (i + 0.5) * r;
        if (numbered) {
            // The digit gets a column that ends at 0.28 of the width, where the line of its row
            // begins, and an explicit size of 0.9 of the row height.
            c.text(QString::number(i + 1), QRectF(c.left(), y - r / 2, 0.28 * c.w(), r), 400,
                   Qt::AlignLeft | Qt::AlignVCenter, false, false, false, 0.9 * r);
        } else {
            c.fill();
            c.circle({c.left() + 0.16 * r, y}, 0.16 * r);
        }
        // Set again in every row, because the digit or the dot just drawn has replaced the pen and
        // brush.
        c.stroke(0.1);
        c.line(c.left() + 0.28 * c.w(), y, c.right(), y);
    }
}

// Both characters keep their horizontal place in either variant; only the vertical alignment of
// the 2 tells superscript from subscript. Their boxes overlap between 0.5 and 0.62 of the width,
// which keeps the pair close together.
void drawScript(const Canvas& c, bool superscript)
{
    c.text(QStringLiteral("x"), QRectF(c.left(), c.top(), 0.62 * c.w(), c.h()), 400,
           Qt::AlignLeft | Qt::AlignVCenter, false, false, false, 0.66 * c.h());
    c.text(QStringLiteral("2"), QRectF(c.left() + 0.5 * c.w(), c.top(), 0.5 * c.w(), c.h()), 400,
           (superscript ? Qt::AlignTop : Qt::AlignBottom) | Qt::AlignHCenter, false, false,
           false, 0.44 * c.h());
}

void drawTextColour(const Canvas& c)
{
    c.text(QStringLiteral("A"), QRectF(c.left(), c.top(), c.w(), 0.72 * c.h()), 400);
    // Needed after text(), which leaves no brush, or the bar would come out as an outline. The
    // letter's box ends at 0.72 of the height and the bar starts at 0.86.
    c.fill();
    const double radius = 0.05 * c.h();
    c.p.drawRoundedRect(QRectF(c.left(), c.bottom() - 0.14 * c.h(), c.w(), 0.14 * c.h()), radius,
                        radius);
}

void drawUndo(const Canvas& c, bool mirrored)
{
    // Redo is Undo with every x measured from the right edge instead of the left.
    const auto X = [&](double f) { return mirrored ? c.right() - f * c.w() : c.left() + f * c.w(); };
    const auto Y = [&](double f) { return c.top() + f * c.h(); };
    // The curve ends at (0.22, 0.44), which is also the first corner of the arrow head, so a
    // change to one of these points must be made to the other as well.
    QPainterPath path(QPointF(X(0.74), Y(0.76)));
    path.cubicTo(QPointF(X(0.98), Y(0.3)), QPointF(X(0.42), Y(0.12)), QPointF(X(0.22), Y(0.44)));
    c.stroke(0.11);
    c.p.drawPath(path);
    c.fill();
    c.polygon({{X(0.22), Y(0.44)}, {X(0.42), Y(0.4)}, {X(0.3), Y(0.62)}});
}

// The handle starts handleFactor diameters from the lens centre along both axes. The rim crosses
// that diagonal at about 0.354 diameters, so 0.36 starts just outside the rim's middle line and
// 0.34 just inside it, and the stroke width hides the joint. A strokes value of 0 leaves the lens
// empty, 1 draws a minus and 2 a plus.
void drawMagnifier(const Canvas& c, double diameterFactor, double handleFactor, int strokes)
{
    const double d = diameterFactor * std::min(c.w(), c.h());
    const QPointF centre(c.left() + d / 2, c.top() + d / 2);
    c.stroke(0.1);
    c.p.drawEllipse(QRectF(c.left(), c.top(), d, d));
    c.line(centre.x() + handleFactor * d, centre.y() + handleFactor * d, c.right(), c.bottom());
    const double half = 0.22 * d;
    if (strokes >= 1)
        c.line(centre.x() - half, centre.y(), centre.x() + half, centre.y());
    if (strokes >= 2)
        c.line(centre.x(), centre.y() - half, centre.x(), centre.y() + half);
}

void drawGlyph(QPainter& painter, const QRectF& target, int glyph, const QColor& colour)
{
    // An unknown number draws nothing and does not touch the painter.
    if (glyph < 0 || glyph >= glyphCount)
        return;
    // Some cases move and rotate the painter, so each must leave the switch with break and reach
    // the restore() at the end. A return inside a case would leave the saved state on the stack
    // and the turned coordinates in force for the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The shorter side sets one inset for all four sides: a target of 24 by 16 gives 2.56 and a
    // drawing area of 18.88 by 10.88. The margin also takes up the half of a stroke that falls
    // outside a line drawn right on the area's edge.
    const double inset = 0.16 * std::min(target.width(), target.height());
    const Canvas c{painter, target.adjusted(inset, inset, -inset, -inset), colour};
    const double w = c.w(), h = c.h(), left = c.left(), top = c.top(), right = c.right(),
                 bottom = c.bottom(), cx = c.cx(), cy = c.cy();

    switch (glyph) {
    case Bold:
        c.text(QStringLiteral("B"), c.r, 700);
        break;
    case Italic:
        c.text(QStringLiteral("I"), c.r, 400, Qt::AlignCenter, true);
        break;
    case Underline:
        c.text(QStringLiteral("U"), c.r, 400, Qt::AlignCenter, false, true);
        break;
    case Strikethrough:
        c.text(QStringLiteral("S"), c.r, 400, Qt::AlignCenter, false, false, true);
        break;
    case Superscript:
    case Subscript:
        drawScript(c, glyph == Superscript);
        break;
    case TextColour:
        drawTextColour(c);
        break;
    case Highlight: {
        // The band is painted first and at about a third of full opacity, so the letter and bar,
        // drawn over it in the same colour, stay readable.
        QColor band = colour;
        band.setAlphaF(0.32f);
        c.fill(band);
        const double radius = 0.08 * w;
        painter.drawRoundedRect(QRectF(left, top + 0.28 * h, w, 0.5 * h), radius, radius);
        drawTextColour(c);
        break;
    }
    case BulletList:
    case NumberedList:
        drawList(c, glyph == NumberedList);
        break;
    case BlockQuote:
        c.fill();
        painter.drawRoundedRect(QRectF(left, top, 0.16 * w, h), 0.08 * w, 0.08 * w);
        c.stroke(0.1);
        c.line(left + 0.34 * w, top + 0.34 * h, right, top + 0.34 * h);
        c.line(left + 0.34 * w, top + 0.66 * h, right - 0.2 * w, top + 0.66 * h);
        break;
    case Indent:
    case Outdent:
        drawIndent(c, glyph == Indent);
        break;
    case AlignLeft:
    case AlignCentre:
    case AlignRight:
    case Justify:
        drawTextLines(c, glyph);
        break;
    case Link:
        c.stroke(0.11);
        // From here the origin is the centre and the x axis runs up to the right. The two links
        // span -0.36 to 0.14 and -0.14 to 0.36 of the width, so they interlock over the middle
        // 0.28.
        painter.translate(cx, cy);
        painter.rotate(-45);
        for (const double x : {-0.36 * w, -0.14 * w})
            painter.drawRoundedRect(QRectF(x, -0.17 * h, 0.5 * w, 0.34 * h), 0.17 * h, 0.17 * h);
        break;
    case HorizontalRule:
        c.stroke(0.12);
        c.line(left, cy, right, cy);
        break;
    case ClearFormatting: {
        c.text(QStringLiteral("A"), QRectF(left, top, 0.78 * w, 0.82 * h), 400);
        c.stroke(0.12);
        // The cross lies over the lower right part of the letter's box, 0.02 short of the drawing
        // area's right and bottom edges.
        const QRectF box(right - 0.42 * w, bottom - 0.42 * h, 0.4 * w, 0.4 * h);
        c.line(box.left(), box.top(), box.right(), box.bottom());
        c.line(box.right(), box.top(), box.left(), box.bottom());
        break;
    }
    case NewProject: {
        const double x0 = left + 0.16 * w, x1 = right - 0.16 * w, f = 0.32 * w;
        c.stroke(0.09);
        // The outline cuts the top right corner off by f, and the polyline after it adds the two
        // inner edges of the fold.
        c.polygon({{x0, top}, {x1 - f, top}, {x1, top + f}, {x1, bottom}, {x0, bottom}});
        c.polyline({{x1 - f, top}, {x1 - f, top + f}, {x1, top + f}});
        break;
    }
    case Open:
        c.stroke(0.09);
        c.polyline({{left, bottom}, {left, top + 0.3 * h}, {left + 0.1 * w, top + 0.18 * h},
                    {left + 0.42 * w, top + 0.18 * h}, {left + 0.5 * w, top + 0.3 * h},
                    {right, top + 0.3 * h}, {right, bottom}});
        break;
    case Save: {
        const double k = 0.22 * w;
        c.stroke(0.09);
        c.polygon({{left, top}, {right - k, top}, {right, top + k}, {right, bottom}, {left, bottom}});
        painter.drawRect(QRectF(left + 0.26 * w, top, 0.34 * w, 0.26 * h));
        painter.drawRect(QRectF(left + 0.2 * w, top + 0.52 * h, 0.6 * w, 0.38 * h));
        break;
    }
    case Undo:
    case Redo:
        drawUndo(c, glyph == Redo);
        break;
    case Find:
        drawMagnifier(c, 0.58, 0.36, 0);
        break;
    case Add: {
        const double m = 0.12 * w;
        c.stroke(0.13);
        c.line(left + m, cy, right - m, cy);
        c.line(cx, top + m, cx, bottom - m);
        break;
    }
    case Delete: {
        // The height of the lid. The handle above it and the can below it are open polylines whose
        // ends rest on this line.
        const double y = top + 0.24 * h;
        c.stroke(0.09);
        c.line(left + 0.1 * w, y, right - 0.1 * w, y);
        c.polyline({{left + 0.36 * w, y}, {left + 0.36 * w, top + 0.1 * h},
                    {right - 0.36 * w, top + 0.1 * h}, {right - 0.36 * w, y}});
        c.polyline({{left + 0.2 * w, y}, {left + 0.28 * w, bottom}, {right - 0.28 * w, bottom},
                    {right - 0.2 * w, y}});
        for (const double x : {left + 0.42 * w, left + 0.58 * w})
            c.line(x, y + 0.1 * h, x, bottom - 0.08 * h);
        break;
    }
    case Dice: {
        // The shorter side keeps the die square in a target that is not.
        const double s = std::min(w, h);
        const QRectF square(cx - s / 2, cy - s / 2, s, s);
        c.stroke(0.09);
        painter.drawRoundedRect(square, 0.2 * s, 0.2 * s);
        c.fill();
        // A corner pip reaches 0.26 + 0.09 = 0.35 of the side from the centre along each axis,
        // well within the half side of 0.5.
        const double d = 0.26 * s;
        for (const QPointF offset : {QPointF(0, 0), QPointF(-d, -d), QPointF(d, -d),
                                     QPointF(-d, d), QPointF(d, d)})
            c.circle(QPointF(cx, cy) + offset, 0.09 * s);
        break;
    }
    case Rename: {
        const double t = 0.26 * h;
        // The pencil is laid out flat around the origin and then turned 45 degrees clockwise, so
        // its tip points to the lower right. In a square area it runs from -0.45 to 0.198 + 1.05 *
        // 0.26 = 0.471 of the width, which keeps it nearly centred.
        const QRectF body(-0.45 * w, -t / 2, 0.648 * w, t);
        c.stroke(0.09);
        painter.translate(cx, cy);
        painter.rotate(45);
        painter.drawRect(body);
        c.fill();
        c.polygon({{body.right(), body.top()}, {body.right() + 1.05 * t, 0},
                   {body.right(), body.bottom()}});
        break;
    }
    case Copy:
        c.stroke(0.09);
        painter.drawRoundedRect(QRectF(right - 0.62 * w, top, 0.62 * w, 0.62 * h), 0.08 * w,
                                0.08 * w);
        painter.drawRoundedRect(QRectF(left, bottom - 0.62 * h, 0.62 * w, 0.62 * h), 0.08 * w,
                                0.08 * w);
        break;
    case Import: {
        // The shaft ends at this height, which is also where the tip of the arrow head lies.
        const double y = top + 0.56 * h;
        c.stroke(0.1);
        c.polyline({{left, top + 0.6 * h}, {left, bottom}, {right, bottom}, {right, top + 0.6 * h}});
        c.line(cx, top, cx, y);
        c.fill();
        c.polygon({{cx - 0.17 * w, y - 0.17 * w}, {cx, y}, {cx + 0.17 * w, y - 0.17 * w}});
        break;
    }
    case Image:
        c.stroke(0.09);
        painter.drawRoundedRect(c.r, 0.08 * w, 0.08 * w);
        c.fill();
        c.circle({left + 0.32 * w, top + 0.3 * h}, 0.08 * w);
        // The disc before this switched to fill settings; without the change back the ridge line
        // would have no pen and not appear.
        c.stroke(0.09);
        c.polyline({{left + 0.14 * w, bottom - 0.16 * h}, {left + 0.44 * w, cy},
                    {left + 0.6 * w, bottom - 0.3 * h}, {left + 0.74 * w, top + 0.52 * h},
                    {right - 0.12 * w, bottom - 0.16 * h}});
        break;
    case Travel: {
        const QPointF a(left + 0.18 * w, bottom - 0.18 * h);
        const QPointF b(right - 0.18 * w, top + 0.18 * h);
        QPainterPath path(a);
        // The first control point lies straight above a and the second straight below b, so the
        // route leaves a upwards and reaches b from below, in an S shape.
        path.cubicTo(QPointF(a.x(), top + 0.3 * h), QPointF(b.x(), bottom - 0.3 * h), b);
        c.stroke(0.1, Qt::DotLine);
        painter.drawPath(path);
        // The end discs come after the dotted line so that they cover its ends.
        c.fill();
        c.circle(a, 0.1 * w);
        c.circle(b, 0.1 * w);
        break;
    }
    case Grid:
        c.stroke(0.09);
        painter.drawRoundedRect(c.r, 0.06 * w, 0.06 * w);
        c.line(cx, top, cx, bottom);
        c.line(left, cy, right, cy);
        break;
    case Region:
        c.stroke(0.09);
        c.polygon({{cx, top + 0.08 * h}, {right - 0.08 * w, top + 0.42 * h},
                   {right - 0.24 * w, bottom - 0.1 * h}, {left + 0.24 * w, bottom - 0.1 * h},
                   {left + 0.08 * w, top + 0.42 * h}});
        break;
    case Pin: {
        const double r = 0.28 * w;
        const QPointF head(cx, top + 0.08 * h + r);
        c.stroke(0.09);
        c.circle(head, r);
        // The sides start 0.72 r across and 0.7 r down from the head's centre, a distance of about
        // 1.004 r, so they meet the circle's outline and run down to a shared point.
        c.polyline({{cx - 0.72 * r, head.y() + 0.7 * r}, {cx, bottom - 0.06 * h},
                    {cx + 0.72 * r, head.y() + 0.7 * r}});
        c.fill();
        c.circle(head, 0.34 * r);
        break;
    }
    case Token: {
        const double rho = 0.42 * std::min(w, h);
        c.stroke(0.1);
        c.circle({cx, cy}, rho);
        c.fill();
        c.circle({cx, cy}, 0.48 * rho);
        break;
    }
    case Measure: {
        // Centred on the origin, because the painter is moved to the centre and turned before it
        // is drawn.
        const QRectF ruler(-w / 2, -0.17 * h, w, 0.34 * h);
        c.stroke(0.09);
        painter.translate(cx, cy);
        painter.rotate(-45);
        painter.drawRect(ruler);
        // Ticks stand at the quarters and none at the ends. The middle one takes 0.55 of the
        // ruler's thickness, the others 0.34.
        for (int i = 1; i <= 3; ++i) {
            const double x = ruler.left() + w * i / 4;
            const double length = 0.34 * h * (i == 2 ? 0.55 : 0.34);
            c.line(x, ruler.top(), x, ruler.top() + length);
        }
        break;
    }
    case Reveal: {
        // A quadratic curve rises only half as far as its control point, so the control offset of
        // 0.51 puts each lid 0.255 of the height from the centre line.
        QPainterPath eye(QPointF(cx - 0.46 * w, cy));
        eye.quadTo(QPointF(cx, cy - 0.51 * h), QPointF(cx + 0.46 * w, cy));
        eye.quadTo(QPointF(cx, cy + 0.51 * h), QPointF(cx - 0.46 * w, cy));
        c.stroke(0.09);
        painter.drawPath(eye);
        c.fill();
        c.circle({cx, cy}, 0.12 * w);
        break;
    }
    case Layers:
        c.stroke(0.085);
        for (int i = 0; i < 3; ++i) {
            // The centres lie at 0.24, 0.5 and 0.76 of the height. Each diamond reaches 0.17 up
            // and down, so neighbours overlap by 0.08 and the stack spans 0.07 to 0.93.
            const double y = top + 0.24 * h + i * 0.26 * h;
            c.polygon({{cx, y - 0.17 * h}, {cx + 0.44 * w, y}, {cx, y + 0.17 * h},
                       {cx - 0.44 * w, y}});
        }
        break;
    case PreviousPage:
        c.stroke(0.13);
        c.polyline({{right - 0.34 * w, top + 0.2 * h}, {left + 0.3 * w, cy},
                    {right - 0.34 * w, bottom - 0.2 * h}});
        break;
    case NextPage:
        c.stroke(0.13);
        c.polyline({{left + 0.34 * w, top + 0.2 * h}, {right - 0.3 * w, cy},
                    {left + 0.34 * w, bottom - 0.2 * h}});
        break;
    case ZoomIn:
        drawMagnifier(c, 0.6, 0.34, 2);
        break;
    case ZoomOut:
        drawMagnifier(c, 0.6, 0.34, 1);
        break;
    case FitWidth: {
        const double a = 0.1 * w;
        // The arrow stops 0.14 of the width short of the bars, which stand at 0.1 from each side.
        const double x0 = left + 0.24 * w, x1 = right - 0.24 * w;
        c.stroke(0.11);
        c.line(left + 0.1 * w, top + 0.2 * h, left + 0.1 * w, bottom - 0.2 * h);
        c.line(right - 0.1 * w, top + 0.2 * h, right - 0.1 * w, bottom - 0.2 * h);
        c.line(x0, cy, x1, cy);
        // 45° arrow heads: strokes of length a pointing back from each end.
        const double d = a / std::sqrt(2.0);
        c.line(x0, cy, x0 + d, cy - d);
        c.line(x0, cy, x0 + d, cy + d);
        c.line(x1, cy, x1 - d, cy - d);
        c.line(x1, cy, x1 - d, cy + d);
        break;
    }
    default:
        break;
    }
    painter.restore();
}

// Two chevrons pointing the way the hidden entries lie: right for a horizontal tool bar,
// down for a vertical one.
void drawOverflow(QPainter& painter, const QRectF& target, Qt::Orientation orientation,
                  const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = 0.2 * std::min(target.width(), target.height());
    const Canvas c{painter, target.adjusted(inset, inset, -inset, -inset), colour};
    c.stroke(0.13);
    const double w = c.w(), h = c.h();
    // Each chevron is 0.3 deep, so the pair covers 0.12 to 0.42 and 0.52 to 0.82 along the bar's
    // direction, with a gap of 0.1 between them.
    for (const double at : {0.12, 0.52}) {
        if (orientation == Qt::Horizontal)
            c.polyline({{c.left() + at * w, c.top() + 0.18 * h},
                        {c.left() + (at + 0.3) * w, c.cy()},
                        {c.left() + at * w, c.bottom() - 0.18 * h}});
        else
            c.polyline({{c.left() + 0.18 * w, c.top() + at * h},
                        {c.cx(), c.top() + (at + 0.3) * h},
                        {c.right() - 0.18 * w, c.top() + at * h}});
    }
    painter.restore();
}

// Paints its drawing anew at every paint, in the palette colour of the icon's mode.
class ThemedIconEngine : public QIconEngine
{
public:
    using Draw = std::function<void(QPainter&, const QRectF&, const QColor&)>;

    explicit ThemedIconEngine(Draw draw) : draw(std::move(draw)) {}
    ~ThemedIconEngine() override = default;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override
    {
        // The painter belongs to the caller. Both drawing functions used in this namespace save
        // and restore it, and a new one has to do the same.
        draw(*painter, rect, glyphColour(mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        // A new pixmap has undefined contents, and the drawing covers only part of it, so it must
        // be cleared first.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        draw(painter, QRectF(QPointF(0, 0), QSizeF(size)), glyphColour(mode, state));
        return image;
    }

    // The function is copied with the values it captured, so the copy does not depend on this
    // engine's lifetime.
    QIconEngine* clone() const override { return new ThemedIconEngine(draw); }

    Draw draw;
};

// Paints in a square of the given size at the painter's origin. Pen, brush and render hint are
// left changed, which does no harm to a painter used for this one drawing.
void paintLogo(QPainter& painter, int size)
{
    const QColor blue(0x4c, 0x6e, 0xf5);
    const double m = size;
    const QRectF b = QRectF(0, 0, size, size).adjusted(0.06 * m, 0.06 * m, -0.06 * m, -0.06 * m);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawRoundedRect(b, 0.24 * b.width(), 0.24 * b.width());

    const double cx = b.center().x();
    const double yT = b.top() + 0.26 * b.height();
    const double yB = b.top() + 0.82 * b.height();
    // Half the width of the nib at its top, with r rounding the two upper corners. The sides
    // narrow to 0.55 a at a height of 0.7 a above yB, then run to the point at yB.
    const double a = 0.19 * b.width();
    const double r = 0.6 * a;
    QPainterPath nib(QPointF(cx - a, yT + r));
    nib.quadTo(QPointF(cx - a, yT), QPointF(cx - a + r, yT));
    nib.lineTo(cx + a - r, yT);
    nib.quadTo(QPointF(cx + a, yT), QPointF(cx + a, yT + r));
    nib.lineTo(cx + 0.55 * a, yB - 0.7 * a);
    nib.lineTo(cx, yB);
    nib.lineTo(cx - 0.55 * a, yB - 0.7 * a);
    nib.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(nib);

    // The slit and the hole look cut out because they are painted in the background's blue over
    // the white nib, so they must follow it. The floor of 1 matters at small sizes: 32 gives 0.896
    // and is raised, 48 gives 1.344.
    painter.setPen(QPen(blue, std::max(0.028 * m, 1.0), Qt::SolidLine, Qt::RoundCap,
                        Qt::BevelJoin));
    painter.drawLine(QPointF(cx, yT + 0.3 * b.height()), QPointF(cx, yB - 0.4 * a));

    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawEllipse(QPointF(cx, yT + 0.24 * b.height()), 0.035 * m, 0.035 * m);
}

} // namespace

QIcon icon(int glyph)
{
    // The QIcon takes ownership of the engine. The glyph number is captured by value, since the
    // function runs at later paints, long after this call has returned.
    return QIcon(new ThemedIconEngine([glyph](QPainter& painter, const QRectF& target,
                                              const QColor& colour) {
        drawGlyph(painter, target, glyph, colour);
    }));
}

QIcon overflowIcon(Qt::Orientation orientation)
{
    // The orientation is fixed when the icon is made, so a tool bar that changes direction needs a
    // new icon.
    return QIcon(new ThemedIconEngine([orientation](QPainter& painter, const QRectF& target,
                                                    const QColor& colour) {
        drawOverflow(painter, target, orientation, colour);
    }));
}

QIcon applicationIcon()
{
    QIcon result;
    // Each size is painted on its own instead of being scaled from one picture, so the slit's
    // minimum width can take effect in the small ones.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap image(size, size);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintLogo(painter, size);
        // Painting has to end before the pixmap is handed on, as the painter would otherwise still
        // be active on it when the icon takes its copy.
        painter.end();
        result.addPixmap(image, QIcon::Normal, QIcon::Off);
    }
    return result;
}

} // namespace ks::desktop::ui
