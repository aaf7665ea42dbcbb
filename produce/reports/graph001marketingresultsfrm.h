// The grower prints what each plot of the season yielded per dunam and earned: tons and shekels
// per dunam and the average price, a group of bars per plot.
#pragma once

#include "marketinggraphfrm.h"

class TGraph001MarketingResultsFrm final : public TMarketingGraphFrm {
    Q_OBJECT
public:
    explicit TGraph001MarketingResultsFrm(QWidget* parent = nullptr);
    ~TGraph001MarketingResultsFrm() override;

    TReportChartSeries* Series1;
    TReportChartSeries* Series2;
    TReportChartSeries* Series3;
};

// The one graph form, while it is open.
extern TGraph001MarketingResultsFrm* Graph001MarketingResultsFrm;
