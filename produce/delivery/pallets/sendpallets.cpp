// The note's pallets at the marketer's packhouse system: sent with their weights (a label back for
// each), to the grower's stock there, between warehouses, deleted, labelled again; new pallet
// numbers; pallets taken from stock into the note; box labels for the current line.
#include "produce/delivery/sendfrm.h"
#include "produce/delivery/sendhelpers.h"
#include "rowsetxml.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "produce/labels/growerstickerscreatefrm.h"
#include "services/onlineservices/onlineservicecalls.h"
#include "services/quorvane/extservicecalls.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

namespace {
// Passed in place of a pallet number to mean the whole note. TransmitPalletsToQuorvane compares it
// without regard to case to decide whether the note gets closed.
const QString kAll = u"All"_s;
// The status record keeps a pallet number as the lines do.
constexpr int kPalletNoSize = 20;

// A warehouse transfer saves under this name too, so it replaces the snapshot of the last send to
// the marketer; sends to the grower's stock keep their own file.
const QString kMarketerSnapshot = u"LastTransmitToMarketer.xml"_s;
const QString kStockSnapshot = u"LastTransmitToInternalStock.xml"_s;

// The send-in rows as they were sent, beside the program: the last transmission can be read back.
void saveSnapshot(TDataSet& rows, const QString& name)
{
    // The path follows the process's current directory at the time of the call. A failed save
    // throws, and since callers save before their first service call that carries pallets, nothing
    // has been sent by then.
    SaveRowsetXml(rows, QDir::current().filePath(name));
}

QString palletOf(const TDataSet& rows)
{
    return rows.FieldByName(u"PalletNo"_s).asString();
}
} // namespace

void TSendFrm::wirePalletCommands()
{
    // The name must be the object name of an action in this form, because the result is
    // dereferenced at once.
    const auto item = [this](const char16_t* name) -> QAction& {
        return *findChild<QAction*>(QString::fromUtf16(name));
    };
    // The commands copy this lambda, not its result, so the pallet is the one on the current line
    // when the command runs. With no lines it is an empty text.
    const auto linePallet = [this] {
        return DQry().Active() && !DQry().IsEmpty() ? DQry().FieldByName(u"PalletNo"_s).asString() : QString();
    };
    // The last argument asks for labels: these two commands send without them, N18 and N20 send
    // the same pallets with them.
    setCommand(item(u"MnuSendPalletToQV"), [=, this] { TransmitPalletsToQuorvane(linePallet(), false); });
    setCommand(item(u"MnuSendCardToQV"), [this] { TransmitPalletsToQuorvane(kAll, false); });
    setCommand(item(u"N18"), [=, this] { TransmitPalletsToQuorvane(linePallet(), true); });
    setCommand(item(u"N20"), [this] { TransmitPalletsToQuorvane(kAll, true); });
    setCommand(item(u"MnuReprintQVsticker"), [=, this] { ReprintPalletLabel(linePallet()); });
    setCommand(item(u"MnuDeletePalletFromQV"), [=, this] { DeletePalletFromQuorvane(linePallet()); });
    setCommand(item(u"N14"), [=, this] { TransmitPalletsToInternalStock(linePallet()); });
    setCommand(item(u"N15"), [this] { TransmitPalletsToInternalStock(kAll); });
    setCommand(item(u"N17"), [this] { N17Click(); });
    setCommand(item(u"MnuGetPalletsFromWarhs"), [this] { MnuGetPalletsFromWarhsClick(); });
    setCommand(item(u"MnuTransferPalletsWarhs"), [this] { MnuTransferPalletsWarhsClick(); });
    setCommand(*SendToMarketerAct(), [this] { TransmitPalletsToQuorvane(kAll, false); });
    setCommand(*PrintLineStickersAct(), [this] { PritStickersForLineLblClick(); });
    DQry().FieldByName(u"PalletNo"_s).OnChange = [this](TField&) { DQryPalletNoChange(); };
}

// --- the shared steps ---------------------------------------------------------------------------

void TSendFrm::requireNote()
{
    if (!HQry().Active() || HQry().IsEmpty())
        throw TDbError(MessageText(4400));
}

TQuorvaneAccount TSendFrm::quorvaneAccount()
{
    // The marketers' dataset is opened on first need and left open, so later calls only look up
    // the form's MarketerCode in it.
    TTvADODataSet& marketers = *m_data.GrowerMarketersQry;
    if (!marketers.Active())
        marketers.Open();
    return QuorvaneAccount(marketers, MarketerCode);
}

void TSendFrm::openSendIn(TTvADODataSet& rows, const QString& palletNo, bool transfer)
{
    // Must come first, as the parameters below read the note's UserSerial from the current row.
    requireNote();
    rows.CommandText = u"QuorvaneSendIn;1"_s;
    rows.addParam(u"@LangCode"_s, ftInteger, pdInput, language());
    rows.addParam(u"@MarketerCode"_s, ftInteger, pdInput, MarketerCode);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    rows.addParam(u"@PSerial"_s, ftInteger, pdInput, HQry().FieldByName(u"UserSerial"_s).asInteger());
    rows.addParam(u"@PalletNo"_s, ftString, pdInput, palletNo, kPalletNoSize);
    rows.addParam(u"@PError"_s, ftString, pdInputOutput, QString(), 100);
    if (transfer)
        rows.addParam(u"@PWarhsTransfer"_s, ftInteger, pdInput, 1);
    rows.setConnection(&connection());
    rows.Open();
    // The procedure reports a refusal through this output parameter. It is tested before the empty
    // check, so the user gets the server's own reason rather than the general message about no
    // rows.
    if (const QString refusal = rows.ParamByName(u"@PError"_s).asString(); !refusal.isEmpty())
        throw TDbError(refusal, rows.CommandText);
    if (rows.IsEmpty())
        throw TDbError(MessageText(4401));
    // Nothing goes whose outcome could not be recorded.
    for (; !rows.Eof(); rows.Next())
        if (const QString pallet = palletOf(rows); pallet.size() > kPalletNoSize)
            throw TDbError(MessageText(4402).arg(pallet));
    // The check above ends past the last row; callers expect to start on the first, and
    // TransmitPalletsToInternalStock reads its warehouse there straight away.
    rows.First();
}

// The branch stands for the warehouse the marketer's service knows; a branch the client shares
// with all its clients is kept under client 0.
std::pair<QString, QString> TSendFrm::noteWarehouse()
{
    requireNote();
    const TTvADODataSet& h = HQry();
    TTvADODataSet& branches = *m_data.ClientsDQry;
    if (!branches.Active())
        branches.Open();
    const int branch = h.FieldByName(u"BranchCode"_s).asInteger();
    const QVariant client = h.FieldByName(u"ClientCode"_s).value();
    // Branch 0 is refused without a search. Otherwise the client's own branch wins over a shared
    // one: for client 57 and branch 3 the keys tried are 57;3, then 0;3. The names returned come
    // from the row the successful Locate stopped on.
    if (branch == 0
        || (!branches.Locate(u"ClientCode;Code"_s, QVariantList{client, branch})
            && !branches.Locate(u"ClientCode;Code"_s, QVariantList{0, branch})))
        throw TDbError(MessageText(CardType == 11 ? 4039 : 4040));
    return {branches.FieldByName(u"WHName"_s).asString(), branches.FieldByName(u"LocName"_s).asString()};
}

void TSendFrm::showPallet(const QString& palletNo)
{
    // The lines are loaded again before the search, so the cursor is placed among the fresh rows.
    // For card type 11 a number not found in ExtPalletNo is still looked for in PalletNo.
    loadLines();
    // A transfer shows its pallets by their original numbers.
    if (CardType == 11 && DQry().Locate(u"ExtPalletNo"_s, palletNo))
        return;
    DQry().Locate(u"PalletNo"_s, palletNo);
}

// --- sending ------------------------------------------------------------------------------------

void TSendFrm::TransmitPalletsToQuorvane(const QString& PalletNo, bool PrintLabel)
{
    // Edits still open on the lines are posted before the procedure reads the note on the server.
    // Printer, account and rows are then all obtained before the first pallet goes, so a failure
    // in any of them stops the send with nothing transmitted.
    postPending(DQry());
    // Even without a label: a note is sent only where its labels can come out.
    const TPalletPrinter printer = RequirePalletPrinter();
    const TQuorvaneAccount account = quorvaneAccount();
    TTvADOStoredProc rows;
    openSendIn(rows, PalletNo, false);
    saveSnapshot(rows, kMarketerSnapshot);
    // Each outcome is recorded before the next pallet goes. If an exception ends the loop halfway,
    // the pallets already handled keep their status and the note is not closed.
    for (; !rows.Eof(); rows.Next()) {
        repaint();
        const TPalletOutcome outcome = QuorvaneTransmitPallet(account, rows, PrintLabel, printer);
        // Each outcome on the row's own pallet: "All" names none.
        const QString pallet = palletOf(rows);
        // The Op values this form writes are 1 for sent, 0 for refused and, in
        // DeletePalletFromQuorvane, 2 for deleted.
        UpdateSendInStatus(pallet, outcome.sent ? 1 : 0, rows.FieldByName(u"ExtProductSerial"_s).asInteger(), {},
                           outcome.message);
        showPallet(pallet);
    }
    if (PalletNo.compare(kAll, Qt::CaseInsensitive) != 0 || DQry().IsEmpty())
        return;
    // The whole note went, refused pallets too: they are sent again one by one.
    TTvADODataSet& h = HQry();
    // Sending a closed note again leaves its header unedited.
    if (h.FieldByName(u"Closed"_s).asBoolean())
        return;
    h.Edit();
    h.FieldByName(u"Closed"_s).setValue(true);
    h.Post();
}

void TSendFrm::TransmitPalletsToInternalStock(const QString& PalletNo)
{
    postPending(DQry());
    const TPalletPrinter printer = RequirePalletPrinter();
    const TQuorvaneAccount account = quorvaneAccount();
    TTvADOStoredProc rows;
    openSendIn(rows, PalletNo, false);
    saveSnapshot(rows, kStockSnapshot);
    // The stock takes every pallet into the first row's warehouse.
    const QString wareHouse = rows.FieldByName(u"WarehouseName"_s).asString();
    const QString location = rows.FieldByName(u"LocName"_s).asString();
    // All the numbers are gathered first, so the loop below can compare a row with the ones before
    // and after it without moving the cursor.
    QStringList pallets;
    for (; !rows.Eof(); rows.Next())
        pallets << palletOf(rows);
    bool refused = false;
    rows.First();
    for (int i = 0; !rows.Eof(); rows.Next(), ++i) {
        const QString& pallet = pallets[i];
        // A pallet is deleted from the stock once, before its first row is sent, so that sending
        // again replaces it. This relies on the rows of a pallet standing together: for P1, P1, P2
        // the delete runs at rows 0 and 2, and the labels print after rows 1 and 2.
        if (i == 0 || pallet != pallets[i - 1]) {
            repaint();
            QuorvaneDeleteInternalStockPallet(account, wareHouse, location, pallet);
            refused = false;
        }
        repaint();
        // One refused row does not stop the others, but it holds back the label until the next
        // pallet resets the flag. Unlike a send to the marketer, no status is recorded here.
        if (!QuorvaneTransmitToInternalStock(account, rows))
            refused = true;
        showPallet(pallet);
        // One label a pallet, after its last row, unless the stock refused a row of it.
        const bool lastOfPallet = i + 1 == pallets.size() || pallets[i + 1] != pallet;
        if (lastOfPallet && !refused) {
            repaint();
            QuorvanePrintInternalStockLabel(account, pallet, wareHouse, printer);
        }
    }
}

void TSendFrm::TransmitWarehouseTransfer()
{
    postPending(DQry());
    postPending(HQry());
    const TQuorvaneAccount account = quorvaneAccount();
    TTvADOStoredProc rows;
    openSendIn(rows, u"ALL"_s, true);
    saveSnapshot(rows, kMarketerSnapshot);
    repaint();
    // All rows go in a single call with a single outcome, so the loop below gives every pallet the
    // same result: the document number if it went, otherwise the message.
    const TTransferOutcome outcome = QuorvaneWareHouseTransfer(account, rows);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString pallet = palletOf(rows);
        if (outcome.sent)
            UpdateSendInStatus(pallet, 1, 0, outcome.docNo, {});
        else
            UpdateSendInStatus(pallet, 0, 0, {}, outcome.message);
        showPallet(pallet);
    }
}

void TSendFrm::MnuTransferPalletsWarhsClick()
{
    // Note and day are read only after the transfer, but before listDay fills the list again and
    // the current row may be a different one.
    TransmitWarehouseTransfer();
    // The day's notes again, on this one.
    const int note = HQry().FieldByName(u"UserSerial"_s).asInteger();
    const QDate day = HQry().FieldByName(u"ADate"_s).asDateTime().date();
    leaveSearchMode();
    {
        // Setting the date must not set off the handlers of the date box; listDay is called
        // explicitly once the blocker's scope has ended.
        const QSignalBlocker quiet(ADate());
        ADate()->setDate(day);
    }
    listDay();
    HQry().Locate(u"UserSerial"_s, note);
}

void TSendFrm::DeletePalletFromQuorvane(const QString& PalletNo)
{
    // Warehouse, book number and account are collected before the service is called, and the
    // status becomes 2 only after that call returns, so an exception from it leaves the recorded
    // status alone.
    const auto [wareHouse, location] = noteWarehouse();
    const QString bookNum = HQry().FieldByName(u"SendNo"_s).asString();
    const TQuorvaneAccount account = quorvaneAccount();
    repaint();
    QuorvaneDeletePallet(account, PalletNo, wareHouse, location, bookNum);
    UpdateSendInStatus(PalletNo, 2, 0, {}, {});
    showPallet(PalletNo);
}

void TSendFrm::ReprintPalletLabel(const QString& PalletNo)
{
    const QString wareHouse = noteWarehouse().first;
    const TQuorvaneAccount account = quorvaneAccount();
    repaint();
    QuorvaneReprintPalletLabel(account, PalletNo, wareHouse);
}

QString TSendFrm::FetchNextPalletNo()
{
    // Throws when the note has no known branch, which also applies when the call comes from typing
    // a pallet number in a line.
    const QString wareHouse = noteWarehouse().first;
    const TQuorvaneAccount account = quorvaneAccount();
    repaint();
    return QuorvaneNextPalletNo(account, wareHouse);
}

void TSendFrm::UpdateSendInStatus(const QString& PalletNo, int Op, int ExtProductCode, const QString& DocNo,
                                  const QString& Remarks)
{
    // Cut to the lines' size it would name another pallet, or none.
    if (PalletNo.size() > kPalletNoSize)
        throw TDbError(MessageText(4402).arg(PalletNo));
    TTvADOStoredProc sp(connection(), u"QuorvaneSendIn_Update;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PSerial"_s, ftInteger, pdInput, HQry().FieldByName(u"UserSerial"_s).asInteger());
    sp.addParam(u"@PalletNo"_s, ftString, pdInput, PalletNo, kPalletNoSize);
    sp.addParam(u"@Op"_s, ftInteger, pdInput, Op);
    // Remarks and document number may lose their end beyond 200 characters, since they only
    // inform; the pallet number identifies the record and is therefore refused above rather than
    // cut.
    sp.addParam(u"@InternalRemarls"_s, ftString, pdInput, Remarks.left(200), 200);
    sp.addParam(u"@VaneDocNo"_s, ftString, pdInput, DocNo.left(200), 200);
    sp.addParam(u"@PExtProductCode"_s, ftInteger, pdInput, ExtProductCode);
    sp.ExecProc();
}

void TSendFrm::DQryPalletNoChange()
{
    if ((CardType != 3 && CardType != 10) || !UsesQuorvane)
        return;
    TField& pallet = DQry().FieldByName(u"PalletNo"_s);
    // Typing 1 asks for a new number. If setValue below raises this handler again, the second run
    // stops here, because the number is no longer 1. An empty answer leaves the 1 in place.
    if (pallet.asString().trimmed() != u"1"_s)
        return;
    if (const QString next = FetchNextPalletNo(); !next.isEmpty())
        pallet.setValue(next);
}

// --- pallets from stock -------------------------------------------------------------------------

void TSendFrm::RefreshQuorvaneInventory()
{
    const TDataSet* profile = m_data.UserInfoQry;
    const QString webPassword =
        profile && profile->Active() ? profile->FieldByName(u"WebPassword"_s).asString() : QString();
    repaint();
    const TOnlineAnswer answer = RequestQuorvaneInventory(webPassword, language(), MarketerCode,
                                                          HQry().FieldByName(u"BranchCode"_s).asInteger());
    // The stock as the server last copied it is still offered.
    if (!answer.ok)
        ShowMessage(answer.message);
}

void TSendFrm::AddPalletFromStock(int MarketerCode, int UserCode, int Part, const QString& PalletNo, int SendSerial)
{
    // MarketerCode here is the parameter, which hides the form's member of the same name, while
    // CardType is the form's own.
    TTvADOStoredProc sp(connection(), u"Send_AddPalletFromStock"_s);
    sp.addParam(u"@MarketerCode"_s, ftInteger, pdInput, MarketerCode);
    sp.addParam(u"@UserCode"_s, ftInteger, pdInput, UserCode);
    sp.addParam(u"@SendSerial"_s, ftInteger, pdInput, SendSerial);
    sp.addParam(u"@PalletNo"_s, ftString, pdInput, PalletNo, 50);
    sp.addParam(u"@PART"_s, ftString, pdInput, QString::number(Part), 50);
    sp.addParam(u"@CardType"_s, ftInteger, pdInput, CardType);
    sp.ExecProc();
}

// Each ticked row of the list joins the note: a product of a pallet, or with `wholePallets` the
// pallet as it went to the grower's own stock.
void TSendFrm::addStockPallets(TTvADODataSet& stock, bool wholePallets)
{
    stock.setConnection(&connection());
    stock.Open();
    // The user ticks rows in this column, so it must accept edits.
    stock.FieldByName(u"Select"_s).setReadOnly(false);
    int result = mrCancel;
    {
        TList1Choice choice(connection(), stock, 1728);
        result = choice->ListSelectWarhsPalletsSelect({}, u"Code"_s, false);
    }
    // The last tick may still be an open edit; posting it first makes sure the loop sees it. The
    // list has already been destroyed at the end of its block.
    postPending(stock);
    if (result == mrOk) {
        const int note = HQry().FieldByName(u"UserSerial"_s).asInteger();
        // Each ticked row is a call of its own, so an exception partway leaves the earlier pallets
        // in the note. Part 0 stands for a whole pallet.
        for (stock.First(); !stock.Eof(); stock.Next())
            if (stock.FieldByName(u"Select"_s).asBoolean())
                AddPalletFromStock(MarketerCode, userCode(), wholePallets ? 0 : stock.FieldByName(u"PART"_s).asInteger(),
                                   stock.FieldByName(u"Code"_s).asString(), note);
    }
    loadLines();
}

void TSendFrm::MnuGetPalletsFromWarhsClick()
{
    // A header still being edited is posted before the check, so the serial that the pallets are
    // added under belongs to a saved note.
    postPending(HQry());
    requireNote();
    // Runs before the list is queried, so the list can show the refreshed stock; a refusal is only
    // shown and the query follows anyway.
    RefreshQuorvaneInventory();
    TTvADODataSet stock;
    stock.CommandText = u"Send_QuorvaneInventory;1"_s;
    stock.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    stock.addParam(u"@MarketerCode"_s, ftInteger, pdInput, MarketerCode);
    stock.addParam(u"@WARHS"_s, ftInteger, pdInput, HQry().FieldByName(u"BranchCode"_s).asInteger());
    addStockPallets(stock, false);
}

void TSendFrm::N17Click()
{
    postPending(HQry());
    requireNote();
    TTvADODataSet stock;
    stock.CommandText = u"Send_ShowPalletsInStock;1"_s;
    stock.addParam(u"@MarketerCode"_s, ftInteger, pdInput, MarketerCode);
    stock.addParam(u"@UserCode"_s, ftInteger, pdInput, userCode());
    // Unlike the warehouse list, this one is neither refreshed from the service nor limited to the
    // note's branch.
    addStockPallets(stock, true);
}

// --- box labels for the current line -------------------------------------------------------------

void TSendFrm::PritStickersForLineLblClick()
{
    if (tell(mtConfirmation, LangText(1876), mbYes | mbNo) != mrYes)
        return;
    TTvADODataSet& line = DQry();
    // A line without a positive amount and field code ends the command quietly, even after the
    // user has confirmed.
    if (!line.Active() || line.IsEmpty() || line.FieldByName(u"Amount"_s).asFloat() <= 0
        || line.FieldByName(u"FieldCode"_s).asInteger() <= 0)
        return;
    const std::unique_ptr<TGrowerStickersCreateFrm> dialog = stickersDialog(false);
    fillStickersDialog(*dialog, line);
    // The dialog serves as the printing code: it is filled from the line and its print handler is
    // called directly, then it is destroyed on return.
    dialog->btnPrintClick();
}
