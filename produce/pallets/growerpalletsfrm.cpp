/*
 * The rows are read from the database for one grower and one day, and a chosen plot is written
 * straight back by a stored procedure, with no online service between. DateChange settles pending
 * edits, makes sure the plots list is open and then reads the rows. The cell button hands over to
 * the shared picker, whose posts reach writeRow, one procedure call for each row.
 */
#include "growerpalletsfrm.h"
#include "palletplots.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "produce/forecast/daypanel.h"

#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TGrowerPalletsFrm* GrowerPalletsFrm = nullptr;

TGrowerPalletsFrm::TGrowerPalletsFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"GrowerPalletsFrm"_s, parent), m_data(data),
      m_spUpdate(std::make_unique<TTvADOStoredProc>(*data.Conn1, u"SPzj_1001u_ZjPallets;1"_s))
{
    GrowerPalletsFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(4711));
    m_dayPanel = new TDayPanel(*this, u"ADate"_s, 4712, [this](const QDate& date) { DateChange(date); });
    declareRows();
    setExtOptions({.noInsert = true, .noDelete = true});
    setMultiSelect(true);
    for (const auto button : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbRefresh})
        Nav1()->button(button)->hide();

    // The parameters are declared once here; writeRow fills the two inputs anew and runs the same
    // procedure for each row.
    TTvADOStoredProc& sp = *m_spUpdate;
    sp.setObjectName(u"SPUpdate"_s);
    sp.addParam(u"@RETURN_VALUE"_s, ftInteger, pdReturnValue);
    sp.addParam(u"@PSerial"_s, ftInteger, pdInput);
    sp.addParam(u"@PField"_s, ftInteger, pdInput);
}

TGrowerPalletsFrm::~TGrowerPalletsFrm()
{
    // Cleared only while it still points here, so that a window created later keeps its entry.
    if (GrowerPalletsFrm == this)
        GrowerPalletsFrm = nullptr;
}

void TGrowerPalletsFrm::declareRows()
{
    setListProcedure(u"SPzj_1001s_ZjPallets;1"_s);
    // Nothing is read until a day is chosen.
    setOpenAtCreate(false);
    TTvADODataSet& rows = Qry1();
    rows.setLockType(ltBatchOptimistic);
    // Grower and day have no values until DateChange sets them, just before each read.
    rows.addParam(u"@PGrower"_s, ftInteger, pdInput);
    rows.addParam(u"@PDate"_s, ftDateTime, pdInput);
    rows.addCalculatedField(u"LuLine"_s, ftInteger);
    rows.addField(u"Serial"_s, ftInteger).setRequired();
    rows.addField(u"PalletNo"_s, ftInteger).setRequired();
    rows.addField(u"ADate"_s, ftDateTime).setRequired();
    rows.addField(u"MarketerCode"_s, ftInteger).setRequired();
    for (const QString& code : {u"TypeCode"_s, u"SizeCode"_s, u"PackCode"_s, u"GrowerCode"_s})
        rows.addField(code, ftInteger).setRequired();
    rows.addField(u"LuMarketer"_s, ftWideString, 100);
    rows.addField(u"LuProduct"_s, ftWideString, 100).setReadOnly();
    rows.addField(u"Weight"_s, ftFloat).setRequired();
    rows.addField(u"FieldCode"_s, ftInteger).setDisplayLabel(LangText(4724));
    rows.addField(u"Grade"_s, ftFloat);
    rows.addField(u"Price"_s, ftFloat);
    rows.addField(u"Amount"_s, ftInteger).setRequired();
    // LuField shows the Name of the plot whose Code equals the row's FieldCode. The list is the
    // data module's, shared with other users of it, so this window opens it when needed but does
    // not close it.
    rows.addLookupField(u"LuField"_s, ftWideString, 300, u"FieldCode"_s, m_data.FieldsQry, u"Code"_s, u"Name"_s);
    rows.OnCalcFields = [this](TDataSet&) { Qry1CalcFields(); };
    rows.BeforeInsert = [](TDataSet&) { Abort(); };

    addColumn(u"LuLine"_s, 4001).readOnly();
    addColumn(u"LuMarketer"_s, 768).readOnly();
    addColumn(u"PalletNo"_s, 4721).readOnly();
    addColumn(u"LuProduct"_s, 4002).readOnly().width(200);
    addColumn(u"Amount"_s, 4004).readOnly();
    addColumn(u"Weight"_s, 4006).readOnly().displayMask(u"###,##0"_s);
    addColumn(u"Grade"_s, 4722).readOnly();
    addColumn(u"Price"_s, 4723).readOnly().displayMask(u"###.00"_s);
    // The name cannot be typed; the cell's button opens the plots list and the choice goes into
    // FieldCode.
    addColumn(u"LuField"_s, 4012).readOnly().picker().width(160);
}

// --- the day ---------------------------------------------------------------------------

void TGrowerPalletsFrm::DateChange(const QDate& date)
{
    TTvADODataSet& rows = Qry1();
    // The open editor and a row still in edit are settled first, because the read below replaces
    // the rows they belong to.
    commitEditor();
    if (rows.Active())
        rows.CheckBrowseMode();
    // The plots' names come from the season's plots list.
    if (!m_data.FieldsQry->Active())
        m_data.FieldsQry->Open();
    // The day is passed as its first moment, so 5 March becomes 5 March 00:00.
    rows.ParamByName(u"@PDate"_s).setValue(date.startOfDay());
    // Without a main window there is no grower to take, and 0 is passed instead.
    rows.ParamByName(u"@PGrower"_s).setValue(MainFrm ? MainFrm->GrowerCode : 0);
    TTvBasicGridFrm::btnRetryClick();
}

void TGrowerPalletsFrm::Qry1CalcFields()
{
    TTvADODataSet& rows = Qry1();
    // A row being inserted has no place in the list yet and is numbered after the last: with 12
    // rows it shows 13. Other rows show their position, counted from 0, plus one.
    rows.FieldByName(u"LuLine"_s).setValue(rows.State() == dsInsert ? rows.RecordCount() + 1 : rows.activeRow() + 1);
}

// --- the plot of a pallet line ---------------------------------------------------------

void TGrowerPalletsFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    // A read-only user stops here, before any row is put in edit.
    if (ReadOnlyUser)
        return;
    // The two names differ on this screen: the plots list has its key in Code, and the pallet line
    // keeps it in FieldCode.
    PickPlotForPallets(connection(), dbGrid1(), *dbGrid1(), *m_data.FieldsQry, u"Code"_s, Qry1(), u"FieldCode"_s);
}

void TGrowerPalletsFrm::writeRow(TTvADODataSet& rows, bool)
{
    TTvADOStoredProc& sp = *m_spUpdate;
    // Serial identifies the pallet line and FieldCode is the only value changed. Both are passed
    // as the fields hold them, so an empty plot goes on as null and not as 0.
    sp.ParamByName(u"@PSerial"_s).setValue(rows.FieldByName(u"Serial"_s).value());
    sp.ParamByName(u"@PField"_s).setValue(rows.FieldByName(u"FieldCode"_s).value());
    sp.ExecProc();
}

void TGrowerPalletsFrm::removeRow(TTvADODataSet&)
{
    // Pallet lines are not deleted from here, whichever way the delete was started.
    Abort();
}
