// The procedure-file reader on arbitrary bytes: it returns blocks or throws TDbError, and what
// it returns holds together (valid keys, rising lines, bodies free of headers).
#include "framework/db/dberror.h"
#include "framework/db/localprovider.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)LocalProcedureFile::key(text);
    QList<LocalProcedureBlock> blocks;
    try {
        blocks = LocalProcedureFile::parse(text, u"fuzz.sql"_s);
    } catch (const TDbError&) {
        return 0;
    }
    int line = 0;
    qsizetype bodies = 0;
    for (const LocalProcedureBlock& block : blocks) {
        if (block.key.isEmpty() || block.key != LocalProcedureFile::key(block.name) || block.line <= line)
            __builtin_trap();
        line = block.line;
        bodies += block.body.size();
        // A body holds no header: read again under one header, it is one block with the same body.
        const QList<LocalProcedureBlock> again
            = LocalProcedureFile::parse(u"-- procedure P\n"_s + block.body, u"again.sql"_s);
        if (again.size() != 1 || again.first().body != block.body)
            __builtin_trap();
    }
    if (bodies > text.size())
        __builtin_trap();
    return 0;
}
