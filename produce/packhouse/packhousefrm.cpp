/*
 * Builds the packhouse's day window and keeps two lists of maintenance tools behind its combos.
 * Opening a list first runs its BeforeOpen handler, which sets the user and the tool group as
 * parameters, then its AfterOpen handler, which fills the combo from the rows just read. The
 * constructor only builds the widgets and wires these handlers; createScreen later opens the lists
 * and gives the choices their starting values. Both lists run the same stored procedure and differ
 * in the group they ask for.
 */
#include "packhousefrm.h"

#include "framework/data/dm.h"
#include "framework/db/adodataset.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/lookupcombo.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TPackHouseFrm* PackHouseFrm = nullptr;

namespace {
// Passed as @PGroup, these numbers decide which tools each list reads.
constexpr int kPackingHouses = 8;
constexpr int kSortingLines = 11;

// The maintenance diary's tools of a group, read on the connection only while they open.
std::unique_ptr<TTvADODataSet> equipmentList(TTvADOConnection& connection, const QString& name)
{
    // The caller owns the list. The connection is passed by address and stays the data module's,
    // so it has to outlive the list.
    auto list = std::make_unique<TTvADODataSet>();
    list->setObjectName(name);
    list->CommandText = u"SP47s_DiaryMaintH;1"_s;
    list->setLockType(ltBatchOptimistic);
    list->setDetachedConnection(&connection);
    list->addParam(u"@RETURN_VALUE"_s, ftInteger, pdReturnValue);
    list->addParam(u"@PUser"_s, ftInteger, pdInput);
    list->addParam(u"@PGroup"_s, ftInteger, pdInput);
    list->addField(u"UserCode"_s, ftInteger);
    list->addField(u"UserSerial"_s, ftInteger);
    list->addField(u"Name"_s, ftWideString, 100).setDisplayLabel(u"שם הכלי"_s);
    list->addField(u"PlateNo"_s, ftWideString, 30).setDisplayLabel(u"מס זיהוי/רישוי"_s);
    list->addField(u"MaintGroupCode"_s, ftInteger);
    list->addField(u"AYear"_s, ftInteger).setDisplayLabel(u"מודל"_s);
    list->addField(u"Remarks"_s, ftWideString, 200).setDisplayLabel(u"הערות"_s);
    list->addField(u"ADate"_s, ftDateTime);
    list->addField(u"Volume"_s, ftFloat);
    return list;
}

void setGroup(TTvADODataSet& list, int group)
{
    // Set before each opening, so a list that is closed and opened again is read for the user of
    // that moment.
    list.ParamByName(u"@PUser"_s).setValue(userCode());
    list.ParamByName(u"@PGroup"_s).setValue(group);
}

// The combo on its list's first row.
void showFirst(TLookupCombo& combo, TTvADODataSet& list)
{
    // First() comes before the key is read, as the key is taken from the current row. An empty
    // list gives a null key, which leaves the combo with nothing chosen.
    list.First();
    combo.setKeyValue(list.IsEmpty() ? QVariant() : list.FieldByName(u"UserSerial"_s).value());
}
} // namespace

TPackHouseFrm::TPackHouseFrm(TData& data, QWidget* parent)
    : TTVBasicFrm(*data.Conn1, u"PackHouseFrm"_s, QSize(980, 520), parent), m_data(data),
      m_packingHousesQry(equipmentList(*data.Conn1, u"PackingHousesQry"_s)),
      m_sortEquipmentQry(equipmentList(*data.Conn1, u"SortEquipmentQry"_s))
{
    PackHouseFrm = this;
    setWindowTitle(MessageText(145));
    // The handlers are in place before anything opens the lists. Without BeforeOpen the procedure
    // would run with no user or group, and without AfterOpen the combo would not be filled.
    m_packingHousesQry->BeforeOpen = [this](TDataSet&) { PackingHousesQryBeforeOpen(); };
    m_packingHousesQry->AfterOpen = [this](TDataSet&) { PackingHousesQryAfterOpen(); };
    m_sortEquipmentQry->BeforeOpen = [this](TDataSet&) { SortEquipmentQryBeforeOpen(); };
    m_sortEquipmentQry->AfterOpen = [this](TDataSet&) { SortEquipmentQryAfterOpen(); };

    auto* top = new QWidget(this);
    top->setObjectName(u"Panel1"_s);
    auto* fields = new QGridLayout(top);
    const auto label = [top](int text, QWidget* buddy) {
        auto* l = new QLabel(MessageText(text), top);
        l->setBuddy(buddy);
        return l;
    };
    m_cmbPackHouse = new TLookupCombo(top);
    m_cmbPackHouse->setObjectName(u"cmbPackHouse"_s);
    m_cmbPackHouse->setListSource(m_packingHousesQry.get(), u"UserSerial"_s, u"Name"_s);
    m_cmbPackHouse->setMinimumWidth(220);
    m_cmbSortEquipment = new TLookupCombo(top);
    m_cmbSortEquipment->setObjectName(u"cmbSortEquipment"_s);
    m_cmbSortEquipment->setListSource(m_sortEquipmentQry.get(), u"UserSerial"_s, u"Name"_s);
    m_cmbSortEquipment->setMinimumWidth(220);
    m_cmbDate = new QDateEdit(QDate::currentDate(), top);
    SetUpDateEdit(*m_cmbDate, u"cmbDate"_s);
    m_edtTime = new QTimeEdit(top);
    m_edtTime->setObjectName(u"edtTime"_s);
    SetDateFormat(*m_edtTime, u"HH:mm"_s);
    fields->addWidget(label(145, m_cmbPackHouse), 0, 0);
    fields->addWidget(m_cmbPackHouse, 0, 1);
    fields->addWidget(label(6460, m_cmbSortEquipment), 1, 0);
    fields->addWidget(m_cmbSortEquipment, 1, 1);
    fields->addWidget(label(825, m_cmbDate), 0, 2);
    fields->addWidget(m_cmbDate, 0, 3);
    fields->addWidget(label(1244, m_edtTime), 1, 2);
    fields->addWidget(m_edtTime, 1, 3);
    fields->setColumnStretch(4, 1);

    m_tabControl1 = new QTabBar(this);
    m_tabControl1->setObjectName(u"TabControl1"_s);
    m_tabControl1->setExpanding(false);
    // Eight texts give tabs 0 to 7, in the order of the text numbers.
    for (int text = 6461; text <= 6468; ++text)
        m_tabControl1->addTab(MessageText(text));
    m_dbGrid1 = new QTableView(this);
    m_dbGrid1->setObjectName(u"dbGrid1"_s);
    m_dbGrid1->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(m_tabControl1);
    layout->addWidget(m_dbGrid1, 1);
}

TPackHouseFrm::~TPackHouseFrm()
{
    // Only the window the global still points to clears it, so destroying an older one leaves a
    // newer one's pointer in place.
    if (PackHouseFrm == this)
        PackHouseFrm = nullptr;
}

void TPackHouseFrm::createScreen()
{
    FormCreate();
}

void TPackHouseFrm::FormCreate()
{
    // The lists open first because showFirst takes its key from their rows.
    OpenPackHouseLists();
    showFirst(*m_cmbPackHouse, *m_packingHousesQry);
    showFirst(*m_cmbSortEquipment, *m_sortEquipmentQry);
    m_cmbDate->setDate(QDate::currentDate());
    const QTime now = QTime::currentTime();
    // Seconds are dropped to match the HH:mm shown: 14:37:52 becomes 14:37:00.
    m_edtTime->setTime(QTime(now.hour(), now.minute()));
    // Tabs count from 0, so this is the fourth one, with text 6464.
    m_tabControl1->setCurrentIndex(3);
}

void TPackHouseFrm::OpenPackHouseLists()
{
    // A list already open is left alone and keeps its rows and the combo's choice; only a closed
    // one is read and goes through its two handlers.
    if (!m_packingHousesQry->Active())
        m_packingHousesQry->Open();
    if (!m_sortEquipmentQry->Active())
        m_sortEquipmentQry->Open();
}

void TPackHouseFrm::PackingHousesQryBeforeOpen()
{
    setGroup(*m_packingHousesQry, kPackingHouses);
}

void TPackHouseFrm::PackingHousesQryAfterOpen()
{
    // This renews the combo's items only; the starting choice is made afterwards by showFirst.
    m_cmbPackHouse->fill();
}

void TPackHouseFrm::SortEquipmentQryBeforeOpen()
{
    setGroup(*m_sortEquipmentQry, kSortingLines);
}

void TPackHouseFrm::SortEquipmentQryAfterOpen()
{
    m_cmbSortEquipment->fill();
}
