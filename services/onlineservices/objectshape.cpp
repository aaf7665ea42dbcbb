/*
 * Turns an operation given as two member lists into request and response descriptors, and enters a
 * finished interface with its types in the SOAP registry. A client module builds its operations
 * with the first two functions and hands the list to the third, which walks the registry's own
 * copy because the argument has been moved away.
 */
#include "services/onlineservices/objectshape.h"
#include "services/soap/soapinterface.h"

using namespace Qt::StringLiterals;

namespace ObjectShape {

TTypeInfo HolderType(const QString& nameSpace, const QString& name, const QString& xmlName)
{
    return TTypeInfo{name, xmlName, nameSpace, {OptionalAttribute(u"namespace"_s), OptionalAttribute(u"tableTypeName"_s)}};
}

TOperationInfo ObjectOperation(const QString& nameSpace, const QString& name, QList<TMemberInfo> request,
                               QList<TMemberInfo> response)
{
    return TOperationInfo{name, TTypeInfo{name, name, nameSpace, std::move(request)},
                          TTypeInfo{name + u"Response"_s, name + u"Response"_s, nameSpace, std::move(response)}};
}

void RegisterObjectInterface(const QString& module, const QString& name, const QString& nameSpace,
                             QList<TOperationInfo> operations)
{
    TSoapRegistry& registry = TSoapRegistry::instance();
    TInterfaceInfo info = InterfaceInfo(module, name, nameSpace, TInvokeOption::DocumentLiteral, TMessageShape::Objects,
                                        std::move(operations));
    info.externalNames.insert(u"parameters1"_s, u"parameters"_s);
    // The registered copy lives the whole run, so its tables are the ones registered as types.
    const TInterfaceInfo& known = registry.registerInterface(std::move(info));
    // Only Object members with a nested type are holders; scalar members are passed over. The
    // nested pointer is followed here, so a holder descriptor has to outlive the member list that
    // points to it.
    auto holders = [&](const TTypeInfo& type) {
        for (const TMemberInfo& m : type.members)
            if (m.type == XsType::Object && m.nested)
                registry.registerType(module, *m.nested);
    };
    for (const TOperationInfo& op : known.operations) {
        registry.registerType(module, op.request, true);
        registry.registerType(module, op.response, true);
        holders(op.request);
        holders(op.response);
    }
}

} // namespace ObjectShape
