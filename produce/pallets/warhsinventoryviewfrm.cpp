/*
 * The stock of one warehouse is shown at a time, without editing. For the warehouse chosen, the
 * marketer's side is first asked to send a fresh copy, and then the stock is read from the
 * database. Opening the window does this for the first warehouse in the list, and choosing another
 * one repeats it. The chosen code is kept in m_warehouse, which both the request and the query
 * read, so it must be set before either runs.
 */
#include "warhsinventoryviewfrm.h"

#include "framework/data/dm.h"
#include "framework/db/adodataset.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/gridprint.h"
#include "framework/forms/groupinggrid.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"
#include "services/onlineservices/onlineservicecalls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

namespace {
// The copy of a warehouse's stock can take a while on the marketer's side.
constexpr int kStockTimeoutSeconds = 60;
// Both columns have the same value in every row, since the stock is asked for by marketer and
// warehouse. They stay in the dataset and are only hidden in the grid.
const QStringList kHiddenColumns = {u"MarketerCode"_s, u"WARHS"_s};
} // namespace

TWarhsInventoryViewFrm* TWarhsInventoryViewFrm::CreateForMarketer(QWidget* AOwner, int MarketerCode)
{
    return new TWarhsInventoryViewFrm(*Data, MarketerCode, AOwner);
}

TWarhsInventoryViewFrm::TWarhsInventoryViewFrm(TData& data, int marketerCode, QWidget* parent)
    : TTvBasicCXGridFrm(*data.Conn1, u"WarhsInventoryViewFrm"_s, parent), MarketerCode(marketerCode), m_data(data),
      m_toWarhsQry(std::make_unique<TTvADODataSet>()), m_qry1(std::make_unique<TTvADODataSet>())
{
    DestroyOnClose = true;
    setWindowTitle(LangText(4725));
    resize(760, 560);
    // Declared before the controls, because the combo below takes its key and text from the
    // warehouse list's Code and Name fields.
    declareLists();

    auto* panel = new QWidget(this);
    panel->setObjectName(u"Panel2"_s);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    auto* label = new QLabel(LangText(4726), panel);
    label->setObjectName(u"Label1"_s);
    m_cmbWarhs = new TLookupCombo(panel);
    m_cmbWarhs->setObjectName(u"cmbWarhs"_s);
    m_cmbWarhs->setMinimumWidth(220);
    m_cmbWarhs->setListSource(m_toWarhsQry.get(), u"Code"_s, u"Name"_s);
    label->setBuddy(m_cmbWarhs);
    row->addWidget(label);
    row->addWidget(m_cmbWarhs);
    row->addStretch();
    // Place 1 puts the panel second from the top. The cast relies on the base class having a
    // vertical box layout; with another kind this line would have to change.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, panel);
    // A view with nothing to confirm.
    Panel3()->hide();

    PrintBtn()->show();
    // The stock is read again by choosing the warehouse again.
    btnRetry()->hide();
    ToolBar1()->adjustSize();
    // Both handlers run inside runGuarded, because an exception must not travel out through Qt's
    // signal delivery.
    connect(PrintBtn(), &QToolButton::clicked, this, [this] { runGuarded([this] { PrintBtnClick(); }); });
    connect(m_cmbWarhs, &TLookupCombo::keyValueChanged, this, [this] { runGuarded([this] { cmbWarhsChange(); }); });
}

TWarhsInventoryViewFrm::~TWarhsInventoryViewFrm() = default;

void TWarhsInventoryViewFrm::declareLists()
{
    TTvADODataSet& warehouses = *m_toWarhsQry;
    warehouses.setObjectName(u"ToWarhsQry"_s);
    warehouses.CommandText = u"SP_WareHousesPerGrower_Select;1"_s;
    warehouses.setLockType(ltBatchOptimistic);
    warehouses.setDetachedConnection(&connection());
    warehouses.addParam(u"@UserCode"_s, ftInteger, pdInput);
    warehouses.addParam(u"@IsSendToWH"_s, ftInteger, pdInput, 0);
    warehouses.addParam(u"@MarketerCode"_s, ftInteger, pdInput);
    warehouses.addField(u"Code"_s, ftInteger);
    warehouses.addField(u"Name"_s, ftWideString, 100);
    // The parameters are filled at each opening, so a caller only has to close and open the list
    // to get it for the current user.
    warehouses.BeforeOpen = [this](TDataSet&) {
        m_toWarhsQry->ParamByName(u"@UserCode"_s).setValue(userCode());
        m_toWarhsQry->ParamByName(u"@MarketerCode"_s).setValue(MarketerCode);
    };

    TTvADODataSet& stock = *m_qry1;
    stock.setObjectName(u"Qry1"_s);
    stock.CommandText = u"Send_QuorvaneInventoryView;1"_s;
    stock.CommandTimeout = kStockTimeoutSeconds;
    stock.setLockType(ltBatchOptimistic);
    stock.setDetachedConnection(&connection());
    stock.addParam(u"@MarketerCode"_s, ftInteger, pdInput);
    stock.addParam(u"@WARHS"_s, ftInteger, pdInput);
    stock.addField(u"MarketerCode"_s, ftInteger).setDisplayLabel(LangText(768));
    stock.addField(u"WARHS"_s, ftInteger).setDisplayLabel(LangText(4728));
    stock.addField(u"ACTNAME"_s, ftWideString, 50).setDisplayLabel(LangText(4014));
    stock.addField(u"PART"_s, ftInteger).setDisplayLabel(LangText(1922));
    stock.addField(u"PARTDES"_s, ftWideString, 100).setDisplayLabel(LangText(4727));
    stock.addField(u"QUANT"_s, ftInteger).setDisplayLabel(LangText(4004));
    // The stock is the marketer's to change.
    for (int i = 0; i < stock.fieldCount(); ++i)
        stock.field(i).setReadOnly();
    // The warehouse is taken from m_warehouse at the moment of opening, not when it is chosen.
    // Whoever changes it must open the stock again to see the effect.
    stock.BeforeOpen = [this](TDataSet&) {
        m_qry1->ParamByName(u"@MarketerCode"_s).setValue(MarketerCode);
        m_qry1->ParamByName(u"@WARHS"_s).setValue(m_warehouse);
    };
    setDataSet(stock);
}

void TWarhsInventoryViewFrm::FormCreate()
{
    TTvBasicCXGridFrm::FormCreate();
    // The data module may have no such list, and one that is already open is left as it is.
    if (m_data.ManagmentSystemsQry && !m_data.ManagmentSystemsQry->Active())
        m_data.ManagmentSystemsQry->Open();
    TTvADODataSet& warehouses = *m_toWarhsQry;
    warehouses.Close();
    warehouses.Open();
    {
        // Without this, setting the first warehouse would signal a change and run cmbWarhsChange,
        // and the copy would be asked for twice while the window opens.
        const QSignalBlocker quiet(m_cmbWarhs);
        m_cmbWarhs->fill();
        if (!warehouses.IsEmpty()) {
            warehouses.First();
            // The first warehouse becomes the choice, in m_warehouse and in the combo alike, so
            // that the list and the stock agree from the start.
            m_warehouse = warehouses.FieldByName(u"Code"_s).asInteger();
            m_cmbWarhs->setKeyValue(m_warehouse);
        }
    }
    // A grower with no warehouse at the marketer has no stock to ask for.
    if (m_warehouse != 0)
        RefreshQuorvaneInventory();
    // Opened even when no copy was asked for, so the grid has its dataset open in that case too.
    // The columns are hidden after this, and a name the view does not have gives a negative column
    // and is passed over.
    reopenStock();
    for (const QString& name : kHiddenColumns)
        if (const int column = viewModel()->columnOf(name); column >= 0)
            DGridDBTableView1()->setColumnHidden(column, true);
}

void TWarhsInventoryViewFrm::cmbWarhsChange()
{
    // The old stock is closed before the request, which may take a while, so it does not stand
    // under the new warehouse's name meanwhile.
    m_qry1->Close();
    const QVariant chosen = m_cmbWarhs->keyValue();
    // An emptied combo has a null key, which is taken as 0: no copy is asked for, and the stock is
    // opened for warehouse 0.
    m_warehouse = chosen.isNull() ? 0 : chosen.toInt();
    if (m_warehouse != 0) {
        // Moves the warehouse list to the chosen row, so its current record matches the combo.
        m_toWarhsQry->Locate(u"Code"_s, m_warehouse);
        RefreshQuorvaneInventory();
    }
    reopenStock();
}

void TWarhsInventoryViewFrm::reopenStock()
{
    // Opening an open dataset would not read it again, so it is closed first; after cmbWarhsChange
    // it is closed already, and closing again does nothing.
    m_qry1->Close();
    m_qry1->Open();
}

// Asks for a copy of the warehouse in m_warehouse. Both callers set it first and skip the call
// when it is 0, and both reopen the stock afterwards, whether the copy was made or refused.
void TWarhsInventoryViewFrm::RefreshQuorvaneInventory()
{
    // A refused copy is told; the list then shows the buffer as the server holds it.
    if (const TOnlineAnswer answer = RequestQuorvaneInventory(m_data.WebPassword(), language(), MarketerCode, m_warehouse);
        !answer.ok)
        ShowMessage(answer.message);
}


void TWarhsInventoryViewFrm::PrintBtnClick()
{
    // If the stock could not be opened there is nothing to print, and the button does nothing.
    if (!m_qry1->Active())
        return;
    // The preview is built from the grid, not from the dataset, and carries the window's title.
    PreviewGrid(*DGrid(),
                {.title = windowTitle(), .pageSize = QPageSize(QPageSize::A4), .orientation = QPageLayout::Portrait},
                this);
}
