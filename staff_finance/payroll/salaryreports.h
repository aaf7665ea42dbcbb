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
class TTvADOConnection;
class TTvADODataSet;
class TWorkersSeleryFrm;

enum class TSalaryReportType { Summary = 0, Detailed = 1, TotalsOnly = 2, Cumulative = 3, TotalsToSheet = 4 };

// The hub's report button: the month's salaries as `type` prints them.
void PrintSalaryReport(TData& data, TWorkersSeleryFrm& hub, TSalaryReportType type);
// The spreadsheet of the totals: "Work.xlsx" in the user's documents folder (the temp folder
// when there is none).
QString SalaryExportFileName();

// The page header both forms open with: the grower's name, address and VAT number from the
// criteria dialog's profile at its right, the print's date, page and time at its left. Before
// each print the setting "DoNotPrintUserDetailsInWorkerSalaryR" of the user of `rows` hides or
// shows the grower's lines. The caller adds the form's title below them.
TReportBand& AddSalaryPageHeader(TPageReport& report, TRangeFrm& range, const TDataSet& rows);

// What both forms print by: a line's height in millimetres, and the masks of hours and money.
inline constexpr double kSalaryLine = 5;
inline const QString kSalaryHours = QStringLiteral("##0.##");
inline const QString kSalaryMoney = QStringLiteral("###,##0.##");

// The month of a form's rows as "month/year".
QString SalaryMonthText(const TPayrollMonth& month);

// A form's list of a month: the procedure with "@PUser", "@PMonth" and "@PYear", and the chosen
// workers' comma list "@PWorkers" (text 1000) when it takes one.
void SetUpMonthList(TTvADODataSet& list, const QString& objectName, const QString& procedure, bool withWorkers);
// Read on the connection, detached from it: a reconnect leaves the rows read.
void OpenMonthList(TTvADODataSet& list, TTvADOConnection& connection, int userCode, const TPayrollMonth& month,
                   const QString* workers = nullptr);
