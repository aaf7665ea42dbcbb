/*
 * Runs the web reports from one table, so a report is mostly a row of data and not a function. A
 * command is found by name, runCommand makes a Run for it, and execute carries it through: show
 * the range dialog with the chosen inputs, settle the language, build the request from the element
 * list, post it and open the page. Hooks cover the reports that need an extra step. The range
 * dialog is shared and keeps its values, which some commands read without showing it. Screens with
 * values of their own put them into the Run beforehand.
 */
#include "webreportcommands.h"
#include "webreportrequest.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/opener.h"
#include "framework/ui/questions.h"
#include "framework/utils/files.h"
#include "framework/utils/procwrappers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Chooses the base address of a command's page; folderAddress maps each value to its address.
enum class Folder { Reports, Zj, Kestrum, Eurepgap };

// Bits to be combined in Command::flags: RefillAlways | ClearLastCaller is 6, and each is tested
// by itself with &.
enum Flags : unsigned {
    SortItems = 1,          // the items go to CmbSort, not CMBOpType
    RefillAlways = 2,       // the items are put in anew at every run
    ClearLastCaller = 4,    // ... and LastCaller is left empty
    ReadsDialog = 8,        // shows no dialog but sends what it holds
    DescInUserLang = 16,    // the description stays in the user's language
    OwnHttp = 32,           // posts through a request object of its own
    GivenValues = 64,       // called by a screen with values of its own, not from a menu
};

// Declared early because the function types below take a Run, while Run itself refers to a
// Command.
struct Run;
using DescFn = QStringList (*)(const Run&);
using Hook = bool (*)(Run&);

// One report command. `elements` are the request's elements after "<guid>" by their names
// ("Fields:numbers" names a variant of a source, "=<X>1</X>" a fixed element); `pages` are
// the page names by the index of the operation-type item.
struct Command {
    // The key of the row, compared exactly by findCommand. Two names that differ by a letter or
    // its case, such as europ5Act and europ5Nact, are different reports.
    const char* name;
    // The inputs the dialog offers. Empty together with the next list means that no dialog is
    // shown.
    std::vector<int> kinds;
    std::vector<int> kindsUnlessEnglish;   // added when the user's language is not English
    // Text numbers of the choices. Their position is what counts later: it gives OpType and
    // selects the page.
    std::vector<int> items;
    // Commands with the same key share the user's last choice, as FieldsRAct and europ5Act do with
    // their equal items. Null is read as an empty key.
    const char* key;                       // LastCaller of the items
    const char* elements;
    DescFn desc;
    // Separated by "|". A single name serves all items, since pageOf limits the index to the list.
    const char* pages;
    Folder folder = Folder::Reports;
    unsigned flags = 0;
    // Called just for commands that show the dialog, so it may use the range form without a test.
    // False cancels the command.
    Hook prepare = nullptr;     // before the dialog shows
    // Runs after the dialog and the choice of language but before the request is built, so what it
    // stores in the Run is ready for the description. It is called for commands without a dialog
    // too.
    Hook afterOk = nullptr;     // false: the command ends without a request
    Hook opensPage = nullptr;   // false: the request is posted, no page opens
};

// One run of a command: the dialog's values and what the calling screen gave.
struct Run {
    explicit Run(const Command& c) : command(c) {}
    // A reference, so the command must outlive the run; the rows of the static table do.
    const Command& command;
    // Null when the command neither shows nor reads the dialog. The accessors below then give
    // empty texts or 0, so descriptions and elements need no test of their own.
    TRangeFrm* range = nullptr;
    int lang = 1;       // the report language
    // Differs from lang when the request asks for an English report but the command keeps its
    // description in the user's language.
    int descLang = 1;   // the language of the description's texts
    // This and the next two are filled by the callback of runCommand, for commands called by a
    // screen.
    int givenCode = 0;
    QString givenText;
    QDate givenDate;
    // Filled by expensesPlotNumbers; empty when no plots were chosen.
    QString plotNumbers;   // the chosen plots by the numbers the user knows
    // Filled by pesticideTotalArea and read by dPesticides, in that order.
    double totalArea = 0;

    // Each language has its own block of ten thousand numbers: text 513 in language 2 is loaded as
    // 20513.
    QString t(int number) const { return LoadLangString(descLang * 10000 + number); }
    static QString date(const QDate& d) { return d.toString(u"dd/MM/yyyy"_s); }
    QString from() const { return range ? date(range->FromDate()->date()) : QString(); }
    QString to() const { return range ? date(range->ToDate()->date()) : QString(); }
    bool ticked() const { return range && range->ChbDateRange()->isChecked(); }
    // A combo without items gives -1. That goes out as it is in OpType, while pageOf takes it as
    // the first page.
    int opType() const { return range ? range->CMBOpType()->currentIndex() : 0; }
    QString opTypeText() const { return range ? range->CMBOpType()->currentText() : QString(); }
    QString fieldsCodes() const { return range ? range->FieldsCodes : QString(); }
    bool plotsChosen() const { return !fieldsCodes().isEmpty(); }
    QString plotsText() const { return range ? range->edtFields()->text() : QString(); }
    int season() const { return range ? range->chosenSeason() : 0; }
    QString seasonName() const { return range ? range->chosenSeasonName() : QString(); }
    int department() const { return range ? range->cmbDepartment()->currentData().toInt() : 0; }
    QString departmentText() const { return range ? range->cmbDepartment()->currentText() : QString(); }
    // Finds the chosen department in the dialog's list and takes its English name. A closed list,
    // one without that column or a code not found falls back to the text shown in the combo. A
    // successful Locate leaves the list on that row.
    QString departmentEnglishName() const
    {
        if (!range)
            return {};
        TTvADODataSet& list = range->DepartmentsQry;
        if (list.Active() && list.FindField(u"EngName"_s) && list.Locate(u"Code"_s, department()))
            return list.FieldByName(u"EngName"_s).asString();
        return departmentText();
    }
    QString accountText() const { return range ? range->cmbAccount()->currentText() : QString(); }

    // The description pieces.
    static QString words(const QStringList& pieces) { return pieces.join(u' '); }
    QString dates() const { return words({t(513), from(), t(514), to()}); }
    QString fromUntil() const { return words({t(539), from(), t(533), to()}); }
    // With plots chosen the text names them and their season; otherwise it is the wording for all
    // plots with the season alone.
    QString plotsOrAll() const
    {
        return plotsChosen() ? words({t(553), plotsText(), t(537), seasonName()}) : words({t(536), seasonName()});
    }
    // The same choice as plotsOrAll with other text numbers, for the grower's reports.
    QString growerPlots() const
    {
        return plotsChosen() ? words({t(516), plotsText(), t(517), seasonName()}) : words({t(515), seasonName()});
    }
    // Today's date with a two-digit year, unlike date(): 5 March 2024 reads 05/03/24 here and
    // 05/03/2024 there.
    QString validOn() const { return words({t(538), QDate::currentDate().toString(u"dd/MM/yy"_s)}); }
};

QString folderAddress(Folder folder)
{
    switch (folder) {
    case Folder::Reports: return ReportsURL;
    case Folder::Zj: return ZjReportsURL;
    case Folder::Kestrum: return KestrumPagesURL;
    case Folder::Eurepgap: return EurepgapPagesURL;
    }
    return {};
}

// Gives an empty text when no user row is loaded, so the element is sent empty and the report
// still runs.
QString fertsAmount()
{
    if (!Data || !Data->UserInfoQry || !Data->UserInfoQry->Active() || Data->UserInfoQry->IsEmpty())
        return {};
    return Data->UserInfoQry->FieldByName(u"FertsAmount"_s).asString();
}

QString number(int value)
{
    return QString::number(value);
}

// The value of one element by its source name.
QString elementValue(const QString& source, const Run& run)
{
    const TRangeFrm* r = run.range;
    // Takes a pointer to one of the form's code lists, so each source below needs to name just its
    // list; without a dialog the list counts as empty.
    auto codes = [r](QString TRangeFrm::*list) { return r ? r->*list : QString(); };
    const int user = MainFrm ? MainFrm->UserCode : 0;
    // The names are compared whole, suffix included, so "Fields" doesn't catch "Fields:numbers". A
    // new source needs a branch here before a table row may use it.
    if (source == u"User"_s || source == u"Users"_s)
        return number(user);
    if (source == u"Lang"_s)
        return number(run.lang);
    if (source == u"FromDate"_s || source == u"ADate"_s)
        return run.from();
    if (source == u"ToDate"_s)
        return run.to();
    // The variants with a suffix send an empty date when the range box isn't ticked, while the
    // plain ones send the dialog's dates in any case.
    if (source == u"FromDate:ifTicked"_s)
        return run.ticked() ? run.from() : QString();
    if (source == u"ToDate:ifTicked"_s)
        return run.ticked() ? run.to() : QString();
    if (source == u"Date:given"_s)
        return Run::date(run.givenDate);
    // The season picked in the dialog; "Year:main" below is the main window's season, for commands
    // that don't ask for one.
    if (source == u"Year"_s)
        return number(run.season());
    if (source == u"Year:main"_s)
        return number(MainFrm ? MainFrm->AYear : 0);
    if (source == u"Fields"_s)
        return run.fieldsCodes();
    // Sends the text of the plots box instead of the codes behind it.
    if (source == u"Fields:numbers"_s)
        return run.plotsText();
    if (source == u"Types"_s)
        return codes(&TRangeFrm::TypesCodes);
    if (source == u"Types:market"_s)
        return codes(&TRangeFrm::TypesMarketCodes);
    if (source == u"Families"_s)
        return codes(&TRangeFrm::FamiliesCodes);
    if (source == u"Departments"_s)
        return codes(&TRangeFrm::DepartmentsCodes);
    if (source == u"Department"_s)
        return number(run.department());
    // Both names read the one code the calling screen gave; the table decides under which tag it
    // travels.
    if (source == u"Department:given"_s || source == u"Marketer:given"_s)
        return number(run.givenCode);
    if (source == u"Workers"_s)
        return codes(&TRangeFrm::WorkersCodes);
    if (source == u"FieldOp"_s)
        return codes(&TRangeFrm::FieldOpCodes);
    if (source == u"FieldSubOp"_s)
        return codes(&TRangeFrm::FieldSubOpCodes);
    if (source == u"BudgetClauses"_s)
        return codes(&TRangeFrm::BudgetClausesCodes);
    if (source == u"ExpenseType"_s)
        return codes(&TRangeFrm::ExpenseTypeCodes);
    // Here the maintenance list can go out under the tag of the groups: "MaintGroups:maint" yields
    // MaintCodes, plain "MaintGroups" the groups' own list.
    if (source == u"Maint"_s || source == u"MaintGroups:maint"_s)
        return codes(&TRangeFrm::MaintCodes);
    if (source == u"MaintGroups"_s)
        return codes(&TRangeFrm::MaintGroupCodes);
    if (source == u"Suppliers"_s)
        return codes(&TRangeFrm::SuppliersCodes);
    if (source == u"Clients"_s)
        return codes(&TRangeFrm::ClientsCodes);
    if (source == u"Subjects"_s)
        return codes(&TRangeFrm::SubjectsCodes);
    if (source == u"Branches"_s)
        return codes(&TRangeFrm::BranchesCodes);
    if (source == u"CardTypes"_s)
        return codes(&TRangeFrm::CardTypesCodes);
    if (source == u"Products"_s)
        return codes(&TRangeFrm::MarketerProductsCodes);
    if (source == u"Marketers"_s)
        return codes(&TRangeFrm::MarketerCodes);
    if (source == u"Vorns"_s)
        return r ? r->edtVorns()->text() : QString();
    if (source == u"Vorns:grower"_s)
        return number(MainFrm ? MainFrm->GrowerCode : 0);
    if (source == u"Grower"_s)
        return number(r ? r->GrowerCode : 0);
    if (source == u"Marketer:dialog"_s)
        return number(r ? r->MarketerCode : 0);
    if (source == u"Account"_s)
        return number(r ? r->cmbAccount()->currentData().toInt() : 0);
    // The account matters for the second item alone. With the first one, index 0, the value is -1
    // even if an account is still selected in the combo.
    if (source == u"Account:vat"_s)
        return run.opType() == 1 ? elementValue(u"Account"_s, run) : u"-1"_s;
    if (source == u"OpType"_s)
        return number(run.opType());
    // For pages that count the items from 1: the third item has index 2 and is sent as 3.
    if (source == u"OpType+1"_s)
        return number(run.opType() + 1);
    if (source == u"DateRange"_s)
        return run.ticked() ? u"1"_s : u"0"_s;
    if (source == u"GroupFields"_s)
        return run.opType() == 1 ? u"1"_s : u"0"_s;
    if (source == u"OpenSum"_s)
        return r ? r->edtShonot()->text() : QString();
    // Counted from 1 as well: the first sort item is 1, which is also the value without a dialog.
    if (source == u"SortOrder"_s)
        return number(r ? r->CmbSort()->currentIndex() + 1 : 1);
    if (source == u"FertsAmount"_s)
        return fertsAmount();
    if (source == u"ActiveFields"_s)
        return u"-1"_s;   // the hidden active-plots box is ticked from the start and nothing unticks it
    if (source == u"Desc:validOn"_s)
        return run.validOn();
    // Thrown while the request is being built, so a misspelt name in the table stops the command
    // before the report is posted.
    throw TDbError(u"The report %1 names an unknown element %2"_s.arg(QString::fromLatin1(run.command.name), source));
}

// The hooks of the commands with rules of their own.

bool tazrimPrepare(Run& run)
{
    // The label and the 0 are set at each run, because the dialog is shared and would otherwise
    // show the sum typed the last time.
    run.range->lblShonot()->setText(LangText(526));
    run.range->edtShonot()->setText(u"0"_s);
    return true;
}

bool expensesPlotNumbers(Run& run)
{
    // Looks the numbers up before the request is built, since the description shows plot numbers
    // while the request's Fields element carries the codes.
    run.plotNumbers = run.plotsChosen()
                          ? GetFieldsNoFromFieldCodes(run.range->connection(), run.fieldsCodes(),
                                                      MainFrm ? MainFrm->UserCode : 0, run.season())
                          : QString();
    return true;
}

// The second item writes the diary to a spreadsheet instead of posting a request.
bool workerActivityExport(Run& run)
{
    // The first item, index 0, goes on to the ordinary web report.
    if (run.opType() != 1)
        return true;
    TRangeFrm& range = *run.range;
    TTvADODataSet& excel = range.ExcelQry;
    // The dataset belongs to the shared form and may still be open with the parameters of an
    // earlier export, so it is closed and emptied before the new ones are added.
    excel.Close();
    excel.setConnection(&range.connection());
    excel.CommandText = u"SP94R_WorkersActivitiesRpt;1"_s;
    excel.clearParams();
    excel.addParam(u"@PUser"_s, ftInteger, pdInput, MainFrm ? MainFrm->UserCode : 0);
    excel.addParam(u"@PReportType"_s, ftInteger, pdInput, 1);
    // Both ends of the range are sent as 00:00 of their day.
    excel.addParam(u"@PFromDate"_s, ftDateTime, pdInput, QDateTime(range.FromDate()->date(), QTime(0, 0)));
    excel.addParam(u"@PToDate"_s, ftDateTime, pdInput, QDateTime(range.ToDate()->date(), QTime(0, 0)));
    excel.addParam(u"@PFields"_s, ftString, pdInput, range.FieldsCodes, 4000);
    excel.addParam(u"@PYear"_s, ftInteger, pdInput, run.season());
    excel.addParam(u"@PWorkers"_s, ftString, pdInput, range.WorkersCodes, 4000);
    excel.addParam(u"@PActivities"_s, ftString, pdInput, range.FieldOpCodes, 4000);
    excel.addParam(u"@PSubActivities"_s, ftString, pdInput, range.FieldSubOpCodes, 4000);
    excel.Open();
    // Our exporter writes the current spreadsheet format, so the file is named for it.
    const QString documents = GetMyDocumentsFolder();
    const QString name = u"Fields activity diary.xlsx"_s;
    const QString file = documents.isEmpty() ? name : QDir(documents).filePath(name);
    range.ExportToExcel(file);
    opener().openUrl(QUrl::fromLocalFile(file));
    // Tells execute to stop: the spreadsheet is the result, so nothing is posted.
    return false;
}

// The chosen plots' area, for the pesticide usage diary's description.
bool pesticideTotalArea(Run& run)
{
    // A dataset of its own, so no query of the dialog is disturbed by the extra call.
    TTvADODataSet qry1;
    qry1.setConnection(&run.range->connection());
    qry1.CommandType = cmdStoredProc;
    qry1.CommandText = u"SP79r_Graph002MarketingResult;1"_s;
    qry1.addParam(u"@PQryType"_s, ftInteger, pdInput, 990);
    qry1.addParam(u"@PUser"_s, ftInteger, pdInput, MainFrm ? MainFrm->UserCode : 0);
    qry1.addParam(u"@PYear"_s, ftInteger, pdInput, run.season());
    qry1.addParam(u"@PTypes"_s, ftString, pdInput, QString(), 4000);
    qry1.addParam(u"@PFields"_s, ftString, pdInput, run.fieldsCodes(), 4000);
    qry1.Open();
    // No row counts as an area of 0, which the description then shows.
    run.totalArea = qry1.IsEmpty() ? 0 : qry1.FieldByName(u"TotDunams"_s).asFloat();
    qry1.Close();
    qry1.setConnection(nullptr);
    return true;
}

// Used as opensPage: the page opens for department 1, while for other departments the request is
// posted and the command ends there.
bool departmentOne(Run& run)
{
    return run.department() == 1;
}

// The description of each command, by its pieces.
QStringList dDates(const Run& r) { return {r.dates()}; }
QStringList dFromUntil(const Run& r) { return {r.fromUntil()}; }
QStringList dPlotsOrAll(const Run& r) { return {r.plotsOrAll()}; }
QStringList dValidOn(const Run& r) { return {r.validOn()}; }
// Two entries, so the dates and the plots go out as separate lines.
QStringList dGrowerPlots(const Run& r) { return {r.dates(), r.growerPlots()}; }
QStringList dDatesItem(const Run& r) { return {Run::words({r.dates(), r.opTypeText()})}; }
QStringList dAllEmployees(const Run& r) { return {r.t(551)}; }
// The word and the department's name are English in each report language; the text of validOn
// follows the description's language.
QStringList dDepartment(const Run& r) { return {u"Department: "_s + Run::words({r.departmentEnglishName(), r.validOn()})}; }
QStringList dFromUntilDepartment(const Run& r) { return {r.fromUntil(), u"  "_s + r.departmentText()}; }
QStringList dOpTypeDates(const Run& r) { return {r.t(1813) + r.opTypeText() + u", "_s + r.dates()}; }
QStringList dKestrumOpTypeDates(const Run& r) { return {u"סוג פעולה:"_s + r.opTypeText() + u", "_s + r.dates()}; }
QStringList dDatesPlots(const Run& r)
{
    return {r.plotsChosen() ? Run::words({r.dates(), r.t(553), r.plotsText()}) : r.dates()};
}
QStringList dExpensesByProduct(const Run& r)
{
    // Without chosen plots the line ends after the dates, so no empty plots label is left hanging.
    return {r.plotNumbers.isEmpty() ? r.dates() : r.dates() + u" חלקות: "_s + r.plotNumbers};
}
QStringList dExpenses(const Run& r) { return {r.dates() + u" עונה: "_s + r.seasonName()}; }
QStringList dWorkerActivity(const Run& r)
{
    const QString workers = r.range ? r.range->edtWorkers()->text() : QString();
    return {u"מתאריך "_s + Run::words({r.from(), r.t(514), r.to()}),
            workers.isEmpty() ? u"כל העובדים  "_s : u"עובדים: "_s + workers};
}
QStringList dTazrim(const Run& r)
{
    return {Run::words({r.t(530), r.accountText(), r.dates(), r.opTypeText()})};
}
QStringList dVat(const Run& r)
{
    QStringList lines{Run::words({r.t(513), r.from(), r.t(533), r.to()})};
    // The account is named on the same condition under which "Account:vat" sends it, so the text
    // and the data agree.
    if (r.opType() == 1)
        lines << Run::words({r.t(530), r.accountText()});
    return lines << QString();
}
QStringList dMaterials(const Run& r) { return {Run::words({r.dates(), r.t(537), r.seasonName()})}; }
QStringList dSend(const Run& r)
{
    // dDatesPlots returns exactly one line, so first() has something to take. Card types and plot
    // types add a line each when chosen, and an empty line closes the list.
    QStringList lines{dDatesPlots(r).first()};
    if (r.range && !r.range->CardTypesCodes.isEmpty())
        lines << Run::words({r.t(2039), r.range->edtCardTypes()->text()});
    if (r.range && !r.range->TypesCodes.isEmpty())
        lines << Run::words({r.t(564), r.range->edtTypes()->text()});
    return lines << QString();
}
// The empty entries count as lines too, and put the text on the second of three.
QStringList dIncome(const Run& r) { return {QString(), dDatesPlots(r).first(), QString()}; }
QStringList dWorkCost(const Run& r)
{
    QString text = r.plotsChosen() ? Run::words({r.t(553), r.plotsText(), r.t(537), r.seasonName()})
                                   : Run::words({r.t(537), r.seasonName()});
    // The dates are added just when the range box is ticked, matching the DateRange value of the
    // same request.
    if (r.ticked())
        text = Run::words({text, r.fromUntil()});
    return {text};
}
QStringList dTam(const Run& r)
{
    QString text = r.growerPlots();
    // Replaces the wording growerPlots has for no chosen plots (515) with 536; the text with plots
    // stays as built.
    if (!r.plotsChosen())
        text = Run::words({r.t(536), r.seasonName()});
    if (r.ticked())
        text = Run::words({text, r.dates()});
    return {text};
}
QStringList dSalaries(const Run& r)
{
    return {Run::words({r.dates(), r.t(580), r.range ? r.range->edtWorkers()->text() : QString()})};
}
QStringList dGiven(const Run& r) { return {r.givenText}; }
QStringList dGrowersSidur(const Run& r) { return {u"דו״ח הזמנות ממשווק לתאריך "_s + Run::date(r.givenDate) + u' '}; }
QStringList dSeasonOfDialog(const Run& r) { return {Run::words({r.t(537), r.seasonName()})}; }
QStringList dKestrum12(const Run& r)
{
    return {r.plotsChosen() ? Run::words({r.t(553), r.plotsText(), r.t(537), r.seasonName()})
                            : Run::words({r.t(579), r.seasonName()})};
}
QStringList dKestrum13(const Run& r)
{
    QStringList lines{QString(), r.plotsOrAll()};
    if (r.ticked())
        lines << r.dates();
    return lines << QString();
}
QStringList dSelectedFields(const Run& r) { return {r.t(540)}; }
QStringList dEurop5(const Run& r)
{
    return {r.plotsChosen() ? Run::words({r.t(553), r.plotsText(), r.t(537), r.seasonName()})
                            : Run::words({r.t(515), r.seasonName()})};
}
QStringList dMainSeason(const Run& r) { return {Run::words({r.t(549), number(MainFrm ? MainFrm->AYear : 0)})}; }
QStringList dPesticides(const Run& r)
{
    // Up to 15 significant digits without padding zeros, so 12.5 is written "12.5" and 40 is
    // written "40".
    const QString area = QString::number(r.totalArea, 'g', 15);
    QStringList lines{QString(),
                      r.plotsChosen() ? Run::words({r.t(553), r.plotsText(), u":"_s, area, r.t(537), r.seasonName()})
                                      : Run::words({r.t(536), r.seasonName(), u":"_s, area})};
    if (r.ticked())
        lines << r.dates();
    return lines << QString();
}

// The extra input most rows use for users whose language isn't English. execute looks for
// TRangeKind::ReportLang before it reads the language combo.
const std::vector<int> kReportLang{31};

// The commands, as their menus list them.
const std::vector<Command>& commands()
{
    // Built once, at the first call, and never changed, so the pointers and references handed out
    // stay valid. A row read through: the third item of Tam2RptAct has index 2, so "OpType+1"
    // sends 3 under the tag OpType and the page is Tam5. The dates in that row go out empty unless
    // the range box is ticked.
    static const std::vector<Command> table{
        {"ExpensesByProductRAct", {0, 6, 7, 25, 30}, {}, {}, nullptr,
         "User,FromDate,ToDate,Year,=<Products></Products>,=<ReportType>1</ReportType>,Departments,Fields,Types,"
         "Families,Desc,FertsAmount",
         dExpensesByProduct, "Expenses1", Folder::Reports, 0, nullptr, expensesPlotNumbers},
        {"ExpensesRptAct", {0, 3, 6, 7, 20, 25, 34, 49, 50, 51}, {}, {2265, 2266}, "Expenses",
         "Year,User,FromDate,ToDate,Fields,Families,Types,BudgetClauses,ExpenseType,Desc,ActiveFields,DateRange,"
         "Lang,=<Marketer>-1</Marketer>",
         dExpenses, "europ15|europ16", Folder::Eurepgap, RefillAlways},
        {"GrowerTotalRptAct", {0, 3, 6, 8}, {}, {511, 512}, "ZjPalletsTotalByField",
         "User,FromDate,ToDate,Grower,Fields,Types:market,Desc,Year,GroupFields", dGrowerPlots,
         "ZjPalletsTotalByField|ZjPalletsTotal", Folder::Zj},
        {"GrowerPalletsRptAct", {0, 6, 8}, {}, {}, nullptr, "User,FromDate,ToDate,Grower,Fields,Types:market,Desc,Year",
         dGrowerPlots, "ZjGrowersPallets", Folder::Zj},
        {"ZjGrowerdPackRefAct", {0, 3}, {}, {567, 568}, nullptr, "User,FromDate,ToDate,Grower,Desc", dDates,
         "ZjGrowersPackRefByValueDate|ZjGrowersPackRefByDate", Folder::Zj, RefillAlways | ClearLastCaller},
        {"WorkerActivityRAct", {0, 3, 6, 9, 27, 28}, {}, {2511, 2512}, "WorkerActivity",
         "User,FromDate,ToDate,Workers,FieldOp,FieldSubOp,Year,Fields,=<ReportType>1</ReportType>,Desc",
         dWorkerActivity, "WorkDiary", Folder::Reports, 0, nullptr, workerActivityExport},
        {"tazrimRAct", {0, 3, 10, 11, 14, 18, 29}, {}, {527, 528, 529}, "tazrim2",
         "User,FromDate,ToDate,Account,OpType,Desc,Suppliers,Clients,Subjects,OpenSum", dTazrim, "tazrim2",
         Folder::Reports, 0, tazrimPrepare},
        {"VatRAct", {0, 3, 10, 11, 29}, {}, {531, 532}, "vat2", "User,FromDate,ToDate,Suppliers,Subjects,Desc,Account:vat",
         dVat, "vat2"},
        {"ProductsOrdersRAct", {0, 3, 11}, {}, {534, 535}, "ProductsOrders2", "User,FromDate,ToDate,Desc,Lang,Suppliers",
         dDatesItem, "ProductsOrders1|ProductsOrders2"},
        {"MaterialsListFromOpenSDAct", {0, 20}, kReportLang, {}, nullptr, "User,Lang,FromDate,ToDate,DateRange,Desc",
         dMaterials, "europ10N", Folder::Eurepgap, DescInUserLang},
        {"InvoicesTaxRActExecute", {0, 14}, {}, {}, nullptr, "User,FromDate,ToDate,Clients,Lang,Desc", dDates,
         "IncomeReport2"},
        {"Send1RptAct", {0, 3, 6, 7, 13, 14, 15, 22, 36}, {}, {535, 541, 542}, "Send",
         "User,Lang,FromDate,ToDate,Vorns,=<Marketers></Marketers>,Products,Clients,Branches,Fields,Types,CardTypes,Desc",
         dSend, "Send2A|Send1B|Send3"},
        {"Pack1RptAct", {0, 3, 13, 14, 15}, {}, {535, 2490}, "Pack1",
         "User,FromDate,ToDate,Vorns,=<Marketers></Marketers>,Products,Clients,Desc", dDates, "Pack2a|Pack1"},
        {"CompareSend1Act", {0, 3, 14, 15}, {}, {543, 544}, "CompareSendToInvoice",
         "User,FromDate,ToDate,Vorns:grower,=<Marketers></Marketers>,Products,Clients,Desc", dDates,
         "CompareSendToInvoice|CompareSendToInvoice1"},
        {"IncomeReport1Act", {0, 6, 14, 15}, {}, {}, nullptr, "User,FromDate,ToDate,Products,Clients,Fields,Desc", dIncome,
         "IncomeReport1"},
        {"WorkCostRptAct", {0, 6, 20, 27}, {}, {}, nullptr, "User,Year,Fields,Desc,FromDate,ToDate,FieldOp,DateRange",
         dWorkCost, "WorkCost1"},
        {"StockAct", {16}, {}, {}, nullptr, "User,Lang,Department,Desc", dDepartment, "StockShort"},
        {"Tam2RptAct", {0, 3, 6, 20}, {}, {569, 570, 571, 572}, "TamReports",
         "User,FromDate:ifTicked,ToDate:ifTicked,OpType+1,Fields,Desc,Year", dTam, "Tam3|Tam4|Tam5|Tam6"},
        {"InstructorVisitsRAct", {0, 4, 23}, {}, {573, 574}, "InstructorVisitsFrm",
         "Users,FromDate,ToDate,=<Marketer>0</Marketer>,SortOrder,Desc", dDates, "InstructorVisits", Folder::Reports,
         SortItems},
        {"SelerysTotalsAct", {}, {}, {}, nullptr, "User,Workers,FromDate,ToDate,Desc", dSalaries, "Workers1",
         Folder::Reports, ReadsDialog},
        {"WorkersListRAct", {}, {}, {}, nullptr, "User,Lang,Desc", dAllEmployees, "workers"},
        {"FieldsRAct", {3, 6}, {}, {1509, 1510}, "FieldsRAct",
         "=<ReportName>Fields2</ReportName>,=<TofesNo>14</TofesNo>,Lang,User,Desc,Fields,OpType,Year,"
         "=<Marketer>999</Marketer>",
         dPlotsOrAll, "Fields2"},
        {"PackHouseEnterExternalRAct", {0, 13}, {}, {}, nullptr, "User,FromDate,ToDate,Vorns,Desc", dDates,
         "PackHouseEnterForExternalGrowers"},
        {"OpenProductsWebReport", {}, {}, {}, nullptr, "User,Department:given,Desc", dGiven, "Products1",
         Folder::Reports, GivenValues},
        {"OpenGrowersSidurWebReport", {}, {}, {}, nullptr, "User,Lang,Date:given,Marketer:given,Desc", dGrowersSidur,
         "GrowersSidur", Folder::Reports, GivenValues},

        // The Kestrum marketer's forms.
        {"KestrumTofes1Act", {0, 9}, {}, {}, nullptr, "Lang,User,FromDate,ToDate,Desc,Workers", dDates, "Tofes1",
         Folder::Kestrum},
        {"KestrumTofes2Act", {0, 6}, {}, {}, nullptr,
         "Lang,User,FromDate,ToDate,Desc,Fields:numbers,=<Marketer>-1</Marketer>", dDates, "Tofes2", Folder::Kestrum},
        {"KestrumTofes3Act", {6}, {}, {}, nullptr, "Lang,User,Desc,Fields,Year,FertsAmount", dPlotsOrAll, "Tofes3ML",
         Folder::Kestrum},
        {"KestrumTofes15Act", {}, {}, {}, nullptr, "Lang,User,Year:main,Desc", dSeasonOfDialog, "Tofes15",
         Folder::Kestrum, ReadsDialog},
        {"KestrumTofes8Act", {0, 6, 20}, {}, {}, nullptr, "Lang,User,FromDate,ToDate,Fields,Year,Desc,DateRange", dDates,
         "Tofes8MLA", Folder::Kestrum},
        {"KestrumTofes12Act", {0, 6}, {}, {}, nullptr,
         "Lang,User,Desc,Fields,FromDate,ToDate,=<Marketer>-1</Marketer>", dKestrum12, "Tofes12", Folder::Kestrum},
        {"KestrumTofes13Act", {0, 6, 20}, kReportLang, {}, nullptr,
         "Lang,User,Desc,Fields,Year,FromDate,ToDate,DateRange,Types,=<ActiveFields>0</ActiveFields>,"
         "=<Marketer>-1</Marketer>",
         dKestrum13, "Tofes13MLA", Folder::Kestrum},
        {"KestrumTofes14Act", {}, {}, {}, nullptr, "Lang,User,Desc", dValidOn, "Tofes14ML", Folder::Kestrum},
        {"KestrumTofes19Act", {0}, {}, {}, nullptr, "User,FromDate,ToDate,=<MaintGroup>11</MaintGroup>,Desc", dDates,
         "Tofes19", Folder::Kestrum},
        {"KestrumTofes20Act", {0}, {}, {}, nullptr, "User,ADate", nullptr, "Tofes20", Folder::Kestrum},
        {"KestrumTofes21Act", {0}, {}, {}, nullptr, "User,ADate", nullptr, "Tofes21", Folder::Kestrum},
        {"KestrumTofes22Act", {0}, {}, {}, nullptr, "User,ADate", nullptr, "Tofes22", Folder::Kestrum},
        {"KestrumTofes23Act", {0}, {}, {}, nullptr, "Lang,User,ADate", nullptr, "Tofes23", Folder::Kestrum},
        {"KestrumTofes24Act", {0}, {}, {}, nullptr, "Lang,User,FromDate,ToDate,Desc", dDates, "Tofes24",
         Folder::Kestrum},
        {"KestrumTofes25Act", {0, 11, 17}, {}, {}, nullptr, "Lang,User,FromDate,ToDate,Desc,Suppliers,Department",
         dFromUntilDepartment, "Tofes25A", Folder::Kestrum},
        {"KestrumTofes26Act", {}, {}, {}, nullptr, "Lang,User,Fields,Desc", dSelectedFields, "Tofes26",
         Folder::Kestrum, ReadsDialog},
        {"KestrumTofes27Act", {0, 3, 6, 7, 21}, {}, {1810, 1811, 1812}, "KestrumTofes27",
         "Lang,User,FromDate,ToDate,Fields,Year,Types,OpType,Desc,Marketers", dKestrumOpTypeDates, "Tofes27",
         Folder::Kestrum},
        {"KestrumTofes31Act", {6}, {}, {}, nullptr, "Lang,User,Desc,Fields,Year", dPlotsOrAll, "Tofes31ML",
         Folder::Kestrum},
        {"KestrumRisksRptAct", {0}, {}, {}, nullptr, "FromDate,ToDate,User,Year:main,Lang,Desc", dDates, "RisksAgml",
         Folder::Kestrum, OwnHttp},
        {"KestrumMaintRAct", {0, 12}, {}, {}, nullptr, "User,Lang,FromDate,ToDate,MaintGroups:maint,Desc", dFromUntil,
         "MaintAll1ml", Folder::Kestrum},

        // The GlobalG.A.P. reports.
        {"europ5Act", {3, 6}, kReportLang, {1509, 1510}, "FieldsRAct",
         "User,Lang,Desc,Fields,Year,OpType,=<Marketer>-1</Marketer>", dEurop5, "europ5", Folder::Eurepgap},
        {"europ2NAct", {0, 11, 17}, kReportLang, {}, nullptr, "User,FromDate,ToDate,Desc,Suppliers,Department,Lang",
         dFromUntilDepartment, "europ2N", Folder::Eurepgap},
        {"europ8Act", {}, kReportLang, {}, nullptr, "User,Year:main,Desc,Lang", dMainSeason, "europ8",
         Folder::Eurepgap},
        {"europ4nAct", {0, 9}, kReportLang, {}, nullptr, "User,FromDate,ToDate,Desc,Workers,Lang", dDates, "europ4N",
         Folder::Eurepgap},
        {"europ5Nact", {0, 6}, kReportLang, {}, nullptr, "User,FromDate,ToDate,Desc,Fields:numbers,Marketer:dialog,Lang",
         dDates, "europ5N", Folder::Eurepgap},
        {"europ6Act", {0, 6, 20}, kReportLang, {}, nullptr,
         "User,FromDate,ToDate,Fields,Year,Desc,DateRange,Lang,=<Marketer>-1</Marketer>", dDates, "europ6A",
         Folder::Eurepgap},
        {"europ7Nact", {6}, kReportLang, {}, nullptr, "User,Desc,Fields,Year,Lang,=<Marketer>-1</Marketer>,FertsAmount",
         dPlotsOrAll, "europ7N", Folder::Eurepgap},
        {"europ8Nact", {0, 6}, kReportLang, {}, nullptr, "User,Desc,Fields,FromDate,ToDate,Lang", dPlotsOrAll, "europ8N",
         Folder::Eurepgap},
        {"europ1Act", {0, 3, 6, 20}, kReportLang, {2360, 2361}, "SprayRAct",
         "User,=<TofesNo>9</TofesNo>,=<ReportName>europ1AN</ReportName>,Desc,Fields,Year,Lang,FromDate,ToDate,"
         "DateRange,OpType",
         dPesticides, "europ1AN", Folder::Eurepgap, 0, nullptr, pesticideTotalArea},
        {"europ2Act", {16}, kReportLang, {}, nullptr, "User,Desc,Desc:validOn,Lang", dDepartment, "europ2",
         Folder::Eurepgap, 0, nullptr, nullptr, departmentOne},
        {"europ11Nact", {0, 12}, {31, 53}, {}, nullptr, "User,FromDate,ToDate,Maint,MaintGroups,Desc,Lang", dFromUntil,
         "europ11AN", Folder::Eurepgap},
        {"europ3Act", {0}, kReportLang, {}, nullptr, "User,FromDate,ToDate,=<MaintGroup>11</MaintGroup>,Desc,Lang",
         dDates, "europ3", Folder::Eurepgap},
        {"europ4Act", {0, 3, 6, 7, 21}, kReportLang, {1810, 1811, 1812}, "europ4A",
         "User,FromDate,ToDate,Fields,Year,Marketers,Types,OpType,Desc,Lang", dOpTypeDates, "europ4A",
         Folder::Eurepgap},
        {"europ14N", {0}, kReportLang, {}, nullptr, "User,FromDate,ToDate,Desc,Lang", dFromUntil, "europ14N",
         Folder::Eurepgap},
        {"europ7Act", {}, kReportLang, {}, nullptr, "User,Desc,Lang", dAllEmployees, "europ7", Folder::Eurepgap},
        {"EurepRisksRptAct", {0}, kReportLang, {}, nullptr, "FromDate,ToDate,User,Year:main,Lang,Desc", dDates, "Risks",
         Folder::Eurepgap, OwnHttp},
    };
    return table;
}

const Command* findCommand(const QString& name)
{
    // A plain search from the top, so the first of two equal names would win. Null means that the
    // name is unknown.
    for (const Command& command : commands())
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

// Puts the command's own items into the operation-type (or sort) combo, unless it filled
// them last: the user's last choice stays while the same command runs again.
void fillItems(const Command& command, TRangeFrm& range)
{
    // A command without items leaves the combo and LastCaller untouched, so it doesn't cost the
    // previous command its remembered choice.
    if (command.items.empty())
        return;
    const QString key = QString::fromLatin1(command.key ? command.key : "");
    // RefillAlways skips the comparison. Otherwise an equal key means that the combo still holds
    // these items and the user's choice is kept.
    if (!(command.flags & RefillAlways) && range.LastCaller == key)
        return;
    QComboBox* combo = (command.flags & SortItems) ? range.CmbSort() : range.CMBOpType();
    combo->clear();
    for (int text : command.items)
        combo->addItem(LangText(text));
    // The first item is chosen after a refill, because an index kept from other items would mean
    // something else.
    combo->setCurrentIndex(0);
    // With ClearLastCaller the key is forgotten, so the next command that has a key of its own
    // fills the combo anew.
    range.LastCaller = (command.flags & ClearLastCaller) ? QString() : key;
}

QString pageOf(const Command& command, int index)
{
    const QStringList pages = QString::fromLatin1(command.pages).split(u'|');
    // The index is held within the list: -1 gives the first page, and vat2, the single page of
    // VatRAct, is used for its second item as well. split returns at least one entry, so the upper
    // bound is never below 0.
    return pages.value(std::clamp(index, 0, int(pages.size()) - 1));
}

// The steps depend on each other: the dialog before the language, the language before the
// description, and the hooks between them. Each early return ends the command without an error.
void execute(const Command& command, Run& run)
{
    TRangeKinds kinds;
    for (int kind : command.kinds)
        kinds.include(kind);
    // English users get no choice of report language, as their report is in English anyway. For
    // europ11Nact the others see the inputs 0, 12, 31 and 53.
    if (Lang != 2)
        for (int kind : command.kindsUnlessEnglish)
            kinds.include(kind);

    // ReadsDialog fetches the shared form without showing it, so the command sends whatever was
    // last entered there. Commands with neither inputs nor this flag keep a null range.
    if (!kinds.empty() || (command.flags & ReadsDialog))
        run.range = &EnsureRangeFrm();
    if (!kinds.empty()) {
        // The items go in before the hook and the dialog, so both find the combo in its final
        // state.
        fillItems(command, *run.range);
        if (command.prepare && !command.prepare(run))
            return;
        // Leaving the dialog with anything but OK ends the command quietly.
        if (run.range->ShowModal(kinds) != mrOk)
            return;
    }
    run.lang = Lang;
    // The combo is read only if this dialog offered it; on the shared form it may still hold the
    // choice from another report. A user of language 1 who picks the second entry gets lang 2.
    if (kinds.contains(TRangeKind::ReportLang) && run.range->cmbLang()->currentIndex() == 1)
        run.lang = 2;
    // In that example text 513 becomes 20513, or 10513 when DescInUserLang is set.
    run.descLang = (command.flags & DescInUserLang) ? Lang : run.lang;
    // From here on the hook sees the final languages and the confirmed values of the dialog.
    if (command.afterOk && !command.afterOk(run))
        return;

    TReportRequest request;
    // Each name is split into a tag and a source. "Fields:numbers" gives the tag Fields with the
    // value of the full name, "OpType+1" the tag OpType. The order of the list is the order in
    // which the elements are added. Since commas separate the names, a fixed element can't contain
    // one.
    for (const QString& element : QString::fromLatin1(command.elements).split(u',')) {
        // The equals sign is dropped and the rest is added as it stands, tags included.
        if (element.startsWith(u'='))
            request.addFixed(element.mid(1));
        else if (element == u"Desc"_s)
            request.addLines(element, command.desc ? command.desc(run) : QStringList());
        else
            request.add(element.section(u':', 0, 0).section(u'+', 0, 0), elementValue(element, run));
    }

    // Declared in this scope so that the object outlives the calls below that use it; without
    // OwnHttp it stays null and the shared one serves.
    std::unique_ptr<QNetworkAccessManager> own;
    if (command.flags & OwnHttp)
        own = std::make_unique<QNetworkAccessManager>();
    QNetworkAccessManager& http = own ? *own : reportHttp();
    // The request is posted either way; this branch merely leaves out the page.
    if (command.opensPage && !command.opensPage(run)) {
        PostReportRequest(http, ReportRequestURL, request.text().toUtf8());
        return;
    }
    // The page goes by the operation-type item. InstructorVisitsRAct keeps its items in the sort
    // combo, so it has a single page and an index left over from another command can't matter.
    SendReportRequest(request, folderAddress(command.folder), pageOf(command, run.opType()), &http);
}

void runCommand(const Command& command, const std::function<void(Run&)>& given = {})
{
    // The Run is made inside the guarded call too, so errors from the callback, the hooks, the
    // request and the post are handled in one place.
    runGuarded([&] {
        Run run(command);
        run.lang = run.descLang = Lang;
        // The screen's values are in the Run before execute starts, ready for the elements and the
        // description.
        if (given)
            given(run);
        execute(command, run);
    });
}

void runByName(const char* name)
{
    // The name must be in the table, since the result is used without a test. The callers in this
    // unit pass fixed names of existing rows.
    runCommand(*findCommand(QString::fromLatin1(name)));
}

} // namespace

bool runWebReportCommand(const QString& name)
{
    // The name is tried as given first, because InvoicesTaxRActExecute stands in the table with
    // its ending. Then the seven letters of "Execute" are cut off: europ3ActExecute finds
    // europ3Act.
    const Command* command = findCommand(name);
    if (!command && name.endsWith(u"Execute"_s))
        command = findCommand(name.chopped(7));
    // A command that needs values from a screen can't run by name alone and is refused like an
    // unknown one.
    if (!command || (command->flags & GivenValues))
        return false;
    runCommand(*command);
    // True means that the command was found and started; a dialog the user cancelled gives true as
    // well.
    return true;
}

QStringList webReportCommandNames()
{
    QStringList names;
    // Leaves out the names runWebReportCommand would refuse, so each name listed here can be
    // passed to it.
    for (const Command& command : commands())
        if (!(command.flags & GivenValues))
            names << QString::fromLatin1(command.name);
    return names;
}

// Fixed entry points for callers that want one report. They pass the table's own names, without
// the Execute ending.
void ExpensesRptActExecute() { runByName("ExpensesRptAct"); }
void WorkersListRActExecute() { runByName("WorkersListRAct"); }
void FieldsRActExecute() { runByName("FieldsRAct"); }
void PackHouseEnterExternalRActExecute() { runByName("PackHouseEnterExternalRAct"); }
void SelerysTotalsActExecute() { runByName("SelerysTotalsAct"); }

void OpenProductsWebReport(int Department, const QString& Desc)
{
    // Capturing by reference is enough, because the callback runs before runCommand returns. The
    // text given is the whole description of this report.
    runCommand(*findCommand(u"OpenProductsWebReport"_s), [&](Run& run) {
        run.givenCode = Department;
        run.givenText = Desc;
    });
}

void OpenGrowersSidurWebReport(int MarketerCode, const QDate& ADate)
{
    // The marketer's code travels in the same member as the department above. The date serves
    // twice, as the Date element and inside the description.
    runCommand(*findCommand(u"OpenGrowersSidurWebReport"_s), [&](Run& run) {
        run.givenCode = MarketerCode;
        run.givenDate = ADate;
    });
}
