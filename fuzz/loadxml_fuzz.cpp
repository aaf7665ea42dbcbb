// Arbitrary bytes as a web service answer read into a dataset. Only TDbError may come out
// (for text that is not XML); a crash, a hang or a field holding a value of the wrong type
// is a finding.
#include "framework/db/dataset.h"
#include "framework/db/dberror.h"
#include "framework/utils/xmlutils.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // One-letter names so the fuzzer finds fields quickly, one of each kind of storage.
    TDataSet ds;
    ds.addField(u"a"_s, ftWideString, 10);
    ds.addField(u"b"_s, ftInteger);
    ds.addField(u"d"_s, ftDateTime);
    ds.addField(u"e"_s, ftBoolean);
    ds.addField(u"f"_s, ftFloat);
    ds.addField(u"r"_s, ftString, 5);
    ds.CreateDataSet();
    ds.Tag = 5;
    try {
        LoadXMLIntoDataSet(ds, text);
    } catch (const TDbError&) {
        if (ds.RecordCount() != 0 || ds.State() != dsBrowse)
            __builtin_trap();
    }
    if (ds.Tag != 5)
        __builtin_trap();
    for (int i = 0; i < ds.RecordCount(); ++i) {
        const int row = ds.storeRowAt(i);
        const QVariant d = ds.FieldByName(u"d"_s).valueAtRow(row);
        if (!d.isNull() && !d.toDateTime().isValid())
            __builtin_trap();
        (void)ds.FieldByName(u"b"_s).valueAtRow(row).toInt();
    }
    if (ds.State() == dsInsert)
        ds.Post();
    return 0;
}
