/*
 * Lets the user edit a list of advisers in a grid and saves each row through stored procedures.
 * The constructor describes the select, the fields and the columns; writeRow and removeRow then
 * hand the current row of Qry1 to the insert, update or delete procedure. A specialisation is
 * stored as a code and shown through a lookup into a data set shared by way of TData, so that set
 * is opened before the rows. Closing the form rereads the shared adviser list if it is open.
 */
#include "instractorsfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"

#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TInstractorsFrm* InstractorsFrm = nullptr;

TInstractorsFrm::TInstractorsFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"InstractorsFrm"_s, parent), m_data(data)
{
    InstractorsFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"גורמים מקצועיים"_s);
    resize(760, 480);

    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP1033s_Instractors;1"_s);
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode());
    rows.addParam(u"@PLang"_s, ftInteger, pdInput, language());
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    // Required although a new row has no key yet, so Qry1NewRecord fills in 0 for it.
    rows.addField(u"UserSerial"_s, ftInteger).setRequired();
    rows.addField(u"Name"_s, ftWideString, 50).setRequired().setDisplayLabel(u"שם"_s);
    rows.addField(u"EngName"_s, ftWideString, 50).setDisplayLabel(u"שם באנגלית"_s);
    rows.addField(u"ID"_s, ftWideString, 50);
    rows.addField(u"SpecAreaCode"_s, ftInteger)
        .setRequired()
        .setDisplayLabel(language() == 1 ? u"תחום התמחות"_s : LangText(1992));
    rows.addField(u"Remarks"_s, ftWideString, 50).setDisplayLabel(u"הערות"_s);
    // Holds no data of its own: it shows the Name of the area whose Code equals the row's
    // SpecAreaCode, so a change of area is made by writing the code.
    rows.addLookupField(u"LuSpecArea"_s, ftWideString, 50, u"SpecAreaCode"_s, data.specializationsAreaQry,
                        u"Code"_s, u"Name"_s)
        .setDisplayLabel(u"תחום התמחות"_s);
    addColumn(u"Name"_s, 1991).width(170);
    // Outside Hebrew the one name typed is both names.
    if (language() == 1)
        addColumn(u"EngName"_s, 0).width(170);
    addColumn(u"LuSpecArea"_s, 1992).picker().width(160);
    addColumn(u"Remarks"_s, 1993).width(240);
    rows.OnNewRecord = [this](TDataSet&) { Qry1NewRecord(); };
}

TInstractorsFrm::~TInstractorsFrm()
{
    // If another instance has registered itself since, the pointer is already its own and must
    // stay.
    if (InstractorsFrm == this)
        InstractorsFrm = nullptr;
}

void TInstractorsFrm::FormCreate()
{
    // The areas first, so the rows show theirs as they arrive.
    if (!m_data.specializationsAreaQry->Active())
        m_data.specializationsAreaQry->Open();
    TTvBasicGridFrm::FormCreate();
    // For language 1 the Hebrew title from the constructor stays.
    if (language() > 1)
        setWindowTitle(LangText(1994));
}

void TInstractorsFrm::Qry1NewRecord()
{
    Qry1().FieldByName(u"UserCode"_s).setValue(userCode());
    Qry1().FieldByName(u"UserSerial"_s).setValue(0);
}

void TInstractorsFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    TTvADODataSet& rows = Qry1();
    if (!f || f->fieldName() != u"LuSpecArea"_s || !rows.Active() || ReadOnlyUser)
        return;
    TTvADODataSet& areas = *m_data.specializationsAreaQry;
    if (!areas.Active())
        areas.Open();
    // A list of its own: the shared one may be the list whose add button opened this screen.
    TList1Frm list(connection());
    list.setWindowTitle(LangText(1994));
    list.setDS1(&areas);
    // A row that is already being inserted or edited keeps its state.
    if (rows.State() == dsBrowse)
        rows.Edit();
    TField& code = rows.FieldByName(u"SpecAreaCode"_s);
    const int chosen = list.ShowList(dbGrid1(), code.value(), QString());
    // The areas belong to TData and outlive this local list, so the two are parted before the list
    // goes out of scope.
    list.setDS1(nullptr);
    // Writes only a real change. An empty code with 0 chosen stays empty and with 3 chosen becomes
    // 3; a code of 5 with 5 chosen is left untouched.
    if (code.isNull() ? chosen != 0 : chosen != code.asInteger())
        code.setValue(chosen);
}

void TInstractorsFrm::writeRow(TTvADODataSet&, bool inserting)
{
    // The row argument is not needed, since both writes read the current row of Qry1.
    inserting ? InsertAdviser() : UpdateAdviser();
}

void TInstractorsFrm::removeRow(TTvADODataSet&)
{
    DeleteAdviser();
}

void TInstractorsFrm::InsertAdviser()
{
    // The key is declared as input and output: what the procedure returns lands in UserSerial, by
    // which UpdateAdviser and DeleteAdviser later address the row.
    TRowWriter writer(connection(), u"SP1033i_Instractors;1"_s, Qry1());
    writer.value(u"@PUserCode"_s, ftInteger, userCode())
        .fieldOrZero(u"@PName"_s, u"Name"_s, ftString, 50)
        // Outside Hebrew the English name is not shown: the one name typed is sent for both.
        .fieldOrZero(u"@PEngName"_s, language() == 1 ? u"EngName"_s : u"Name"_s, ftString, 50)
        .fieldOrZero(u"@PID"_s, u"ID"_s, ftString, 50)
        .fieldOrZero(u"@PSpecAreaCode"_s, u"SpecAreaCode"_s, ftInteger)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, 50)
        .output(u"@PUserSerial"_s, u"UserSerial"_s, ftInteger, pdInputOutput);
    writer.exec();
}

void TInstractorsFrm::UpdateAdviser()
{
    // The English name goes back as it was read where it is not shown, so an edit in another
    // language never writes the other name over it.
    TRowWriter writer(connection(), u"SP1033u_Instractors;1"_s, Qry1());
    writer.value(u"@PUserCode"_s, ftInteger, userCode())
        .fieldOrZero(u"@PUserSerial"_s, u"UserSerial"_s, ftInteger)
        .fieldOrZero(u"@PName"_s, u"Name"_s, ftString, 50)
        .fieldOrZero(u"@PEngName"_s, u"EngName"_s, ftString, 50)
        .fieldOrZero(u"@PID"_s, u"ID"_s, ftString, 50)
        .fieldOrZero(u"@PSpecAreaCode"_s, u"SpecAreaCode"_s, ftInteger)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, 50);
    writer.exec();
}

void TInstractorsFrm::DeleteAdviser()
{
    // Account and serial together name the row, so nothing else is sent.
    TTvADOStoredProc sp(connection(), u"SP1033d_Instractors;1"_s);
    sp.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PUserSerial"_s, ftInteger, pdInput, Qry1().FieldByName(u"UserSerial"_s).value());
    sp.ExecProc();
}

void TInstractorsFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // The pickers and the diaries' adviser columns read the list anew.
    TTvADODataSet& advisers = *m_data.InstractorsQry;
    // A list that is not open is left closed, and its next opening reads the changes anyway.
    if (advisers.Active()) {
        advisers.Close();
        advisers.Open();
    }
}
