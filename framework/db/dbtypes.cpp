/*
 * Sorts field types into a few storage kinds and converts an incoming QVariant to the form a field
 * of that kind holds. Dates pass between text, QDateTime and a plain millisecond count; parse and
 * format work through that count, and convertValue uses them for date fields and for dates put
 * into text fields. A conversion ends in one of three ways: the converted value, a null QVariant
 * for no value, or a TDbError. The time zone setting is made during static initialization.
 */
#include "dbtypes.h"
#include "dberror.h"

#include <QByteArray>

#include <limits>

using namespace Qt::StringLiterals;

namespace {
// Without TZ, glibc stats the zone file again on every local-time conversion, and every date a
// dataset reads is one: a large plots list spent a quarter of the login in it. Naming the
// site default keeps the same zone and reads the file once.
const bool zonePinned = [] {
    // A TZ that is already set is kept; an empty one counts as unset. The leading colon makes
    // glibc take the rest as the name of a zone file.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    return true;
}();
} // namespace

StorageKind storageKindOf(TFieldType type)
{
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return StorageKind::Int;
    case ftBoolean:
        return StorageKind::Bool;
    case ftFloat: case ftCurrency: case ftBCD:
        return StorageKind::Float;
    case ftDate: case ftTime: case ftDateTime:
        return StorageKind::DateTime;
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes:
        return StorageKind::Blob;
    // ftUnknown and ftGuid end up here along with the strings and memos, so a column of unknown
    // type is kept as text.
    default:
        return StorageKind::Text;
    }
}

bool isTextType(TFieldType type) { return storageKindOf(type) == StorageKind::Text; }
bool isIntegerType(TFieldType type) { return storageKindOf(type) == StorageKind::Int; }
bool isFloatType(TFieldType type) { return storageKindOf(type) == StorageKind::Float; }
bool isDateType(TFieldType type) { return storageKindOf(type) == StorageKind::DateTime; }

QString fieldTypeName(TFieldType type)
{
    // Indexed by the enumerator itself, so the order must follow TFieldType exactly; a new type
    // needs its name at the same position.
    static const char* const names[] = {"Unknown", "String", "WideString", "Memo", "WideMemo",
        "Guid", "Smallint", "Integer", "Word", "AutoInc", "Largeint", "Boolean", "Float",
        "Currency", "BCD", "Date", "Time", "DateTime", "Blob", "Graphic", "Bytes", "VarBytes"};
    return QString::fromLatin1(names[type]);
}

namespace DbDateTime {
namespace {
constexpr int64_t msPerDay = 86400000;
// QDate counts Julian days and 1970-01-01 is day 2440588, so subtracting this makes that day zero.
constexpr qint64 unixEpochJulianDay = 2440588;

// Reads exactly count ASCII digits. On failure pos and out keep their old values, and on success
// pos stands just after the last digit.
template <typename Char>
bool digits(const Char* text, int length, int& pos, int count, int& out)
{
    if (pos + count > length)
        return false;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const auto c = text[pos + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + int(c - '0');
    }
    pos += count;
    out = value;
    return true;
}

template <typename Char>
bool parseChars(const Char* text, int length, int64_t& msecs)
{
    // Only trailing spaces are dropped here; a leading one makes the year fail.
    while (length > 0 && text[length - 1] == ' ')
        --length;
    int pos = 0, year, month, day, hour = 0, minute = 0, second = 0, milli = 0;
    if (!digits(text, length, pos, 4, year) || pos >= length || text[pos++] != '-'
        || !digits(text, length, pos, 2, month) || pos >= length || text[pos++] != '-'
        || !digits(text, length, pos, 2, day))
        return false;
    if (pos < length) {
        if (text[pos] != ' ' && text[pos] != 'T')
            return false;
        ++pos;
        if (!digits(text, length, pos, 2, hour) || pos >= length || text[pos++] != ':'
            || !digits(text, length, pos, 2, minute))
            return false;
        if (pos < length) {
            if (text[pos++] != ':' || !digits(text, length, pos, 2, second))
                return false;
            if (pos < length) {
                if (text[pos++] != '.')
                    return false;
                // Digits after the third are cut, not rounded: ".1239" adds 100, 20 and 3, then
                // scale has become 0 and the 9 adds nothing.
                int scale = 100;
                int start = pos;
                while (pos < length && text[pos] >= '0' && text[pos] <= '9') {
                    milli += int(text[pos] - '0') * scale;
                    scale /= 10;
                    ++pos;
                }
                // A dot without digits is refused, and so is anything after the fraction, such as
                // a "Z".
                if (pos == start || pos != length)
                    return false;
            }
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return false;
    msecs = (date.toJulianDay() - unixEpochJulianDay) * msPerDay
        + ((hour * 60 + minute) * 60 + second) * 1000 + milli;
    return true;
}
} // namespace

int64_t fromDate(const QDate& value)
{
    return (value.toJulianDay() - unixEpochJulianDay) * msPerDay;
}

int64_t fromDateTime(const QDateTime& value)
{
    // Takes the date and time as the value shows them and ignores its zone, so two values with the
    // same clock reading give the same number.
    return fromDate(value.date()) + value.time().msecsSinceStartOfDay();
}

QDateTime toDateTime(int64_t msecs)
{
    int64_t days = msecs / msPerDay;
    int64_t rest = msecs % msPerDay;
    // Division truncates towards zero, so times before 1970 need a step back: -1 gives day 0 and
    // rest -1, which becomes day -1 and 86399999, the last millisecond of 1969.
    if (rest < 0) {
        rest += msPerDay;
        --days;
    }
    return QDateTime(QDate::fromJulianDay(days + unixEpochJulianDay),
                     QTime::fromMSecsSinceStartOfDay(int(rest)));
}

bool parse(QStringView text, int64_t& msecs)
{
    return parseChars(text.utf16(), int(text.size()), msecs);
}

bool parse(const char* text, int length, int64_t& msecs)
{
    return parseChars(reinterpret_cast<const unsigned char*>(text), length, msecs);
}

QString format(int64_t msecs)
{
    const QDateTime value = toDateTime(msecs);
    return value.toString(value.time().msec() ? u"yyyy-MM-dd HH:mm:ss.zzz"_s
                                              : u"yyyy-MM-dd HH:mm:ss"_s);
}
} // namespace DbDateTime

bool isEmptyDate(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: return !value.toDateTime().isValid();
    case QMetaType::QDate: return !value.toDate().isValid();
    case QMetaType::QTime: return !value.toTime().isValid();
    default: return false;
    }
}

QVariant convertValue(const QVariant& value, TFieldType type, const QString& what)
{
    // An empty string is not null here: a text field takes it as empty text, while a number field
    // refuses it.
    if (!value.isValid() || value.isNull() || isEmptyDate(value))
        return {};
    const auto fail = [&] {
        throw TDbError(u"'%1' is not a valid %2 value for %3"_s
                           .arg(value.toString(), fieldTypeName(type), what));
    };
    const bool isText = value.typeId() == QMetaType::QString;
    switch (storageKindOf(type)) {
    case StorageKind::Int: {
        bool ok = false;
        qlonglong v = 0;
        if (value.typeId() == QMetaType::Double) {
            const double d = value.toDouble();
            // 2^63 itself does not fit; the cast of a value beyond it would be undefined.
            ok = d >= -9223372036854775808.0 && d < 9223372036854775808.0;
            if (ok) {
                // The cast drops the fraction and the comparison back finds it: 3.0 passes, 3.5
                // becomes 3 and fails. NaN has already failed the range test.
                v = qlonglong(d);
                ok = double(v) == d;
            }
        } else if (isText) {
            v = value.toString().trimmed().toLongLong(&ok);
        } else if (value.typeId() == QMetaType::ULongLong) {
            // An unsigned value above the signed maximum would turn negative in the cast.
            ok = value.toULongLong() <= qulonglong(std::numeric_limits<qlonglong>::max());
            v = qlonglong(value.toULongLong());
        } else {
            v = value.toLongLong(&ok);
        }
        if (!ok)
            fail();
        // Cut to 32 bits, 4294967297 would be 1: another account's key.
        if (type != ftLargeint && (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()))
            throw TDbError(u"%1 is out of range for %2 %3"_s.arg(v).arg(fieldTypeName(type), what));
        return type == ftLargeint ? QVariant(v) : QVariant(int(v));
    }
    case StorageKind::Float: {
        bool ok = false;
        const double v = isText ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
        if (!ok)
            fail();
        return v;
    }
    case StorageKind::Bool: {
        if (value.typeId() == QMetaType::Bool)
            return value;
        if (isText) {
            const QString t = value.toString().trimmed();
            if (t.compare(u"true"_s, Qt::CaseInsensitive) == 0 || t == u"1"_s)
                return true;
            if (t.compare(u"false"_s, Qt::CaseInsensitive) == 0 || t == u"0"_s)
                return false;
            // fail() throws, so the return after it is never reached; it only completes the
            // branch.
            fail();
            return {};
        }
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (!ok)
            fail();
        return v != 0;
    }
    case StorageKind::DateTime: {
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        int64_t msecs;
        // The view points into a temporary string that lives until the end of this condition, so
        // it must not be kept in a variable of its own.
        if (isText && DbDateTime::parse(QStringView(value.toString()).trimmed(), msecs))
            return DbDateTime::toDateTime(msecs);
        fail();
        return {};
    }
    case StorageKind::Blob:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        return value.toString().toUtf8();
    case StorageKind::Text:
        if (value.typeId() == QMetaType::QDateTime)
            return DbDateTime::format(DbDateTime::fromDateTime(value.toDateTime()));
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written as 0.3, not
        // 0.30000000000000004.
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'g', 15);
        return value.toString();
    }
    return {};
}
