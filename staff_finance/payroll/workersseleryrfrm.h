// The salary statement the office hands each worker: the month's hours, prices, bonuses,
// advances and balance, with the days of the time sheet and the advances paid when detailed.
#pragma once

#include "payrollmonth.h"

#include "framework/db/adodataset.h"
#include "framework/reports/tvbasicrptfrm.h"

#include <map>
#include <memory>
#include <vector>

class TRangeFrm;
class TTvADOConnection;

class TWorkersSeleryRFrm final : public TTvBasicRptFrm {
    Q_OBJECT
public:
    // The letterhead is the profile the criteria dialog read.
    explicit TWorkersSeleryRFrm(TRangeFrm& range, QWidget* parent = nullptr);
    ~TWorkersSeleryRFrm() override;

    // One row per worker of the month ("SP24sB_WorkersFromWorkersSelerys;1").
    TTvADODataSet Qry1;
    // The advances of the chosen workers ("SP23sA_workersPayments;1"), filtered to the row's.
    TTvADODataSet PaymentsQry;

    // 0 the workers one after another without days and advances; 1 each on a page of its own
    // with them.
    void SetReportType(int type);
    // Reads the statements of the month's chosen workers (a comma list, empty for all); false
    // when there are none.
    bool OpenMonth(TTvADOConnection& connection, int userCode, const TPayrollMonth& month, const QString& workers);

private:
    void FormCreate(TRangeFrm& range);
    void defineBands();
    void rowBeforePrint();
    // The days' bands print `days`.
    void showDays(TTvADODataSet& days);
    QString text(const TDataSet& rows, const QString& fieldName) const;

    // The days of each worker of the month ("SP22s_WorkersTimeSheet;1"), read on the worker's
    // first row and kept: a report laid out again (saved from its preview) reads none twice.
    std::map<int, std::unique_ptr<TTvADODataSet>> m_days;
    TTvADODataSet m_noDays;   // what the days' bands print before the first row's
    std::vector<TReportDBText*> m_dayTexts;

    bool m_detailsShown = true;
    TReportBand* m_timeSheet = nullptr;
    TReportBand* m_payments = nullptr;
    TReportBand* m_workerGroup = nullptr;
    TReportBand* m_workerFooter = nullptr;
};

extern TWorkersSeleryRFrm* WorkersSeleryRFrm;
