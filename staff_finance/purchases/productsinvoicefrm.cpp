/*
 * Edits supplier invoices as a master and detail screen, listed by month or by a search over
 * dates, suppliers and invoice number. Typed amounts run through a chain of field handlers, from
 * net to VAT to total to the payment sums, so the order in which fields are set matters. Moving to
 * another invoice reloads its lines, which are linked from open orders and are not typed here.
 * Linking lines, dividing the expense and entering payments first post the invoice, because each
 * needs its stored key. Headers are written and deleted through stored procedures, and a delete is
 * stopped while the invoice still has payments.
 */
#include "productsinvoicefrm.h"

#include "staff_finance/bank/bankdiaryfrominvoicefrm.h"
#include "staff_finance/bank/invoicepayments.h"
#include "staff_finance/invoices/invoicecontrols.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/dateobjfrm.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/pickers/selectfrm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/fieldlink.h"
#include "framework/ui/linklabel.h"
#include "framework/ui/pickeredit.h"
#include "framework/ui/questions.h"
#include "framework/utils/datasetutils.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace FormHelpers;
using namespace InvoiceControls;

TProductsInvoiceFrm* ProductsInvoiceFrm = nullptr;

namespace {
const QString kMoneyFormat = u"###,###,###,##0.00"_s;
// The payments screen knows a supplier invoice by this number and the division screen by the next
// one. The two are not interchangeable.
constexpr int kSupplierInvoice = 1;
constexpr int kSupplierInvoiceExpense = 7;
// The longest lists the link and the search procedures take.
constexpr int kLinesListSize = 500;
// Longest comma list of supplier codes the search procedure's parameter takes. BtnSearchClick
// refuses a longer choice before it closes the listed month.
constexpr int kSuppliersListSize = 255;
// Marks the shared range dialog as last prepared by this screen. Another value there makes
// BtnSearchClick clear the number and fill the kinds again.
const QString kRangeCaller = u"ProductsInvoiceRange"_s;

// Money to two decimals, as the amounts have always been rounded: written out and read back.
double roundMoney(double value)
{
    // The width of 10 only pads, so longer amounts are not cut, and trimmed() drops the padding
    // before the text is read back. 14.5299 becomes 14.53. An apparent half cent goes by the
    // binary value, which may lie just under or over it.
    return QString::asprintf("%10.2f", value).trimmed().toDouble();
}

// A count shown for checking, beside the link that makes what it counts.
QLabel* countLabel(QWidget* parent, const QString& name, int hint)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setToolTip(LangText(hint));
    l->setMinimumWidth(30);
    return l;
}
} // namespace

// --- construction -------------------------------------------------------------------------

TProductsInvoiceFrm::TProductsInvoiceFrm(TData& data, QWidget* parent)
    : TTvBasicMasterDetailFrm(*data.Conn1, u"ProductsInvoiceFrm"_s, parent), m_data(data)
{
    ProductsInvoiceFrm = this;
    setWindowTitle(LangText(6000));
    openSharedLists();   // the lists its names come from, before anything lists an invoice
    // Both datasets get their fields before the panels are built, because the panels bind their
    // edits to these fields by name.
    declareHeader();
    declareLines();
    buildMonthPanel();
    buildHeaderPanel();
    buildPaymentPanel();
    BtnSearch()->show();
}

TProductsInvoiceFrm::~TProductsInvoiceFrm()
{
    // Another instance may have taken the global pointer since; only this screen's own entry is
    // cleared.
    if (ProductsInvoiceFrm == this)
        ProductsInvoiceFrm = nullptr;
    // The base's datasets outlive this part of the screen: nothing they do may reach it.
    for (TTvADODataSet* rows : {&HQry(), &DQry()}) {
        // The handlers capture this screen, and the base destructor runs after this one. A dataset
        // closing there would otherwise call into members already destroyed.
        rows->BeforeInsert = rows->OnNewRecord = rows->AfterPost = rows->AfterOpen = rows->AfterDelete = nullptr;
        for (int i = 0; i < rows->fieldCount(); ++i) {
            rows->field(i).OnChange = nullptr;
            rows->field(i).OnValidate = nullptr;
        }
    }
    HQry().AfterInsert = nullptr;
}

void TProductsInvoiceFrm::declareHeader()
{
    TTvADODataSet& h = HQry();
    h.CommandType = cmdStoredProc;
    h.CommandText = u"SP44s_ProductsInvoiceH;1"_s;
    // Batch locking keeps edits in the dataset; the stored header changes through the procedures
    // called by writeHeader and removeHeader.
    h.setLockType(ltBatchOptimistic);
    AddFields(h, "UserCode:I UserSerial:I InvoiceNo:S50 SupplierCode:I ADate:D ValueDate:D AYear:I AMonth:I "
                 "NetPayment:F Vat:F TotMoney:F PaymentMethodCode:I CardNo:S20 Certificate:S20 PaymentsNo:I "
                 "FirstPaymentSum:F NextPaymentSum:F AccountSerial:I Mishki:B VATReport:B PrecentFromVat:F "
                 "Remarks:S100 InvoiceSubjectCode:I FieldsDivide:S30 BankDivide:S30");
    // HQryNewRecord fills the user, the date, the Mishki mark and the percentage. The number, the
    // supplier and the amounts are left to the user, so a post without them is refused.
    for (const char16_t* required : {u"UserCode", u"InvoiceNo", u"SupplierCode", u"ADate", u"NetPayment", u"Vat",
                                     u"TotMoney", u"Mishki", u"PrecentFromVat"})
        h.FieldByName(QString::fromUtf16(required)).setRequired();
    // The two counts come with the list and are for display. BankDivide is text, and the search
    // filter compares it with '(0)', so its form matters.
    for (const char16_t* counted : {u"FieldsDivide", u"BankDivide"})
        h.FieldByName(QString::fromUtf16(counted)).setReadOnly(true);
    const std::pair<const char16_t*, int> labels[] = {
        {u"InvoiceNo", 5726}, {u"SupplierCode", 6001}, {u"ADate", 5802}, {u"ValueDate", 5300},
        {u"NetPayment", 6009}, {u"Vat", 5812}, {u"TotMoney", 6008}, {u"PaymentMethodCode", 5817},
        {u"Certificate", 5819}, {u"PaymentsNo", 5818}, {u"FirstPaymentSum", 6013}, {u"NextPaymentSum", 6014},
        {u"AccountSerial", 5820}, {u"Mishki", 6011}, {u"PrecentFromVat", 6010}, {u"Remarks", 5723}};
    for (const auto& [field, text] : labels)
        h.FieldByName(QString::fromUtf16(field)).setDisplayLabel(LangText(text).trimmed());
    for (const char16_t* money : {u"NetPayment", u"Vat", u"TotMoney", u"FirstPaymentSum", u"NextPaymentSum"})
        h.FieldByName(QString::fromUtf16(money)).setDisplayFormat(kMoneyFormat);
    // Shows the supplier's name for the stored SupplierCode. It is looked up in SuppliersQry,
    // which is why the shared lists are opened before the header is declared.
    h.addLookupField(u"LuSupplier"_s, ftWideString, 30, u"SupplierCode"_s, m_data.SuppliersQry, u"UserSerial"_s,
                     u"Name"_s)
        .setDisplayLabel(LangText(6001));
    addPaymentLookups(h, m_data);
    setHeaderKeyField(u"UserSerial"_s);

    bindHeaderEvents(*this, u"@PInvoice"_s, [this] { HQryNewRecord(); }, [this] { loadLines(); });

    // The amounts follow each other: the net gives the VAT, the two the total; a total typed
    // without a net gives the net, and any new total is paid once until planned otherwise.
    h.FieldByName(u"ADate"_s).OnChange = [this](TField& day) {
        // The year and month are stored beside the date and have no edit of their own, so they
        // must follow each change here. Clearing the date clears both.
        const QDate date = day.asDateTime().date();
        HQry().FieldByName(u"AYear"_s).setValue(date.isValid() ? QVariant(date.year()) : QVariant());
        HQry().FieldByName(u"AMonth"_s).setValue(date.isValid() ? QVariant(date.month()) : QVariant());
    };
    // The rate is read at each change rather than captured once, so a rate changed while the
    // screen is open applies to the next amount.
    const auto vatPercent = [this] { return m_data.UserInfoQry->FieldByName(u"VAT"_s).asFloat(); };
    // A net of 200 at 17 percent sets the VAT to 34, whose own handler then sets the total to 234.
    h.FieldByName(u"NetPayment"_s).OnChange = [this, vatPercent](TField& net) {
        HQry().FieldByName(u"Vat"_s).setValue(roundMoney(net.asFloat() * vatPercent() / 100));
    };
    // A VAT corrected by hand keeps its value: only the total is recomputed, and the net stays as
    // typed.
    h.FieldByName(u"Vat"_s).OnChange = [this](TField& vat) {
        HQry().FieldByName(u"TotMoney"_s).setValue(HQry().FieldByName(u"NetPayment"_s).asFloat() + vat.asFloat());
    };
    h.FieldByName(u"TotMoney"_s).OnChange = [this, vatPercent](TField& total) {
        TField& net = HQry().FieldByName(u"NetPayment"_s);
        // With 17 percent and no net, a typed total of 117 gives a net of 100, which sets the VAT
        // to 17 and the total to 117 again. The net is no longer zero by then, so the chain ends.
        // A net already present is kept, and the total may then differ from net plus VAT.
        if (net.asFloat() == 0 && total.asFloat() != 0)
            net.setValue(roundMoney(total.asFloat() / (1 + vatPercent() / 100)));
        // Setting the count, even to the same 1, is what recomputes the payment sums from the new
        // total. It also drops a plan of several payments made for the old total.
        HQry().FieldByName(u"PaymentsNo"_s).setValue(1);
    };
    // Negative counts are refused before the value is stored. An empty count and zero pass;
    // PaymentAmounts answers any count under 1 with an empty result.
    h.FieldByName(u"PaymentsNo"_s).OnValidate = [](TField&, const QVariant& value) {
        if (!value.isNull() && value.toInt() < 0)
            throw TDbError(LangText(6028));
    };
    h.FieldByName(u"PaymentsNo"_s).OnChange = [this](TField&) { HQryPaymentsNoChange(); };
    // A subject chosen or cleared in code locks or frees the subject text at once, without waiting
    // for a scroll.
    h.FieldByName(u"InvoiceSubjectCode"_s).OnChange = [this](TField&) { lockSubject(); };
}

void TProductsInvoiceFrm::declareLines()
{
    TTvADODataSet& d = DQry();
    d.CommandType = cmdStoredProc;
    d.CommandText = u"SP45s_ProductsInvoiceD;1"_s;
    d.setLockType(ltBatchOptimistic);
    // The parameters are created once here, and loadLines only gives them new values by name.
    // Renaming one means changing both places.
    d.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    d.addParam(u"@PInvoice"_s, ftInteger, pdInput, 0);
    AddFields(d, "OrderNo:I LuProduct:S50 OrderAmount:F SupplyAmount:F SupplyDate:D UserSerial:I");
    d.FieldByName(u"OrderNo"_s).setRequired();
    d.FieldByName(u"UserSerial"_s).setRequired();
    setLineKeyField(u"UserSerial"_s);
    addLineColumn(u"OrderNo"_s, 870).width(70).readOnly();
    addLineColumn(u"LuProduct"_s, 5843).width(220).readOnly();
    addLineColumn(u"OrderAmount"_s, 6019).width(80).readOnly();
    addLineColumn(u"SupplyAmount"_s, 6020).width(80).readOnly();
    addLineColumn(u"SupplyDate"_s, 6021).width(95).readOnly();
    // Lines come from the orders only.
    d.BeforeInsert = [](TDataSet&) { Abort(); };
    // removeLine has already taken the line off the invoice through its procedure. Under batch
    // locking the deleted row stays pending in the dataset until UpdateBatch settles it.
    d.AfterDelete = [this](TDataSet&) {
        DQryAfterDelete();
        DQry().UpdateBatch();
    };

    // The order lines that Label16Click offers for linking. Its parameters and connection are set
    // there at each use, since the supplier changes with the invoice.
    OpenProductsOrdersQry.setObjectName(u"OpenProductsOrdersQry"_s);
    OpenProductsOrdersQry.CommandType = cmdStoredProc;
    OpenProductsOrdersQry.CommandText = u"SP45s_OpenProductsOrdersLines;1"_s;
    OpenProductsOrdersQry.CommandTimeout = 60;
    AddFields(OpenProductsOrdersQry,
              "OrderNo:I OrderAmount:F SupplyAmount:F SupplyDate:D LuProduct:S50 OrderDate:D UserSerial:I");
    // A small table in memory that ties each row of the picker, by its position, to the key of the
    // order line shown there.
    MemoQry.setObjectName(u"MemoQry"_s);
    AddFields(MemoQry, "UserSerial:I RecordNo:I");
}

void TProductsInvoiceFrm::buildMonthPanel()
{
    const TMonthPanel month = addMonthPanel(*TPanel(), u"Label5"_s, u"edtVATDate"_s, [this] { edtVATDateChange(); });
    m_monthPanel = month.panel;
    m_edtVATDate = month.box;
}

// The header from the leading edge: the supplier, 50 pixels on the date and then the number,
// each caption 10 pixels before its edit; the subject under the supplier, the links after it.
void TProductsInvoiceFrm::buildHeaderPanel()
{
    QWidget* panel = HPanel();
    panel->setMinimumHeight(112);
    panel->setMaximumHeight(QWIDGETSIZE_MAX);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(30, 6, 8, 6);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);

    m_edtSupplier = edit(panel, u"edtSupplier"_s, 220);
    m_edtSupplier->setToolTip(LangText(6002));
    m_dbDateEdit1 = edit(panel, u"DBDateEdit1"_s, 95);
    m_dbDateEdit1->setLayoutDirection(Qt::LeftToRight);
    m_btnDate = dayButton(panel, HQry(), connection());
    m_dbEdit1 = edit(panel, u"DBEdit1"_s, 110);
    m_edtSubject = edit(panel, u"edtSubject"_s, 220);
    m_label16 = LinkLabel(panel, u"Label16"_s, LangText(6003), LangText(6004), [this] { Label16Click(); });
    m_label17 = LinkLabel(panel, u"Label17"_s, LangText(6005), LangText(6006), [this] { Label17Click(); });
    m_dbText2 = countLabel(panel, u"DBText2"_s, 6007);
    // The edit shows a looked-up name, so typing has no code to store. The supplier changes
    // through the picker, which writes SupplierCode.
    m_edtSupplier->setReadOnly(true);
    OpenPickerOnEnter(*m_edtSupplier, [this] { edtSupplierDblClick(); });
    OpenPickerOnEnter(*m_edtSubject, [this] { edtSubjectDblClick(); });

    m_edtTotMoney = edit(panel, u"edtTotMoney"_s, 100);
    m_edtVat = edit(panel, u"edtVat"_s, 90);
    m_edtNetPayment = edit(panel, u"edtNetPayment"_s, 100);
    m_cbMishki = new QCheckBox(LangText(6011), panel);
    m_cbMishki->setObjectName(u"cbMishki"_s);
    m_cbMishki->setToolTip(LangText(6012));
    m_edtPrecentFromVat = edit(panel, u"edtPrecentFromVat"_s, 60);
    for (QLineEdit* amount : {m_edtTotMoney, m_edtVat, m_edtNetPayment, m_edtPrecentFromVat})
        amount->setLayoutDirection(Qt::LeftToRight);

    TTvADODataSet& h = HQry();
    bindField(*m_edtSupplier, h, u"LuSupplier"_s);
    bindField(*m_dbDateEdit1, h, u"ADate"_s);
    bindField(*m_dbEdit1, h, u"InvoiceNo"_s);
    // The subject edit is bound to Remarks, not to InvoiceSubjectCode. Free text can be typed
    // while no subject is chosen, and a picked subject copies its name here.
    bindField(*m_edtSubject, h, u"Remarks"_s);
    bindField(*m_dbText2, h, u"FieldsDivide"_s);
    // The amounts' rules see each amount whole, as typed.
    bindField(*m_edtTotMoney, h, u"TotMoney"_s, TFieldWrite::OnLeave);
    // Leaving the edit is what starts the chain of amounts. Written key by key, the first 1 of a
    // total of 117 would already set a net, and the later digits would find the net filled and not
    // correct it.
    bindField(*m_edtVat, h, u"Vat"_s, TFieldWrite::OnLeave);
    bindField(*m_edtNetPayment, h, u"NetPayment"_s, TFieldWrite::OnLeave);
    bindField(*m_cbMishki, h, u"Mishki"_s);
    bindField(*m_edtPrecentFromVat, h, u"PrecentFromVat"_s);

    auto* date = new QHBoxLayout;
    date->setSpacing(2);
    date->addWidget(m_dbDateEdit1);
    date->addWidget(m_btnDate);
    grid->addWidget(caption(panel, u"Label1"_s, 6001), 0, 0);
    grid->addWidget(m_edtSupplier, 0, 1);
    grid->addWidget(caption(panel, u"Label2"_s, 5802), 0, 2);
    grid->addLayout(date, 0, 3);
    grid->addWidget(caption(panel, u"Label3"_s, 5726), 0, 4);
    grid->addWidget(m_dbEdit1, 0, 5);
    grid->addWidget(caption(panel, u"Label4"_s, 5723), 1, 0);
    grid->addWidget(m_edtSubject, 1, 1);
    auto* links = new QHBoxLayout;
    links->setSpacing(20);
    links->addWidget(m_label16);
    links->addWidget(m_label17);
    links->addWidget(m_dbText2);
    links->addStretch();
    grid->addLayout(links, 1, 2, 1, 5);
    for (int column : {2, 4})
        grid->setColumnMinimumWidth(column, 60);

    // The amounts, each under the quote-holding caption it has always had.
    auto* amounts = new QHBoxLayout;
    amounts->setSpacing(10);
    const auto pair = [&](const QString& name, int text, QWidget* value) {
        amounts->addWidget(caption(panel, name, text));
        amounts->addWidget(value);
        amounts->addSpacing(20);
    };
    pair(u"Label6"_s, 6008, m_edtTotMoney);
    pair(u"Label7"_s, 5812, m_edtVat);
    pair(u"Label8"_s, 6009, m_edtNetPayment);
    amounts->addWidget(m_cbMishki);
    amounts->addSpacing(20);
    pair(u"Label9"_s, 6010, m_edtPrecentFromVat);
    amounts->addStretch();
    grid->addLayout(amounts, 2, 0, 1, 7);
    // The last column takes the spare width, so the edits stay together at the leading edge when
    // the window is widened.
    grid->setColumnStretch(6, 1);
}

void TProductsInvoiceFrm::buildPaymentPanel()
{
    QWidget* panel = BPanel();
    panel->setMinimumHeight(72);
    panel->setMaximumHeight(QWIDGETSIZE_MAX);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(8, 4, 8, 4);
    rows->setSpacing(4);
    auto* terms = new QHBoxLayout;
    auto* entry = new QHBoxLayout;
    for (QHBoxLayout* row : {terms, entry}) {
        row->setSpacing(6);
        rows->addLayout(row);
    }

    m_edtValueDate = edit(panel, u"edtValueDate"_s, 95);
    m_edtValueDate->setLayoutDirection(Qt::LeftToRight);
    m_edtPaymentMethod = edit(panel, u"edtPaymentMethod"_s, 120);
    m_edtPaymentsNo = edit(panel, u"edtPaymentsNo"_s, 45);
    m_dbEdit7 = edit(panel, u"DBEdit7"_s, 85);
    m_dbEdit8 = edit(panel, u"DBEdit8"_s, 85);
    m_edtCertificate = edit(panel, u"edtCertificate"_s, 90);
    m_dbEdit2 = edit(panel, u"DBEdit2"_s, 100);
    for (QLineEdit* leftToRight : {m_edtPaymentsNo, m_dbEdit7, m_dbEdit8, m_dbEdit2})
        leftToRight->setLayoutDirection(Qt::LeftToRight);
    m_label15 = LinkLabel(panel, u"Label15"_s, LangText(5821), LangText(5821), [this] { Label15Click(); });
    m_dbText1 = countLabel(panel, u"DBText1"_s, 6015);
    // Both edits show names looked up from codes, so they change through their pickers only.
    for (QLineEdit* picked : {m_edtPaymentMethod, m_dbEdit2})
        picked->setReadOnly(true);
    OpenPickerOnEnter(*m_edtPaymentMethod, [this] { edtPaymentMethodDblClick(); });
    OpenPickerOnEnter(*m_dbEdit2, [this] { DBEdit2DblClick(); });
    m_edtPaymentMethod->setToolTip(LangText(5828));
    m_dbEdit2->setToolTip(LangText(5829));

    TTvADODataSet& h = HQry();
    bindField(*m_edtValueDate, h, u"ValueDate"_s);
    bindField(*m_edtPaymentMethod, h, u"LuPaymentMethod"_s);
    // A count above 1 moves the focus to the first payment sum. Written key by key, the 2 of 24
    // would take the focus away before the 4 was typed.
    bindField(*m_edtPaymentsNo, h, u"PaymentsNo"_s, TFieldWrite::OnLeave);
    bindField(*m_dbEdit7, h, u"FirstPaymentSum"_s);
    bindField(*m_dbEdit8, h, u"NextPaymentSum"_s);
    bindField(*m_edtCertificate, h, u"Certificate"_s);
    bindField(*m_dbEdit2, h, u"LuAccount"_s);
    bindField(*m_dbText1, h, u"BankDivide"_s);

    // The terms on the first row; the reference, the account and the entry in the bank diary under them.
    const auto pair = [&](QHBoxLayout* row, const QString& name, int text, QWidget* value) {
        row->addWidget(caption(panel, name, text));
        row->addWidget(value);
        row->addSpacing(8);
    };
    pair(terms, u"Label10"_s, 5300, m_edtValueDate);
    pair(terms, u"Label11"_s, 5817, m_edtPaymentMethod);
    pair(terms, u"Label12"_s, 5818, m_edtPaymentsNo);
    pair(terms, u"Label13"_s, 6013, m_dbEdit7);
    pair(terms, u"Label14"_s, 6014, m_dbEdit8);
    terms->addStretch();
    pair(entry, u"Label18"_s, 5819, m_edtCertificate);
    pair(entry, u"Label19"_s, 5820, m_dbEdit2);
    entry->addWidget(m_label15);
    entry->addWidget(m_dbText1);
    entry->addStretch();
}

// --- creation ------------------------------------------------------------------------------

void TProductsInvoiceFrm::openSharedLists()
{
    // Lists already open are left as they are, without a fresh read, because they are shared
    // through the data module. Calling this again is therefore cheap.
    for (TTvADODataSet* list : {m_data.SuppliersQry, m_data.PaymentMethodQry, m_data.BankAccountsQry,
                                m_data.InvoiceSubjectsQry, m_data.UserInfoQry})
        if (!list->Active())
            list->Open();
}

void TProductsInvoiceFrm::FormCreate()
{
    // Called again because a shared list may have been closed between construction and creation;
    // the lookups and the VAT rate read from these lists.
    openSharedLists();
    btnRetryClick();
    TTvBasicMasterDetailFrm::FormCreate();
    updateDivisionLink();
    if (const QScreen* shown = screen()) {
        const QRect area = shown->availableGeometry();
        // The window grows to 1180 by 600 where the screen has room and is not shrunk. On a screen
        // 1024 wide the first value becomes 1024, while a form already 1300 wide keeps its width.
        resize(std::max(width(), std::min(area.width(), 1180)), std::max(height(), std::min(area.height(), 600)));
    }
}

void TProductsInvoiceFrm::changeEvent(QEvent* event)
{
    // The division screen's entry in the registry is looked up again each time the window becomes
    // active, so the link follows a change made meanwhile. created() holds this back until
    // creation is done.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && created())
        updateDivisionLink();
    TTvBasicMasterDetailFrm::changeEvent(event);
}

void TProductsInvoiceFrm::updateDivisionLink()
{
    // Without a registered division screen the link is disabled and its tooltip says why.
    // Label17Click tests the registry again before it creates the screen.
    const bool canDivide = ScreenRegistry::instance().has(u"TInvoiceDivideFrm"_s);
    m_label17->setEnabled(canDivide);
    m_label17->setToolTip(canDivide ? LangText(6006) : MessageText(7330));
}

// --- the month and the search ----------------------------------------------------------------

void TProductsInvoiceFrm::edtVATDateChange()
{
    const QDate chosen = m_edtVATDate->date();
    // The box always holds the first of a month: that change lists it.
    if (chosen.day() != 1) {
        // Setting the first of the month raises the change again, and that second call does the
        // listing. Choosing 17 May becomes 1 May, and the return keeps the month from being read
        // twice.
        m_edtVATDate->setDate(QDate(chosen.year(), chosen.month(), 1));
        return;
    }
    btnRetryClick();
    // The change can also come while the form is not shown yet, when it should not take the focus.
    if (isVisible())
        m_edtSupplier->setFocus();
}

void TProductsInvoiceFrm::btnRetryClick()
{
    // These two lists are closed and reopened so that a refresh shows entries changed elsewhere.
    // The lists at the end are only opened when they are closed.
    for (TTvADODataSet* list : {m_data.BudgetClausesQry, m_data.InvoiceSubjectsQry}) {
        list->Close();
        list->Open();
    }
    if (searchMode())
        leaveSearchMode();
    // The month is listed even when the refresh was asked for during a search, so the search
    // results are replaced.
    openMonth();
    for (TTvADODataSet* list : {m_data.ProductsQry, m_data.BankAccountsQry})
        if (!list->Active())
            list->Open();
}

void TProductsInvoiceFrm::openMonth()
{
    TTvADODataSet& h = HQry();
    // A pending edit is posted first, as closing the dataset would lose it. If the post is
    // refused, the exception leaves the present list open and unchanged.
    if (h.isEditing())
        h.Post();
    const QDate month = m_edtVATDate->date();
    h.Close();
    // A search may have left its BankDivide filter on, its own procedure in place and other
    // parameters set. All three are reset here, or the month would be listed wrongly.
    h.setFiltered(false);
    h.CommandText = u"SP44s_ProductsInvoiceH;1"_s;
    h.clearParams();
    h.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    h.addParam(u"@PYear"_s, ftInteger, pdInput, month.year());
    h.addParam(u"@PMonth"_s, ftInteger, pdInput, month.month());
    h.Open();
}

void TProductsInvoiceFrm::leaveSearchMode()
{
    BtnSearch()->setChecked(false);
    m_monthPanel->show();
}

void TProductsInvoiceFrm::BtnSearchClick()
{
    TTvBasicMasterDetailFrm::BtnSearchClick();
    // The base has handled the click by now, so leaving search mode means the button was released:
    // the month panel returns and the month is read again.
    if (!searchMode()) {
        leaveSearchMode();
        openMonth();
        return;
    }
    TRangeFrm& range = EnsureRangeFrm();
    QComboBox& kinds = *range.CMBOpType();
    // The dialog keeps the user's last criteria while this screen prepared it last.
    if (range.LastCaller != kRangeCaller) {
        range.LastCaller = kRangeCaller;
        range.edtShonot()->clear();
        kinds.clear();
        kinds.addItems({LangText(6024), LangText(6025)});
        kinds.setCurrentIndex(0);
    }
    range.lblShonot()->setText(LangText(5726));
    if (range.ShowModal({TRangeKind::DateRange, TRangeKind::OpType, TRangeKind::Suppliers, TRangeKind::Shonot})
        != mrOk) {
        // Nothing was searched: the month stays listed.
        BtnSearch()->setChecked(false);
        return;
    }
    // A cut list would search other suppliers than those chosen.
    if (range.SuppliersCodes.size() > kSuppliersListSize) {
        BtnSearch()->setChecked(false);
        // The error comes before the dataset is touched, so the listed month stays on the screen
        // and the button is already released.
        throw TDbError(LangText(6027));
    }
    TTvADODataSet& h = HQry();
    // As in openMonth, an edit in progress is posted before the dataset closes. Cancelling the
    // dialog returned earlier, so it posts nothing.
    if (h.isEditing())
        h.Post();
    m_monthPanel->hide();
    h.Close();
    h.setFiltered(false);
    h.CommandText = u"SP44sR_ProductsInvoiceH;1"_s;
    h.clearParams();
    h.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    h.addParam(u"@PFromDate"_s, ftDateTime, pdInput, range.FromDate()->date().startOfDay());
    h.addParam(u"@PToDate"_s, ftDateTime, pdInput, range.ToDate()->date().startOfDay());
    h.addParam(u"@PSuppliers"_s, ftString, pdInput, range.SuppliersCodes, kSuppliersListSize);
    h.addParam(u"@PInvoiceNo"_s, ftString, pdInput, range.edtShonot()->text().trimmed(), 100);
    h.Open();
    // The index follows the order in which the two kinds were added above. The second keeps only
    // invoices whose BankDivide text is exactly '(0)', and it filters the rows after they are
    // read.
    if (kinds.currentIndex() == 1) {
        h.setFilter(u"BankDivide = '(0)'"_s);
        h.setFiltered(true);
    }
}

// --- the header --------------------------------------------------------------------------------

void TProductsInvoiceFrm::HQryAfterScroll()
{
    TTvBasicMasterDetailFrm::HQryAfterScroll();
    lockSubject();
    // An empty or closed list counts as no payments. The two sums open for editing from two
    // payments up, the same rule HQryPaymentsNoChange applies when the count is edited.
    const int payments = HQry().Active() && !HQry().IsEmpty() ? HQry().FieldByName(u"PaymentsNo"_s).asInteger() : 0;
    m_dbEdit7->setEnabled(payments > 1);
    m_dbEdit8->setEnabled(payments > 1);
    loadLines();
}

void TProductsInvoiceFrm::loadLines()
{
    const TTvADODataSet& h = HQry();
    // An invoice still being inserted has no stored lines, so -1 is sent in place of a key. It is
    // the same value HQryNewRecord puts in UserSerial.
    const bool saved = h.Active() && !h.IsEmpty() && h.State() != dsInsert;
    DQry().ParamByName(u"@PUser"_s).setValue(userCode());
    DQry().ParamByName(u"@PInvoice"_s).setValue(saved ? h.FieldByName(u"UserSerial"_s).value() : QVariant(-1));
    reloadLines();
}

void TProductsInvoiceFrm::lockSubject()
{
    const TTvADODataSet& h = HQry();
    // A chosen subject has its name in the text, and locking the edit keeps the name and the code
    // in step. Code 0 means free text, which a read-only user still cannot type.
    const bool chosen = h.Active() && !h.IsEmpty() && h.FieldByName(u"InvoiceSubjectCode"_s).asInteger() != 0;
    m_edtSubject->setReadOnly(chosen || ReadOnlyUser);
}

void TProductsInvoiceFrm::HQryNewRecord()
{
    TTvADODataSet& h = HQry();
    h.FieldByName(u"UserCode"_s).setValue(userCode());
    h.FieldByName(u"Mishki"_s).setValue(true);
    h.FieldByName(u"VATReport"_s).setValue(false);
    h.FieldByName(u"PrecentFromVat"_s).setValue(100.0);
    // Setting the date also fills AYear and AMonth through its change handler, so they are not set
    // here.
    h.FieldByName(u"ADate"_s).setValue(QDate::currentDate().startOfDay());
    // The default account is the one the accounts list stands on at this moment. With no accounts
    // the field stays empty.
    const TTvADODataSet& accounts = *m_data.BankAccountsQry;
    if (accounts.Active() && !accounts.IsEmpty())
        h.FieldByName(u"AccountSerial"_s).setValue(accounts.FieldByName(u"UserSerial"_s).value());
    // Marks the invoice as not stored yet. Label17Click refuses this value, and inserting has the
    // procedure return the real key.
    h.FieldByName(u"UserSerial"_s).setValue(-1);
    h.FieldByName(u"PaymentMethodCode"_s).setValue(3);
    h.FieldByName(u"InvoiceSubjectCode"_s).setValue(0);
}

void TProductsInvoiceFrm::HQryPaymentsNoChange()
{
    TTvADODataSet& h = HQry();
    const int payments = h.FieldByName(u"PaymentsNo"_s).asInteger();
    m_dbEdit7->setEnabled(payments > 1);
    m_dbEdit8->setEnabled(payments > 1);
    // The focus moves only on a visible form, since the count also changes from code, for example
    // when a new total resets it to 1.
    if (payments > 1 && isVisible())
        m_dbEdit7->setFocus();
    // The total must already hold its new value here. That is so when the total's own handler sets
    // the count, because it runs after the total is stored.
    const TPaymentAmounts amounts = PaymentAmounts(h.FieldByName(u"TotMoney"_s).asFloat(), payments);
    h.FieldByName(u"NextPaymentSum"_s).setValue(amounts.next);
    h.FieldByName(u"FirstPaymentSum"_s).setValue(amounts.first);
}

// Splits a total so that the payments add up to it exactly. The later payments are equal and
// rounded, and the first takes what is left. For 100 in 6 the share is 16.67, each later payment
// is 83.33 / 5 = 16.67, and the first is 100 - 83.35 = 16.65. A single payment is the whole total
// with no next sum.
TPaymentAmounts TProductsInvoiceFrm::PaymentAmounts(double total, int paymentsNo)
{
    if (paymentsNo < 1)
        return {};
    const double share = roundMoney(total / paymentsNo);
    const double next = paymentsNo == 1 ? 0.0 : roundMoney((total - share) / (paymentsNo - 1));
    return {roundMoney(total - next * (paymentsNo - 1)), next};
}

// A month's last day leads to the next month's last day, so 31 January gives 28 February in a
// common year and then 31 March. Other days keep their number, cut to the month's length: 15 March
// gives 15 April, and 30 January gives 28 February. Going to the first of the month before adding
// one keeps the step to exactly one month.
QDate TProductsInvoiceFrm::NextPaymentDate(const QDate& date)
{
    const QDate month = QDate(date.year(), date.month(), 1).addMonths(1);
    if (date.day() == date.daysInMonth())
        return QDate(month.year(), month.month(), month.daysInMonth());
    return QDate(month.year(), month.month(), std::min(date.day(), month.daysInMonth()));
}

// --- saving and deleting -------------------------------------------------------------------------

bool TProductsInvoiceFrm::confirmUnique()
{
    const TTvADODataSet& h = HQry();
    TTvADOStoredProc sp(connection(), u"SP44checkA_ProductsInvoiceH;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PSupplier"_s, ftInteger, pdInput, h.FieldByName(u"SupplierCode"_s).value());
    sp.addParam(u"@PYear"_s, ftInteger, pdInput, h.FieldByName(u"ADate"_s).asDateTime().date().year());
    sp.addParam(u"@PInvoiceNo"_s, ftString, pdInput, h.FieldByName(u"InvoiceNo"_s).asString(), 50);
    // The invoice's own key goes along with the supplier, the year and the number; for a new
    // invoice it is -1.
    sp.addParam(u"@PSerial"_s, ftInteger, pdInput, h.FieldByName(u"UserSerial"_s).value());
    sp.addParam(u"@PResult"_s, ftInteger, pdOutput);
    sp.addParam(u"@PResultDate"_s, ftDateTime, pdOutput);
    sp.ExecProc();
    // Only -1 reports an invoice already holding this number. The question then shows that
    // invoice's date, and any answer but Yes stops the save.
    if (sp.ParamByName(u"@PResult"_s).asInteger() != -1)
        return true;
    const QString first = sp.ParamByName(u"@PResultDate"_s).value().toDateTime().toString(u"dd/MM/yyyy"_s);
    return TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbYes | mbNo,
                                 LangText(6016) + first + LangText(6017))
           == mrYes;
}

void TProductsInvoiceFrm::writeHeader(TTvADODataSet& header, bool inserting)
{
    // A second invoice of the supplier with the same number in the year is kept only on Yes.
    if (!confirmUnique())
        Abort();
    TField& day = header.FieldByName(u"ADate"_s);
    if (!day.isNull())
        day.setValue(dayOf(day));
    // The check and its question come before this, so a No leaves the stored invoice as it was.
    inserting ? InsertInvoiceHeader() : UpdateInvoiceHeader();
}

void TProductsInvoiceFrm::writeHeaderRow(const QString& procedure, bool inserting)
{
    const TTvADODataSet& h = HQry();
    // Both procedures take the same fields and differ in the key: an insert receives it into
    // UserSerial, an update sends it to name the row. A new header column must be added here and
    // to both procedures.
    TRowWriter w(connection(), procedure, HQry());
    w.value(u"@PUser"_s, ftInteger, userCode());
    if (inserting)
        w.output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    else
        w.field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    w.field(u"@PInvoiceNo"_s, u"InvoiceNo"_s, ftString, 50)
        .field(u"@PSupplierCode"_s, u"SupplierCode"_s, ftInteger)
        .value(u"@PADate"_s, ftDateTime, dayOf(h.FieldByName(u"ADate"_s)))
        .value(u"@PValueDate"_s, ftDateTime, dayOf(h.FieldByName(u"ValueDate"_s)))
        .field(u"@PAYear"_s, u"AYear"_s, ftInteger)
        .field(u"@PNetPayment"_s, u"NetPayment"_s, ftFloat)
        .field(u"@PVat"_s, u"Vat"_s, ftFloat)
        .field(u"@PTotMoney"_s, u"TotMoney"_s, ftFloat)
        .field(u"@PPaymentMethodCode"_s, u"PaymentMethodCode"_s, ftInteger)
        .field(u"@PCardNo"_s, u"CardNo"_s, ftString, 20)
        .field(u"@PCertificate"_s, u"Certificate"_s, ftString, 20)
        .field(u"@PPaymentsNo"_s, u"PaymentsNo"_s, ftInteger)
        .field(u"@PFirstPaymentSum"_s, u"FirstPaymentSum"_s, ftFloat)
        .field(u"@PNextPaymentSum"_s, u"NextPaymentSum"_s, ftFloat)
        .field(u"@PAccountSerial"_s, u"AccountSerial"_s, ftInteger)
        .field(u"@PMishki"_s, u"Mishki"_s, ftBoolean)
        .field(u"@PAMonth"_s, u"AMonth"_s, ftInteger)
        .field(u"@PVATReport"_s, u"VATReport"_s, ftBoolean)
        .field(u"@PPrecentFromVat"_s, u"PrecentFromVat"_s, ftFloat)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftString, 100)
        .field(u"@PInvoiceSubjectCode"_s, u"InvoiceSubjectCode"_s, ftInteger);
    w.exec();
}

void TProductsInvoiceFrm::InsertInvoiceHeader()
{
    writeHeaderRow(u"SP44iA_ProductsInvoiceH;1"_s, true);
}

void TProductsInvoiceFrm::UpdateInvoiceHeader()
{
    writeHeaderRow(u"SP44u_ProductsInvoiceH;1"_s, false);
}

void TProductsInvoiceFrm::removeHeader(TTvADODataSet&)
{
    DeleteInvoiceHeader();
}

void TProductsInvoiceFrm::DeleteInvoiceHeader()
{
    TRowWriter w(connection(), u"SP44d_ProductsInvoiceH;1"_s, HQry());
    w.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger).refusal();
    w.exec();
}

// An invoice with payments keeps them and its lines: the user deletes the payments first, on
// the payments screen shown here.
void TProductsInvoiceFrm::HQryBeforeDelete()
{
    // The payments screen is shared through a global pointer. One that is already open is reused
    // and now shows this invoice; otherwise one is made just to ask whether payments exist.
    TTvADODataSet& h = HQry();
    const bool made = !BankDiaryFromInvoiceFrm;
    TBankDiaryFromInvoiceFrm& payments = made ? *new TBankDiaryFromInvoiceFrm(m_data, this) : *BankDiaryFromInvoiceFrm;
    // The source and the header are set before LoadInvoice, so the screen knows which kind of
    // invoice the key belongs to.
    payments.Source = kSupplierInvoice;
    payments.InvoiceHeader = &h;
    payments.LoadInvoice(h.FieldByName(u"UserSerial"_s).asInteger());
    if (!payments.Qry1().IsEmpty()) {
        // The payments screen is left open, even when it was made here, so that the user can
        // delete the payments. Abort ends the delete without a further message.
        ShowMessage(LangText(6018));
        payments.show();
        payments.raise();
        Abort();
    }
    // A screen made only for the question is removed again; one the user had open stays.
    if (made)
        delete &payments;
    TTvBasicMasterDetailFrm::HQryBeforeDelete();
}

// A line leaves the invoice; the order keeps it.
void TProductsInvoiceFrm::removeLine(TTvADODataSet& line)
{
    // SP1 is shared by the data module, so whatever its last user left in it is closed and cleared
    // before the new parameters are added. Label16Click does the same.
    TTvADOStoredProc& sp = *m_data.SP1;
    sp.Close();
    sp.clearParams();
    sp.CommandText = u"SP46d_ProductsOrderLinesForInvoice;1"_s;
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // The procedure takes a comma list of keys as the linking one does; here the list holds a
    // single key.
    sp.addParam(u"@PLines"_s, ftString, pdInput, line.FieldByName(u"UserSerial"_s).asString(), kLinesListSize);
    sp.ExecProc();
}

// --- pickers ----------------------------------------------------------------------------------

void TProductsInvoiceFrm::edtSupplierDblClick()
{
    if (!ReadOnlyUser && HQry().Active())
        PickActive(connection(), m_edtSupplier, *m_data.SuppliersQry, 1460, HQry(), u"SupplierCode"_s, u"UserSerial"_s);
}

void TProductsInvoiceFrm::edtPaymentMethodDblClick()
{
    if (!ReadOnlyUser && HQry().Active())
        PickCode(connection(), m_edtPaymentMethod, *m_data.PaymentMethodQry, 5828, HQry(), u"PaymentMethodCode"_s);
}

void TProductsInvoiceFrm::DBEdit2DblClick()
{
    if (!ReadOnlyUser && HQry().Active())
        PickCode(connection(), m_dbEdit2, *m_data.BankAccountsQry, 5829, HQry(), u"AccountSerial"_s, u"UserSerial"_s);
}

void TProductsInvoiceFrm::edtSubjectDblClick()
{
    if (ReadOnlyUser || !HQry().Active())
        return;
    TTvADODataSet& subjects = *m_data.InvoiceSubjectsQry;
    // Writing the picked code runs lockSubject through the field's change handler, so the edit is
    // locked before its text is filled below.
    PickCode(connection(), m_edtSubject, subjects, 5714, HQry(), u"InvoiceSubjectCode"_s, u"UserSerial"_s);
    TTvADODataSet& h = HQry();
    const QVariant code = h.FieldByName(u"InvoiceSubjectCode"_s).value();
    // The name is copied only into a row being edited and only for a real subject. Code 0 leaves
    // the typed text alone.
    if (h.isEditing() && code.toInt() != 0)
        h.FieldByName(u"Remarks"_s).setValue(subjects.Lookup(u"UserSerial"_s, code, u"Name"_s));
}

// --- lines, division and payments ------------------------------------------------------------------

bool TProductsInvoiceFrm::postInvoice()
{
    // Gives the caller an invoice that is written and has its key. It returns false when there is
    // none; a refused or aborted post leaves by exception, so the caller's next step does not run.
    TTvADODataSet& h = HQry();
    if (h.isEditing())
        h.Post();
    return h.Active() && !h.IsEmpty();
}

void TProductsInvoiceFrm::Label16Click()
{
    // The post comes first because the lines are linked by the invoice's stored key and offered
    // for its stored supplier.
    if (ReadOnlyUser || !postInvoice())
        return;
    TTvADODataSet& h = HQry();
    TTvADODataSet& open = OpenProductsOrdersQry;
    open.Close();
    open.setDetachedConnection(&connection());
    open.clearParams();
    open.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    open.addParam(u"@PSupplier"_s, ftInteger, pdInput, h.FieldByName(u"SupplierCode"_s).value());
    open.Open();

    TSelectFrm& picker = TSelectFrm::instance();
    picker.clb1()->clear();
    // The table of the previous use is closed first, so that the positions start again from an
    // empty table.
    if (MemoQry.Active())
        MemoQry.Close();
    MemoQry.CreateDataSet();
    const auto text = [&](const char16_t* name) { return open.FieldByName(QString::fromUtf16(name)).displayText(); };
    // Counts in step with the items added to the cleared picker, so RecordNo equals the row's
    // index there. Skipping an item without skipping its record would link the wrong order lines.
    int position = 0;
    for (open.First(); !open.Eof(); open.Next(), ++position) {
        picker.addItem(LangText(6022) + text(u"OrderNo") + u' ' + text(u"LuProduct") + u' '
                       + open.FieldByName(u"OrderDate"_s).asDateTime().date().toString(u"dd/MM/yyyy"_s)
                       + LangText(6023) + text(u"SupplyAmount"));
        MemoQry.Append();
        MemoQry.FieldByName(u"UserSerial"_s).setValue(open.FieldByName(u"UserSerial"_s).value());
        MemoQry.FieldByName(u"RecordNo"_s).setValue(position);
        MemoQry.Post();
    }
    if (picker.ShowModal() != mrOk)
        return;
    QStringList keys;
    for (MemoQry.First(); !MemoQry.Eof(); MemoQry.Next())
        if (picker.isChecked(MemoQry.FieldByName(u"RecordNo"_s).asInteger()))
            keys << MemoQry.FieldByName(u"UserSerial"_s).asString();
    // The limit counts characters, commas included. Eighty-three five-digit keys take 415 + 82 =
    // 497 and fit in 500, while eighty-four take 503 and are refused.
    const QString lines = keys.join(u',');
    // A cut list would link other lines than those chosen: a longer one is refused whole.
    if (lines.size() > kLinesListSize)
        throw TDbError(LangText(6026));
    TTvADOStoredProc& sp = *m_data.SP1;
    sp.Close();
    sp.clearParams();
    sp.CommandText = u"SP46u_ProductsOrderLinesForInvoice;1"_s;
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PInvoiceSerial"_s, ftInteger, pdInput, h.FieldByName(u"UserSerial"_s).value());
    sp.addParam(u"@PLines"_s, ftString, pdInput, lines, kLinesListSize);
    sp.ExecProc();
    // The procedure changed the lines in the database only, so they are read again to show on the
    // invoice.
    loadLines();
}

void TProductsInvoiceFrm::Label17Click()
{
    const bool saved = postInvoice();
    TTvADODataSet& h = HQry();
    // An invoice not written yet has no key the shares could name.
    const int invoice = saved ? h.FieldByName(u"UserSerial"_s).asInteger() : 0;
    // 0 stands for no invoice at all and -1 for one without a stored key; both get a message and
    // stop here.
    if (invoice == 0 || invoice == -1) {
        TTvDialogFrm::Execute(Lang, IsRightToLeft, mtInformation, mbOK, LangText(2268));
        Abort();
    }
    ScreenRegistry& registry = ScreenRegistry::instance();
    if (!registry.has(u"TInvoiceDivideFrm"_s))
        return;
    // The amount to divide is the net, without VAT. The values are copied at the click, so later
    // edits of the invoice do not reach the division screen through them.
    const QVariantMap args{{u"ExpenseType"_s, kSupplierInvoiceExpense},
                           {u"ExpenseSerial"_s, invoice},
                           {u"Amount"_s, h.FieldByName(u"NetPayment"_s).asFloat()},
                           {u"ADate"_s, h.FieldByName(u"ADate"_s).asDateTime().date()},
                           {u"ExpenseSource"_s, h.FieldByName(u"SupplierCode"_s).asInteger()},
                           {u"FromExpensesList"_s, false}};
    // The registry creates screens by name, so the cast checks that a form of the expected base
    // came back. Nothing is shown otherwise.
    if (auto* division = qobject_cast<TTVBasicFrm*>(registry.create(u"TInvoiceDivideFrm"_s, connection(), args, this)))
        division->ShowModal();
}

void TProductsInvoiceFrm::Label15Click()
{
    if (!postInvoice())
        return;
    TTvADODataSet& h = HQry();
    TInvoicePaymentsPlan plan;
    plan.source = kSupplierInvoice;
    plan.header = &h;
    plan.paymentMethodControl = m_edtPaymentMethod;
    plan.valueDateControl = m_edtValueDate;
    // Money going out, one payment a month from the value date, the first taking the rounding.
    // The payments screen's new line has the invoice's account, supplier, key, payment method,
    // date, reference, number and subject already.
    plan.fillLine = [&h, payments = h.FieldByName(u"PaymentsNo"_s).asInteger()](TDataSet& line, int number) {
        // The first payment falls on the value date itself, and each later one steps on from the
        // payment before it. For payment 3 from 31 January the loop runs twice, to 28 February in
        // a common year and then 31 March.
        QDate paid = h.FieldByName(u"ValueDate"_s).asDateTime().date();
        for (int month = 1; month < number; ++month)
            paid = NextPaymentDate(paid);
        const double amount = h.FieldByName(number == 1 ? u"FirstPaymentSum"_s : u"NextPaymentSum"_s).asFloat();
        // The sums are kept positive on the invoice and turned negative here, as the line records
        // money leaving the account.
        line.FieldByName(u"TotMoney"_s).setValue(-amount);
        line.FieldByName(u"ValueDate"_s).setValue(paid.startOfDay());
        // Only the first 20 characters of the invoice's subject text are passed on; a longer text
        // is cut, not refused.
        line.FieldByName(u"PaymentSubject"_s).setValue(h.FieldByName(u"Remarks"_s).asString().left(20));
        // A single payment needs no numbering. With more, the remark gives the payment's number
        // and the count, such as 2 and 6.
        if (payments > 1)
            line.FieldByName(u"Remarks"_s)
                .setValue(LangText(2140) + u' ' + QString::number(number) + u' ' + LangText(2141) + u' '
                          + QString::number(payments));
    };
    EnterInvoicePayments(m_data, plan, this);
}
