/*
 * Shows one season's plots in a grid where a single column, LuPlat, can be changed through a
 * picker. Creation runs in a fixed order: the server's buffer of the marketer's plots is
 * refreshed, m_fieldsQry reads it, then the season combo opens the season's rows. The picker puts
 * the chosen PLAT into the row's hidden Plat field, and writeRow sends that number with the row's
 * Code to the server. Inserting and deleting are blocked in several places, because the plots
 * themselves are not this window's to create or remove.
 */
#include "fieldssyncfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"
#include "framework/ui/waitfrm.h"
#include "services/onlineservices/onlineservicecalls.h"

#include <QBoxLayout>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include <limits>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TFieldsSyncFrm* TFieldsSyncFrm::CreateForCompany(QWidget* AOwner, int CompanyCode)
{
    // Data is dereferenced here, so the shared data object has to exist before any window is
    // created.
    return new TFieldsSyncFrm(*Data, CompanyCode, AOwner);
}

// Only describes the two datasets, the columns and the season bar; nothing is opened here.
// FormCreate opens both lists once the server's buffer has been refreshed.
TFieldsSyncFrm::TFieldsSyncFrm(TData& data, int companyCode, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"FieldsSyncFrm"_s, parent, QSize(1090, 579)), CompanyCode(companyCode), m_data(data),
      m_fieldsQry(std::make_unique<TTvADODataSet>(this))
{
    DestroyOnClose = true;
    setWindowTitle(MessageText(2760));

    TTvADODataSet& plats = *m_fieldsQry;
    plats.setObjectName(u"FieldsQry"_s);
    plats.CommandText = u"ZEMBRA_FieldsBuffer_Select;1"_s;
    plats.setDetachedConnection(&connection());
    plats.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    plats.addParam(u"@COMPANY"_s, ftInteger, pdInput, CompanyCode);
    // PLAT is 64-bit here while the mapping's Plat below is 32-bit, which is why
    // dbGrid1EditButtonClick checks the range before it copies one into the other.
    plats.addField(u"PLAT"_s, ftLargeint).setRequired();
    plats.addField(u"Name"_s, ftWideString, 254).setReadOnly();

    TTvADODataSet& rows = Qry1();
    setListProcedure(u"QuorvaneFieldsSync_Select;1"_s);
    setOpenAtCreate(false);   // the season combo opens it
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    // The 0 only declares the parameter; SeasonsComboChange sets the real season before each
    // opening.
    rows.addParam(u"@Season"_s, ftInteger, pdInput, 0);
    rows.addParam(u"@Marketer"_s, ftInteger, pdInput, CompanyCode);
    rows.addField(u"Code"_s, ftInteger).setRequired().setVisible(false);
    rows.addField(u"FieldNo"_s, ftWideString, 10).setRequired().setDisplayLabel(u"מס' חלקה"_s);
    rows.addField(u"Dunams"_s, ftFloat).setRequired().setDisplayLabel(u"דונמים"_s);
    rows.addField(u"PlantDate"_s, ftDateTime).setDisplayLabel(u"ת.שתילה/נטיעה"_s);
    rows.addField(u"LuType"_s, ftWideString, 50).setDisplayLabel(u"זן"_s);
    rows.addField(u"TypeInfo"_s, ftWideString, 50).setDisplayLabel(u"פרטי זן"_s);
    rows.addField(u"FieldDesc"_s, ftWideString, 50).setRequired().setDisplayLabel(u"תאור חלקה"_s);
    rows.addField(u"FieldLocation"_s, ftWideString, 50).setRequired().setDisplayLabel(u"מיקום חלקה"_s);
    rows.addField(u"Plat"_s, ftInteger).setVisible(false);
    // LuPlat stores nothing: it shows the Name of the row in plats whose PLAT equals this row's
    // Plat. A change of mapping therefore has to be made in Plat, and plats has to be open before
    // these rows are shown.
    rows.addLookupField(u"LuPlat"_s, ftWideString, 50, u"Plat"_s, &plats, u"PLAT"_s, u"Name"_s)
        .setDisplayLabel(u"חלקה בקוורביין"_s);
    // Only the mapping is stored: a value typed into another column would never be written.
    addColumn(u"FieldNo"_s, 2762).readOnly();
    addColumn(u"Dunams"_s, 2763).readOnly().width(50);
    addColumn(u"PlantDate"_s, 2764).readOnly();
    addColumn(u"LuType"_s, 2765).readOnly().width(137);
    addColumn(u"TypeInfo"_s, 2766).readOnly().width(91);
    addColumn(u"FieldDesc"_s, 2767).readOnly().width(94);
    addColumn(u"FieldLocation"_s, 2768).readOnly().width(95);
    addColumn(u"LuPlat"_s, 2769).picker().width(232);
    setExtOptions({.noInsert = true, .noDelete = true});
    // Stops an insert that starts from somewhere other than the grid, whose own options are set
    // just above.
    rows.BeforeInsert = [](TDataSet&) { Abort(); };
    // The copy in memory takes the written mapping as it stands.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    for (auto b : {TDBNavigator::nbInsert, TDBNavigator::nbDelete})
        if (QToolButton* button = Nav1()->button(b))
            button->hide();

    auto* bar = new QWidget(this);
    bar->setObjectName(u"Panel2"_s);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(15, 6, 15, 6);
    m_lblSeason = new QLabel(MessageText(2761), bar);
    m_lblSeason->setObjectName(u"Label1"_s);
    m_seasonsCombo = new TLookupCombo(bar);
    m_seasonsCombo->setObjectName(u"SeasonsCombo"_s);
    m_seasonsCombo->setMinimumWidth(160);
    m_lblSeason->setBuddy(m_seasonsCombo);
    line->addWidget(m_lblSeason);
    line->addWidget(m_seasonsCombo);
    line->addStretch();
    // Index 1 puts the season bar right after the first item of the base window's layout.
    if (auto* root = qobject_cast<QBoxLayout*>(layout()))
        root->insertWidget(1, bar);
    connect(m_seasonsCombo, &TLookupCombo::keyValueChanged, this,
            [this] { runGuarded([this] { SeasonsComboChange(); }); });
}

TFieldsSyncFrm::~TFieldsSyncFrm() = default;

// Opens everything in dependency order. The buffer request comes before m_fieldsQry is opened, so
// that the picker reads the refreshed plots, and the season's rows come last because their LuPlat
// column looks its names up in m_fieldsQry.
void TFieldsSyncFrm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    RequestPlotsBuffer();
    m_fieldsQry->Close();
    m_fieldsQry->ParamByName(u"@UserCode"_s).setValue(userCode());
    m_fieldsQry->ParamByName(u"@COMPANY"_s).setValue(CompanyCode);
    m_fieldsQry->Open();

    TTvADODataSet& seasons = *m_data.SeasonsQry;
    // The seasons list belongs to the shared data object, so it is opened only when nobody has
    // opened it yet and is not closed here.
    if (!seasons.Active())
        seasons.Open();
    m_seasonsCombo->setListSource(&seasons, u"Code"_s, u"Name"_s);
    m_seasonsCombo->fill();
    // Without the blocker, setting the key could fire keyValueChanged and read the list once more.
    // The explicit call below opens it exactly once, and also when the key did not change.
    const QSignalBlocker quiet(m_seasonsCombo);
    m_seasonsCombo->setKeyValue(MainFrm ? MainFrm->AYear : -1);
    SeasonsComboChange();
}

void TFieldsSyncFrm::RequestPlotsBuffer()
{
    TBusyCursor busy;
    const TOnlineAnswer answer = RefreshQuorvaneDailyPallets(m_data.WebPassword(), CompanyCode, QDate::currentDate());
    if (!answer.ok)
        ShowMessage(answer.message);
}

void TFieldsSyncFrm::SeasonsComboChange()
{
    TTvADODataSet& rows = Qry1();
    // A mapping picked and not yet written goes in before the list is read again.
    if (rows.Active())
        rows.CheckBrowseMode();
    rows.Close();
    rows.ParamByName(u"@Marketer"_s).setValue(CompanyCode);
    rows.ParamByName(u"@UserCode"_s).setValue(userCode());
    // With no season chosen the procedure gets 0 rather than NULL.
    rows.ParamByName(u"@Season"_s).setValue(m_seasonsCombo->keyValue().isNull() ? 0 : m_seasonsCombo->keyValue());
    rows.Open();
}

void TFieldsSyncFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    const TField* column = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    TTvADODataSet& rows = Qry1();
    // The picker opens only for the LuPlat column of an open, non-empty list, and not for a
    // read-only user. The column can be null when the grid has no current cell.
    if (!column || column->fieldName() != u"LuPlat"_s || !rows.Active() || rows.IsEmpty() || ReadOnlyUser)
        return;
    TList1Choice choice(connection(), *m_fieldsQry, 0);
    choice->setWindowTitle(u"רשימת חלקות"_s);   // in every language
    // The row has to be in edit state before Plat can be set at the end.
    if (!rows.isEditing())
        rows.Edit();
    TField& plat = rows.FieldByName(u"Plat"_s);
    choice->ShowList2(dbGrid1(), plat.value(), u"PLAT"_s, QString(), false);
    const QVariant chosen = choice->chosenKey();
    if (chosen.isNull())
        return;   // cancelled: the mapping stays
    // Read as 64 bits so that the check sees the whole number. 2147483647 still passes; 3000000000
    // is refused, where a plain cast to int would have turned it into -1294967296.
    const qint64 number = chosen.toLongLong();
    // The mapping keeps a 32-bit number: a larger one would be stored as another plot.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw TDbError(MessageText(2770).arg(number));
    plat.setValue(int(number));
}

// Writes the mapping alone: Code tells the server which plot, Plat which of the marketer's plots
// it maps to. An insert has nothing to write, as rows cannot be added here.
void TFieldsSyncFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    if (inserting)
        return;
    TTvADOStoredProc sp(connection(), u"QuorvaneFieldsSync_Update;1"_s);
    sp.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@Marketer"_s, ftInteger, pdInput, CompanyCode);
    sp.addParam(u"@FieldCode"_s, ftInteger, pdInput, rows.FieldByName(u"Code"_s).value());
    sp.addParam(u"@Plat"_s, ftInteger, pdInput, rows.FieldByName(u"Plat"_s).value());
    sp.ExecProc();
}

// Refuses every deletion, even one that gets past the grid options and the hidden navigator
// button.
void TFieldsSyncFrm::removeRow(TTvADODataSet&)
{
    Abort();   // the season's plots are the plots screen's to delete
}
