// The office records the advances paid to workers on the salary hub's month, one payment a row,
// and can pay one sum to many workers at once.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QPointer>

class QPushButton;
class TData;
class TWorkersSeleryFrm;

class TWorkersPaymentsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    TWorkersPaymentsFrm(TData& data, TWorkersSeleryFrm& hub, QWidget* parent = nullptr);
    ~TWorkersPaymentsFrm() override;

    // "הזנת מקדמות מרוכזת": one payment for each chosen worker.
    QPushButton* lblBulkPayments() const { return m_lblBulkPayments; }
    void lblBulkPaymentsClick();

    void dbGrid1EditButtonClick() override;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void Qry1NewRecord(TDataSet& rows);
    void openMonth();
    void writePayment(bool inserting);

    TData& m_data;
    QPointer<TWorkersSeleryFrm> m_hub;
    QPushButton* m_lblBulkPayments;
};

extern TWorkersPaymentsFrm* WorkersPaymentsFrm;
