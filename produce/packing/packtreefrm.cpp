/*
 * Shows the packing items of one delivery-note line in a grid and writes each change to the server
 * as the row is posted or deleted. ShowForLine reads the line's rows, stores the source and owner
 * for new ones and runs the window modally. The write and remove overrides hand the current row to
 * the shared PackTreeRows functions, and the local batch is flushed afterwards.
 */
#include "packtreefrm.h"
#include "packtreerows.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TPackTreeFrm* PackTreeFrm = nullptr;

TPackTreeFrm::TPackTreeFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"PackTreeFrm"_s, parent), m_data(data)
{
    PackTreeFrm = this;
    DestroyOnClose = true;
    setWindowTitle(MessageText(4301));
    resize(780, 440);   // room for the status bar's hints
    setListProcedure(u"SP53s_PackTree;1"_s);
    TTvADODataSet& rows = Qry1();
    // True makes the codes, the item and both quantities required. UserSerial is not among them,
    // since insertRow draws it only while the row is being written.
    PackTreeRows::declareFields(rows, data, true);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // This and the source have no value yet; ShowForLine gives both before it opens the rows.
    rows.addParam(u"@PSerial"_s, ftInteger, pdInput);
    rows.addParam(u"@PSource"_s, ftInteger, pdInput);
    addColumn(u"LuBox"_s, 1604).width(300).picker();
    addColumn(u"AmountPerBox"_s, 1605).width(130);
    addColumn(u"AmountPerPallet"_s, 1606).width(130);

    rows.BeforeInsert = [this](TDataSet&) { Qry1BeforeInsert(); };
    rows.OnNewRecord = [this](TDataSet& d) { Qry1NewRecord(d); };
    // Every change is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };

    m_lblProduct = new QLabel(this);
    m_lblProduct->setObjectName(u"lblProduct"_s);
    m_lblProduct->setAlignment(Qt::AlignCenter);
    QFont bold = m_lblProduct->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    m_lblProduct->setFont(bold);
    m_lblProduct->setContentsMargins(0, 6, 0, 6);
    m_lblProduct->hide();   // until a line's product is given
    if (auto* page = qobject_cast<QBoxLayout*>(dbGrid1()->parentWidget()->layout()))
        page->insertWidget(0, m_lblProduct);
}

TPackTreeFrm::~TPackTreeFrm()
{
    if (PackTreeFrm == this)
        PackTreeFrm = nullptr;
}

int TPackTreeFrm::ShowForLine(int lineSerial, const QString& productName)
{
    TTvADODataSet& rows = Qry1();
    // Closing first lets one window serve another line: the parameters change and Open reads that
    // line's rows.
    rows.Close();
    rows.ParamByName(u"@PUser"_s).setValue(userCode());
    rows.ParamByName(u"@PSerial"_s).setValue(lineSerial);
    rows.ParamByName(u"@PSource"_s).setValue(PackTreeRows::kLineSource);
    rows.Open();
    // Qry1NewRecord copies these two into each new row, so they must match the parameters the rows
    // were read with; otherwise a new row would belong to another owner than the rows beside it.
    NewRowSource = PackTreeRows::kLineSource;
    NewRowMaster = lineSerial;
    setWindowTitle(MessageText(1648));
    m_lblProduct->setText(productName);
    m_lblProduct->setVisible(!productName.isEmpty());
    return ShowModal();
}

void TPackTreeFrm::FormCreate()
{
    // The item names come from the packing inputs.
    if (!m_data.ProductsByDepartmentPacksQry->Active())
        m_data.ProductsByDepartmentPacksQry->Open();
    TTvBasicGridFrm::FormCreate();
}

void TPackTreeFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // Set after the base handler so that it overrules its choice. The form is freed on closing,
    // and its destructor clears the global pointer.
    action = caFree;
}

void TPackTreeFrm::btnRetryClick()
{
    TTvBasicGridFrm::btnRetryClick();
    // An open list is not read again by itself, so each is closed and reopened to show items added
    // since.
    for (TTvADODataSet* list : {m_data.ProductsByDepartmentPacksQry, m_data.ItemTypesQry}) {
        list->Close();
        list->Open();
    }
}

// A line's rows of its own take no more rows: only an empty line, or rows of another source,
// let a new one in.
void TPackTreeFrm::Qry1BeforeInsert()
{
    // The new row does not exist yet, so this reads the row the cursor is on. Abort stops the
    // insert before Qry1NewRecord runs.
    if (Qry1().FieldByName(u"TreeSource"_s).asInteger() == PackTreeRows::kLineSource)
        Abort();
}

void TPackTreeFrm::Qry1NewRecord(TDataSet& rows)
{
    PackTreeRows::fillNewRow(rows, NewRowSource, NewRowMaster);
}

bool TPackTreeFrm::beforePost(TTvADODataSet& rows)
{
    // The row's own rules come before the empty required fields.
    PackTreeRows::checkRow(rows);
    return TTvBasicGridFrm::beforePost(rows);
}

void TPackTreeFrm::writeRow(TTvADODataSet&, bool inserting)
{
    inserting ? InsertPackItem() : UpdatePackItem();
}

void TPackTreeFrm::removeRow(TTvADODataSet&)
{
    DeletePackItem();
}

void TPackTreeFrm::InsertPackItem()
{
    TTvADODataSet& rows = Qry1();
    // The owner comes from the row itself, where Qry1NewRecord put it. False leaves out the
    // refusal output that the pack trees' own insert asks for.
    PackTreeRows::insertRow(m_data, rows, rows.FieldByName(u"MasterSerial"_s).value(), false);
}

void TPackTreeFrm::UpdatePackItem()
{
    PackTreeRows::updateRow(connection(), Qry1());
}

void TPackTreeFrm::DeletePackItem()
{
    PackTreeRows::deleteRow(connection(), Qry1());
}

void TPackTreeFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    TTvADODataSet& rows = Qry1();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // The picker opens only from the item's column, on open rows and for a user who may write. The
    // null test comes first, as there may be no field under the cursor.
    if (f && f->fieldName() == u"LuBox"_s && rows.Active() && !ReadOnlyUser)
        PackTreeRows::pickItem(m_data, dbGrid1(), rows);
}
