/*
 * Shows the season's training rows of the workers in an editable grid and writes changes through
 * stored procedures. The constructor sets up the main list and two helper lists, one for the kinds
 * and one for ready names; reload opens the helpers before the rows, because the lookup columns
 * read from them. A post or a delete goes straight to UpdateBatch, and writeRow or removeRow picks
 * the procedure for the row. The write methods take their values from the current row of Qry1, so
 * that row has to be the one being written.
 */
#include "workersclassesfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/gridutils.h"

#include <QScopeGuard>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TWorkersClassesFrm* WorkersClassesFrm = nullptr;

namespace {
// Without a main form the season is -1, so callers get a number in either case.
int season() { return MainFrm ? MainFrm->AYear : -1; }
} // namespace

// Builds fields and columns only; no list is opened here. The main query's user and season
// parameters get first values now and are set again in reload, just before the read.
TWorkersClassesFrm::TWorkersClassesFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"WorkersClassesFrm"_s, parent), m_data(data),
      m_workersClassTypeQry(std::make_unique<TTvADODataSet>()), m_readyListNameQry(std::make_unique<TTvADODataSet>())
{
    WorkersClassesFrm = this;
    DestroyOnClose = true;
    resize(860, 480);

    TTvADODataSet& types = *m_workersClassTypeQry;
    types.setObjectName(u"WorkersClassTypeQry"_s);
    types.CommandText = u"SP50sl_WorkersClassTypes;1"_s;
    types.setLockType(ltReadOnly);
    types.setDetachedConnection(&connection());
    types.addParam(u"@PLang"_s, ftInteger, pdInput, language());
    types.addField(u"Code"_s, ftInteger).setRequired();
    types.addField(u"Name"_s, ftWideString, 50).setRequired();
    TTvADODataSet& names = *m_readyListNameQry;
    names.setObjectName(u"ReadyListNameQry"_s);
    names.CommandText = u"SP55s_ReadyListsWorkersClassesName;1"_s;
    names.setLockType(ltReadOnly);
    names.setDetachedConnection(&connection());
    names.ShowAction = true;
    names.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    names.addParam(u"@PLang"_s, ftInteger, pdInput, language());

    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP51s_WorkersClasses;1"_s);
    rows.setLockType(ltBatchOptimistic);
    rows.ShowAction = true;
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    rows.addParam(u"@PAYear"_s, ftInteger, pdInput, season());
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    rows.addField(u"UserSerial"_s, ftInteger);
    // The code fields carry the same caption numbers as their lookup columns, 1419 for the worker
    // and 1415 for the kind, because the grid shows the lookups and not the codes.
    SetCaption(rows.addField(u"WorkerCode"_s, ftInteger).setRequired(), 1419);
    rows.addField(u"AYear"_s, ftInteger).setRequired();
    rows.addField(u"ADate"_s, ftDateTime).setRequired();
    SetCaption(rows.addField(u"WorkerClassTypeCode"_s, ftInteger).setRequired(), 1415);
    rows.addField(u"Name"_s, ftWideString, 50);
    rows.addField(u"Description"_s, ftWideString, 100);
    rows.addField(u"Teacher"_s, ftWideString, 50);
    // LuWorker finds the name in the shared workers list where Code equals WorkerCode. It stores
    // nothing itself: a pick has to change WorkerCode.
    rows.addLookupField(u"LuWorker"_s, ftWideString, 30, u"WorkerCode"_s, data.WorkersQry, u"Code"_s, u"Name"_s);
    rows.addLookupField(u"LuClassType"_s, ftWideString, 30, u"WorkerClassTypeCode"_s, &types, u"Code"_s,
                        u"Name"_s);
    const struct {
        const char16_t* field;
        int tag;
        int width;
    } columns[] = {
        {u"LuClassType", 1415, 80}, {u"Teacher", 1416, 130}, {u"Name", 1417, 170},
        {u"Description", 1418, 210}, {u"LuWorker", 1419, 110}, {u"ADate", 1420, 85},
    };
    for (const auto& c : columns) {
        const QString name = QString::fromUtf16(c.field);
        SetCaption(rows.FieldByName(name), c.tag);
        TGridColumn& column = addColumn(name, c.tag).width(c.width);
        // These are exactly the columns that dbGrid1EditButtonClick handles: LuClassType, LuWorker
        // and Name. A further picker column needs a branch there too.
        if (name.startsWith(u"Lu"_s) || name == u"Name"_s)
            column.picker();
    }
    // A new row gets its user and season here, since neither has a column where they could be
    // typed.
    rows.OnNewRecord = [](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        d.FieldByName(u"AYear"_s).setValue(season());
    };
    // Every change is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    // In batch mode a delete is held locally just as a post is, so it needs its own UpdateBatch.
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
}

TWorkersClassesFrm::~TWorkersClassesFrm()
{
    // The global is cleared only if it still points here; a form made later may have taken it
    // over.
    if (WorkersClassesFrm == this)
        WorkersClassesFrm = nullptr;
}

void TWorkersClassesFrm::FormCreate()
{
    // The caption names the season in every language: the list is the season's.
    setWindowTitle(LangText(1410) + u' ' + QString::number(season()));
    // The rows are read before the base's own creation step runs.
    reload();
    TTvBasicGridFrm::FormCreate();
}

void TWorkersClassesFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // Set after the base call, so that the form is freed whatever action the base chose.
    action = caFree;
}

void TWorkersClassesFrm::btnRetryClick()
{
    TTvBasicGridFrm::btnRetryClick();
    reload();
}

void TWorkersClassesFrm::reload()
{
    // The workers list is shared with other screens, so it is opened if needed but not read again
    // when already open.
    if (!m_data.WorkersQry->Active())
        m_data.WorkersQry->Open();
    if (!m_workersClassTypeQry->Active())
        m_workersClassTypeQry->Open();
    // The ready names are closed and opened each time, so a retry also brings in names added since
    // the last read.
    m_readyListNameQry->Close();
    m_readyListNameQry->Open();
    TTvADODataSet& rows = Qry1();
    rows.ParamByName(u"@PUser"_s).setValue(userCode());
    rows.ParamByName(u"@PAYear"_s).setValue(season());
    rows.Close();
    rows.Open();
}

// --- the grid's button ------------------------------------------------------------------

void TWorkersClassesFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    TTvADODataSet& rows = Qry1();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // An empty list in browse state has no row to change. An empty list with a new row being
    // entered is in another state and passes, so the pickers work on the very first row.
    if (!f || !rows.Active() || ReadOnlyUser || (rows.IsEmpty() && rows.State() == dsBrowse))
        return;
    const QString name = f->fieldName();
    if (name == u"LuWorker"_s) {
        PickActiveWorker(connection(), dbGrid1(), *m_data.WorkersQry, 1411, rows, u"WorkerCode"_s);
    } else if (name == u"LuClassType"_s) {
        PickCode(connection(), dbGrid1(), *m_workersClassTypeQry, 1412, rows, u"WorkerClassTypeCode"_s);
    } else if (name == u"Name"_s) {
        if (!m_readyListNameQry->Active())
            m_readyListNameQry->Open();
        TList1Frm& picker = TList1Frm::instance(connection());
        picker.setWindowTitle(LangText(1413));
        picker.setDS1(m_readyListNameQry.get());
        // The picker is one shared instance, while the query dies with this form. The guard
        // detaches it on every way out, an exception included.
        auto clear = qScopeGuard([&] { picker.setDS1(nullptr); });
        rows.Edit();
        TField& className = rows.FieldByName(u"Name"_s);
        QString chosen;
        picker.ShowList1(dbGrid1(), className.asString(), QString(), chosen);
        // The field is set only when the chosen text differs from the present one.
        if (chosen != className.asString())
            className.setValue(chosen);
    }
}

// --- writes -----------------------------------------------------------------------------

void TWorkersClassesFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    // The serial comes first: writeClass reads UserSerial from the row, so an insert without this
    // step would send the row without its new number.
    if (inserting) {
        m_data.GetNextUserSerial(rows, u"WorkersClasses"_s, u"UserSerial"_s);
        InsertWorkerClass();
    } else {
        UpdateWorkerClass();
    }
}

void TWorkersClassesFrm::removeRow(TTvADODataSet&)
{
    DeleteWorkerClass();
}

void TWorkersClassesFrm::InsertWorkerClass()
{
    writeClass(u"SP51i_WorkersClasses;1"_s);
}

void TWorkersClassesFrm::UpdateWorkerClass()
{
    writeClass(u"SP51u_WorkersClasses;1"_s);
}

// Insert and update take the same parameters and differ only in the procedure's name, so a new
// column is added once, here.
void TWorkersClassesFrm::writeClass(const QString& procedure)
{
    TRowWriter writer(connection(), procedure, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .fieldOrZero(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .fieldOrZero(u"@PWorkerCode"_s, u"WorkerCode"_s, ftInteger)
        .fieldOrZero(u"@PAYear"_s, u"AYear"_s, ftInteger)
        .fieldOrZero(u"@PADate"_s, u"ADate"_s, ftDateTime)
        .fieldOrZero(u"@PWorkerClassTypeCode"_s, u"WorkerClassTypeCode"_s, ftInteger)
        .fieldOrZero(u"@PName"_s, u"Name"_s, ftString, 50)
        .fieldOrZero(u"@PDescription"_s, u"Description"_s, ftString, 500)
        .fieldOrZero(u"@PTeacher"_s, u"Teacher"_s, ftString, 50);
    writer.exec();
}

void TWorkersClassesFrm::DeleteWorkerClass()
{
    // The user and the serial together name the row to delete; the serial is read from the current
    // row.
    TTvADOStoredProc sp(connection(), u"SP51d_WorkersClasses;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PSerial"_s, ftInteger, pdInput, Qry1().FieldByName(u"UserSerial"_s).value());
    sp.ExecProc();
}
