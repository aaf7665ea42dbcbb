/*
 * Joins a registered interface to the proxy that carries its calls, and builds the descriptions
 * that get registered. Registration has to come first, because the constructor looks the interface
 * up at once. A caller then takes an object from request(), fills it and passes it to invoke(),
 * which leaves the work to the proxy.
 */
#include "soapinterface.h"

#include "serviceerror.h"

using namespace Qt::StringLiterals;

// `m_service` is set through the member, not the parameter, which is already moved from. This
// relies on `m_proxy` being declared first in the class, and on a proxy that is not null.
TSoapInterface::TSoapInterface(std::shared_ptr<TSoapClient> proxy, const QString& module, const QString& name)
    : m_proxy(std::move(proxy)), m_service(&m_proxy->bind(module + u'.' + name))
{
}

TRemotable TSoapInterface::request(const QString& operation) const
{
    const TOperationInfo* op = m_service->operation(operation);
    if (!op)
        throw TServiceError(TServiceError::Setup, u"%1 has no operation %2"_s.arg(m_service->qualifiedName(), operation),
                            operation);
    return TRemotable(op->request);
}

TRemotable TSoapInterface::invoke(const QString& operation, const TRemotable& request)
{
    return m_proxy->invoke(*m_service, operation, request);
}

void AddressProxy(TSoapClient& proxy, bool useWsdl, const QString& address, const QString& service,
                  const QString& port)
{
    if (useWsdl) {
        proxy.setWsdlLocation(address);
        proxy.setService(service);
        proxy.setPort(port);
    } else {
        proxy.setUrl(address);
    }
}

TInterfaceInfo InterfaceInfo(const QString& module, const QString& name, const QString& nameSpace, TInvokeOption options,
                             TMessageShape shape, QList<TOperationInfo> operations)
{
    TInterfaceInfo info;
    info.module = module;
    info.name = name;
    info.nameSpace = nameSpace;
    info.encoding = u"utf-8"_s;
    // The placeholder is filled in for each call, so the namespace must bring its own separator:
    // "urn:shop/" and GetPrice give "urn:shop/GetPrice".
    info.soapAction = nameSpace + u"%operationName%"_s;
    info.options = options;
    info.shape = shape;
    info.operations = std::move(operations);
    return info;
}

void RegisterParameterInterface(const QString& module, const QString& name, const QString& nameSpace,
                                QList<TOperationInfo> operations)
{
    TSoapRegistry::instance().registerInterface(
        InterfaceInfo(module, name, nameSpace, TInvokeOption::Document, TMessageShape::Parameters, std::move(operations)));
}
