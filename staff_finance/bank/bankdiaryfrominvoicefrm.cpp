/*
 * Lists the bank-diary lines of one invoice in a grid and writes each change through stored
 * procedures. The opener sets Source and InvoiceHeader and then calls LoadInvoice, since creation
 * itself reads no lines. Appending a line copies defaults from the invoice's header as it stands
 * at that moment. writeRow and removeRow pass the current row to the insert, update or delete
 * procedure. Insert and update share one parameter list, whose tail BankLineValues supplies.
 */
#include "bankdiaryfrominvoicefrm.h"
#include "bankdiaryfrm.h"

#include "staff_finance/listscreens.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/gridutils.h"

#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TBankDiaryFromInvoiceFrm* BankDiaryFromInvoiceFrm = nullptr;

namespace {
constexpr int kSupplierInvoice = 1;
}

TBankDiaryFromInvoiceFrm::TBankDiaryFromInvoiceFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"BankDiaryFromInvoiceFrm"_s, parent, QSize(760, 360)), m_data(data)
{
    // EnterInvoicePayments looks at this pointer to reuse the screen that is open, so it is set as
    // soon as the screen exists and cleared by the destructor.
    BankDiaryFromInvoiceFrm = this;
    DestroyOnClose = true;
    setWindowTitle(MessageText(5878));
    declareLines();
    // The opener reads the invoice's lines; the user has nothing else to read again.
    if (auto* retry = findChild<QToolButton*>(u"btnRetry"_s))
        retry->hide();
    Nav1()->button(TDBNavigator::nbRefresh)->hide();
}

TBankDiaryFromInvoiceFrm::~TBankDiaryFromInvoiceFrm()
{
    // Cleared only while it still points here, so an older screen's end does not wipe out a newer
    // one's entry.
    if (BankDiaryFromInvoiceFrm == this)
        BankDiaryFromInvoiceFrm = nullptr;
}

void TBankDiaryFromInvoiceFrm::declareLines()
{
    setListProcedure(u"SP42sA_BankDiaryFromInvoice;1"_s);
    setOpenAtCreate(false);   // the opener reads the invoice's lines
    TTvADODataSet& lines = Qry1();
    lines.setLockType(ltBatchOptimistic);
    lines.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    lines.addParam(u"@PInvoiceSerial"_s, ftInteger, pdInput);
    lines.addParam(u"@PSource"_s, ftInteger, pdInput);
    lines.addField(u"UserCode"_s, ftInteger).setRequired();
    lines.addField(u"UserSerial"_s, ftInteger);
    SetCaption(lines.addField(u"AccountCode"_s, ftInteger).setRequired(), 530);
    SetCaption(lines.addField(u"TotMoney"_s, ftFloat).setRequired(), 5720);
    SetCaption(lines.addField(u"SupplierCode"_s, ftInteger).setRequired(), 5800);
    lines.addField(u"PaymentSubject"_s, ftWideString, 20);
    lines.addField(u"InvoiceNo"_s, ftWideString, 20);
    lines.addField(u"ProductsOrderSerial"_s, ftInteger);
    SetCaption(lines.addField(u"PaymentMethodCode"_s, ftInteger).setRequired(), 5817);
    SetCaption(lines.addField(u"Certificate"_s, ftWideString, 20), 5728);
    lines.addField(u"CardNo"_s, ftWideString, 20);
    SetCaption(lines.addField(u"ADate"_s, ftDateTime).setRequired(), 5802);
    SetCaption(lines.addField(u"ValueDate"_s, ftDateTime).setRequired(), 5300);
    SetCaption(lines.addField(u"Remarks"_s, ftWideString, 50), 619);
    SetCaption(lines.addField(u"Payed"_s, ftBoolean), 5879);
    lines.addField(u"InvoiceSerial"_s, ftInteger);
    lines.addField(u"PaymentSourceCode"_s, ftInteger);
    lines.addField(u"PaymentSubjectCode"_s, ftInteger);
    // The line stores the account's UserSerial in AccountCode; this field looks that key up in the
    // shared accounts list and shows its AccountNo. The list has to be open for a number to
    // appear, which FormCreate sees to.
    SetCaption(lines.addLookupField(u"LuAccount"_s, ftWideString, 30, u"AccountCode"_s, m_data.BankAccountsQry,
                                    u"UserSerial"_s, u"AccountNo"_s),
               530);

    // The account is chosen from the list: its title on grey, as the pickers' are.
    TTitleStyle pickerTitle{QColor(0, 128, 128), true, true, QColor(Qt::lightGray)};
    addColumn(u"LuAccount"_s, 530).width(120).picker().readOnly().titleStyle(pickerTitle);
    addColumn(u"TotMoney"_s, 5720).width(100).displayMask(u"#,##0.00"_s).textColour(BankAmountColour);
    addColumn(u"Certificate"_s, 5728).width(90);
    addColumn(u"ValueDate"_s, 5300).width(95).editMask(kDateEditMask);
    addColumn(u"Remarks"_s, 619).width(200);
    addColumn(u"Payed"_s, 5879).width(55);

    lines.OnNewRecord = [this](TDataSet& line) { Qry1NewRecord(line); };
    // Every change is written at once: the local copy holds nothing back.
    lines.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    lines.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
}

void TBankDiaryFromInvoiceFrm::FormCreate()
{
    // The accounts list is shared through m_data, so it is opened only when nobody has done so
    // yet, and before the base's creation so that LuAccount can be resolved.
    if (!m_data.BankAccountsQry->Active())
        m_data.BankAccountsQry->Open();
    TTvBasicGridFrm::FormCreate();
}

void TBankDiaryFromInvoiceFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // Set after the base's close, so that its choice of action is replaced and the screen is
    // freed.
    action = caFree;
}

// Reads the lines by closing and reopening the list with new parameters. Source goes out as one of
// them, so the opener must set it before calling this.
void TBankDiaryFromInvoiceFrm::LoadInvoice(int invoiceSerial)
{
    TTvADODataSet& lines = Qry1();
    // Text still in the cell editor goes into its row first; then CheckBrowseMode settles the open
    // edit, because Close drops the rows.
    commitEditor();
    if (lines.Active())
        lines.CheckBrowseMode();
    lines.Close();
    lines.ParamByName(u"@PUser"_s).setValue(userCode());
    lines.ParamByName(u"@PInvoiceSerial"_s).setValue(invoiceSerial);
    lines.ParamByName(u"@PSource"_s).setValue(Source);
    lines.Open();
}

// A new line is the invoice's: its account, payer, key, payment method, date, reference and
// number; a supplier's invoice gives its subject too.
void TBankDiaryFromInvoiceFrm::Qry1NewRecord(TDataSet& line)
{
    // These three are set before the header is looked at, so they stand even when the early return
    // below leaves the other fields empty.
    line.FieldByName(u"Payed"_s).setValue(false);
    line.FieldByName(u"UserCode"_s).setValue(userCode());
    line.FieldByName(u"PaymentSourceCode"_s).setValue(Source);
    // InvoiceHeader is a QPointer: it turns null when the header's dataset is destroyed, and the
    // line then keeps just the values above.
    const TDataSet* invoice = InvoiceHeader.data();
    if (!invoice || !invoice->Active() || invoice->IsEmpty())
        return;
    // Copies one header value under the line's own field name. A field that the header does not
    // have is passed over, which leaves the line's field untouched instead of failing.
    const auto take = [&](const QString& to, const QString& from) {
        if (const TField* value = invoice->FindField(from))
            line.FieldByName(to).setValue(value->value());
    };
    take(u"AccountCode"_s, u"AccountSerial"_s);
    // The line has one payer field for both kinds of invoice: with Source 1 SupplierCode receives
    // the header's SupplierCode, with Source 2 its ClientCode.
    take(u"SupplierCode"_s, Source == kSupplierInvoice ? u"SupplierCode"_s : u"ClientCode"_s);
    take(u"InvoiceSerial"_s, u"UserSerial"_s);
    take(u"PaymentMethodCode"_s, u"PaymentMethodCode"_s);
    take(u"ADate"_s, u"ADate"_s);
    take(u"Certificate"_s, u"Certificate"_s);
    // The number is cut to its first 20 characters, the size declared for the line's InvoiceNo; a
    // null number leaves the field empty.
    if (const TField* number = invoice->FindField(u"InvoiceNo"_s); number && !number->isNull())
        line.FieldByName(u"InvoiceNo"_s).setValue(number->asString().left(20));
    if (Source == kSupplierInvoice)
        take(u"PaymentSubjectCode"_s, u"InvoiceSubjectCode"_s);
    else
        line.FieldByName(u"PaymentSubjectCode"_s).setValue(0);
}

void TBankDiaryFromInvoiceFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();   // the dates
    TTvADODataSet& lines = Qry1();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // An empty list in browse state has no row to change, but a first line that is being appended
    // is not in browse state and may still pick its account.
    if (!f || !lines.Active() || ReadOnlyUser || (lines.IsEmpty() && lines.State() == dsBrowse))
        return;
    if (f->fieldName() == u"LuAccount"_s) {
        // The row must be in edit state before the picker puts the chosen account's UserSerial
        // into AccountCode; LuAccount then follows through its lookup.
        lines.Edit();
        PickCode(connection(), dbGrid1(), *m_data.BankAccountsQry, 5829, lines, u"AccountCode"_s, u"UserSerial"_s);
    }
}

// --- writes -------------------------------------------------------------------------------

void TBankDiaryFromInvoiceFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    if (!inserting) {
        UpdateBankDiary();
        return;
    }
    // The key has to be in the row before the insert, because writeLine sends UserSerial as a
    // plain input and reads nothing back.
    m_data.GetNextUserSerial(rows, u"BankDiary"_s, u"UserSerial"_s);
    InsertBankDiary();
}

void TBankDiaryFromInvoiceFrm::removeRow(TTvADODataSet&)
{
    DeleteBankDiary();
}

// Insert and update differ only in the procedure's name, so a parameter added here or in
// BankLineValues reaches both.
void TBankDiaryFromInvoiceFrm::writeLine(const QString& procedure)
{
    TRowWriter writer(connection(), procedure, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    // Takes up the list after the user and the key, so those two must already have been added.
    BankLineValues(writer);
    writer.exec();
}

void TBankDiaryFromInvoiceFrm::InsertBankDiary()
{
    writeLine(u"SP42iA_BankDiary;1"_s);
}

void TBankDiaryFromInvoiceFrm::UpdateBankDiary()
{
    writeLine(u"SP42uA_BankDiary;1"_s);
}

void TBankDiaryFromInvoiceFrm::DeleteBankDiary()
{
    // User and key are enough to name the line; the key is read from the current row, which must
    // still be the one being deleted.
    TTvADOStoredProc sp(connection(), u"SP42d_BankDiary;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PSerial"_s, ftInteger, pdInput, Qry1().FieldByName(u"UserSerial"_s).value());
    sp.ExecProc();
}
