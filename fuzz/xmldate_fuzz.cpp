// Arbitrary bytes as a web service date-time text. Only TDbError may come out; a text that
// reads must give a valid moment that writes back to a text reading the same.
#include "framework/db/dberror.h"
#include "framework/utils/xmlutils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QDateTime moment = XmlStringToDateTime(text);
        if (!moment.isValid())
            __builtin_trap();
        const QString written = DateTimeToXmlString(moment);
        if (written.size() != 19 || XmlStringToDateTime(written) != moment)
            __builtin_trap();
    } catch (const TDbError&) {
    }
    return 0;
}
