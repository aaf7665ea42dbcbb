// The user names the subjects that describe what an invoice or a bank payment is for; subject 0
// comes with the account and stays as it is.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class TData;

class TInvoiceSubjectsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TInvoiceSubjectsFrm(TData& data, QWidget* parent = nullptr);
    ~TInvoiceSubjectsFrm() override;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    TData& m_data;
};

extern TInvoiceSubjectsFrm* InvoiceSubjectsFrm;
