// The grower prints what each variety of the season yielded per dunam and earned: tons and
// shekels per dunam and the average price, a group of bars per variety.
#pragma once

#include "marketinggraphfrm.h"

class TGraph002MarketingResultsFrm final : public TMarketingGraphFrm {
    Q_OBJECT
public:
    explicit TGraph002MarketingResultsFrm(QWidget* parent = nullptr);
    ~TGraph002MarketingResultsFrm() override;

    TReportChartSeries* Series1;
    TReportChartSeries* Series2;
    TReportChartSeries* Series3;
};

// The one graph form, while it is open.
extern TGraph002MarketingResultsFrm* Graph002MarketingResultsFrm;
