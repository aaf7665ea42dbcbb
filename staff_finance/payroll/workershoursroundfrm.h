// The office rounds the work times of the stored time sheets: every start, or every end, within
// a window of times on the chosen days of the hub's month becomes one time, for chosen workers.
#pragma once

#include "framework/forms/tvbasicfrm.h"

#include <QPointer>

class QDateEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class TData;
class TWorkersSeleryFrm;

class TWorkersHoursRoundFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    TWorkersHoursRoundFrm(TData& data, TWorkersSeleryFrm& hub, QWidget* parent = nullptr);
    ~TWorkersHoursRoundFrm() override;

    // The chosen workers' codes joined by ","; empty for every worker.
    QString WorkerList;

    QTimeEdit* FromTime() const { return m_fromTime; }
    QTimeEdit* ToTime() const { return m_toTime; }
    QTimeEdit* SetTime() const { return m_setTime; }
    QRadioButton* cxRadioButton1() const { return m_cxRadioButton1; }
    QRadioButton* cxRadioButton2() const { return m_cxRadioButton2; }
    QDateEdit* FromDate() const { return m_fromDate; }
    QDateEdit* ToDate() const { return m_toDate; }
    QPushButton* JvXPButton1() const { return m_jvXPButton1; }
    QPushButton* btnCommit() const { return m_btnCommit; }
    QPushButton* btnRollBack() const { return m_btnRollBack; }

    void JvXPButton1Click();
    void BtnCommitClick();
    void BtnRollBackClick();

protected:
    void FormClose(TCloseAction& action) override;

private:
    TData& m_data;
    QPointer<TWorkersSeleryFrm> m_hub;
    QTimeEdit* m_fromTime;
    QTimeEdit* m_toTime;
    QTimeEdit* m_setTime;
    QRadioButton* m_cxRadioButton1;
    QRadioButton* m_cxRadioButton2;
    QDateEdit* m_fromDate;
    QDateEdit* m_toDate;
    QPushButton* m_jvXPButton1;
    QPushButton* m_btnCommit;
    QPushButton* m_btnRollBack;
};

extern TWorkersHoursRoundFrm* WorkersHoursRoundFrm;
