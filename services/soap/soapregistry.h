// The invocation and remotable type registries: what each client module registers at start-up
// (its interface with namespace, encoding, SOAP action and options; its types). Registrations
// last the whole run.
#pragma once

#include "services/soap/remotable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

enum class TInvokeOption { Document, DocumentLiteral };
enum class TMessageShape { Parameters, Objects };

// One operation: the message element's type (named after the operation) and the answer's
// (the operation followed by "Response").
struct TOperationInfo {
    QString name;
    TTypeInfo request;
    TTypeInfo response;
};

// Parameter shape: in-parameters always written, out-parameters in order after the result.
TOperationInfo ParameterOperation(const QString& nameSpace, const QString& name,
                                  QList<TMemberInfo> in, QList<TMemberInfo> out);

struct TInterfaceInfo {
    QString module;          // the client module, which keeps equal interface names apart
    QString name;
    QString nameSpace;
    QString encoding = QStringLiteral("utf-8");
    QString soapAction;      // "%operationName%" stands for the operation's name
    TInvokeOption options = TInvokeOption::Document;
    TMessageShape shape = TMessageShape::Parameters;
    QHash<QString, QString> externalNames;   // internal parameter name -> name on the wire
    QList<TOperationInfo> operations;        // in the interface's order

    QString qualifiedName() const { return module + u'.' + name; }
    const TOperationInfo* operation(const QString& operationName) const;
    QString soapActionFor(const QString& operationName) const;
};

struct TTypeRegistration {
    QString module;
    const TTypeInfo* type = nullptr;
    bool literalParameter = false;
};

class TSoapRegistry {
public:
    static TSoapRegistry& instance();

    // A second registration under the same qualified name is ignored: the first one stays.
    const TInterfaceInfo& registerInterface(TInterfaceInfo info);
    void registerType(const QString& module, const TTypeInfo& type, bool literalParameter = false);

    const TInterfaceInfo* findInterface(const QString& qualifiedName) const;
    QStringList interfaceNames() const;   // in registration order
    QList<TTypeRegistration> types(const QString& module) const;

private:
    QList<std::shared_ptr<TInterfaceInfo>> m_interfaces;
    QList<TTypeRegistration> m_types;
};
