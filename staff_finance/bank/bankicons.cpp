#include "bankicons.h"

#include "staff_finance/payroll/payrollicons.h"

#include <QPainter>

namespace {
QPen stroke(const QColor& colour, qreal width) { return QPen(colour, width, Qt::SolidLine, Qt::RoundCap); }

// A green plus over a line of the diary.
void addLine(QPainter& p)
{
    p.setPen(QPen(QColor(90, 90, 100), 2.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 36, 56, 20), 3, 3);
    p.setPen(stroke(QColor(30, 140, 60), 8));
    p.drawLine(QPointF(32, 6), QPointF(32, 30));
    p.drawLine(QPointF(20, 18), QPointF(44, 18));
}

// Plus over minus: the amount turns its sign.
void changeSign(QPainter& p)
{
    p.setPen(stroke(QColor(30, 70, 200), 7));
    p.drawLine(QPointF(14, 20), QPointF(50, 20));
    p.drawLine(QPointF(32, 4), QPointF(32, 36));
    p.setPen(stroke(QColor(210, 30, 30), 7));
    p.drawLine(QPointF(14, 52), QPointF(50, 52));
}
} // namespace

QIcon bankIcon(BankIcon icon)
{
    switch (icon) {
    case BankIcon::AddLine: return drawnIcon(addLine);
    case BankIcon::ChangeSign: return drawnIcon(changeSign);
    }
    return {};
}
