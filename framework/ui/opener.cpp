/*
 * Picks the opener in force at each call: the one from setOpener, else the one from
 * setDefaultOpener, else the desktop's, so clearing an override uncovers the next.
 */
#include "opener.h"

#include <QDesktopServices>

namespace {
struct DesktopOpener final : OpenerSeam {
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};
DesktopOpener desktopOpener;
OpenerSeam* current = nullptr;
} // namespace

static OpenerSeam* fallback = nullptr;

OpenerSeam& opener()
{
    if (current)
        return *current;
    return fallback ? *fallback : desktopOpener;
}

void setDefaultOpener(OpenerSeam* seam)
{
    fallback = seam;
}

void setOpener(OpenerSeam* seam)
{
    current = seam;
}
