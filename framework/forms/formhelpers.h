// Small pieces the base screens share.
#pragma once

#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../ui/icons.h"

#include <QString>
#include <QStyle>
#include <QToolButton>

namespace FormHelpers {
// The interface language; Hebrew before start-up has set one.
inline int language() { return Lang < 1 ? 1 : Lang; }
// The logged-in account, -1 when there is no main window.
inline int userCode() { return MainFrm ? MainFrm->UserCode : -1; }

// A toolbar button of the list screens: named, with its hint and its picture.
inline QToolButton* toolButton(QWidget* parent, const QString& name, const QString& hint, VornIcon icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(vornIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(39, 39);
    return button;
}

// A day screen's previous-day or next-day button: named, with its hint and the style's arrow.
inline QToolButton* dayButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon, nullptr, parent));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}
} // namespace FormHelpers
