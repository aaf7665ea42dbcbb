/*
 * Edits the worker groups in a plain grid with no pickers, writing each post or delete at once. An
 * insert sends the user and gets the group's code back from the procedure, while an update sends
 * the code as the key; both then pass the writer to writeGroup, which adds the common parameters
 * and runs it. Closing the form reads the shared groups list again, so the lookups built on it
 * follow the changes.
 */
#include "workersgroupsfrm.h"

#include "framework/data/dm.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/gridutils.h"


using namespace Qt::StringLiterals;
using namespace FormHelpers;

TWorkersGroupsFrm* WorkersGroupsFrm = nullptr;

namespace {
// A group not saved yet shows this code until the insert gives it its own.
constexpr int kNewGroupCode = 9999;
} // namespace

// Only describes the list; the rows are read in FormCreate. The Hebrew title set here is the
// default, which FormCreate replaces for some languages.
TWorkersGroupsFrm::TWorkersGroupsFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"WorkersGroupsFrm"_s, parent), m_data(data)
{
    WorkersGroupsFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"קבוצות עובדים"_s);
    resize(1240, 420);

    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP16s_WorkersGroups;1"_s);
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    // Code is a field without a column: the user does not see it, but updates and deletes find the
    // group by it.
    rows.addField(u"Code"_s, ftInteger);
    rows.addField(u"Name"_s, ftWideString, 50).setRequired();
    rows.addField(u"HoursInWorkingDay"_s, ftInteger).setRequired();
    rows.addField(u"HoursInSpecialDay"_s, ftInteger).setRequired();
    rows.addField(u"HourPrice"_s, ftFloat).setRequired();
    rows.addField(u"ExtraHourPrice"_s, ftFloat).setRequired();
    rows.addField(u"ExtraHourPrice2"_s, ftFloat).setRequired();
    rows.addField(u"GroupBonus"_s, ftFloat).setRequired();
    rows.addField(u"TrueHourCost"_s, ftFloat);
    const struct {
        const char16_t* field;
        int tag;
        int width;
    } columns[] = {
        {u"Name", 625, 150}, {u"HoursInWorkingDay", 626, 100}, {u"HoursInSpecialDay", 647, 100},
        {u"HourPrice", 627, 90}, {u"ExtraHourPrice", 628, 90}, {u"ExtraHourPrice2", 648, 90},
        {u"GroupBonus", 629, 90}, {u"TrueHourCost", 630, 110},
    };
    for (const auto& c : columns) {
        const QString name = QString::fromUtf16(c.field);
        SetCaption(rows.FieldByName(name), c.tag);
        addColumn(name, c.tag).width(c.width);
    }
    // The temporary code is the same for any new group, so it cannot identify one; the insert
    // replaces it through its output parameter.
    rows.OnNewRecord = [](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        d.FieldByName(u"Code"_s).setValue(kNewGroupCode);
    };
    // Every change is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    // Deletes are batched like posts and have to be sent too.
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
}

TWorkersGroupsFrm::~TWorkersGroupsFrm()
{
    // Leaves the global alone if another form of this class has taken it since.
    if (WorkersGroupsFrm == this)
        WorkersGroupsFrm = nullptr;
}

void TWorkersGroupsFrm::FormCreate()
{
    reopen();
    TTvBasicGridFrm::FormCreate();
    // Languages numbered 0 or 1 keep the Hebrew title from the constructor; from 2 up the title
    // comes from the language texts.
    if (language() > 1)
        setWindowTitle(LangText(640));
}

void TWorkersGroupsFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // The workers screen and every other reader see the groups as they are now.
    if (m_data.WorkersGroupsQry->Active()) {
        // Closing and opening forces a new read. If the list is not open there is nothing stale,
        // and its next user opens it.
        m_data.WorkersGroupsQry->Close();
        m_data.WorkersGroupsQry->Open();
    }
    action = caFree;
}

void TWorkersGroupsFrm::reopen()
{
    // The parameter is set before the query opens, because the procedure gets its value at that
    // moment.
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
    Qry1().Close();
    Qry1().Open();
}

void TWorkersGroupsFrm::btnRetryClick()
{
    TTvBasicGridFrm::btnRetryClick();
    reopen();
}

void TWorkersGroupsFrm::writeRow(TTvADODataSet&, bool inserting)
{
    // No serial is fetched before the insert, since the procedure itself returns the code.
    if (inserting)
        InsertWorkersGroup();
    else
        UpdateWorkersGroup();
}

void TWorkersGroupsFrm::removeRow(TTvADODataSet&)
{
    DeleteWorkersGroup();
}

void TWorkersGroupsFrm::InsertWorkersGroup()
{
    TRowWriter writer(connection(), u"SP16iA_WorkersGroups;1"_s, Qry1());
    // @PCode is an output: after the run its value goes into the row's Code, in place of 9999.
    // Without it a later update or delete of the new row would send the temporary code.
    writer.value(u"@PUser"_s, ftInteger, userCode()).output(u"@PCode"_s, u"Code"_s, ftInteger);
    writeGroup(writer);
}

void TWorkersGroupsFrm::UpdateWorkersGroup()
{
    TRowWriter writer(connection(), u"SP16uA_WorkersGroups;1"_s, Qry1());
    // Here the code goes in as a value, because the row already has its own.
    writer.value(u"@PUser"_s, ftInteger, userCode()).fieldOrZero(u"@PCode"_s, u"Code"_s, ftInteger);
    writeGroup(writer);
}

// The parameters after the code, alike for both writes; the hours go as floats.
void TWorkersGroupsFrm::writeGroup(TRowWriter& writer)
{
    // Runs the writer at its end, so the user and the code have to be added before this is called.
    writer.fieldOrZero(u"@PName"_s, u"Name"_s, ftString, 50)
        .fieldOrZero(u"@PHoursInWorkingDay"_s, u"HoursInWorkingDay"_s, ftFloat)
        .fieldOrZero(u"@PHourPrice"_s, u"HourPrice"_s, ftFloat)
        .fieldOrZero(u"@PExtraHourPrice"_s, u"ExtraHourPrice"_s, ftFloat)
        .fieldOrZero(u"@PGroupBonus"_s, u"GroupBonus"_s, ftFloat)
        .fieldOrZero(u"@PTrueHourCost"_s, u"TrueHourCost"_s, ftFloat)
        .fieldOrZero(u"@PHoursInSpecialDay"_s, u"HoursInSpecialDay"_s, ftFloat)
        .fieldOrZero(u"@PExtraHourPrice2"_s, u"ExtraHourPrice2"_s, ftFloat);
    writer.exec();
}

void TWorkersGroupsFrm::DeleteWorkersGroup()
{
    // The group is named by user and code, both needed by the procedure; the code is that of the
    // current row.
    TTvADOStoredProc sp(connection(), u"SP16d_WorkersGroups;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PCode"_s, ftInteger, pdInput, Qry1().FieldByName(u"Code"_s).value());
    sp.ExecProc();
}
