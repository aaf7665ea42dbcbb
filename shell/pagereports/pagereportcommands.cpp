#include "pagereportcommands.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/rangefrm.h"
#include "framework/reports/reportchart.h"
#include "framework/reports/tvbasicrptfrm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScopeGuard>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// The plots' codes travel in one text parameter of this size.
constexpr int kWhereSize = 500;
// The graphs' code lists.
constexpr int kCodesSize = 4000;

struct PageReport {
    const char16_t* handler;
    void (*run)(const QString& screen);
};

// One entry per report command of the command table.
const PageReport kPageReports[] = {
    {u"WaterPlanRptActExecute", &WaterPlanRptActExecute},
    {u"GrapeSizeRptActExecute", &GrapeSizeRptActExecute},
    {u"Graph001ActExecute", &Graph001ActExecute},
    {u"Graph002ActExecute", &Graph002ActExecute},
    {u"Graph003ActExecute", &Graph003ActExecute},
};

// A report form without what its command fills: the user is told the report cannot be made.
[[noreturn]] void reportIncomplete()
{
    throw TDbError(MessageText(9103));
}

// The report form of the class, made when there is none.
TTvBasicRptFrm& reportForm(const QString& screen)
{
    if (!Data)
        throw TDbError(MessageText(9102));
    auto* form = qobject_cast<TTvBasicRptFrm*>(ScreenRegistry::instance().single(screen, *Data->Conn1));
    if (!form)
        reportIncomplete();
    return *form;
}

template <class T> T& componentOf(QWidget& form, const QString& name)
{
    auto* component = form.findChild<T*>(name);
    if (!component)
        reportIncomplete();
    return *component;
}

// A report form's rows read by a procedure on `connection`: the parameters the call gives, the
// connection let go once they are read.
void openReportRows(TTvADODataSet& rows, TTvADOConnection& connection, const QString& procedure,
                    const std::function<void(TTvADODataSet&)>& params)
{
    rows.Close();
    rows.setConnection(&connection);
    const auto detach = qScopeGuard([&rows] { rows.setConnection(nullptr); });
    rows.CommandType = cmdStoredProc;
    rows.CommandText = procedure;
    rows.clearParams();
    params(rows);
    rows.Open();
}

TReportLabel& labelOf(TTvBasicRptFrm& form, const QString& name)
{
    auto* label = dynamic_cast<TReportLabel*>(form.QR1.findElement(name));
    if (!label)
        reportIncomplete();
    return *label;
}

// The database-wait pointer while the figures are made, restored in every case.
class BusyCursor {
public:
    BusyCursor() { if (MainFrm) MainFrm->setBusyCursor(true); }
    ~BusyCursor() { if (MainFrm) MainFrm->setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
} // namespace

bool runPageReportCommand(const QString& handler, const QString& screen)
{
    for (const PageReport& report : kPageReports) {
        if (handler == QString::fromUtf16(report.handler)) {
            report.run(screen);
            return true;
        }
    }
    return false;
}

void WaterPlanRptActExecute(const QString& screen)
{
    TRangeFrm& range = EnsureRangeFrm();
    if (range.ShowModal({TRangeKind::Fields}) != mrOk)
        return;
    const QString plots = range.conditionText();
    // Cut short, the list would chart other plots than the ones chosen.
    if (plots.size() > kWhereSize)
        throw TDbError(LangText(1984));
    TTvBasicRptFrm& report = reportForm(screen);
    // A command that ends before the preview leaves no hidden report behind.
    auto closeReport = qScopeGuard([&report] { report.close(); });
    TTvADODataSet& days = componentOf<TTvADODataSet>(report, u"Qry1"_s);
    {
        const BusyCursor busy;
        TTvADOStoredProc& sp = *Data->SP1;
        sp.Close();
        sp.clearParams();
        sp.setProcedureName(u"SPR3_WaterPlan;1"_s);
        sp.addParam(u"@PUser"_s, ftInteger, pdInput, range.UserCode);
        sp.addParam(u"@PYear"_s, ftInteger, pdInput, range.chosenSeason());
        sp.addParam(u"@PWhere"_s, ftString, pdInput, plots, kWhereSize);
        sp.ExecProc();

        openReportRows(days, range.Conn2, u"SPR3_WaterPlanRpt;1"_s, [&](TTvADODataSet& rows) {
            rows.addParam(u"@PUser"_s, ftInteger, pdInput, range.UserCode);
        });
    }
    if (days.IsEmpty()) {
        ShowMessage(LangText(521));
        return;
    }
    closeReport.dismiss();   // the preview's end closes it
    report.setProperty("RangeHeader", range.criteriaDescription(1));   // the report is Hebrew
    report.Preview();
}

void GrapeSizeRptActExecute(const QString& screen)
{
    TRangeFrm& range = EnsureRangeFrm();
    if (range.ShowModal({TRangeKind::DateRange, TRangeKind::TypesMarket}) != mrOk)
        return;
    const QString variety = range.TypesMarketCodes.trimmed();
    if (variety.isEmpty())
        throw TDbError(LangText(522));
    bool single = false;
    const int type = variety.toInt(&single);
    if (!single) {
        ShowMessage(LangText(523));
        return;
    }
    TTvBasicRptFrm& report = reportForm(screen);
    auto closeReport = qScopeGuard([&report] { report.close(); });
    const QDateTime from = range.FromDate()->date().startOfDay();
    const QDateTime to = range.ToDate()->date().startOfDay();
    const auto open = [&](const QString& name, const QString& procedure, bool grower) -> bool {
        TTvADODataSet& grades = componentOf<TTvADODataSet>(report, name);
        openReportRows(grades, range.Conn2, procedure, [&](TTvADODataSet& rows) {
            if (grower)
                rows.addParam(u"@PGrower"_s, ftInteger, pdInput, MainFrm ? MainFrm->GrowerCode : range.GrowerCode);
            rows.addParam(u"@PType"_s, ftInteger, pdInput, type);
            rows.addParam(u"@PFromDate"_s, ftDateTime, pdInput, from);
            rows.addParam(u"@PToDate"_s, ftDateTime, pdInput, to);
        });
        return !grades.IsEmpty();
    };
    {
        const BusyCursor busy;
        if (!open(u"Qry1"_s, u"SPR5_ZjGrapeSize;1"_s, true) || !open(u"Qry2"_s, u"SPR4_ZjGrapeSizeAllGrowers;1"_s, false)) {
            ShowMessage(LangText(521));
            return;
        }
    }
    labelOf(report, u"RangeHeader"_s).caption.clear();
    closeReport.dismiss();   // the preview's end closes it
    report.Preview();
}

namespace {
// What the graph shows by the data source chosen: the line's text, whether the revenue and
// price series (and so the legend) show, and the chart's title by plots and by varieties.
struct GraphSource {
    int line;
    bool revenue;
    int titleByPlots;
    int titleByVarieties;
};
constexpr GraphSource kGraphSources[] = {
    {558, true, 559, 565},    // by invoice
    {560, false, 561, 561},   // by delivery note
    {558, true, 562, 566},    // breakdown by invoice
    {560, false, 563, 563},   // breakdown by delivery note
};

// Asks the season, plots and varieties and a data source of the items; gives the index chosen,
// -1 when cancelled.
int askGraph(TRangeFrm& range, std::initializer_list<int> items)
{
    range.LastCaller.clear();
    QComboBox* sources = range.CMBOpType();
    sources->clear();
    for (int text : items)
        sources->addItem(LangText(text));
    sources->setCurrentIndex(0);
    if (range.ShowModal({TRangeKind::OpType, TRangeKind::Fields, TRangeKind::Types}) != mrOk)
        return -1;
    return std::max(0, sources->currentIndex());
}

// Opens the graph's rows of the data source, on the data module's connection.
void openGraph(TTvBasicRptFrm& report, TRangeFrm& range, int index)
{
    TTvADODataSet& graph = componentOf<TTvADODataSet>(report, u"Qry1"_s);
    const BusyCursor busy;
    // The form names its own procedure.
    openReportRows(graph, *Data->Conn1, graph.CommandText, [&](TTvADODataSet& rows) {
        rows.addParam(u"@PQryType"_s, ftInteger, pdInput, index + 1);
        rows.addParam(u"@PUser"_s, ftInteger, pdInput, range.UserCode);
        rows.addParam(u"@PYear"_s, ftInteger, pdInput, range.chosenSeason());
        rows.addParam(u"@PTypes"_s, ftString, pdInput, range.TypesCodes, kCodesSize);
        rows.addParam(u"@PFields"_s, ftString, pdInput, range.FieldsCodes, kCodesSize);
    });
}

// The line's text: the source's, the season, and the plots and varieties chosen.
QString graphLine(const TRangeFrm& range, int text)
{
    QString line = LangText(text) + u' ' + range.chosenSeasonName();
    if (!range.FieldsCodes.isEmpty())
        line += u' ' + LangText(553) + u' ' + range.edtFields()->text();
    if (!range.TypesCodes.isEmpty())
        line += u' ' + LangText(564) + u' ' + range.edtTypes()->text();
    return line;
}

void marketingResults(const QString& screen, bool byVarieties)
{
    TRangeFrm& range = EnsureRangeFrm();
    const int index = askGraph(range, {554, 555, 556, 557});
    if (index < 0)
        return;
    TTvBasicRptFrm& report = reportForm(screen);
    // A command that ends before the preview leaves no hidden report behind.
    auto closeReport = qScopeGuard([&report] { report.close(); });
    openGraph(report, range, index);
    const GraphSource& source = kGraphSources[std::min<size_t>(size_t(index), std::size(kGraphSources) - 1)];
    labelOf(report, u"lbl1"_s).caption = graphLine(range, source.line);
    for (const QString& name : {u"Series2"_s, u"Series3"_s})
        componentOf<TReportChartSeries>(report, name).active = source.revenue;
    auto& chart = componentOf<TReportChart>(report, u"QRChart1"_s);
    chart.legendVisible = source.revenue;
    chart.title = LangText(byVarieties ? source.titleByVarieties : source.titleByPlots);
    closeReport.dismiss();   // the preview's end closes it
    report.Preview();
}
} // namespace

void Graph001ActExecute(const QString& screen)
{
    marketingResults(screen, false);
}

void Graph002ActExecute(const QString& screen)
{
    marketingResults(screen, true);
}

void Graph003ActExecute(const QString& screen)
{
    TRangeFrm& range = EnsureRangeFrm();
    const int index = askGraph(range, {576});
    if (index < 0)
        return;
    TTvBasicRptFrm& report = reportForm(screen);
    // A command that ends before the preview leaves no hidden report behind.
    auto closeReport = qScopeGuard([&report] { report.close(); });
    openGraph(report, range, index);
    labelOf(report, u"lbl1"_s).caption = graphLine(range, 577);
    componentOf<TReportChart>(report, u"QRChart1"_s).title = LangText(578);
    closeReport.dismiss();
    report.Preview();
}
