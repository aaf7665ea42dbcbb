#include "placement.h"

#include "../session/globals.h"
#include "../session/mainfrmbase.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
// A title bar this high, and this much of its width, must be on a screen to be caught.
constexpr int kTitleHeight = 24;
constexpr int kTitleWidth = 100;

QRect barOfMainWindow()
{
    return MainFrm ? MainFrm->barGeometry() : QRect();
}

QScreen* screenOfMainWindow()
{
    const QRect bar = barOfMainWindow();
    if (!bar.isEmpty())
        if (QScreen* s = QGuiApplication::screenAt(bar.center()))
            return s;
    return QGuiApplication::primaryScreen();
}
} // namespace

bool WindowPlaceUsable(const QRect& frame)
{
    const QRect bar = barOfMainWindow();
    if (!bar.isEmpty() && frame.top() <= bar.bottom())
        return false;
    const QRect title(frame.left(), frame.top(), std::min(frame.width(), kTitleWidth), kTitleHeight);
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* s) { return s->availableGeometry().contains(title); });
}

QPoint CentredBelowBar(const QSize& size)
{
    const QScreen* screen = screenOfMainWindow();
    QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect bar = barOfMainWindow();
    if (!bar.isEmpty() && bar.bottom() >= room.top() && bar.bottom() < room.bottom())
        room.setTop(bar.bottom() + 1);
    // A window taller than the room keeps its title bar in it.
    const int left = room.left() + std::max(0, (room.width() - size.width()) / 2);
    const int top = room.top() + std::max(0, (room.height() - size.height()) / 2);
    return {left, top};
}
