// Arbitrary bytes as an attendance clock's file, the first byte choosing the clock (types 1 to
// 4 and 11). Only TDbError may come out; every punch read is of the month asked, its time on the
// punch's own day of that month (type 3: on day zero) with seconds 00, counted to a day of that
// month.
#include "framework/db/dberror.h"
#include "framework/session/globals.h"
#include "staff_finance/payroll/clockfile.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Lang = 1;   // the refusals in words, as the user reads them
    static const int types[] = {1, 2, 3, 4, 11};
    const int type = types[data[0] % 5];
    QBuffer file;
    file.setData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    file.open(QIODevice::ReadOnly);
    TClockFileReader reader(type, 2011, 3);
    try {
        reader.readFile(file, QStringLiteral("clock.txt"), 1234);
    } catch (const TDbError&) {
        return 0;
    }
    const QDate dayZero(1899, 12, 30);
    for (const TClockPunch& p : reader.punches()) {
        const QDate date = p.time.date();
        const bool inMonth = date.year() == 2011 && date.month() == 3;
        if (!p.day.isValid() || p.day.year() != 2011 || p.day.month() != 3 || p.time.time().second() != 0
            || (type == 3 ? date != dayZero : !inMonth) || (!p.out && type != 3 && date != p.day)
            || (type == 11 && p.cardNo != 1234) || p.cardNo < 0)
            __builtin_trap();
    }
    return 0;
}
