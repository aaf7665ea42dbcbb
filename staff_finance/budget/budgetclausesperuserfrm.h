// The user keeps the budget clauses that expenses are charged to and inputs are linked to; the
// system clauses (keys 1 to 100) come with the account, shown in blue, and stay as they are.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class QColor;
class TData;

class TBudgetClausesPerUserFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TBudgetClausesPerUserFrm(TData& data, QWidget* parent = nullptr);
    ~TBudgetClausesPerUserFrm() override;

    void btnRetryClick() override;
    // The text colour of a cell of the clause whose key is `key`.
    void dbGrid1GetCellParams(int key, bool highlighted, QColor& text) const;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    TData& m_data;
};

extern TBudgetClausesPerUserFrm* BudgetClausesPerUserFrm;
