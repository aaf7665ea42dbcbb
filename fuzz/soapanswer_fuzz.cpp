// Arbitrary bytes as the answer of a web service: the first line names the operation (any of
// the registered clients'), the rest is the body. Only TServiceError may come out of the
// reader, and an answer it reads reads the same once written again; a crash, a hang or another
// exception is a finding.
#include "services/registrations.h"
#include "services/soap/serviceerror.h"
#include "services/soap/soapenvelope.h"
#include "services/soap/soapregistry.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
std::vector<const TOperationInfo*> operations;

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double && std::isnan(a.toDouble()))
        return std::isnan(b.toDouble());
    return a == b;
}

// A plain member is always written, so it comes back stored even when the answer lacked it.
bool same(const TRemotable& a, const TRemotable& b)
{
    for (const TMemberInfo& m : a.type().members) {
        if ((m.optional && a.isStored(m.name) != b.isStored(m.name)) || a.isNil(m.name) != b.isNil(m.name))
            return false;
        if (m.type == XsType::Object) {
            const TRemotable* x = a.objectOrNull(m.name);
            const TRemotable* y = b.objectOrNull(m.name);
            if (bool(x) != bool(y) || (x && !same(*x, *y)))
                return false;
        } else if (!sameValue(a.value(m.name), b.value(m.name))) {
            return false;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterWebServiceClients();
    for (const QString& name : TSoapRegistry::instance().interfaceNames())
        for (const TOperationInfo& op : TSoapRegistry::instance().findInterface(name)->operations)
            operations.push_back(&op);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    const QString name = QString::fromUtf8(input.left(newline < 0 ? 0 : newline)).trimmed();
    const QByteArray body = newline < 0 ? input : input.mid(newline + 1);
    const TOperationInfo* operation = operations[qHash(name) % operations.size()];
    for (const TOperationInfo* op : operations)
        if (op->name == name)
            operation = op;

    (void)ReadSoapFault(body);
    std::optional<TRemotable> answer;
    try {
        answer.emplace(ReadSoapResponse(*operation, body));
    } catch (const TServiceError&) {
        return 0;
    }
    if (&answer->type() != &operation->response)
        __builtin_trap();
    // Written as the peer would send it and read again, it is the same answer.
    const TOperationInfo echo{operation->response.xmlName, operation->response, operation->response};
    try {
        if (!same(*answer, ReadSoapResponse(echo, WriteSoapRequest(echo, *answer))))
            __builtin_trap();
    } catch (const TServiceError&) {
        __builtin_trap();
    }
    return 0;
}
