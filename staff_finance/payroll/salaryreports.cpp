#include "salaryreports.h"
#include "workersseleryfrm.h"
#include "workersseleryrfrm.h"
#include "workersseleryshortrfrm.h"

#include "framework/data/dm.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/rangefrm.h"
#include "framework/reports/pagereport.h"
#include "framework/reports/reportparts.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/opener.h"
#include "framework/ui/questions.h"
#include "framework/utils/commalist.h"
#include "framework/utils/files.h"
#include "shell/webreports/webreportcommands.h"

#include "framework/db/adodataset.h"

#include <QDir>
#include <QScopeGuard>
#include <QUrl>

#include <array>

using namespace Qt::StringLiterals;

namespace {
constexpr int kNoData = 5424;
// The size of the statements' workers parameter.
constexpr int kWorkersSize = 1000;
}

QString SalaryMonthText(const TPayrollMonth& month)
{
    return QString::number(month.month) + u"/"_s + QString::number(month.year);
}

QString SalaryExportFileName()
{
    const QString folder = GetMyDocumentsFolder();
    return (folder.isEmpty() ? QDir::tempPath() : folder) + u"/Work.xlsx"_s;
}

void SetUpMonthList(TTvADODataSet& list, const QString& objectName, const QString& procedure, bool withWorkers)
{
    list.setObjectName(objectName);
    list.CommandText = procedure;
    list.setLockType(ltReadOnly);
    list.addParam(u"@PUser"_s, ftInteger, pdInput);
    list.addParam(u"@PMonth"_s, ftInteger, pdInput);
    list.addParam(u"@PYear"_s, ftInteger, pdInput);
    if (withWorkers)
        list.addParam(u"@PWorkers"_s, ftString, pdInput, QString(), kWorkersSize);
}

void OpenMonthList(TTvADODataSet& list, TTvADOConnection& connection, int userCode, const TPayrollMonth& month,
                   const QString* workers)
{
    list.Close();
    list.setDetachedConnection(&connection);
    list.ParamByName(u"@PUser"_s).setValue(userCode);
    list.ParamByName(u"@PMonth"_s).setValue(month.month);
    list.ParamByName(u"@PYear"_s).setValue(month.year);
    if (workers)
        list.ParamByName(u"@PWorkers"_s).setValue(*workers);
    list.Open();
}

TReportBand& AddSalaryPageHeader(TPageReport& report, TRangeFrm& range, const TDataSet& rows)
{
    const double w = report.printableWidth();
    TReportBand& header = report.addBand(TReportBandKind::PageHeader, 24);
    header.name = u"PageHeaderBand1"_s;
    QFont bold = report.font;
    bold.setBold(true);
    QFont small = report.font;
    small.setPointSizeF(9);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
    const TDataSet& profile = range.UserInfoQry;
    TReportLabel* name = &header.addLabel({w - 110, 0, 110, 6}, UserInfoText(profile, u"Name"_s));
    name->font = bold;
    TReportLabel* address = &header.addLabel({w - 110, 5, 110, 5}, UserInfoText(profile, u"Address"_s));
    TReportLabel* vatNo = &header.addLabel({w - 110, 10, 110, 5}, VatNoCaption(UserInfoText(profile, u"VatNo"_s)));
    const std::array grower{name, address, vatNo};
    for (TReportLabel* label : grower)
        label->alignment = right;
    const std::pair<double, QString> lines[] = {{0, u"תאריך: [DATE]"_s}, {5, u"דף מספר: [PAGENUMBER]"_s},
                                                {10, u"שעת הדפסה: [TIME]"_s}};
    for (const auto& [y, pattern] : lines) {
        TReportSysData& data = header.addSysData({0, y, 55, 5}, pattern);
        data.font = small;
        data.alignment = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;
    }
    report.BeforePrint = [&rows, grower](TPageReport&) {
        const int user = rows.Active() && !rows.IsEmpty() ? rows.FieldByName(u"UserCode"_s).asInteger() : 0;
        const bool shown =
            RegReadString(RegRoot::CurrentUser, userKey(user), u"DoNotPrintUserDetailsInWorkerSalaryR"_s) != u"1"_s;
        for (TReportLabel* label : grower)
            label->enabled = shown;
    };
    return header;
}

// --- the hub's report button ----------------------------------------------------------------

void PrintSalaryReport(TData& data, TWorkersSeleryFrm& hub, TSalaryReportType type)
{
    TTvADOConnection& connection = *data.Conn1;
    const TPayrollMonth month = hub.payrollMonth();
    TRangeFrm& range = EnsureRangeFrm();
    const int user = FormHelpers::userCode();
    switch (type) {
    case TSalaryReportType::Cumulative:
        if (range.ShowModal({TRangeKind::DateRange, TRangeKind::Workers}) != mrOk)
            return;
        SelerysTotalsActExecute();
        return;
    case TSalaryReportType::TotalsOnly:
    case TSalaryReportType::TotalsToSheet: {
        TWorkersSeleryShortRFrm& report =
            WorkersSeleryShortRFrm ? *WorkersSeleryShortRFrm : *new TWorkersSeleryShortRFrm(range, &hub);
        if (!report.OpenMonth(connection, user, month)) {
            ShowMessage(LangText(kNoData));
            report.close();
            return;
        }
        if (type == TSalaryReportType::TotalsOnly) {
            report.Preview();
            return;
        }
        // The form only carries the rows to the sheet: it goes once the sheet is written, or not.
        const auto free = qScopeGuard([&report] { report.close(); });
        const QString file = SalaryExportFileName();
        report.ExportToSheet(file);
        opener().openUrl(QUrl::fromLocalFile(file));
        return;
    }
    case TSalaryReportType::Summary:
    case TSalaryReportType::Detailed: {
        if (range.ShowModal({TRangeKind::Workers}) != mrOk)
            return;
        // A choice the parameter cannot hold whole would print other workers than those chosen.
        CheckCodeListFits(range.WorkersCodes, kWorkersSize, kChoiceTooLong);
        TWorkersSeleryRFrm& report = WorkersSeleryRFrm ? *WorkersSeleryRFrm : *new TWorkersSeleryRFrm(range, &hub);
        report.SetReportType(int(type));
        if (!report.OpenMonth(connection, user, month, range.WorkersCodes)) {
            ShowMessage(LangText(kNoData));
            report.close();
            return;
        }
        report.Preview();
        return;
    }
    }
}
