// The month's salaries printed as the salary hub's report type says: statements per worker,
// the totals list by paying holding, the totals as a spreadsheet, or the cumulative web report;
// and what the two printed forms share.
#pragma once

#include "payrollmonth.h"

#include <QString>

class TData;
class TDataSet;
class TPageReport;
class TRangeFrm;
class TReportBand;
class TReportLabel;
class TTvADOConnection;
class TTvADODataSet;
class TTvBasicRptFrm;
class TWorkersSeleryFrm;

enum class TSalaryReportType { Summary = 0, Detailed = 1, TotalsOnly = 2, Cumulative = 3, TotalsToSheet = 4 };

// The hub's report button: the month's salaries as `type` prints them.
void PrintSalaryReport(TData& data, TWorkersSeleryFrm& hub, TSalaryReportType type);
// The spreadsheet of the totals: "Work.xlsx" in the user's documents folder (the temp folder
// when there is none).
QString SalaryExportFileName();

// The grower's name, address and VAT number from the criteria dialog's profile, printed at the
// top of both forms unless the user's setting hides them.
struct TSalaryLetterhead {
    explicit TSalaryLetterhead(TRangeFrm& range);
    QString name, address, vatNo;   // vatNo with its caption, empty without a number
    // The labels go into `band` at its right from `top`; the print's date, page and time at its left.
    void addTo(TReportBand& band, double top);
    // Shown or hidden by "DoNotPrintUserDetailsInWorkerSalaryR" of the user.
    void showFor(int userCode);

private:
    TReportLabel* m_name = nullptr;
    TReportLabel* m_address = nullptr;
    TReportLabel* m_vatNo = nullptr;
};

// What both forms print by: a line's height in millimetres, and the masks of hours and money.
inline constexpr double kSalaryLine = 5;
inline const QString kSalaryHours = QStringLiteral("##0.##");
inline const QString kSalaryMoney = QStringLiteral("###,##0.##");

// The month of a form's rows as "month/year".
QString SalaryMonthText(const TPayrollMonth& month);

// A form's list of a month: the procedure with "@PUser", "@PMonth" and "@PYear", and the chosen
// workers' comma list "@PWorkers" (text 1000) when it takes one.
void SetUpMonthList(TTvADODataSet& list, const QString& objectName, const QString& procedure, bool withWorkers);
// Read whole on the connection, then detached from it.
void OpenMonthList(TTvADODataSet& list, TTvADOConnection& connection, int userCode, const TPayrollMonth& month,
                   const QString* workers = nullptr);
// The foot of every page of both forms.
void AddMakerFooter(TPageReport& report);
// A form opened as a screen (the registry's tour) shows its preview of `rows` instead, and closes.
void PreviewInsteadOfShowing(TTvBasicRptFrm& form, const TDataSet& rows);
