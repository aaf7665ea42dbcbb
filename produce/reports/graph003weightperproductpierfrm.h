// The grower prints how the season's crop split among the products marketed: kilograms per
// dunam of each product, each bar in a colour of its own and marked with its share.
#pragma once

#include "marketinggraphfrm.h"

class TGraph003WeightPerProductPieRFrm final : public TMarketingGraphFrm {
    Q_OBJECT
public:
    explicit TGraph003WeightPerProductPieRFrm(QWidget* parent = nullptr);
    ~TGraph003WeightPerProductPieRFrm() override;

    TReportChartSeries* Series1;
};

// The one graph form, while it is open.
extern TGraph003WeightPerProductPieRFrm* Graph003WeightPerProductPieRFrm;
