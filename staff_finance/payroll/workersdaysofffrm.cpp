/*
 * Edits one month of workers' days off in a grid, with the month taken from the salary hub. The
 * constructor declares the list's parameters, fields and columns; FormCreate opens the lookup
 * lists and then the month. A posted or deleted row is sent on at once by UpdateBatch, and the row
 * hooks turn it into the insert, update or delete procedure. After an insert the row's key has to
 * be found by reading the month again, because later updates and deletes name the row by it.
 */
#include "workersdaysofffrm.h"
#include "workersseleryfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/gridutils.h"
#include "framework/utils/dateparts.h"

#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// The screen now alive, or null; the constructor sets it and the destructor clears it.
TWorkersDaysOffFrm* WorkersDaysOffFrm = nullptr;

TWorkersDaysOffFrm::TWorkersDaysOffFrm(TData& data, TWorkersSeleryFrm& hub, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"WorkersDaysOffFrm"_s, parent), m_data(data), m_hub(&hub)
{
    WorkersDaysOffFrm = this;
    DestroyOnClose = true;
    resize(640, 460);
    // The screen is made for each showing, so its caption names the hub's month then.
    setWindowTitle(LangText(5260) + hub.monthName() + u' ' + hub.yearText());

    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP_WorkersDaysOff_Select;1"_s);
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    // Year and month are placeholders until openMonth fills them.
    rows.addParam(u"@Year"_s, ftInteger, pdInput, 0);
    rows.addParam(u"@Month"_s, ftInteger, pdInput, 0);
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    // Not required, unlike its neighbours: a row being typed has no serial until learnNewKey finds
    // it.
    rows.addField(u"UserSerial"_s, ftInteger);
    SetCaption(rows.addField(u"WorkerCode"_s, ftInteger).setRequired(), 5261);
    SetCaption(rows.addField(u"ADate"_s, ftDateTime).setRequired(), 5262);
    SetCaption(rows.addField(u"Amount"_s, ftFloat).setRequired(), 5263);
    SetCaption(rows.addField(u"DaysOffTypeCode"_s, ftInteger).setRequired(), 5264);
    rows.addField(u"Remarks"_s, ftWideString, 50);
    // The lookup fields show names for the codes in the row; it is the code fields that are
    // written. Their lists are opened in FormCreate.
    rows.addLookupField(u"LuWorker"_s, ftWideString, 50, u"WorkerCode"_s, data.WorkersQry, u"Code"_s, u"Name"_s);
    rows.addLookupField(u"LuDaysOffType"_s, ftWideString, 50, u"DaysOffTypeCode"_s, data.WorkersDaysOffTypesQry,
                        u"Code"_s, u"Name"_s);
    const struct {
        const char16_t* field;
        int tag;
        int width;
    } columns[] = {
        {u"ADate", 5262, 95}, {u"LuWorker", 5261, 150}, {u"LuDaysOffType", 5264, 110},
        {u"Amount", 5263, 80}, {u"Remarks", 5265, 180},
    };
    // The table's order is the order of the grid's columns. A name starting with "Lu" gets a
    // picker button, so a further lookup column needs that prefix, and a case in
    // dbGrid1EditButtonClick.
    for (const auto& c : columns) {
        const QString name = QString::fromUtf16(c.field);
        SetCaption(rows.FieldByName(name), c.tag);
        TGridColumn& column = addColumn(name, c.tag).width(c.width);
        if (name.startsWith(u"Lu"_s))
            column.picker();
        else if (name == u"ADate"_s)
            column.editMask(kDateEditMask);
    }
    rows.OnNewRecord = [this](TDataSet& d) { Qry1NewRecord(d); };
    // Every change is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
}

TWorkersDaysOffFrm::~TWorkersDaysOffFrm()
{
    // Another screen may have taken the pointer since; it is cleared only if it still names this
    // one.
    if (WorkersDaysOffFrm == this)
        WorkersDaysOffFrm = nullptr;
}

// --- creation and closing ---------------------------------------------------------------

void TWorkersDaysOffFrm::FormCreate()
{
    // These lists belong to the shared data module: they are opened only if closed, and before the
    // month so that the names can be looked up.
    if (!m_data.WorkersQry->Active())
        m_data.WorkersQry->Open();
    if (!m_data.WorkersDaysOffTypesQry->Active())
        m_data.WorkersDaysOffTypesQry->Open();
    openMonth();
    TTvBasicGridFrm::FormCreate();
    // The columns are the screen's own.
    findChild<QToolButton*>(u"DesignBtn"_s)->hide();
}

// A row still being typed is written as the grid base writes it; a refused one keeps the
// screen open.
void TWorkersDaysOffFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // Set after the base has run, so it replaces whatever action the base chose.
    action = caFree;
}

// Without a hub there is no month to show, and the list is left as it is. The parameters are set
// before the list is opened again, so the new rows are those of the hub's present month.
void TWorkersDaysOffFrm::openMonth()
{
    if (!m_hub)
        return;
    const TPayrollMonth month = m_hub->payrollMonth();
    TTvADODataSet& rows = Qry1();
    rows.ParamByName(u"@UserCode"_s).setValue(userCode());
    rows.ParamByName(u"@Year"_s).setValue(month.year);
    rows.ParamByName(u"@Month"_s).setValue(month.month);
    rows.Close();
    rows.Open();
}

// --- new rows and the grid's button -----------------------------------------------------

void TWorkersDaysOffFrm::Qry1NewRecord(TDataSet& rows)
{
    // A new row starts as one day of type 1 for the current user; the worker and the date are left
    // to be entered. Locate also moves the shared list of types to that code.
    m_data.WorkersDaysOffTypesQry->Locate(u"Code"_s, 1);
    rows.FieldByName(u"DaysOffTypeCode"_s).setValue(1);
    rows.FieldByName(u"Amount"_s).setValue(1.0);
    rows.FieldByName(u"UserCode"_s).setValue(userCode());
}

void TWorkersDaysOffFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    TTvADODataSet& rows = Qry1();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // An empty list is let through only while a row is being typed, when its state is no longer
    // dsBrowse; otherwise there is no row to put the choice in.
    if (!f || !rows.Active() || ReadOnlyUser || (rows.IsEmpty() && rows.State() == dsBrowse))
        return;
    const QString name = f->fieldName();
    if (name == u"LuWorker"_s) {
        // The choice goes into WorkerCode, not into the lookup column that was clicked; the name
        // shown follows from the code.
        PickActiveWorker(connection(), dbGrid1(), *m_data.WorkersQry, 5266, rows, u"WorkerCode"_s);
    } else if (name == u"LuDaysOffType"_s) {
        PickCode(connection(), dbGrid1(), *m_data.WorkersDaysOffTypesQry, 5268, rows, u"DaysOffTypeCode"_s);
    }
}

// --- writes -----------------------------------------------------------------------------

bool TWorkersDaysOffFrm::beforePost(TTvADODataSet& rows)
{
    // The month the hub shows now; an empty date is outside it too.
    const TPayrollMonth month = m_hub ? m_hub->payrollMonth() : TPayrollMonth();
    const QDateTime day = rows.FieldByName(u"ADate"_s).asDateTime();
    // With the hub on March 2011 a row dated 1 April 2011 is refused here, before the base makes
    // its own checks and before anything is sent to the server.
    if (YearOfDate(day) != month.year || MonthOfDate(day) != month.month)
        throw TDbError(LangText(5267));
    return TTvBasicGridFrm::beforePost(rows);
}

// Only an insert needs the key looked up; an updated row is already named by its UserSerial.
void TWorkersDaysOffFrm::writeRow(TTvADODataSet&, bool inserting)
{
    if (inserting) {
        InsertDayOff();
        learnNewKey();
    } else {
        UpdateDayOff();
    }
}

void TWorkersDaysOffFrm::removeRow(TTvADODataSet&)
{
    DeleteDayOff();
}

void TWorkersDaysOffFrm::InsertDayOff()
{
    writeDayOff(u"SP_WorkersDaysOff_Insert;1"_s);
}

void TWorkersDaysOffFrm::UpdateDayOff()
{
    writeDayOff(u"SP_WorkersDaysOff_Update;1"_s);
}

// Insert and update take the same seven parameters, so a change to one procedure's list must suit
// both. A new row has no serial yet and sends 0. The user code is the session's, not the row's.
void TWorkersDaysOffFrm::writeDayOff(const QString& procedure)
{
    TRowWriter writer(connection(), procedure, Qry1());
    writer.value(u"@PUserCode"_s, ftInteger, userCode())
        .fieldOrZero(u"@PUserSerial"_s, u"UserSerial"_s, ftInteger)
        .fieldOrZero(u"@PWorkerCode"_s, u"WorkerCode"_s, ftInteger)
        .fieldOrZero(u"@ADate"_s, u"ADate"_s, ftDateTime)
        .fieldOrZero(u"@PAmount"_s, u"Amount"_s, ftFloat)
        .fieldOrZero(u"@PDaysOffTypeCode"_s, u"DaysOffTypeCode"_s, ftInteger)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, 50);
    writer.exec();
}

// The insert gives nothing back on a hosted server: the month is read again, and the newest
// row with the values just written is this one. Later edits and deletes then name it.
void TWorkersDaysOffFrm::learnNewKey()
{
    TTvADODataSet& rows = Qry1();
    const QDateTime day = rows.FieldByName(u"ADate"_s).asDateTime();
    // A separate list, so the grid's rows and its current row stay undisturbed while the month is
    // read.
    TTvADODataSet month;
    month.CommandText = rows.CommandText;
    month.setLockType(ltReadOnly);
    month.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    // Year and month come from the row's own date, not from the hub, so the row is looked for in
    // the month it was written to.
    month.addParam(u"@Year"_s, ftInteger, pdInput, YearOfDate(day));
    month.addParam(u"@Month"_s, ftInteger, pdInput, MonthOfDate(day));
    month.setDetachedConnection(&connection());
    month.Open();
    int key = 0;
    for (month.First(); !month.Eof(); month.Next()) {
        // Values are compared as text, which lets one test serve numbers, dates and remarks alike.
        const auto same = [&](const char16_t* name) {
            const QString field = QString::fromUtf16(name);
            return month.FieldByName(field).asString() == rows.FieldByName(field).asString();
        };
        // Two equal entries, say with serials 7 and 9, both match; the higher one, 9, is taken as
        // the newest.
        if (same(u"WorkerCode") && same(u"ADate") && same(u"Amount") && same(u"DaysOffTypeCode") && same(u"Remarks"))
            key = std::max(key, month.FieldByName(u"UserSerial"_s).asInteger());
    }
    // Zero means no row matched; the field then keeps what it had.
    if (key != 0)
        rows.FieldByName(u"UserSerial"_s).setValue(key);
}

// The row is named by user code and serial alone, so a row inserted in this session depends on
// learnNewKey having found its serial.
void TWorkersDaysOffFrm::DeleteDayOff()
{
    TTvADOStoredProc sp(connection(), u"SP_WorkersDaysOff_Delete;1"_s);
    sp.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PUserSerial"_s, ftInteger, pdInput, Qry1().FieldByName(u"UserSerial"_s).asInteger());
    sp.ExecProc();
}
