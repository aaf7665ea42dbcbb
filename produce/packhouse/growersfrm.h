// The user keeps the holdings the account handles: its own grower numbers and the external ones
// whose fruit its packhouse takes in, each under a parent holding.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class TData;

class TGrowersFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TGrowersFrm(TData& data, QWidget* parent = nullptr);
    ~TGrowersFrm() override;

    // Published handlers.
    void Qry1BeforeOpen();
    void Qry1NewRecord();
    void Qry1GrowerNoChange();

    // The writes of the current holding.
    void InsertHolding();
    void UpdateHolding();
    void DeleteHolding();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    TData& m_data;
    // The holding's number when its edit began: the row the update names.
    int m_numberBeforeEdit = 0;
};

extern TGrowersFrm* GrowersFrm;
