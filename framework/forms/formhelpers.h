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
// A printer, drawn: the fonts at hand have no printer sign.
inline QIcon printerIcon()
{
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 2.5, 9, 7));                 // the paper going in
    p.setBrush(QColor(120, 130, 145));
    p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8), 1.5, 1.5);   // the body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 14.5, 11, 7));                // the page coming out
    p.drawLine(QPointF(8.5, 17), QPointF(15.5, 17));
    p.drawLine(QPointF(8.5, 19.5), QPointF(14, 19.5));
    p.setBrush(QColor(90, 200, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(18.5, 11.8), 1, 1);
    return QIcon(picture);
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
