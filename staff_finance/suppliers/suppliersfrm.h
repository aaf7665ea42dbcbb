// The user keeps the suppliers the inputs are bought from, whose invoices and orders name them
// and whom the bank diary pays.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class QComboBox;
class TData;

class TSuppliersFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TSuppliersFrm(TData& data, QWidget* parent = nullptr);
    ~TSuppliersFrm() override;

    QComboBox* cmbFilter() const { return m_cmbFilter; }

    // Published handlers.
    void btnRetryClick() override;
    void cmbFilterChange();

    // The writes of the current supplier.
    void InsertSupplier();
    void UpdateSupplier();
    void DeleteSupplier();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    TData& m_data;
    QComboBox* m_cmbFilter = nullptr;
};

extern TSuppliersFrm* SuppliersFrm;
