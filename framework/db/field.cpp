/*
 * Reads and writes one field of a dataset's active record, directly in the dataset's column store.
 * A lookup field has no stored value of its own: reading it consults another dataset and writing
 * it sets the key field. A data field's write passes checkEditing, conversion and OnValidate
 * before the store is touched, so an exception from any of them leaves the old value; fieldWritten
 * and OnChange follow. The number, boolean and date getters turn null into zero, false or an empty
 * date and leave the rest to convertValue.
 */
#include "field.h"
#include "../utils/textutils.h"
#include "dataset.h"
#include "dberror.h"

using namespace Qt::StringLiterals;

TField::TField(TDataSet& dataSet, const QString& name, TFieldType type, int size, TFieldKind kind)
    : m_dataSet(&dataSet), m_name(name), m_type(type), m_size(size), m_kind(kind)
{
}

void TField::setLookup(TDataSet* lookupDataSet, const QString& keyFields,
                       const QString& lookupKeyFields, const QString& lookupResultField)
{
    m_lookupDataSet = lookupDataSet;
    m_keyFields = keyFields;
    m_lookupKeyFields = lookupKeyFields;
    m_lookupResultField = lookupResultField;
}

QVariant TField::valueAtRow(int storeRow) const
{
    if (storeRow < 0)
        return {};
    if (m_kind == fkLookup)
        return lookupFieldValue(*this, storeRow);
    if (m_column < 0 || !m_dataSet->m_data)
        return {};
    return m_dataSet->m_data->store.value(m_column, storeRow);
}

QVariant TField::value() const
{
    return valueAtRow(m_dataSet->activeRow());
}

QVariant TField::oldValue() const
{
    const TDataSet& ds = *m_dataSet;
    // Only the row under edit has a buffered copy. A lookup has no column in it, and in dsInsert
    // the current value is returned.
    if (m_kind != fkLookup && m_column >= 0 && ds.m_state == dsEdit && ds.m_editRow == ds.activeRow()
        && size_t(m_column) < ds.m_editBuffer.size())
        return ds.m_editBuffer[size_t(m_column)];
    return value();
}

bool TField::isNull() const
{
    const int row = m_dataSet->activeRow();
    if (row < 0)
        return true;
    if (m_kind != fkLookup && m_column >= 0)
        return m_dataSet->m_data->store.isNull(m_column, row);
    return value().isNull();
}

void TField::setValue(const QVariant& newValue)
{
    TDataSet& ds = *m_dataSet;
    if (m_kind == fkLookup) {
        // Writing a lookup's text chooses the key that shows it.
        if (!m_lookupDataSet)
            return;
        QVariant key;
        if (!newValue.isNull() && newValue.isValid())
            key = m_lookupDataSet->Lookup(m_lookupResultField, newValue, m_lookupKeyFields);
        // A null text clears the key. With several key fields, separated by ";", nothing is
        // written. The key field's own setValue runs its checks and handlers; those of the lookup
        // field are not called.
        if (!m_keyFields.contains(u';'))
            ds.FieldByName(m_keyFields).setValue(key);
        return;
    }
    const int row = ds.activeRow();
    // While m_calcRow is set, a calculated value goes straight into the store: no edit check, no
    // conversion and no handlers.
    if (m_kind == fkCalculated && ds.m_calcRow >= 0) {
        ds.m_data->store.setValue(m_column, row, newValue);
        return;
    }
    ds.checkEditing(*this);
    const QVariant converted = convertValue(newValue, m_type, m_name);
    if (OnValidate)
        OnValidate(*this, converted);
    // The active row is asked for again because checkEditing and OnValidate have run since it was
    // read above.
    ds.m_data->store.setValue(m_column, ds.activeRow(), converted);
    // A typed calculated value is no change of the record: its handler writes what it means, and
    // the cell then shows what the record holds, even when the handler refused.
    if (m_kind == fkCalculated) {
        try {
            if (OnChange)
                OnChange(*this);
        } catch (...) {
            // Called on both paths, before the exception goes on to the caller.
            ds.calculatedFieldTyped();
            throw;
        }
        ds.calculatedFieldTyped();
        return;
    }
    ds.fieldWritten(*this);
    if (OnChange)
        OnChange(*this);
}

QString TField::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    // The field's display format is not used here, so changing it does not change asString().
    if (v.typeId() == QMetaType::QDateTime)
        return displayTextOf(v, m_type);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? u"True"_s : u"False"_s;
    return v.toString();
}

int TField::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    // A fraction is not rounded: 3.5 in a float field throws, as does a value beyond 32 bits.
    return convertValue(v, ftInteger, m_name).toInt();
}

qint64 TField::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    return convertValue(v, ftLargeint, m_name).toLongLong();
}

double TField::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    return convertValue(v, ftFloat, m_name).toDouble();
}

bool TField::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    return convertValue(v, ftBoolean, m_name).toBool();
}

QDateTime TField::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    return convertValue(v, ftDateTime, m_name).toDateTime();
}

QString TField::displayTextOf(const QVariant& v, TFieldType type)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Tested before the midnight case, or a time field holding 00:00 would show a date.
        if (type == ftTime)
            return dt.time().toString(u"HH:mm"_s);
        if (dt.time() == QTime(0, 0) || type == ftDate)
            return dt.date().toString(u"dd/MM/yyyy"_s);
        return dt.toString(u"dd/MM/yyyy HH:mm"_s);
    }
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? u"True"_s : u"False"_s;
    default:
        return v.toString();
    }
}

QString TField::displayText() const
{
    return formatValue(value());
}

QString TField::formatValue(const QVariant& v) const
{
    if (m_displayFormat.isEmpty() || v.isNull() || !v.isValid())
        return displayTextOf(v, m_type);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(m_displayFormat);
    // Numbers and dates each read the format in their own syntax; text and boolean fields ignore
    // it.
    if (isIntegerType(m_type) || isFloatType(m_type))
        return FormatFloat(m_displayFormat, v.toDouble());
    return displayTextOf(v, m_type);
}
