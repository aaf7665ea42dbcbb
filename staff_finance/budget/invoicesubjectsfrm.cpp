/*
 * Keeps the list of invoice subjects: rows are read by user and language, and inserts, updates and
 * deletions go to separate stored procedures. Subject 0 is refused in writeRow and removeRow, that
 * is, when a change reaches the server and not when typing begins. On closing, the shared subject
 * list is read again if it is open.
 */
#include "invoicesubjectsfrm.h"

#include "staff_finance/listscreens.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/session/globals.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TInvoiceSubjectsFrm* InvoiceSubjectsFrm = nullptr;

namespace {
// A new subject has no key until the insert procedure gives one, so this test cannot tell it from
// subject 0. That is why writeRow asks it only for updates.
bool isSystemSubject(const TDataSet& rows)
{
    return rows.FieldByName(u"UserSerial"_s).asInteger() == 0;
}
} // namespace

TInvoiceSubjectsFrm::TInvoiceSubjectsFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"InvoiceSubjectsFrm"_s, parent), m_data(data)
{
    InvoiceSubjectsFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"רשימת נושאים"_s);
    resize(780, 560);
    setListProcedure(u"SP97s_InvoiceSubjects;1"_s);
    TTvADODataSet& subjects = Qry1();
    subjects.setLockType(ltBatchOptimistic);
    subjects.addParam(u"@PUser"_s, ftInteger, pdInput);
    subjects.addParam(u"@PLang"_s, ftInteger, pdInput);
    subjects.addField(u"UserCode"_s, ftInteger);
    subjects.addField(u"UserSerial"_s, ftInteger);
    subjects.addField(u"Name"_s, ftWideString, 50).setRequired().setDisplayLabel(u"תאור"_s);
    subjects.addField(u"Flag"_s, ftInteger);
    addColumn(u"Name"_s, FinanceLists::titleTag(1559)).width(400);
    // Setting the parameters at each opening covers the first read and every later one, so neither
    // creation nor refresh has to set them.
    subjects.BeforeOpen = [this](TDataSet&) {
        Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
        Qry1().ParamByName(u"@PLang"_s).setValue(Lang);
    };
    subjects.OnNewRecord = [](TDataSet& d) { d.FieldByName(u"UserCode"_s).setValue(userCode()); };
    subjects.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    subjects.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
}

TInvoiceSubjectsFrm::~TInvoiceSubjectsFrm()
{
    // The pointer is cleared only by the screen it names.
    if (InvoiceSubjectsFrm == this)
        InvoiceSubjectsFrm = nullptr;
}

void TInvoiceSubjectsFrm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    // From language 2 on, the Hebrew title given in the constructor is cleared and the layout
    // follows that language's direction.
    if (Lang >= 2) {
        setLayoutDirection(IsRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        setWindowTitle(QString());
    }
}

void TInvoiceSubjectsFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    // The message differs from the one for deletion. Throwing here stops the write before any
    // procedure is called.
    if (!inserting && isSystemSubject(rows))
        throw TDbError(LangText(1554));
    TRowWriter writer(connection(), inserting ? u"SP97i_InvoiceSubjects;1"_s : u"SP97u_InvoiceSubjects;1"_s, rows);
    writer.value(u"@PUser"_s, ftInteger, userCode());
    // An insert gets its key back from the server into UserSerial; an update sends the key it
    // already has.
    if (inserting)
        writer.output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    else
        writer.field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.field(u"@PName"_s, u"Name"_s, ftString, 50);
    writer.exec();
}

void TInvoiceSubjectsFrm::removeRow(TTvADODataSet& rows)
{
    if (isSystemSubject(rows))
        throw TDbError(LangText(1553));
    TRowWriter writer(connection(), u"SP97d_InvoiceSubjects;1"_s, rows);
    writer.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

void TInvoiceSubjectsFrm::FormClose(TCloseAction& action)
{
    // The base goes first: an edit it still writes would otherwise be absent from the list that is
    // read again below.
    TTvBasicGridFrm::FormClose(action);
    // The pickers of supplier invoices and the bank diary see the changes, the last one too.
    FinanceLists::reopenIfOpen(m_data.InvoiceSubjectsQry);
    action = caFree;
}
