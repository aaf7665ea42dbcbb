// Arbitrary bytes as a time sheet's written form, as the embedded database's stand-in of the
// save reads it. Only TDbError may come out, and a month that reads writes a text that reads
// back to the same month.
#include "framework/db/dberror.h"
#include "services/vornwebservice/worksheetxml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<TWorkSheetDay> days;
    try {
        days = ReadWrittenWorkSheet(text);
    } catch (const TDbError&) {
        return 0;
    }
    const QString written = WriteWorkSheet(days);
    try {
        if (WriteWorkSheet(ReadWrittenWorkSheet(written)) != written)
            __builtin_trap();
    } catch (const TDbError&) {
        __builtin_trap();
    }
    return 0;
}
