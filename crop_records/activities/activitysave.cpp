// The activity editor's confirm: the entry is checked, then written through the insert or update
// procedure of its kind on the data module's general stored-procedure object.
#include "activityplotupdates.h"
#include "activitytexts.h"
#include "diaryworkeditaddfrm.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "framework/utils/procwrappers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// Without a main form there is no logged-in user, and -1 is sent in its place.
int userCode() { return MainFrm ? MainFrm->UserCode : -1; }

// The operation codes written by saveGeneral. 5 and 6 lie outside the ranges because they have
// procedures of their own; a code such as 7 matches nothing, and SaveActivity then shows message
// 916.
bool isGeneralSaveCode(int code)
{
    return (code >= 0 && code <= 4) || (code >= 10 && code <= 20) || code == 50;
}

// A procedure call in the order of its parameters, on the shared object.
class Call {
public:
    // The object is shared, so the parameters of the previous call must be cleared before new ones
    // are added. Output values have to be read through param() before another Call is built on the
    // same object, as that clears them too.
    Call(TTvADOStoredProc& sp, const QString& procedure) : m_sp(sp)
    {
        m_sp.Close();
        m_sp.CommandText = procedure;
        m_sp.clearParams();
    }
    Call& in(const QString& name, TFieldType type, const QVariant& value, int size = 0)
    {
        m_sp.addParam(name, type, pdInput, value, size);
        return *this;
    }
    Call& out(const QString& name, TFieldType type, int size = 0)
    {
        m_sp.addParam(name, type, pdOutput, QVariant(), size);
        return *this;
    }
    void exec() { m_sp.ExecProc(); }
    TParameter& param(const QString& name) { return m_sp.ParamByName(name); }

private:
    TTvADOStoredProc& m_sp;
};
} // namespace

// The confirm runs as one chain: warn about hand-made expenses, save, offer the spray order, clear
// the form. An Abort or error from SaveActivity leaves the chain before the clearing, so what the
// user typed stays on the screen.
void TDiaryWorkEditAddFrm::AddActivityActExecute(QObject*)
{
    auto enable = qScopeGuard([this] { m_btnCommit->setEnabled(true); });
    // Asked in every language: hand-made expense changes are lost in English too.
    if (UpdateMode != 0
        && ExpensesCheckIfManualUpdate(*m_data.Conn1, userCode(), OpCode, ActivitySerial, ActivityFK)
        && tell(mtConfirmation, LangText(2264), mbYes | mbNo) != mrYes)
        Abort();   // silent, and the delivery-note button opens no note for an unsaved entry
    // Taken before SaveActivity, which sets UpdateMode to 1 once a new entry is written; read
    // afterwards it would call every entry a revision.
    const bool isNew = UpdateMode == 0;
    SaveActivity();
    // The spray just saved prints as it stands, without a second save; its pest pairs go
    // only after its order, which names its pests.
    if (OpCode == 5) {
        if (tell(mtConfirmation, LangText(912), mbYes | mbNo) == mrYes)
            printSprayOrder();
        clearPestPairsAfterSave(isNew);
    }
    // The saved entry gives way to a cleared one for the next activity, on the same date.
    NewActivityActExecute(nullptr);
    m_edtState->setText(LangText(876));
    m_newActivityBtn->setText(LangText(861));
    if (CloseAfterSave)
        close();
    // The signal comes from the shared TActivitySaves object and not from the form, so a listener
    // can connect without knowing which editor saves. It is not reached when the save stops.
    Q_EMIT TActivitySaves::instance().saved();
}

// Created on first use and kept until the program ends, so connections made to it outlast a single
// editor form.
TActivitySaves& TActivitySaves::instance()
{
    static TActivitySaves saves;
    return saves;
}

void TDiaryWorkEditAddFrm::SaveActivity()
{
    // The button is off while the dialogs and the write run, so a second click can't start another
    // save. The guard switches it on again on every exit, including Abort and exceptions.
    m_btnCommit->setEnabled(false);
    auto enable = qScopeGuard([this] { m_btnCommit->setEnabled(true); });

    TTvADODataSet& seasons = *m_data.SeasonsQry;
    // This is a warning and does not stop the save. A season starting on 1 October warns for an
    // activity of 30 September, but not for one of 1 October. Without an open season row or a
    // begin date the check is skipped.
    if (seasons.Active() && !seasons.IsEmpty() && !seasons.FieldByName(u"BeginDate"_s).isNull()
        && seasons.FieldByName(u"BeginDate"_s).asDateTime().date() > m_edtDate->date())
        tell(mtWarning, LangText(2515));
    // A pick (6) is exempt because its plots come from the rows of its own grid, which
    // BuildPickData checks. For the others the picker opens at once, and the save goes on if a
    // plot was chosen there.
    if (m_edtFields->toPlainText().isEmpty() && OpCode != 6) {
        tell(mtError, LangText(908));
        edtFieldsDblClick();
        // An activity on no plot is no record at all: without a choice the save stops.
        if (m_edtFields->toPlainText().isEmpty())
            Abort();
    }
    // Unlike the plots above, choosing workers here does not continue the save: the picker opens
    // and the user has to confirm again.
    if (m_edtWorkers->text().isEmpty()) {
        tell(mtError, LangText(909));
        edtWorkersDblClick();
        Abort();
    }
    if (OpCode == 5) {
        // The table's order is the order of the questions. The first empty edit opens its picker
        // and ends the save, so with wind and manager both missing the user is asked for wind now
        // and for the manager at the next confirm.
        const std::tuple<QLineEdit*, int, void (TDiaryWorkEditAddFrm::*)()> required[] = {
            {m_edtWind, 910, &TDiaryWorkEditAddFrm::edtWindDblClick},
            {m_edtTemp, 913, &TDiaryWorkEditAddFrm::edtTempDblClick},
            {m_edtManager, 911, &TDiaryWorkEditAddFrm::edtManagerDblClick}};
        for (const auto& [edit, text, picker] : required) {
            if (edit->text().isEmpty()) {
                tell(mtError, LangText(text));
                (this->*picker)();
                Abort();
            }
        }
        // Refused only when both ends of the first window are 00:00, meaning that no time was
        // entered. A spray from 00:00 to 06:00 passes this test.
        if (m_edtBeginTime->text() == u"00:00"_s && m_edtEndTime->text() == u"00:00"_s) {
            tell(mtError, LangText(2159));
            m_edtBeginTime->setFocus();
            Abort();
        }
    }

    const bool isNew = UpdateMode == 0;
    if (OpCode == 5)
        saveSpray(isNew);
    else if (OpCode == 6)
        savePick(isNew);
    else if (isGeneralSaveCode(OpCode))
        saveGeneralWithPlotUpdates(isNew);
    else
        ShowMessage(LangText(916));

    // Reached only when none of the save steps threw. From here the entry counts as a stored one,
    // and a request to close after the save is dropped for an entry that was new.
    if (UpdateMode == 0) {
        UpdateMode = 1;
        CloseAfterSave = false;
    }
}

// A new planting or last pick may carry its variety and dates over to its plots, written with
// the activity or not at all.
void TDiaryWorkEditAddFrm::saveGeneralWithPlotUpdates(bool isNew)
{
    // The questions all come before the first write, so no transaction is held open while a dialog
    // waits for the user. A revision, or a new activity other than 3 and 14, asks nothing and
    // leaves `updates` empty.
    PlotUpdates updates;
    if (isNew && OpCode == 3) {
        PlotVariety variety;
        // The picker opens only after a yes. If it is cancelled the variety stays unset, and the
        // planting date is still asked about separately.
        if (tell(mtConfirmation, LangText(1555), mbYes | mbNo) == mrYes && ChoosePlotVariety(connection(), variety))
            updates.variety = variety;
        updates.plantDates = tell(mtConfirmation, LangText(1556), mbYes | mbNo) == mrYes;
    } else if (isNew && OpCode == 14) {
        updates.lastPickDates = tell(mtConfirmation, LangText(1557), mbYes | mbNo) == mrYes;
        updates.closeAndCopy = tell(mtConfirmation, LangText(1558), mbYes | mbNo) == mrYes;
    }
    if (!updates.any()) {
        saveGeneral(isNew);
        return;
    }
    // saveGeneral runs as the last step inside the transaction, so an unreadable number in one of
    // its edits, which throws, also takes back the plot changes.
    SaveWithPlotUpdates(m_data, FieldCodes, m_edtDate->date().startOfDay(), updates,
                        [this, isNew] { saveGeneral(isNew); });
}

// The same two time windows apply to the whole plot list. The conversion uses a procedure object
// of its own, which is why it can be called while a Call on SP1 is still collecting parameters.
// All four edits must hold a readable time, or this throws.
QString TDiaryWorkEditAddFrm::fieldsAndTimes() const
{
    return GetFieldsAndTimes(*m_data.Conn1, userCode(), FieldCodes, m_edtBeginTime->text(), m_edtEndTime->text(),
                             m_edtBeginTime2->text(), m_edtEndTime2->text());
}

// A number of workers typed in (an activity recorded so, loaded for revision) is sent as that
// number whatever the profile says, so a revision never drops it.
bool TDiaryWorkEditAddFrm::workersByAmount() const
{
    // Mode 2 is tested first so that it wins over the profile.
    if (m_workersMode == 2)
        return true;
    // A closed or empty profile, or one without the field, counts as "no", and the activity is
    // sent with worker codes.
    TTvADODataSet& profile = *m_data.UserInfoQry;
    return profile.Active() && !profile.IsEmpty() && profile.FindField(u"UseWorkersAmountInstedOfNames"_s)
        && profile.FieldByName(u"UseWorkersAmountInstedOfNames"_s).asBoolean();
}

// The amounts live in the shared list form and not in this editor, so the value is whatever that
// form holds at the moment of the save.
QString TDiaryWorkEditAddFrm::workersAndAmounts() const
{
    return TList1Frm::instance(connection()).SelectedWorkerAmounts;
}

// Workers go either as codes or as a number, and the other parameter is sent empty. With "5" typed
// in amount mode, @PWorkers is empty and @PWorkersByAmount is "5".
void TDiaryWorkEditAddFrm::saveGeneral(bool isNew)
{
    const bool byAmount = workersByAmount();
    const QString workers = byAmount ? QString() : WorkerCodes;
    const QString workersText = byAmount ? m_edtWorkers->text() : QString();
    Call call(*m_data.SP1, isNew ? u"SP34iD_FieldsDiary;1"_s : u"SP34uD_FieldsDiary;1"_s);
    call.in(u"@PDate"_s, ftDateTime, m_edtDate->date().startOfDay())
        .in(u"@PUser"_s, ftInteger, userCode())
        .in(u"@POpCode"_s, ftInteger, OpCode)
        .in(u"@PSubOp"_s, ftInteger, SubOpSerial)
        .in(u"@FieldsAndTimes"_s, ftString, fieldsAndTimes(), 8000)
        // A revision sends its lists as whole as a new activity does.
        .in(u"@PWorkers"_s, ftString, workers, 4000)
        .in(u"@PDesc"_s, ftString, m_edtDetails->text().left(50), 50)
        .in(u"@PManager"_s, ftInteger, ManagerCode)
        .in(u"@PRemarks"_s, ftString, m_edtRemarks->toPlainText(), 4000);
    // The loops number the parameters from 1, so index 0 fills @PProduct1. A box without a
    // selection sends null. Products, amounts and orders have separate loops because the
    // parameters are grouped in that way, not by product.
    for (int i = 0; i < 3; ++i)
        call.in(u"@PProduct%1"_s.arg(i + 1), ftInteger,
                m_cmbProducts[i]->currentIndex() < 0 ? QVariant() : m_cmbProducts[i]->currentData());
    // StrToFloat refuses empty text, so an unused amount must still hold a number such as 0, or
    // the whole save stops here.
    for (int i = 0; i < 3; ++i)
        call.in(u"@PAmount%1"_s.arg(i + 1), ftFloat, StrToFloat(m_edtAmount[i]->text()));
    for (int i = 0; i < 3; ++i)
        call.in(u"@POrder%1"_s.arg(i + 1), ftInteger,
                m_cmbOrder[i]->currentIndex() < 0 ? QVariant() : m_cmbOrder[i]->currentData());
    call.in(u"@PProductsCost"_s, ftFloat, StrToFloat(m_edit2->text()))
        .in(u"@PEquipmentHourCost"_s, ftFloat, StrToFloat(m_edit3->text()))
        .in(u"@PAmountPerM2"_s, ftFloat, StrToFloat(m_edit4->text()))
        .in(u"@PAmountPerM"_s, ftFloat, StrToFloat(m_edit5->text()))
        .in(u"@PTotDunams"_s, ftFloat, RangeFrm ? RangeFrm->TotalDunams : 0.0);
    // The ends of the two parameter lists differ: a revision also has to name the stored activity
    // by serial and FK and say whether its expenses are updated.
    if (isNew) {
        call.in(u"@PWorkersByAmount"_s, ftString, workersText, 250)
            .in(u"@UsePWorkersByAmount"_s, ftBoolean, byAmount)
            .in(u"@PWorkersAndAmounts"_s, ftString, workersAndAmounts(), 4000)
            .in(u"@PInstractorCode"_s, ftInteger, InstructorSerial)
            .in(u"@PFK1"_s, ftInteger, InstructorSerial);
    } else {
        call.in(u"@PSerial"_s, ftInteger, ActivitySerial)
            .in(u"@PFK"_s, ftInteger, ActivityFK)
            .in(u"@PWorkersByAmount"_s, ftString, workersText, 250)
            .in(u"@UsePWorkersByAmount"_s, ftBoolean, false)
            .in(u"@PWorkersAndAmounts"_s, ftString, workersAndAmounts(), 4000)
            .in(u"@PInstractorCode"_s, ftInteger, InstructorSerial)
            .in(u"@PFK1"_s, ftInteger, 0)
            .in(u"@PUpDateExpenses"_s, ftBoolean, UpdateExpenses);
    }
    call.exec();
}

// These refusals come before the Call is built, so the shared procedure object is untouched by
// them. They throw TDbError with the message and leave the focus on the control to be filled in.
void TDiaryWorkEditAddFrm::saveSpray(bool isNew)
{
    if (m_sprayQry->IsEmpty()) {
        m_dbGrid1->setFocus();
        throw TDbError(LangText(914));
    }
    if (m_edtSprayMethod->text().isEmpty()) {
        m_edtSprayMethod->setFocus();
        throw TDbError(LangText(915));
    }
    const bool byAmount = workersByAmount();
    const QString workersText = byAmount ? m_edtWorkers->text() : QString();
    // A revision sends a blank gear, PTO or PSI as no value.
    const auto setting = [isNew](const QLineEdit* edit) {
        // A new spray sends the text as typed, even when it is empty; the distinction between
        // empty and null is made for revisions alone.
        return !isNew && edit->text().trimmed().isEmpty() ? QVariant() : QVariant(edit->text());
    };
    Call call(*m_data.SP1, isNew ? u"SP18iD_DiarySpray;1"_s : u"SP18uD_DiarySpray;1"_s);
    call.in(u"@PUser"_s, ftInteger, userCode());
    // On a revision the serial is an input near the start of the list. On a new spray the same
    // name is an output near the end, so the two cases can't share one line.
    if (!isNew)
        call.in(u"@PSerial"_s, ftInteger, ActivitySerial);
    call.in(u"@PADate"_s, ftDateTime, m_edtDate->date().startOfDay())
        .in(u"@PSubOpCode"_s, ftInteger, SubOpSerial)
        .in(u"@FieldsAndTimes"_s, ftString, fieldsAndTimes(), 8000)
        .in(u"@PSprayMetirials"_s, ftWideString, BuildSprayMaterialsList(*m_sprayQry), 4000)
        .in(u"@PWorkers"_s, ftString, WorkerCodes, 4000)
        .in(u"@PManager"_s, ftInteger, ManagerCode)
        .in(u"@PRemarks"_s, ftString, m_edtRemarks->toPlainText(), 1000)
        .in(u"@PSprayMethodCode"_s, ftInteger, SprayMethodCode)
        .in(u"@PTotWater"_s, ftFloat, StrToFloat(m_edit9->text()))
        .in(u"@PTotSprayers"_s, ftFloat, StrToFloat(m_edit10->text()))
        .in(u"@PEquipmentHourCost"_s, ftFloat, 0.0)
        .in(u"@PTotDunams"_s, ftFloat, RangeFrm ? RangeFrm->TotalDunams : 0.0)
        .in(u"@PFK"_s, ftInteger, isNew ? 0 : ActivityFK)
        .in(u"@PWindSpeed"_s, ftInteger, WindSpeedCode)
        .in(u"@PTempCode"_s, ftInteger, TemperatureCode)
        .in(u"@PWorkersByAmount"_s, ftString, workersText, isNew ? 4000 : 250)
        .in(u"@UsePWorkersByAmount"_s, ftBoolean, isNew && byAmount)
        .in(u"@PMetirialsAndPests"_s, ftString, BuildMaterialsAndPestsList(*m_pestsQry), 4000)
        .in(u"@PClosed"_s, ftBoolean, m_cbClosed->isChecked())
        .out(u"@PError"_s, ftString, 100)
        .in(u"@PWorkersAndAmounts"_s, ftString, workersAndAmounts(), 4000)
        .in(u"@PInstractorCode"_s, ftInteger, InstructorSerial)
        .in(u"@PFK1"_s, ftInteger, 0)
        .in(u"@PSprayerCode"_s, ftInteger, SprayerSerial)
        .in(u"@PSprayerVolume"_s, ftFloat, StrToFloat(m_edtSprayerVolume->text()))
        .in(u"@PGear"_s, ftString, setting(m_edtGear), 20)
        .in(u"@PPTO"_s, ftString, setting(m_edtPTO), 20)
        .in(u"@PPSI"_s, ftString, setting(m_edtPSI), 20);
    // An insert has to hand back the keys it created, hence the two outputs; a revision already
    // has them and sends the expenses flag and the details text instead.
    if (isNew)
        call.out(u"@PNewFK"_s, ftInteger).out(u"@PSerial"_s, ftInteger).in(u"@PKMh"_s, ftFloat, StrToFloat(m_edtKMh->text()), 20);
    else
        call.in(u"@PUpDateExpenses"_s, ftBoolean, UpdateExpenses)
            .in(u"@PKMh"_s, ftFloat, StrToFloat(m_edtKMh->text()), 20)
            .in(u"@PDesc"_s, ftString, m_edtDetails->text().left(50), 50);
    call.exec();
    // The procedure can report a refusal as text without raising a database error. This is tested
    // before the new keys are read, so a refused insert leaves ActivityFK and ActivitySerial as
    // they were.
    if (const QString error = call.param(u"@PError"_s).asString(); !error.isEmpty())
        throw TDbError(error);
    // The form takes over the keys of the new spray here, while the output values are still on the
    // shared object.
    if (isNew) {
        ActivityFK = call.param(u"@PNewFK"_s).asInteger();
        ActivitySerial = call.param(u"@PSerial"_s).asInteger();
    }
}

// Workers are split into codes or a number as in saveGeneral, but plots, times and quantities
// travel together in one text built from the pick grid.
void TDiaryWorkEditAddFrm::savePick(bool isNew)
{
    const bool byAmount = workersByAmount();
    const QString workers = byAmount ? QString() : WorkerCodes;
    const QString workersText = byAmount ? m_edtWorkers->text() : QString();
    // Must run before the parameters are filled, because it also sets PickDunams, which a new pick
    // sends as its total area. It throws on an empty grid or wrong times and puts the focus on the
    // grid first.
    const QString pickData = BuildPickData(*m_pickMemoQry, PickDunams, [this] { m_dbGrid2->setFocus(); });
    Call call(*m_data.SP1, isNew ? u"SP58iD_DiaryPick;1"_s : u"SP58uD_DiaryPick;1"_s);
    call.in(u"@PADate"_s, ftDateTime, m_edtDate->date().startOfDay())
        .in(u"@PUser"_s, ftInteger, userCode())
        .in(u"@PSubOpCode"_s, ftInteger, SubOpSerial)
        .in(u"@PPickData"_s, isNew ? ftWideString : ftString, pickData, 8000)
        .in(u"@PWorkers"_s, ftString, workers, 4000)
        .in(u"@PDesc"_s, ftString, m_edtDetails->text().left(50), 50)
        .in(u"@PManager"_s, ftInteger, ManagerCode)
        .in(u"@PEquipmentHourCost"_s, ftFloat, 0.0);
    // The total area is sent with a new pick only. A revision sends the keys of the stored pick
    // and the expenses flag in its place.
    if (isNew) {
        call.in(u"@PTotDunams"_s, ftFloat, PickDunams)
            .in(u"@PWorkersByAmount"_s, ftString, workersText, 250)
            .in(u"@UsePWorkersByAmount"_s, ftBoolean, byAmount)
            .in(u"@PWorkersAndAmounts"_s, ftString, workersAndAmounts(), 4000)
            .in(u"@PInstractorCode"_s, ftInteger, InstructorSerial)
            .in(u"@PFK1"_s, ftInteger, 0);
    } else {
        call.in(u"@PFK"_s, ftInteger, ActivityFK)
            .in(u"@PSerial"_s, ftInteger, ActivitySerial)
            .in(u"@PWorkersByAmount"_s, ftString, workersText, 1000)
            .in(u"@UsePWorkersByAmount"_s, ftBoolean, false)
            .in(u"@PWorkersAndAmounts"_s, ftString, workersAndAmounts(), 4000)
            .in(u"@PInstractorCode"_s, ftInteger, InstructorSerial)
            .in(u"@PFK1"_s, ftInteger, 0)
            .in(u"@PUpDateExpenses"_s, ftBoolean, UpdateExpenses);
    }
    // No output parameters are declared for this call, so nothing is read back and the form's keys
    // are not changed by it.
    call.exec();
}
