/*
 * Turns a button's picture into a theme icon name and loads that name from the desktop theme or,
 * failing that, from the program's own PNG files. Right-to-left screens are handled in the choice
 * of name, so both sources turn their arrows alike.
 */
#include "icons.h"

using namespace Qt::StringLiterals;

namespace {
// The freedesktop names; our own pictures carry the same names.
QString themeName(VornIcon icon, Qt::LayoutDirection direction)
{
    const bool mirrored = direction == Qt::RightToLeft;
    switch (icon) {
    case VornIcon::Close: return u"window-close"_s;
    // On a right-to-left screen First takes the picture of go-last, whose arrow points right, to
    // where the first record is. Pictures other than the four arrows ignore the direction.
    case VornIcon::First: return mirrored ? u"go-last"_s : u"go-first"_s;
    case VornIcon::Prior: return mirrored ? u"go-next"_s : u"go-previous"_s;
    case VornIcon::Next: return mirrored ? u"go-previous"_s : u"go-next"_s;
    case VornIcon::Last: return mirrored ? u"go-first"_s : u"go-last"_s;
    case VornIcon::Insert: return u"list-add"_s;
    case VornIcon::Delete: return u"list-remove"_s;
    case VornIcon::Edit: return u"document-edit"_s;
    case VornIcon::Post: return u"document-save"_s;
    case VornIcon::Cancel: return u"process-stop"_s;
    case VornIcon::Refresh: return u"view-refresh"_s;
    case VornIcon::Columns: return u"view-columns"_s;
    case VornIcon::Export: return u"x-office-spreadsheet"_s;
    case VornIcon::Print: return u"document-print"_s;
    case VornIcon::Search: return u"edit-find"_s;
    case VornIcon::Warning: return u"dialog-warning"_s;
    }
    // Every enumerator has its case above. With no default branch, a compiler can warn when a new
    // one is added without a name.
    return {};
}

QIcon ownIcon(const QString& name)
{
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addFile(u":/icons/%1-%2.png"_s.arg(name).arg(size), QSize(size, size));
    return icon;
}
} // namespace

QIcon vornIcon(VornIcon icon, Qt::LayoutDirection direction)
{
    const QString name = themeName(icon, direction);
    return QIcon::fromTheme(name, ownIcon(name));
}
