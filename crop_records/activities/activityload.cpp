// A saved activity read back into the activity editor for revision: the general work, the spray
// or the pick is loaded into a cleared entry, so the next save updates it with the same keys and
// nothing of an earlier entry goes with it.
#include "activitytexts.h"
#include "diaryworkeditaddfrm.h"

#include "framework/data/dm.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {
int userCode() { return MainFrm ? MainFrm->UserCode : -1; }

QString text(const TDataSet& load, const QString& field) { return load.FieldByName(field).asString(); }
int integer(const TDataSet& load, const QString& field) { return load.FieldByName(field).asInteger(); }

// Read again with these parameters.
void reopenWith(TTvADODataSet& dataSet, std::initializer_list<std::pair<QString, QVariant>> params)
{
    dataSet.Close();
    for (const auto& [name, value] : params)
        dataSet.ParamByName(name).setValue(value);
    dataSet.Open();
}

// The type first: its change shows the kind's group and empties what the kind does not keep.
void showType(TTvADODataSet& types, int code, QLineEdit& edit)
{
    if (types.Locate(u"Code"_s, code))
        edit.setText(types.FieldByName(u"Name"_s).asString());
}
} // namespace

void TDiaryWorkEditAddFrm::LoadActivityForUpdate(int Source, int FK, int Serial)
{
    // The caller's revise state and captions stay; the entry itself starts empty.
    ClearEntry();
    clearPestPairs();
    CloseAfterSave = true;
    ActivityFK = FK;
    ActivitySerial = Serial;
    EnsureRangeFrm();
    if (!m_data.FieldOpQry->Active())
        m_data.FieldOpQry->Open();
    m_loadingActivity = true;
    auto loaded = qScopeGuard([this] { m_loadingActivity = false; });
    switch (Source) {
    case 2:
        loadSpray(FK, Serial);
        break;
    case 3:
        loadPick(FK, Serial);
        break;
    default:
        loadGeneral(FK, Serial);
        break;
    }
}

TTvADODataSet& TDiaryWorkEditAddFrm::openLoad(TTvADODataSet& load, int FK, int Serial)
{
    reopenWith(load, {{u"@PUser"_s, userCode()}, {u"@PFK"_s, FK}, {u"@PSerial"_s, Serial}});
    return load;
}

void TDiaryWorkEditAddFrm::loadWorkerAmounts(int FK, int Serial)
{
    TTvADODataSet& amounts = *m_workersAmountsQry;
    reopenWith(amounts,
               {{u"@PUser"_s, userCode()}, {u"@POpCode"_s, OpCode}, {u"@PUserSerial"_s, Serial}, {u"@PFK"_s, FK}});
    if (!m_data.WorkersQry->Active())
        m_data.WorkersQry->Open();
    TList1Frm& list = TList1Frm::instance(connection());
    list.FillWorkersList(amounts, false);
    list.StoreSelectedWorkers(amounts);
}

void TDiaryWorkEditAddFrm::loadSubType(const TDataSet& load)
{
    const int serial = integer(load, u"FieldsubOpCode"_s);
    SubOpSerial = serial;
    if (!m_fieldOpDQry->Active() || !m_fieldOpDQry->Locate(u"UserSerial"_s, serial)) {
        SubOpSerial = -1;
        m_edtSubOp->clear();
        return;
    }
    if (m_subOpQry->Active())
        m_subOpQry->Locate(u"UserSerial"_s, serial);
    m_edtSubOp->setText(m_fieldOpDQry->FieldByName(u"Name"_s).asString());
    // The change handler reads whichever row the sub-types' copy stands on.
    SubOpSerial = serial;
}

void TDiaryWorkEditAddFrm::loadFieldsAndTimes(const TDataSet& load)
{
    const FieldsAndTimes plots = LoadFieldsAndTimes(text(load, u"FieldsAndTimes"_s));
    FieldCodes = plots.fieldCodes;
    m_edtBeginTime->setText(TimeEditText(plots.beginTime));
    m_edtEndTime->setText(TimeEditText(plots.endTime));
    m_edtBeginTime2->setText(TimeEditText(plots.beginTime2));
    m_edtEndTime2->setText(TimeEditText(plots.endTime2));
    EnsureRangeFrm().TotalDunams = load.FieldByName(u"TotDunams"_s).asFloat();
    m_edtFields->setPlainText(text(load, u"FieldsList"_s));
}

// A number of workers goes to the workers edit alone: no write reads it as a worker's code.
void TDiaryWorkEditAddFrm::loadWorkers(const TDataSet& load, bool amountAsNumber)
{
    if (load.FieldByName(u"UseWorkersByAmount"_s).asBoolean()) {
        SetWorkersMode(2);
        WorkerCodes.clear();
        const QString amount = text(load, u"WorkersByAmount"_s);
        m_edtWorkers->setText(amountAsNumber ? QString::number(StrToFloat(amount), 'g', 15) : amount);
    } else {
        SetWorkersMode(1);
        WorkerCodes = text(load, u"Workers"_s);
        m_edtWorkers->setText(WorkerNamesFromCodes(WorkerCodes));
    }
}

void TDiaryWorkEditAddFrm::loadManagerAndAdviser(const TDataSet& load)
{
    ManagerCode = integer(load, u"ManagerWorkerCode"_s);
    TTvADODataSet& workers = *m_data.WorkersQry;
    if (!workers.Active())
        workers.Open();
    if (ManagerCode >= 1 && workers.Locate(u"Code"_s, ManagerCode))
        m_edtManager->setText(workers.FieldByName(u"Name"_s).asString());
    else
        m_edtManager->clear();

    const int adviser = integer(load, u"InstractorCode"_s);
    TTvADODataSet& advisers = *m_data.InstractorsQry;
    if (!advisers.Active())
        advisers.Open();
    advisers.Locate(u"UserSerial"_s, adviser);
    m_edtInstractor->setText(text(load, u"LuInstractor"_s));
    // The change handler takes the row the advisers' list stands on.
    InstructorSerial = adviser;
}

void TDiaryWorkEditAddFrm::loadGeneral(int FK, int Serial)
{
    const TTvADODataSet& load = openLoad(*m_loadForUpdateQry, FK, Serial);
    m_edtDate->setDate(load.FieldByName(u"ADate"_s).asDateTime().date());
    OpCode = integer(load, u"FieldOpCode"_s);
    showType(*m_data.FieldOpQry, OpCode, *m_edtOpCode);
    loadWorkerAmounts(FK, Serial);
    loadSubType(load);
    loadFieldsAndTimes(load);
    loadWorkers(load, false);
    m_edtDetails->setText(text(load, u"FieldOpDesc"_s));
    loadManagerAndAdviser(load);
    m_edtRemarks->setPlainText(text(load, u"Remarks"_s));

    if (!m_data.ProductsQry->Active())
        m_data.ProductsQry->Open();
    fillProductCombos();
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        const TField& product = load.FieldByName(u"Product%1Code"_s.arg(n));
        m_cmbProducts[i]->setCurrentIndex(product.isNull() ? -1 : m_cmbProducts[i]->findData(product.asInteger()));
        m_edtAmount[i]->setText(text(load, u"Product%1Amount"_s.arg(n)));
        // The order a line was bought on, sent back with the revision.
        const TField& order = load.FieldByName(u"Order%1Serial"_s.arg(n));
        m_cmbOrder[i]->clear();
        if (!order.isNull()) {
            m_cmbOrder[i]->addItem(order.asString(), order.asInteger());
            m_cmbOrder[i]->setCurrentIndex(0);
        }
    }
    m_edit2->setText(text(load, u"ProductsCost"_s));
    m_edit3->setText(text(load, u"EquipmentCost"_s));
    m_edit4->setText(text(load, u"AmountPerM2"_s));
    m_edit5->setText(text(load, u"AmountPerM"_s));
}

void TDiaryWorkEditAddFrm::loadSpray(int FK, int Serial)
{
    TTvADODataSet& load = openLoad(*m_sprayLoadForUpdateQry, FK, Serial);
    m_edtDetails->setText(text(load, u"FieldOpDesc"_s));
    m_edtDate->setDate(load.FieldByName(u"ADate"_s).asDateTime().date());
    OpCode = 5;
    loadWorkerAmounts(FK, Serial);
    showType(*m_data.FieldOpQry, OpCode, *m_edtOpCode);
    m_cbClosed->setChecked(load.FieldByName(u"Closed"_s).asBoolean());
    loadSubType(load);
    loadFieldsAndTimes(load);
    loadWorkers(load, true);
    loadManagerAndAdviser(load);
    m_edtRemarks->setPlainText(text(load, u"Remarks"_s));
    recreateSprayQry();

    // A code the lists no longer hold leaves its edit empty: a wind or temperature is then asked
    // for at the save instead of naming whatever row the list stands on.
    for (auto [list, key, column, code, edit] :
         {std::tuple{m_data.SprayMethodQry, u"Code"_s, u"SprayMethodCode"_s, &SprayMethodCode, m_edtSprayMethod},
          std::tuple{m_data.SprayersQry, u"UserSerial"_s, u"SprayerCode"_s, &SprayerSerial, m_edtSprayer},
          std::tuple{m_data.WindSpeedQry, u"Code"_s, u"WindSpeedCode"_s, &WindSpeedCode, m_edtWind},
          std::tuple{m_data.TemperatureQry, u"Code"_s, u"TempCode"_s, &TemperatureCode, m_edtTemp}}) {
        *code = integer(load, column);
        if (!list->Active())
            list->Open();
        if (list->Locate(key, *code))
            edit->setText(list->FieldByName(u"Name"_s).asString());
        else
            edit->clear();
    }
    m_edtSprayerVolume->setText(text(load, u"SprayerVolume"_s));
    m_edtGear->setText(text(load, u"Gear"_s));
    m_edtPTO->setText(text(load, u"PTO"_s));
    m_edtPSI->setText(text(load, u"PSI"_s));
    m_edtKMh->setText(text(load, u"Kmh"_s));
    m_edit9->setText(text(load, u"TotWater"_s));
    m_edit10->setText(QString::asprintf("%10.3f", load.FieldByName(u"TotSprayers"_s).asFloat()));

    // The materials allowed on the first plot; the list is read again only for another plot.
    const QString plotsAndTimes = text(load, u"FieldsAndTimes"_s);
    const QString firstPlot =
        (plotsAndTimes.contains(u',') ? plotsAndTimes : fieldsAndTimes()).section(u',', 0, 0).trimmed();
    TTvADODataSet& materials = *m_sprayMetirialsQry;
    if (!firstPlot.isEmpty()) {
        TParameter& plot = materials.ParamByName(u"@PField"_s);
        if (plot.value().isNull() || plot.asInteger() != firstPlot.toInt()) {
            materials.Close();
            plot.setValue(firstPlot.toInt());
        }
        if (!materials.Active())
            materials.Open();
    }
    LoadSprayMaterials(text(load, u"Metirials"_s), *m_sprayQry, &load);
    LoadMaterialsAndPests(text(load, u"MetirialsAndPestsList"_s), *m_pestsQry);
}

void TDiaryWorkEditAddFrm::loadPick(int FK, int Serial)
{
    const TTvADODataSet& load = openLoad(*m_pickLoadForUpdateQry, FK, Serial);
    recreatePickMemoQry();
    m_edtDate->setDate(load.FieldByName(u"ADate"_s).asDateTime().date());
    OpCode = 6;
    loadWorkerAmounts(FK, Serial);
    showType(*m_data.FieldOpQry, OpCode, *m_edtOpCode);
    loadSubType(load);
    loadWorkers(load, false);
    loadManagerAndAdviser(load);
    // The details the pick was written with are written back with it.
    m_edtDetails->setText(text(load, u"FieldOpDesc"_s));
    LoadPickRows(text(load, u"AList"_s), *m_pickMemoQry);
    EnsureRangeFrm().TotalDunams = load.FieldByName(u"TotDunams"_s).asFloat();
    edtFieldsChange();
}
