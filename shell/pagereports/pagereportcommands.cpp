#include "pagereportcommands.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/rangefrm.h"
#include "framework/reports/tvbasicrptfrm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {
// The plots' codes travel in one text parameter of this size.
constexpr int kWhereSize = 500;

struct PageReport {
    const char16_t* handler;
    void (*run)(const QString& screen);
};

// One entry per report command of the command table.
const PageReport kPageReports[] = {
    {u"WaterPlanRptActExecute", &WaterPlanRptActExecute},
};

// The report form of the class, made when there is none.
TTvBasicRptFrm& reportForm(const QString& screen)
{
    if (!Data)
        throw TDbError(u"No database connection"_s);
    auto* form = qobject_cast<TTvBasicRptFrm*>(ScreenRegistry::instance().single(screen, *Data->Conn1));
    if (!form)
        throw TDbError(u"%1 is no page report"_s.arg(screen));
    return *form;
}

TTvADODataSet& dataSetOf(QWidget& form, const QString& name)
{
    auto* dataSet = form.findChild<TTvADODataSet*>(name);
    if (!dataSet)
        throw TDbError(u"The report %1 has no dataset %2"_s.arg(form.objectName(), name));
    return *dataSet;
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
    TTvADODataSet& days = dataSetOf(report, u"Qry1"_s);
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

        days.Close();
        days.setConnection(&range.Conn2);
        auto detach = qScopeGuard([&days] { days.setConnection(nullptr); });
        days.CommandType = cmdStoredProc;
        days.CommandText = u"SPR3_WaterPlanRpt;1"_s;
        days.clearParams();
        days.addParam(u"@PUser"_s, ftInteger, pdInput, range.UserCode);
        days.Open();
    }
    if (days.IsEmpty()) {
        ShowMessage(LangText(521));
        return;
    }
    closeReport.dismiss();   // the preview's end closes it
    report.setProperty("RangeHeader", range.criteriaDescription(1));   // the report is Hebrew
    report.Preview();
}
