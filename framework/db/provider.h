// What a database engine gives the connection: open, close, transactions, and one call that
// runs a stored procedure or a text command with typed, bound parameters.
#pragma once

#include "dbtypes.h"
#include "recordstore.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// One parameter of a call as the provider sees it; output values are written back into it.
struct DbParam {
    QString name;                          // with its "@", e.g. "@PUser"
    TFieldType type = ftUnknown;
    TParameterDirection direction = pdInput;
    int size = 0;
    QVariant value;                        // a null QVariant is NULL
};

struct DbCommand {
    TCommandType kind = cmdStoredProc;
    QString text;                          // the procedure name (";1" group number allowed) or SQL
    int timeoutSeconds = 30;               // 0: wait for ever
    // With a place for pending rows: the call may return after this many rows and leave the
    // rest to be read later. 0 reads every row before returning.
    int firstRows = 0;
};

// The rest of a result set still to be read: the call stays open on the connection, which can
// run nothing else until the rows are read or dropped.
class DbPendingRows {
public:
    virtual ~DbPendingRows() = default;   // an unfinished call drops its remaining rows
    // Appends up to `rows` more rows to the store the first rows went to (every row left for
    // 0). True once the call is over and `params` hold what it returned. Throws TDbError,
    // after which the call is over too; the rows appended before the failure stay.
    virtual bool fetch(RecordStore& store, int rows) = 0;
    QList<DbParam> params;                 // the call's parameters, outputs filled at the end
};

// The connection string parsed into its keys (names matched without regard to case).
class ConnectionString {
public:
    static ConnectionString parse(const QString& text);   // throws TDbError on a malformed text
    QString value(const QString& key) const;
    bool contains(const QString& key) const;
    const QList<std::pair<QString, QString>>& items() const { return m_items; }

private:
    QList<std::pair<QString, QString>> m_items;
};

class DbProvider {
public:
    virtual ~DbProvider() = default;

    virtual QString name() const = 0;
    // Throws TDbError when the server cannot be reached or refuses the login.
    virtual void open(const ConnectionString& settings, int connectTimeoutSeconds) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Runs the command. Output, in/out and return-value parameters receive their values. When
    // `result` is given and the command returns rows, they are appended to it: a result column
    // whose name the store already has fills that column, converted to its type (declared
    // fields win); any other result column is added with the type the engine reports.
    // Returns true when the command gave a result set.
    // With `pending` given and `command.firstRows` set, a result set may stop after that many
    // rows: `pending` then holds the rest and the connection is busy until it is finished.
    virtual bool execute(const DbCommand& command, QList<DbParam>& params, RecordStore* result,
                         std::unique_ptr<DbPendingRows>* pending) = 0;
    bool execute(const DbCommand& command, QList<DbParam>& params, RecordStore* result)
    {
        return execute(command, params, result, nullptr);
    }

    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

    // What the engine knows of the login that a reconnect of the same connection must not
    // lose (the local database's account of the session); null for an engine that logs in
    // from the connection string alone.
    virtual QVariant session() const { return {}; }
    virtual void resumeSession(const QVariant&) {}
};

using DbProviderFactory = std::function<std::unique_ptr<DbProvider>()>;
