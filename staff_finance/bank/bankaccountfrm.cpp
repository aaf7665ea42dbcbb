/*
 * Keeps the bank accounts in an editable grid, one row per account, with each bank's name looked
 * up in a separate list of banks. A posted row passes beforePost and then writeRow, which sends
 * the current row of Qry1() to a stored procedure; removeRow does the same for a deletion. After
 * either, UpdateBatch settles the local copy. When the window loses focus or closes, the shared
 * BankAccountsQry is read again, so choosers built on it pick up the changes.
 */
#include "bankaccountfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/gridutils.h"
#include "framework/ui/questions.h"

#include <QEvent>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// Points at the form constructed last, and is null once that form is destroyed.
TBankAccountFrm* BankAccountFrm = nullptr;

TBankAccountFrm::TBankAccountFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"BankAccountFrm"_s, parent), m_data(data),
      m_banksQry(std::make_unique<TTvADODataSet>())
{
    BankAccountFrm = this;
    DestroyOnClose = true;
    setWindowTitle(MessageText(118));
    resize(980, 520);

    m_banksQry->setObjectName(u"BanksQry"_s);
    m_banksQry->CommandText = u"SP38s_Banks;1"_s;
    m_banksQry->setLockType(ltReadOnly);
    m_banksQry->setDetachedConnection(&connection());
    m_banksQry->addField(u"Code"_s, ftInteger).setRequired();
    m_banksQry->addField(u"Name"_s, ftWideString, 50).setRequired();

    setListProcedure(u"SP39sA_BankAccounts;1"_s);
    TTvADODataSet& accounts = Qry1();
    // Batch locking holds posted rows in the local cache until UpdateBatch, which the two After
    // handlers below call.
    accounts.setLockType(ltBatchOptimistic);
    accounts.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    accounts.addField(u"UserCode"_s, ftInteger).setRequired();
    accounts.addField(u"UserSerial"_s, ftInteger);
    // BankCode has no column of its own, so it carries caption 670, the one of the LuBank column
    // that stands for it.
    SetCaption(accounts.addField(u"BankCode"_s, ftInteger).setRequired(), 670);
    accounts.addField(u"BranchNo"_s, ftWideString, 20).setRequired();
    accounts.addField(u"AccountNo"_s, ftWideString, 50).setRequired();
    accounts.addField(u"Name"_s, ftWideString, 50).setRequired();
    accounts.addField(u"Remarks"_s, ftWideString, 50);
    accounts.addField(u"MainAccount"_s, ftBoolean);
    // LuBank stores nothing: a row with BankCode 12 shows the Name of the bank whose Code is 12.
    accounts.addLookupField(u"LuBank"_s, ftWideString, 50, u"BankCode"_s, m_banksQry.get(), u"Code"_s, u"Name"_s);
    const struct {
        const char16_t* field;
        int tag;
        int width;
    } columns[] = {
        {u"LuBank", 670, 190}, {u"BranchNo", 671, 70}, {u"AccountNo", 672, 120},
        {u"Name", 673, 180},   {u"MainAccount", 674, 90}, {u"Remarks", 619, 200},
    };
    for (const auto& c : columns) {
        const QString name = QString::fromUtf16(c.field);
        SetCaption(accounts.FieldByName(name), c.tag);
        TGridColumn& column = addColumn(name, c.tag).width(c.width);
        if (name == u"LuBank"_s)
            column.picker().readOnly();
        else if (name == u"MainAccount"_s)
            column.booleanTexts(MessageText(1546), MessageText(1547));
    }
    // UserSerial stays null on a new row until the insert procedure returns it.
    accounts.OnNewRecord = [](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        d.FieldByName(u"MainAccount"_s).setValue(false);
    };
    // Every change is written at once: the local copy holds nothing back.
    accounts.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    accounts.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
}

TBankAccountFrm::~TBankAccountFrm()
{
    // A second form may have taken over the pointer, and closing the older one must not clear it.
    if (BankAccountFrm == this)
        BankAccountFrm = nullptr;
}

void TBankAccountFrm::FormCreate()
{
    // The banks are read before the base class sets up the accounts, whose LuBank values come from
    // them.
    m_banksQry->Close();
    m_banksQry->Open();
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
    TTvBasicGridFrm::FormCreate();
}

void TBankAccountFrm::btnRetryClick()
{
    // The parameter has to be in place before the base class reads the accounts with it.
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
    TTvBasicGridFrm::btnRetryClick();   // posts a pending edit and reads the accounts again
    m_banksQry->Close();
    m_banksQry->Open();
}

void TBankAccountFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    TTvADODataSet& rows = Qry1();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // An empty list is refused only while browsing; the first row of an empty list can be in the
    // middle of being typed, and its pickers must work.
    if (!f || !rows.Active() || ReadOnlyUser || (rows.IsEmpty() && rows.State() == dsBrowse))
        return;
    // The choice goes into BankCode, the stored field, and LuBank follows it.
    if (f->fieldName() == u"LuBank"_s)
        PickCode(connection(), dbGrid1(), *m_banksQry, 5700, rows, u"BankCode"_s);
    else if (f->fieldName() == u"MainAccount"_s) {
        rows.Edit();
        rows.FieldByName(u"MainAccount"_s).setValue(!rows.FieldByName(u"MainAccount"_s).asBoolean());
    }
}

bool TBankAccountFrm::event(QEvent* event)
{
    // Qt sends this event on gaining and on losing activation, so the window check keeps the
    // losses; created() holds it back until the form is ready.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && created())
        runGuarded([this] { FormDeactivate(); });
    return TTvBasicGridFrm::event(event);
}

void TBankAccountFrm::FormDeactivate()
{
    // Read again even when closed (a reconnect closes it), while there is a connection to read on.
    if (!m_data.Conn1->Connected())
        return;
    m_data.BankAccountsQry->Close();
    m_data.BankAccountsQry->Open();
}

void TBankAccountFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    FormDeactivate();
    // Set after the base class has run, so that this choice is the one that stands.
    action = caFree;
}

// Blanks become null before the base check, because the three fields are required and a string of
// spaces would count as a value. A text such as " 12 " is kept as typed, spaces included.
bool TBankAccountFrm::beforePost(TTvADODataSet& rows)
{
    // A number or name typed away to blanks is missing, new account or not.
    for (const QString& name : {u"BranchNo"_s, u"AccountNo"_s, u"Name"_s})
        if (TField& f = rows.FieldByName(name); !f.isNull() && f.asString().trimmed().isEmpty())
            f.clear();
    return TTvBasicGridFrm::beforePost(rows);
}

void TBankAccountFrm::writeRow(TTvADODataSet&, bool inserting)
{
    if (inserting)
        InsertBankAccount();
    else
        UpdateBankAccount();
}

void TBankAccountFrm::removeRow(TTvADODataSet&)
{
    DeleteBankAccount();
}

namespace {
// The account's own values, in the order both write procedures take them after its key.
void accountValues(TRowWriter& writer)
{
    writer.field(u"@PBankCode"_s, u"BankCode"_s, ftInteger)
        .field(u"@BranchNo"_s, u"BranchNo"_s, ftString, 20)
        .field(u"@PAccountNo"_s, u"AccountNo"_s, ftString, 50)
        .field(u"@PName"_s, u"Name"_s, ftString, 50)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftString, 50)
        .field(u"@PMainAccount"_s, u"MainAccount"_s, ftBoolean);
}
} // namespace

void TBankAccountFrm::InsertBankAccount()
{
    TRowWriter writer(connection(), u"SP39iA_BankAccounts;1"_s, Qry1());
    // The serial the procedure gives out is put into the row's UserSerial, which a later update or
    // delete of the same row sends as its key.
    writer.value(u"@PUser"_s, ftInteger, userCode()).output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    accountValues(writer);
    writer.exec();
}

void TBankAccountFrm::UpdateBankAccount()
{
    TRowWriter writer(connection(), u"SP39u_BankAccounts;1"_s, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    accountValues(writer);
    writer.exec();
}

void TBankAccountFrm::DeleteBankAccount()
{
    TRowWriter writer(connection(), u"SP39d_BankAccounts;1"_s, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger).refusal();
    writer.exec();
}
