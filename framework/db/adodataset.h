// The dataset and stored-procedure classes of every screen: a dataset filled by a stored
// procedure or a text command on the connection, with the wait form, the scroll snapshot,
// the required-field check, record duplication and the pending-update count.
#pragma once

#include "connection.h"
#include "dataset.h"

#include <QPointer>
#include <vector>

class TParameter {
public:
    TParameter(const QString& name, TFieldType type, TParameterDirection direction, int size,
               const QVariant& value)
        : m_param{name, type, direction, size, value} {}

    const QString& name() const { return m_param.name; }
    TFieldType dataType() const { return m_param.type; }
    TParameterDirection direction() const { return m_param.direction; }
    int size() const { return m_param.size; }
    const QVariant& value() const { return m_param.value; }
    void setValue(const QVariant& value) { m_param.value = value; }
    bool isNull() const { return m_param.value.isNull() || !m_param.value.isValid(); }
    QString asString() const { return isNull() ? QString() : m_param.value.toString(); }
    int asInteger() const { return isNull() ? 0 : m_param.value.toInt(); }
    bool asBoolean() const { return !isNull() && m_param.value.toBool(); }
    double asFloat() const { return isNull() ? 0 : m_param.value.toDouble(); }

private:
    friend class TTvADODataSet;
    DbParam m_param;
};

class TTvADODataSet : public TDataSet {
    Q_OBJECT
public:
    explicit TTvADODataSet(QObject* parent = nullptr);
    ~TTvADODataSet() override;

    // The connection; a dataset detached after opening keeps its rows. Rows still arriving
    // go on coming from the connection that opened it, which reads them to the end before its
    // next command or its close.
    TTvADOConnection* Connection() const { return m_connection; }
    void setConnection(TTvADOConnection* connection);
    // The connection a detached dataset reads its rows on: attached only while it opens, so
    // a reconnect (which closes what is attached) leaves its rows, current row and pending
    // edit alone. Writes go through stored procedures made for the call.
    TTvADOConnection* DetachedConnection() const { return m_detachedConnection; }
    void setDetachedConnection(TTvADOConnection* connection) { m_detachedConnection = connection; }

    TCommandType CommandType = cmdStoredProc;
    QString CommandText;
    int CommandTimeout = 30;

    int SecCode = 0;          // object-rights code; 0: no check
    bool WorkLocal = false;
    bool ShowAction = false;  // show the wait form while opening

    TParameter& addParam(const QString& name, TFieldType type, TParameterDirection direction,
                         const QVariant& value = {}, int size = 0);
    // Output values come with the last row: a list still arriving is read to its end first.
    TParameter& ParamByName(const QString& name);   // throws TDbError for an unknown name
    TParameter* FindParam(const QString& name);
    int paramCount() const { return int(m_params.size()); }
    TParameter& param(int index) { return m_params[size_t(index)]; }
    void clearParams() { m_params.clear(); }

    void CheckRequired();
    void RequeryWithWait();
    // The records changed, added or deleted and not written yet, whatever the filter; -1 for a
    // closed dataset or one that is not batch-optimistic.
    int PendingUpdatesCount();
    void DuplicateRecord();

    // The values of the record that was current before the last scroll.
    bool hasSnapshot() const { return m_hasSnapshot; }
    const std::vector<QVariant>& snapshot() const { return m_snapshot; }

    // Asked before inserts, edits and deletes of a dataset whose SecCode is set; the default
    // allows everything (no rights are set up for any object).
    static std::function<bool(int objectCode, int kind)> CheckObjectRights;

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforeInsert() override;
    void DoBeforeEdit() override;
    void DoBeforeDelete() override;
    void DoBeforeScroll() override;
    bool fetchRows(RecordStore& store, int firstRows) override;
    bool fetchMoreRows(RecordStore& store, int rows) override;
    void fetchEnded(const TDbError* error) override;
    // Runs the command; with `store` null, the rows (if any) are dropped. With `firstRows`,
    // the rows after that many may be left to fetchMoreRows.
    bool runCommand(RecordStore* store, int firstRows = 0);
    DbCommand commandFor(int firstRows) const;
    QList<DbParam> paramsForCall() const;
    void takeOutputs(const QList<DbParam>& params);

private:
    void checkRights(int kind);
    friend void CopyFieldFromSnapshot(TTvADODataSet& dataSet, const QString& fieldName);

    QPointer<TTvADOConnection> m_connection;
    QPointer<TTvADOConnection> m_detachedConnection;
    // The rows still to come, and the connection they come from.
    std::unique_ptr<DbPendingRows> m_pending;
    QPointer<TTvADOConnection> m_fetchConnection;
    bool m_pendingDone = false;
    std::vector<TParameter> m_params;
    std::vector<QVariant> m_snapshot;
    bool m_hasSnapshot = false;
};

// A stored procedure made for one call: parameters in code, then ExecProc (or Open for rows).
class TTvADOStoredProc : public TTvADODataSet {
    Q_OBJECT
public:
    explicit TTvADOStoredProc(QObject* parent = nullptr);
    TTvADOStoredProc(TTvADOConnection& connection, const QString& procedureName, QObject* parent = nullptr);

    QString ProcedureName() const { return CommandText; }
    void setProcedureName(const QString& name) { CommandText = name; }
    // Runs the procedure and reads its output parameters back; throws TDbError.
    void ExecProc();
    // The text of a non-empty "@PError" output, raised as a business error.
    void raiseOnPError();
};

// Puts the snapshot's value of FieldName into the current record.
void CopyFieldFromSnapshot(TTvADODataSet& dataSet, const QString& fieldName);
