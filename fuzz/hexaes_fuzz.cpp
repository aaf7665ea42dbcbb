// Arbitrary bytes as an enciphered hexadecimal text. Only the buffer-size TDbError may come
// out, and the sizes must follow from the input.
#include "framework/db/dberror.h"
#include "framework/utils/aes.h"
#include "framework/utils/textutils.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray bytes = HexToBytes(text);
    if (bytes.size() > text.size() / 2)
        __builtin_trap();
    try {
        const QByteArray plain = DecryptHexAES(text, u"מפתח-Vorn-2024"_s);
        if (plain.size() != bytes.size() - 4 || plain.size() % 16 != 0)
            __builtin_trap();
    } catch (const TDbError&) {
        if (bytes.size() >= 4 && (bytes.size() - 4) % 16 == 0)
            __builtin_trap();
    }
    return 0;
}
