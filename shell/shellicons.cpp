/*
 * Paints the main window's icons with vector drawing calls instead of loading image files. Each
 * drawing function works in the same 64 by 64 coordinates and knows nothing of the final size.
 * render scales the painter and runs one drawing into a pixmap, iconOf collects the sizes into an
 * icon, and shellIcon picks the drawing for a value of the enum. Within a drawing the order of
 * calls matters, because later shapes cover earlier ones and the pen and brush stay set until
 * changed.
 */
#include "shellicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {
constexpr int kSide = 64;   // drawn on a 64 x 64 grid, scaled for each size

using Drawing = std::function<void(QPainter&)>;

QPixmap render(const Drawing& draw, int size)
{
    // A new pixmap's contents are undefined, so it must be filled before painting, or the
    // uncovered corners would show garbage.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // For size 16 the factor is 0.25: a shape 28 units wide comes out 7 pixels wide, and a pen of
    // width 3 shrinks to 0.75.
    p.scale(qreal(size) / kSide, qreal(size) / kSide);
    draw(p);
    return pixmap;
}

QIcon iconOf(const Drawing& draw)
{
    QIcon icon;
    // QIcon scales a pixmap down when needed but not up, so a request between two sizes can be
    // served from a larger one.
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(render(draw, size));
    return icon;
}

QPen outline(const QColor& c, qreal width = 3) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Draws the can in the body colour and a round badge over its lower right corner, with a tick when
// connected and a cross when not.
void database(QPainter& p, const QColor& body, const QColor& status, bool connected)
{
    p.setPen(outline(body.darker(160), 2.5));
    p.setBrush(body);
    QPainterPath can;
    can.moveTo(8, 14);
    can.lineTo(8, 46);
    // Angles run counter-clockwise from three o'clock, so the arc starts at the left edge (8, 46),
    // passes the bottom and ends at (48, 46). The next line goes up from there.
    can.arcTo(8, 38, 40, 16, 180, 180);
    can.lineTo(48, 14);
    can.closeSubpath();
    p.drawPath(can);
    p.setBrush(body.lighter(130));
    // The lid spans y 6 to 22 and hides the straight top edge of the can at y 14.
    p.drawEllipse(QRectF(8, 6, 40, 16));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, unlike arcTo above, hence the factor 16. The half
    // arc is the seam around the can.
    p.drawArc(QRectF(8, 20, 40, 16), 180 * 16, 180 * 16);
    // The state badge.
    p.setPen(outline(Qt::white, 2.5));
    p.setBrush(status);
    p.drawEllipse(QRectF(34, 34, 28, 28));
    p.setPen(outline(Qt::white, 4));
    if (connected) {
        p.drawPolyline(QPolygonF({QPointF(41, 48), QPointF(46, 54), QPointF(55, 42)}));
    } else {
        p.drawLine(QPointF(42, 42), QPointF(54, 54));
        p.drawLine(QPointF(54, 42), QPointF(42, 54));
    }
}

void exitDoor(QPainter& p)
{
    p.setPen(outline(QColor(90, 55, 25), 2.5));
    p.setBrush(QColor(176, 116, 60));
    p.drawRect(QRectF(10, 6, 30, 52));
    p.setBrush(QColor(230, 190, 60));
    p.drawEllipse(QRectF(32, 30, 5, 5));
    // The arrow starts inside the door and is painted last, so it lies over the frame and points
    // out to the right.
    p.setPen(outline(QColor(200, 30, 30), 6));
    p.drawLine(QPointF(30, 32), QPointF(56, 32));
    p.drawPolyline(QPolygonF({QPointF(46, 21), QPointF(57, 32), QPointF(46, 43)}));
}

void notebookWithPlus(QPainter& p)
{
    p.setPen(outline(QColor(30, 100, 40), 2.5));
    p.setBrush(QColor(84, 170, 90));
    p.drawRoundedRect(QRectF(8, 6, 40, 52), 4, 4);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(15, 12, 29, 40));
    p.setPen(outline(QColor(150, 170, 150), 2));
    // Gives four ruled lines, at y 20, 28, 36 and 44. The badge drawn afterwards covers the ends
    // of the lower ones.
    for (int y = 20; y <= 44; y += 8)
        p.drawLine(QPointF(19, y), QPointF(40, y));
    p.setPen(outline(Qt::white, 2.5));
    p.setBrush(QColor(0, 120, 215));
    p.drawEllipse(QRectF(34, 34, 28, 28));
    p.setPen(outline(Qt::white, 4));
    p.drawLine(QPointF(48, 40), QPointF(48, 56));
    p.drawLine(QPointF(40, 48), QPointF(56, 48));
}

void clipboard(QPainter& p)
{
    p.setPen(outline(QColor(110, 75, 30), 2.5));
    p.setBrush(QColor(200, 150, 80));
    p.drawRoundedRect(QRectF(10, 8, 44, 52), 4, 4);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(16, 16, 32, 38));
    p.setBrush(QColor(120, 120, 130));
    p.setPen(outline(QColor(70, 70, 80), 2));
    p.drawRoundedRect(QRectF(22, 4, 20, 10), 3, 3);
    p.setPen(outline(QColor(40, 150, 60), 3));
    // Three rows, at y 24, 34 and 44. Each needs the green pen for its tick and the grey one for
    // its line, so the green pen is put back at the end of the body for the next row.
    for (int y = 24; y <= 44; y += 10) {
        p.drawPolyline(QPolygonF({QPointF(20, y), QPointF(23, y + 3), QPointF(28, y - 3)}));
        p.setPen(outline(QColor(120, 120, 120), 2.5));
        p.drawLine(QPointF(31, y), QPointF(44, y));
        p.setPen(outline(QColor(40, 150, 60), 3));
    }
}

void truck(QPainter& p)
{
    p.setPen(outline(QColor(20, 60, 120), 2.5));
    p.setBrush(QColor(60, 130, 210));
    p.drawRect(QRectF(4, 16, 34, 28));
    p.setBrush(QColor(240, 160, 40));
    // The sloping edge from (50, 24) to (60, 34) is the windscreen side, which makes the truck
    // face right.
    QPainterPath cab;
    cab.moveTo(38, 24);
    cab.lineTo(50, 24);
    cab.lineTo(60, 34);
    cab.lineTo(60, 44);
    cab.lineTo(38, 44);
    cab.closeSubpath();
    p.drawPath(cab);
    p.setBrush(QColor(200, 230, 255));
    p.drawRect(QRectF(42, 27, 8, 7));
    p.setBrush(QColor(50, 50, 50));
    p.setPen(outline(QColor(20, 20, 20), 2));
    // The wheels come after the body because they reach from y 40 to 52 and must cover its lower
    // edge at 44.
    p.drawEllipse(QRectF(10, 40, 12, 12));
    p.drawEllipse(QRectF(42, 40, 12, 12));
    p.setBrush(QColor(190, 190, 190));
    // Each hub shares its wheel's centre: (16, 46) for the left one and (48, 46) for the right
    // one.
    p.drawEllipse(QRectF(14, 44, 4, 4));
    p.drawEllipse(QRectF(46, 44, 4, 4));
}

void bank(QPainter& p)
{
    const QColor stone(235, 225, 200);
    p.setPen(outline(QColor(110, 90, 50), 2.5));
    p.setBrush(stone);
    p.drawPolygon(QPolygonF({QPointF(32, 4), QPointF(60, 20), QPointF(4, 20)}));
    p.drawRect(QRectF(6, 20, 52, 5));
    // The pillars mirror each other about x 32, the middle of the grid; the centre gap is a little
    // wider than the outer ones.
    for (int x : {10, 22, 36, 48})
        p.drawRect(QRectF(x, 27, 6, 22));
    p.drawRect(QRectF(4, 50, 56, 5));
    p.drawRect(QRectF(2, 55, 60, 5));
    p.setPen(outline(QColor(200, 150, 20), 2));
    p.setBrush(QColor(245, 200, 50));
    p.drawEllipse(QRectF(27, 9, 10, 9));
}

void spray(QPainter& p)
{
    p.setPen(outline(QColor(20, 90, 60), 2.5));
    p.setBrush(QColor(60, 170, 120));
    p.drawRoundedRect(QRectF(18, 26, 26, 34), 6, 6);
    p.setBrush(QColor(90, 90, 100));
    p.drawRect(QRectF(24, 14, 14, 12));
    p.drawRect(QRectF(12, 14, 14, 6));
    p.setBrush(QColor(255, 255, 255, 200));
    // No outline from here on, for the light strip on the bottle as well as for the drops.
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(22, 34, 6, 18));
    p.setBrush(QColor(70, 160, 230));
    // This form of drawEllipse takes a centre and two radii, so the drop at (3, 17) begins at x
    // 0.5, just inside the grid.
    for (const QPointF& at : {QPointF(6, 8), QPointF(3, 17), QPointF(7, 25), QPointF(12, 5)})
        p.drawEllipse(at, 2.5, 2.5);
}

void globe(QPainter& p)
{
    p.setPen(outline(QColor(20, 80, 140), 2.5));
    p.setBrush(QColor(90, 170, 230));
    p.drawEllipse(QRectF(6, 6, 52, 52));
    p.setBrush(QColor(90, 180, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(16, 14, 16, 12));
    p.drawEllipse(QRectF(30, 30, 18, 16));
    p.drawEllipse(QRectF(12, 34, 10, 8));
    // Without a brush the meridian ellipse leaves the land below it visible; a filled one would
    // cover it.
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(QColor(255, 255, 255, 170), 1.8));
    p.drawEllipse(QRectF(20, 6, 24, 52));
    p.drawLine(QPointF(6, 32), QPointF(58, 32));
    p.drawLine(QPointF(32, 6), QPointF(32, 58));
}
} // namespace

QIcon shellIcon(ShellIcon icon)
{
    switch (icon) {
    case ShellIcon::Connect: {
        QIcon both;
        for (int size : {16, 24, 32, 48, 64}) {
            // Both states go into one icon for each size. A checkable action or button then
            // changes the picture with its checked state, with no need to set another icon.
            both.addPixmap(render([](QPainter& p) { database(p, QColor(150, 160, 175), QColor(200, 50, 50), false); }, size),
                           QIcon::Normal, QIcon::Off);
            both.addPixmap(render([](QPainter& p) { database(p, QColor(120, 170, 220), QColor(40, 160, 70), true); }, size),
                           QIcon::Normal, QIcon::On);
        }
        return both;
    }
    case ShellIcon::Exit: return iconOf(exitDoor);
    case ShellIcon::DiaryAdd: return iconOf(notebookWithPlus);
    case ShellIcon::ProductsOrders: return iconOf(clipboard);
    case ShellIcon::Send: return iconOf(truck);
    case ShellIcon::Bank: return iconOf(bank);
    case ShellIcon::SprayInstructions: return iconOf(spray);
    case ShellIcon::GrowersPortal: return iconOf(globe);
    }
    // Reached only with a value outside the enum, and gives an empty icon. The switch has no
    // default, so compilers can warn when a new enum value has no case.
    return {};
}
