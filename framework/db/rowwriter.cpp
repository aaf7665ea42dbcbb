/*
 * Collects the parameters of one stored procedure call from a dataset row, runs the call and puts
 * the returned values back into that row. The building methods add to m_proc and return the
 * writer, so they chain, and exec comes last. An output also leaves a parameter and field pair in
 * m_outputs, which exec walks after the call. The row is held by reference and must outlive the
 * writer.
 */
#include "rowwriter.h"
#include "../utils/dateparts.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

TRowWriter::TRowWriter(TTvADOConnection& connection, const QString& procedure, TDataSet& row)
    : m_proc(connection, procedure), m_row(row)
{
}

TRowWriter& TRowWriter::value(const QString& param, TFieldType type, const QVariant& value, int size)
{
    m_proc.addParam(param, type, pdInput, value, size);
    return *this;
}

TRowWriter& TRowWriter::field(const QString& param, const QString& fieldName, TFieldType type, int size)
{
    m_proc.addParam(param, type, pdInput, m_row.FieldByName(fieldName).value(), size);
    return *this;
}

TRowWriter& TRowWriter::fieldOrZero(const QString& param, const QString& fieldName, TFieldType type, int size)
{
    const TField& f = m_row.FieldByName(fieldName);
    QVariant value = f.value();
    if (f.isNull()) {
        if (isTextType(type))
            value = u""_s;
        else if (type == ftBoolean)
            value = false;
        else if (type == ftDate || type == ftDateTime)
            value = QDateTime(kDayZero, QTime(0, 0));
        else
            value = 0;
    }
    m_proc.addParam(param, type, pdInput, value, size);
    return *this;
}

TRowWriter& TRowWriter::output(const QString& param, const QString& fieldName, TFieldType type,
                               TParameterDirection direction, int size)
{
    // Only an in/out parameter sends the field's present value; a plain output starts null.
    const QVariant current = direction == pdInputOutput ? m_row.FieldByName(fieldName).value() : QVariant();
    m_proc.addParam(param, type, direction, current, size);
    m_outputs.emplace_back(param, fieldName);
    return *this;
}

TRowWriter& TRowWriter::refusal()
{
    m_proc.addParam(u"@PError"_s, ftString, pdInputOutput, QString(), 100);
    return *this;
}

TRowWriter& TRowWriter::fields(const QStringList& fieldNames)
{
    for (const QString& name : fieldNames) {
        const TField* f = m_row.FindField(name);
        // A field of another kind than fkData is passed over like a missing one.
        if (f && f->fieldKind() == fkData)
            field(u"@P"_s + f->fieldName(), f->fieldName(), f->dataType(), f->size());
    }
    return *this;
}

TRowWriter& TRowWriter::key(const QString& keyField, bool inserting)
{
    // Without a key field nothing is added, so a chain needs no test of its own.
    if (keyField.isEmpty())
        return *this;
    const TFieldType type = m_row.FieldByName(keyField).dataType();
    return inserting ? output(u"@P"_s + keyField, keyField, type) : field(u"@P"_s + keyField, keyField, type);
}

void TRowWriter::exec()
{
    m_proc.ExecProc();
    // A refusal is raised before any output is read, so a refused write leaves the row's fields as
    // they were.
    m_proc.raiseOnPError();
    for (const auto& [param, fieldName] : m_outputs) {
        TField& f = m_row.FieldByName(fieldName);
        // A key the server gives is written even into a field the user may not edit.
        const bool readOnly = f.readOnly();
        f.setReadOnly(false);
        try {
            f.setValue(m_proc.ParamByName(param).value());
        } catch (...) {
            f.setReadOnly(readOnly);
            throw;
        }
        f.setReadOnly(readOnly);
    }
}
