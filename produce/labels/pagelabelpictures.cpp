/*
 * Draws the labels' product pictures, logos and marks as vector shapes, so they scale with the
 * label instead of being stored as images. LabelPicture turns a picture's enum value into a
 * callable; when that is called with a painter and a rectangle, it sets up a Canvas of the
 * picture's own size and hands it to one drawing function. Those functions use fixed coordinates
 * in the Canvas units, so the size given in LabelPicture and the numbers in the function must
 * change together. They share the painter's state through the Canvas, and later shapes cover
 * earlier ones.
 */
#include "pagelabelpictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QColor kOutline(40, 40, 40);
const QColor kLeaf(46, 125, 50);

// Each picture is drawn in a box of its own proportions, `size` in its units.
struct Canvas {
    // Held by reference: the transform and render hint set here, and the pen and brush set later,
    // stay on the painter after the Canvas is gone.
    QPainter& p;
    explicit Canvas(QPainter& painter, const QRectF& rect, QSizeF size) : p(painter)
    {
        // The smaller ratio keeps the proportions and fits the whole picture in. A 90 x 36 logo in
        // a 180 x 100 rectangle gets min(2, 2.78) = 2 and is drawn 180 x 72, with 14 left free
        // above and below.
        const double scale = std::min(rect.width() / size.width(), rect.height() / size.height());
        // Moves before scaling, because the offset is in the rectangle's units; after the scale it
        // would be multiplied too.
        p.translate(rect.center().x() - size.width() * scale / 2, rect.center().y() - size.height() * scale / 2);
        p.scale(scale, scale);
        p.setRenderHint(QPainter::Antialiasing);
    }
    // The width is in picture units and grows with the scale: 1.2 at scale 2 draws 2.4 wide.
    void pen(const QColor& color, double width) { p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); }
};

// A bell pepper standing in a 40 x 50 box at `origin`, its stem on top.
void bellPepper(Canvas& c, QPointF origin, const QColor& body, double scale = 1.0)
{
    // Saved so that a second or third pepper on the same Canvas starts from the Canvas transform
    // and not from this one's.
    c.p.save();
    c.p.translate(origin);
    // Applied after the origin, so `scale` shrinks the pepper towards its top left corner and
    // leaves the origin in Canvas units.
    c.p.scale(scale, scale);
    QPainterPath path;
    path.moveTo(20, 12);
    path.cubicTo(28, 6, 40, 10, 39, 24);
    path.cubicTo(38, 38, 34, 48, 27, 48);
    path.cubicTo(24, 48, 22, 45, 20, 45);
    path.cubicTo(18, 45, 16, 48, 13, 48);
    path.cubicTo(6, 48, 2, 38, 1, 24);
    path.cubicTo(0, 10, 12, 6, 20, 12);
    c.pen(kOutline, 1.2);
    c.p.setBrush(body);
    c.p.drawPath(path);
    // The lobes' folds and a highlight.
    c.pen(body.darker(135), 1.0);
    c.p.drawLine(QPointF(20, 16), QPointF(20, 43));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(255, 255, 255, 110));
    c.p.drawEllipse(QRectF(8, 16, 5, 14));
    QPainterPath stem;
    stem.moveTo(18, 13);
    stem.cubicTo(17, 6, 20, 2, 26, 1);
    stem.lineTo(27, 4);
    stem.cubicTo(23, 5, 22, 8, 23, 13);
    // The stem's ends differ, (18, 13) and (23, 13), so it must be closed for its outline to be
    // complete; the body's curve already returns to its start.
    stem.closeSubpath();
    c.pen(kOutline, 0.8);
    c.p.setBrush(kLeaf);
    c.p.drawPath(stem);
    c.p.restore();
}

// Lies in a 90 x 46 box with the stem at the left, drawn last so that it overlaps the thick end of
// the body.
void ramiro(Canvas& c)
{
    QPainterPath path;
    path.moveTo(12, 14);
    path.cubicTo(30, 8, 60, 12, 88, 40);
    path.cubicTo(70, 36, 40, 40, 14, 32);
    path.cubicTo(6, 30, 4, 18, 12, 14);
    c.pen(kOutline, 1.2);
    c.p.setBrush(QColor(200, 30, 30));
    c.p.drawPath(path);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(255, 255, 255, 110));
    c.p.drawEllipse(QRectF(20, 16, 30, 4));
    c.pen(kOutline, 0.8);
    c.p.setBrush(kLeaf);
    QPainterPath stem;
    stem.moveTo(12, 16);
    stem.cubicTo(6, 12, 4, 8, 2, 4);
    stem.lineTo(5, 3);
    stem.cubicTo(7, 8, 10, 11, 14, 14);
    stem.closeSubpath();
    c.p.drawPath(stem);
}

void radish(Canvas& c)
{
    c.pen(kOutline, 1.0);
    c.p.setBrush(kLeaf);
    // Three leaves fanned about one point, (25, 22). The root is drawn afterwards and hides where
    // they meet.
    for (double angle : {-25.0, 0.0, 25.0}) {
        c.p.save();
        c.p.translate(25, 22);
        c.p.rotate(angle);
        c.p.drawEllipse(QRectF(-5, -21, 10, 20));
        c.p.restore();
    }
    QPainterPath root;
    root.moveTo(25, 20);
    root.cubicTo(40, 20, 44, 36, 36, 44);
    root.cubicTo(32, 48, 27, 50, 25, 58);
    root.cubicTo(23, 50, 18, 48, 14, 44);
    root.cubicTo(6, 36, 10, 20, 25, 20);
    c.pen(kOutline, 1.2);
    c.p.setBrush(QColor(214, 40, 100));
    c.p.drawPath(root);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(255, 255, 255, 120));
    c.p.drawEllipse(QRectF(15, 26, 6, 10));
}

void tomato(Canvas& c)
{
    c.pen(kOutline, 1.2);
    c.p.setBrush(QColor(215, 35, 25));
    c.p.drawEllipse(QRectF(3, 10, 44, 38));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(255, 255, 255, 110));
    c.p.drawEllipse(QRectF(10, 18, 8, 12));
    c.pen(kOutline, 0.8);
    c.p.setBrush(kLeaf);
    // Five sepals 72 degrees apart make the full circle; the save and restore in each pass keep
    // the angles from adding up.
    for (int i = 0; i < 5; ++i) {
        c.p.save();
        c.p.translate(25, 13);
        c.p.rotate(i * 72.0);
        c.p.drawEllipse(QRectF(-2, -9, 4, 9));
        c.p.restore();
    }
}

void melon(Canvas& c)
{
    c.pen(kOutline, 1.2);
    c.p.setBrush(QColor(196, 190, 90));
    const QRectF body(3, 5, 54, 40);
    c.p.drawEllipse(body);
    // The net of its rind.
    c.pen(QColor(235, 230, 190), 0.9);
    // Keeps the net inside the fruit, since its slanting lines run from the top of the box to the
    // bottom and well past the sides. The region takes whole numbers, which the body's rectangle
    // already has.
    c.p.setClipRegion(QRegion(body.toRect(), QRegion::Ellipse));
    for (int i = -6; i <= 6; ++i) {
        c.p.drawLine(QPointF(30 + i * 6, 0), QPointF(30 + i * 6 + 20, 50));
        c.p.drawLine(QPointF(30 + i * 6, 0), QPointF(30 + i * 6 - 20, 50));
    }
    // Switches clipping off altogether rather than going back to an earlier clip.
    c.p.setClipping(false);
    c.pen(kOutline, 1.2);
    c.p.setBrush(Qt::NoBrush);
    // The outline again, without a fill, because the net has covered the inner half of the first
    // one.
    c.p.drawEllipse(body);
}

// A logo: the name in white on a rounded plate, with a sign of its own beside it.
void logo(Canvas& c, const QString& name, const QColor& plate, TLabelPicture kind)
{
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(plate);
    c.p.drawRoundedRect(QRectF(0, 0, 90, 36), 8, 8);
    c.p.setBrush(Qt::white);
    if (kind == TLabelPicture::KvrLogo) {
        QPainterPath leaf;
        leaf.moveTo(8, 28);
        leaf.cubicTo(6, 14, 14, 6, 26, 6);
        leaf.cubicTo(26, 20, 20, 28, 8, 28);
        c.p.drawPath(leaf);
    } else if (kind == TLabelPicture::BorecLogo) {
        c.p.drawEllipse(QRectF(6, 8, 20, 20));
        // A smaller disc in the plate's colour turns the white one into a ring. The brush stays
        // that colour, which does not matter to the name, as text is drawn with the pen.
        c.p.setBrush(plate);
        c.p.drawEllipse(QRectF(11, 13, 10, 10));
    } else {
        for (const QPointF& grape : {QPointF(10, 10), QPointF(18, 10), QPointF(26, 10), QPointF(14, 17), QPointF(22, 17),
                                     QPointF(18, 24)})
            c.p.drawEllipse(grape, 3.6, 3.6);
    }
    QFont font(u"DejaVu Sans"_s);
    font.setBold(true);
    // In pixels, so the size is in picture units and does not depend on the printer's resolution.
    font.setPixelSize(18);
    // The name fills the plate beside the sign, however long.
    const QRectF room(30, 0, 56, 36);
    // Measured at full size. Only a name wider than the 56 units of room is shrunk, evenly in both
    // directions: one of 70 is scaled by 0.8. A shorter name keeps its size and is centred.
    const double width = QFontMetricsF(font).horizontalAdvance(name);
    c.p.save();
    c.p.translate(room.center());
    if (width > room.width())
        c.p.scale(room.width() / width, room.width() / width);
    c.p.setFont(font);
    c.p.setPen(Qt::white);
    c.p.drawText(QRectF(-width / 2, -18, width, 36), Qt::AlignCenter, name);
    c.p.restore();
}

void certificate(Canvas& c)
{
    c.pen(kLeaf, 2.5);
    c.p.setBrush(Qt::white);
    c.p.drawEllipse(QRectF(2, 2, 36, 36));
    c.pen(kLeaf, 1.0);
    c.p.drawEllipse(QRectF(6, 6, 28, 28));
    c.pen(kLeaf, 3.5);
    QPainterPath tick;
    tick.moveTo(12, 21);
    tick.lineTo(18, 27);
    tick.lineTo(29, 13);
    // Without this the white brush would fill the tick, as a path is filled as if its ends were
    // joined.
    c.p.setBrush(Qt::NoBrush);
    c.p.drawPath(tick);
}

void ohne(Canvas& c)
{
    QPolygonF hexagon;
    for (const QPointF& point : {QPointF(25, 1), QPointF(47, 13), QPointF(47, 37), QPointF(25, 49), QPointF(3, 37),
                                 QPointF(3, 13)})
        hexagon << point;
    c.pen(kLeaf, 2.5);
    c.p.setBrush(Qt::white);
    c.p.drawPolygon(hexagon);
    QFont font(u"DejaVu Sans"_s);
    font.setBold(true);
    font.setPixelSize(14);
    c.p.setFont(font);
    c.p.setPen(kLeaf);
    c.p.drawText(QRectF(3, 10, 44, 30), Qt::AlignCenter, u"ohne"_s);
}
} // namespace

// The picture is captured by value, so the callable can outlive this call; nothing is drawn until
// it runs. A value with no case below leaves the painter untouched.
TReportPaint::Painter LabelPicture(TLabelPicture picture)
{
    return [picture](QPainter& painter, const QRectF& rect) {
        switch (picture) {
        case TLabelPicture::KvrLogo:
        case TLabelPicture::BorecLogo:
        case TLabelPicture::VinskLogo: {
            Canvas c(painter, rect, {90, 36});
            const bool kvr = picture == TLabelPicture::KvrLogo;
            const bool borec = picture == TLabelPicture::BorecLogo;
            logo(c, kvr ? u"KVR"_s : borec ? u"BOREC"_s : u"VINSK"_s,
                 kvr ? QColor(30, 110, 60) : borec ? QColor(225, 110, 20) : QColor(110, 40, 120), picture);
            break;
        }
        case TLabelPicture::RedPepper:
        case TLabelPicture::YellowPepper:
        case TLabelPicture::OrangePepper: {
            Canvas c(painter, rect, {40, 50});
            bellPepper(c, {0, 0},
                       picture == TLabelPicture::RedPepper      ? QColor(205, 30, 30)
                       : picture == TLabelPicture::YellowPepper ? QColor(245, 200, 20)
                                                                : QColor(240, 125, 20));
            break;
        }
        case TLabelPicture::BicolourPepper: {
            Canvas c(painter, rect, {70, 50});
            bellPepper(c, {0, 0}, QColor(205, 30, 30));
            // Starts 30 units across, so it overlaps the red one by 10 and ends at the box's 70.
            bellPepper(c, {30, 0}, QColor(245, 200, 20));
            break;
        }
        case TLabelPicture::TricolourPepper: {
            Canvas c(painter, rect, {90, 50});
            // The outer two are smaller and set 4 lower, so all three stand on one base: 4 + 50 x
            // 0.92 = 50. The yellow one comes last to stand in front.
            bellPepper(c, {0, 4}, QColor(205, 30, 30), 0.92);
            bellPepper(c, {50, 4}, QColor(60, 150, 50), 0.92);
            bellPepper(c, {25, 0}, QColor(245, 200, 20));
            break;
        }
        case TLabelPicture::RamiroPepper: {
            Canvas c(painter, rect, {90, 46});
            ramiro(c);
            break;
        }
        case TLabelPicture::Radish: {
            Canvas c(painter, rect, {50, 60});
            radish(c);
            break;
        }
        case TLabelPicture::Tomato: {
            Canvas c(painter, rect, {50, 50});
            tomato(c);
            break;
        }
        case TLabelPicture::Melon: {
            Canvas c(painter, rect, {60, 50});
            melon(c);
            break;
        }
        case TLabelPicture::Certificate: {
            Canvas c(painter, rect, {40, 40});
            certificate(c);
            break;
        }
        case TLabelPicture::Ohne: {
            Canvas c(painter, rect, {50, 50});
            ohne(c);
            break;
        }
        }
    };
}
