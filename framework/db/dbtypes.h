// Field types, parameter directions, dataset states and the other small vocabulary of the
// data layer, named as ADO and the VCL name them so screen code reads like the system it is.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>

enum TFieldType {
    ftUnknown,
    ftString,
    ftWideString,
    ftMemo,
    ftWideMemo,
    ftGuid,
    ftSmallint,
    ftInteger,
    ftWord,
    ftAutoInc,
    ftLargeint,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob,
    ftGraphic,
    ftBytes,
    ftVarBytes,
};

// How a column is kept in memory.
enum class StorageKind : uint8_t { Int, Float, DateTime, Bool, Text, Blob };

StorageKind storageKindOf(TFieldType type);
bool isTextType(TFieldType type);
bool isIntegerType(TFieldType type);
bool isFloatType(TFieldType type);
bool isDateType(TFieldType type);
QString fieldTypeName(TFieldType type);

enum TParameterDirection { pdUnknown, pdInput, pdOutput, pdInputOutput, pdReturnValue };

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum TLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };

enum TUpdateStatus : uint8_t { usUnmodified, usModified, usInserted, usDeleted };

enum TFieldKind { fkData, fkCalculated, fkLookup };

enum TCommandType { cmdUnknown, cmdText, cmdStoredProc };

enum TEventStatus { esOK, esErrorsOccurred, esCantDeny, esCancel, esUnwantedEvent };

// Date-times are kept as milliseconds from 1970-01-01 00:00 on the wall clock, with no time
// zone: the database stores wall-clock times and nothing here converts them.
namespace DbDateTime {
int64_t fromDateTime(const QDateTime& value);
int64_t fromDate(const QDate& value);
QDateTime toDateTime(int64_t msecs);
// "yyyy-MM-dd", "yyyy-MM-dd HH:mm[:ss[.zzz]]" and the same with "T"; false when it is none.
bool parse(QStringView text, int64_t& msecs);
bool parse(const char* text, int length, int64_t& msecs);
// "yyyy-MM-dd HH:mm:ss" with ".zzz" only when there are milliseconds.
QString format(int64_t msecs);
} // namespace DbDateTime

// An invalid QDateTime, QDate or QTime: no date at all, whose day number would wrap into the
// year 4714 BC if it were written.
bool isEmptyDate(const QVariant& value);

// Converts a value to what a field of `type` holds; an invalid or null value, an empty date
// among them, gives a null QVariant. Throws TDbError when the value cannot be converted ("abc"
// for an integer) or is beyond the type's range (more than 32 bits for any integer but ftLargeint).
QVariant convertValue(const QVariant& value, TFieldType type, const QString& what);
