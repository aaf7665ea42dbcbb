// The salary statement the office hands each worker: the month's hours, prices, bonuses,
// advances and balance, with the days of the time sheet and the advances paid when detailed.
#pragma once

#include "payrollmonth.h"

#include "framework/db/adodataset.h"
#include "framework/reports/tvbasicrptfrm.h"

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
    // The days of the row's worker ("SP22s_WorkersTimeSheet;1"), reopened on each row.
    TTvADODataSet TimeSheetQry;
    // The advances of the chosen workers ("SP23sA_workersPayments;1"), filtered to the row's.
    TTvADODataSet PaymentsQry;

    // 0 the workers one after another without days and advances; 1 each on a page of its own
    // with them.
    int ReportType() const { return m_reportType; }
    void SetReportType(int type);
    // Reads the statements of the month's chosen workers (a comma list, empty for all); false
    // when there are none.
    bool OpenMonth(TTvADOConnection& connection, int userCode, const TPayrollMonth& month, const QString& workers);

    // The letterhead as filled at creation; hidden when the user's setting says so.
    QString lblName, lblAddress, lblVatNo;

protected:
    // Opened as a screen of the registry, the report shows as its preview.
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(TRangeFrm& range);
    void defineBands();
    void rowBeforePrint();
    QString text(const TDataSet& rows, const QString& fieldName) const;

    TTvADOConnection* m_connection = nullptr;
    int m_reportType = 1;
    bool m_detailsShown = true;
    TReportBand* m_timeSheet = nullptr;
    TReportBand* m_payments = nullptr;
    TReportBand* m_workerGroup = nullptr;
    TReportBand* m_workerFooter = nullptr;
};

extern TWorkersSeleryRFrm* WorkersSeleryRFrm;
