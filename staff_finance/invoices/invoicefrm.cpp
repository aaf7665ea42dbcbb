/*
 * Edits invoices as a header dataset with a lines dataset under it, both read by stored procedures
 * and written back row by row through other stored procedures. Moving to another header loads its
 * lines; posting or deleting a line sends it and sums the lines into the header's Total, from
 * which NetPayment follows. Within a line, gross price, discount, price, weight and total
 * recompute one another through field-change rules, held apart by four guard flags. Commands that
 * need the saved invoice (delivery notes, prices, payments, printing) first post the pending line,
 * then the header. One class serves produce and flower invoices, told apart by CardType and the
 * object name.
 */
#include "invoicefrm.h"
#include "invoicecontrols.h"
#include "invoiceasist1frm.h"
#include "invoicerfrm.h"
#include "invoiceround.h"

#include "staff_finance/bank/invoicepayments.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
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
#include "framework/utils/procwrappers.h"
#include "produce/delivery/sendround.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace FormHelpers;
using namespace InvoiceControls;

// The produce screen and the flower screen now alive, or null. The constructor, the rename handler
// inside it and the destructor keep both pointers.
TInvoiceFrm* InvoiceFrm = nullptr;
TInvoiceFrm* TpFrm = nullptr;

namespace {
const QString kMoneyFormat = u"###,###,###,###,##0.00"_s;
// Prices show three decimals because the rules below round a price worked out from a total to
// thousandths.
const QString kLinePriceFormat = u"###,###,###,##0.000"_s;
const QString kLineTotalFormat = u"###,###,###,##0.00"_s;

// The fields whose change the net payment follows.
const char16_t* const kAmountsToPay[] = {u"Total", u"TotalPacks", u"Discount", u"VAT", u"Tax"};

// The longest code lists the two add procedures take.
constexpr int kSendListSize = 4000;
// A list of five-digit keys reaches this limit soon: 83 keys with their commas make 497 characters
// and fit, 84 make 503 and are refused by addNotesCall.
constexpr int kCompletionListSize = 500;
constexpr int kPerProduct = 1;
constexpr int kPerSendAndProduct = 2;
} // namespace

// --- construction -------------------------------------------------------------------------

TInvoiceFrm::TInvoiceFrm(TData& data, QWidget* parent)
    : TTvBasicMasterDetailFrm(*data.Conn1, u"InvoiceFrm"_s, parent), m_data(data)
{
    // The first screen built takes the pointer; a later one leaves it alone, so callers keep
    // reaching the screen they already know.
    if (!InvoiceFrm)
        InvoiceFrm = this;
    // The flower window is this screen named "TpFrm" by its opener.
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
        // The name arrives after construction, when this screen may already have registered as the
        // produce one. It gives that place up before taking the flower one, so it is never
        // reachable through both pointers.
        if (name != u"TpFrm"_s)
            return;
        if (InvoiceFrm == this)
            InvoiceFrm = nullptr;
        TpFrm = this;
    });
    setWindowTitle(LangText(5832));
    openSharedLists();   // the lists its names come from, before anything lists an invoice
    // The declarations come before the panels, because bindField looks a field up by name and the
    // rules attach to fields that declareLines has created.
    declareHeader();
    declareLines();
    declareLineRules();
    declareProduceColumns();
    declareNotes();
    buildMonthPanel();
    buildHeaderPanel();
    buildBottomPanel();
    buildMenu();
    BtnSearch()->show();
}

TInvoiceFrm::~TInvoiceFrm()
{
    // A pointer is cleared just when it is this screen's own, so closing a second screen doesn't
    // unregister the first.
    if (InvoiceFrm == this)
        InvoiceFrm = nullptr;
    if (TpFrm == this)
        TpFrm = nullptr;
    // The base's datasets outlive this part of the screen: nothing they do may reach it.
    for (TTvADODataSet* rows : {&HQry(), &DQry()}) {
        rows->BeforeInsert = rows->OnNewRecord = rows->AfterPost = rows->AfterOpen = nullptr;
        // The rules captured this screen, so the change handler of every field goes, whether or
        // not a rule was put on it.
        for (int i = 0; i < rows->fieldCount(); ++i)
            rows->field(i).OnChange = nullptr;
    }
    HQry().AfterInsert = HQry().AfterDelete = nullptr;
}

void TInvoiceFrm::declareHeader()
{
    TTvADODataSet& h = HQry();
    h.CommandType = cmdStoredProc;
    h.CommandText = u"SP504sA_InvoiceH;1"_s;
    // With batch locking a post stays in the dataset until UpdateBatch sends it, which the
    // AfterPost handler from bindHeaderEvents does at once.
    h.setLockType(ltBatchOptimistic);
    // The lengths of Remarks (100) and Certificate (20) are repeated in writeHeaderRow; change
    // them in both places.
    AddFields(h, "UserCode:I UserSerial:I InvoiceNo:I ClientCode:I ADate:D ValueDate:D Ayear:I Total:F "
                 "TotalPacks:F Discount:F VAT:F Tax:F NetPayment:F DiscountPrecent:F Remarks:S100 Closed:B "
                 "PaymentMethodCode:I PaymentsNo:I Certificate:S20 AccountSerial:I CardType:I CoinCode:I Rate:F");
    // HQryNewRecord fills each of these except ClientCode, so the client is the one required value
    // a new invoice still waits for.
    for (const char16_t* required : {u"UserCode", u"InvoiceNo", u"ClientCode", u"ADate", u"Ayear", u"Total",
                                     u"TotalPacks", u"Discount", u"VAT", u"NetPayment", u"DiscountPrecent"})
        h.FieldByName(QString::fromUtf16(required)).setRequired();
    const std::pair<const char16_t*, int> labels[] = {
        {u"InvoiceNo", 5801}, {u"ClientCode", 5800}, {u"ADate", 5802}, {u"ValueDate", 5816}, {u"Ayear", 5802},
        {u"Total", 5809}, {u"TotalPacks", 5810}, {u"Discount", 5811}, {u"VAT", 5812}, {u"Tax", 5813},
        {u"NetPayment", 5814}, {u"DiscountPrecent", 5811}, {u"Remarks", 5808}, {u"PaymentMethodCode", 5817},
        {u"PaymentsNo", 5818}, {u"Certificate", 5819}, {u"AccountSerial", 5820}, {u"CoinCode", 5803},
        {u"Rate", 5804}};
    for (const auto& [field, text] : labels)
        h.FieldByName(QString::fromUtf16(field)).setDisplayLabel(LangText(text));
    for (const char16_t* money : kAmountsToPay)
        h.FieldByName(QString::fromUtf16(money)).setDisplayFormat(kMoneyFormat);
    h.FieldByName(u"NetPayment"_s).setDisplayFormat(kMoneyFormat);
    h.FieldByName(u"Rate"_s).setDisplayFormat(u"##0.0000"_s);
    // The lookup fields hold a name found through the row's code. They are changed by writing the
    // code, never the name, which is why the edits bound to them are read-only.
    h.addLookupField(u"LuClient"_s, ftWideString, 50, u"ClientCode"_s, m_data.ClientsQry, u"UserSerial"_s, u"Name"_s)
        .setDisplayLabel(LangText(5800));
    addPaymentLookups(h, m_data);
    h.addLookupField(u"LuCoin"_s, ftWideString, 50, u"CoinCode"_s, m_data.CoinsQry, u"Code"_s, u"Name"_s)
        .setDisplayLabel(LangText(5803));
    setHeaderKeyField(u"UserSerial"_s);

    // After a post these handlers compare @PMaster, the invoice whose lines are loaded, with the
    // header's UserSerial to decide whether the lines need loading again.
    bindHeaderEvents(*this, u"@PMaster"_s, [this] { HQryNewRecord(); }, [this] { loadLines(); });
    h.FieldByName(u"ClientCode"_s).OnChange = [this](TField&) { HQryClientCodeChange(); };
    // Whatever changes one of the five amounts, typing or CalcTotal, NetPayment is worked out
    // again.
    for (const char16_t* amount : kAmountsToPay)
        h.FieldByName(QString::fromUtf16(amount)).OnChange = [this](TField&) { CalcNet(); };
}

void TInvoiceFrm::declareLines()
{
    TTvADODataSet& d = DQry();
    d.CommandType = cmdStoredProc;
    d.CommandText = u"SP505s_InvoiceHD;1"_s;
    d.setLockType(ltBatchOptimistic);
    // The two parameters are declared once and keep their place; loadLines just gives them new
    // values before each load.
    d.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    d.addParam(u"@PMaster"_s, ftInteger, pdInput);
    AddFields(d, "UserCode:I UserSerial:I MasterSerial:I SendSerial:I SendNo:I SendDate:D ADate:D ExtNo:S50 "
                 "ProductCode:I Amount:F Weight:F BrutoPrice:F DiscountPercent:F DiscountValue:F Price:F Total:F "
                 "Net:F Length:I Packs:I AmountInPack:I Trols:I Cont:I AmountInCont:I FullPallet:B completion:B "
                 "SendHDSerial:I");
    // SendNo is required but gets no default in DQryNewRecord. The gross price and discount fields
    // of a new line are filled by the Price rule when Price is set to 0.
    for (const char16_t* required : {u"UserCode", u"MasterSerial", u"SendSerial", u"SendNo", u"ProductCode",
                                     u"Amount", u"Weight", u"BrutoPrice", u"DiscountPercent", u"DiscountValue",
                                     u"Price", u"Total", u"Net"})
        d.FieldByName(QString::fromUtf16(required)).setRequired();
    const std::pair<const char16_t*, int> labels[] = {
        {u"MasterSerial", 5801}, {u"SendSerial", 5840}, {u"SendNo", 5840}, {u"SendDate", 5841}, {u"ADate", 5841},
        {u"ExtNo", 5842}, {u"ProductCode", 5843}, {u"Amount", 5844}, {u"Weight", 5845}, {u"BrutoPrice", 5846},
        {u"DiscountPercent", 5847}, {u"DiscountValue", 5848}, {u"Price", 5849}, {u"Total", 5850}, {u"Net", 5861},
        {u"Length", 5852}, {u"Packs", 5853}, {u"AmountInPack", 5854}, {u"Trols", 5855}, {u"Cont", 5856},
        {u"AmountInCont", 5857}, {u"FullPallet", 5858}, {u"completion", 5851}};
    for (const auto& [field, text] : labels)
        d.FieldByName(QString::fromUtf16(field)).setDisplayLabel(LangText(text));
    d.addLookupField(u"LuProduct"_s, ftWideString, 40, u"ProductCode"_s, m_data.MarketersProductsQry,
                     u"UserSerial"_s, u"Name"_s)
        .setDisplayLabel(LangText(5843));
    // The key is empty on a new line until writeLine draws the next number for it.
    setLineKeyField(u"UserSerial"_s);
    d.OnNewRecord = [this](TDataSet&) { DQryNewRecord(); };
    d.AfterPost = [this](TDataSet&) { DQryAfterPost(); };
}

// Each rule runs when its field changes, whether the user or another rule changed it; the guards
// keep a rule from undoing the one that called it.
void TInvoiceFrm::declareLineRules()
{
    TTvADODataSet& d = DQry();
    // Wraps each body in rule(), so that a failure anywhere in a chain of rules clears the guards.
    // The body is moved into the handler and lives as long as the field keeps it.
    const auto on = [&](const char16_t* field, std::function<void()> body) {
        d.FieldByName(QString::fromUtf16(field)).OnChange = [this, body = std::move(body)](TField&) { rule(body); };
    };
    // A price belongs to its product, so another product clears the gross price, and through the
    // rules below the discount and the net price as well.
    on(u"ProductCode", [this] { DQry().FieldByName(u"BrutoPrice"_s).setValue(0.0); });
    // A gross price asks for the client's discount and hands it on. With weight 100, gross 5 and
    // 10 percent, DiscountValue becomes 0.5, Price 4.5 and Total 450.
    on(u"BrutoPrice", [this] {
        // Here the gross price was copied from a typed net price; looking up a discount now would
        // lower the price the user has just entered.
        if (PriceToBruto)
            return;
        TTvADODataSet& line = DQry();
        const double bruto = lineValue(u"BrutoPrice"_s);
        double percent = 0;
        // A gross price of 0 gets 0 percent without a database call. Otherwise the discount
        // depends on client, delivery day, product and price, as the line holds them at this
        // moment.
        if (bruto != 0)
            percent = CalcClientDiscount(connection(), userCode(), HQry().FieldByName(u"ClientCode"_s).asInteger(),
                                         line.FieldByName(u"SendDate"_s).asDateTime(),
                                         line.FieldByName(u"ProductCode"_s).asInteger(), bruto)
                          .percent;
        line.FieldByName(u"DiscountPercent"_s).setValue(percent);
    });
    on(u"DiscountPercent", [this] {
        // DiscountValue is an amount per unit of gross price, not per line: 10 percent of a gross
        // price of 5 is 0.5. The column is read-only for the user, hence setComputed.
        setComputed(u"DiscountValue"_s, lineValue(u"DiscountPercent"_s) / 100 * lineValue(u"BrutoPrice"_s));
    });
    on(u"DiscountValue", [this] {
        // DiscountToPrice keeps the Price rule from copying the net price over the gross one and
        // dropping the discount. KeepPrice keeps the Total rule from working the price out again
        // from the rounded total.
        DiscountToPrice = KeepPrice = true;
        DQry().FieldByName(u"Price"_s).setValue(lineValue(u"BrutoPrice"_s) - lineValue(u"DiscountValue"_s));
        DiscountToPrice = KeepPrice = false;
    });
    on(u"Price", [this] {
        TTvADODataSet& line = DQry();
        // A typed net price replaces the gross price and drops the discount.
        if (!DiscountToPrice) {
            // While the typed price is copied up, the BrutoPrice rule must stay quiet. Typing 4.2
            // leaves gross 4.2, discount 0 percent and discount value 0.
            PriceToBruto = true;
            line.FieldByName(u"BrutoPrice"_s).setValue(lineValue(u"Price"_s));
            // Zeroing the percentage runs the two discount rules, which write the same price back,
            // gross less 0. That nested change runs with DiscountToPrice set, so it does not come
            // round to this branch again.
            line.FieldByName(u"DiscountPercent"_s).setValue(0.0);
            PriceToBruto = false;
        }
        // When the price was derived from a typed total, that total must stand. With weight 3 and
        // total 10 the price is 3.333, and multiplying back would turn the total into 9.999.
        if (!TotalToPrice)
            line.FieldByName(u"Total"_s).setValue(round3((long double)lineValue(u"Weight"_s) * lineValue(u"Price"_s)));
    });
    // A typed total sets the price, and through the Price rule it also replaces the gross price
    // and drops the discount.
    on(u"Total", [this] {
        // Under KeepPrice the total itself was just derived from the price, so there is nothing to
        // carry back.
        if (KeepPrice)
            return;
        TotalToPrice = true;
        const double weight = lineValue(u"Weight"_s);
        // A line without weight has no price per unit: it gets 0 instead of a division by zero,
        // and the typed total stays because TotalToPrice is set.
        DQry().FieldByName(u"Price"_s).setValue(weight != 0 ? round3((long double)lineValue(u"Total"_s) / weight) : 0.0);
        TotalToPrice = false;
    });
    // The price stands: a corrected weight changes the total, never the gross price or discount.
    on(u"Weight", [this] {
        // Without this guard the Total rule would set the price again, and the Price rule would
        // then overwrite the gross price and clear the discount.
        KeepPrice = true;
        DQry().FieldByName(u"Total"_s).setValue(round3((long double)lineValue(u"Weight"_s) * lineValue(u"Price"_s)));
        KeepPrice = false;
    });
    for (const char16_t* flowers : {u"Amount", u"AmountInPack"})
        on(flowers, [this] {
            // Checked each time the rule runs, since the handlers are attached in the constructor
            // whatever kind of invoice the screen will show.
            if (CardType == 2)
                CalcFlowersWeight();
        });
}

// Runs one rule. Rules nest, each change calling the next, so an exception passes through several
// of these calls on its way out.
void TInvoiceFrm::rule(const std::function<void()>& body)
{
    try {
        body();
    } catch (...) {
        // The bodies reset their guards on the normal path alone. A guard left set by a failure
        // would silently switch rules off for each later edit.
        TotalToPrice = PriceToBruto = DiscountToPrice = KeepPrice = false;
        throw;
    }
}

// Writes a field the user may not edit: the read-only flag is lifted for the write, and the scope
// guard puts back its earlier state even when a rule started by the write throws.
void TInvoiceFrm::setComputed(const QString& fieldName, const QVariant& value)
{
    TField& f = DQry().FieldByName(fieldName);
    const bool readOnly = f.readOnly();
    f.setReadOnly(false);
    const auto restore = qScopeGuard([&] { f.setReadOnly(readOnly); });
    f.setValue(value);
}

double TInvoiceFrm::lineValue(const QString& fieldName)
{
    return DQry().FieldByName(fieldName).asFloat();
}

// Amount counts whole packs and AmountInPack what each one holds: 12 packs of 25 give a Weight of
// 300. Setting Weight runs its rule, so Total follows while the price stands.
void TInvoiceFrm::CalcFlowersWeight()
{
    // A fraction is rounded before multiplying, with halves going to the even number: 2.5 counts
    // as 2 packs.
    const double packs = RoundHalfEven(lineValue(u"Amount"_s));
    DQry().FieldByName(u"Weight"_s).setValue(packs * lineValue(u"AmountInPack"_s));
}

// The grid's columns as the constructor sets them; a flower screen swaps them through
// SetupFlowersColumns.
void TInvoiceFrm::declareProduceColumns()
{
    addLineColumn(u"SendNo"_s, 5840).width(70);
    addLineColumn(u"SendDate"_s, 5841).width(85).editMask(kDateEditMask);
    addLineColumn(u"ExtNo"_s, 5842).width(75);
    // The cell shows the looked-up name and cannot be typed in. Its button reaches
    // DGridEditButtonClick, which writes ProductCode instead.
    addLineColumn(u"LuProduct"_s, 5843).width(180).picker().readOnly();
    addLineColumn(u"Amount"_s, 5844).width(65);
    addLineColumn(u"Weight"_s, 5845).width(70);
    addLineColumn(u"BrutoPrice"_s, 5846).width(75);
    addLineColumn(u"DiscountPercent"_s, 5847).width(60);
    addLineColumn(u"DiscountValue"_s, 5848).width(70).readOnly();
    addLineColumn(u"Price"_s, 5849).width(75).displayMask(kLinePriceFormat);
    addLineColumn(u"Total"_s, 5850).width(90).displayMask(kLineTotalFormat);
    addLineColumn(u"completion"_s, 5851).width(75);
}

// Replaces the produce columns with the flower ones. Gross price and discount have no column here,
// so a flower line is priced through Price or Total, and the rules fill the hidden fields.
void TInvoiceFrm::SetupFlowersColumns()
{
    // Must come first, or the flower columns would be added after the produce ones.
    clearLineColumns();
    addLineColumn(u"SendNo"_s, 5840).width(50);
    addLineColumn(u"SendDate"_s, 5841).width(60).editMask(kDateEditMask);
    addLineColumn(u"ExtNo"_s, 5842).width(50);
    addLineColumn(u"LuProduct"_s, 5843).width(150).picker().readOnly();
    addLineColumn(u"Length"_s, 5852).width(50);
    addLineColumn(u"Amount"_s, 5844).width(50);
    addLineColumn(u"AmountInPack"_s, 5854).width(50);
    addLineColumn(u"Trols"_s, 5855).width(50);
    addLineColumn(u"Cont"_s, 5856).width(50);
    addLineColumn(u"AmountInCont"_s, 5857).width(50);
    addLineColumn(u"FullPallet"_s, 5858).width(50);
    addLineColumn(u"Weight"_s, 5859).width(50);
    addLineColumn(u"Price"_s, 5860).width(50).displayMask(kLinePriceFormat);
    addLineColumn(u"Total"_s, 5809).width(80).displayMask(kLineTotalFormat);
    // Lines already on show are loaded again for the new columns; before the first load there is
    // nothing to refresh.
    if (DQry().Active())
        reloadLines();
}

void TInvoiceFrm::buildMonthPanel()
{
    // The box gets its first date with signals blocked, so building the panel does not list a
    // month yet. FormCreate or a change of the box does that.
    const TMonthPanel month = addMonthPanel(*TPanel(), u"lblDateRange"_s, u"DateRange"_s, [this] { DateRangeChange(); });
    m_monthPanel = month.panel;
    m_dateRange = month.box;

    // The button belongs to the base's tool bar and is found by object name. It is used without a
    // check, so the base must keep that name.
    m_printBtn = TPanel()->findChild<QToolButton*>(u"PrintBtn"_s);
    m_printBtn->show();
    connect(m_printBtn, &QToolButton::clicked, this, [this] { runGuarded([this] { PrintBtnClick(); }); });
}

void TInvoiceFrm::buildHeaderPanel()
{
    QWidget* panel = HPanel();
    panel->setMinimumHeight(84);
    // Lifts the panel's height limit, so that with the fixed size policy the grid below decides
    // how tall it is.
    panel->setMaximumHeight(QWIDGETSIZE_MAX);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    m_edtClient = edit(panel, u"edtClient"_s, 260);
    m_edtInvoiceNo = edit(panel, u"edtInvoiceNo"_s, 90);
    m_aDate = edit(panel, u"ADate"_s, 95);
    m_aDate->setLayoutDirection(Qt::LeftToRight);
    m_btnDate = dayButton(panel, HQry(), connection());
    m_dbEdit3 = edit(panel, u"DBEdit3"_s, 130);
    m_dbEdit4 = edit(panel, u"DBEdit4"_s, 80);
    m_dbEdit4->setLayoutDirection(Qt::LeftToRight);
    m_lblAddSend = LinkLabel(panel, u"lblAddSend"_s, LangText(5805), LangText(5807), [this] { AddSendClick(); });
    m_lblAddCompletion =
        LinkLabel(panel, u"lblAddCompletion"_s, LangText(5806), LangText(5807), [this] { AddSendCompletionClick(); });
    // The client and the currency are chosen in a picker that writes their code; the text shown is
    // a lookup and cannot be typed.
    for (QLineEdit* picked : {m_edtClient, m_dbEdit3})
        picked->setReadOnly(true);
    OpenPickerOnEnter(*m_edtClient, [this] { edtClientDblClick(); });
    OpenPickerOnEnter(*m_dbEdit3, [this] { DBEdit3DblClick(); });
    m_edtClient->setToolTip(LangText(5826));
    m_dbEdit3->setToolTip(LangText(5827));

    TTvADODataSet& h = HQry();
    bindField(*m_edtClient, h, u"LuClient"_s);
    bindField(*m_edtInvoiceNo, h, u"InvoiceNo"_s);
    bindField(*m_aDate, h, u"ADate"_s);
    bindField(*m_dbEdit3, h, u"LuCoin"_s);
    bindField(*m_dbEdit4, h, u"Rate"_s);

    auto* date = new QHBoxLayout;
    date->setSpacing(2);
    date->addWidget(m_aDate);
    date->addWidget(m_btnDate);
    grid->addWidget(caption(panel, u"Label1"_s, 5800), 0, 0);
    grid->addWidget(m_edtClient, 0, 1);
    grid->addWidget(caption(panel, u"Label2"_s, 5801), 0, 2);
    grid->addWidget(m_edtInvoiceNo, 0, 3);
    grid->addWidget(caption(panel, u"Label3"_s, 5802), 0, 4);
    grid->addLayout(date, 0, 5);
    grid->addWidget(caption(panel, u"Label4"_s, 5803), 1, 0);
    grid->addWidget(m_dbEdit3, 1, 1, Qt::AlignLeading);
    grid->addWidget(caption(panel, u"Label5"_s, 5804), 1, 2);
    grid->addWidget(m_dbEdit4, 1, 3);
    auto* links = new QHBoxLayout;
    links->setSpacing(20);
    links->addWidget(m_lblAddSend);
    links->addWidget(m_lblAddCompletion);
    links->addStretch();
    // The links span the last three columns, and the empty last one takes up spare width so that
    // the edits keep their size.
    grid->addLayout(links, 1, 4, 1, 3);
    grid->setColumnStretch(6, 1);
}

void TInvoiceFrm::buildBottomPanel()
{
    QWidget* panel = BPanel();
    panel->setMinimumHeight(96);
    panel->setMaximumHeight(QWIDGETSIZE_MAX);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(8, 4, 8, 4);
    rows->setSpacing(4);

    m_edtRemarks = edit(panel, u"edtRemarks"_s, 200);
    // Total is a label rather than an edit because CalcTotal sums it from the lines.
    m_lblTotal = new QLabel(panel);
    m_lblTotal->setObjectName(u"lblTotal"_s);
    QFont bold = m_lblTotal->font();
    bold.setBold(true);
    m_lblTotal->setFont(bold);
    m_lblTotal->setMinimumWidth(90);
    m_edtTotalPacks = edit(panel, u"edtTotalPacks"_s, 80);
    m_edtDiscount = edit(panel, u"edtDiscount"_s, 80);
    m_edtVAT = edit(panel, u"edtVAT"_s, 80);
    m_edtTax = edit(panel, u"edtTax"_s, 80);
    m_edtNetPayment = edit(panel, u"edtNetPayment"_s, 100);
    // NetPayment is worked out by CalcNet, so it takes neither typing nor the focus.
    m_edtNetPayment->setReadOnly(true);
    m_edtNetPayment->setFocusPolicy(Qt::NoFocus);
    m_edtNetPayment->setFont(bold);

    TTvADODataSet& h = HQry();
    bindField(*m_edtRemarks, h, u"Remarks"_s);
    bindField(*m_lblTotal, h, u"Total"_s);
    bindField(*m_edtTotalPacks, h, u"TotalPacks"_s);
    bindField(*m_edtDiscount, h, u"Discount"_s);
    bindField(*m_edtVAT, h, u"VAT"_s);
    bindField(*m_edtTax, h, u"Tax"_s);
    bindField(*m_edtNetPayment, h, u"NetPayment"_s);

    auto* sums = new QHBoxLayout;
    sums->setSpacing(6);
    // Adds a caption, its control and a gap. The caption's parent is the panel itself, which is
    // why the payment box has its own version, inBox.
    const auto pair = [&](QBoxLayout& line, const QString& name, int text, QWidget* value) {
        line.addWidget(caption(panel, name, text));
        line.addWidget(value);
        line.addSpacing(10);
    };
    pair(*sums, u"Label6"_s, 5808, m_edtRemarks);
    sums->setStretchFactor(m_edtRemarks, 1);
    pair(*sums, u"Label7"_s, 5809, m_lblTotal);
    pair(*sums, u"Label8"_s, 5810, m_edtTotalPacks);
    pair(*sums, u"Label9"_s, 5811, m_edtDiscount);
    pair(*sums, u"Label10"_s, 5812, m_edtVAT);
    pair(*sums, u"Label11"_s, 5813, m_edtTax);
    pair(*sums, u"Label12"_s, 5814, m_edtNetPayment);
    rows->addLayout(sums);

    m_paymentBox = new QGroupBox(LangText(5815), panel);
    m_paymentBox->setObjectName(u"GroupBox1"_s);
    auto* payment = new QHBoxLayout(m_paymentBox);
    payment->setContentsMargins(8, 4, 8, 4);
    payment->setSpacing(6);
    m_edtValueDate = edit(m_paymentBox, u"edtValueDate"_s, 95);
    m_edtValueDate->setLayoutDirection(Qt::LeftToRight);
    m_edtPaymentMethod = edit(m_paymentBox, u"edtPaymentMethod"_s, 130);
    m_edtPaymentsNo = edit(m_paymentBox, u"edtPaymentsNo"_s, 50);
    m_edtCertificate = edit(m_paymentBox, u"edtCertificate"_s, 100);
    m_dbEdit2 = edit(m_paymentBox, u"DBEdit2"_s, 110);
    m_dbEdit2->setLayoutDirection(Qt::LeftToRight);
    m_label16 = LinkLabel(m_paymentBox, u"Label16"_s, LangText(5821), {}, [this] { Label16Click(); });
    for (QLineEdit* picked : {m_edtPaymentMethod, m_dbEdit2})
        picked->setReadOnly(true);
    OpenPickerOnEnter(*m_edtPaymentMethod, [this] { edtPaymentMethodDblClick(); });
    OpenPickerOnEnter(*m_dbEdit2, [this] { DBEdit2DblClick(); });
    m_edtPaymentMethod->setToolTip(LangText(5828));
    m_dbEdit2->setToolTip(LangText(5829));
    bindField(*m_edtValueDate, h, u"ValueDate"_s);
    bindField(*m_edtPaymentMethod, h, u"LuPaymentMethod"_s);
    bindField(*m_edtPaymentsNo, h, u"PaymentsNo"_s);
    bindField(*m_edtCertificate, h, u"Certificate"_s);
    bindField(*m_dbEdit2, h, u"LuAccount"_s);
    const auto inBox = [&](const QString& name, int text, QWidget* value) {
        payment->addWidget(caption(m_paymentBox, name, text));
        payment->addWidget(value);
        payment->addSpacing(10);
    };
    inBox(u"Label13"_s, 5816, m_edtValueDate);
    inBox(u"Label14"_s, 5817, m_edtPaymentMethod);
    inBox(u"Label15"_s, 5818, m_edtPaymentsNo);
    inBox(u"Label17"_s, 5819, m_edtCertificate);
    inBox(u"Label18"_s, 5820, m_dbEdit2);
    payment->addWidget(m_label16);
    payment->addStretch();
    rows->addWidget(m_paymentBox);
}

// Builds the context menu of the header panel. Commands run inside runGuarded, like the buttons
// and links.
void TInvoiceFrm::buildMenu()
{
    m_headerMenu = new QMenu(HPanel());
    m_headerMenu->setObjectName(u"PopupMenu1"_s);
    m_headerMenu->setLayoutDirection(layoutDirection());
    m_headerMenu->setToolTipsVisible(true);
    const auto item = [this](const QString& name, int text) {
        auto* action = m_headerMenu->addAction(LangText(text));
        action->setObjectName(name);
        return action;
    };
    const struct {
        QString name;
        int text;
        void (TInvoiceFrm::*handler)();
    } commands[] = {{u"MnuAddSend"_s, 5805, &TInvoiceFrm::AddSendClick},
                    {u"MnuPricesByProduct"_s, 5823, &TInvoiceFrm::PricesByProductClick},
                    {u"MnuPricesBySend"_s, 5824, &TInvoiceFrm::PricesBySendClick}};
    // The handler is copied into the lambda because the command table is gone when this method
    // returns.
    for (const auto& c : commands)
        connect(item(c.name, c.text), &QAction::triggered, this,
                [this, handler = c.handler] { runGuarded([this, handler] { (this->*handler)(); }); });
    QAction* clear = item(u"MnuClearSelection"_s, 5825);
    connect(clear, &QAction::triggered, this, [this] { runGuarded([this] { ClearSelectionClick(); }); });
    HPanel()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(HPanel(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_headerMenu->popup(HPanel()->mapToGlobal(at)); });
}

// --- creation ------------------------------------------------------------------------------

void TInvoiceFrm::openSharedLists()
{
    for (TTvADODataSet* list : {m_data.CoinsQry, m_data.ClientsQry, m_data.MarketersProductsQry,
                                m_data.PaymentMethodQry, m_data.BankAccountsQry})
        if (!list->Active())
            list->Open();
}

// Finishes the screen once its opener has set it up: guards and the remembered product are reset,
// the month is listed if need be, and the window is sized.
void TInvoiceFrm::FormCreate()
{
    TotalToPrice = PriceToBruto = DiscountToPrice = KeepPrice = false;
    LastProductCode = 0;
    openSharedLists();
    // An opener that set no month lists this one.
    if (!m_listed)
        reload();
    TTvBasicMasterDetailFrm::FormCreate();
    if (const QScreen* shown = screen()) {
        const QRect area = shown->availableGeometry();
        // Grows the window towards 1260 by 640 within the free screen area and never shrinks it. A
        // width of 900 becomes 1260 on a wide screen and 1024 where just 1024 is free.
        resize(std::max(width(), std::min(area.width(), 1260)), std::max(height(), std::min(area.height(), 640)));
    }
}

void TInvoiceFrm::changeEvent(QEvent* event)
{
    // The client list is shared, so other screens may have closed it while this one was in the
    // background. The client names need it open again on return.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_data.ClientsQry->Active())
        runGuarded([this] { m_data.ClientsQry->Open(); });
    TTvBasicMasterDetailFrm::changeEvent(event);
}

// --- the month and the search ----------------------------------------------------------------

void TInvoiceFrm::DateRangeChange()
{
    const QDate chosen = m_dateRange->date();
    // The box always holds the first of a month: that change lists it.
    if (chosen.day() != 1) {
        // Setting the first of the month fires this handler a second time, and that call does the
        // listing. Choosing 17 May sets 1 May and lists May once; without the return it would be
        // listed twice.
        m_dateRange->setDate(QDate(chosen.year(), chosen.month(), 1));
        return;
    }
    reload();
}

// Fetches clients and products afresh, so that names changed elsewhere show, and then lists the
// month in the box.
void TInvoiceFrm::reload()
{
    for (TTvADODataSet* list : {m_data.ClientsQry, m_data.MarketersProductsQry}) {
        list->Close();
        list->Open();
    }
    openMonth();
}

// Lists the invoices of the month in the box, replacing whatever the header showed, search results
// included.
void TInvoiceFrm::openMonth()
{
    TTvADODataSet& h = HQry();
    // The line goes first: its post runs CalcTotal, which can put the header into edit. Posting
    // the header second writes that new total too.
    if (DQry().isEditing())
        DQry().Post();
    if (h.isEditing())
        h.Post();
    const QDate first = m_dateRange->date();
    h.Close();
    // A search leaves its own procedure and parameters on the dataset, so both are set anew here.
    h.CommandText = u"SP504sA_InvoiceH;1"_s;
    h.clearParams();
    h.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    h.addParam(u"@PFromDate"_s, ftDateTime, pdInput, first.startOfDay());
    // The range runs from the first to the last day of the month, both at midnight: 1 to 29
    // February in a leap year.
    h.addParam(u"@PToDate"_s, ftDateTime, pdInput, QDate(first.year(), first.month(), first.daysInMonth()).startOfDay());
    h.addParam(u"@PCardType"_s, ftInteger, pdInput, CardType);
    // Tells FormCreate that a month has been asked for, so an opener that chose one is not
    // overruled or listed twice.
    m_listed = true;
    h.Open();
}

void TInvoiceFrm::leaveSearchMode()
{
    BtnSearch()->setChecked(false);
    m_monthPanel->show();
}

// Refresh also ends a search: the month box comes back and its month is listed.
void TInvoiceFrm::btnRetryClick()
{
    if (searchMode())
        leaveSearchMode();
    reload();
}

// The base handles the click first, and searchMode() then tells which way the button went.
// Switching it off returns to the month; switching it on asks for the search range.
void TInvoiceFrm::BtnSearchClick()
{
    TTvBasicMasterDetailFrm::BtnSearchClick();
    if (!searchMode()) {
        leaveSearchMode();
        reload();
        return;
    }
    TRangeFrm& range = EnsureRangeFrm();
    if (range.ShowModal({TRangeKind::DateRange, TRangeKind::DateRangeCheck, TRangeKind::Clients,
                         TRangeKind::MarketerProducts, TRangeKind::DocNo})
        != mrOk) {
        // Nothing was searched: the month stays listed.
        BtnSearch()->setChecked(false);
        // The month box has not been hidden at this point, so releasing the button is enough to
        // undo the click.
        return;
    }
    TTvADODataSet& h = HQry();
    if (DQry().isEditing())
        DQry().Post();
    if (h.isEditing())
        h.Post();
    // Hidden after the pending line and header are posted, so a post that fails leaves the month
    // box in view with the list it belongs to.
    m_monthPanel->hide();
    h.Close();
    h.CommandText = u"SP504sARange_InvoiceH;1"_s;
    h.clearParams();
    h.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // The tick of the date range goes along as a parameter of its own; the two days are sent
    // whether it is set or not.
    h.addParam(u"@PDateRange"_s, ftBoolean, pdInput, range.ChbDateRange()->isChecked());
    h.addParam(u"@PFromDate"_s, ftDateTime, pdInput, range.FromDate()->date().startOfDay());
    h.addParam(u"@PToDate"_s, ftDateTime, pdInput, range.ToDate()->date().startOfDay());
    h.addParam(u"@PClients"_s, ftString, pdInput, range.ClientsCodes, 4000);
    h.addParam(u"@PProducts"_s, ftString, pdInput, range.MarketerProductsCodes, 4000);
    h.addParam(u"@PCardType"_s, ftInteger, pdInput, CardType);
    h.addParam(u"@PDocNo"_s, ftString, pdInput, range.edtDocNo()->text().trimmed(), 50);
    h.Open();
}

// --- the header --------------------------------------------------------------------------------

void TInvoiceFrm::HQryAfterScroll()
{
    TTvBasicMasterDetailFrm::HQryAfterScroll();
    TTvADODataSet& h = HQry();
    // A new invoice has no client yet, so the client list is left where it stands.
    if (h.State() != dsInsert && !h.IsEmpty()) {
        TTvADODataSet& clients = *m_data.ClientsQry;
        if (!clients.Active())
            clients.Open();
        clients.Locate(u"UserSerial"_s, h.FieldByName(u"ClientCode"_s).value());
    }
    loadLines();
}

void TInvoiceFrm::loadLines()
{
    const TTvADODataSet& h = HQry();
    const bool saved = h.Active() && !h.IsEmpty() && h.State() != dsInsert;
    DQry().ParamByName(u"@PUser"_s).setValue(userCode());
    // A new or absent invoice asks for the lines of key 0. After its first write, under 812 for
    // example, AfterPost finds 0 differs from 812 and loads the lines again.
    DQry().ParamByName(u"@PMaster"_s).setValue(saved ? h.FieldByName(u"UserSerial"_s).value() : QVariant(0));
    reloadLines();
}

void TInvoiceFrm::HQryNewRecord()
{
    TTvADODataSet& h = HQry();
    // Taken once, so that the invoice day, the value date and the year agree even if midnight
    // passes meanwhile.
    const QDateTime today = QDate::currentDate().startOfDay();
    h.FieldByName(u"UserCode"_s).setValue(userCode());
    h.FieldByName(u"Closed"_s).setValue(false);
    h.FieldByName(u"Ayear"_s).setValue(today.date().year());
    h.FieldByName(u"ADate"_s).setValue(today);
    h.FieldByName(u"InvoiceNo"_s).setValue(0);
    for (const char16_t* zero : {u"TotalPacks", u"Total", u"VAT", u"Discount", u"DiscountPrecent", u"NetPayment", u"Tax"})
        h.FieldByName(QString::fromUtf16(zero)).setValue(0.0);
    const TTvADODataSet& accounts = *m_data.BankAccountsQry;
    // The default account is the one the shared bank list stands on, or 0 when that list is closed
    // or empty.
    h.FieldByName(u"AccountSerial"_s)
        .setValue(accounts.Active() && !accounts.IsEmpty() ? accounts.FieldByName(u"UserSerial"_s).asInteger() : 0);
    h.FieldByName(u"PaymentsNo"_s).setValue(1);
    h.FieldByName(u"PaymentMethodCode"_s).setValue(1);
    h.FieldByName(u"ValueDate"_s).setValue(today);
    // Keeps the new invoice among those this screen lists, since openMonth and the search ask for
    // the same CardType.
    h.FieldByName(u"CardType"_s).setValue(CardType);
    h.FieldByName(u"CoinCode"_s).setValue(1);
    h.FieldByName(u"Rate"_s).setValue(1.0);
}

// The client is fixed once the invoice has lines: only the client goes back, what else was typed
// in the header stays.
void TInvoiceFrm::HQryClientCodeChange()
{
    TTvADODataSet& h = HQry();
    // A new invoice is in insert state, so its client may change freely; so may that of a saved
    // invoice without lines.
    if (h.State() != dsEdit || !DQry().Active() || DQry().IsEmpty())
        return;
    TField& client = h.FieldByName(u"ClientCode"_s);
    const QVariant old = client.oldValue();
    // Putting the old client back below fires this handler again. The values are then equal and it
    // ends here, without a second message.
    if (client.value() == old)
        return;
    ShowMessage(LangText(5831));
    client.setValue(old);
}

// Takes the other four amounts off Total: 1000 with packs 50, VAT 170, discount 30 and tax 20
// leaves 730. An amount added to this sum must also join kAmountsToPay, or changing it would not
// rerun the sum.
void TInvoiceFrm::CalcNet()
{
    TTvADODataSet& h = HQry();
    // NetPayment can be written just while the row is being edited or inserted.
    if (!h.isEditing())
        return;
    const auto amount = [&](const char16_t* name) { return h.FieldByName(QString::fromUtf16(name)).asFloat(); };
    h.FieldByName(u"NetPayment"_s)
        .setValue(amount(u"Total") - amount(u"TotalPacks") - amount(u"VAT") - amount(u"Discount") - amount(u"Tax"));
}

// Sums the loaded lines into the header, so after a command that changes lines in the database
// loadLines must run first. The header is left in edit; a later post writes the total.
void TInvoiceFrm::CalcTotal()
{
    TTvADODataSet& h = HQry();
    if (!h.Active() || h.IsEmpty() || !DQry().Active())
        return;
    // Summed on a copy: the grid and its current line stay where they are.
    const double total = round3(SumFloatField(DQry(), u"Total"_s));
    // A header already in edit or insert keeps its state and whatever was typed in it.
    if (h.State() == dsBrowse)
        h.Edit();
    // Total is one of the watched amounts, so this write also runs CalcNet.
    h.FieldByName(u"Total"_s).setValue(total);
}

// --- pickers ----------------------------------------------------------------------------------

void TInvoiceFrm::edtClientDblClick()
{
    // The picker writes ClientCode, so its change handler still has the last word: on an invoice
    // with lines the old client returns.
    if (!ReadOnlyUser && HQry().Active())
        PickActive(connection(), m_edtClient, *m_data.ClientsQry, 5826, HQry(), u"ClientCode"_s, u"UserSerial"_s);
}

void TInvoiceFrm::DBEdit3DblClick()
{
    if (!ReadOnlyUser && HQry().Active())
        PickCode(connection(), m_dbEdit3, *m_data.CoinsQry, 5827, HQry(), u"CoinCode"_s);
}

void TInvoiceFrm::edtPaymentMethodDblClick()
{
    if (!ReadOnlyUser && HQry().Active())
        PickCode(connection(), m_edtPaymentMethod, *m_data.PaymentMethodQry, 5828, HQry(), u"PaymentMethodCode"_s);
}

void TInvoiceFrm::DBEdit2DblClick()
{
    if (!ReadOnlyUser && HQry().Active())
        PickCode(connection(), m_dbEdit2, *m_data.BankAccountsQry, 5829, HQry(), u"AccountSerial"_s, u"UserSerial"_s);
}

void TInvoiceFrm::DGridEditButtonClick()
{
    TTvBasicMasterDetailFrm::DGridEditButtonClick();   // the calendar of the date columns
    if (!DQry().Active() || ReadOnlyUser)
        return;
    const auto* model = qobject_cast<const TDataSetModel*>(DGrid()->model());
    // Without the expected grid model there is no field to ask about, and the click does nothing
    // more than the base did.
    const TField* f = model ? model->fieldAt(DGrid()->currentIndex().column()) : nullptr;
    if (f && f->fieldName() == u"LuProduct"_s)
        pickProduct();
}

// Offers the active products of the marketer the invoice's client belongs to, and writes the
// chosen one's key into the line. That change runs the ProductCode rule, which clears the price.
void TInvoiceFrm::pickProduct()
{
    TTvADODataSet& clients = *m_data.ClientsQry;
    TTvADODataSet& products = *m_data.MarketersProductsQry;
    for (TTvADODataSet* list : {&clients, &products})
        if (!list->Active())
            list->Open();
    const QVariant client = HQry().FieldByName(u"ClientCode"_s).value();
    if (clients.IsEmpty() || clients.FieldByName(u"UserSerial"_s).value() != client)
        clients.Locate(u"UserSerial"_s, client);
    // A client that isn't found gives 0, so the filter then asks for marketer 0.
    const int marketer = clients.Lookup(u"UserSerial"_s, client, u"MarketerCode"_s).toInt();
    TDataSet offered;
    // The filter goes on a clone, because filtering the shared list would hide products from the
    // LuProduct names and from other screens.
    offered.Clone(products, ltReadOnly);
    offered.setFilter(u"MarketerCode = %1 AND Active = 1"_s.arg(marketer));
    offered.setFiltered(true);
    PickCode(connection(), DGrid(), offered, 5830, DQry(), u"ProductCode"_s, u"UserSerial"_s);
}

void TInvoiceFrm::ClearSelectionClick()
{
    DGrid()->clearSelection();
}

// --- lines ------------------------------------------------------------------------------------

void TInvoiceFrm::DQryNewRecord()
{
    TTvADODataSet& d = DQry();
    d.FieldByName(u"UserCode"_s).setValue(userCode());
    d.FieldByName(u"MasterSerial"_s).setValue(HQry().FieldByName(u"UserSerial"_s).value());
    d.FieldByName(u"SendSerial"_s).setValue(0);
    d.FieldByName(u"completion"_s).setValue(false);
    d.FieldByName(u"Net"_s).setValue(0.0);
    // The next line starts with the product of the last line written. It is set before the zeros
    // below because it runs the ProductCode rule.
    if (LastProductCode != 0)
        d.FieldByName(u"ProductCode"_s).setValue(LastProductCode);
    for (const char16_t* zero : {u"Weight", u"Amount", u"Price", u"Total"})
        d.FieldByName(QString::fromUtf16(zero)).setValue(0.0);
}

// The line is sent to the database before the header's total is worked out, so a failed write
// leaves that total as it was.
void TInvoiceFrm::DQryAfterPost()
{
    DQry().UpdateBatch();
    CalcTotal();
}

void TInvoiceFrm::DQryAfterDelete()
{
    TTvBasicMasterDetailFrm::DQryAfterDelete();
    DQry().UpdateBatch();
    // While the whole invoice is being deleted, a new total would put the header into edit in the
    // middle of its own deletion.
    if (!m_deletingInvoice)
        CalcTotal();
}

void TInvoiceFrm::HQryBeforeDelete()
{
    m_deletingInvoice = true;
    // The flag is cleared even when the base throws, or later line deletions would no longer
    // update the total.
    const auto done = qScopeGuard([this] { m_deletingInvoice = false; });
    TTvBasicMasterDetailFrm::HQryBeforeDelete();
}

// --- writes -----------------------------------------------------------------------------------

void TInvoiceFrm::writeHeader(TTvADODataSet& header, bool inserting)
{
    // The invoice's calendar day, whatever time the control left on it.
    TField& day = header.FieldByName(u"ADate"_s);
    if (!day.isNull())
        day.setValue(dayOf(day));
    if (inserting) {
        m_data.GetNextUserSerial(header, u"InvoiceH"_s, u"UserSerial"_s);
        InsertHeader();
    } else {
        UpdateHeader();
    }
}

void TInvoiceFrm::removeHeader(TTvADODataSet&)
{
    DeleteHeader();
}

// Fills the parameters shared by the insert and update procedures. Dates go through dayOf, so an
// empty value date is sent as no value.
void TInvoiceFrm::writeHeaderRow(const QString& procedure, bool inserting)
{
    const TTvADODataSet& h = HQry();
    TRowWriter w(connection(), procedure, HQry());
    w.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .field(u"@PInvoiceNo"_s, u"InvoiceNo"_s, ftInteger)
        .field(u"@PClientCode"_s, u"ClientCode"_s, ftInteger)
        .value(u"@PADate"_s, ftDateTime, dayOf(h.FieldByName(u"ADate"_s)))
        .value(u"@PValueDate"_s, ftDateTime, dayOf(h.FieldByName(u"ValueDate"_s)))
        .field(u"@PAYear"_s, u"Ayear"_s, ftInteger)
        .field(u"@PTotal"_s, u"Total"_s, ftFloat)
        .field(u"@PDiscount"_s, u"Discount"_s, ftFloat)
        .field(u"@PDiscountPrecent"_s, u"DiscountPrecent"_s, ftFloat)
        .field(u"@PTotalPacks"_s, u"TotalPacks"_s, ftFloat)
        .field(u"@PVAT"_s, u"VAT"_s, ftFloat)
        .field(u"@PNetPayment"_s, u"NetPayment"_s, ftFloat)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftString, 100)
        .field(u"@PClosed"_s, u"Closed"_s, ftBoolean)
        .field(u"@PPaymentMethodCode"_s, u"PaymentMethodCode"_s, ftInteger)
        .field(u"@PCertificate"_s, u"Certificate"_s, ftString, 20)
        .field(u"@PPaymentsNo"_s, u"PaymentsNo"_s, ftInteger)
        .field(u"@PAccountSerial"_s, u"AccountSerial"_s, ftInteger)
        .field(u"@PTax"_s, u"Tax"_s, ftFloat);
    // The update call does not send CardType: an invoice keeps the kind it was first written with.
    if (inserting)
        w.field(u"@PCardType"_s, u"CardType"_s, ftInteger);
    w.field(u"@PCoin"_s, u"CoinCode"_s, ftInteger).field(u"@PRate"_s, u"Rate"_s, ftFloat);
    w.exec();
}

void TInvoiceFrm::InsertHeader()
{
    writeHeaderRow(u"SP504iB_InvoiceH;1"_s, true);
}

void TInvoiceFrm::UpdateHeader()
{
    writeHeaderRow(u"SP504uB_InvoiceH;1"_s, false);
}

void TInvoiceFrm::DeleteHeader()
{
    TRowWriter w(connection(), u"SP504d_InvoiceH;1"_s, HQry());
    w.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    w.exec();
}

// Writes one posted line and remembers its product, after an update as well as an insert, for the
// next new line.
void TInvoiceFrm::writeLine(TTvADODataSet& line, bool inserting)
{
    LastProductCode = line.FieldByName(u"ProductCode"_s).asInteger();
    if (!inserting) {
        UpdateLine();
        return;
    }
    m_data.GetNextUserSerial(line, u"InvoiceHD"_s, u"UserSerial"_s);
    // Set again just before writing, because a line begun under a header without a number could
    // not know its master's key.
    line.FieldByName(u"MasterSerial"_s).setValue(HQry().FieldByName(u"UserSerial"_s).value());
    InsertLine();
}

void TInvoiceFrm::removeLine(TTvADODataSet&)
{
    DeleteLine();
}

// Insert and update take the same parameters here, so a field added to the lines is added once for
// both.
void TInvoiceFrm::writeLineRow(const QString& procedure)
{
    TRowWriter w(connection(), procedure, DQry());
    w.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .field(u"@PMasterSerial"_s, u"MasterSerial"_s, ftInteger)
        .field(u"@PSendSerial"_s, u"SendSerial"_s, ftInteger)
        .field(u"@PSendNo"_s, u"SendNo"_s, ftInteger)
        .field(u"@PProductCode"_s, u"ProductCode"_s, ftInteger)
        .field(u"@PAmount"_s, u"Amount"_s, ftFloat)
        .field(u"@PWeight"_s, u"Weight"_s, ftFloat)
        .field(u"@PPrice"_s, u"Price"_s, ftFloat)
        .field(u"@PTotal"_s, u"Total"_s, ftFloat)
        .field(u"@PNet"_s, u"Net"_s, ftFloat)
        .value(u"@PSendDate"_s, ftDateTime, dayOf(DQry().FieldByName(u"SendDate"_s)))
        .field(u"@PFullPallet"_s, u"FullPallet"_s, ftBoolean)
        .field(u"@PLength"_s, u"Length"_s, ftInteger)
        .field(u"@PPacks"_s, u"Packs"_s, ftInteger)
        .field(u"@PAmountInPack"_s, u"AmountInPack"_s, ftInteger)
        .field(u"@PTrols"_s, u"Trols"_s, ftInteger)
        .field(u"@PCont"_s, u"Cont"_s, ftInteger)
        .field(u"@PAmountInCont"_s, u"AmountInCont"_s, ftInteger)
        .field(u"@PCompletion"_s, u"completion"_s, ftBoolean)
        .field(u"@BrutoPrice"_s, u"BrutoPrice"_s, ftFloat)
        .field(u"@DiscountPercent"_s, u"DiscountPercent"_s, ftFloat)
        .field(u"@DiscountValue"_s, u"DiscountValue"_s, ftFloat);
    w.exec();
}

void TInvoiceFrm::InsertLine()
{
    writeLineRow(u"SP505i_InvoiceHD;1"_s);
}

void TInvoiceFrm::UpdateLine()
{
    writeLineRow(u"SP505u_InvoiceHD;1"_s);
}

void TInvoiceFrm::DeleteLine()
{
    TRowWriter w(connection(), u"SP505D_InvoiceHD;1"_s, DQry());
    w.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    w.exec();
}

// --- delivery notes, prices and payments --------------------------------------------------------

bool TInvoiceFrm::postInvoice()
{
    if (DQry().isEditing())
        DQry().Post();
    TTvADODataSet& h = HQry();
    if (h.isEditing())
        h.Post();
    return h.Active() && !h.IsEmpty();
}

// Both lists declare the same five fields, which lets chooseNotes show either of them.
void TInvoiceFrm::declareNotes()
{
    const std::pair<TTvADODataSet*, QString> lists[] = {{&OpenSendsQry, u"SPL_GetOpenSendA;1"_s},
                                                        {&OpenSendCompletionQry, u"SPL_GetOpenSendCompletion;1"_s}};
    for (const auto& [notes, procedure] : lists) {
        notes->CommandType = cmdStoredProc;
        notes->CommandText = procedure;
        AddFields(*notes, "UserSerial:I SendNo:I ADate:D ExtNo:S50 LuFamily:S200");
    }
}

// Loads the notes for the current invoice's client and card type. It reads the header row, so the
// callers run postInvoice first.
void TInvoiceFrm::openNotes(TTvADODataSet& notes, const QDate& from, const QDate& to)
{
    const TTvADODataSet& h = HQry();
    notes.Close();
    notes.setDetachedConnection(&connection());
    notes.clearParams();
    notes.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    notes.addParam(u"@PClientCode"_s, ftInteger, pdInput, h.FieldByName(u"ClientCode"_s).value());
    notes.addParam(u"@PCardType"_s, ftInteger, pdInput, h.FieldByName(u"CardType"_s).value());
    // Without a valid first day no range is sent. That is how AddSendClick calls it; the
    // completion command passes both days.
    if (from.isValid()) {
        notes.addParam(u"@PFromDate"_s, ftDateTime, pdInput, from.startOfDay());
        notes.addParam(u"@PToDate"_s, ftDateTime, pdInput, to.startOfDay());
    }
    notes.Open();
}

// Returns nothing when the user cancels, an empty text when OK was pressed with no note ticked,
// and otherwise the keys separated by commas.
std::optional<QString> TInvoiceFrm::chooseNotes(TTvADODataSet& notes)
{
    TSelectFrm& picker = TSelectFrm::instance();
    picker.clb1()->clear();
    picker.addItem(LangText(956), true);
    const auto text = [&](const char16_t* name) { return notes.FieldByName(QString::fromUtf16(name)).displayText(); };
    for (notes.First(); !notes.Eof(); notes.Next())
        picker.addItem(text(u"SendNo") + u"  "_s + text(u"ADate") + u", ("_s + text(u"ExtNo") + u")  "_s
                       + text(u"LuFamily"));
    if (picker.ShowModal() != mrOk)
        return std::nullopt;
    // Item i stands for row i, "הכל" for every row.
    const bool all = picker.isChecked(0);
    QStringList keys;
    // Counts in step with the rows, starting after the item for all notes. With keys 101, 102, 103
    // and items 1 and 3 ticked the result is "101,103".
    int item = 1;
    for (notes.First(); !notes.Eof(); notes.Next(), ++item)
        if (all || picker.isChecked(item))
            keys << notes.FieldByName(u"UserSerial"_s).asString();
    return keys.join(u',');
}

// Prepares the shared stored procedure and returns it without running it, so the caller can add
// parameters of its own. Clearing it first removes what an earlier use left behind.
TTvADOStoredProc& TInvoiceFrm::addNotesCall(const QString& procedure, const QString& list, int listSize, int tooLong)
{
    // A cut list would add other notes than those chosen: a longer one is refused whole.
    if (list.size() > listSize)
        throw TDbError(LangText(tooLong));
    TTvADOStoredProc& sp = *m_data.SP1;
    sp.Close();
    sp.clearParams();
    sp.CommandText = procedure;
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PSendList"_s, ftString, pdInput, list, listSize);
    sp.addParam(u"@PInvoiceSerial"_s, ftInteger, pdInput, HQry().FieldByName(u"UserSerial"_s).value());
    return sp;
}

void TInvoiceFrm::AddSendClick()
{
    if (ReadOnlyUser || !postInvoice())
        return;
    openNotes(OpenSendsQry);
    const std::optional<QString> chosen = chooseNotes(OpenSendsQry);
    if (!chosen)
        return;
    // OK with nothing ticked calls no procedure; the total is still worked out again below.
    if (!chosen->isEmpty()) {
        addNotesCall(u"SPL_AddSendToInvoice;1"_s, *chosen, kSendListSize, 5876).ExecProc();
        // The procedure changed the lines in the database, so they are loaded again before
        // CalcTotal sums them.
        loadLines();
    }
    CalcTotal();
}

// Adds notes of a chosen range of days, either the whole range or those ticked in a list,
// depending on the kind picked in the range dialog.
void TInvoiceFrm::AddSendCompletionClick()
{
    if (ReadOnlyUser || !postInvoice())
        return;
    TRangeFrm& range = EnsureRangeFrm();
    QComboBox& kinds = *range.CMBOpType();
    // The dialog keeps the user's last choice while this command filled it last.
    if (range.LastCaller != u"Compition1"_s) {
        range.LastCaller = u"Compition1"_s;
        kinds.clear();
        kinds.addItems({LangText(5874), LangText(5875)});
        // Preselects the second kind, the one that lists the notes to choose from.
        kinds.setCurrentIndex(1);
    }
    if (range.ShowModal({TRangeKind::DateRange, TRangeKind::OpType}) != mrOk)
        return;
    const QDate from = range.FromDate()->date();
    const QDate to = range.ToDate()->date();
    QString chosen = u"-1"_s;   // every note of the range
    if (kinds.currentIndex() == 1) {
        openNotes(OpenSendCompletionQry, from, to);
        // Cancelling the list and ticking nothing both give an empty text, so both end below with
        // the invoice unchanged.
        chosen = chooseNotes(OpenSendCompletionQry).value_or(QString());
    }
    if (chosen.isEmpty())
        return;
    TTvADOStoredProc& sp = addNotesCall(u"SPL_AddSendToInvoiceCompletion;1"_s, chosen, kCompletionListSize, 5877);
    sp.addParam(u"@PFromDate"_s, ftDateTime, pdInput, from.startOfDay());
    sp.addParam(u"@PToDate"_s, ftDateTime, pdInput, to.startOfDay());
    sp.ExecProc();
    loadLines();
    CalcTotal();
}

// Opens the price screen on the saved invoice. The lines are loaded again and summed after OK
// alone; any other way out leaves them as they are shown.
void TInvoiceFrm::openPrices(int qryType)
{
    if (ReadOnlyUser || !postInvoice())
        return;
    TInvoiceAsist1Frm* prices =
        TInvoiceAsist1Frm::CreateForDocument(this, 1, qryType, HQry().FieldByName(u"UserSerial"_s).asInteger());
    if (prices->ShowModal() != mrOk)
        return;
    loadLines();
    CalcTotal();
}

void TInvoiceFrm::PricesByProductClick()
{
    openPrices(kPerProduct);
}

void TInvoiceFrm::PricesBySendClick()
{
    openPrices(kPerSendAndProduct);
}

// Enters the invoice's payments from the saved header. The pending edits are posted first, so that
// NetPayment includes the latest line and amounts.
void TInvoiceFrm::Label16Click()
{
    if (!postInvoice())
        return;
    TTvADODataSet& h = HQry();
    TInvoicePaymentsPlan plan;
    plan.source = 2;
    plan.header = &h;
    plan.paymentMethodControl = m_edtPaymentMethod;
    plan.valueDateControl = m_edtValueDate;
    // The whole net payment on the first line: the user spreads it over the others. The new
    // line takes the rest of the invoice's values from the payments screen itself.
    plan.fillLine = [&h](TDataSet& line, int number) {
        // Lines are numbered from 1: with a net payment of 900 and three payments they start as
        // 900, 0 and 0, so their sum is right from the start.
        line.FieldByName(u"TotMoney"_s).setValue(number == 1 ? h.FieldByName(u"NetPayment"_s).asFloat() : 0.0);
        line.FieldByName(u"ValueDate"_s).setValue(h.FieldByName(u"ValueDate"_s).value());
        // Remarks may hold 100 characters; the subject takes the first 20.
        line.FieldByName(u"PaymentSubject"_s).setValue(h.FieldByName(u"Remarks"_s).asString().left(20));
    };
    EnterInvoicePayments(m_data, plan, this);
}

// --- the printout ------------------------------------------------------------------------------

void TInvoiceFrm::PrintBtnClick()
{
    // What the user sees is what prints: a pending line and header are written first.
    if (!postInvoice())
        return;
    TTvADODataSet& h = HQry();
    // An existing report window is used again; a new one is made just when there is none.
    TInvoiceRFrm& report = InvoiceRFrm ? *InvoiceRFrm : *new TInvoiceRFrm(m_data);
    TTvADODataSet& rows = report.Qry1;
    // Closed before the parameters change, so the report reads this invoice's rows and not those
    // of the one printed before.
    rows.Close();
    rows.ParamByName(u"@PUser"_s).setValue(userCode());
    rows.ParamByName(u"@PMaster"_s).setValue(h.FieldByName(u"UserSerial"_s).value());
    rows.Open();
    report.Preview();
}
