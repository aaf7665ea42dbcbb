/*
 * Prepares and starts the hub's salary reports. PrintSalaryReport takes the month from the hub,
 * asks for criteria where the type needs them, then has one of two report forms load its rows and
 * preview or export them; the cumulative type goes to the web report instead. The other functions
 * are building blocks for such forms: SetUpMonthList declares a list's parameters, OpenMonthList
 * later fills them and reads the rows, and TSalaryLetterhead places labels that it can afterwards
 * show or hide.
 */
#include "salaryreports.h"
#include "workersseleryfrm.h"
#include "workersseleryrfrm.h"
#include "workersseleryshortrfrm.h"

#include "framework/data/dm.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/rangefrm.h"
#include "framework/reports/pagereport.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/opener.h"
#include "framework/ui/questions.h"
#include "framework/utils/files.h"
#include "shell/webreports/webreportcommands.h"

#include "framework/db/adodataset.h"
#include "framework/reports/tvbasicrptfrm.h"

#include <QDir>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// The language text shown when a form's OpenMonth finds nothing to print.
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

// Call it once per list, since it adds the parameters at every call. OpenMonthList looks them up
// by these names, and a list made without `withWorkers` has no "@PWorkers" to fill.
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
    // Closed first, so the same list can be read again for another month.
    list.Close();
    list.setConnection(&connection);
    list.ParamByName(u"@PUser"_s).setValue(userCode);
    list.ParamByName(u"@PMonth"_s).setValue(month.month);
    list.ParamByName(u"@PYear"_s).setValue(month.year);
    if (workers)
        list.ParamByName(u"@PWorkers"_s).setValue(*workers);
    list.Open();
    // All rows must be in memory before the connection is taken away in the next step; after that
    // the list can be walked without it.
    list.fetchAll();
    list.setConnection(nullptr);
}

void AddMakerFooter(TPageReport& report)
{
    const double w = report.printableWidth();
    TReportBand& footer = report.addBand(TReportBandKind::PageFooter, 8);
    footer.name = u"PageFooterBand1"_s;
    footer.addShape({0, 0, w, 1}, TReportShape::HorizontalLine);
    TReportLabel& maker = footer.addLabel({0, 1, w, 6}, u"טברניל - הוורן"_s);
    maker.font.setPointSizeF(8);
    maker.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
}

// The zero timer waits for the event loop, so the form finishes showing before it is hidden. With
// `form` as the timer's context the call is dropped if the form is destroyed first. `rows` is held
// by reference and must live as long as the form.
void PreviewInsteadOfShowing(TTvBasicRptFrm& form, const TDataSet& rows)
{
    QTimer::singleShot(0, &form, [&form, &rows] {
        form.hide();
        if (rows.Active() && !rows.IsEmpty())
            form.Preview();
        else
            form.close();
    });
}

// --- the letterhead ---------------------------------------------------------------------------

TSalaryLetterhead::TSalaryLetterhead(TRangeFrm& range)
{
    // The profile is read once, here; later changes to it do not reach this letterhead. A closed
    // or empty profile, or a missing field, gives empty texts.
    const TTvADODataSet& profile = range.UserInfoQry;
    const auto value = [&](const char16_t* field) {
        const TField* f = profile.Active() && !profile.IsEmpty() ? profile.FindField(QString::fromUtf16(field)) : nullptr;
        return f ? f->asString().trimmed() : QString();
    };
    name = value(u"Name");
    address = value(u"Address");
    const QString number = value(u"VatNo");
    vatNo = number.isEmpty() ? QString() : u"מס' עוסק מורשה: "_s + number;
}

// Keeps pointers to labels that live in the band, so the band must outlive any later showFor.
void TSalaryLetterhead::addTo(TReportBand& band, double top)
{
    const double w = band.report().printableWidth();
    QFont bold = band.report().font;
    bold.setBold(true);
    QFont small = band.report().font;
    small.setPointSizeF(9);
    // AlignAbsolute keeps right at the right: without it Qt may swap the sides in a right-to-left
    // layout.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
    m_name = &band.addLabel({w - 110, top, 110, 6}, name);
    m_name->font = bold;
    m_address = &band.addLabel({w - 110, top + 5, 110, 5}, address);
    m_vatNo = &band.addLabel({w - 110, top + 10, 110, 5}, vatNo);
    for (TReportLabel* label : {m_name, m_address, m_vatNo})
        label->alignment = right;
    // The offsets 0, 5 and 10 put these lines level with the name, address and VAT number.
    const std::pair<double, QString> lines[] = {{0, u"תאריך: [DATE]"_s}, {5, u"דף מספר: [PAGENUMBER]"_s},
                                                {10, u"שעת הדפסה: [TIME]"_s}};
    for (const auto& [y, pattern] : lines) {
        TReportSysData& data = band.addSysData({0, top + y, 55, 5}, pattern);
        data.font = small;
        data.alignment = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;
    }
}

// Only the exact text "1" hides the labels. Before addTo the pointers are null and the call
// changes nothing; the date, page and time lines are not affected.
void TSalaryLetterhead::showFor(int userCode)
{
    const bool shown =
        RegReadString(RegRoot::CurrentUser, userKey(userCode), u"DoNotPrintUserDetailsInWorkerSalaryR"_s) != u"1"_s;
    for (TReportLabel* label : {m_name, m_address, m_vatNo})
        if (label)
            label->enabled = shown;
}

// --- the hub's report button ----------------------------------------------------------------

void PrintSalaryReport(TData& data, TWorkersSeleryFrm& hub, TSalaryReportType type)
{
    TTvADOConnection& connection = *data.Conn1;
    // Taken from the hub before any dialog opens, so the form reports below print the hub's month
    // whatever the dialog holds.
    const TPayrollMonth month = hub.payrollMonth();
    TRangeFrm& range = EnsureRangeFrm();
    const int user = FormHelpers::userCode();
    switch (type) {
    case TSalaryReportType::Cumulative:
        if (range.ShowModal({TRangeKind::DateRange, TRangeKind::Workers}) != mrOk)
            return;
        // The call takes no arguments: the hub's month is not passed on to the web report.
        SelerysTotalsActExecute();
        return;
    case TSalaryReportType::TotalsOnly:
    case TSalaryReportType::TotalsToSheet: {
        // A form that is still alive is used again through its global pointer; otherwise a new one
        // is made. The totals types ask for no criteria.
        TWorkersSeleryShortRFrm& report =
            WorkersSeleryShortRFrm ? *WorkersSeleryShortRFrm : *new TWorkersSeleryShortRFrm(range, &hub);
        // Without rows the user gets a message and the form is closed, so neither an empty preview
        // nor a spreadsheet follows.
        if (!report.OpenMonth(connection, user, month)) {
            ShowMessage(LangText(kNoData));
            report.close();
            return;
        }
        if (type == TSalaryReportType::TotalsOnly) {
            report.Preview();
            return;
        }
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
        CheckCodeListFits(range.WorkersCodes, kWorkersSize);
        TWorkersSeleryRFrm& report = WorkersSeleryRFrm ? *WorkersSeleryRFrm : *new TWorkersSeleryRFrm(range, &hub);
        // The enum's number is handed over as it is, Summary as 0 and Detailed as 1, so these
        // values must stay in step with what the form expects. It is set before the rows are read
        // and previewed.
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
