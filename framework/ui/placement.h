// Where a screen's window may stand: on a screen, and below the main window's menus and panel.
#pragma once

#include <QRect>
#include <QSize>

// True when a window whose frame starts at `frame.topLeft()` with `frame.size()` shows its title
// bar on one of the screens, below the main window's bar.
bool WindowPlaceUsable(const QRect& frame);
// The top-left corner of a window of `size` centred in the room below the main window's bar.
QPoint CentredBelowBar(const QSize& size);
