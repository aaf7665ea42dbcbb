// The user keeps the business's bank accounts: bank, branch, number and name, and which one is
// the main account.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <memory>

class TData;

class TBankAccountFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TBankAccountFrm(TData& data, QWidget* parent = nullptr);
    ~TBankAccountFrm() override;

    // The banks list behind the bank column and its picker.
    TTvADODataSet& BanksQry() { return *m_banksQry; }

    // Published handlers.
    void btnRetryClick() override;
    void dbGrid1EditButtonClick() override;
    // Other screens' account choosers see what was changed here.
    void FormDeactivate();

    // The writes of the current account.
    void InsertBankAccount();
    void UpdateBankAccount();
    void DeleteBankAccount();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;
    bool event(QEvent* event) override;

private:
    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_banksQry;
};

extern TBankAccountFrm* BankAccountFrm;
