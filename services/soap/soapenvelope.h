// SOAP 1.1 document-literal envelopes: one writer and one reader driven by the type tables, for
// both message shapes.
#pragma once

#include "services/soap/remotable.h"
#include "services/soap/soapregistry.h"

#include <QByteArray>
#include <optional>

// The envelope (UTF-8) whose body holds `request` as the element named after the operation.
// Throws TServiceError(Request) naming the member whose value XML or its type cannot carry.
QByteArray WriteSoapRequest(const TOperationInfo& operation, const TRemotable& request);

// The fault string when `body` is a well-formed envelope holding a fault.
std::optional<QString> ReadSoapFault(const QByteArray& body);

// The answer's "<operation>Response" element read into the response type. Throws
// TServiceError: Fault with the fault string, Unreadable for anything else that is not the
// expected answer.
TRemotable ReadSoapResponse(const TOperationInfo& operation, const QByteArray& body);

// Value forms on the wire, locale-free. Throws std::invalid_argument for a number that is no
// decimal (infinite or not a number) given as a decimal.
QString XsText(XsType type, const QVariant& value);
// Throws std::invalid_argument when `text` is no value of `type`.
QVariant XsValue(XsType type, const QString& text);
