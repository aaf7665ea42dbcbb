// Arbitrary bytes as a time sheet's read form, as the web service's load gives it. Only TDbError
// may come out of the walk, and then before any text was visited; each text visited is inside a
// named element and is more than white space.
#include "framework/db/dberror.h"
#include "services/vornwebservice/worksheetxml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    int visited = 0;
    try {
        WalkWorkSheet(text, [&](const QString& element, const QString& value) {
            ++visited;
            if (element.isEmpty() || value.trimmed().isEmpty())
                __builtin_trap();
        });
    } catch (const TDbError&) {
        if (visited != 0)
            __builtin_trap();
    }
    return 0;
}
