// The grid of one page of the clients screen: the grid base without bars of its own, the
// screen's writes and picker for its rows, and Esc closing the screen.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <functional>

class QKeyEvent;
class TClientsFrm;

class TClientsPageGrid final : public TTvBasicGridFrm {
public:
    TClientsPageGrid(TTvADOConnection& connection, const QString& gridName, TClientsFrm& owner);
    using TTvBasicGridFrm::addColumn;
    using TTvBasicGridFrm::setDataSet;

    std::function<void(TTvADODataSet& rows, bool inserting)> write;
    std::function<void(TTvADODataSet& rows)> remove;
    std::function<void()> pick;   // Enter and a double click on a cell
    bool checkRequired = true;

    void dbGrid1EditButtonClick() override;
    // An edit in progress is written, as the screen closes.
    void postPending();

protected:
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override { write(rows, inserting); }
    void removeRow(TTvADODataSet& rows) override { remove(rows); }
    bool FormKeyDown(QKeyEvent& event) override;

private:
    TClientsFrm& m_owner;
};
