/*
 * Describes the extension service's operations as member tables, registers them, and creates the
 * client object that callers use. RegisterQuorvaneExtService must run first, because
 * GetExtServiceSoap fails for an unregistered interface. In build, Op wraps an operation's own
 * members with the credentials and the closing message, while small helpers supply the member
 * groups that several operations share. The order of a list is the order on the wire.
 */
#include "services/quorvane/quorvaneextservice.h"

#include "services/onlineservices/objectshape.h"
#include "services/quorvane/quorvane.h"
#include "services/soap/serviceerror.h"

#include <deque>

using namespace Qt::StringLiterals;
using namespace ObjectShape;

namespace {
// Registration and the ExtServiceSoap constructor use this same pair of names; if one side changed
// alone, the interface would not be found.
const QString kModule = u"QuorvaneExtService"_s;
const QString kInterface = u"ExtServiceSoap"_s;
QString ns() { return QString::fromLatin1(kQuorvaneNamespace); }

// This deque is separate from the one in quorvane.cpp, so both can hold a "DT2" with different
// owners. Each call adds an entry, even for a name already used.
const TTypeInfo& holder(const QString& name, const QString& xmlName)
{
    static std::deque<TTypeInfo> holders;   // stable addresses for the whole run
    return holders.emplace_back(HolderType(ns(), name, xmlName));
}

// Has no members because the values of an XsType::StringArray travel as a QStringList, not as a
// nested object. Being static, it can be handed out by reference for the whole run.
const TTypeInfo& arrayOfString()
{
    static const TTypeInfo type{u"ArrayOfString"_s, u"ArrayOfString"_s, ns(), {}};
    return type;
}

// Optional: a list never set is left out of the message, while an empty list that was set still
// counts as stored.
TMemberInfo Strings(const QString& n) { return Optional(n, XsType::StringArray); }

// Every request begins with the marketer's credentials; every response ends with `PMsg`.
TOperationInfo Op(const QString& name, QList<TMemberInfo> further, QList<TMemberInfo> response)
{
    // Two credentials here, against four in quorvane.cpp. GetNextPalletNo thus sends UserName,
    // Password, WareHouseName, WareHouseLocName and receives GetNextPalletNoResult, PMsg.
    QList<TMemberInfo> request{Text(u"UserName"_s), Key(u"Password"_s)};
    request << further;
    response << Text(u"PMsg"_s);
    return ObjectOperation(ns(), name, std::move(request), std::move(response));
}

// Keeps the given order. The names are read as Latin-1, so a name outside that set would be
// garbled.
QList<TMemberInfo> texts(std::initializer_list<const char*> names)
{
    QList<TMemberInfo> members;
    for (const char* n : names)
        members << Text(QString::fromLatin1(n));
    return members;
}

QList<TOperationInfo> build()
{
    // These two differ in the result's type: `flag` is for operations that answer with a Boolean,
    // `text` for those that answer with a string such as a pallet number or a label program.
    const auto flag = [](const QString& op) { return Bool(op + u"Result"_s); };
    const auto text = [](const QString& op) { return Text(op + u"Result"_s); };
    // Eleven text members appended after the pallet members. Quorvane_WareHouseTransfer therefore
    // sends two credentials, PalletsNo and these, fourteen in all.
    const QList<TMemberInfo> transport = texts({"FromWareHouse", "FromLocation", "ToWareHouse", "ToLocation",
                                                "BookNum", "ContainerNum", "ClosureNum", "TruckNum",
                                                "TransportCompany", "DriverName", "DriverID"});
    // The shared request of the three transmit operations for a single pallet: fifteen members
    // without the weight, sixteen with it.
    auto pallet = [](bool withWeight) {
        QList<TMemberInfo> m = texts({"WareHouseName", "WareHouseLocName"});
        m << When(u"date"_s)
          << texts({"BookNum", "OriginalPalletNo", "PalletNo", "PalletType", "ProductCode", "Supplier"})
          << Dec(u"Qty"_s);
        // Weight has to go in at this point, between Qty and BrutoWeight; appended at the end it
        // would change the order on the wire.
        if (withWeight)
            m << Dec(u"Weight"_s);
        m << Dec(u"BrutoWeight"_s) << Text(u"FieldNo"_s) << Dec(u"WeightForSticker"_s) << Int(u"GrowerAmount"_s)
          << Dec(u"GrowerWeight"_s);
        return m;
    };
    const TMemberInfo newPallet = Text(u"NewPalletNo"_s), docNo = Text(u"DocNo"_s);
    QList<TOperationInfo> ops;
    // Holder names are numbered by hand from DT to DT5, while the element stays `DT`. A new table
    // operation needs an unused holder name. In Quorvane_MovePalletFromTo the quantity is text,
    // unlike the decimal Qty of the transmit operations.
    ops << Op(u"GetWarehousesPerUser"_s, {}, {flag(u"GetWarehousesPerUser"_s), Table(u"DT"_s, holder(u"DT"_s, u"DT"_s))})
        << Op(u"GetSuppliers"_s, {Text(u"Warehouse"_s)},
              {flag(u"GetSuppliers"_s), Table(u"DT"_s, holder(u"DT2"_s, u"DT"_s))})
        << Op(u"GetProductsPerSupplier"_s, {Text(u"Supplier"_s)},
              {flag(u"GetProductsPerSupplier"_s), Table(u"DT"_s, holder(u"DT3"_s, u"DT"_s))})
        << Op(u"GetPalletTypes"_s, {}, {flag(u"GetPalletTypes"_s), Table(u"DT"_s, holder(u"DT4"_s, u"DT"_s))})
        << Op(u"GetNextPalletNo"_s, texts({"WareHouseName", "WareHouseLocName"}), {text(u"GetNextPalletNo"_s)})
        << Op(u"GetZplForPallet"_s, texts({"PalletNo", "WareHouseName"}), {text(u"GetZplForPallet"_s)})
        << Op(u"GetZplForInternalStock"_s, texts({"PalletNo", "WareHouseName"}), {text(u"GetZplForInternalStock"_s)})
        << Op(u"GetZplForVornPallet"_s, {Text(u"PalletNo"_s), Text(u"WareHouseName"_s), Key(u"VornUserWebPass"_s)},
              {text(u"GetZplForVornPallet"_s)})
        << Op(u"TransmitPalletToQuorvane_Simple"_s, pallet(false), {text(u"TransmitPalletToQuorvane_Simple"_s), newPallet})
        << Op(u"TransmitPalletToQuorvane_WithWeight"_s, pallet(true),
              {text(u"TransmitPalletToQuorvane_WithWeight"_s), newPallet})
        << Op(u"TransmitPalletToQuorvane_ToInternalStock"_s, pallet(true),
              {flag(u"TransmitPalletToQuorvane_ToInternalStock"_s), newPallet})
        << Op(u"DeletePalletQuorvane_InternalStock"_s, texts({"WareHouseName", "WareHouseLocName", "PalletNo"}),
              {flag(u"DeletePalletQuorvane_InternalStock"_s)})
        << Op(u"Quorvane_DeletePallet"_s, texts({"PalletNo", "WareHouse", "Location", "BookNum"}),
              {flag(u"Quorvane_DeletePallet"_s)})
        << Op(u"TransmitPalletsToQuorvane_DataSet"_s, {Text(u"WareHouseName"_s), Table(u"DT"_s, holder(u"DT5"_s, u"DT"_s))},
              {text(u"TransmitPalletsToQuorvane_DataSet"_s), Table(u"DTR"_s, holder(u"DTR"_s, u"DTR"_s))})
        << Op(u"Quorvane_MovePallet"_s, QList<TMemberInfo>{Text(u"PalletNo"_s)} + transport,
              {flag(u"Quorvane_MovePallet"_s)})
        << Op(u"Quorvane_MovePalletA"_s, QList<TMemberInfo>{Text(u"PalletNo"_s)} + transport,
              {flag(u"Quorvane_MovePalletA"_s), docNo})
        << Op(u"Quorvane_MovePalletFromTo"_s,
              texts({"FromPallet", "ToPallet"}) + transport + texts({"Grower", "Product", "Qty"}),
              {flag(u"Quorvane_MovePalletFromTo"_s)})
        << Op(u"Quorvane_WareHouseTransfer"_s, QList<TMemberInfo>{Strings(u"PalletsNo"_s)} + transport,
              {flag(u"Quorvane_WareHouseTransfer"_s), docNo,
               Table(u"ResultTable"_s, holder(u"ResultTable"_s, u"ResultTable"_s))})
        << Op(u"Quorvane_WareHouseTransferFromTo"_s,
              QList<TMemberInfo>{Strings(u"FromPallets"_s), Strings(u"ToPallets"_s), Strings(u"Growers"_s),
                                 Strings(u"Products"_s), Strings(u"Qtys"_s)} + transport,
              {flag(u"Quorvane_WareHouseTransferFromTo"_s), docNo, Strings(u"TransferResults"_s)});
    return ops;
}
} // namespace

void RegisterQuorvaneExtService()
{
    static const QList<TOperationInfo> ops = build();
    RegisterObjectInterface(kModule, kInterface, ns(), ops);
    // Strings leaves `nested` null, so no member leads to this type and it is registered by
    // itself.
    TSoapRegistry::instance().registerType(kModule, arrayOfString());
}

ExtServiceSoap::ExtServiceSoap(std::shared_ptr<TSoapClient> proxy) : TSoapInterface(std::move(proxy), kModule, kInterface)
{
}

// A given address is used unchanged, even with UseWSDL, so the caller must then pass the address
// of the description. The "?wsdl" suffix is added to the default endpoint alone.
std::unique_ptr<ExtServiceSoap> GetExtServiceSoap(bool UseWSDL, const QString& Addr, TSoapClient* HTTPRIO)
{
    QString addr = Addr;
    if (addr.isEmpty()) {
        const QString endpoint = QString::fromLatin1(kExtServiceDefaultUrl);
        addr = UseWSDL ? endpoint + u"?wsdl"_s : endpoint;
    }
    return MakeSoapInterface<ExtServiceSoap>(UseWSDL, addr, HTTPRIO, u"ExtService"_s, u"ExtServiceSoap"_s);
}
