// The grower prints the water the chosen plots used day by day: one landscape page with a line
// chart over the days of their irrigation records, under the grower's name, address and
// licensed-dealer number. Its texts are Hebrew in every language.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/reports/tvbasicrptfrm.h"

#include <QList>
#include <QPointF>

class TWaterPlanR1Frm final : public TTvBasicRptFrm {
    Q_OBJECT
    // The chosen criteria told in words, centred under the title.
    Q_PROPERTY(QString RangeHeader MEMBER RangeHeader)
public:
    explicit TWaterPlanR1Frm(QWidget* parent = nullptr);
    ~TWaterPlanR1Frm() override;

    // The days and their water, "SPR3_WaterPlanRpt;1": UserCode, ADate, TotWater. The main
    // window's command sets its connection and procedure and opens it.
    TTvADODataSet Qry1;
    QString RangeHeader;

    TReportLabel* lblName = nullptr;
    TReportLabel* lblAddress = nullptr;
    TReportLabel* lblVatNo = nullptr;

    // The chart's points in date order, whatever order the rows came in: x the day (milliseconds
    // since the epoch), y its water in cubic metres.
    QList<QPointF> chartPoints() const;

private:
    void FormCreate();
    void layOut();

    TReportPaint* m_chart = nullptr;
};

// The one report form, while it is open.
extern TWaterPlanR1Frm* WaterPlanR1Frm;
