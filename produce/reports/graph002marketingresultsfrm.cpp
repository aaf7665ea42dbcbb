/*
 * Sets up the per-variety results graph: the shared base builds page, dataset and chart from the
 * constructor's arguments, and this class adds the three result series and labels their bars.
 */
#include "graph002marketingresultsfrm.h"

using namespace Qt::StringLiterals;

TGraph002MarketingResultsFrm* Graph002MarketingResultsFrm = nullptr;

TGraph002MarketingResultsFrm::TGraph002MarketingResultsFrm(QWidget* parent)
    : TMarketingGraphFrm(u"Graph002MarketingResultsFrm"_s, u"SP79r_Graph002MarketingResult;1"_s,
                         "LuType:S50 TonPerDunam:F NISperDunam:F AvgPrice:F TypeCode:I SendNo:I",
                         4903 /* "סיכום שווק - ממוצעים לפי זן" */, parent)
{
    Graph002MarketingResultsFrm = this;
    addResultSeries(Series1, Series2, Series3);
    const auto label = [](const TDataSet& rows) {
        return deliveryLabel(rows, rows.FieldByName(u"LuType"_s).asString().trimmed());
    };
    // Has to follow addResultSeries, which gives the three pointers their first value.
    for (TReportChartSeries* series : {Series1, Series2, Series3})
        series->label = label;
}

TGraph002MarketingResultsFrm::~TGraph002MarketingResultsFrm()
{
    if (Graph002MarketingResultsFrm == this)
        Graph002MarketingResultsFrm = nullptr;
}
