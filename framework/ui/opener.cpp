#include "opener.h"

#include <QDesktopServices>

namespace {
struct DesktopOpener final : OpenerSeam {
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};
DesktopOpener desktopOpener;
OpenerSeam* current = nullptr;
} // namespace

OpenerSeam& opener()
{
    return current ? *current : desktopOpener;
}

void setOpener(OpenerSeam* seam)
{
    current = seam;
}
