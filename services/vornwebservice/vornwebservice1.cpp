/*
 * Describes the product's web service as a table of operations and gives typed methods for those
 * that the screens call. Registration hands the table and the two DataSet holders to the SOAP
 * registry and must come before the factory is used. A typed method then builds a request by
 * operation name, fills it by parameter name, invokes it and copies the answer into its reference
 * arguments. Only these strings tie the methods to the table, so each name must be spelt alike in
 * both, odd spellings such as "UploadUserFIle" included.
 */
#include "services/vornwebservice/vornwebservice1.h"

#include "framework/settings/installation.h"
#include "services/soap/serviceerror.h"
#include "services/soap/soapregistry.h"

using namespace Qt::StringLiterals;

namespace {
// Both names are used twice, at registration and in the constructor, and must agree. They are
// built during static initialisation, so registration must not run from another file's static
// initialiser, which could come before them.
const QString kModule = u"VornWebService1"_s;
const QString kInterface = u"TVornWebService1Soap"_s;
QString ns() { return QString::fromLatin1(kVornWebService1Namespace); }

// In the parameter shape every parameter is written, strings and bytes included.
TMemberInfo S(const QString& n) { return Plain(n, XsType::String); }
TMemberInfo I(const QString& n) { return Plain(n, XsType::Int); }
TMemberInfo B(const QString& n) { return Plain(n, XsType::Boolean); }
TMemberInfo Bytes(const QString& n) { return Plain(n, XsType::Base64); }
TMemberInfo When(const QString& n) { return Plain(n, XsType::DateTime); }
// Use this rather than S for a password, in a request or an answer, so that the member carries the
// Secret mark.
TMemberInfo Key(const QString& n) { return Secret(S(n)); }
// The address of `t` is handed on, so pass a long-lived object such as the statics behind DSType()
// and _DataType(), not a temporary.
TMemberInfo Holder(const QString& n, const TTypeInfo& t) { return Optional(n, XsType::Object, &t); }

// The answer: the Boolean result first, then the listed out-parameters.
TOperationInfo Op(const QString& name, QList<TMemberInfo> in, QList<TMemberInfo> out = {S(u"PMsg"_s)})
{
    // The result's name is derived: GetUnits answers GetUnitsResult, DS, PMsg. The typed methods
    // build the same name again when they read the answer. `out` is a copy, so prepending leaves
    // shared lists such as pmsgDs as they were.
    out.prepend(B(name + u"Result"_s));
    return ParameterOperation(ns(), name, std::move(in), std::move(out));
}

// Builds the whole table anew for RegisterVornWebService1. The lists and lambdas ahead of the
// return are shapes shared by several operations, so a change to one changes the messages of each
// operation that uses it.
QList<TOperationInfo> operations()
{
    const TTypeInfo& ds = DSType();
    const TTypeInfo& data = _DataType();
    // The message stands before the holder here. GetUnits answers in the other order and therefore
    // spells out its own list.
    const QList<TMemberInfo> pmsgDs{S(u"PMsg"_s), Holder(u"DS"_s, ds)};
    const QList<TMemberInfo> pmsgData{S(u"PMsg"_s), Holder(u"_Data"_s, data)};
    const QList<TMemberInfo> codePmsg{I(u"Code"_s), S(u"PMsg"_s)};
    const QList<TMemberInfo> serialPmsg{I(u"PSerial"_s), S(u"PMsg"_s)};
    // The shape shared by three uploads. `bytesTexts` turns the subject and the seventh parameter
    // from strings into Base64, and `third` names that seventh one: upload(false, "PMessage")
    // gives PSubject and PMessage as strings, upload(true, "PRemarks") gives PSubject and PRemarks
    // as bytes. ByteArray is Base64 in both cases.
    auto upload = [](bool bytesTexts, const QString& third) {
        auto text = [&](const QString& n) { return bytesTexts ? Bytes(n) : S(n); };
        return QList<TMemberInfo>{I(u"PFileType"_s), I(u"PSenderType"_s), S(u"PSender"_s), Key(u"PPassword"_s),
                                  Bytes(u"ByteArray"_s), text(u"PSubject"_s), text(third), S(u"PFullPath"_s),
                                  S(u"FileName"_s), S(u"PLangCode"_s), S(u"PDateAsString"_s), S(u"Publish"_s),
                                  S(u"PFileSize"_s), I(u"PGroupType"_s), S(u"PRecipients"_s)};
    };
    // With `bytesTexts` only MsgWriter and MsgHeader become Base64; MsgBody and MsgFileName stay
    // strings in both forms.
    auto message = [](bool bytesTexts) {
        auto text = [&](const QString& n) { return bytesTexts ? Bytes(n) : S(n); };
        return QList<TMemberInfo>{Key(u"Password"_s), I(u"MarketerCode"_s), text(u"MsgWriter"_s), S(u"MsgFileName"_s),
                                  text(u"MsgHeader"_s), S(u"MsgBody"_s), S(u"MsgDate"_s), S(u"MsgTime"_s)};
    };
    // Serves the operations whose parameter is called Password. Those that call it PPassword need
    // a Key of their own, because the name is part of the member.
    const TMemberInfo pw = Key(u"Password"_s);
    // The first seven entries have typed methods below, and the types here must fit what those
    // methods set. The same name can differ in type: PUser is an Int in the Work_ operations but a
    // string in the Files_ ones.
    return {
        // Called by the screens.
        Op(u"Work_SaveWorkSheet"_s, {I(u"PUser"_s), I(u"PWorker"_s), I(u"PYear"_s), I(u"PMonth"_s), S(u"XML"_s)}),
        Op(u"Work_GetWorkSheet"_s, {I(u"PUser"_s), I(u"PWorker"_s), I(u"PYear"_s), I(u"PMonth"_s)},
           {S(u"XML"_s), S(u"PMsg"_s)}),
        Op(u"GetZelunGrowerOrders"_s, {pw, S(u"PDate"_s), I(u"PUserCode"_s)}),
        Op(u"Files_UploadUserFIle"_s,
           {Key(u"PPassword"_s), S(u"PUser"_s), Bytes(u"ByteArray"_s), Bytes(u"PSubject"_s), Bytes(u"PRemarks"_s),
            S(u"FileName"_s), S(u"PLangCode"_s), S(u"PDateAsString"_s), S(u"Publish"_s), S(u"PFileSize"_s)},
           serialPmsg),
        Op(u"Files_GetUserFiles"_s, {Key(u"PPassword"_s), S(u"PUser"_s), S(u"PLangCode"_s)},
           {S(u"XML"_s), S(u"PMSG"_s)}),
        Op(u"Files_UpdateUserFile"_s, {Key(u"PPassword"_s), S(u"PUser"_s), S(u"PSerial"_s), S(u"PLangCode"_s),
                                       Bytes(u"PSubject"_s), Bytes(u"PRemarks"_s), S(u"PPublish"_s)}),
        Op(u"Files_DeleteUserFile"_s,
           {Key(u"PPassword"_s), S(u"PUser"_s), S(u"PSerial"_s), S(u"PLangCode"_s), S(u"PFileName"_s)}),
        // Declared only.
        Op(u"External_Data_GetPalletsToDrevol"_s, {I(u"MarketerCode"_s)}, pmsgDs),
        Op(u"External_Data_GetPalletsToDrevolWithField"_s, {I(u"MarketerCode"_s)}, pmsgDs),
        Op(u"External_Data_MarkPalletsInAsRead"_s, {I(u"UserCode"_s), I(u"UserSerial"_s), When(u"Recieved"_s)}),
        Op(u"External_Data_ResyncKestrumProtoclos"_s, {S(u"UserName"_s), pw}),
        Op(u"External_Data_Zelun_DataExchange"_s, {pw}),
        Op(u"External_Data_Zelun_DataExchange1"_s, {pw, S(u"PDate"_s)}),
        Op(u"External_Data_Zelun_DataExchange2"_s, {pw, S(u"PDate"_s)}),
        Op(u"AddZelunTransitReceipt"_s, {pw, I(u"PUserCode"_s), I(u"PSendSerial"_s)}),
        Op(u"Marketer_NewMessage"_s, message(false), {S(u"PMsg"_s), I(u"MsgSerial"_s)}),
        Op(u"Marketer_NewMessageA"_s, message(true), {S(u"PMsg"_s), I(u"MsgSerial"_s)}),
        Op(u"Marketer_GetExtProducts"_s, {pw}, {S(u"XML_Data"_s), S(u"XmlSchema"_s), S(u"PMsg"_s)}),
        Op(u"Marketer_GetSprayProtocols"_s, {pw}, pmsgData),
        Op(u"Marketer_InsertSprayProtocol"_s, {pw, Holder(u"_Data"_s, data)}, codePmsg),
        Op(u"Marketer_UpdateSprayProtocol"_s, {pw, Holder(u"_Data"_s, data)}),
        Op(u"Marketer_DeleteSprayProtocol"_s, {pw, I(u"Serial"_s)}),
        Op(u"Marketer_GetSpraySubProtocols"_s, {pw, I(u"ParentProtocolCode"_s)}, pmsgData),
        Op(u"Marketer_InsertSpraySubProtocol"_s, {pw, Holder(u"_Data"_s, data)}, codePmsg),
        Op(u"Marketer_UpdateSpraySubProtocol"_s, {pw, Holder(u"_Data"_s, data)}),
        Op(u"Marketer_DeleteSpraySubProtocol"_s, {pw, I(u"Code"_s)}),
        Op(u"Marketer_GetSubProtocolsAndMetirials"_s, {pw, I(u"Code"_s)}, pmsgData),
        Op(u"Marketer_AddMetirialsToSubProtocol"_s, {pw, I(u"SprayMetirialCode"_s), I(u"SubProtocolCode"_s), B(u"Add"_s)}),
        Op(u"Marketer_PestsList"_s, {pw, I(u"LangCode"_s)}, pmsgData),
        Op(u"Marketer_SprayMetirialsByProtocol"_s, {pw, I(u"LangCode"_s), I(u"ProtocolCode"_s)}, pmsgData),
        Op(u"Marketer_ShowNewMetirialsToProtocol"_s, {pw, I(u"ProtocolCode"_s), I(u"PestCode"_s)}, pmsgData),
        Op(u"Marketer_AddNewMetirialsToProtocol"_s, {pw, I(u"ProtocolCode"_s), I(u"PestCode"_s), S(u"List"_s)}),
        Op(u"Files_UploadFIle"_s, upload(false, u"PRemarks"_s), serialPmsg),
        Op(u"UploadFIleA"_s, upload(true, u"PRemarks"_s), serialPmsg),
        Op(u"UploadFIleOrText"_s, upload(false, u"PMessage"_s), serialPmsg),
        Op(u"General_GetExtLogin"_s, {I(u"LangCode"_s), I(u"MarketerCode"_s), I(u"UserCode"_s), I(u"id"_s)},
           {S(u"UserName"_s), Key(u"Password"_s), S(u"PMsg"_s)}),
        Op(u"General_SetExtLogin"_s, {I(u"LangCode"_s), I(u"MarketerCode"_s), I(u"UserCode"_s), I(u"id"_s),
                                      S(u"UserName"_s), pw}),
        Op(u"General_GetLanguages"_s, {}, pmsgDs),
        Op(u"General_VornLogin"_s, {S(u"UserName"_s), pw, I(u"LangCode"_s)},
           {I(u"ID"_s), I(u"Season"_s), S(u"PMsg"_s), Holder(u"DS"_s, ds)}),
        Op(u"VornGrowerLogin"_s, {I(u"UserCode"_s), S(u"UserName"_s), pw, I(u"LangCode"_s)}),
        Op(u"GetUnits"_s, {I(u"LangCode"_s)}, {Holder(u"DS"_s, ds), S(u"PMsg"_s)}),
        Op(u"Fields_GetUserFields"_s, {S(u"Pid"_s), I(u"PUser"_s), I(u"PLangCode"_s), I(u"PYear"_s)},
           {S(u"PMsg"_s), S(u"PXml_Data"_s), S(u"PXmlSchema"_s)}),
        Op(u"Fields_GetUserFamilies"_s, {S(u"Pid"_s), I(u"PLangCode"_s), I(u"PYear"_s)}, pmsgDs),
        Op(u"Fields_GetFields_Data"_s, {S(u"Pid"_s), I(u"PLangCode"_s), I(u"PYear"_s)}, pmsgDs),
        Op(u"Fields_FieldDiary"_s, {S(u"Pid"_s), I(u"PLangCode"_s), I(u"PFieldCode"_s)}, pmsgDs),
        Op(u"MailToSupport"_s, {S(u"PID"_s), S(u"PMessage"_s)}),
    };
}

// Trims the setting before testing it, so a value of blanks counts as unset and gives the built-in
// address.
QString defaultEndpoint()
{
    const QString url = Installation::value(QString::fromLatin1(kVornWebService1DefaultUrlSetting)).trimmed();
    return url.isEmpty() ? QString::fromLatin1(kVornWebService1BuiltInUrl) : url;
}
} // namespace

const TTypeInfo& DSType()
{
    // A function static gives the type one fixed address for the life of the program, which Holder
    // relies on, and builds it on first use, whoever asks first.
    static const TTypeInfo type{u"DS"_s, u"DS"_s, ns(), {S(u"schema"_s)}};
    return type;
}

const TTypeInfo& _DataType()
{
    // Same shape as DS under another name; the two stay separate because the name belongs to the
    // type.
    static const TTypeInfo type{u"_Data"_s, u"_Data"_s, ns(), {S(u"schema"_s)}};
    return type;
}

void RegisterVornWebService1()
{
    // operations() already points at both holder types; they are then registered under the same
    // module name. A new holder type needs the same two things: a static to point at and a
    // registerType line here.
    RegisterParameterInterface(kModule, kInterface, ns(), operations());
    TSoapRegistry& registry = TSoapRegistry::instance();
    registry.registerType(kModule, DSType());
    registry.registerType(kModule, _DataType());
}

TVornWebService1Soap::TVornWebService1Soap(std::shared_ptr<TSoapClient> proxy) : TSoapInterface(std::move(proxy), kModule, kInterface)
{
}

// The pattern for the methods that follow. A false result is returned, not thrown, and PMsg is
// written whichever way the result goes. If invoke throws, the reference arguments keep their old
// values, since they are assigned only after it.
bool TVornWebService1Soap::Work_SaveWorkSheet(int PUser, int PWorker, int PYear, int PMonth, const QString& XML,
                                              QString& PMsg)
{
    const QString op = u"Work_SaveWorkSheet"_s;
    TRemotable in = request(op);
    in.set(u"PUser"_s, PUser);
    in.set(u"PWorker"_s, PWorker);
    in.set(u"PYear"_s, PYear);
    in.set(u"PMonth"_s, PMonth);
    in.set(u"XML"_s, XML);
    const TRemotable out = invoke(op, in);
    PMsg = out.string(u"PMsg"_s);
    // Reads "Work_SaveWorkSheetResult", the name that Op gave the first member of the answer.
    return out.boolean(op + u"Result"_s);
}

// XML is overwritten before the result is known, so a caller must look at the returned Boolean
// before using it.
bool TVornWebService1Soap::Work_GetWorkSheet(int PUser, int PWorker, int PYear, int PMonth, QString& XML, QString& PMsg)
{
    const QString op = u"Work_GetWorkSheet"_s;
    TRemotable in = request(op);
    in.set(u"PUser"_s, PUser);
    in.set(u"PWorker"_s, PWorker);
    in.set(u"PYear"_s, PYear);
    in.set(u"PMonth"_s, PMonth);
    const TRemotable out = invoke(op, in);
    XML = out.string(u"XML"_s);
    PMsg = out.string(u"PMsg"_s);
    return out.boolean(op + u"Result"_s);
}

// PDate goes out exactly as given. The caller formats it as "dd/MM/yyyy", so 5 March 2024 must
// arrive here as "05/03/2024".
bool TVornWebService1Soap::GetZelunGrowerOrders(const QString& Password, const QString& PDate, int PUserCode,
                                                QString& PMsg)
{
    const QString op = u"GetZelunGrowerOrders"_s;
    TRemotable in = request(op);
    in.set(u"Password"_s, Password);
    in.set(u"PDate"_s, PDate);
    in.set(u"PUserCode"_s, PUserCode);
    const TRemotable out = invoke(op, in);
    PMsg = out.string(u"PMsg"_s);
    return out.boolean(op + u"Result"_s);
}

// Subject and remarks are byte arrays because the table declares them Base64; the caller chooses
// their text encoding, as nothing is encoded here. Language, date, publish flag and size are text,
// also passed on unchanged. PSerial is written on a false result too, so it means something only
// after true.
bool TVornWebService1Soap::Files_UploadUserFIle(const QString& PPassword, const QString& PUser,
                                                const QByteArray& ByteArray, const QByteArray& PSubject,
                                                const QByteArray& PRemarks, const QString& FileName,
                                                const QString& PLangCode, const QString& PDateAsString,
                                                const QString& Publish, const QString& PFileSize, int& PSerial,
                                                QString& PMsg)
{
    const QString op = u"Files_UploadUserFIle"_s;
    TRemotable in = request(op);
    in.set(u"PPassword"_s, PPassword);
    in.set(u"PUser"_s, PUser);
    in.set(u"ByteArray"_s, ByteArray);
    in.set(u"PSubject"_s, PSubject);
    in.set(u"PRemarks"_s, PRemarks);
    in.set(u"FileName"_s, FileName);
    in.set(u"PLangCode"_s, PLangCode);
    in.set(u"PDateAsString"_s, PDateAsString);
    // Set even when empty: an empty Publish is a value of its own, distinct from "0", and must not
    // be skipped.
    in.set(u"Publish"_s, Publish);
    in.set(u"PFileSize"_s, PFileSize);
    const TRemotable out = invoke(op, in);
    PSerial = out.integer(u"PSerial"_s);
    PMsg = out.string(u"PMsg"_s);
    return out.boolean(op + u"Result"_s);
}

bool TVornWebService1Soap::Files_GetUserFiles(const QString& PPassword, const QString& PUser,
                                              const QString& PLangCode, QString& XML, QString& PMSG)
{
    const QString op = u"Files_GetUserFiles"_s;
    TRemotable in = request(op);
    in.set(u"PPassword"_s, PPassword);
    in.set(u"PUser"_s, PUser);
    in.set(u"PLangCode"_s, PLangCode);
    const TRemotable out = invoke(op, in);
    XML = out.string(u"XML"_s);
    // This answer spells its message PMSG in capitals, unlike the other typed operations. XML
    // names are case-sensitive, so "PMsg" would name a different element.
    PMSG = out.string(u"PMSG"_s);
    return out.boolean(op + u"Result"_s);
}

// The serial is text here although the upload returns it as an int, so a caller turns 17 into
// "17". The flag is called PPublish, where the upload has Publish.
bool TVornWebService1Soap::Files_UpdateUserFile(const QString& PPassword, const QString& PUser,
                                                const QString& PSerial, const QString& PLangCode,
                                                const QByteArray& PSubject, const QByteArray& PRemarks,
                                                const QString& PPublish, QString& PMsg)
{
    const QString op = u"Files_UpdateUserFile"_s;
    TRemotable in = request(op);
    in.set(u"PPassword"_s, PPassword);
    in.set(u"PUser"_s, PUser);
    in.set(u"PSerial"_s, PSerial);
    in.set(u"PLangCode"_s, PLangCode);
    in.set(u"PSubject"_s, PSubject);
    in.set(u"PRemarks"_s, PRemarks);
    in.set(u"PPublish"_s, PPublish);
    const TRemotable out = invoke(op, in);
    PMsg = out.string(u"PMsg"_s);
    return out.boolean(op + u"Result"_s);
}

// Sends the serial together with the file's name; the name travels as PFileName here but as
// FileName in the upload.
bool TVornWebService1Soap::Files_DeleteUserFile(const QString& PPassword, const QString& PUser,
                                                const QString& PSerial, const QString& PLangCode,
                                                const QString& PFileName, QString& PMsg)
{
    const QString op = u"Files_DeleteUserFile"_s;
    TRemotable in = request(op);
    in.set(u"PPassword"_s, PPassword);
    in.set(u"PUser"_s, PUser);
    in.set(u"PSerial"_s, PSerial);
    in.set(u"PLangCode"_s, PLangCode);
    in.set(u"PFileName"_s, PFileName);
    const TRemotable out = invoke(op, in);
    PMsg = out.string(u"PMsg"_s);
    return out.boolean(op + u"Result"_s);
}

std::unique_ptr<TVornWebService1Soap> GetTVornWebService1Soap(bool UseWSDL, const QString& Addr, TSoapClient* HTTPRIO)
{
    QString addr = Addr;
    // "?WSDL" is added only to the default endpoint. A given Addr is used as it stands, so with
    // UseWSDL it must already be the address of the description.
    if (addr.isEmpty())
        addr = UseWSDL ? defaultEndpoint() + u"?WSDL"_s : defaultEndpoint();
    return MakeSoapInterface<TVornWebService1Soap>(UseWSDL, addr, HTTPRIO, u"TVornWebService1"_s, u"TVornWebService1Soap"_s);
}
