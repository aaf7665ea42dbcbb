// The main window's own pictures, drawn at run time so they stay sharp at any size.
#pragma once

#include <QIcon>

enum class ShellIcon { Connect, Exit, DiaryAdd, ProductsOrders, Send, Bank, SprayInstructions, GrowersPortal };

// The connect icon has two states: off (not connected) and on (connected).
QIcon shellIcon(ShellIcon icon);
