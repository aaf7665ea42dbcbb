#include "clientspagegrid.h"
#include "clientsfrm.h"

#include "framework/db/datasetmodel.h"
#include "framework/ui/questions.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

bool TClientsPageGrid::isEnter(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && event.modifiers() == Qt::NoModifier;
}

const TField* TClientsPageGrid::fieldUnder(const QTableView& grid, const QEvent& event)
{
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    const QModelIndex at = grid.indexAt(mouse.position().toPoint());
    const auto* model = qobject_cast<const TDataSetModel*>(grid.model());
    return model && at.isValid() ? model->fieldAt(at.column()) : nullptr;
}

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
    if (TTvADODataSet* rows = DS1(); rows && rows->Active() && (rows->State() == dsEdit || rows->State() == dsInsert))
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

bool TClientsPageGrid::dbGrid1KeyDown(QKeyEvent& event)
{
    if (isEnter(event) && onPickColumn()) {
        dbGrid1EditButtonClick();
        return true;
    }
    return TTvBasicGridFrm::dbGrid1KeyDown(event);
}

bool TClientsPageGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbGrid1()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const TField* f = fieldUnder(*dbGrid1(), *event);
        if (f && pickColumns.contains(f->fieldName())) {
            dbGrid1()->setCurrentIndex(dbGrid1()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
            runGuarded([this] { dbGrid1EditButtonClick(); });
            return true;
        }
    }
    return TTvBasicGridFrm::eventFilter(watched, event);
}

bool TClientsPageGrid::onPickColumn() const
{
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    return f && pickColumns.contains(f->fieldName());
}
