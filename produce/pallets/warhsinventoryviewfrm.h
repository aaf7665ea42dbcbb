// The grower sees the pallets in stock in one of its warehouses at a marketer, as the marketer's
// Quorvane system holds them, and prints the list.
#pragma once

#include "framework/forms/tvbasiccxgridfrm.h"

#include <memory>

class TData;
class TLookupCombo;
class TTvADODataSet;

class TWarhsInventoryViewFrm final : public TTvBasicCXGridFrm {
    Q_OBJECT
public:
    // A new window on the data module for every command.
    static TWarhsInventoryViewFrm* CreateForMarketer(QWidget* AOwner, int MarketerCode);
    TWarhsInventoryViewFrm(TData& data, int marketerCode, QWidget* parent = nullptr);
    ~TWarhsInventoryViewFrm() override;

    const int MarketerCode;
    // The warehouse chosen; 0 while the grower has none at the marketer.
    int warehouse() const { return m_warehouse; }

    TTvADODataSet& Qry1() { return *m_qry1; }
    TTvADODataSet& ToWarhsQry() { return *m_toWarhsQry; }
    TLookupCombo* cmbWarhs() const { return m_cmbWarhs; }

    // Handlers.
    void cmbWarhsChange();
    void PrintBtnClick();
    // Asks the service to copy the warehouse's stock into the buffer the list reads.
    void RefreshQuorvaneInventory();

protected:
    void FormCreate() override;

private:
    void declareLists();
    void reopenStock();

    TData& m_data;
    int m_warehouse = 0;
    std::unique_ptr<TTvADODataSet> m_toWarhsQry;
    std::unique_ptr<TTvADODataSet> m_qry1;
    TLookupCombo* m_cmbWarhs = nullptr;
};
