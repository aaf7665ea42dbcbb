/*
 * Describes the operations of the online services as data and gives out the interface through
 * which they are called. A few helpers turn short member lists into operation descriptors, the
 * table of them is built once, and registration hands it to the SOAP registry under the module and
 * interface names that the interface's constructor uses too. Registration has to come before the
 * first request for an interface. The table holders live in static storage, since the descriptors
 * keep pointers to them.
 */
#include "services/onlineservices/vornservicesvs.h"

#include "framework/settings/installation.h"
#include "services/onlineservices/objectshape.h"
#include "services/soap/serviceerror.h"
#include "services/vornwebservice/vornwebservice1.h"

#include <deque>

using namespace Qt::StringLiterals;
using namespace ObjectShape;

namespace {
// Registration and the ServiceSoap constructor both use this pair of names; if they differed, the
// interface would be looked up under a name that was not registered.
const QString kModule = u"VornServicesVS"_s;
const QString kInterface = u"ServiceSoap"_s;
QString ns() { return QString::fromLatin1(kVornWebService1Namespace); }

// Members point at the returned descriptor, so it must not move. A deque keeps its elements in
// place when it grows at the end, where a vector or QList could relocate them and leave earlier
// pointers dangling. Nothing is looked up: every call adds a descriptor, so ask once for each
// holder.
const TTypeInfo& holder(const QString& name, const QString& xmlName)
{
    static std::deque<TTypeInfo> holders;   // stable addresses for the whole run
    return holders.emplace_back(HolderType(ns(), name, xmlName));
}

// The number tells the type names apart while the element name stays the same: 1 gives type DT and
// 3 gives type DT3, both with the XML name DT.
const TTypeInfo& numbered(int n) { return holder(n == 1 ? u"DT"_s : u"DT%1"_s.arg(n), u"DT"_s); }

TOperationInfo Op(const QString& name, QList<TMemberInfo> request, QList<TMemberInfo> response)
{
    return ObjectOperation(ns(), name, std::move(request), std::move(response));
}

// A Boolean result, then the listed members.
TOperationInfo Flag(const QString& name, QList<TMemberInfo> request, QList<TMemberInfo> after = {Text(u"PMsg"_s)})
{
    // The result goes in front of the other members: Vorn_ClearExtItems answers with
    // Vorn_ClearExtItemsResult and then PMsg. An explicitly empty list leaves the Boolean alone,
    // as for VornGrowers_UpdateSystemTheme.
    after.prepend(Bool(name + u"Result"_s));
    return Op(name, std::move(request), std::move(after));
}

// A table result in the holder named after the result, then the listed members.
TOperationInfo Tabled(const QString& name, QList<TMemberInfo> request, QList<TMemberInfo> after = {Text(u"PMsg"_s)})
{
    // One string serves as member name, holder type name and XML name, so each tabled operation
    // gets a holder of its own. Client_GetPalletsList, for example, has the member
    // Client_GetPalletsListResult of the type with that same name.
    const QString result = name + u"Result"_s;
    after.prepend(Table(result, holder(result, result)));
    return Op(name, std::move(request), std::move(after));
}

// Member lists are written out in each operation's own order; the pass, for instance, comes first
// in some requests and last in others. Fragments are therefore shared only where a whole run of
// members is the same. The names are also what callers use to set and read values, so a renamed
// member has to be changed at its callers too.
QList<TOperationInfo> build()
{
    const TMemberInfo pid = Key(u"PID"_s);
    const TMemberInfo lang = Int(u"LangCode"_s), company = Int(u"CompanyCode"_s), system = Int(u"SystemCode"_s);
    // The whole request of two client lists and the beginning of the spray diary request, which
    // appends its filters.
    const QList<TMemberInfo> clientList{lang, Int(u"Marketer"_s), pid};
    const QList<TMemberInfo> hit{pid, company, system, Text(u"Url"_s), Text(u"Browser"_s), Text(u"HostAddress"_s),
                                 Int(u"ScreenHeight"_s), Int(u"ScreenWidth"_s)};
    // Shared by Grower_SendIn2, Grower_ZjPalletsView, Grower_Payments2 and Grower_Packs2; a member
    // added here changes all four requests.
    const QList<TMemberInfo> sendIn{Text(u"UserName"_s), Key(u"Password"_s), Text(u"DBServer"_s), Text(u"Company"_s),
                                    Int(u"ReportType"_s), Text(u"GrowerNo"_s), When(u"FromDate"_s), When(u"ToDate"_s)};
    // Shared by both daily pallets operations and Quorvane_CheckPOStat. The first three members
    // are the ones quorvaneRequest fills, and the caller adds Date.
    const QList<TMemberInfo> quorvaneDay{pid, company, system, When(u"Date"_s)};
    QList<TOperationInfo> ops{
        Flag(u"VornGrowers_AutenticateUser"_s, {lang, Text(u"UserId"_s), pid},
             {Table(u"DT"_s, numbered(1)), Text(u"PMsg"_s)}),
        Tabled(u"Client_GetGrowersPerClient"_s, clientList),
        Tabled(u"Client_GetPalletsList"_s, clientList),
        Tabled(u"Client_GetGrowerSprayDiary"_s,
               clientList + QList<TMemberInfo>{Int(u"Year"_s), Text(u"FieldList"_s), Text(u"TypesList"_s),
                                               Bool(u"Closed"_s), Text(u"FromDate"_s), Text(u"ToDate"_s),
                                               Bool(u"ShowAlldates"_s), Bool(u"ActiveFields"_s)}),
        Flag(u"VornGrowers_AddHit"_s, hit),
        Flag(u"VornGrowers_AddHit1"_s, hit + QList<TMemberInfo>{Text(u"ExtraInfo"_s)}),
        Op(u"VornGrowers_GetUserWebPassFromUserCode"_s, {Int(u"UserCode"_s), pid},
           {Secret(Text(u"VornGrowers_GetUserWebPassFromUserCodeResult"_s))}),
        Flag(u"Vorn_GetTraceabilityCodesFromDate"_s, {pid, Int(u"Marketer"_s), Text(u"FromDate"_s)},
             {Table(u"DT"_s, numbered(2)), Text(u"PMsg"_s)}),
        Flag(u"Vorn_MarkPalletLine"_s, {pid, Int(u"UserCode"_s), Int(u"UserSerial"_s), When(u"Recieved"_s), Text(u"Remark"_s)}),
        Flag(u"Vorn_ClearExtItems"_s, {pid, Int(u"Marketer"_s)}),
    };
    // Numbers 1 and 2 are taken by the operations above, so the ten names below receive DT3 to
    // DT12 in the order listed. A name inserted in the middle would shift the holder type of each
    // one after it; a new name at the end leaves the others as they are.
    int n = 3;
    for (const char* name : {"Vorn_AddExtProduct", "Vorn_AddPalletTypes", "Vorn_AddJQXSizes", "Vorn_AddSizes",
                             "Vorn_AddStickers", "Vorn_AddPackTypes", "Vorn_AddWareHouses", "Vorn_AddProductsPerGrower",
                             "Vorn_AddMArketerGrowers", "Vorn_AddWareHousesPerGrower"})
        ops << Flag(QString::fromLatin1(name), {pid, Int(u"Marketer"_s), Table(u"DT"_s, numbered(n++))});
    const TMemberInfo serial = Int(u"CompanySerial"_s);
    // Most of these answer with a table or a Boolean and close with PMsg. The VornMobile
    // operations list their own closing members because their answers carry PError, and
    // VornGrowers_UserMessages_Insert has ResultSerial in both directions, nillable so that it can
    // be absent of a value.
    ops << Tabled(u"VornGrowers_GetObjectData"_s, {lang, company, system, Int(u"TableCode"_s), Text(u"ObjectName"_s),
                                                  Text(u"GrowerNo"_s), pid})
        << Tabled(u"VornGrowers_GetObjectCaptions"_s, {lang, company, system, Text(u"ObjectName"_s), pid})
        << Tabled(u"Grower_SendIn2"_s, sendIn)
        << Tabled(u"SprayDiaryPerMarketer"_s, {Key(u"PId"_s), Text(u"Company"_s), Int(u"ReportType"_s),
                                              When(u"FromDate"_s), When(u"ToDate"_s)})
        << Tabled(u"FieldFirstPickDate"_s, {Key(u"PId"_s), Text(u"Marketer"_s)})
        << Tabled(u"Grower_ZjPalletsView"_s, sendIn) << Tabled(u"Grower_Payments2"_s, sendIn)
        << Tabled(u"Grower_Packs2"_s, sendIn)
        << Tabled(u"VornGrowers_GetUserMessages"_s, {lang, company, system, Key(u"UserWebPass"_s), pid})
        << Tabled(u"VornGrowers_GetCompanyMessages"_s, {lang, company, system, pid})
        << Flag(u"VornGrowers_UserMessages_Insert"_s,
                {lang, company, system, serial, Key(u"UserWebPass"_s), pid, When(u"ADateTime"_s), Text(u"SenderName"_s),
                 Text(u"MessageHeader"_s), Text(u"Messgae"_s), When(u"FromDate"_s), When(u"ToDate"_s),
                 Bool(u"Active"_s), Bool(u"AllUsers"_s), Nillable(u"ResultSerial"_s, XsType::Int)},
                {Nillable(u"ResultSerial"_s, XsType::Int), Text(u"PMsg"_s)})
        << Flag(u"VornGrowers_DeleteCompanyMessage"_s, {pid, company, system, serial})
        << Tabled(u"VornGrowers_GetMsgRecipients"_s, {lang, company, system, serial, pid})
        << Flag(u"VornGrowers_MsgRecipients_Delete"_s, {company, system, serial, pid})
        << Flag(u"VornGrowers_MsgRecipients_Insert"_s, {company, system, serial, Text(u"GrowerNo"_s), pid})
        << Tabled(u"VornGrowers_GetFileChapterFiles"_s, {lang, company, Int(u"ID"_s), pid})
        << Flag(u"VornGrowers_FileChapterFile_Delete"_s, {company, pid, Int(u"FileID"_s)})
        << Flag(u"VornGrowers_FileChapterFile_INSERT"_s, {lang, company, Int(u"ID"_s), Single(u"FileNo"_s),
                                                         Text(u"FileDesc"_s), Text(u"FileName"_s), pid})
        << Flag(u"VornGrowers_FileChapterFile_Update"_s, {company, pid, Int(u"FileID"_s), Single(u"FileNo"_s),
                                                         Text(u"FileDesc"_s)})
        << Tabled(u"VornGrowers_GetFileChapters"_s, {lang, company, system, pid})
        << Flag(u"VornGrowers_FileChapter_Delete"_s, {company, pid, Int(u"ID"_s)})
        << Flag(u"VornGrowers_FileChapter_INSERT"_s, {company, Int(u"ChapterCode"_s), Text(u"ChapterName"_s),
                                                     Text(u"ChapterEngName"_s), pid})
        << Flag(u"VornGrowers_FileChapter_UPDATE"_s, {Int(u"ID"_s), Int(u"ChapterCode"_s), Text(u"ChapterName"_s),
                                                     Text(u"ChapterEngName"_s), pid})
        << Tabled(u"VornMobile_CheckUser"_s, {lang, Text(u"UserCode"_s), Key(u"UserPass"_s)},
                  {Text(u"SessionID"_s), Text(u"PMsg"_s), Text(u"PError"_s)})
        << Tabled(u"VornMobile_GetFieldList"_s, {lang, Text(u"SessionID"_s), Int(u"AYear"_s)}, {Text(u"PError"_s)})
        << Tabled(u"VornMobile_GetFieldCategories"_s, {lang, Text(u"SessionID"_s), Int(u"AYear"_s), Int(u"CategoryCode"_s)},
                  {Text(u"CategoryDesc"_s), Text(u"PError"_s)})
        << Flag(u"Quorvane_GetPoForUser"_s, {pid, company, system, When(u"PODATE"_s)})
        << Flag(u"Quorvane_GetDailyPallets"_s, quorvaneDay) << Flag(u"Quorvane_GetDailyPallets_A"_s, quorvaneDay)
        << Flag(u"Quorvane_AddPO"_s, {pid, company, system, When(u"PODATE"_s), Text(u"PARTNAME"_s), Single(u"PALLETQUANT"_s),
                                      Text(u"REMARKS"_s), Text(u"RECORDTYPE"_s), Text(u"SUPNAME"_s)})
        << Flag(u"Quorvane_CheckPOStat"_s, quorvaneDay, {Text(u"STAT"_s), Text(u"PMsg"_s)})
        << Flag(u"Quorvane_UpdateField"_s, {pid, company, system, Int(u"PLAT"_s), Int(u"SERIAL"_s), Text(u"SUPNAME"_s)})
        << Flag(u"Vorn_WorkersPower_Insert"_s, {pid, Text(u"BarCode"_s), When(u"ADateTime"_s)})
        << Tabled(u"VornGrowers_CompanyFilesView"_s, {lang, pid, company})
        << Op(u"VornGrowers_ChangeUserPass"_s, {pid, lang, Key(u"WebPassword"_s), Key(u"OldPass"_s), Key(u"NewPass"_s)},
              {Text(u"VornGrowers_ChangeUserPassResult"_s)})
        << Flag(u"VornGrowers_UpdateSystemTheme"_s, {pid, system, company, Text(u"Theme"_s)}, {});
    // The members are added in two runs because ExampleDate, the only one that is not text, stands
    // between ExampleDesc and LabTestCode. Measured values such as Result are text as well, so the
    // caller does the formatting.
    QList<TMemberInfo> lab;
    for (const char* m : {"LabId", "ClientCode", "ClientName", "GrowerCode", "VarsolinNo", "ExampleDesc"})
        lab << Text(QString::fromLatin1(m));
    lab << When(u"ExampleDate"_s);
    for (const char* m : {"LabTestCode", "LabTestCodeDesc", "AnalitName", "Units", "Result", "PermiterLevel",
                          "CommercialName", "TestRemarks", "AnalitRemarks", "FileName"})
        lab << Text(QString::fromLatin1(m));
    // Built in steps to keep the member order: the identity members, then the contact texts, then
    // the company and system codes, and IsNewUser last.
    QList<TMemberInfo> user{pid, Key(u"WebPassword"_s), Text(u"UserName"_s), Key(u"Password"_s), Text(u"GrowerNo"_s),
                            Text(u"FirstName"_s), Text(u"LastName"_s), Bool(u"Active"_s)};
    for (const char* m : {"Address", "Email", "FaxNo", "TelNo", "CellNo", "ZIP", "Remarks"})
        user << Text(QString::fromLatin1(m));
    user << company << system << Bool(u"IsNewUser"_s);
    // WARHS in the last operation is a Long while the other codes are Int, which is why its caller
    // widens the warehouse number before setting it.
    ops << Flag(u"Vorn_AddLabData"_s, lab) << Flag(u"Vorn_AddLabFileName"_s, {Text(u"LabId"_s), Text(u"FileName"_s)})
        << Tabled(u"VornGrowers_GetGrowerPrinter"_s, {lang, company, system, Key(u"WebPassword"_s), Text(u"GrowerNo"_s)})
        << Flag(u"VornGrowers_UpdateGrowerPrinter"_s, {lang, company, system, Key(u"WebPassword"_s), Text(u"GrowerNo"_s),
                                                      Text(u"PrinterName"_s), Text(u"PrintType"_s), Int(u"XDiv"_s),
                                                      Int(u"YDiv"_s)})
        << Flag(u"VornGrowers_AddUserFromQuorvane"_s, user)
        << Flag(u"Quorvane_GetInventory"_s, {pid, Int(u"Lang"_s), Int(u"MarketerCode"_s), Long(u"WARHS"_s)});
    return ops;
}
} // namespace

QString VornServicesVSEndpoint()
{
    // Trimming first makes a setting of blanks count as unset, so it falls back to the built-in
    // host.
    QString host = Installation::value(QString::fromLatin1(kVornServicesVSHostSetting)).trimmed();
    if (host.isEmpty())
        host = QString::fromLatin1(kVornServicesVSBuiltInHost);
    // The path starts with a slash of its own. A host entered with one or more slashes at its end
    // loses them all here, and the joined address has exactly one at the seam.
    while (host.endsWith(u'/'))
        host.chop(1);
    return host + QString::fromLatin1(kVornServicesVSPath);
}

void RegisterVornServicesVS()
{
    // The static list makes build run on the first call only. A repeated build would append a
    // second set of holders to the deque, which is never emptied.
    static const QList<TOperationInfo> ops = build();
    RegisterObjectInterface(kModule, kInterface, ns(), ops);
}

ServiceSoap::ServiceSoap(std::shared_ptr<TSoapClient> proxy) : TSoapInterface(std::move(proxy), kModule, kInterface)
{
}

std::unique_ptr<ServiceSoap> GetServiceSoap(bool UseWSDL, const QString& Addr, TSoapClient* HTTPRIO)
{
    QString addr = Addr;
    // A given address is used as it stands, even with UseWSDL; the description suffix is added
    // only to the built-in endpoint.
    if (addr.isEmpty())
        addr = UseWSDL ? VornServicesVSEndpoint() + u"?wsdl"_s : VornServicesVSEndpoint();
    return MakeSoapInterface<ServiceSoap>(UseWSDL, addr, HTTPRIO, u"Service"_s, u"ServiceSoap"_s);
}
