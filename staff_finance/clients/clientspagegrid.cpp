#include "clientspagegrid.h"
#include "clientsfrm.h"

#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

TClientsPageGrid::TClientsPageGrid(TTvADOConnection& connection, const QString& gridName, TClientsFrm& owner)
    : TTvBasicGridFrm(connection, gridName, &owner), m_owner(owner)
{
    setWindowFlags(Qt::Widget);
    findChild<QWidget*>(u"Panel1"_s)->hide();
    findChild<QWidget*>(u"StatusBar1"_s)->hide();
    // The grid sits in the screen's page: no frame or tab of its own around it.
    auto* pages = findChild<QTabWidget*>(u"Pages"_s);
    pages->tabBar()->hide();
    pages->setDocumentMode(true);
    // Only the grid keeps a name: the others are the screen's own.
    for (QObject* child : findChildren<QObject*>())
        if (child != dbGrid1())
            child->setObjectName(QString());
    dbGrid1()->setObjectName(gridName);
}

void TClientsPageGrid::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    if (pick)
        pick();
}

void TClientsPageGrid::postPending()
{
    commitEditor();
    if (TTvADODataSet* rows = DS1(); rows && rows->isEditing())
        rows->Post();
}

bool TClientsPageGrid::beforePost(TTvADODataSet& rows)
{
    return !checkRequired || TTvBasicGridFrm::beforePost(rows);
}

bool TClientsPageGrid::FormKeyDown(QKeyEvent& event)
{
    if (event.key() != Qt::Key_Escape)
        return TTvBasicGridFrm::FormKeyDown(event);
    postPending();
    m_owner.close();
    return true;
}
