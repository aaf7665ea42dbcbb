#include "listscreens.h"

#include "framework/db/adodataset.h"
#include "framework/forms/tvbasicgridfrm.h"
#include "framework/session/globals.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace FinanceLists {

void reopenDetached(TTvADODataSet& list, TTvADOConnection& connection)
{
    list.Close();
    list.setConnection(&connection);
    auto detach = qScopeGuard([&] { list.setConnection(nullptr); });
    list.Open();
}

void reopenIfOpen(TTvADODataSet* list)
{
    if (!list || !list->Active())
        return;
    list->Close();
    list->Open();
}

void filterActive(TDataSet& list, bool activeOnly)
{
    if (!activeOnly) {
        list.setFiltered(false);
        return;
    }
    list.setFilter(u"Active = 1"_s);
    list.setFiltered(false);
    list.setFiltered(true);
}

QComboBox* addFilterBox(TTvBasicGridFrm& screen, const QStringList& items)
{
    QWidget* panel = screen.bPannel();
    screen.btnCommit()->hide();
    screen.btnRollBack()->hide();
    auto* box = new QComboBox(panel);
    box->setObjectName(u"cmbFilter"_s);
    box->addItems(items);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMinimumWidth(160);
    // The layout mirrors itself: 10 pixels from the left edge in a left-to-right window.
    auto* row = static_cast<QHBoxLayout*>(panel->layout());
    row->setContentsMargins(10, 0, 10, 0);
    row->insertWidget(0, box);
    panel->show();
    return box;
}

int titleTag(int messageNumber)
{
    return Lang > 1 ? messageNumber : 0;
}

void fitToScreenWidth(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = window.frameGeometry().size() - window.size();
    const int height = std::min(window.height(), area.height() - frame.height());
    window.resize(area.width() - frame.width(), height);
    window.move(area.x(), std::clamp(window.y(), area.y(), std::max(area.y(), area.bottom() - height - frame.height())));
}
} // namespace FinanceLists
