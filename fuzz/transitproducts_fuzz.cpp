// Arbitrary bytes as the product list the transit service gives, walked into the rows of the
// exporter's products. Only TDbError may come out (for text that is not XML, or nests too
// deeply), and then before any row is added; every row begins with its TRANSACTION and the
// list is left with no row half made. A crash, a hang or another exception is a finding.
#include "framework/db/dataset.h"
#include "framework/db/dberror.h"
#include "services/transit/transitcalls.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TDataSet products;
    for (const char* name : {"TRANSACTION", "PRODUCT", "TRANSACTIONNAME", "PRODUCTNAME", "Code", "ItemCode"})
        products.addField(QString::fromLatin1(name), ftWideString, 100);
    products.CreateDataSet();
    try {
        LoadTransitProductsXml(products, text);
    } catch (const TDbError&) {
        if (products.RecordCount() != 0 || products.State() != dsBrowse)
            __builtin_trap();
        return 0;
    }
    if (products.State() != dsBrowse)
        __builtin_trap();
    const TField& transaction = products.FieldByName(u"TRANSACTION"_s);
    for (int i = 0; i < products.RecordCount(); ++i)
        if (transaction.valueAtRow(products.storeRowAt(i)).isNull())
            __builtin_trap();
    return 0;
}
