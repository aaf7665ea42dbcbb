// The write pattern of every screen: a stored procedure made for the call, its parameters
// taken from the row's fields and the login state, the outputs written back into the row, and
// a non-empty "@PError" raised as the business error it is.
#pragma once

#include "adodataset.h"

#include <QStringList>

class TRowWriter {
public:
    TRowWriter(TTvADOConnection& connection, const QString& procedure, TDataSet& row);

    // A parameter with a value of its own (the login state, a constant).
    TRowWriter& value(const QString& param, TFieldType type, const QVariant& value, int size = 0);
    // A parameter from a field of the current row.
    TRowWriter& field(const QString& param, const QString& fieldName, TFieldType type, int size = 0);
    // The same, an empty field sent as its type's zero value: 0, false, "", or day zero of the
    // date-time scale (30 December 1899), for procedures that take no NULL.
    TRowWriter& fieldOrZero(const QString& param, const QString& fieldName, TFieldType type, int size = 0);
    // An output (or in/out) parameter whose returned value goes into a field of the row.
    TRowWriter& output(const QString& param, const QString& fieldName, TFieldType type,
                       TParameterDirection direction = pdOutput, int size = 0);
    // "@PError" string 100, in/out; a non-empty text after the call is raised.
    TRowWriter& refusal();
    // "@P" + name for each named data field of the row (names the row lacks are passed over).
    TRowWriter& fields(const QStringList& fieldNames);
    // The row's key: written back from the server on an insert, sent on an update.
    TRowWriter& key(const QString& keyField, bool inserting);

    void exec();
    TTvADOStoredProc& proc() { return m_proc; }

private:
    TTvADOStoredProc m_proc;
    TDataSet& m_row;
    std::vector<std::pair<QString, QString>> m_outputs;   // parameter, field
};
