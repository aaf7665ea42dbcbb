/*
 * Edits the account's workers in a grid that is read through one stored procedure and written
 * through three others. Opening runs from the groups lookup to the rows, then to the base's setup
 * and finally to the filter, which starts on active workers. Posts and deletes go to UpdateBatch
 * at once, and writeRow and removeRow then choose the procedure, reading the current row of Qry1.
 * The groups and workers lists are shared with other screens, so closing this one reads the
 * workers again for them.
 */
#include "workersfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/gridutils.h"
#include "framework/ui/questions.h"
#include "shell/webreports/webreportcommands.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TWorkersFrm* WorkersFrm = nullptr;

namespace {
// The gender is stored as a word in the user's language, not as a code. Comparisons and new values
// all go through these two functions, so they agree within one session.
QString maleWord() { return LangText(830); }
QString femaleWord() { return LangText(831); }
} // namespace

// Sets up the fields, columns, events and the filter box without reading any rows; FormCreate does
// the reading.
TWorkersFrm::TWorkersFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"WorkersFrm"_s, parent), m_data(data), m_cmbFilter(new QComboBox(this))
{
    WorkersFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(645));

    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP17sAll_Workers;1"_s);
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    rows.addField(u"Code"_s, ftInteger);
    rows.addField(u"Name"_s, ftWideString, 50).setRequired();
    rows.addField(u"EngName"_s, ftWideString, 50);
    rows.addField(u"VornNo"_s, ftInteger);
    rows.addField(u"BirthDate"_s, ftDateTime);
    rows.addField(u"BeginWorkDate"_s, ftDateTime).setRequired();
    rows.addField(u"EndWorkDate"_s, ftDateTime);
    rows.addField(u"Gender"_s, ftWideString, 10).setRequired();
    rows.addField(u"PassportNo"_s, ftWideString, 50);
    // The group's code has no column of its own, so it carries caption 640, the same as the lookup
    // column that shows the group's name.
    SetCaption(rows.addField(u"WorkersGroupCode"_s, ftInteger).setRequired(), 640);
    rows.addLookupField(u"LuWorkersGroup"_s, ftWideString, 30, u"WorkersGroupCode"_s, data.WorkersGroupsQry,
                        u"Code"_s, u"Name"_s);
    rows.addField(u"Bonus"_s, ftFloat).setRequired();
    rows.addField(u"Active"_s, ftBoolean).setRequired();
    rows.addField(u"CardNo"_s, ftInteger);
    rows.addField(u"Job"_s, ftWideString, 50);
    rows.addField(u"Remarks"_s, ftWideString, 100);
    const struct {
        const char16_t* field;
        int tag;
        int width;
    } columns[] = {
        {u"Code", 631, 60}, {u"Name", 632, 130}, {u"EngName", 633, 130}, {u"VornNo", 634, 60},
        {u"BirthDate", 635, 85}, {u"BeginWorkDate", 636, 95}, {u"EndWorkDate", 637, 95}, {u"Gender", 638, 60},
        {u"PassportNo", 639, 90}, {u"LuWorkersGroup", 640, 110}, {u"Bonus", 641, 60}, {u"Active", 642, 45},
        {u"CardNo", 643, 90}, {u"Job", 644, 110}, {u"Remarks", 619, 200},
    };
    for (const auto& c : columns) {
        const QString name = QString::fromUtf16(c.field);
        SetCaption(rows.FieldByName(name), c.tag);
        TGridColumn& column = addColumn(name, c.tag).width(c.width);
        // The code is read-only because writeRow assigns it on insert, and updates and deletes
        // find the worker by it. The three picker columns match the branches of
        // dbGrid1EditButtonClick and have to be kept in step with it.
        if (name == u"Code"_s)
            column.readOnly();
        else if (name == u"Gender"_s || name == u"LuWorkersGroup"_s || name == u"Active"_s)
            column.picker();   // chosen from a list or toggled
    }
    rows.OnNewRecord = [this](TDataSet& d) { Qry1NewRecord(d); };
    // The rule hangs on the field and not on the grid, so it also covers values set from code,
    // such as the default of a new row.
    rows.FieldByName(u"Gender"_s).OnChange = [this](TField& f) { Qry1GenderChange(f); };
    // Every change is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    // A delete waits in the local batch as a post does, so it is sent by its own call.
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };

    m_cmbFilter->setObjectName(u"cmbFilter"_s);
    // The positions matter: cmbFilterChange takes index 1 as active workers only and any other as
    // the whole list. The items are added before the signal is connected, so filling the box does
    // not run the filter.
    m_cmbFilter->addItems({LangText(2341), LangText(2342)});
    m_cmbFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The spacing takes place 2 of the bar, which is why the box goes to place 3.
    if (auto* top = qobject_cast<QHBoxLayout*>(findChild<QWidget*>(u"Panel1"_s)->layout())) {
        // By the navigator, at the reading start of the bar.
        top->insertSpacing(2, 12);
        top->insertWidget(3, m_cmbFilter);
    }
    PrintBtn()->show();
    // Wraps a member function in a slot without arguments, so the signals' own values are dropped
    // and both handlers run inside runGuarded.
    const auto guarded = [this](void (TWorkersFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_cmbFilter, &QComboBox::currentIndexChanged, this, guarded(&TWorkersFrm::cmbFilterChange));
    connect(PrintBtn(), &QToolButton::clicked, this, guarded(&TWorkersFrm::PrintBtnClick));
}

TWorkersFrm::~TWorkersFrm()
{
    // A newer form may already have replaced the global; then it is left alone.
    if (WorkersFrm == this)
        WorkersFrm = nullptr;
}

// --- creation and closing ---------------------------------------------------------------

void TWorkersFrm::FormCreate()
{
    // The group lookup reads the shared groups list; the rows are loaded before the base shows them.
    if (!m_data.WorkersGroupsQry->Active())
        m_data.WorkersGroupsQry->Open();
    reopen();
    TTvBasicGridFrm::FormCreate();
    // Only the width is taken from the screen; the height stays as it was.
    if (QScreen* display = screen())
        resize(display->availableGeometry().width(), height());
    // Choosing index 1 would fire the connected handler. The signal is blocked and the filter is
    // applied once, by the direct call below.
    const QSignalBlocker block(m_cmbFilter);
    m_cmbFilter->setCurrentIndex(1);
    cmbFilterChange();
}

void TWorkersFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // Every other screen sees the workers as they are now.
    if (m_data.WorkersQry->Active()) {
        // A query keeps the rows it has read, so it must be closed and opened to show the changes.
        // A list that nobody has opened stays closed.
        m_data.WorkersQry->Close();
        m_data.WorkersQry->Open();
    }
    action = caFree;
}

// --- the list --------------------------------------------------------------------------

void TWorkersFrm::reopen()
{
    // The user is set before each read, so the list follows the present user and not the one at
    // construction.
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
    Qry1().Close();
    Qry1().Open();
}

void TWorkersFrm::btnRetryClick()
{
    TTvBasicGridFrm::btnRetryClick();
    reopen();
    // The rows were read afresh, so the chosen filter is applied to them again.
    cmbFilterChange();
}

void TWorkersFrm::cmbFilterChange()
{
    TTvADODataSet& rows = Qry1();
    if (m_cmbFilter->currentIndex() == 1) {
        rows.setFilter(u"Active = 1"_s);
        // Switching the filter off and then on makes it run over the rows again even if it was
        // already on with the same text.
        rows.setFiltered(false);
        rows.setFiltered(true);
    } else {
        rows.setFiltered(false);
    }
}

void TWorkersFrm::PrintBtnClick()
{
    WorkersListRActExecute();
}

// --- new rows and the gender rule -------------------------------------------------------

void TWorkersFrm::Qry1NewRecord(TDataSet& rows)
{
    // Required fields with a natural default are filled here, so a new row lacks only the name,
    // the start date and the group. Without a main form VornNo is 0.
    rows.FieldByName(u"Bonus"_s).setValue(0.0);
    rows.FieldByName(u"Gender"_s).setValue(maleWord());
    rows.FieldByName(u"UserCode"_s).setValue(userCode());
    rows.FieldByName(u"Active"_s).setValue(true);
    rows.FieldByName(u"VornNo"_s).setValue(MainFrm ? MainFrm->GrowerCode : 0);
}

// Keeps the gender to the two words: any other text, an empty one included, becomes the female
// word. Setting it inside its own change event does not loop, because the new value passes the
// test.
void TWorkersFrm::Qry1GenderChange(TField& gender)
{
    const QString value = gender.asString();
    if (value != maleWord() && value != femaleWord())
        gender.setValue(femaleWord());
}

// --- the grid's button ------------------------------------------------------------------

void TWorkersFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    TTvADODataSet& rows = Qry1();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // A grid with no rows has nothing to edit unless a new row is being entered; the state tells
    // the two apart.
    if (!f || !rows.Active() || ReadOnlyUser || (rows.IsEmpty() && rows.State() == dsBrowse))
        return;
    const QString name = f->fieldName();
    if (name == u"Gender"_s) {
        rows.Edit();
        TField& gender = rows.FieldByName(u"Gender"_s);
        // A toggle between the two words. Text that is neither counts as not male and so turns to
        // the male word.
        gender.setValue(gender.asString() == maleWord() ? femaleWord() : maleWord());
    } else if (name == u"LuWorkersGroup"_s) {
        if (!m_data.WorkersGroupsQry->Active())
            m_data.WorkersGroupsQry->Open();
        // The pick goes into WorkersGroupCode, the stored field; LuWorkersGroup only shows the
        // matching name.
        PickCode(connection(), dbGrid1(), *m_data.WorkersGroupsQry, 832, rows, u"WorkersGroupCode"_s);
    } else if (name == u"Active"_s) {
        rows.Edit();
        TField& active = rows.FieldByName(u"Active"_s);
        // The row is only put in edit state and changed here; it is written when it is posted.
        // Under the active filter, a worker switched off leaves the filter's condition.
        active.setValue(!active.asBoolean());
    }
}

// --- writes -----------------------------------------------------------------------------

void TWorkersFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    if (inserting) {
        // The code must be in the row before InsertWorker, since writeWorker sends it as @PWorker.
        m_data.GetNextUserSerial(rows, u"Workers"_s, u"Code"_s);
        InsertWorker();
    } else {
        UpdateWorker();
    }
}

void TWorkersFrm::removeRow(TTvADODataSet&)
{
    DeleteWorker();
}

void TWorkersFrm::InsertWorker()
{
    writeWorker(u"SP17iB_Workers;1"_s);
}

void TWorkersFrm::UpdateWorker()
{
    writeWorker(u"SP17uB_Workers;1"_s);
}

// Shared by insert and update, which take the same parameters. LuWorkersGroup is not among them:
// only the group's code is stored.
void TWorkersFrm::writeWorker(const QString& procedure)
{
    TRowWriter writer(connection(), procedure, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .fieldOrZero(u"@PWorker"_s, u"Code"_s, ftInteger)
        .fieldOrZero(u"@PName"_s, u"Name"_s, ftString, 50)
        .fieldOrZero(u"@PEngName"_s, u"EngName"_s, ftString, 50)
        .fieldOrZero(u"@PBirthDate"_s, u"BirthDate"_s, ftDateTime)
        .fieldOrZero(u"@PBeginWorkDate"_s, u"BeginWorkDate"_s, ftDateTime)
        .fieldOrZero(u"@PEndWorkDate"_s, u"EndWorkDate"_s, ftDateTime)
        .fieldOrZero(u"@PGender"_s, u"Gender"_s, ftString, 10)
        .fieldOrZero(u"@PPassportNo"_s, u"PassportNo"_s, ftString, 50)
        .fieldOrZero(u"@PWorkersGroupCode"_s, u"WorkersGroupCode"_s, ftInteger)
        .fieldOrZero(u"@PBonus"_s, u"Bonus"_s, ftFloat)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, 100)
        .fieldOrZero(u"@PActive"_s, u"Active"_s, ftBoolean)
        .fieldOrZero(u"@PCardNo"_s, u"CardNo"_s, ftInteger)
        .fieldOrZero(u"@PJob"_s, u"Job"_s, ftString, 50)
        .fieldOrZero(u"@PVornNo"_s, u"VornNo"_s, ftInteger);
    writer.exec();
}

void TWorkersFrm::DeleteWorker()
{
    // Deletes by user and code, with the code taken from the current row, so the row has to be
    // current when this is called.
    TTvADOStoredProc sp(connection(), u"SP17d_Workers;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PWorker"_s, ftInteger, pdInput, Qry1().FieldByName(u"Code"_s).value());
    sp.ExecProc();
}
