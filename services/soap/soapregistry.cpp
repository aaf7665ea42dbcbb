/*
 * Holds the interfaces and types registered during the run and finds them by walking plain lists,
 * comparing names exactly. For both, the first registration under a name wins. Nothing is removed,
 * and callers rely on that: they keep pointers to interface entries instead of copies.
 */
#include "services/soap/soapregistry.h"

using namespace Qt::StringLiterals;

TOperationInfo ParameterOperation(const QString& nameSpace, const QString& name,
                                  QList<TMemberInfo> in, QList<TMemberInfo> out)
{
    // The type's name and its element name are the same here: GetPrice is answered by
    // GetPriceResponse, in the same namespace.
    TOperationInfo op{name, TTypeInfo{name, name, nameSpace, std::move(in)},
                      TTypeInfo{name + u"Response"_s, name + u"Response"_s, nameSpace, std::move(out)}};
    return op;
}

const TOperationInfo* TInterfaceInfo::operation(const QString& operationName) const
{
    // The pointer leads into this interface's list, so that list must not change while a caller
    // holds it.
    for (const TOperationInfo& op : operations)
        if (op.name == operationName)
            return &op;
    return nullptr;
}

QString TInterfaceInfo::soapActionFor(const QString& operationName) const
{
    QString action = soapAction;
    return action.replace(u"%operationName%"_s, operationName);
}

TSoapRegistry& TSoapRegistry::instance()
{
    // Created on first use, so modules can register during static initialisation in whatever order
    // they run.
    static TSoapRegistry registry;
    return registry;
}

const TInterfaceInfo& TSoapRegistry::registerInterface(TInterfaceInfo info)
{
    if (const TInterfaceInfo* known = findInterface(info.qualifiedName()))
        return *known;
    // Each entry has its own allocation. When the list grows only the shared pointers move, and
    // references given out earlier stay valid.
    m_interfaces.append(std::make_shared<TInterfaceInfo>(std::move(info)));
    return *m_interfaces.last();
}

void TSoapRegistry::registerType(const QString& module, const TTypeInfo& type, bool literalParameter)
{
    // Only a repeat within the same module is ignored; another module may register a type of the
    // same name.
    for (const TTypeRegistration& r : std::as_const(m_types))
        if (r.module == module && r.type->name == type.name)
            return;
    // The address is stored, not a copy, so the type table must live as long as the registry.
    m_types.append({module, &type, literalParameter});
}

const TInterfaceInfo* TSoapRegistry::findInterface(const QString& qualifiedName) const
{
    for (const auto& i : m_interfaces)
        if (i->qualifiedName() == qualifiedName)
            return i.get();
    return nullptr;
}

QStringList TSoapRegistry::interfaceNames() const
{
    QStringList names;
    for (const auto& i : m_interfaces)
        names << i->qualifiedName();
    return names;
}

QList<TTypeRegistration> TSoapRegistry::types(const QString& module) const
{
    QList<TTypeRegistration> result;
    for (const TTypeRegistration& r : m_types)
        if (r.module == module)
            result << r;
    return result;
}
