/*
 * Shows the lines of one bank account, read for the account and date chosen in a panel above the
 * grid, and lets the user add, edit, re-sign and delete them. A change of account or date goes
 * through load(), which reopens Qry1() and remembers the pair in m_loadedAccount and m_loadedDate;
 * new lines take their account from there, and a failed load puts the controls back to it. A
 * posted line gets its sign in beforePost and is sent to a stored procedure by writeLine. The
 * lists behind the lookups and the account chooser belong to the shared TData, so opening or
 * closing them here affects its other users.
 */
#include "bankdiaryfrm.h"
#include "bankicons.h"

#include "staff_finance/listscreens.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/gridutils.h"
#include "framework/ui/icons.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"
#include "framework/utils/dateparts.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TBankDiaryFrm* BankDiaryFrm = nullptr;

namespace {
constexpr int kDefaultPaymentMethod = 3;   // a bank transfer
// The payment source a new line starts with. The same codes fill the Source field of AllPayersQry,
// by which pickPayer narrows its list.
constexpr int kSuppliers = 1;
} // namespace

// Null and zero give an invalid QColor, which stands for no colour of its own. An amount of
// -120.50 is red and 75 is blue.
QColor BankAmountColour(const QVariant& amount)
{
    if (amount.isNull() || amount.toDouble() == 0)
        return {};
    return amount.toDouble() < 0 ? QColor(Qt::red) : QColor(Qt::blue);
}

// The constructor builds controls and declares fields but opens no query; the reading starts in
// FormCreate.
TBankDiaryFrm::TBankDiaryFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"BankDiaryFrm"_s, parent), m_data(data)
{
    BankDiaryFrm = this;
    DestroyOnClose = true;
    setWindowTitle(MessageText(260));
    resize(1180, 600);
    buildPanel();
    declareLines();
}

TBankDiaryFrm::~TBankDiaryFrm()
{
    if (BankDiaryFrm == this)
        BankDiaryFrm = nullptr;
}

// --- making the window -----------------------------------------------------------------

void TBankDiaryFrm::buildPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(u"Panel2"_s);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 2, 8, 4);
    auto* lblDate = new QLabel(MessageText(5701), panel);
    lblDate->setObjectName(u"lblDate"_s);
    // The date starts at the first of the current month: a window made on 17 May shows 1 May. It
    // is set before the signals are connected below, so it starts no load.
    m_cmbDate = new QDateEdit(FirstDayOfMonth(QDate::currentDate()), panel);
    SetUpDateEdit(*m_cmbDate, u"cmbDate"_s);
    auto* lblAccount = new QLabel(MessageText(5702), panel);
    lblAccount->setObjectName(u"lblAccount"_s);
    m_cmbAccount = new TLookupCombo(panel);
    m_cmbAccount->setObjectName(u"cmbAccount"_s);
    m_cmbAccount->setMinimumWidth(170);
    m_cmbAccount->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The chooser shows AccountNo, but its key value is UserSerial, and that is what load() passes
    // as @PAccount.
    m_cmbAccount->setListSource(m_data.BankAccountsQry, u"UserSerial"_s, u"AccountNo"_s);
    lblDate->setBuddy(m_cmbDate);
    lblAccount->setBuddy(m_cmbAccount);

    m_rgAddAs = new QGroupBox(MessageText(5703), panel);
    m_rgAddAs->setObjectName(u"rgAddAs"_s);
    auto* kinds = new QHBoxLayout(m_rgAddAs);
    kinds->setContentsMargins(8, 0, 8, 2);
    m_rbPayment = new QRadioButton(MessageText(5704), m_rgAddAs);
    m_rbPayment->setObjectName(u"rbPayment"_s);
    // With payment as the starting choice, a new line's amount is made negative in beforePost
    // unless the user switches to receipt.
    m_rbPayment->setChecked(true);
    m_rbReceipt = new QRadioButton(MessageText(5705), m_rgAddAs);
    m_rbReceipt->setObjectName(u"rbReceipt"_s);
    kinds->addWidget(m_rbPayment);
    kinds->addWidget(m_rbReceipt);

    m_btnAdd = new QPushButton(vornIcon(VornIcon::Insert), MessageText(5706), panel);
    m_btnAdd->setObjectName(u"btnAdd"_s);
    m_btnChangeSign = new QPushButton(changeSignIcon(), MessageText(5707), panel);
    m_btnChangeSign->setObjectName(u"btnChangeSign"_s);
    m_btnChangeSign->setToolTip(MessageText(5708));
    for (QPushButton* button : {m_btnAdd, m_btnChangeSign})
        button->setIconSize(QSize(20, 20));

    row->addWidget(lblDate);
    row->addWidget(m_cmbDate);
    row->addSpacing(24);
    row->addWidget(lblAccount);
    row->addWidget(m_cmbAccount);
    row->addSpacing(24);
    row->addWidget(m_rgAddAs);
    row->addWidget(m_btnAdd);
    row->addSpacing(12);
    row->addWidget(m_btnChangeSign);
    row->addStretch();
    // The base form's layout has to be a vertical box, since the cast is not checked. Index 1
    // makes the panel the second item from the top.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, panel);

    // load() rethrows its errors, so each handler runs inside runGuarded and not directly under
    // Qt's signal delivery, which is not made to carry exceptions.
    connect(m_cmbAccount, &TLookupCombo::keyValueChanged, this, [this] { runGuarded([this] { cmbAccountChange(); }); });
    connect(m_cmbDate, &QDateEdit::dateChanged, this, [this] { runGuarded([this] { cmbDateChange(); }); });
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { runGuarded([this] { btnAddClick(); }); });
    connect(m_btnChangeSign, &QPushButton::clicked, this, [this] { runGuarded([this] { btnChangeSignClick(); }); });
}

void TBankDiaryFrm::declareLines()
{
    setListProcedure(u"SP42s_BankDiary;1"_s);
    setOpenAtCreate(false);   // read once an account is chosen
    TTvADODataSet& lines = Qry1();
    lines.setLockType(ltBatchOptimistic);
    lines.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // The account and the date have no value yet; load() fills both before each Open.
    lines.addParam(u"@PAccount"_s, ftInteger, pdInput);
    lines.addParam(u"@PValueDate"_s, ftDateTime, pdInput);
    lines.addField(u"UserCode"_s, ftInteger).setRequired();
    lines.addField(u"UserSerial"_s, ftInteger);
    SetCaption(lines.addField(u"AccountCode"_s, ftInteger).setRequired(), 5702);
    lines.addField(u"TotMoney"_s, ftFloat).setRequired();
    SetCaption(lines.addField(u"PaymentSourceCode"_s, ftInteger).setRequired(), 5721);
    SetCaption(lines.addField(u"SupplierCode"_s, ftInteger).setRequired(), 5722);
    lines.addField(u"PaymentSubjectCode"_s, ftInteger);
    lines.addField(u"PaymentSubject"_s, ftWideString, 20);
    lines.addField(u"InvoiceNo"_s, ftWideString, 20);
    lines.addField(u"InvoiceSerial"_s, ftInteger);
    lines.addField(u"ProductsOrderSerial"_s, ftInteger);
    SetCaption(lines.addField(u"PaymentMethodCode"_s, ftInteger).setRequired(), 5727);
    lines.addField(u"Certificate"_s, ftWideString, 20);
    lines.addField(u"CardNo"_s, ftWideString, 20);
    lines.addField(u"ADate"_s, ftDateTime).setRequired();
    lines.addField(u"ValueDate"_s, ftDateTime).setRequired();
    lines.addField(u"Remarks"_s, ftWideString, 50);
    lines.addField(u"Payed"_s, ftBoolean);
    lines.addField(u"Receipt"_s, ftWideString, 20);
    lines.addLookupField(u"LuPaymentSource"_s, ftWideString, 50, u"PaymentSourceCode"_s, m_data.PaymentSourceMemoQry,
                         u"Code"_s, u"Name"_s);
    // A payer is found by two fields matched in order, PaymentSourceCode to Source and
    // SupplierCode to UserSerial. The pair is needed because the list holds payers of several
    // sources: serial 7 under source 1 and serial 7 under source 2 would be different payers.
    lines.addLookupField(u"LuSupplier"_s, ftWideString, 100, u"PaymentSourceCode;SupplierCode"_s, m_data.AllPayersQry,
                         u"Source;UserSerial"_s, u"Name"_s);
    lines.addLookupField(u"LuPaymentMethod"_s, ftWideString, 50, u"PaymentMethodCode"_s, m_data.PaymentMethodQry,
                         u"Code"_s, u"Name"_s);

    const struct {
        const char16_t* field;
        int tag;
        int width;
    } columns[] = {
        {u"TotMoney", 5720, 95},        {u"LuPaymentSource", 5721, 75}, {u"LuSupplier", 5722, 180},
        {u"PaymentSubject", 5723, 130}, {u"ADate", 5724, 90},          {u"ValueDate", 5725, 90},
        {u"InvoiceNo", 5726, 85},       {u"LuPaymentMethod", 5727, 110}, {u"Certificate", 5728, 80},
        {u"Payed", 5729, 55},           {u"CardNo", 5730, 85},         {u"Receipt", 5731, 80},
        {u"Remarks", 619, 200},
    };
    // The "Lu" test covers the three lookup columns, which are changed through their pickers and
    // not by typing. PaymentSubject has a picker too but stays open to typing, as far as
    // lockSubject() allows it.
    for (const auto& c : columns) {
        const QString name = QString::fromUtf16(c.field);
        SetCaption(lines.FieldByName(name), c.tag);
        TGridColumn& column = addColumn(name, c.tag).width(c.width);
        if (name == u"TotMoney"_s)
            column.displayMask(u"#,##0.00"_s).textColour(BankAmountColour);
        else if (name.startsWith(u"Lu"_s))
            column.picker().readOnly();
        else if (name == u"PaymentSubject"_s)
            column.picker();
        else if (name == u"ADate"_s || name == u"ValueDate"_s)
            column.editMask(kDateEditMask);
        else if (name == u"Payed"_s)
            column.booleanTexts(MessageText(1546), MessageText(1547));
    }

    // The account comes from m_loadedAccount and not from the chooser, so a new line belongs to
    // the account whose rows are on screen. The amount, the supplier and the value date are
    // required but get no default here, so they are left to be filled in.
    lines.OnNewRecord = [this](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        d.FieldByName(u"AccountCode"_s).setValue(m_loadedAccount);
        d.FieldByName(u"ADate"_s).setValue(QDate::currentDate().startOfDay());
        d.FieldByName(u"Payed"_s).setValue(false);
        d.FieldByName(u"PaymentMethodCode"_s).setValue(kDefaultPaymentMethod);
        d.FieldByName(u"PaymentSourceCode"_s).setValue(kSuppliers);
    };
    // Read-only is a property of the field, shared by all rows, so it has to be set afresh
    // whenever the code changes, an edit starts, the current row moves or the lines are opened.
    lines.FieldByName(u"PaymentSubjectCode"_s).OnChange = [this](TField&) { lockSubject(); };
    lines.BeforeEdit = [this](TDataSet&) { lockSubject(); };
    lines.AfterScroll = [this](TDataSet&) { lockSubject(); };
    lines.AfterOpen = [this](TDataSet&) { lockSubject(); };
    // Every change is written at once: the local copy holds nothing back.
    lines.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    lines.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
}

// --- creation and closing ---------------------------------------------------------------

void TBankDiaryFrm::FormCreate()
{
    // Lists that are already open are left as they are, which keeps their current rows;
    // chooseCurrentAccount() below relies on the one in BankAccountsQry.
    for (TTvADODataSet* list : {m_data.AllPayersQry, m_data.BankAccountsQry, m_data.InvoiceSubjectsQry,
                                m_data.PaymentMethodQry})
        if (!list->Active())
            list->Open();
    TTvBasicGridFrm::FormCreate();
    FinanceLists::fitToScreenWidth(*this);
    // The chooser follows the accounts list whenever it is read again, here or elsewhere.
    connect(m_data.BankAccountsQry, &TDataSet::datasetReset, m_cmbAccount, [this] {
        // A reset can also come from closing the list, and the chooser then keeps its entries
        // until the list is open again. With the chooser as the connection's context, the link
        // ends when the chooser is destroyed, although the dataset lives on.
        if (m_data.BankAccountsQry->Active())
            m_cmbAccount->fill();
    });
    {
        // Filling can change the key value, which would start a load of its own;
        // chooseCurrentAccount() does the one load that is wanted.
        const QSignalBlocker quiet(m_cmbAccount);
        m_cmbAccount->fill();
    }
    chooseCurrentAccount();
}

void TBankDiaryFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    action = caFree;
}

void TBankDiaryFrm::chooseCurrentAccount()
{
    // The account offered first is the row on which the shared accounts list stands. If that list
    // is closed or empty the key is null, and load() leaves the lines closed.
    const TTvADODataSet& accounts = *m_data.BankAccountsQry;
    const QVariant current = accounts.Active() && !accounts.IsEmpty()
        ? accounts.FieldByName(u"UserSerial"_s).value() : QVariant();
    {
        // With the signal blocked, the load below runs exactly once, whether or not the key value
        // changed.
        const QSignalBlocker quiet(m_cmbAccount);
        m_cmbAccount->setKeyValue(current);
    }
    load();
}

void TBankDiaryFrm::btnRetryClick()
{
    TTvBasicGridFrm::btnRetryClick();   // posts a pending edit and reads the lines again
    for (TTvADODataSet* list : {m_data.AllPayersQry, m_data.BankAccountsQry}) {
        // Open does nothing on a list that is open, so each is closed first. Reading the accounts
        // again also refills the chooser, through the datasetReset connection made in FormCreate.
        list->Close();
        list->Open();
    }
    // The account chosen stays, while the accounts list still has it.
    if (m_cmbAccount->keyValue().isNull())
        chooseCurrentAccount();
}

// --- the account and the date ------------------------------------------------------------

void TBankDiaryFrm::cmbAccountChange()
{
    load();
}

void TBankDiaryFrm::cmbDateChange()
{
    // While no lines are open there is nothing to read again. The new date is not lost, because
    // load() takes it from the control the next time it runs.
    if (Qry1().Active())
        load();
}

void TBankDiaryFrm::load()
{
    TTvADODataSet& lines = Qry1();
    // Both values are taken before anything else happens, so the pair remembered at the end is the
    // pair the rows were read by, even if writing the pending line moves the controls.
    const QVariant account = m_cmbAccount->keyValue();
    const QDate from = m_cmbDate->date();
    try {
        // A line being typed is written first, not lost with the rows it stood among.
        commitEditor();
        // This posts a pending edit and throws if the line is refused. The rows are then still
        // open, and the catch block turns the controls back to match them.
        if (lines.Active())
            lines.CheckBrowseMode();
        lines.Close();
        // Without an account the lines simply stay closed, and the null is remembered as the
        // loaded account.
        if (!account.isNull()) {
            lines.ParamByName(u"@PUser"_s).setValue(userCode());
            lines.ParamByName(u"@PAccount"_s).setValue(account);
            lines.ParamByName(u"@PValueDate"_s).setValue(from.startOfDay());
            lines.Open();
        }
    } catch (...) {
        // The controls show what the rows were read by.
        const QSignalBlocker quietAccount(m_cmbAccount);
        // Both signals are blocked, or restoring the controls would call load() again from inside
        // its own error handling. If account 4 is on screen and the user picks 7 while a line
        // cannot be saved, the chooser returns to 4 and the error goes on to the caller.
        const QSignalBlocker quietDate(m_cmbDate);
        m_cmbAccount->setKeyValue(m_loadedAccount);
        m_cmbDate->setDate(m_loadedDate);
        throw;
    }
    // Reached only when nothing threw, so a failed load leaves the earlier pair in place.
    m_loadedAccount = account;
    m_loadedDate = from;
}

// --- new lines and their sign -------------------------------------------------------------

void TBankDiaryFrm::btnAddClick()
{
    TTvADODataSet& lines = Qry1();
    if (!lines.Active() || ReadOnlyUser)
        return;
    // The line being typed is settled first, so that a line that cannot be saved stops the handler
    // before a new one is begun.
    commitEditor();
    lines.CheckBrowseMode();
    lines.Append();
    dbGrid1()->setFocus();
}

bool TBankDiaryFrm::beforePost(TTvADODataSet& rows)
{
    if (!TTvBasicGridFrm::beforePost(rows))
        return false;
    // A new line's amount takes the sign of what is added; a saved one keeps what was typed.
    if (rows.State() == dsInsert) {
        // The typed sign is ignored on a new line: with payment chosen both 250 and -250 become
        // -250, with receipt both become 250. Zero is kept as it is, because negating it would
        // give a negative zero.
        TField& money = rows.FieldByName(u"TotMoney"_s);
        const double amount = std::abs(money.asFloat());
        money.setValue(m_rbReceipt->isChecked() || amount == 0 ? amount : -amount);
    }
    return true;
}

void TBankDiaryFrm::btnChangeSignClick()
{
    TTvADODataSet& lines = Qry1();
    commitEditor();
    // A line still being inserted is refused, because beforePost would set its sign again from the
    // payment and receipt buttons and undo the change.
    if (!lines.Active() || ReadOnlyUser || lines.IsEmpty()
        || (lines.State() != dsBrowse && lines.State() != dsEdit))
        return;
    if (TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbYes | mbNo, MessageText(5709)) != mrYes)
        return;
    lines.Edit();
    TField& money = lines.FieldByName(u"TotMoney"_s);
    // An amount of -80 becomes 80 and the reverse; null and zero have no sign to turn.
    if (!money.isNull() && money.asFloat() != 0)
        money.setValue(-money.asFloat());
    // The post also saves whatever else was typed into the line before the button was pressed. The
    // line is in edit state, so beforePost leaves the new sign alone.
    lines.Post();
}

// --- the columns' pickers -----------------------------------------------------------------

void TBankDiaryFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();   // the dates
    TTvADODataSet& lines = Qry1();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // An empty list still passes while its first line is being typed.
    if (!f || !lines.Active() || ReadOnlyUser || (lines.IsEmpty() && lines.State() == dsBrowse))
        return;
    const QString name = f->fieldName();
    if (name == u"LuPaymentSource"_s) {
        PickCode(connection(), dbGrid1(), *m_data.PaymentSourceMemoQry, 5710, lines, u"PaymentSourceCode"_s);
    } else if (name == u"LuSupplier"_s) {
        lines.Edit();
        pickPayer(lines);
    } else if (name == u"LuPaymentMethod"_s) {
        PickCode(connection(), dbGrid1(), *m_data.PaymentMethodQry, 5713, lines, u"PaymentMethodCode"_s);
    } else if (name == u"PaymentSubject"_s) {
        // Edit comes before the picker because it fires BeforeEdit, whose lockSubject() would
        // otherwise lock the text again after pickSubject() had opened it.
        lines.Edit();
        pickSubject(lines);
    } else if (name == u"Payed"_s) {
        lines.Edit();
        lines.FieldByName(u"Payed"_s).setValue(!lines.FieldByName(u"Payed"_s).asBoolean());
    }
}

void TBankDiaryFrm::pickPayer(TTvADODataSet& rows)
{
    // The source decides which payers are listed, so a missing one, null or 0, stops the picker
    // with a message.
    const TField& source = rows.FieldByName(u"PaymentSourceCode"_s);
    if (source.isNull() || source.asInteger() == 0)
        throw TDbError(MessageText(5712));
    TTvADODataSet& all = *m_data.AllPayersQry;
    if (!all.Active())
        all.Open();
    // The suppliers or the clients in use, on a copy that shares the list's rows.
    const QString filter = u"Source = %1 AND Active = 1"_s.arg(source.asInteger());
    // For source 2 the filter reads "Source = 2 AND Active = 1". It is set on the clone, so
    // AllPayersQry stays unfiltered and LuSupplier can still show the names of payers no longer
    // active.
    TTvADODataSet payers;
    payers.Clone(all, ltReadOnly);
    payers.setFilter(filter);
    payers.setFiltered(true);
    // The value stored in SupplierCode is the payer's UserSerial, which is why the key field is
    // named here.
    PickCode(connection(), dbGrid1(), payers, 5711, rows, u"SupplierCode"_s, u"UserSerial"_s);
}

void TBankDiaryFrm::pickSubject(TTvADODataSet& rows)
{
    TTvADODataSet& subjects = *m_data.InvoiceSubjectsQry;
    TList1Choice choice(connection(), subjects, 5714);
    TField& code = rows.FieldByName(u"PaymentSubjectCode"_s);
    const int chosen = choice->ShowList2(dbGrid1(), code.value(), u"UserSerial"_s, QString(), false);
    // Zero means no subject. In that case the text on the line is left alone, and only the code
    // may change below.
    if (chosen != 0 && subjects.Locate(u"UserSerial"_s, chosen)) {
        TField& subject = rows.FieldByName(u"PaymentSubject"_s);
        // A subject picked earlier leaves the text read-only, and it has to be opened before a new
        // name can be written. The name is cut to the field's size of 20, so a name of 26
        // characters keeps its first 20.
        subject.setReadOnly(false);
        subject.setValue(subjects.FieldByName(u"Name"_s).asString().left(subject.size()));
    }
    // The code is written only if it differs: null with 0 chosen, or 5 with 5 chosen, changes
    // nothing, while 5 with 0 chosen stores 0. It comes after the text because its OnChange locks
    // the text field.
    if (code.isNull() ? chosen != 0 : chosen != code.asInteger())
        code.setValue(chosen);
    // Needed when the same subject was picked again: the code did not change, so no OnChange ran,
    // and the text would stay open.
    lockSubject();
}

// Ties the subject's text to its code. With a code such as 5 the text is the list's name and
// cannot be typed over; with null or 0 it is free text.
void TBankDiaryFrm::lockSubject()
{
    // There is nothing to lock while the grid has no such column.
    if (GetGridColumnIndex(*dbGrid1(), u"PaymentSubject"_s) < 0)
        return;
    const TField& code = Qry1().FieldByName(u"PaymentSubjectCode"_s);
    Qry1().FieldByName(u"PaymentSubject"_s).setReadOnly(!code.isNull() && code.asInteger() != 0);
}

bool TBankDiaryFrm::dbGrid1KeyDown(QKeyEvent& event)
{
    // The base class gets the key first, and a key it has handled goes no further.
    if (TTvBasicGridFrm::dbGrid1KeyDown(event))
        return true;
    // Tab from the payment source leads to the supplier or client it names.
    if (event.key() != Qt::Key_Tab || event.modifiers() != Qt::NoModifier)
        return false;
    const QModelIndex at = dbGrid1()->currentIndex();
    const TField* f = gridModel()->fieldAt(at.column());
    const int payer = gridModel()->columnOf(u"LuSupplier"_s);
    // Returning false leaves Tab to its ordinary move, as when the supplier column is hidden and
    // cannot take the focus.
    if (!f || f->fieldName() != u"LuPaymentSource"_s || payer < 0 || dbGrid1()->isColumnHidden(payer))
        return false;
    dbGrid1()->setCurrentIndex(gridModel()->index(at.row(), payer));
    return true;
}

// --- writes -------------------------------------------------------------------------------

void TBankDiaryFrm::writeRow(TTvADODataSet&, bool inserting)
{
    if (inserting)
        InsertBankDiaryLine();
    else
        UpdateBankDiaryLine();
}

void TBankDiaryFrm::removeRow(TTvADODataSet&)
{
    DeleteBankDiaryLine();
}

// The line's values after its key, in the order the insert and the update take them.
void TBankDiaryFrm::writeLine(const QString& procedure, bool inserting)
{
    // The values are read from the current row of Qry1(), so the line to be written has to be the
    // current one. Insert and update differ here only in how @PSerial travels: an insert receives
    // it into UserSerial, an update sends it as the key.
    TRowWriter writer(connection(), procedure, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode());
    if (inserting)
        writer.output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    else
        writer.field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    BankLineValues(writer);
    // Receipt is not among the values of BankLineValues, so it is added here, after them.
    writer.field(u"@PReceipt"_s, u"Receipt"_s, ftString, 20);
    writer.exec();
}

void BankLineValues(TRowWriter& writer)
{
    // The names shown by the lookup columns are not sent, just the codes behind them. The subject
    // goes both ways, as text and as PaymentSubjectCode, since a typed subject has no code. The
    // user and the serial are left to the caller, which has to add them before this call to keep
    // the key first.
    writer.field(u"@PAccountCode"_s, u"AccountCode"_s, ftInteger)
        .field(u"@PTotMoney"_s, u"TotMoney"_s, ftFloat)
        .field(u"@PSupplierCode"_s, u"SupplierCode"_s, ftInteger)
        .field(u"@PPaymentSubject"_s, u"PaymentSubject"_s, ftString, 20)
        .field(u"@PInvoiceNo"_s, u"InvoiceNo"_s, ftString, 20)
        .field(u"@PProductsOrderSerial"_s, u"ProductsOrderSerial"_s, ftInteger)
        .field(u"@PPaymentMethodCode"_s, u"PaymentMethodCode"_s, ftInteger)
        .field(u"@PCertificate"_s, u"Certificate"_s, ftString, 20)
        .field(u"@PCardNo"_s, u"CardNo"_s, ftString, 20)
        .field(u"@PADate"_s, u"ADate"_s, ftDateTime)
        .field(u"@PValueDate"_s, u"ValueDate"_s, ftDateTime)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftString, 50)
        .field(u"@PPayed"_s, u"Payed"_s, ftBoolean)
        .field(u"@PInvoiceSerial"_s, u"InvoiceSerial"_s, ftInteger)
        .field(u"@PPaymentSourceCode"_s, u"PaymentSourceCode"_s, ftInteger)
        .field(u"@PPaymentSubjectCode"_s, u"PaymentSubjectCode"_s, ftInteger);
}

void TBankDiaryFrm::InsertBankDiaryLine()
{
    writeLine(u"SP42i_BankDiary;1"_s, true);
}

void TBankDiaryFrm::UpdateBankDiaryLine()
{
    writeLine(u"SP42u_BankDiary;1"_s, false);
}

void TBankDiaryFrm::DeleteBankDiaryLine()
{
    TTvADOStoredProc sp(connection(), u"SP42d_BankDiary;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // The serial is read from the current row, so this has to run while the line to be deleted is
    // still the current one.
    sp.addParam(u"@PSerial"_s, ftInteger, pdInput, Qry1().FieldByName(u"UserSerial"_s).value());
    sp.ExecProc();
}
