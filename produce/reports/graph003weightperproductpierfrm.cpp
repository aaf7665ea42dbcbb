#include "graph003weightperproductpierfrm.h"

using namespace Qt::StringLiterals;

TGraph003WeightPerProductPieRFrm* Graph003WeightPerProductPieRFrm = nullptr;

TGraph003WeightPerProductPieRFrm::TGraph003WeightPerProductPieRFrm(QWidget* parent)
    : TMarketingGraphFrm(u"Graph003WeightPerProductPieRFrm"_s, u"SP88r_Graph003MarketingResult;1"_s,
                         "LuProduct:S100 WeightPerDunam:F", 4904 /* "סיכום שווק לפי מוצרים" */, parent)
{
    Graph003WeightPerProductPieRFrm = this;
    QRChart1.barWidth = 0.4;
    QRChart1.leftDecimals = 0;
    // Its one series keeps out of the legend: nothing is left to show there.
    QRChart1.legendVisible = false;
    Series1 = &addBars(u"Series1"_s, 4908 /* kilograms per dunam */, u"WeightPerDunam"_s, u"##0 %"_s);
    Series1->labelField = u"LuProduct"_s;
    Series1->colorEach = true;
    Series1->showInLegend = false;
    Series1->marks = TReportSeriesLook::PercentMarks;
    QRChart1.leftTitle = Series1->title;
}

TGraph003WeightPerProductPieRFrm::~TGraph003WeightPerProductPieRFrm()
{
    if (Graph003WeightPerProductPieRFrm == this)
        Graph003WeightPerProductPieRFrm = nullptr;
}
