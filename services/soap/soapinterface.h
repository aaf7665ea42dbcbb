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

// An interface of the namespace whose SOAP action is the namespace and the operation's name.
TInterfaceInfo InterfaceInfo(const QString& module, const QString& name, const QString& nameSpace, TInvokeOption options,
                             TMessageShape shape, QList<TOperationInfo> operations);

// Registers a document interface whose operations take their parameters one by one in an
// element named after the operation; the SOAP action is the namespace and the operation's name.
void RegisterParameterInterface(const QString& module, const QString& name, const QString& nameSpace,
                                QList<TOperationInfo> operations);
