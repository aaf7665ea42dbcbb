/*
 * Shows the materials of one chosen protocol in an editable grid and adds new ones from a list of
 * codes. The rows live in the data module's SprayMetirialsByProtocolQry, which the screen borrows:
 * choosing a protocol closes that query, sets its @PSystem and opens it again. Adding goes through
 * ChooseNewMaterials, then a stored procedure, then btnRetryClick, which ends in cmbProtocolChange
 * and so reads the list anew. FormCreate fills the picker without a signal, so the fill itself
 * reads no rows.
 */
#include "spraymetirialsbyprotocolfrm.h"
#include "materialchoice.h"

#include "framework/data/dm.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TSprayMetirialsByProtocolFrm* SprayMetirialsByProtocolFrm = nullptr;

namespace {
// The longest list of material codes the older add procedure takes.
constexpr int kMaxList = 255;
} // namespace

TSprayMetirialsByProtocolFrm::TSprayMetirialsByProtocolFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"SprayMetirialsByProtocolFrm"_s, parent), m_data(data),
      m_lblProtocol(new QLabel(this)), m_cmbProtocol(new TLookupCombo(this)), m_btnAdd(new QPushButton(this))
{
    SprayMetirialsByProtocolFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"רשימת חומרי הדברה לפי פרוטוקול"_s);
    resize(1200, 560);

    // The data module's list: its events write the edited rows through this screen's routines.
    TTvADODataSet& rows = *m_data.SprayMetirialsByProtocolQry;
    // The list stays closed here, as its @PSystem has no value until a protocol is chosen.
    // Inserting in the grid is off because new materials are added by btnAddClick.
    setSharedDataSet(rows);
    setOpenAtCreate(false);
    setExtOptions({.noInsert = true});
    addColumn(u"SprayMetirialCode"_s, 785).readOnly().width(70);
    addColumn(u"Name"_s, 786).readOnly().width(170);
    addColumn(u"Pest"_s, 787).width(170);
    addColumn(u"MinAmountPerDunam"_s, 788).width(80);
    addColumn(u"MaxAmountPerDunam"_s, 789).width(80);
    addColumn(u"InPrecent"_s, 790).width(70);
    addColumn(u"WaterPerDunam"_s, 791).width(80);
    addColumn(u"WaitingDays"_s, 792).width(70);
    addColumn(u"Remarks"_s, 619).width(200);
    for (auto b : {TDBNavigator::nbInsert, TDBNavigator::nbEdit, TDBNavigator::nbPost, TDBNavigator::nbCancel,
                   TDBNavigator::nbRefresh})
        Nav1()->button(b)->hide();

    auto* panel = new QWidget(this);
    panel->setObjectName(u"Panel2"_s);
    auto* line = new QHBoxLayout(panel);
    line->setContentsMargins(12, 6, 12, 6);
    m_lblProtocol->setObjectName(u"Label1"_s);
    m_cmbProtocol->setObjectName(u"cmbProtocol"_s);
    m_cmbProtocol->setMinimumWidth(260);
    m_cmbProtocol->setListSource(m_data.ProtocolsQry, u"Code"_s, u"Name"_s);
    m_lblProtocol->setBuddy(m_cmbProtocol);
    m_btnAdd->setObjectName(u"btnAdd"_s);
    m_btnAdd->setEnabled(false);   // until a protocol is chosen
    line->addWidget(m_lblProtocol);
    line->addWidget(m_cmbProtocol);
    line->addSpacing(16);
    line->addWidget(m_btnAdd);
    line->addStretch();
    // The cast is unchecked and counts on the base form's layout being a QVBoxLayout. Index 1 puts
    // the panel after the layout's first item.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, panel);

    connect(m_cmbProtocol, &TLookupCombo::keyValueChanged, this, [this] { runGuarded([this] { cmbProtocolChange(); }); });
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { runGuarded([this] { btnAddClick(); }); });
}

TSprayMetirialsByProtocolFrm::~TSprayMetirialsByProtocolFrm()
{
    // Cleared only while it still points here: a second form made meanwhile has put itself in the
    // pointer and must not lose it.
    if (SprayMetirialsByProtocolFrm == this)
        SprayMetirialsByProtocolFrm = nullptr;
}

void TSprayMetirialsByProtocolFrm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    TTvADODataSet& protocols = *m_data.ProtocolsQry;
    // A list that is already open is taken as it is. Only when this form opens it is the marketer
    // code set, and that before the opening.
    if (!protocols.Active()) {
        m_data.ProtocolsMarketerCode = 0;
        protocols.Open();
    }
    m_lblProtocol->setText(u"פרוטוקול:"_s);
    m_btnAdd->setText(MessageText(2560));
    if (language() > 1) {
        setWindowTitle(LangText(127));
        m_lblProtocol->setText(LangText(735));
        m_btnAdd->setFixedWidth(140);
    }
    // Without the blocker, a key change during the fill would run cmbProtocolChange while the form
    // is still being created.
    const QSignalBlocker quiet(m_cmbProtocol);
    m_cmbProtocol->fill();
}

void TSprayMetirialsByProtocolFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // The query belongs to the data module and outlives the form, so it is closed here and not
    // left on the last protocol's rows.
    m_data.SprayMetirialsByProtocolQry->Close();
    action = caFree;
}

void TSprayMetirialsByProtocolFrm::cmbProtocolChange()
{
    // A null key means no protocol is chosen: the button goes grey and the list stays closed.
    // Otherwise the query is closed first, so that its opening runs with the new parameter.
    const QVariant protocol = m_cmbProtocol->keyValue();
    m_btnAdd->setEnabled(!protocol.isNull());
    TTvADODataSet& rows = *m_data.SprayMetirialsByProtocolQry;
    rows.Close();
    rows.ParamByName(u"@PSystem"_s).setValue(protocol);
    if (!protocol.isNull())
        rows.Open();
}

void TSprayMetirialsByProtocolFrm::btnAddClick()
{
    const int protocol = m_cmbProtocol->keyValue().toInt();
    // An empty optional ends the action before anything is written. The same kMaxList limits the
    // choice and sizes @PList below, so the two have to change together.
    const std::optional<QString> list = ChooseNewMaterials(m_data, protocol, false, 0, 1, kMaxList);
    if (!list)
        return;
    // On the data module's general procedure object, its parameters made anew for the call.
    TTvADOStoredProc& sp = *m_data.SP1;
    // The object is shared, so parameters of an earlier call may still be on it. They are dropped
    // before the name and the new ones are set.
    sp.clearParams();
    sp.setProcedureName(u"X207i_AddNewSprayMetirialToMenagmentSystem;1"_s);
    sp.addParam(u"@PSystem"_s, ftInteger, pdInput, protocol);
    sp.addParam(u"@PList"_s, ftString, pdInput, *list, kMaxList);
    sp.ExecProc();
    btnRetryClick();
}

void TSprayMetirialsByProtocolFrm::btnRetryClick()
{
    // The base refresh runs first, then the rows are read for the protocol in the picker. With no
    // protocol chosen there is nothing to read.
    TTvBasicGridFrm::btnRetryClick();
    if (!m_cmbProtocol->keyValue().isNull())
        cmbProtocolChange();
}
