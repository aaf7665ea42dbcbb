// The writes of a delivery note's header and lines, each procedure's parameters in the order of
// its call.
#include "sendfrm.h"

#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/dateparts.h"

using namespace Qt::StringLiterals;
using namespace FormHelpers;

namespace {
// A date that is there and not the zero date, as a whole day; else null.
QVariant dayOrNull(const TField& field)
{
    // The test looks at the date part alone, so a value on the zero day with a time of day, say
    // 08:30, also counts as no date and gives an empty QVariant.
    if (field.isNull() || field.asDateTime().date() <= kDayZero)
        return {};
    // The time is dropped, so 3 May 14:20 goes out as 3 May 00:00.
    return QDateTime(field.asDateTime().date(), QTime(0, 0));
}

// Has the same idea of an absent date as dayOrNull, but hands the field's value on with its time
// of day, because Transmited records a moment and not just a day.
QVariant timeOrNull(const TField& field)
{
    if (field.isNull() || field.asDateTime().date() <= kDayZero)
        return {};
    return field.value();
}

// Picks the parameter list, and for lines the procedure as well, so one value must drive both; an
// insert's list does not fit the update's procedure.
enum class Write { Insert, Update };

// The line's parameters, the insert's and the update's differences at their places.
void lineValues(TRowWriter& w, const TDataSet& line, Write kind)
{
    const bool insert = kind == Write::Insert;
    w.value(u"@PUser"_s, ftInteger, userCode());
    // An insert binds the key as an output to the row's UserSerial, while an update sends the key
    // the row already has to say which line it changes.
    if (insert)
        w.output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    else
        w.field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    w.fieldOrZero(u"@PMasterSerial"_s, u"MasterSerial"_s, ftInteger);
    // An insert sends 0 whatever LineNumber the row holds; only an update passes the row's own
    // number.
    if (insert)
        w.value(u"@PLineNumber"_s, ftInteger, 0);
    else
        w.fieldOrZero(u"@PLineNumber"_s, u"LineNumber"_s, ftInteger);
    // The place of each call in this chain is part of the contract, so a new parameter goes where
    // the procedure has it and not at the end. Transmited is the one column here that avoids
    // fieldOrZero: a line without such a time must send null, not a zero date.
    w.fieldOrZero(u"@PMarketerProductCode"_s, u"MarketerProductCode"_s, ftInteger)
        .fieldOrZero(u"@PAmount"_s, u"Amount"_s, ftFloat)
        .fieldOrZero(u"@PWeight"_s, u"Weight"_s, ftFloat)
        .fieldOrZero(u"@PFieldCode"_s, u"FieldCode"_s, ftInteger)
        .fieldOrZero(u"@PVornNo"_s, u"VornNo"_s, ftInteger)
        .fieldOrZero(u"@PPalletsNo"_s, u"PalletsNo"_s, ftFloat)
        .fieldOrZero(u"@PHatsNo"_s, u"HatsNo"_s, ftFloat)
        .fieldOrZero(u"@PSent"_s, u"Sent"_s, ftBoolean)
        .fieldOrZero(u"@PPalletNo"_s, u"PalletNo"_s, ftString, 20)
        .fieldOrZero(u"@PFieldNo"_s, u"FieldNo"_s, ftString, 10)
        .fieldOrZero(u"@PBoxCode"_s, u"BoxCode"_s, ftInteger)
        .fieldOrZero(u"@PPalletCode"_s, u"PalletCode"_s, ftInteger)
        .fieldOrZero(u"@PFullPallet"_s, u"FullPallet"_s, ftBoolean)
        .fieldOrZero(u"@PLength"_s, u"Length"_s, ftInteger)
        .fieldOrZero(u"@PPacks"_s, u"Packs"_s, ftInteger)
        .fieldOrZero(u"@PAmountInPack"_s, u"AmountInPack"_s, ftInteger)
        .fieldOrZero(u"@PTrols"_s, u"Trols"_s, ftInteger)
        .fieldOrZero(u"@PCont"_s, u"Cont"_s, ftInteger)
        .fieldOrZero(u"@PAmountInCont"_s, u"AmountInCont"_s, ftInteger)
        .fieldOrZero(u"@PExtProductCode"_s, u"ExtProductCode"_s, ftInteger)
        .fieldOrZero(u"@PExtPalletCode"_s, u"ExtPalletCode"_s, ftInteger)
        .value(u"@PTransmited"_s, ftDateTime, timeOrNull(line.FieldByName(u"Transmited"_s)))
        .fieldOrZero(u"@PPrice"_s, u"Price"_s, ftFloat);
    // GrowerSidurSerial travels with the insert only, so a later change to it in the row is not
    // sent by an update. ExtPalletSerial is never read from the row: it is 0 on insert and null on
    // update.
    if (insert)
        w.fieldOrZero(u"@PGrowerSidurSerial"_s, u"GrowerSidurSerial"_s, ftInteger).value(u"@PExtPalletSerial"_s, ftInteger, 0);
    else
        w.value(u"@PExtPalletSerial"_s, ftInteger, QVariant());
    // The season comes from the main window, not from the line or its note, and is -1 when there
    // is no main window. The refusal call has its own place between DiscountValue and the season,
    // and must stay there.
    w.fieldOrZero(u"@PAmount1"_s, u"Amount1"_s, ftFloat)
        .fieldOrZero(u"@BrutoPrice"_s, u"BrutoPrice"_s, ftFloat)
        .fieldOrZero(u"@DiscountPercent"_s, u"DiscountPercent"_s, ftFloat)
        .fieldOrZero(u"@DiscountValue"_s, u"DiscountValue"_s, ftFloat)
        .refusal()
        .value(u"@PSeasonCode"_s, ftInteger, MainFrm ? MainFrm->AYear : -1);
    // A parameter of the update alone, always false from here.
    if (!insert)
        w.value(u"@ConvertCardType3ToCardType1"_s, ftBoolean, false);
    w.fieldOrZero(u"@ExtPalletNo"_s, u"ExtPalletNo"_s, ftString, 50)
        .fieldOrZero(u"@BruttoWeight"_s, u"BruttoWeight"_s, ftFloat);
}
// The header's parameters: the insert's outputs and constants, the update's own fields, in place.
void headerValues(TRowWriter& w, const TDataSet& h, Write kind)
{
    const bool insert = kind == Write::Insert;
    w.value(u"@PUser"_s, ftInteger, userCode());
    if (insert)
        w.output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    else
        w.field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    // ADate, like PickDate further down, is cut to a whole day, so a time of day typed or
    // defaulted into the row does not reach the database.
    w.fieldOrZero(u"@PClientCode"_s, u"ClientCode"_s, ftInteger)
        .value(u"@PADate"_s, ftDateTime, dayOrNull(h.FieldByName(u"ADate"_s)))
        .fieldOrZero(u"@PCarierCode"_s, u"CarierCode"_s, ftInteger)
        .fieldOrZero(u"@PTruckNo"_s, u"TruckNo"_s, ftString, 10)
        .fieldOrZero(u"@PDriverName"_s, u"DriverName"_s, ftString, 20)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, 100)
        .fieldOrZero(u"@PClosed"_s, u"Closed"_s, ftBoolean)
        .fieldOrZero(u"@PAYear"_s, u"AYear"_s, ftInteger)
        .fieldOrZero(u"@PExtNo"_s, u"ExtNo"_s, ftString, 50)
        .fieldOrZero(u"@PBoxes"_s, u"Boxes"_s, ftInteger)
        .fieldOrZero(u"@PCardType"_s, u"CardType"_s, ftInteger)
        .fieldOrZero(u"@PBranchCode"_s, u"BranchCode"_s, ftInteger);
    // The two lists differ at this place: an insert sends marketer 0 and no Transmited at all,
    // even if the row holds one, and an update sends Transmited but no marketer.
    if (insert)
        w.value(u"@PMarketerCode"_s, ftInteger, 0);
    else
        w.value(u"@PTransmited"_s, ftDateTime, timeOrNull(h.FieldByName(u"Transmited"_s)));
    w.value(u"@PPickDate"_s, ftDateTime, dayOrNull(h.FieldByName(u"PickDate"_s)))
        .fieldOrZero(u"@PTruckLeavingTime"_s, u"TruckLeavingTime"_s, ftString, 10);
    // The note's number is an output of the insert, bound to SendNo, and an update does not send
    // SendNo, so editing it in the row changes nothing through this path. PrintOriginal is the
    // reverse: the flag PrintBtnClick sets is carried by an update only.
    if (insert)
        w.output(u"@PNewSendNo"_s, u"SendNo"_s, ftInteger);
    else
        w.fieldOrZero(u"@PPrintOriginal"_s, u"PrintOriginal"_s, ftBoolean);
    w.fieldOrZero(u"@PCancelled"_s, u"Cancelled"_s, ftBoolean)
        .fieldOrZero(u"@PNotForDebit"_s, u"NotForDebit"_s, ftBoolean);
    if (insert)
        w.value(u"@PImport"_s, ftInteger, 0);
    w.fieldOrZero(u"@PServiceBill"_s, u"ServiceBill"_s, ftBoolean)
        .fieldOrZero(u"@PToBranchCode"_s, u"ToBranchCode"_s, ftInteger)
        .fieldOrZero(u"@PClosureNum"_s, u"ClosureNum"_s, ftString, 50)
        .fieldOrZero(u"@PContainerNum"_s, u"ContainerNum"_s, ftString, 50);
}

// A line is written only under a note that has its key.
void writeLineRow(TTvADOConnection& connection, TTvADODataSet& line, Write kind)
{
    // Checked before the writer exists, so a refused line runs no procedure. Without it
    // fieldOrZero would pass a missing master on as 0, and the line would belong to no note. It
    // also means a new note's header has to be inserted, and its key handed to the line, before
    // the first line is posted.
    if (line.FieldByName(u"MasterSerial"_s).asInteger() == 0)
        throw TDbError(LangText(1504));
    // The procedure's name and the list built by lineValues both follow from the same kind, which
    // keeps them matched.
    TRowWriter w(connection, kind == Write::Insert ? u"SP503i_SendHD;1"_s : u"SP503u_SendHD;1"_s, line);
    lineValues(w, line, kind);
    w.exec();
}
} // namespace

// Nothing runs until exec, so the whole list is in place first; the outputs for UserSerial and
// SendNo are bound to the header's row.
void TSendFrm::InsertHeader()
{
    TRowWriter w(connection(), u"SP502iB_SendH;1"_s, HQry());
    headerValues(w, HQry(), Write::Insert);
    w.exec();
}

void TSendFrm::UpdateHeader()
{
    TRowWriter w(connection(), u"SP502uC_SendH;1"_s, HQry());
    headerValues(w, HQry(), Write::Update);
    w.exec();
}

// Needs just the note's key from the row, and adds the language to the user and key that
// DeleteLine sends. It names no lines and does not go through DQry.
void TSendFrm::DeleteHeader()
{
    TRowWriter w(connection(), u"SP502d_SendH;1"_s, HQry());
    w.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .value(u"@LangCode"_s, ftInteger, language())
        .refusal();
    w.exec();
}

// Insert and update share writeLineRow, so the check for a master key holds for both.
void TSendFrm::InsertLine()
{
    writeLineRow(connection(), DQry(), Write::Insert);
}

void TSendFrm::UpdateLine()
{
    writeLineRow(connection(), DQry(), Write::Update);
}

// Skips that check, since the line's own key is enough to find it. UserSerial is the line's key
// here, because the writer stands on DQry; on HQry the same name is the note's.
void TSendFrm::DeleteLine()
{
    TRowWriter w(connection(), u"SP503D_SendHD;1"_s, DQry());
    w.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    w.exec();
}
