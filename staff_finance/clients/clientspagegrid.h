// The grid of one page of the clients screen: the grid base without bars of its own, the
// screen's writes and picker for its rows, and Esc closing the screen.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QStringList>
#include <functional>

class QKeyEvent;
class QTableView;
class TClientsFrm;
class TField;

class TClientsPageGrid final : public TTvBasicGridFrm {
public:
    TClientsPageGrid(TTvADOConnection& connection, const QString& gridName, TClientsFrm& owner);
    using TTvBasicGridFrm::addColumn;
    using TTvBasicGridFrm::setDataSet;

    std::function<void(TTvADODataSet& rows, bool inserting)> write;
    std::function<void(TTvADODataSet& rows)> remove;
    std::function<void()> pick;
    QStringList pickColumns;   // double-click and Enter there run the picker
    bool checkRequired = true;

    // Enter alone: a picker column's key.
    static bool isEnter(const QKeyEvent& event);
    // The field of the grid column a mouse event is over.
    static const TField* fieldUnder(const QTableView& grid, const QEvent& event);

    void dbGrid1EditButtonClick() override;
    // An edit in progress is written, as the screen closes.
    void postPending();

protected:
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override { write(rows, inserting); }
    void removeRow(TTvADODataSet& rows) override { remove(rows); }
    bool FormKeyDown(QKeyEvent& event) override;
    bool dbGrid1KeyDown(QKeyEvent& event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onPickColumn() const;

    TClientsFrm& m_owner;
};
