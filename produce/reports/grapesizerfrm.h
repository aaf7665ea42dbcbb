// The grower prints how a variety's grapes graded over some days against all growers: the
// weight per grade of the grower's pallets (marked with each grade's share) and of everyone's,
// under the grower's name, address and licensed-dealer number. Its texts are Hebrew in every
// language, as the command that prints it is offered in Hebrew only.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/reports/reportchart.h"
#include "framework/reports/tvbasicrptfrm.h"

class TGrapeSizeRFrm final : public TTvBasicRptFrm {
    Q_OBJECT
public:
    explicit TGrapeSizeRFrm(QWidget* parent = nullptr);
    ~TGrapeSizeRFrm() override;

    // The grower's weight per grade (TotWeight, Price, TotPerGrower, Grade) and everyone's
    // (Grade, TotWeight): the main window's command gives both their procedures and opens them.
    TTvADODataSet Qry1;
    TTvADODataSet Qry2;
    TReportChart QRChart1{QStringLiteral("QRChart1")};
    TReportChartSeries* Series1;
    TReportChartSeries* Series2;

    TReportLabel* Title1 = nullptr;
    TReportLabel* RangeHeader = nullptr;
    TReportLabel* lblName = nullptr;
    TReportLabel* lblAddress = nullptr;
    TReportLabel* lblVatNo = nullptr;

private:
    void layOut();
    void FormCreate();
};

// The one report form, while it is open.
extern TGrapeSizeRFrm* GrapeSizeRFrm;
