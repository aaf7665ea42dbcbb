/*
 * Edits the materials of one protocol, narrowed by pest, and writes each row through stored
 * procedures. The protocol picker decides what m_materials reads from the server, while the pest
 * picker only filters the rows already read; the group picker rereads the pest list and may reset
 * the pest. FormCreate opens the shared lists, fills the three pickers in silence, then sets their
 * keys in the order group, pest, protocol. Adding ends in btnRetryClick and copying in
 * cmbProtocolChange, so the grid follows the server. Posts and deletions reach
 * UpdateProtocolMaterial and DeleteProtocolMaterial through the overridden writeRow and removeRow.
 */
#include "spraymetirialsbyprotocolnewfrm.h"
#include "copysprayprotocolnewfrm.h"
#include "materialchoice.h"
#include "protocolsfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/fieldlink.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TSprayMetirialsByProtocolNewFrm* SprayMetirialsByProtocolNewFrm = nullptr;

namespace {
// The newer system's protocols are the user's own.
constexpr int kOwnProtocols = -999;
// The materials of this pest are given by the crop's stage.
constexpr int kCropStagePest = 38;
// The longest list of material codes the add procedure takes.
constexpr int kMaxList = 4000;

// Reads the list again even when it is open, for lists whose rows depend on something that has
// just changed, such as the marketer code or the current group.
void reopen(TTvADODataSet& list)
{
    list.Close();
    list.Open();
}

// The combo belongs to the parent given, so callers don't delete it. It is still empty on return:
// FormCreate fills it once the list behind it is open.
TLookupCombo* picker(QWidget* parent, const QString& name, TDataSet* list)
{
    auto* combo = new TLookupCombo(parent);
    combo->setObjectName(name);
    combo->setMinimumWidth(260);
    combo->setListSource(list, u"Code"_s, u"Name"_s);
    return combo;
}
} // namespace

TSprayMetirialsByProtocolNewFrm::TSprayMetirialsByProtocolNewFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"SprayMetirialsByProtocolNewFrm"_s, parent), m_data(data)
{
    SprayMetirialsByProtocolNewFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"רשימת חומרי הדברה לפי פרוטוקול"_s);
    resize(1240, 620);

    // The rows are the form's own, unlike the older screen's shared query. Fields are declared by
    // hand before the dataset is handed to the grid, because the columns, the lookup and the two
    // remark editors all refer to them by name.
    TTvADODataSet& rows = m_materials;
    rows.setObjectName(u"SprayMetirialsByProtocolQry"_s);
    rows.CommandType = cmdStoredProc;
    rows.CommandText = u"X207s_SprayMetirialsByProtocolNew"_s;
    rows.setLockType(ltBatchOptimistic);
    rows.setDetachedConnection(&connection());
    rows.addParam(u"@PSystem"_s, ftInteger, pdInput);
    rows.addParam(u"@PLang"_s, ftInteger, pdInput);
    // The language is taken at each opening, so a reread follows a language changed since the form
    // was made. Callers set @PSystem only.
    rows.BeforeOpen = [this](TDataSet&) { m_materials.ParamByName(u"@PLang"_s).setValue(language()); };
    rows.addField(u"MasterSerial"_s, ftInteger).setRequired();
    rows.addField(u"SprayMetirialCode"_s, ftInteger).setRequired().setDisplayLabel(u"קוד חומר"_s);
    rows.addField(u"PestCode"_s, ftInteger).setRequired().setDisplayLabel(u"קוד מזיק/מחלה"_s);
    for (const char* name : {"MinAmountPerDunam", "MaxAmountPerDunam", "InPercentForHighValue",
                             "WaterPerDunamForHighValue", "WaitingDays"})
        rows.addField(QString::fromLatin1(name), ftFloat).setRequired();
    // A number: empty, it is sent as 0 and the row still saves.
    rows.addField(u"WaterPerDunam"_s, ftFloat);
    rows.addField(u"WaitingDaysLocal"_s, ftFloat);
    rows.addField(u"UnitCode"_s, ftInteger).setRequired().setDisplayLabel(u"יחידות לריסוס"_s);
    rows.addField(u"ValidationDate"_s, ftDateTime);
    rows.addField(u"ExpirationDate"_s, ftDateTime);
    rows.addField(u"Remarks"_s, ftWideString, 1000).setDisplayLabel(u"הערות"_s);
    rows.addField(u"EngRemarks"_s, ftWideString, 1000).setDisplayLabel(u"הערות באנגלית"_s);
    rows.addField(u"Active"_s, ftBoolean);
    rows.addField(u"DoNotDeleteOnRefresh"_s, ftBoolean);
    rows.addField(u"Name"_s, ftWideString, 50);
    rows.addField(u"GenericName"_s, ftWideString, 100);
    rows.addField(u"CropStage"_s, ftWideString, 100);
    rows.addField(u"WeedStage"_s, ftWideString, 100);
    rows.addField(u"LuPest"_s, ftWideString, 50);
    // LuUnits holds no value of its own: it shows the Name of the UnitsQry row whose Code equals
    // UnitCode. Changing the unit therefore means changing UnitCode, as dbGrid1EditButtonClick
    // does.
    rows.addLookupField(u"LuUnits"_s, ftWideString, 30, u"UnitCode"_s, m_data.UnitsQry, u"Code"_s, u"Name"_s);
    setDataSet(rows);
    setOpenAtCreate(false);   // read once a protocol is chosen
    setExtOptions({.noInsert = true});
    // Several rows can be marked at once in this grid.
    setMultiSelect(true);

    addColumn(u"Name"_s, 2530).readOnly().width(150);
    addColumn(u"GenericName"_s, 2531).readOnly().width(130);
    addColumn(u"LuPest"_s, 2532).readOnly().width(150);
    addColumn(u"LuUnits"_s, 2533).picker().width(70);
    addColumn(u"MinAmountPerDunam"_s, 2534).width(70);
    addColumn(u"MaxAmountPerDunam"_s, 2535).width(70);
    addColumn(u"InPercentForHighValue"_s, 2536).width(80);
    addColumn(u"WaterPerDunamForHighValue"_s, 2537).width(80);
    addColumn(u"WaterPerDunam"_s, 2539).width(80);
    addColumn(u"WaitingDays"_s, 2540).width(60);
    addColumn(u"WaitingDaysLocal"_s, 2541).width(70);
    addColumn(u"ValidationDate"_s, 2542).editMask(kDateEditMask).width(90);
    addColumn(u"ExpirationDate"_s, 2543).editMask(kDateEditMask).width(90);
    addColumn(u"Active"_s, 2544).width(50);
    addColumn(u"CropStage"_s, 2545).width(110);
    addColumn(u"WeedStage"_s, 2546).width(110);
    addColumn(u"DoNotDeleteOnRefresh"_s, 2547).width(80);

    for (auto b : {TDBNavigator::nbInsert, TDBNavigator::nbEdit, TDBNavigator::nbRefresh})
        Nav1()->button(b)->hide();
    // The panel comes last: it binds the remark editors to fields of m_materials declared above
    // and places itself in the layout the base form has made.
    buildPanel();
}

TSprayMetirialsByProtocolNewFrm::~TSprayMetirialsByProtocolNewFrm()
{
    // A newer form may have taken the pointer over; only the form it still names may clear it.
    if (SprayMetirialsByProtocolNewFrm == this)
        SprayMetirialsByProtocolNewFrm = nullptr;
}

// Builds the picker panel and the remarks line, then connects the signals. The connections are
// made at the end, when every widget the handlers touch exists. Texts are left to translate, and
// the pickers stay empty until FormCreate.
void TSprayMetirialsByProtocolNewFrm::buildPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(u"Panel2"_s);
    m_lblProtocol = new QLabel(panel);
    m_lblProtocol->setObjectName(u"Label1"_s);
    m_lblGroup = new QLabel(panel);
    m_lblGroup->setObjectName(u"Label2"_s);
    m_lblPest = new QLabel(panel);
    m_lblPest->setObjectName(u"Label3"_s);
    m_lblHint = new QLabel(panel);
    m_lblHint->setObjectName(u"Label4"_s);
    m_lblHint->setStyleSheet(u"QLabel { color: #000080; }"_s);
    m_cmbProtocol = picker(panel, u"cmbProtocol"_s, m_data.ProtocolsNewQry);
    m_cmbGroup = picker(panel, u"cmbGroup"_s, m_data.PestsGroupsQry);
    m_cmbPest = picker(panel, u"cmbPest"_s, m_data.PestsQry);
    m_lblProtocol->setBuddy(m_cmbProtocol);
    m_lblGroup->setBuddy(m_cmbGroup);
    m_lblPest->setBuddy(m_cmbPest);
    m_btnNewProtocol = new QPushButton(panel);
    m_btnNewProtocol->setObjectName(u"btnNewProtocol"_s);
    m_btnAdd = new QPushButton(panel);
    m_btnAdd->setObjectName(u"btnAdd"_s);
    m_btnAdd->setEnabled(false);   // until a protocol is chosen
    m_sLabel5 = new QLabel(panel);
    m_sLabel5->setObjectName(u"sLabel5"_s);
    // Rich text is needed for the label to act as a link: translate wraps its words in an anchor,
    // and linkActivated comes from a click on it.
    m_sLabel5->setTextFormat(Qt::RichText);
    m_sLabel5->setCursor(Qt::PointingHandCursor);
    // The copy from an older protocol stays out of sight, as the form has it.
    m_btnCopyFromOld = new QPushButton(panel);
    m_btnCopyFromOld->setObjectName(u"btnCopyFromOld"_s);
    m_btnCopyFromOld->hide();

    auto* rows = new QGridLayout(panel);
    rows->setContentsMargins(12, 6, 12, 6);
    rows->setHorizontalSpacing(10);
    rows->setVerticalSpacing(4);
    rows->addWidget(m_lblProtocol, 0, 0);
    rows->addWidget(m_cmbProtocol, 0, 1);
    rows->addWidget(m_btnNewProtocol, 0, 2);
    rows->addWidget(m_lblGroup, 1, 0);
    rows->addWidget(m_cmbGroup, 1, 1);
    rows->addWidget(m_btnAdd, 1, 2);
    rows->addWidget(m_lblPest, 2, 0);
    rows->addWidget(m_cmbPest, 2, 1);
    rows->addWidget(m_lblHint, 2, 2, 1, 2);
    rows->addWidget(m_sLabel5, 0, 4, Qt::AlignTrailing);
    rows->addWidget(m_btnCopyFromOld, 1, 4);
    rows->setColumnStretch(3, 1);
    auto* root = static_cast<QVBoxLayout*>(layout());
    root->insertWidget(1, panel);

    // The material's remarks under the grid; the English ones are kept but not shown.
    auto* remarks = new QWidget(this);
    remarks->setObjectName(u"Panel3"_s);
    auto* line = new QHBoxLayout(remarks);
    line->setContentsMargins(12, 4, 12, 4);
    m_lblRemarks = new QLabel(remarks);
    m_lblRemarks->setObjectName(u"Label6"_s);
    m_edtRemarks = new QLineEdit(remarks);
    m_edtRemarks->setObjectName(u"DBEdit1"_s);
    m_edtRemarks->setMaxLength(1000);
    m_lblRemarks->setBuddy(m_edtRemarks);
    m_edtEngRemarks = new QLineEdit(remarks);
    m_edtEngRemarks->setObjectName(u"DBEdit2"_s);
    m_edtEngRemarks->setMaxLength(1000);
    m_edtEngRemarks->hide();
    // The editors work on the current row of m_materials, so an edit in them is saved with the
    // row's other fields. Their 1000 characters match the size of the fields and of the parameters
    // in UpdateProtocolMaterial.
    bindField(*m_edtRemarks, m_materials, u"Remarks"_s);
    bindField(*m_edtEngRemarks, m_materials, u"EngRemarks"_s);
    line->addWidget(m_lblRemarks);
    line->addWidget(m_edtRemarks, 1);
    line->addWidget(m_edtEngRemarks, 1);
    // The remarks go right after the widget named Pages. If no such widget were in the layout,
    // indexOf would give -1 and the line would land at index 0, on top of the form.
    root->insertWidget(root->indexOf(findChild<QWidget*>(u"Pages"_s)) + 1, remarks);

    connect(m_cmbProtocol, &TLookupCombo::keyValueChanged, this, [this] { runGuarded([this] { cmbProtocolChange(); }); });
    connect(m_cmbGroup, &TLookupCombo::keyValueChanged, this, [this] { runGuarded([this] { cmbGroupChange(); }); });
    connect(m_cmbPest, &TLookupCombo::keyValueChanged, this, [this] { runGuarded([this] { cmbPestChange(); }); });
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { runGuarded([this] { btnAddClick(); }); });
    connect(m_btnNewProtocol, &QPushButton::clicked, this, [this] { runGuarded([this] { btnNewProtocolClick(); }); });
    connect(m_sLabel5, &QLabel::linkActivated, this, [this] { runGuarded([this] { sLabel5Click(); }); });
    connect(m_btnCopyFromOld, &QPushButton::clicked, this, [this] { runGuarded([this] { btnCopyFromOldClick(); }); });
    // A protocol added or renamed in the protocols list is in the picker at once; the list
    // closed on its way to reopening leaves the picker as it is.
    connect(m_data.ProtocolsNewQry, &TDataSet::datasetReset, this, [this] {
        if (m_data.ProtocolsNewQry->Active())
            runGuarded([this] { m_cmbProtocol->fill(); });
    });
}

// --- creation and closing ----------------------------------------------------------------

void TSprayMetirialsByProtocolNewFrm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    // Set before the protocols list is read. That list is then reopened even if it was open, as it
    // may have been read under another marketer code; the three lists below are only opened when
    // closed.
    m_data.ProtocolsMarketerCode = kOwnProtocols;
    for (TTvADODataSet* list : {m_data.PestsGroupsQry, m_data.PestsQry, m_data.UnitsQry})
        if (!list->Active())
            list->Open();
    reopen(*m_data.ProtocolsNewQry);
    translate();
    for (TLookupCombo* combo : {m_cmbGroup, m_cmbPest, m_cmbProtocol}) {
        // While a combo fills, its handler is kept from running. Otherwise the materials could be
        // read, or the pest list reopened, before the other pickers are ready.
        const QSignalBlocker quiet(combo);
        combo->fill();
    }
    // Each picker's own action follows: the first protocol's materials, for every pest.
    m_cmbGroup->setKeyValue(0);
    m_cmbPest->setKeyValue(0);
    TTvADODataSet& protocols = *m_data.ProtocolsNewQry;
    // The first protocol comes last on purpose: by now the group and pest are set, so the
    // materials are read once they can be filtered. With no protocols the key is left alone and no
    // materials are asked for.
    if (!protocols.IsEmpty())
        m_cmbProtocol->setKeyValue(protocols.FieldByName(u"Code"_s).valueAtRow(protocols.storeRowAt(0)));
}

// Every text is the table's: the Hebrew ones are the form's own words.
void TSprayMetirialsByProtocolNewFrm::translate()
{
    setWindowTitle(MessageText(2555));
    m_lblProtocol->setText(MessageText(2521));
    m_lblGroup->setText(MessageText(2522));
    m_lblPest->setText(MessageText(2523));
    m_lblHint->setText(MessageText(2524));
    // The text is escaped because it goes into markup: a caption such as A & B would otherwise be
    // read as HTML. The hidden button below takes the same message as plain text.
    m_sLabel5->setText(u"<a href=\"#\">%1</a>"_s.arg(MessageText(2527).toHtmlEscaped()));
    m_btnNewProtocol->setText(MessageText(2525));
    m_btnAdd->setText(MessageText(2526));
    m_btnCopyFromOld->setText(MessageText(2527));
    m_lblRemarks->setText(MessageText(2548));
}

void TSprayMetirialsByProtocolNewFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    TTvADODataSet& protocols = *m_data.ProtocolsNewQry;
    // An edit still pending in the shared protocols list is posted before this form goes, as that
    // list stays behind in the data module.
    if (protocols.isEditing())
        protocols.Post();
    action = caFree;
}

// --- pickers -----------------------------------------------------------------------------

int TSprayMetirialsByProtocolNewFrm::chosenPest() const
{
    // A null key turns into 0, the same number that stands for every pest, so callers test for 0
    // alone.
    return m_cmbPest->keyValue().toInt();
}

// Reads the materials of the chosen protocol, or leaves the list closed when none is chosen. It
// also serves as the reread after a copy, so it must work when the key hasn't changed.
void TSprayMetirialsByProtocolNewFrm::cmbProtocolChange()
{
    const QVariant protocol = m_cmbProtocol->keyValue();
    m_btnAdd->setEnabled(!protocol.isNull());
    TTvADODataSet& protocols = *m_data.ProtocolsNewQry;
    // Pending changes to a protocol are saved before its materials are read.
    if (protocols.isEditing())
        protocols.Post();
    // The pest's filter stays in force over the new rows.
    m_materials.Close();
    m_materials.ParamByName(u"@PSystem"_s).setValue(protocol);
    if (!protocol.isNull())
        m_materials.Open();
}

// Rereads the pests for the chosen group and keeps the chosen pest if it is still listed. The
// steps depend on each other: the group's row is made current, the pest list is opened on it, and
// only then is the combo filled.
void TSprayMetirialsByProtocolNewFrm::cmbGroupChange()
{
    TTvADODataSet& groups = *m_data.PestsGroupsQry;
    // The pest list opens on the current group's row.
    groups.Locate(u"Code"_s, m_cmbGroup->keyValue().isNull() ? QVariant(0) : m_cmbGroup->keyValue());
    reopen(*m_data.PestsQry);
    const QVariant pest = m_cmbPest->keyValue();
    {
        // The signal is held back so that the pest filter isn't changed halfway. The old key is
        // compared after the fill instead: if pest 12 is still the key, nothing more happens; if
        // the key has changed, 0 is set and cmbPestChange can lift the filter.
        const QSignalBlocker quiet(m_cmbPest);
        m_cmbPest->fill();
    }
    // A pest of another group leaves the list: the materials of every pest show.
    if (m_cmbPest->keyValue() != pest || pest.isNull())
        m_cmbPest->setKeyValue(0);
}

// Filters the rows already in memory, with no new read. For pest 12 the filter is PestCode = 12;
// for 0 it is switched off and all rows of the protocol show.
void TSprayMetirialsByProtocolNewFrm::cmbPestChange()
{
    const int pest = chosenPest();
    if (pest != 0) {
        m_materials.setFilter(u"PestCode = %1"_s.arg(pest));
        m_materials.setFiltered(true);
    } else {
        m_materials.setFiltered(false);
    }
    // The crop stage column shows for pest 0 and for pest 38 and is hidden for the rest, so pest
    // 12 hides it. A negative index means the grid has no such column.
    if (const int stage = gridModel()->columnOf(u"CropStage"_s); stage >= 0)
        dbGrid1()->setColumnHidden(stage, pest != 0 && pest != kCropStagePest);
}

// --- actions -----------------------------------------------------------------------------

void TSprayMetirialsByProtocolNewFrm::btnAddClick()
{
    // Adds the chosen materials to the protocol for one pest. Each new row needs a pest, so 0,
    // every pest, is refused before the choice opens.
    const int pest = chosenPest();
    if (pest == 0)
        throw TDbError(MessageText(2556));
    const int protocol = m_cmbProtocol->keyValue().toInt();
    // The same pest goes to the choice and to the procedure, and the same kMaxList bounds the list
    // and sizes @PList. An empty optional leaves the protocol as it was.
    const std::optional<QString> list = ChooseNewMaterials(m_data, protocol, true, pest, language(), kMaxList);
    if (!list)
        return;
    // A procedure object of this call alone, so no parameters are left over from other callers and
    // none need clearing.
    TTvADOStoredProc sp(connection(), u"X207i_AddNewSprayMetirialToMenagmentSystem1;1"_s);
    sp.addParam(u"@PSystem"_s, ftInteger, pdInput, protocol);
    sp.addParam(u"@PPestCode"_s, ftInteger, pdInput, pest);
    sp.addParam(u"@PList"_s, ftString, pdInput, *list, kMaxList);
    sp.ExecProc();
    btnRetryClick();
}

void TSprayMetirialsByProtocolNewFrm::btnNewProtocolClick()
{
    // Open already from the main window: it comes forward as it is.
    if (ProtocolsFrm && ProtocolsFrm->isVisible()) {
        ProtocolsFrm->show();
        ProtocolsFrm->raise();
        ProtocolsFrm->activateWindow();
        return;
    }
    // Otherwise the list is made for the user's own protocols and runs modally. What is changed
    // there reaches the picker through the datasetReset connection in buildPanel.
    TProtocolsFrm::CreateForMarketer(nullptr, kOwnProtocols)->ShowModal();
}

void TSprayMetirialsByProtocolNewFrm::openCopyDialog(bool fromOlder)
{
    // A modal dialog, freed when it closes: never open when the link is clicked.
    auto* dialog = new TCopySprayProtocolNewFrm(m_data);
    // The source is switched before the dialog is shown, as ShowModal returns only when the user
    // is done with it.
    if (fromOlder)
        dialog->SetOlderSource();
    dialog->ShowModal();
    // The materials are read again however the dialog ended, since a copy may have gone into the
    // protocol on show. The dialog isn't touched after ShowModal, because it is freed on closing.
    cmbProtocolChange();
}

void TSprayMetirialsByProtocolNewFrm::sLabel5Click()
{
    openCopyDialog(false);
}

void TSprayMetirialsByProtocolNewFrm::btnCopyFromOldClick()
{
    openCopyDialog(true);
}

void TSprayMetirialsByProtocolNewFrm::btnRetryClick()
{
    // The list is read again for the protocol it was read for; the pest's filter over it anew.
    TTvBasicGridFrm::btnRetryClick();
    // The pest in the picker is applied once more, which also sets the crop stage column again.
    cmbPestChange();
}

// Lets the user pick a unit from a list when the edit button is pressed in the LuUnits column. In
// other columns, on an empty or closed list, or for a read-only user, only the base form's action
// runs.
void TSprayMetirialsByProtocolNewFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    if (!f || f->fieldName() != u"LuUnits"_s || !m_materials.Active() || m_materials.IsEmpty() || ReadOnlyUser)
        return;
    TTvADODataSet& units = *m_data.UnitsQry;
    if (!units.Active())
        units.Open();
    // The filter is put on a clone. UnitsQry also feeds the LuUnits lookup, and filtering it
    // directly could leave rows with units outside the spray diary without a name.
    TDataSet sprayUnits;
    sprayUnits.Clone(units);
    sprayUnits.setFilter(u"UseInSprayDiary = 1"_s);
    sprayUnits.setFiltered(true);
    // The code picked goes to UnitCode, the stored field, and LuUnits follows from it.
    PickCode(connection(), dbGrid1(), sprayUnits, 2533, m_materials, u"UnitCode"_s);
}

// --- writes ------------------------------------------------------------------------------

bool TSprayMetirialsByProtocolNewFrm::beforePost(TTvADODataSet&)
{
    return true;   // the update procedure answers for the row
}

// Gives the base form's save to the named routine. The inserting flag is not used, as one
// procedure serves whatever row is posted.
void TSprayMetirialsByProtocolNewFrm::writeRow(TTvADODataSet&, bool)
{
    UpdateProtocolMaterial();
}

void TSprayMetirialsByProtocolNewFrm::removeRow(TTvADODataSet&)
{
    DeleteProtocolMaterial();
}

// Empty local waiting days stay empty: the pick plan then falls back to the export days.
void TSprayMetirialsByProtocolNewFrm::UpdateProtocolMaterial()
{
    // Sends the whole current row, not just the changed fields, so a new column has to be added
    // here to be saved. Protocol, material and pest come first and tell the procedure which row is
    // meant.
    TRowWriter writer(connection(), u"X207u_SprayMetirialsByProtocolNew;1"_s, m_materials);
    // The choice between the two calls matters. An empty WaterPerDunam goes through fieldOrZero
    // and is sent as 0, while an empty ExpirationDate or WaitingDaysLocal goes through field, so
    // that no date and no local days aren't turned into a zero value.
    writer.fieldOrZero(u"@PSystem"_s, u"MasterSerial"_s, ftInteger)
        .fieldOrZero(u"@PSprayMetirialCode"_s, u"SprayMetirialCode"_s, ftInteger)
        .fieldOrZero(u"@PPestCode"_s, u"PestCode"_s, ftInteger)
        .fieldOrZero(u"@PMinAmountPerDunam"_s, u"MinAmountPerDunam"_s, ftFloat)
        .fieldOrZero(u"@PMaxAmountPerDunam"_s, u"MaxAmountPerDunam"_s, ftFloat)
        .fieldOrZero(u"@PInPercentForHighValue"_s, u"InPercentForHighValue"_s, ftFloat)
        .fieldOrZero(u"@PWaterPerDunamForHighValue"_s, u"WaterPerDunamForHighValue"_s, ftFloat)
        .fieldOrZero(u"@PWaterPerDunam"_s, u"WaterPerDunam"_s, ftFloat)
        .fieldOrZero(u"@PWaitingDays"_s, u"WaitingDays"_s, ftFloat)
        .fieldOrZero(u"@PUnitCode"_s, u"UnitCode"_s, ftInteger)
        .fieldOrZero(u"@PValidationDate"_s, u"ValidationDate"_s, ftDateTime)
        .field(u"@PExpirationDate"_s, u"ExpirationDate"_s, ftDateTime)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftWideString, 1000)
        .fieldOrZero(u"@PEngRemarks"_s, u"EngRemarks"_s, ftWideString, 1000)
        .fieldOrZero(u"@PActive"_s, u"Active"_s, ftBoolean)
        .fieldOrZero(u"@PDoNotDeleteOnRefresh"_s, u"DoNotDeleteOnRefresh"_s, ftBoolean)
        .fieldOrZero(u"@PCropStage"_s, u"CropStage"_s, ftWideString, 100)
        .fieldOrZero(u"@PWeedStage"_s, u"WeedStage"_s, ftWideString, 100)
        .field(u"@PWaitingDaysLocal"_s, u"WaitingDaysLocal"_s, ftFloat);
    writer.exec();
}

void TSprayMetirialsByProtocolNewFrm::DeleteProtocolMaterial()
{
    // The protocol of the picker, the one whose rows the grid shows.
    TRowWriter writer(connection(), u"X207d_SprayMetirialsFromMenagmentSysem;1"_s, m_materials);
    // The pest is part of the key: the same material can stand in a protocol once for each of
    // several pests, and only the current row's pest is to go.
    writer.value(u"@PSystem"_s, ftInteger, m_cmbProtocol->keyValue())
        .fieldOrZero(u"@PSprayMetirialCode"_s, u"SprayMetirialCode"_s, ftInteger)
        .value(u"@PNewSystem"_s, ftInteger, 1)
        .fieldOrZero(u"@PPestCode"_s, u"PestCode"_s, ftInteger);
    writer.exec();
}
