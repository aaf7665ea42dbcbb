/*
 * Describes the operations of one SOAP service as member tables and registers them together as one
 * interface. RegisterQuorvane runs build on its first call; build hands a name and its own members
 * to Listed, Flag or Tabled, which add the shared credentials, result and message and pass both
 * lists to ObjectOperation. Table results point at holder types kept in a static deque, so they
 * outlive build. The order inside a list is the order on the wire, so moving a member changes the
 * message.
 */
#include "services/quorvane/quorvane.h"

#include "services/onlineservices/objectshape.h"

#include <deque>

using namespace Qt::StringLiterals;
using namespace ObjectShape;

namespace {
QString ns() { return QString::fromLatin1(kQuorvaneNamespace); }

// Appends a new description on each call without looking for an existing name, so build has to run
// once. A deque leaves its elements in place when it grows at the end, which matters because
// TMemberInfo::nested is a plain pointer.
const TTypeInfo& holder(const QString& name, const QString& xmlName)
{
    static std::deque<TTypeInfo> holders;   // stable addresses for the whole run
    return holders.emplace_back(HolderType(ns(), name, xmlName));
}

// Listed, Flag and Tabled put these four ahead of an operation's own members, so their `further`
// lists must not name them again.
QList<TMemberInfo> common()
{
    return {Text(u"UserName"_s), Key(u"Password"_s), Text(u"DBServer"_s), Text(u"Company"_s)};
}

// Operations 1 to 15: a Boolean result, the numbered holder as `DT`, the further members, `PMsg`.
TOperationInfo Listed(int number, const QString& name, QList<TMemberInfo> further, QList<TMemberInfo> answer = {})
{
    // The number goes into the holder's class name and never into its XML name: 1 gives "DT", 7
    // gives "DT7", and both are the element `DT`.
    const QString holderName = number == 1 ? u"DT"_s : u"DT%1"_s.arg(number);
    QList<TMemberInfo> response{Bool(name + u"Result"_s), Table(u"DT"_s, holder(holderName, u"DT"_s))};
    // `answer` goes between the table and the message: GetPalletData answers with
    // GetPalletDataResult, DT, XML, PMsg.
    response << answer << Text(u"PMsg"_s);
    return ObjectOperation(ns(), name, common() + further, response);
}

// A Boolean (or other) result, the further members, `PMsg`.
TOperationInfo Flag(const QString& name, QList<TMemberInfo> further, QList<TMemberInfo> answer = {},
                    XsType result = XsType::Boolean)
{
    // A byte array carries a specified flag, so it needs Bytes; numbers and Booleans are plain.
    // ExecDastrelProc passes Int and gets a plain int result.
    QList<TMemberInfo> response{result == XsType::Base64 ? Bytes(name + u"Result"_s) : Plain(name + u"Result"_s, result)};
    response << answer << Text(u"PMsg"_s);
    return ObjectOperation(ns(), name, common() + further, response);
}

// A table result in the holder named after the result, then `PMsg`.
TOperationInfo Tabled(const QString& name, QList<TMemberInfo> further)
{
    // One string serves as member name, holder name and XML name, so Grower_QC answers with
    // Grower_QCResult in all three places.
    const QString result = name + u"Result"_s;
    return ObjectOperation(ns(), name, common() + further, {Table(result, holder(result, result)), Text(u"PMsg"_s)});
}

QList<TOperationInfo> build()
{
    const QList<TMemberInfo> none;
    const QList<TMemberInfo> report{Int(u"ReportType"_s), Text(u"GrowerNo"_s), When(u"FromDate"_s), When(u"ToDate"_s)};
    const QList<TMemberInfo> sort{Text(u"GrowerNo"_s), Int(u"SortCode"_s)};
    // Nillable, so the element is written even without a date and can then carry xsi:nil.
    const TMemberInfo current = Nillable(u"CurrentDate"_s, XsType::DateTime);
    const QList<TMemberInfo> palletHead{Text(u"PalletNo"_s), current, Long(u"WHS"_s), Text(u"CardType"_s)};
    // AddPalletEnd takes the four head members, AddPalletHeader these six, and AddPalletLine these
    // six plus four of its own, which makes fourteen with the credentials.
    const QList<TMemberInfo> palletFull = palletHead + QList<TMemberInfo>{Text(u"PalletType"_s), Text(u"SupplierPalletNo"_s)};
    QList<TOperationInfo> ops{
        Listed(1, u"GetProducts"_s, none),
        Listed(2, u"GetPalletData"_s, {Text(u"PalletNo"_s), Text(u"Customer"_s)}, {Text(u"XML"_s)}),
        Listed(3, u"GetShipmentData"_s, {Text(u"CardNo"_s), Text(u"Customer"_s)}, {Text(u"XML"_s)}),
        Listed(4, u"GetPalletTypes"_s, none),
        Listed(5, u"GetPackTypes"_s, none),
        Listed(6, u"GetJQXSizes"_s, none),
        Listed(7, u"GetSizes"_s, none),
        Listed(8, u"GetStickers"_s, none),
        Listed(9, u"GetGrowers"_s, none),
        Listed(10, u"GetGrowerProducts"_s, none),
        Listed(11, u"GetWareHouses"_s, none),
        Listed(12, u"GetGrowersWareHouses"_s, none),
        Listed(13, u"GetPalletBalance"_s, {Text(u"PalletNo"_s)}),
        Listed(14, u"GetFieldList"_s, none),
        Listed(15, u"GetSuppliersContacts"_s, none),
        Flag(u"UpdatePlatFirstPickDate"_s, {Long(u"PLAT"_s), When(u"FirstPickDate"_s), When(u"FirstPickDateLocal"_s)}),
        Flag(u"UpdateField"_s, {Int(u"PLAT"_s), Int(u"SERIAL"_s), Text(u"SUPNAME"_s)}),
        Flag(u"AddPalletHeader"_s, palletFull),
        Flag(u"AddPalletLine"_s, palletFull + QList<TMemberInfo>{Text(u"ProductCode"_s), Text(u"GrowerCode"_s),
                                                                Text(u"FieldNo"_s), Dbl(u"Amount"_s)}),
        Flag(u"AddPalletEnd"_s, palletHead),
        Flag(u"AddPO"_s, {Text(u"SUPNAME"_s), Text(u"PARTNAME"_s), current, Text(u"RECORDTYPE"_s),
                          Single(u"PALLETSQUANT"_s), Text(u"REMARKS"_s)}),
        Flag(u"CheckPoStat"_s, {current}, {Text(u"STAT"_s)}),
        Flag(u"ExecDastrelProc"_s, {Text(u"PrepDir"_s), Text(u"BinDir"_s), Text(u"ProcName"_s)}, {}, XsType::Int),
        Flag(u"ADDPALLET_ERRMSG"_s, none),
    };
    // Twelve operations with the same four report members; a new report of that shape needs just
    // its name here.
    for (const char* name : {"Grower_SendIn", "Grower_Shipments", "Grower_QC", "IvrenGrower_SendIn", "Grower_Invoices",
                             "Grower_QC_Pivot", "IvrenGrower_Invoices", "Grower_TaxInvoices", "IvrenGrower_TaxInvoices",
                             "Grower_Payments", "IvrenGrower_Payments", "Grower_InvoicesHeaders"})
        ops << Tabled(QString::fromLatin1(name), report);
    ops << Tabled(u"Grower_GetPO"_s, {Text(u"GrowerNo"_s), When(u"PODATE"_s)})
        << Tabled(u"Grower_GetPO_S"_s, report) << Tabled(u"Grower_GetPriceList"_s, report)
        << Tabled(u"Grower_GetFieldList"_s, {Text(u"GrowerNo"_s)})
        << Tabled(u"Grower_GetDailyPallets"_s, {Text(u"GrowerNo"_s), When(u"Date"_s)});
    // GetFile: `filename` before the common four.
    ops << ObjectOperation(ns(), u"GetFile"_s, QList<TMemberInfo>{Text(u"filename"_s)} + common(),
                           {Bytes(u"GetFileResult"_s), Text(u"PMsg"_s)})
        << ObjectOperation(ns(), u"PutFile"_s, {Bytes(u"buffer"_s), Text(u"filename"_s)}, {})
        << Flag(u"GrowerInvoice_CreateFile"_s, {Text(u"IV"_s)})
        << Tabled(u"Growers_SortView1"_s, {Text(u"GrowerNo"_s), When(u"FromDate"_s), When(u"ToDate"_s), Int(u"SortCode"_s)});
    // Gives Growers_SortView2 to Growers_SortView5. Growers_SortView1 is added apart because it
    // also takes a date range.
    for (int i = 2; i <= 5; ++i)
        ops << Tabled(u"Growers_SortView%1"_s.arg(i), sort);
    ops << Tabled(u"Grower_SortResults"_s, report) << Tabled(u"Grower_PackShipments"_s, report)
        << Flag(u"UpdateMarketerPallet"_s, {Text(u"MarketerPallet"_s), Text(u"Pallet"_s)})
        << Flag(u"UpdateMarketerShipmentReference"_s, {Text(u"CardNo"_s), Text(u"MarketerCardNo"_s), Text(u"Pallet"_s)});
    return ops;
}
} // namespace

// The static list is built on the first call and lives to the end of the program; a repeated call
// passes the same list and adds no further holders.
void RegisterQuorvane()
{
    static const QList<TOperationInfo> ops = build();
    RegisterObjectInterface(u"Quorvane"_s, u"ServiceSoap"_s, ns(), ops);
}
