#include "graph001marketingresultsfrm.h"

using namespace Qt::StringLiterals;

TGraph001MarketingResultsFrm* Graph001MarketingResultsFrm = nullptr;

TGraph001MarketingResultsFrm::TGraph001MarketingResultsFrm(QWidget* parent)
    : TMarketingGraphFrm(u"Graph001MarketingResultsFrm"_s, u"SP78r_Graph001MarketingResult;1"_s,
                         "FieldNo:S20 FieldCode:I LuType:S50 TonPerDunam:F NISperDunam:F AvgPrice:F SendNo:I",
                         4902 /* "סיכום שווק - ממוצעים לפי חלקה" */, parent)
{
    Graph001MarketingResultsFrm = this;
    addResultSeries(Series1, Series2, Series3);
    // Until the command shows them: the tons alone.
    Series2->active = false;
    Series3->active = false;
    // A plot by its number and variety, a delivery of its breakdown by the note too.
    const auto label = [](const TDataSet& rows) {
        return deliveryLabel(rows, rows.FieldByName(u"FieldNo"_s).asString().trimmed() + u' '
                                       + rows.FieldByName(u"LuType"_s).asString().trimmed());
    };
    for (TReportChartSeries* series : {Series1, Series2, Series3})
        series->label = label;
}

TGraph001MarketingResultsFrm::~TGraph001MarketingResultsFrm()
{
    if (Graph001MarketingResultsFrm == this)
        Graph001MarketingResultsFrm = nullptr;
}
