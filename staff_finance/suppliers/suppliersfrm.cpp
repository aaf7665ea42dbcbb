/*
 * Shows the current user's suppliers in an editable grid and sends each change to the server
 * through stored procedures. The constructor sets up the query, columns and filter box, and
 * FormCreate then loads the rows and applies the filter. An insert first takes a new UserSerial
 * from the data module, while updates and deletes use the row's existing one. Closing reopens the
 * shared supplier and payer lists if they are open, so other screens pick up the edits.
 */
#include "suppliersfrm.h"

#include "staff_finance/listscreens.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/session/globals.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace FormHelpers;
using FinanceLists::titleTag;

TSuppliersFrm* SuppliersFrm = nullptr;

TSuppliersFrm::TSuppliersFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"SuppliersFrm"_s, parent), m_data(data)
{
    SuppliersFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(6));
    setListProcedure(u"SP25s_Suppliers;1"_s);
    TTvADODataSet& suppliers = Qry1();
    suppliers.setLockType(ltBatchOptimistic);
    suppliers.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    FinanceLists::addPayerFields(suppliers, u"שם הספק"_s, 20);
    addColumn(u"Name"_s, titleTag(650)).width(170);
    addColumn(u"ContactPerson"_s, titleTag(651)).width(110);
    addColumn(u"Tel1"_s, titleTag(652)).width(95);
    addColumn(u"Address"_s, titleTag(653)).width(150);
    addColumn(u"City"_s, titleTag(654)).width(90);
    addColumn(u"Zip"_s, titleTag(655)).width(65);
    addColumn(u"Fax"_s, titleTag(656)).width(95);
    addColumn(u"Tel2"_s, titleTag(657)).width(95);
    addColumn(u"Email"_s, titleTag(658)).width(150);
    addColumn(u"Remarks"_s, titleTag(619)).width(150);
    addColumn(u"Active"_s, titleTag(2372)).width(45);
    addColumn(u"CompanyNo"_s, titleTag(1145)).width(110);
    suppliers.OnNewRecord = [](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        d.FieldByName(u"Active"_s).setValue(true);
    };
    // Under the batch lock type a posted change stays pending in the dataset until UpdateBatch, so
    // each post and each delete is flushed at once.
    suppliers.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    suppliers.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };

    m_cmbFilter = FinanceLists::addFilterBox(*this, {LangText(2370), LangText(2371)});
    connect(m_cmbFilter, &QComboBox::currentIndexChanged, this, [this] { runGuarded([this] { cmbFilterChange(); }); });
}

TSuppliersFrm::~TSuppliersFrm()
{
    // A newer instance may already have taken the global pointer, so it is cleared only when it
    // still points here. The screen registry makes a new screen once it is null.
    if (SuppliersFrm == this)
        SuppliersFrm = nullptr;
}

void TSuppliersFrm::FormCreate()
{
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
    // The title of the column in use has no wording in other languages: empty, not Hebrew.
    if (language() > 1)
        Qry1().FieldByName(u"Active"_s).setDisplayLabel(u" "_s);
    TTvBasicGridFrm::FormCreate();
    FinanceLists::fitToScreenWidth(*this);
    {
        // Blocked so that moving the box to index 1 does not run the filter through the signal as
        // well; the direct call below applies it once, even if the index was already 1.
        const QSignalBlocker block(m_cmbFilter);
        m_cmbFilter->setCurrentIndex(1);
    }
    cmbFilterChange();
}

void TSuppliersFrm::btnRetryClick()
{
    // The user code is read again here, so the reload does not depend on the one taken when the
    // screen was built.
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
    TTvBasicGridFrm::btnRetryClick();   // posts a pending edit and reads the suppliers again
    cmbFilterChange();
}

void TSuppliersFrm::cmbFilterChange()
{
    // Index 1 passes true and any other index false, including -1 when nothing is selected.
    FinanceLists::filterActive(Qry1(), m_cmbFilter->currentIndex() == 1);
}

void TSuppliersFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // Supplier lookups elsewhere and the bank diary's payers see the changes.
    FinanceLists::reopenIfOpen(m_data.SuppliersQry);
    FinanceLists::reopenIfOpen(m_data.AllPayersQry);
    // Set after the base call, so it overrides whatever close action the base chose.
    action = caFree;
}

bool TSuppliersFrm::beforePost(TTvADODataSet& rows)
{
    // The screen's own text for a missing name, blanks only included.
    if (rows.FieldByName(u"Name"_s).asString().trimmed().isEmpty())
        throw TDbError(LangText(659));
    return TTvBasicGridFrm::beforePost(rows);
}

void TSuppliersFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    if (!inserting) {
        UpdateSupplier();
        return;
    }
    // The key comes from the server at the moment of the post, never from the rows here.
    m_data.GetNextUserSerial(rows, u"Suppliers"_s, u"UserSerial"_s);
    // Must follow the key assignment, because the insert sends the row's UserSerial as @PSerial.
    InsertSupplier();
}

void TSuppliersFrm::removeRow(TTvADODataSet&)
{
    DeleteSupplier();
}

namespace {
// Insert and update share this parameter list and differ only in the procedure name, so a
// parameter added here reaches both procedures.
void writeSupplier(TTvADOConnection& connection, const QString& procedure, TTvADODataSet& row)
{
    TRowWriter writer(connection, procedure, row);
    writer.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    FinanceLists::payerValues(writer);
    writer.field(u"@PActive"_s, u"Active"_s, ftBoolean)
        .field(u"@PCompanyNo"_s, u"CompanyNo"_s, ftString, 50);
    writer.exec();
}
} // namespace

void TSuppliersFrm::InsertSupplier()
{
    writeSupplier(connection(), u"SP25i_Suppliers;1"_s, Qry1());
}

void TSuppliersFrm::UpdateSupplier()
{
    writeSupplier(connection(), u"SP25u_Suppliers;1"_s, Qry1());
}

void TSuppliersFrm::DeleteSupplier()
{
    // The key is taken from the current row of Qry1, so that row must still be the supplier being
    // deleted.
    TRowWriter writer(connection(), u"SP25d_Suppliers;1"_s, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .value(u"@PLang"_s, ftInteger, Lang)
        .refusal();
    writer.exec();
}
