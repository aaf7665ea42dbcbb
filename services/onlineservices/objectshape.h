// The object shape shared by the client modules whose operations take one request object and
// return one response object: member shorthands, the holder shape and the registration steps.
#pragma once

#include "services/soap/remotable.h"
#include "services/soap/soapregistry.h"

#include <QList>
#include <QString>

namespace ObjectShape {

inline TMemberInfo Text(const QString& n) { return Optional(n, XsType::String); }
inline TMemberInfo Bytes(const QString& n) { return Optional(n, XsType::Base64); }
inline TMemberInfo Int(const QString& n) { return Plain(n, XsType::Int); }
inline TMemberInfo Long(const QString& n) { return Plain(n, XsType::Long); }
inline TMemberInfo Single(const QString& n) { return Plain(n, XsType::Float); }
inline TMemberInfo Dbl(const QString& n) { return Plain(n, XsType::Double); }
inline TMemberInfo Bool(const QString& n) { return Plain(n, XsType::Boolean); }
inline TMemberInfo When(const QString& n) { return Plain(n, XsType::DateTime); }
inline TMemberInfo Dec(const QString& n) { return Plain(n, XsType::Decimal); }
inline TMemberInfo Key(const QString& n) { return Secret(Text(n)); }
// A table holder member: element `n`, of the holder type `holder`.
inline TMemberInfo Table(const QString& n, const TTypeInfo& holder) { return Optional(n, XsType::Object, &holder); }

// A holder: the two optional attributes and nothing else; `xmlName` is "DT" for numbered holders.
TTypeInfo HolderType(const QString& nameSpace, const QString& name, const QString& xmlName);

// The request class named after the operation, the response class after it with "Response".
TOperationInfo ObjectOperation(const QString& nameSpace, const QString& name, QList<TMemberInfo> request,
                               QList<TMemberInfo> response);

// Registers the interface (document and literal, "parameters" for "parameters1", the default
// SOAP action) and then, operation by operation, the request and response classes with the
// literal-parameter option, each followed by the holders among their members.
void RegisterObjectInterface(const QString& module, const QString& name, const QString& nameSpace,
                             QList<TOperationInfo> operations);

} // namespace ObjectShape
