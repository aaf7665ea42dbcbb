// What the season's marketing-result graphs share: one landscape page under the grower's name
// and address, the season's line and the chart of Qry1. The main window's command sets Qry1's
// parameters and opens it, then sets the line, the series shown, the legend and the title.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/reports/reportchart.h"
#include "framework/reports/tvbasicrptfrm.h"

// A field of the logged-in user's profile as the reports print it; empty before a login.
QString UserInfoText(const QString& field);

class TMarketingGraphFrm : public TTvBasicRptFrm {
    Q_OBJECT
public:
    // Over the graph's procedure; closing the preview frees the form.
    TTvADODataSet Qry1;
    TReportChart QRChart1{QStringLiteral("QRChart1")};
    TReportLabel* lbl1 = nullptr;
    TReportLabel* lblName = nullptr;
    TReportLabel* lblAddress = nullptr;

protected:
    TMarketingGraphFrm(const QString& name, const QString& procedure, const char* fields, int chartTitle,
                       QWidget* parent);
    // The bar series of a field of Qry1, its values marked with the mask.
    TReportChartSeries& addBars(const QString& name, int title, const QString& field, const QString& mask);
    // The series of the plots' and varieties' graphs: tons per dunam and the average price on the
    // right axis, shekels per dunam on the left.
    void addResultSeries(TReportChartSeries*& tons, TReportChartSeries*& shekels, TReportChartSeries*& price);
    // A bar's label: the name, and on a delivery of a breakdown the note's number after it.
    static QString deliveryLabel(const TDataSet& rows, const QString& name);

private:
    void layOut();
    void FormCreate();
};
