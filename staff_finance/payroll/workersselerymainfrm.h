// The office prices the salary hub's month: a row per worker and pair of holdings with the hours,
// the group's prices, the bonuses, the total and the advances, calculated from the month's time
// sheets or typed by hand.
#pragma once

#include "payrollmonth.h"

#include "framework/forms/tvbasicgridfrm.h"

#include <QPointer>
#include <functional>
#include <memory>

class QPushButton;
class TData;
class TWorkersSeleryFrm;

class TWorkersSeleryMainFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    TWorkersSeleryMainFrm(TData& data, TWorkersSeleryFrm& hub, QWidget* parent = nullptr);
    ~TWorkersSeleryMainFrm() override;

    using TTvBasicGridFrm::Qry1;
    // Each worker's advances of the month.
    TTvADODataSet& InAdvanceQry() const { return *m_inAdvanceQry; }
    // The month the rows are of.
    const TPayrollMonth& month() const { return m_month; }

    // Off, the total is 0 and a change of the worker fills nothing.
    bool Recalculate = false;
    // TotalPayment from the hours, prices and bonuses; LeftToPay follows it.
    void CalcTotal();

    // "חישוב שכר מגליונות עבודה" and "רענון מקדמות".
    QPushButton* lblCalculate() const { return m_lblCalculate; }
    QPushButton* lblRefreshAdvances() const { return m_lblRefreshAdvances; }
    void lblCalculateClick();
    void lblRefreshAdvancesClick();

    void dbGrid1EditButtonClick() override;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void buildFields();
    void openMonth();
    void Qry1NewRecord();
    void Qry1BeforeEdit();
    void Qry1WorkerCodeChange();
    void Qry1VornNoChange(const TField& field);
    // The hub's month, the rows reopened on it when it moved since they were read.
    void followHub();
    void fillTotalAndPost(TTvADODataSet& rows, const std::function<void()>& fill);

    TData& m_data;
    QPointer<TWorkersSeleryFrm> m_hub;
    TPayrollMonth m_month;
    std::unique_ptr<TTvADODataSet> m_inAdvanceQry;
    // The row's key as its edit began: the update finds the row by it.
    QVariant m_oldWorker, m_oldVornNo, m_oldVornPayingNo;
    QPushButton* m_lblCalculate;
    QPushButton* m_lblRefreshAdvances;
};

extern TWorkersSeleryMainFrm* WorkersSeleryMainFrm;
