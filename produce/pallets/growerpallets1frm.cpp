/*
 * Choosing a day drives this screen: the packhouse service is asked to refresh that day's pallets,
 * then the plots list and the pallet rows are read from stored procedures, in that order. The user
 * changes one thing, the plot. The shared picker sets PLAT in the current and the selected rows
 * and posts them, and writeRow sends each row's plot to the service through SendPalletPlot. A
 * refused refresh is only shown, while a refused plot becomes an exception out of the post.
 */
#include "growerpallets1frm.h"
#include "palletplots.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/questions.h"
#include "produce/forecast/daypanel.h"
#include "services/onlineservices/onlineservicecalls.h"
#include "services/soap/serviceerror.h"

#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TGrowerPallets1Frm* GrowerPallets1Frm = nullptr;

TGrowerPallets1Frm* TGrowerPallets1Frm::CreateForMarketer(QWidget* AOwner, int MarketerCode)
{
    return new TGrowerPallets1Frm(*Data, MarketerCode, AOwner);
}

// No day is set here: setting one leads to DateChange, which needs both datasets declared, so
// FormCreate does it.
TGrowerPallets1Frm::TGrowerPallets1Frm(TData& data, int marketerCode, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"GrowerPallets1Frm"_s, parent), MarketerCode(marketerCode), m_data(data),
      m_fieldsQry(std::make_unique<TTvADODataSet>())
{
    GrowerPallets1Frm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(4710));
    resize(1200, 600);
    m_dayPanel = new TDayPanel(*this, u"ADate"_s, 4712, [this](const QDate& date) { DateChange(date); });
    declareRows();
    // The pallets are the packhouse's: none is added or deleted here.
    setExtOptions({.noInsert = true, .noDelete = true});
    // Several rows can be selected so that PickPlotForPallets can give them all the plot chosen
    // once.
    setMultiSelect(true);
    for (const auto button : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbRefresh})
        Nav1()->button(button)->hide();
}

TGrowerPallets1Frm::~TGrowerPallets1Frm()
{
    // A window opened later may have taken the pointer, and it must keep it, so only this window's
    // own entry is cleared.
    if (GrowerPallets1Frm == this)
        GrowerPallets1Frm = nullptr;
    // The rows' plot names are looked up in the plots list, which goes first.
    Qry1().Close();
}

void TGrowerPallets1Frm::declareRows()
{
    // The plots are declared first because the rows' lookup field LuPlat refers to this dataset.
    // Its PLAT is the key and Name the text shown.
    TTvADODataSet& plots = *m_fieldsQry;
    plots.setObjectName(u"FieldsQry"_s);
    plots.CommandText = u"ZEMBRA_FieldsBuffer_Select;1"_s;
    plots.setLockType(ltBatchOptimistic);
    plots.setDetachedConnection(&connection());
    plots.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    plots.addParam(u"@COMPANY"_s, ftInteger, pdInput, MarketerCode);
    plots.addField(u"PLAT"_s, ftLargeint).setRequired();
    plots.addField(u"Name"_s, ftWideString, 254).setReadOnly();

    setListProcedure(u"QuorvanePalletsBuffer_SELECT_SP;1"_s);
    setOpenAtCreate(false);   // read once the day is set
    TTvADODataSet& rows = Qry1();
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    rows.addParam(u"@COMPANY"_s, ftInteger, pdInput, MarketerCode);
    // The day has no value yet; DateChange fills it before the rows are first read, which is why
    // opening at creation is switched off.
    rows.addParam(u"@CURDATE"_s, ftDateTime, pdInput);
    rows.addField(u"CURDATE"_s, ftDateTime).setRequired();
    rows.addField(u"SUPNAME"_s, ftWideString, 50);
    rows.addField(u"ACTNAME"_s, ftWideString, 50).setRequired();
    rows.addField(u"SERIAL"_s, ftWideString, 50).setRequired();
    rows.addField(u"QUANT"_s, ftFloat).setRequired();
    rows.addField(u"TQUANT"_s, ftFloat).setRequired();
    rows.addField(u"GRADE"_s, ftFloat);
    rows.addField(u"PLAT"_s, ftInteger);
    rows.addField(u"PLATNUM"_s, ftWideString, 20).setDisplayLabel(LangText(4012));
    rows.addField(u"PART"_s, ftLargeint).setRequired();
    rows.addField(u"PARTNAME"_s, ftWideString, 50).setRequired();
    rows.addField(u"PARTDES"_s, ftWideString, 100).setRequired();
    // LuPlat holds no data of its own: it shows the Name of the plot whose PLAT equals the row's
    // PLAT. Setting PLAT is therefore enough to change the text in the grid.
    rows.addLookupField(u"LuPlat"_s, ftWideString, 254, u"PLAT"_s, &plots, u"PLAT"_s, u"Name"_s);
    // RecCount is not a column of the procedure; Qry1CalcFields works it out for each row.
    rows.addCalculatedField(u"RecCount"_s, ftInteger);
    rows.OnCalcFields = [this](TDataSet&) { Qry1CalcFields(); };
    // Hiding the navigator's button does not stop an insert begun in another way, so the dataset
    // refuses it too.
    rows.BeforeInsert = [](TDataSet&) { Abort(); };
    plots.BeforeInsert = [](TDataSet&) { Abort(); };
    plots.BeforeDelete = [](TDataSet&) { Abort(); };

    // Only the plot is the grower's to set, through the list of the packhouse's plots.
    addColumn(u"SUPNAME"_s, 4707).readOnly();
    addColumn(u"CURDATE"_s, 4713).readOnly();
    addColumn(u"ACTNAME"_s, 4714).readOnly();
    addColumn(u"PARTDES"_s, 4002).readOnly().width(170);
    addColumn(u"SERIAL"_s, 4715).readOnly();
    addColumn(u"QUANT"_s, 4004).readOnly();
    addColumn(u"TQUANT"_s, 4006).readOnly();
    addColumn(u"GRADE"_s, 4716).readOnly();
    addColumn(u"PART"_s, 4717).readOnly();
    addColumn(u"PARTNAME"_s, 1922).readOnly();
    // The text cannot be typed, as it is looked up. The cell's button opens the plots list
    // instead, and the choice is stored in PLAT.
    addColumn(u"LuPlat"_s, 4718).readOnly().picker().width(160);
    addColumn(u"RecCount"_s, 4001).readOnly();
}

void TGrowerPallets1Frm::FormCreate()
{
    // The base class sets up first. Setting today's date then runs DateChange through the day
    // panel's callback, so the window opens on today's pallets.
    TTvBasicGridFrm::FormCreate();
    m_dayPanel->setDay(QDate::currentDate());
}

// --- the day ---------------------------------------------------------------------------

void TGrowerPallets1Frm::DateChange(const QDate& date)
{
    TTvADODataSet& rows = Qry1();
    // An open cell editor is committed and a row still in edit is settled while the old day's rows
    // are there. Left for later, the change would be lost when the rows are replaced.
    commitEditor();
    if (rows.Active())
        rows.CheckBrowseMode();
    // The refresh comes before both reads, since they show what the buffers hold at that moment. A
    // refusal only shows its message, and the reads below still run.
    LoadQuorvanePallets(m_data.WebPassword(), MarketerCode, date, kQuorvaneSystemCode);
    TTvADODataSet& plots = *m_fieldsQry;
    // An open list would keep the rows of its last read; closing it makes Open run the procedure
    // again, with the plots as they are after the refresh.
    plots.Close();
    plots.ParamByName(u"@UserCode"_s).setValue(userCode());
    plots.ParamByName(u"@COMPANY"_s).setValue(MarketerCode);
    plots.Open();
    // The procedure gets a date with a time, so the day is passed as its first moment: 5 March
    // becomes 5 March 00:00.
    rows.ParamByName(u"@CURDATE"_s).setValue(date.startOfDay());
    rows.ParamByName(u"@UserCode"_s).setValue(userCode());
    rows.ParamByName(u"@COMPANY"_s).setValue(MarketerCode);
    TTvBasicGridFrm::btnRetryClick();
}

void TGrowerPallets1Frm::Qry1CalcFields()
{
    TTvADODataSet& rows = Qry1();
    // activeRow counts from 0, so the first row shows 1 and the tenth shows 10.
    rows.FieldByName(u"RecCount"_s).setValue(rows.activeRow() + 1);
}

// --- the plot of a pallet --------------------------------------------------------------

void TGrowerPallets1Frm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    // A read-only user gets no plots list, so no row is put in edit.
    if (ReadOnlyUser)
        return;
    // The plots' key and the rows' field are both called PLAT here, hence the name given twice.
    // The grid is passed as the sender and again as the source of the selection.
    PickPlotForPallets(connection(), dbGrid1(), *dbGrid1(), *m_fieldsQry, u"PLAT"_s, Qry1(), u"PLAT"_s);
}

void TGrowerPallets1Frm::writeRow(TTvADODataSet& rows, bool)
{
    QString error;
    // A false answer has filled `error`, and throwing it stops the post. When several pallets are
    // being tied, it also ends the picker's loop, so the later ones are not sent.
    if (!SendPalletPlot(m_data.WebPassword(), MarketerCode, error, rows.FieldByName(u"SUPNAME"_s).asString(),
                        rows.FieldByName(u"SERIAL"_s).asString(), rows.FieldByName(u"PLAT"_s).asInteger(),
                        kQuorvaneSystemCode))
        throw TDbError(error, u"Quorvane_UpdateField"_s);
}

void TGrowerPallets1Frm::removeRow(TTvADODataSet&)
{
    Abort();
}

// --- the service -----------------------------------------------------------------------

void TGrowerPallets1Frm::LoadQuorvanePallets(const QString& PID, int CompanyCode, const QDate& Date, int)
{
    // The buffers are shown as they stand when the refresh is refused.
    if (const TOnlineAnswer answer = RefreshQuorvaneDailyPallets(PID, CompanyCode, Date); !answer.ok)
        ShowMessage(answer.message);
}

// Gives false with ErrorText filled when the service refuses on business grounds. Every other
// failure leaves as an exception, so a caller must be ready for both.
bool TGrowerPallets1Frm::SendPalletPlot(const QString& PID, int CompanyCode, QString& ErrorText,
                                        const QString& SUPNAME, const QString& SERIAL, int PLAT, int)
{
    // Converted before the try block, so a serial that is no whole number is refused before the
    // service is called: "00123" is sent as 123, while "12A" throws.
    const int serial = PalletSerialOf(SERIAL);
    try {
        UpdateQuorvanePalletPlot(PID, CompanyCode, PLAT, serial, SUPNAME);
    } catch (const TServiceError& e) {
        // Only a business refusal has a text meant for the row; other kinds, such as a failed
        // call, pass on unchanged.
        if (e.kind() != TServiceError::Business)
            throw;
        ErrorText = e.text();
        return false;
    }
    return true;
}
