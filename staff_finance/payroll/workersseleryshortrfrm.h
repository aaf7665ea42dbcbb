// The month's salaries on one line per row, in groups by paying holding with their sums and the
// report's: the list a paying holding settles by, and the rows of its spreadsheet.
#pragma once

#include "payrollmonth.h"

#include "framework/db/adodataset.h"
#include "framework/reports/tvbasicrptfrm.h"

class TRangeFrm;
class TTvADOConnection;

class TWorkersSeleryShortRFrm final : public TTvBasicRptFrm {
    Q_OBJECT
public:
    // The letterhead is the profile the criteria dialog read.
    explicit TWorkersSeleryShortRFrm(TRangeFrm& range, QWidget* parent = nullptr);
    ~TWorkersSeleryShortRFrm() override;

    // Every salary row of the month ("SP24s_WorkersFromWorkersSelerys;1").
    TTvADODataSet Qry1;

    // Reads the month's rows; false when there are none.
    bool OpenMonth(TTvADOConnection& connection, int userCode, const TPayrollMonth& month);
    // The rows as a spreadsheet: the 21 columns under their captions.
    void ExportToSheet(const QString& fileName);

protected:
    // Opened as a screen of the registry, the report shows as its preview.
    void showEvent(QShowEvent* event) override;

private:
    void defineBands(TRangeFrm& range);

    TPayrollMonth m_month;
};

extern TWorkersSeleryShortRFrm* WorkersSeleryShortRFrm;
