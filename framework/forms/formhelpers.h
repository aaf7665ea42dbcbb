// Small pieces the base screens share.
#pragma once

#include "../session/globals.h"
#include "../session/mainfrmbase.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QToolButton>

namespace FormHelpers {
// The interface language; Hebrew before start-up has set one.
inline int language() { return Lang < 1 ? 1 : Lang; }
// The logged-in account, -1 when there is no main window.
inline int userCode() { return MainFrm ? MainFrm->UserCode : -1; }

// A toolbar button of the list screens: named, with its hint and a text glyph.
inline QToolButton* toolButton(QWidget* parent, const QString& name, const QString& hint, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setText(text);
    button->setFixedSize(39, 39);
    return button;
}

// A printer with a sheet coming out, drawn: the fonts at hand have no printer sign.
inline QIcon printerIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 9));
    p.setBrush(QColor(120, 130, 145));
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(12, 23), QPointF(20, 23));
    p.drawLine(QPointF(12, 26), QPointF(18, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 200, 90));
    p.drawEllipse(QPointF(25, 15), 1.5, 1.5);
    return QIcon(pixmap);
}

// The print button of a list screen.
inline QToolButton* printButton(QWidget* parent, const QString& hint)
{
    QToolButton* button = toolButton(parent, QStringLiteral("PrintBtn"), hint, QString());
    button->setIcon(printerIcon());
    button->setIconSize(QSize(24, 24));
    return button;
}
} // namespace FormHelpers
