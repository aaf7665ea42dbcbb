/*
 * Shows the account's holdings in an editable grid and sends inserts, updates and deletions to
 * stored procedures. The base grid calls writeRow and removeRow for the current row, and these
 * pass on to one method per operation. Editing the holding number needs extra state: the number is
 * noted when an edit begins, because the update must still find the row under its old one. Closing
 * the form refreshes the shared list of holdings if that is open.
 */
#include "growersfrm.h"

#include "framework/data/dm.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TGrowersFrm* GrowersFrm = nullptr;

namespace {
// Hebrew keeps the titles of the columns as declared; other languages take them by number.
int titleTag(int messageNumber)
{
    return language() > 1 ? messageNumber : 0;
}
} // namespace

TGrowersFrm::TGrowersFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"GrowersFrm"_s, parent), m_data(data)
{
    GrowersFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"משקים"_s);
    resize(900, 480);
    setListProcedure(u"SP1042s_Growers;1"_s);
    TTvADODataSet& rows = Qry1();
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    rows.addField(u"GrowerNo"_s, ftInteger).setDisplayLabel(u"מספר משק"_s);
    rows.addField(u"Usercode"_s, ftInteger);
    rows.addField(u"Name"_s, ftWideString, 50).setDisplayLabel(u"שם"_s);
    rows.addField(u"Remarks"_s, ftWideString, 200).setDisplayLabel(u"הערות"_s);
    rows.addField(u"GrowerHNo"_s, ftInteger).setDisplayLabel(u"מס' משק אב"_s);
    rows.addField(u"ExtGrower"_s, ftBoolean).setDisplayLabel(u"משק חיצוני"_s);
    addColumn(u"GrowerNo"_s, titleTag(2333)).required().width(90);
    addColumn(u"Name"_s, titleTag(2334)).width(230);
    addColumn(u"Remarks"_s, titleTag(2335)).width(280);
    addColumn(u"GrowerHNo"_s, titleTag(2336)).width(100);
    addColumn(u"ExtGrower"_s, titleTag(2337)).width(90);

    rows.BeforeOpen = [this](TDataSet&) { Qry1BeforeOpen(); };
    rows.OnNewRecord = [this](TDataSet&) { Qry1NewRecord(); };
    // The field must already be declared here, since the handler is attached to the field and not
    // to the data set.
    rows.FieldByName(u"GrowerNo"_s).OnChange = [this](TField&) { Qry1GrowerNoChange(); };
    // Keeps the number before the user can alter it. UpdateHolding relies on this, as the row
    // itself holds the new number by then.
    rows.BeforeEdit = [this](TDataSet& d) { m_numberBeforeEdit = d.FieldByName(u"GrowerNo"_s).asInteger(); };
    // Every change is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
}

TGrowersFrm::~TGrowersFrm()
{
    if (GrowersFrm == this)
        GrowersFrm = nullptr;
}

void TGrowersFrm::FormCreate()
{
    // The base class opens the holdings during creation, so a set that is already open is closed
    // first and read anew.
    if (Qry1().Active())
        Qry1().Close();
    TTvBasicGridFrm::FormCreate();   // opens the holdings
    if (language() > 1)
        setWindowTitle(MessageText(2332));
}

void TGrowersFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // The delivery notes name holdings from the shared copy: it reads the changes.
    if (m_data.GrowersQry && m_data.GrowersQry->Active()) {
        m_data.GrowersQry->Close();
        m_data.GrowersQry->Open();
    }
    action = caFree;
}

void TGrowersFrm::Qry1BeforeOpen()
{
    // Set at each opening, so a refresh uses the current user code and not the one from
    // construction.
    Qry1().ParamByName(u"@UserCode"_s).setValue(userCode());
}

void TGrowersFrm::Qry1NewRecord()
{
    Qry1().FieldByName(u"GrowerHNo"_s).setValue(0);
}

// A new holding is its own parent unless the user names another.
void TGrowersFrm::Qry1GrowerNoChange()
{
    TTvADODataSet& rows = Qry1();
    // Entering 120 in a new row sets the parent to 120, replacing the 0 from Qry1NewRecord. In an
    // existing row a changed number leaves the parent as it is.
    if (rows.State() == dsInsert)
        rows.FieldByName(u"GrowerHNo"_s).setValue(rows.FieldByName(u"GrowerNo"_s).value());
}

void TGrowersFrm::writeRow(TTvADODataSet&, bool inserting)
{
    inserting ? InsertHolding() : UpdateHolding();
}

void TGrowersFrm::removeRow(TTvADODataSet&)
{
    DeleteHolding();
}

namespace {
// Adds the four values that insert and update have in common and returns the same writer, so the
// caller can chain further parameters. The number is left out because the update also sends the
// old one.
TRowWriter& holdingValues(TRowWriter& writer)
{
    return writer.field(u"@Name"_s, u"Name"_s, ftWideString, 50)
        .field(u"@Remarks"_s, u"Remarks"_s, ftWideString, 200)
        .field(u"@GrowerHNo"_s, u"GrowerHNo"_s, ftInteger)
        .field(u"@ExtGrower"_s, u"ExtGrower"_s, ftBoolean);
}
} // namespace

void TGrowersFrm::InsertHolding()
{
    TTvADODataSet& rows = Qry1();
    rows.CheckRequired();
    TRowWriter writer(connection(), u"SP1042i_Growers;1"_s, rows);
    writer.value(u"@UserCode"_s, ftInteger, userCode()).field(u"@GrowerNo"_s, u"GrowerNo"_s, ftInteger);
    holdingValues(writer).value(u"@PLang"_s, ftInteger, language()).refusal();
    writer.exec();
}

// The update names the holding by its number before the edit, so a new number renumbers it.
void TGrowersFrm::UpdateHolding()
{
    TTvADODataSet& rows = Qry1();
    const int number = rows.FieldByName(u"GrowerNo"_s).asInteger();
    // If the edit began at 120 and the row now says 125, the row is found as 120 and stored as
    // 125. With no noted number (0), or an unchanged one, the current number is used for both.
    const int named = m_numberBeforeEdit != 0 && m_numberBeforeEdit != number ? m_numberBeforeEdit : number;
    TRowWriter writer(connection(), u"SP1042u_Growers;1"_s, rows);
    writer.value(u"@UserCode"_s, ftInteger, userCode())
        .value(u"@OldGrowerNo"_s, ftInteger, named)
        .field(u"@GrowerNo"_s, u"GrowerNo"_s, ftInteger);
    holdingValues(writer);
    writer.exec();
}

void TGrowersFrm::DeleteHolding()
{
    TRowWriter writer(connection(), u"SP1042d_Growers;1"_s, Qry1());
    writer.value(u"@UserCode"_s, ftInteger, userCode())
        .field(u"@GrowerNo"_s, u"GrowerNo"_s, ftInteger)
        .value(u"@Lang"_s, ftInteger, language())
        .refusal();
    writer.exec();
}
