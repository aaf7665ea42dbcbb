/*
 * Describes the transit service as a table of operations and puts typed methods over part of it.
 * RegisterTransitWrapper hands the table to the registry and must run before GetTransitWrapperSoap
 * can give an interface. A method then asks for a request by operation name, sets the parameters
 * by name, invokes, and reads back the in-out values and the Boolean result. Table and methods are
 * tied by these texts alone, so a renamed parameter must change in both places.
 */
#include "services/transit/transitwrapper.h"

#include "framework/settings/installation.h"
#include "services/soap/serviceerror.h"
#include "services/soap/soapregistry.h"

using namespace Qt::StringLiterals;

namespace {
// The registration and the constructor both use this pair, so the interface is looked up under the
// names it was registered with.
const QString kModule = u"transitwrapper"_s;
const QString kInterface = u"TransitWrapperSoap"_s;
QString ns() { return QString::fromLatin1(kTransitWrapperNamespace); }

// In the parameter shape every parameter is written.
TMemberInfo S(const QString& n) { return Plain(n, XsType::String); }
TMemberInfo L(const QString& n) { return Plain(n, XsType::Long); }
TMemberInfo D(const QString& n) { return Plain(n, XsType::DateTime); }
TMemberInfo A(const QString& n) { return Plain(n, XsType::StringArray); }
// A string member additionally marked as secret. The password members in the table are made with
// it, so a new one should be too.
TMemberInfo Key(const QString& n) { return Secret(S(n)); }

// The leading parameters shared by many operations, in the order name, password, sub-branch.
// AddPallet cannot use the list, as its sub-branch comes last. Built on first use and then kept,
// so the reference stays valid.
const QList<TMemberInfo>& credentials()
{
    static const QList<TMemberInfo> list{S(u"p_Username"_s), Key(u"p_Password"_s), S(u"p_SubBranch"_s)};
    return list;
}

// For groups made up of strings only; a group with a date, number or array is written out member
// by member.
QList<TMemberInfo> strings(std::initializer_list<const char*> names)
{
    QList<TMemberInfo> members;
    for (const char* n : names)
        members << S(QString::fromLatin1(n));
    return members;
}

// The in-out parameters go out after the in-parameters and come back after the result.
TOperationInfo Op(const QString& name, QList<TMemberInfo> in, QList<TMemberInfo> inOut, TMemberInfo result)
{
    // DeleteGrowerCert shows the effect: its input ends with p_GrowerCertNo, p_Grower, p_PMsg, and
    // its output is DeleteGrowerCertResult, p_PMsg. An in-out parameter thus stands in both lists.
    QList<TMemberInfo> out{result};
    out << inOut;
    return ParameterOperation(ns(), name, in + inOut, out);
}

// For operations that answer with a Boolean. The name built here is the one the methods read,
// operation plus "Result", so the two must be formed alike.
TOperationInfo Flag(const QString& name, QList<TMemberInfo> in, QList<TMemberInfo> inOut)
{
    return Op(name, std::move(in), std::move(inOut), Plain(name + u"Result"_s, XsType::Boolean));
}

QList<TOperationInfo> operations()
{
    const QList<TMemberInfo>& cred = credentials();
    // Shared by adding and updating a shipping certificate. They differ in p_CertNo: adding has it
    // as an in-out value beside the message, updating takes it as a plain input.
    const QList<TMemberInfo> ship = cred + QList<TMemberInfo>{D(u"p_ValueDate"_s), L(u"p_Terminal"_s),
                                                              S(u"p_TruckLicense"_s), L(u"p_CitrusDest"_s),
                                                              L(u"p_CitrusMark"_s), A(u"p_Pallets"_s)};
    // The in-out pair of the list operations: the message first, then the data set, which travels
    // as one string under a name that varies by operation.
    const auto dataSet = [](const char* name) { return QList<TMemberInfo>{S(u"p_PMsg"_s), S(QString::fromLatin1(name))}; };
    const QList<TMemberInfo> pmsg{S(u"p_PMsg"_s)};
    // The order inside each list is the order of the parameters. Op is used directly where the
    // result is not a Boolean, as in GetZpl. AddGrowerCertWOCertNo has its number as an in-out
    // Long, while AddGrowerCert takes the number as an input ahead of the grower. Operations
    // without a method in the class are registered all the same.
    return {
        Op(u"ArrayTest"_s, {A(u"arr"_s)}, {}, A(u"ArrayTestResult"_s)),
        Flag(u"GetProductForTransit"_s, cred, dataSet("p_ProductDataSet")),
        Flag(u"GetTerminalList"_s, cred, dataSet("p_TerminalDataSet")),
        Flag(u"AddPallet"_s,
             {S(u"p_Username"_s), Key(u"p_Password"_s), D(u"p_AssemblyDate"_s), S(u"p_Traceability"_s),
              S(u"p_TempNo"_s), L(u"p_PalletType"_s), A(u"p_GrowerArr"_s), A(u"p_ProdArr"_s), A(u"p_QtyArr"_s),
              S(u"p_SubBranch"_s)},
             strings({"p_PMsg", "p_PalletNo", "p_StickerData"})),
        Flag(u"DeletePallet"_s, cred + strings({"p_PalletNumber"}), pmsg),
        Op(u"GetZpl"_s, {S(u"pallet"_s), Key(u"password"_s)}, {}, S(u"GetZplResult"_s)),
        Op(u"GetDefinitionZpl"_s, {}, {}, S(u"GetDefinitionZplResult"_s)),
        Flag(u"AddShipCert"_s, ship, strings({"p_PMsg", "p_CertNo"})),
        Flag(u"UpdateShipCert"_s, ship + strings({"p_CertNo"}), pmsg),
        Flag(u"DeleteShipCert"_s, cred + strings({"p_ShipCertNo"}), pmsg),
        Flag(u"TransmitShipCertToTerminal"_s, cred + strings({"p_ShipCertNo"}), pmsg),
        Flag(u"AddGrowerCertWOCertNo"_s,
             cred + QList<TMemberInfo>{D(u"p_ValueDate"_s), S(u"p_Grower"_s), L(u"p_CertType"_s), A(u"p_ProdArr"_s),
                                       A(u"p_QtyArr"_s)},
             {S(u"p_PMsg"_s), L(u"p_PCertNo"_s)}),
        Flag(u"AddGrowerCert"_s,
             cred + QList<TMemberInfo>{D(u"p_ValueDate"_s), L(u"p_CertNo"_s), S(u"p_Grower"_s), L(u"p_CertType"_s),
                                       A(u"p_ProdArr"_s), A(u"p_QtyArr"_s)},
             pmsg),
        Flag(u"DeleteGrowerCert"_s, cred + strings({"p_GrowerCertNo", "p_Grower"}), pmsg),
        Flag(u"GetProductForGrower"_s, cred + strings({"p_Grower"}), dataSet("p_ProductDataSet")),
        Flag(u"GetAllowedProductsForGrower"_s, cred + strings({"p_Grower"}), dataSet("p_ProductDataSet")),
        Flag(u"GetGrowerCertForGrower"_s, cred + QList<TMemberInfo>{D(u"p_ValueDate"_s), S(u"p_Grower"_s)},
             dataSet("p_ProductDataSet")),
        Flag(u"GetInvoices"_s, {S(u"p_Username"_s), Key(u"p_Password"_s), D(u"p_FromDate"_s), D(u"p_ToDate"_s)},
             dataSet("p_InvoicesDataSet")),
        Flag(u"GetCitrusDest"_s, cred, dataSet("p_CitrusDestDataSet")),
        Flag(u"GetCitrusMark"_s, cred, dataSet("p_CitrusMarkDataSet")),
    };
}

// Static, so that the returned reference outlives the call.
const TTypeInfo& arrayOfString()
{
    static const TTypeInfo type{u"ArrayOfString"_s, u"ArrayOfString"_s, ns(), {}};
    return type;
}

// The whole body of both product operations, which differ in name only. `op` serves the request,
// the call and the result's name, so the three cannot drift apart.
bool productsCall(TransitWrapperSoap& soap, const QString& op, const QString& user, const QString& password,
                  const QString& subBranch, const QString& grower, QString& pmsg, QString& dataSet)
{
    TRemotable in = soap.request(op);
    in.set(u"p_Username"_s, user);
    in.set(u"p_Password"_s, password);
    in.set(u"p_SubBranch"_s, subBranch);
    in.set(u"p_Grower"_s, grower);
    in.set(u"p_PMsg"_s, pmsg);
    in.set(u"p_ProductDataSet"_s, dataSet);
    const TRemotable out = soap.invoke(op, in);
    // Both texts are taken over before the Boolean is returned, whatever its value: on false the
    // caller finds the refusal's text in `pmsg`. If invoke throws, the caller's texts are left as
    // they were.
    pmsg = out.string(u"p_PMsg"_s);
    dataSet = out.string(u"p_ProductDataSet"_s);
    return out.boolean(op + u"Result"_s);
}
} // namespace

QString TransitWrapperEndpoint()
{
    // Trimmed first, so a setting of blanks alone counts as empty and gives the built-in address.
    const QString url = Installation::value(QString::fromLatin1(kTransitWrapperUrlSetting)).trimmed();
    return url.isEmpty() ? QString::fromLatin1(kTransitWrapperBuiltInUrl) : url;
}

void RegisterTransitWrapper()
{
    // The return names are the responses' first members, "<operation>Result" each.
    RegisterParameterInterface(kModule, kInterface, ns(), operations());
    // Registered under the same module name as the interface, whose operations have string-array
    // members.
    TSoapRegistry::instance().registerType(kModule, arrayOfString());
}

TransitWrapperSoap::TransitWrapperSoap(std::shared_ptr<TSoapClient> proxy) : TSoapInterface(std::move(proxy), kModule, kInterface)
{
}

// Entry i of p_ProdArr belongs with entry i of p_QtyArr; the caller keeps the two equally long and
// in the same order.
bool TransitWrapperSoap::AddGrowerCertWOCertNo(const QString& p_Username, const QString& p_Password,
                                               const QString& p_SubBranch, const QDateTime& p_ValueDate,
                                               const QString& p_Grower, qint64 p_CertType,
                                               const QStringList& p_ProdArr, const QStringList& p_QtyArr,
                                               QString& p_PMsg, qint64& p_PCertNo)
{
    const QString op = u"AddGrowerCertWOCertNo"_s;
    TRemotable in = request(op);
    in.set(u"p_Username"_s, p_Username);
    in.set(u"p_Password"_s, p_Password);
    in.set(u"p_SubBranch"_s, p_SubBranch);
    in.set(u"p_ValueDate"_s, p_ValueDate);
    in.set(u"p_Grower"_s, p_Grower);
    in.set(u"p_CertType"_s, p_CertType);
    in.set(u"p_ProdArr"_s, p_ProdArr);
    in.set(u"p_QtyArr"_s, p_QtyArr);
    in.set(u"p_PMsg"_s, p_PMsg);
    // An in-out value: what the caller's variable holds goes out, and the number in the answer
    // replaces it.
    in.set(u"p_PCertNo"_s, p_PCertNo);
    const TRemotable out = invoke(op, in);
    p_PMsg = out.string(u"p_PMsg"_s);
    p_PCertNo = out.int64(u"p_PCertNo"_s);
    // A refusal is returned as false, not raised; turning it into an error is left to the caller.
    return out.boolean(op + u"Result"_s);
}

// The certificate's number is text here, while AddGrowerCertWOCertNo gives it as an integer, so a
// caller holding the latter must convert it.
bool TransitWrapperSoap::DeleteGrowerCert(const QString& p_Username, const QString& p_Password,
                                          const QString& p_SubBranch, const QString& p_GrowerCertNo,
                                          const QString& p_Grower, QString& p_PMsg)
{
    const QString op = u"DeleteGrowerCert"_s;
    TRemotable in = request(op);
    in.set(u"p_Username"_s, p_Username);
    in.set(u"p_Password"_s, p_Password);
    in.set(u"p_SubBranch"_s, p_SubBranch);
    in.set(u"p_GrowerCertNo"_s, p_GrowerCertNo);
    in.set(u"p_Grower"_s, p_Grower);
    in.set(u"p_PMsg"_s, p_PMsg);
    const TRemotable out = invoke(op, in);
    p_PMsg = out.string(u"p_PMsg"_s);
    return out.boolean(op + u"Result"_s);
}

bool TransitWrapperSoap::GetProductForGrower(const QString& p_Username, const QString& p_Password,
                                             const QString& p_SubBranch, const QString& p_Grower, QString& p_PMsg,
                                             QString& p_ProductDataSet)
{
    return productsCall(*this, u"GetProductForGrower"_s, p_Username, p_Password, p_SubBranch, p_Grower, p_PMsg,
                        p_ProductDataSet);
}

// Has the same signature as GetProductForGrower, which lets LoadTransitProducts choose between
// them account by account.
bool TransitWrapperSoap::GetAllowedProductsForGrower(const QString& p_Username, const QString& p_Password,
                                                     const QString& p_SubBranch, const QString& p_Grower,
                                                     QString& p_PMsg, QString& p_ProductDataSet)
{
    return productsCall(*this, u"GetAllowedProductsForGrower"_s, p_Username, p_Password, p_SubBranch, p_Grower,
                        p_PMsg, p_ProductDataSet);
}

std::unique_ptr<TransitWrapperSoap> GetTransitWrapperSoap(bool UseWSDL, const QString& Addr, TSoapClient* HTTPRIO)
{
    QString addr = Addr;
    // "?WSDL" is added only to the endpoint chosen here. An address given by the caller is used
    // unchanged, so with UseWSDL it must already lead to the description.
    if (addr.isEmpty())
        addr = UseWSDL ? TransitWrapperEndpoint() + u"?WSDL"_s : TransitWrapperEndpoint();
    return MakeSoapInterface<TransitWrapperSoap>(UseWSDL, addr, HTTPRIO, u"TransitWrapper"_s, u"TransitWrapperSoap"_s);
}
