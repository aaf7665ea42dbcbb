#include "services/onlineservices/objectshape.h"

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
    TInterfaceInfo info;
    info.module = module;
    info.name = name;
    info.nameSpace = nameSpace;
    info.encoding = u"utf-8"_s;
    info.soapAction = nameSpace + u"%operationName%"_s;
    info.options = TInvokeOption::DocumentLiteral;
    info.shape = TMessageShape::Objects;
    info.externalNames.insert(u"parameters1"_s, u"parameters"_s);
    info.operations = std::move(operations);
    // The registered copy lives the whole run, so its tables are the ones registered as types.
    const TInterfaceInfo& known = registry.registerInterface(std::move(info));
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
