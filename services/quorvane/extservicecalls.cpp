/*
 * Carries pallet work to a marketer's Quorvane service: numbers, transmissions, deletions,
 * transfers and labels. The caller first gets the account from the marketers list, and each
 * operation then opens a call with its credentials, adds its own members and runs it. Where PMsg
 * is read, an empty one means success, and a filled one is thrown, shown, returned or turned into
 * false, depending on the function. Labels come back as printer programs and go raw to the pallet
 * printer set in the user's registry.
 */
#include "services/quorvane/extservicecalls.h"

#include "framework/db/dataset.h"
#include "framework/printing/rawprinter.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "services/quorvane/quorvaneextservice.h"
#include "services/soap/decimaltext.h"
#include "services/soap/serviceerror.h"


using namespace Qt::StringLiterals;

namespace {
QString column(const TDataSet& row, const char* name)
{
    return row.FieldByName(QString::fromLatin1(name)).asString();
}

// One call from start to end: construct it, fill the remaining members of in, then run it. Members
// are initialised in the order of declaration, so soap has to stay above in, whose initialiser
// already asks soap for the request.
struct Call {
    Call(const TQuorvaneAccount& account, const QString& operation)
        : soap(GetExtServiceSoap(false, account.url, nullptr)), op(operation), in(soap->request(operation))
    {
        in.set(u"UserName"_s, account.user);
        in.set(u"Password"_s, account.password);
    }
    TRemotable run() { return soap->invoke(op, in); }

    std::unique_ptr<ExtServiceSoap> soap;
    QString op;
    TRemotable in;
};

// The members of a pallet transmission, from one transmission row.
void fillPallet(TRemotable& in, const TDataSet& row)
{
    const double amount = row.FieldByName(u"Amount"_s).asFloat();
    const QString weight = DecimalText(row.FieldByName(u"Weight"_s).asFloat());
    const double gross = row.FieldByName(u"BruttoWeight"_s).asFloat();
    in.set(u"WareHouseName"_s, column(row, "WarehouseName"));
    in.set(u"WareHouseLocName"_s, column(row, "LocName"));
    // The note's day at midnight, written without an offset so it stays that day anywhere.
    in.set(u"date"_s, QDateTime(row.FieldByName(u"ADate"_s).asDateTime().date(), QTime(0, 0)));
    in.set(u"BookNum"_s, column(row, "SendNo"));
    in.set(u"OriginalPalletNo"_s, column(row, "ExtPalletNo"));
    in.set(u"PalletNo"_s, column(row, "PalletNo"));
    in.set(u"PalletType"_s, column(row, "ExtPalletCode"));
    in.set(u"ProductCode"_s, column(row, "ProductCode"));
    in.set(u"Supplier"_s, column(row, "GrowerNo"));
    // Amount goes out twice, as decimal text in Qty and as a whole number in GrowerAmount.
    in.set(u"Qty"_s, DecimalText(amount));
    in.set(u"GrowerAmount"_s, row.FieldByName(u"Amount"_s).asInteger());
    in.set(u"Weight"_s, weight);
    in.set(u"WeightForSticker"_s, weight);
    in.set(u"BrutoWeight"_s, DecimalText(gross));
    // GrowerWeight is the gross weight times a thousand: a BruttoWeight of 12.5 is sent as 12500
    // here and as 12.5 in the member above.
    in.set(u"GrowerWeight"_s, DecimalText(gross * 1000));
    in.set(u"FieldNo"_s, column(row, "FieldNo"));
}

[[noreturn]] void refuse(const QString& message, const QString& op)
{
    throw TServiceError(TServiceError::Business, message, op);
}
} // namespace

TQuorvaneAccount QuorvaneAccount(TDataSet& growerMarketers, int marketerCode)
{
    // Active is tested first, so a closed list is never searched and ends in the same error as an
    // unknown marketer. A successful Locate leaves the caller's dataset on that marketer's row.
    if (!growerMarketers.Active() || !growerMarketers.Locate(u"Code"_s, marketerCode))
        throw TDbError(u"The marketer %1 is not in the grower's marketers list"_s.arg(marketerCode));
    // Only the address is trimmed; user and password go out exactly as stored.
    return {column(growerMarketers, "QuorvaneExtServiceURL").trimmed(), column(growerMarketers, "QuorvaneUser"),
            column(growerMarketers, "QuorvanePass")};
}

TPalletPrinter PalletPrinter()
{
    TPalletPrinter printer;
    printer.name = RegReadString(RegRoot::CurrentUser, kVornKey, u"BarCodePrinter2"_s);
    bool ok = false;
    // A missing or non-numeric entry gives one copy. A stored 0 is a valid number and is kept,
    // which switches off the labels that follow a transmission.
    const int copies = RegReadString(RegRoot::CurrentUser, kVornKey, u"PalletPrinterCopies"_s).trimmed().toInt(&ok);
    printer.copies = ok ? copies : 1;
    return printer;
}

TPalletPrinter RequirePalletPrinter()
{
    TPalletPrinter printer = PalletPrinter();
    if (printer.name.isEmpty())
        throw TDbError(MessageText(kNoPalletPrinterText));
    return printer;
}

QString QuorvaneNextPalletNo(const TQuorvaneAccount& account, const QString& wareHouseName)
{
    Call call(account, u"GetNextPalletNo"_s);
    call.in.set(u"WareHouseName"_s, wareHouseName);
    // The location is fixed, so numbers are asked for by warehouse alone.
    call.in.set(u"WareHouseLocName"_s, u"0"_s);
    const TRemotable out = call.run();
    if (const QString message = out.string(u"PMsg"_s); !message.isEmpty())
        refuse(message, call.op);
    return out.string(u"GetNextPalletNoResult"_s);
}

bool QuorvaneReprintPalletLabel(const TQuorvaneAccount& account, const QString& palletNo,
                                const QString& wareHouseName)
{
    Call call(account, u"GetZplForPallet"_s);
    call.in.set(u"PalletNo"_s, palletNo);
    call.in.set(u"WareHouseName"_s, wareHouseName);
    const TRemotable out = call.run();
    // The message is not passed on; the caller learns of a refusal only through false. The printer
    // is looked up after this test, so a missing printer raises its error only once the service
    // has delivered a label.
    if (!out.string(u"PMsg"_s).isEmpty())
        return false;
    const TPalletPrinter printer = RequirePalletPrinter();
    // A reprint is an explicit request, so at least one copy comes out even when the copies
    // setting is 0.
    return PrintRawProgram(printer.name, out.string(u"GetZplForPalletResult"_s), std::max(printer.copies, 1));
}

TPalletOutcome QuorvaneTransmitPallet(const TQuorvaneAccount& account, const TDataSet& row, bool printLabel,
                                      const TPalletPrinter& printer)
{
    Call call(account, u"TransmitPalletToQuorvane_WithWeight"_s);
    fillPallet(call.in, row);
    const TRemotable out = call.run();
    // A refusal is returned and not thrown, so a caller sending several rows can note it and go on
    // with the next.
    if (const QString message = out.string(u"PMsg"_s); !message.isEmpty())
        return {false, message};
    const QString label = out.string(u"TransmitPalletToQuorvane_WithWeightResult"_s);
    // The pallet is already accepted at this point, so the outcome stays true whether or not a
    // label is printed. An empty label or a copies value below 1 skips the printing.
    if (printLabel && printer.copies >= 1 && !label.isEmpty())
        PrintRawProgram(printer.name, label, printer.copies);
    return {true, {}};
}

void QuorvaneDeleteInternalStockPallet(const TQuorvaneAccount& account, const QString& wareHouseName,
                                       const QString& wareHouseLocName, const QString& palletNo)
{
    Call call(account, u"DeletePalletQuorvane_InternalStock"_s);
    call.in.set(u"WareHouseName"_s, wareHouseName);
    call.in.set(u"WareHouseLocName"_s, wareHouseLocName);
    call.in.set(u"PalletNo"_s, palletNo);
    // A refusal is shown to the user and nothing is returned, so the caller cannot tell it from
    // success.
    if (const QString message = call.run().string(u"PMsg"_s); !message.isEmpty())
        ShowMessage(message);
}

bool QuorvaneTransmitToInternalStock(const TQuorvaneAccount& account, const TDataSet& row)
{
    Call call(account, u"TransmitPalletToQuorvane_ToInternalStock"_s);
    fillPallet(call.in, row);
    const QString message = call.run().string(u"PMsg"_s);
    // The user has seen the message by the time false is returned, so the caller need not show it
    // again.
    if (!message.isEmpty())
        ShowMessage(message);
    return message.isEmpty();
}

void QuorvanePrintInternalStockLabel(const TQuorvaneAccount& account, const QString& palletNo,
                                     const QString& wareHouseName, const TPalletPrinter& printer)
{
    // Tested before the call is built, so with no copies wanted the service is not contacted at
    // all.
    if (printer.copies < 1)
        return;
    Call call(account, u"GetZplForInternalStock"_s);
    call.in.set(u"PalletNo"_s, palletNo);
    call.in.set(u"WareHouseName"_s, wareHouseName);
    const QString label = call.run().string(u"GetZplForInternalStockResult"_s);
    if (!label.isEmpty())
        PrintRawProgram(printer.name, label, printer.copies);
}

void QuorvaneDeletePallet(const TQuorvaneAccount& account, const QString& palletNo, const QString& wareHouse,
                          const QString& location, const QString& bookNum)
{
    Call call(account, u"Quorvane_DeletePallet"_s);
    call.in.set(u"PalletNo"_s, palletNo);
    call.in.set(u"WareHouse"_s, wareHouse);
    call.in.set(u"Location"_s, location);
    call.in.set(u"BookNum"_s, bookNum);
    // The message alone says how it went: the service's Boolean is not its answer.
    if (const QString message = call.run().string(u"PMsg"_s); !message.isEmpty())
        refuse(message, call.op);
}

TTransferOutcome QuorvaneWareHouseTransfer(const TQuorvaneAccount& account, TDataSet& rows)
{
    Call call(account, u"Quorvane_WareHouseTransfer"_s);
    // Reading the pallets moves the cursor of the caller's dataset, so its place is remembered
    // first.
    const TBookmark place = rows.GetBookmark();
    QStringList pallets;
    rows.First();
    const std::pair<const char*, const char*> transport[] = {
        {"FromWareHouse", "WarehouseName"}, {"FromLocation", "LocName"}, {"ToWareHouse", "ToWarehouseName"},
        {"ToLocation", "ToLocName"},        {"BookNum", "SendNo"},       {"ContainerNum", "ContainerNum"},
        {"ClosureNum", "ClosureNum"},       {"TruckNum", "TruckNo"},     {"TransportCompany", "TransportCompany"},
        {"DriverName", "DriverName"},       {"DriverID", "DriverID"}};
    // The transport details are taken from the first row and stand for the whole transfer, while
    // the loop below collects a pallet number from every row. Three rows thus make one call with
    // one set of details and three numbers; an empty dataset leaves the details unset and the list
    // empty.
    if (!rows.Eof())
        for (const auto& [member, source] : transport)
            call.in.set(QString::fromLatin1(member), column(rows, source));
    for (; !rows.Eof(); rows.Next())
        pallets << column(rows, "PalletNo");
    // The cursor is put back before the service is called, so an exception from the call still
    // finds the caller on the row where it was.
    if (rows.BookmarkValid(place))
        rows.GotoBookmark(place);
    call.in.set(u"PalletsNo"_s, pallets);
    const TRemotable out = call.run();
    // The message alone says how it went: the service's Boolean is not its answer.
    if (const QString message = out.string(u"PMsg"_s); !message.isEmpty())
        return {false, message, {}};
    return {true, {}, out.string(u"DocNo"_s)};
}
