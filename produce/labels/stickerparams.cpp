/*
 * Reads single parameters out of a row's Name=value; list and writes values in the row's own
 * format strings. The number formatter walks the format, parses each % item and hands the value to
 * a small helper for its type letter; what it cannot read goes to one function that throws
 * TStickerFormatError with the whole format. The date formatter walks runs of equal letters and
 * copies what it does not know, so it has no error path of its own. Nothing here keeps state
 * between calls, and the output does not follow the user's locale.
 */
#include "stickerparams.h"

#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// No label holds more; a row asking for more is written at this size.
constexpr int kMaxWidth = 255;
// Caps the precision of f, n, e and g; the integer types and s go up to kMaxWidth.
constexpr int kMaxFloatDigits = 18;

// Reads digits from i and leaves i on the first non-digit. No digits gives 0 with i unmoved, which
// is how the caller tells "absent" from a written 0. The value is held at 100000, so a long run of
// digits cannot overflow the int.
int readNumber(const QString& text, qsizetype& i)
{
    int n = 0;
    while (i < text.size() && text[i].isDigit()) {
        n = std::min(n * 10 + text[i].digitValue(), 100000);
        ++i;
    }
    return n;
}

// A comma goes in wherever a multiple of three digits remains: "1234567" becomes "1,234,567". The
// input must be bare digits, as a sign would be counted like one.
QString grouped(const QString& digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// Formats the absolute value and puts the sign on last, so that the grouping sees digits only and
// a value rounded away shows no minus: -0.001 with two decimals is "0.00".
QString fixed(double value, int precision, bool thousands)
{
    if (std::isnan(value))
        return u"NAN"_s;
    if (std::isinf(value))
        return value < 0 ? u"-INF"_s : u"INF"_s;
    QString text = QString::number(std::fabs(value), 'f', precision);
    if (thousands) {
        const qsizetype point = text.indexOf(u'.');
        text = grouped(point < 0 ? text : text.left(point)) + (point < 0 ? QString() : text.mid(point));
    }
    const bool zero = std::all_of(text.begin(), text.end(), [](QChar c) { return !c.isDigit() || c == u'0'; });
    return value < 0 && !zero ? u'-' + text : text;
}

// Scientific as the rows' numbers show it: precision significant digits, "E", a sign and at
// least three exponent digits.
QString scientific(double value, int precision)
{
    if (std::isnan(value) || std::isinf(value))
        return fixed(value, 0, false);
    // Qt counts the digits after the point, the rows count all significant ones, hence the minus
    // 1. 1234 at precision 3 comes as "1.23e+03" and leaves as "1.23E+003".
    const QString text = QString::number(value, 'e', std::max(precision, 1) - 1);
    const qsizetype e = text.indexOf(u'e');
    const QString mantissa = text.left(e);
    const QChar sign = text[e + 1];
    QString exponent = text.mid(e + 2);
    while (exponent.size() < 3)
        exponent.prepend(u'0');
    return mantissa + u'E' + sign + exponent;
}

// Qt's shortest form with the exponent rewritten: no plus sign and no leading zeros, so "1e+20"
// becomes "1E20" and "1e-05" becomes "1E-5".
QString general(double value, int precision)
{
    if (std::isnan(value) || std::isinf(value))
        return fixed(value, 0, false);
    QString text = QString::number(value, 'g', std::max(precision, 1)).toUpper();
    const qsizetype e = text.indexOf(u'E');
    if (e >= 0) {
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(u'-');
        exponent.remove(0, 1);
        while (exponent.size() > 1 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        text = text.left(e) + u'E' + (negative ? u"-"_s : QString()) + exponent;
    }
    return text;
}

// The zeros are added before the sign, so -5 with three digits is "-005". The negation is done
// unsigned because the smallest qint64 has no positive counterpart. A minDigits of -1, meaning no
// precision was given, adds nothing.
QString integerText(qint64 value, int minDigits)
{
    QString digits = QString::number(value < 0 ? -static_cast<quint64>(value) : static_cast<quint64>(value));
    while (digits.size() < minDigits)
        digits.prepend(u'0');
    return value < 0 ? u'-' + digits : digits;
}

// Thus -1 gives 4294967295 for u and FFFFFFFF for x, while a value below the 32-bit range keeps
// all its 64 bits.
quint64 unsignedOf(qint64 value)
{
    // A negative 32-bit number reads as its two's complement, as the rows' integers are 32 bits.
    if (value < 0 && value >= INT32_MIN)
        return static_cast<quint32>(static_cast<qint32>(value));
    return static_cast<quint64>(value);
}

[[noreturn]] void invalid(const QString& format)
{
    throw TStickerFormatError(format.toStdString());
}

// The C locale gives English names on every machine.
QString monthName(int month, bool shortName)
{
    return QLocale::c().monthName(month, shortName ? QLocale::ShortFormat : QLocale::LongFormat);
}

QString dayName(int day, bool shortName)
{
    return QLocale::c().dayName(day, shortName ? QLocale::ShortFormat : QLocale::LongFormat);
}
} // namespace

// The name is matched with its case, spaces before it are skipped, and "=" must follow it
// directly. The first whole match decides, so a later duplicate is ignored. The value comes back
// untrimmed.
QString GetInstParam(const QString& text, const QString& name)
{
    if (name.isEmpty())
        return {};
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        qsizetype before = at;
        while (before > 0 && text[before - 1] == u' ')
            --before;
        const qsizetype after = at + name.size();
        if ((before > 0 && text[before - 1] != u';') || after >= text.size() || text[after] != u'=')
            continue;
        const qsizetype end = text.indexOf(u';', after + 1);
        return end < 0 ? QString() : text.mid(after + 1, end - after - 1);
    }
    return {};
}

// Each item is parsed as index, minus, width, precision and type. The first number may be an index
// or a width, and only the ":" after it tells which.
QString FormatStickerNumber(const QString& format, const std::variant<qint64, double>& value)
{
    QString out;
    bool argumentUsed = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            out += format[i];
            continue;
        }
        if (++i >= format.size())
            invalid(format);
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        // %[index:][-][width][.precision]type
        bool explicitIndex = false;
        qsizetype start = i;
        int number = readNumber(format, i);
        // There is one value, so 0 is the only index allowed: "%0:s" passes, "%1:s" and "%:s" do
        // not. The -1 marks that no width has been read yet.
        if (i < format.size() && format[i] == u':') {
            if (i == start || number != 0)
                invalid(format);
            explicitIndex = true;
            ++i;
            start = i;
            number = -1;
        }
        // Without an index a second item would ask for a second value, so "%d %d" is refused,
        // while "%d %0:x" writes the same value twice.
        if (!explicitIndex && argumentUsed)
            invalid(format);   // one value, one place for it
        bool left = false;
        // In "%8.3n" the 8 already read is the width and this is skipped. In "%-6d" nothing was
        // read, as the minus stood in the way, so the minus is taken here and the width after it.
        if (number < 0 || i == start) {
            if (i < format.size() && format[i] == u'-') {
                left = true;
                ++i;
            }
            number = readNumber(format, i);
        }
        const int width = std::min(number, kMaxWidth);
        int precision = -1;
        if (i < format.size() && format[i] == u'.') {
            ++i;
            // A point with no digits after it gives precision 0, which is not the same as the -1
            // for no point.
            precision = std::min(readNumber(format, i), kMaxWidth);
        }
        if (i >= format.size())
            invalid(format);
        const QChar type = format[i].toLower();
        const bool isInteger = std::holds_alternative<qint64>(value);
        // The f, n, e and g types take integers through double, so digits beyond its 53-bit
        // precision are rounded.
        const double real = isInteger ? double(std::get<qint64>(value)) : std::get<double>(value);
        QString text;
        switch (type.unicode()) {
        case 'd':
            if (!isInteger)
                invalid(format);
            text = integerText(std::get<qint64>(value), precision);
            break;
        case 'u':
            if (!isInteger)
                invalid(format);
            text = QString::number(unsignedOf(std::get<qint64>(value)));
            while (text.size() < precision)
                text.prepend(u'0');
            break;
        case 'x':
            if (!isInteger)
                invalid(format);
            text = QString::number(unsignedOf(std::get<qint64>(value)), 16).toUpper();
            while (text.size() < precision)
                text.prepend(u'0');
            break;
        case 'f':
            text = fixed(real, precision < 0 ? 2 : std::min(precision, kMaxFloatDigits), false);
            break;
        case 'n':
            text = fixed(real, precision < 0 ? 2 : std::min(precision, kMaxFloatDigits), true);
            break;
        case 'e':
            text = scientific(real, precision < 0 ? 15 : std::min(precision, kMaxFloatDigits));
            break;
        case 'g':
            text = general(real, precision < 0 ? 15 : std::min(precision, kMaxFloatDigits));
            break;
        case 's':
            // Here the precision is a maximum length: "%.3s" writes 12345 as "123".
            text = isInteger ? QString::number(std::get<qint64>(value)) : general(real, 15);
            if (precision >= 0)
                text.truncate(precision);
            break;
        default:
            invalid(format);
        }
        argumentUsed = true;
        // The width only pads: 3.5 in "%8.2f" gets four spaces in front, while a text longer than
        // the width is kept whole.
        if (text.size() < width)
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}

// Consumes the pattern in runs of one letter, upper and lower case alike. Each case writes its
// element and cuts run to the letters it used, so surplus letters start a new element on the next
// turn.
QString FormatStickerDateTime(const QString& pattern, const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool afterHour = false;   // "m" right after an hour is the minutes
    const auto two = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    const auto hasAmPm = [&] {
        return pattern.contains(u"am/pm"_s, Qt::CaseInsensitive) || pattern.contains(u"a/p"_s, Qt::CaseInsensitive);
    };
    // The am/pm mark is looked for in the whole pattern, because the hour usually stands before
    // it. With a mark, 0 and 12 both show as 12, and 13 as 1.
    const auto hour = [&] {
        int h = time.hour();
        if (hasAmPm()) {
            h %= 12;
            if (h == 0)
                h = 12;
        }
        return h;
    };
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        // A quote without its partner takes in the rest of the pattern.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if (pattern.mid(i, 5).compare(u"am/pm"_s, Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? u"am"_s : u"pm"_s;
            i += 5;
            continue;
        }
        if (pattern.mid(i, 3).compare(u"a/p"_s, Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? u"a"_s : u"p"_s;
            i += 3;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == lower)
            ++run;
        switch (lower.unicode()) {
        case 'd':
            if (run >= 5)
                out += two(date.day()) + u'/' + two(date.month()) + u'/' + QString::number(date.year());
            else if (run == 4)
                out += dayName(date.dayOfWeek(), false);
            else if (run == 3)
                out += dayName(date.dayOfWeek(), true);
            else
                out += run == 2 ? two(date.day()) : QString::number(date.day());
            run = std::min<qsizetype>(run, 6);
            break;
        case 'm':
            // In "hh:mm" the separator leaves afterHour set, so mm is the minutes; in "dd/mm" no
            // hour came before and it is the month. Three or more letters name the month even
            // after an hour. The flag is then cleared, so a further "mm" is the month again.
            if (afterHour && run <= 2) {
                out += run == 2 ? two(time.minute()) : QString::number(time.minute());
            } else if (run >= 4) {
                out += monthName(date.month(), false);
                run = 4;
            } else if (run == 3) {
                out += monthName(date.month(), true);
            } else {
                out += run == 2 ? two(date.month()) : QString::number(date.month());
            }
            afterHour = false;
            break;
        case 'y':
            // 2024 is "24" for one or two letters and "2024" for three or four.
            out += run <= 2 ? two(date.year() % 100) : QString::number(date.year()).rightJustified(4, u'0');
            run = run <= 2 ? run : std::min<qsizetype>(run, 4);
            break;
        case 'h':
            out += run >= 2 ? two(hour()) : QString::number(hour());
            run = std::min<qsizetype>(run, 2);
            afterHour = true;
            // Advances by itself and skips the end of the loop, keeping the flag for the "m" that
            // may follow.
            i += run;
            continue;
        case 'n':
            out += run >= 2 ? two(time.minute()) : QString::number(time.minute());
            run = std::min<qsizetype>(run, 2);
            break;
        case 's':
            out += run >= 2 ? two(time.second()) : QString::number(time.second());
            run = std::min<qsizetype>(run, 2);
            break;
        case 'z':
            out += run >= 3 ? QString::number(time.msec()).rightJustified(3, u'0') : QString::number(time.msec());
            run = run >= 3 ? 3 : 1;
            break;
        case 't':
            out += two(hour()) + u':' + two(time.minute());
            if (run >= 2)
                out += u':' + two(time.second());
            run = std::min<qsizetype>(run, 2);
            break;
        case 'c':
            out += two(date.day()) + u'/' + two(date.month()) + u'/' + QString::number(date.year());
            // A time of exactly midnight counts as no time, and the date stands alone. The hours
            // here run to 23 even when the pattern has an am/pm mark.
            if (time != QTime(0, 0))
                out += u' ' + two(time.hour()) + u':' + two(time.minute()) + u':' + two(time.second());
            run = 1;
            break;
        default:
            out += c;
            run = 1;
            break;
        }
        // Another date or time element ends the hour's claim on the next "m"; separators and
        // quoted text do not.
        if (u"dynsztc"_s.contains(lower))
            afterHour = false;
        i += run;
    }
    return out;
}
