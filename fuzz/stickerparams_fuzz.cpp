// Arbitrary bytes as a label row's parameter list and the name looked up in it, and as a Format
// applied to a number and to a date. A value found is a part of the list without a ";"; a
// Format may only be refused, never crash or grow without bound.
#include "produce/labels/stickerparams.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype split = text.indexOf(u'\n');
    const QString first = split < 0 ? text : text.left(split);
    const QString second = split < 0 ? QString() : text.mid(split + 1);
    switch (data[0] % 4) {
    case 0: {
        const QString value = GetInstParam(first, second);
        if (value.contains(u';') || (!value.isEmpty() && !first.contains(value)))
            __builtin_trap();
        break;
    }
    case 1:
    case 2:
        try {
            const std::variant<qint64, double> value = data[0] % 4 == 1 ? std::variant<qint64, double>(qint64(-12345))
                                                                          : std::variant<qint64, double>(3.14159e7);
            const QString written = FormatStickerNumber(first, value);
            // Every place holds at most a padded number; the rest is the Format's own text.
            if (written.size() > first.size() * 300 + 300)
                __builtin_trap();
        } catch (const TStickerFormatError&) {
        }
        break;
    default: {
        const QString written = FormatStickerDateTime(first, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 45)));
        if (written.size() > first.size() * 20 + 20)
            __builtin_trap();
        break;
    }
    }
    return 0;
}
