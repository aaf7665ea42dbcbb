// What every service interface class is: a registered interface bound to its proxy, giving
// requests of its operations' types and running them.
#pragma once

#include "services/soap/remotable.h"
#include "services/soap/soapclient.h"

#include <QList>
#include <QString>
#include <memory>

class TSoapInterface {
public:
    TSoapClient& proxy() { return *m_proxy; }

    // A new request of the operation's type; the call gives its answer.
    TRemotable request(const QString& operation) const;
    TRemotable invoke(const QString& operation, const TRemotable& request);

protected:
    // Throws TServiceError(Setup) when `module.name` is not registered.
    TSoapInterface(std::shared_ptr<TSoapClient> proxy, const QString& module, const QString& name);

private:
    std::shared_ptr<TSoapClient> m_proxy;
    const TInterfaceInfo* m_service;
};

// Points a proxy at a service description (`service`, `port`) or at the endpoint itself.
void AddressProxy(TSoapClient& proxy, bool useWsdl, const QString& address, const QString& service,
                  const QString& port);

// What the interface factories share: the proxy given (it stays its owner's) or a new one that
// goes with the interface, the interface bound on it, then its address.
template <typename Interface>
std::unique_ptr<Interface> MakeSoapInterface(bool useWsdl, const QString& address, TSoapClient* given,
                                             const QString& service, const QString& port)
{
    std::shared_ptr<TSoapClient> proxy = given ? std::shared_ptr<TSoapClient>(given, [](TSoapClient*) {})
                                               : std::make_shared<TSoapClient>();
    auto made = std::make_unique<Interface>(proxy);
    AddressProxy(*proxy, useWsdl, address, service, port);
    return made;
}

// An interface of the namespace whose SOAP action is the namespace and the operation's name.
TInterfaceInfo InterfaceInfo(const QString& module, const QString& name, const QString& nameSpace, TInvokeOption options,
                             TMessageShape shape, QList<TOperationInfo> operations);

// Registers a document interface whose operations take their parameters one by one in an
// element named after the operation; the SOAP action is the namespace and the operation's name.
void RegisterParameterInterface(const QString& module, const QString& name, const QString& nameSpace,
                                QList<TOperationInfo> operations);
