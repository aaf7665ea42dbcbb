// The pictures of the screens' buttons: the desktop's icon theme where it has them, else the
// program's own (resources/icons), so no button depends on a glyph that some fonts lack.
#pragma once

#include <QGuiApplication>
#include <QIcon>

enum class VornIcon {
    Close, First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh,
    Columns, Export, Print, Search, Warning,
};

// The arrows point the way the records run: in a right-to-left screen the first record is at
// the right.
QIcon vornIcon(VornIcon icon, Qt::LayoutDirection direction = QGuiApplication::layoutDirection());
