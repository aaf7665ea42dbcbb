/*
 * Draws the picture from thick round-capped strokes: a blue plus centred on (32, 20) and a red
 * minus at height 52, which leaves 16 units between the plus's foot at 36 and the minus.
 */
#include "bankicons.h"

#include "staff_finance/payroll/payrollicons.h"

#include <QPainter>

QIcon changeSignIcon()
{
    return drawnIcon([](QPainter& p) {
        p.setPen(QPen(QColor(30, 70, 200), 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 20), QPointF(50, 20));
        p.drawLine(QPointF(32, 4), QPointF(32, 36));
        p.setPen(QPen(QColor(210, 30, 30), 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 52), QPointF(50, 52));
    });
}
