/*
 * Shows the post-harvest treatments of one machine in an editable grid and saves its rows through
 * stored procedures. The constructor fixes the machine as a query parameter and sets out fields
 * and columns; FormCreate then opens the lookup lists ahead of the base class's own step. Rows
 * keep codes while the grid shows names, so the pickers write to the code fields. writeRow and
 * removeRow lead to the three writes, which read the current row of Qry1.
 */
#include "postharvestfrm.h"
#include "diarymaintfrm.h"
#include "maintrows.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/gridutils.h"

#include <QDate>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TPostHarvestFrm* PostHarvestFrm = nullptr;

// PostHarvestFrm is left untouched here, so a machine's screen can stand beside the main window's
// one.
TPostHarvestFrm* TPostHarvestFrm::CreateForMachine(QWidget* AOwner, int MachineSerial)
{
    return new TPostHarvestFrm(*Data, MachineSerial, AOwner);
}

TPostHarvestFrm::TPostHarvestFrm(TData& data, int machineSerial, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"PostHarvestFrm"_s, parent), m_data(data)
{
    DestroyOnClose = true;
    setWindowTitle(u"טיפולים אחרי קטיף"_s);
    resize(1280, 480);

    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP61s_PostHarvest;1"_s);
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    rows.addParam(u"@PMachine"_s, ftInteger, pdInput, machineSerial);
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    rows.addField(u"UserSerial"_s, ftInteger);
    rows.addField(u"MasterSerial"_s, ftInteger).setRequired();
    rows.addField(u"FromDate"_s, ftDateTime).setRequired();
    rows.addField(u"ToDate"_s, ftDateTime).setRequired();
    rows.addField(u"SprayMetirialCode"_s, ftInteger).setRequired();
    rows.addField(u"FamilyCode"_s, ftInteger);
    rows.addField(u"ApplicationMethod"_s, ftWideString, 50);
    rows.addField(u"Target"_s, ftWideString, 50);
    rows.addField(u"Cleaning"_s, ftBoolean);
    rows.addField(u"QuantityTreated"_s, ftInteger);
    rows.addField(u"AvgTime"_s, ftInteger);
    rows.addField(u"Amount"_s, ftFloat);
    rows.addField(u"WorkerCode"_s, ftInteger).setRequired();
    rows.addField(u"Remarks"_s, ftWideString, 50);
    // A lookup field only shows the name found for its code; the code field named after the size
    // is what the writes send.
    rows.addLookupField(u"LuSprayMetirial"_s, ftWideString, 50, u"SprayMetirialCode"_s, data.SprayMetirialsPerUserQry,
                        u"Code"_s, u"Name"_s);
    rows.addLookupField(u"LuFamily"_s, ftWideString, 50, u"FamilyCode"_s, data.GrowersFamiliesQry, u"Code"_s,
                        u"Name"_s);
    rows.addLookupField(u"LuWorker"_s, ftWideString, 50, u"WorkerCode"_s, data.WorkersQry, u"Code"_s, u"Name"_s);

    const struct {
        const char16_t* field;
        int width;
        bool picker;
    } columns[] = {
        {u"FromDate", 90, false},       {u"ToDate", 90, false},         {u"LuSprayMetirial", 170, true},
        {u"LuFamily", 110, true},       {u"ApplicationMethod", 160, false}, {u"Target", 130, false},
        {u"Cleaning", 80, false},       {u"QuantityTreated", 90, false}, {u"AvgTime", 90, false},
        {u"Amount", 90, false},         {u"LuWorker", 130, true},       {u"Remarks", 160, false},
    };
    // Captions are consecutive texts in column order: FromDate gets 2071, LuSprayMetirial 2073,
    // LuWorker 2081 and Remarks 2082. A column added or moved in the table shifts the text of
    // those after it.
    int title = 2071;
    for (const auto& c : columns) {
        const QString field = QString::fromUtf16(c.field);
        SetCaption(rows.FieldByName(field), title);
        // The increment happens in this call, so the field's caption has to be set before it.
        TGridColumn& column = addColumn(field, title++).width(c.width);
        if (c.picker)
            column.picker();
        else if (rows.FieldByName(field).dataType() == ftDateTime)
            column.editMask(kDateEditMask);
    }
    // The required codes are named as their columns are.
    rows.FieldByName(u"SprayMetirialCode"_s).setDisplayLabel(MessageText(2073));
    // Text 2081 is the one the loop gave LuWorker, the eleventh column, and 2073 that of
    // LuSprayMetirial, the third. Both numbers must follow any change of the column order.
    rows.FieldByName(u"WorkerCode"_s).setDisplayLabel(MessageText(2081));

    rows.OnNewRecord = [this](TDataSet&) { Qry1NewRecord(); };
}

// Fills in what the user cannot enter, as UserCode and MasterSerial are required but have no
// column. The material and the worker are required too, but stay empty for the user to pick.
void TPostHarvestFrm::Qry1NewRecord()
{
    TTvADODataSet& d = Qry1();
    // Taken from the query's own parameter, so a new row belongs to the machine whose list is on
    // show.
    const int machine = d.ParamByName(u"@PMachine"_s).asInteger();
    d.FieldByName(u"UserCode"_s).setValue(userCode());
    d.FieldByName(u"MasterSerial"_s).setValue(machine);
    d.FieldByName(u"Cleaning"_s).setValue(false);
    // From a machine's action, the period starts on the action's day.
    QDateTime day(QDate::currentDate(), QTime(0, 0));
    // The diary's current line is read at each new row, not once at opening: with that line on 3
    // May, both dates start as 3 May. For machine 0, or with the diary closed or empty, they start
    // as today at midnight. The pointer is tested first because the diary screen may not exist.
    if (machine != 0 && DiaryMaintFrm && DiaryMaintFrm->DQry().Active() && !DiaryMaintFrm->DQry().IsEmpty())
        day = DiaryMaintFrm->DQry().FieldByName(u"ADate"_s).asDateTime();
    d.FieldByName(u"FromDate"_s).setValue(day);
    d.FieldByName(u"ToDate"_s).setValue(day);
}

TPostHarvestFrm::~TPostHarvestFrm()
{
    // A machine's screen is not the registered one, and closing it must not clear the main
    // window's pointer.
    if (PostHarvestFrm == this)
        PostHarvestFrm = nullptr;
}

void TPostHarvestFrm::FormCreate()
{
    // The lists are shared through TData, so one that is already open is left as it is. Both are
    // opened before the base class's step, to be ready for the names of any rows it loads.
    if (!m_data.SprayMetirialsPerUserQry->Active())
        reopenMaterials();
    if (!m_data.WorkersQry->Active())
        m_data.WorkersQry->Open();
    TTvBasicGridFrm::FormCreate();
    // For language 1 the title set in the constructor stays.
    if (language() > 1)
        setWindowTitle(MessageText(2070));
}

void TPostHarvestFrm::reopenMaterials()
{
    // An open query keeps the rows it has read, so it is closed and opened to run again. Other
    // users of this shared list get the new rows as well.
    TTvADODataSet& materials = *m_data.SprayMetirialsPerUserQry;
    materials.Close();
    materials.Open();
}

void TPostHarvestFrm::btnRetryClick()
{
    TTvBasicGridFrm::btnRetryClick();
    // Materials added meanwhile can be chosen.
    reopenMaterials();
}

void TPostHarvestFrm::dbGrid1EditButtonClick()
{
    // The base class's step comes first; after it the field under the current cell decides which
    // list is offered. Columns without a list fall through with nothing more done.
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    TTvADODataSet& rows = Qry1();
    // A read-only user gets no picker, since a choice would change the row.
    if (!f || !rows.Active() || ReadOnlyUser)
        return;
    if (f->fieldName() == u"LuWorker"_s) {
        PickActiveWorker(connection(), dbGrid1(), *m_data.WorkersQry, 1288, rows, u"WorkerCode"_s);
    } else if (f->fieldName() == u"LuSprayMetirial"_s) {
        PickCode(connection(), dbGrid1(), *m_data.SprayMetirialsPerUserQry, 836, rows,
                            u"SprayMetirialCode"_s);
    } else if (f->fieldName() == u"LuFamily"_s) {
        PickCode(connection(), dbGrid1(), *m_data.GrowersFamiliesQry, 850, rows, u"FamilyCode"_s);
    }
}

void TPostHarvestFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    if (inserting) {
        // The key has to be in the row before the insert, because treatmentValues sends the row's
        // own UserSerial. This differs from MaintRows::newRow, which sends 0 and takes the key
        // back from the procedure.
        m_data.GetNextUserSerial(rows, u"PostHarvestTreatments"_s, u"UserSerial"_s);
        InsertTreatment();
    } else {
        UpdateTreatment();
    }
}

void TPostHarvestFrm::removeRow(TTvADODataSet&)
{
    // The delete reads the current row of Qry1 itself, so the parameter goes unused.
    DeleteTreatment();
}

namespace {
// The fifteen parameters of both writes, in their order.
void treatmentValues(TRowWriter& writer)
{
    // The key the generator gave goes in as it is, for the insert too.
    MaintRows::ownRow(writer);
    // ownRow has added two parameters and this chain adds the other thirteen. Their order is not
    // that of the fields in the constructor: the worker and the family come last, after the
    // remarks.
    writer.fieldOrZero(u"@PMasterSerial"_s, u"MasterSerial"_s, ftInteger)
        .fieldOrZero(u"@PFromDate"_s, u"FromDate"_s, ftDateTime)
        .fieldOrZero(u"@PToDate"_s, u"ToDate"_s, ftDateTime)
        .fieldOrZero(u"@PSprayMetirialCode"_s, u"SprayMetirialCode"_s, ftInteger)
        .fieldOrZero(u"@PApplicationMethod"_s, u"ApplicationMethod"_s, ftWideString, 50)
        .fieldOrZero(u"@PTarget"_s, u"Target"_s, ftWideString, 50)
        .fieldOrZero(u"@PCleaning"_s, u"Cleaning"_s, ftBoolean)
        .fieldOrZero(u"@PQuantityTreated"_s, u"QuantityTreated"_s, ftInteger)
        .fieldOrZero(u"@PAvgTime"_s, u"AvgTime"_s, ftInteger)
        .fieldOrZero(u"@PAmount"_s, u"Amount"_s, ftFloat)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftWideString, 50)
        .fieldOrZero(u"@PWorkerCode"_s, u"WorkerCode"_s, ftInteger)
        .fieldOrZero(u"@PFamily"_s, u"FamilyCode"_s, ftInteger);
    writer.exec();
}
} // namespace

void TPostHarvestFrm::InsertTreatment()
{
    TRowWriter writer(connection(), u"SP61iA_PostHarvest;1"_s, Qry1());
    treatmentValues(writer);
}

void TPostHarvestFrm::UpdateTreatment()
{
    TRowWriter writer(connection(), u"SP61uA_PostHarvest;1"_s, Qry1());
    treatmentValues(writer);
}

void TPostHarvestFrm::DeleteTreatment()
{
    MaintRows::deleteRow(connection(), u"SP61d_PostHarvest;1"_s, Qry1());
}
