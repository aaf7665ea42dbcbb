/*
 * Paints the hub's pictures as vector drawings and gathers them into icons. A drawing function
 * gets a painter already scaled to the 64 x 64 grid, so it works in grid units and knows nothing
 * of the pixel size. payrollIcon chooses the drawing and iconOf runs it for a fixed list of sizes;
 * drawnIcon opens the same path to drawings from elsewhere. The small shape helpers leave their
 * pen and brush set on the painter, so a drawing sets its own again before its next shape. Nothing
 * is cached: an icon is painted anew at every call.
 */
#include "payrollicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {
constexpr int kSide = 64;   // drawn on a 64 x 64 grid, scaled for each size

using Drawing = std::function<void(QPainter&)>;

// The drawing runs five times, once per size, so it must give the same picture at every run.
// Painting at the real size, instead of shrinking one large pixmap, keeps the small icons sharp.
QIcon iconOf(const Drawing& draw)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        // A new QPixmap holds undefined pixels, so it is cleared before anything is painted.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // At size 16 the factor is 0.25, so a pen of width 3 comes out 0.75 pixels wide. Without
        // the qreal cast the integer division would give 0 for sizes below 64.
        p.scale(qreal(size) / kSide, qreal(size) / kSide);
        draw(p);
        // Painting must be finished before the icon takes the pixmap.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The width is in grid units and shrinks with the picture.
QPen outline(const QColor& c, qreal width = 3) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Leaves the edge pen and the white brush on the painter; a caller that goes on to draw something
// else sets its own.
void sheet(QPainter& p, const QRectF& at, const QColor& edge)
{
    p.setPen(outline(edge, 2.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(at, 3, 3);
}

void timeSheet(QPainter& p)
{
    sheet(p, QRectF(10, 4, 44, 56), QColor(40, 90, 150));
    p.setPen(outline(QColor(150, 180, 210), 2));
    for (int y = 18; y <= 50; y += 8)
        p.drawLine(QPointF(14, y), QPointF(50, y));
    for (int x : {24, 38})
        p.drawLine(QPointF(x, 12), QPointF(x, 54));
    // The heading band comes last because it covers the tops of the column lines: they start at y
    // 12 and the band reaches down to 14. With no pen it has no border.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 190));
    p.drawRect(QRectF(12, 6, 40, 8));
}

void calendarFrame(QPainter& p, const QColor& band)
{
    sheet(p, QRectF(6, 10, 52, 48), QColor(90, 90, 100));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRect(QRectF(8, 12, 48, 10));
    // The two binding rings run from y 6 to 16, over the band that starts at 12, so they are drawn
    // after it.
    p.setPen(outline(QColor(90, 90, 100), 3));
    p.drawLine(QPointF(18, 6), QPointF(18, 16));
    p.drawLine(QPointF(46, 6), QPointF(46, 16));
}

void daysOff(QPainter& p)
{
    calendarFrame(p, QColor(210, 70, 60));
    p.setPen(outline(QColor(220, 150, 20), 2.5));
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QRectF(22, 30, 20, 20));
    // Eight rays, 45 degrees apart, around (32, 40), the centre of the sun's disc of radius 10;
    // they run from 13 to 16 units out. Save and restore keep the shifts and turns from adding up
    // from ray to ray.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(32, 40);
        p.rotate(45 * i);
        p.drawLine(QPointF(13, 0), QPointF(16, 0));
        p.restore();
    }
}

// The inner ring lies 5 units inside the edge, so `at` must be more than 10 units wide and high.
void coin(QPainter& p, const QRectF& at)
{
    p.setPen(outline(QColor(170, 120, 10), 2.5));
    p.setBrush(QColor(245, 195, 50));
    p.drawEllipse(at);
    p.setPen(outline(QColor(190, 140, 20), 2));
    p.drawEllipse(at.adjusted(5, 5, -5, -5));
}

void advances(QPainter& p)
{
    p.setPen(outline(QColor(30, 110, 50), 2.5));
    p.setBrush(QColor(120, 190, 110));
    p.drawRoundedRect(QRectF(4, 12, 44, 26), 3, 3);
    p.setBrush(QColor(170, 220, 160));
    p.drawEllipse(QRectF(18, 17, 16, 16));
    // Drawn last, so the coin covers the lower right corner of the banknote.
    coin(p, QRectF(30, 30, 28, 28));
}

void salaries(QPainter& p)
{
    // The pile grows upwards: the tops lie at 46, 37, 28 and 19. A step of 9 under a height of 10
    // makes neighbours overlap by one unit.
    for (int i = 0; i < 4; ++i) {
        p.setPen(outline(QColor(170, 120, 10), 2.5));
        p.setBrush(QColor(245, 195, 50));
        p.drawRoundedRect(QRectF(6, 46 - 9 * i, 30, 10), 5, 5);
    }
    coin(p, QRectF(30, 20, 30, 30));
    p.setPen(outline(QColor(150, 100, 0), 3));
    p.drawLine(QPointF(45, 28), QPointF(45, 42));
}

void report(QPainter& p)
{
    p.setPen(outline(QColor(70, 70, 80), 2.5));
    p.setBrush(QColor(200, 200, 210));
    p.drawRoundedRect(QRectF(4, 22, 56, 24), 4, 4);
    // The body spans y 22 to 46; both sheets are painted over its edges, so they seem to pass
    // through it.
    sheet(p, QRectF(16, 4, 32, 22), QColor(70, 70, 80));
    sheet(p, QRectF(16, 38, 32, 22), QColor(70, 70, 80));
    p.setPen(outline(QColor(120, 120, 130), 2));
    for (int y = 46; y <= 54; y += 4)
        p.drawLine(QPointF(21, y), QPointF(43, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 170, 80));
    p.drawEllipse(QRectF(50, 27, 5, 5));
}

void twoSheets(QPainter& p)
{
    sheet(p, QRectF(6, 4, 32, 40), QColor(90, 110, 140));
    sheet(p, QRectF(24, 20, 32, 40), QColor(40, 90, 150));
    p.setPen(outline(QColor(150, 180, 210), 2));
    for (int y = 30; y <= 50; y += 7)
        p.drawLine(QPointF(29, y), QPointF(51, y));
}

// The face shared by both clock pictures: centre (32, 32), radius 26, with twelve marks 30 degrees
// apart.
void clockFace(QPainter& p, const QColor& rim)
{
    p.setPen(outline(rim, 3));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6, 6, 52, 52));
    p.setPen(outline(QColor(60, 60, 70), 3));
    p.drawLine(QPointF(32, 32), QPointF(32, 15));
    p.drawLine(QPointF(32, 32), QPointF(44, 38));
    p.setPen(outline(QColor(60, 60, 70), 2));
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(32, 32);
        p.rotate(30 * i);
        p.drawLine(QPointF(0, -22), QPointF(0, -19));
        p.restore();
    }
}

void attendanceClock(QPainter& p)
{
    clockFace(p, QColor(40, 90, 150));
}

void diary(QPainter& p)
{
    p.setPen(outline(QColor(100, 60, 20), 2.5));
    p.setBrush(QColor(170, 110, 50));
    p.drawRoundedRect(QRectF(10, 4, 42, 56), 4, 4);
    p.setBrush(QColor(250, 245, 230));
    p.drawRect(QRectF(18, 10, 30, 44));
    p.setPen(outline(QColor(160, 150, 130), 2));
    for (int y = 20; y <= 46; y += 7)
        p.drawLine(QPointF(22, y), QPointF(44, y));
    p.setPen(outline(QColor(200, 40, 40), 3));
    p.drawLine(QPointF(40, 4), QPointF(40, 18));
}

void roundedClock(QPainter& p)
{
    clockFace(p, QColor(40, 140, 90));
    p.setPen(outline(QColor(220, 120, 20), 4));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this arc
    // runs from 30 to 150 degrees. Its right end is near (58, 17), where the arrowhead below is
    // placed.
    p.drawArc(QRectF(2, 2, 60, 60), 30 * 16, 120 * 16);
    p.setBrush(QColor(220, 120, 20));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(52, 6), QPointF(60, 18), QPointF(47, 18)}));
}

void trash(QPainter& p)
{
    p.setPen(outline(QColor(120, 30, 30), 2.5));
    p.setBrush(QColor(210, 80, 70));
    QPainterPath bin;
    bin.moveTo(14, 18);
    bin.lineTo(50, 18);
    bin.lineTo(46, 60);
    bin.lineTo(18, 60);
    bin.closeSubpath();
    p.drawPath(bin);
    p.drawRoundedRect(QRectF(8, 10, 48, 8), 2, 2);
    p.drawRect(QRectF(26, 4, 12, 6));
    p.setPen(outline(QColor(250, 200, 190), 2.5));
    for (int x : {24, 32, 40})
        p.drawLine(QPointF(x, 26), QPointF(x, 52));
}

void calculator(QPainter& p)
{
    p.setPen(outline(QColor(50, 50, 60), 2.5));
    p.setBrush(QColor(90, 95, 110));
    p.drawRoundedRect(QRectF(10, 4, 44, 56), 5, 5);
    p.setBrush(QColor(190, 230, 190));
    p.drawRect(QRectF(16, 10, 32, 12));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The last key, at the lower right, is the orange one.
            p.setBrush(column == 2 && row == 2 ? QColor(240, 150, 40) : QColor(230, 230, 235));
            p.drawRoundedRect(QRectF(16 + 11 * column, 28 + 10 * row, 9, 7), 1.5, 1.5);
        }
    }
}
} // namespace

// `draw` must hold a function: calling an empty std::function throws.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw)
{
    return iconOf(draw);
}

// The switch has no default, so a new enumerator needs its own case here; a value without one
// falls through to a null icon.
QIcon payrollIcon(PayrollIcon icon)
{
    switch (icon) {
    case PayrollIcon::TimeSheet: return iconOf(timeSheet);
    case PayrollIcon::DaysOff: return iconOf(daysOff);
    case PayrollIcon::Advances: return iconOf(advances);
    case PayrollIcon::Salaries: return iconOf(salaries);
    case PayrollIcon::Report: return iconOf(report);
    case PayrollIcon::Copy: return iconOf(twoSheets);
    case PayrollIcon::Clock: return iconOf(attendanceClock);
    case PayrollIcon::Diary: return iconOf(diary);
    case PayrollIcon::Round: return iconOf(roundedClock);
    case PayrollIcon::Delete: return iconOf(trash);
    case PayrollIcon::Calculator: return iconOf(calculator);
    }
    return {};
}
