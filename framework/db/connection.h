// The one database connection: parses the connection string, chooses the provider, runs the
// connect events, transactions, and every command, telling its observers about each call.
#pragma once

#include "dberror.h"
#include "dbtypes.h"
#include "provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;

// What an observer sees of one call, after it ran.
struct DbCallRecord {
    QString procedure;              // the procedure name or the SQL text
    TCommandType kind = cmdStoredProc;
    QList<DbParam> params;          // with the values the call returned
    bool succeeded = true;
    QString error;
    int rows = 0;                   // for a list read in batches, those of its first batch
    // One line for a log, with the values of password parameters left out.
    QString describe() const;
};

class TTvADOConnection : public QObject {
    Q_OBJECT
public:
    explicit TTvADOConnection(QObject* parent = nullptr);
    ~TTvADOConnection() override;

    QString ConnectionString;
    int ConnectionTimeout = 15;     // seconds
    int CommandTimeout = 30;
    bool LoginPrompt = false;
    QString Provider;
    QString SaveConString;          // kept with the settings, read by no operation

    bool Connected() const;
    void setConnected(bool connected) { connected ? Open() : Close(); }
    void Open();
    void Close();

    // The connect events, with ADO's order: BeforeConnect, OnWillConnect, the provider's
    // open, AfterConnect; BeforeDisconnect, attached datasets closed, AfterDisconnect.
    std::function<void(TTvADOConnection&)> BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;
    std::function<void(TTvADOConnection&, QString& connectionString, QString& userId,
                       QString& password, TEventStatus& status)> OnWillConnect;
    // After each command. `error` is null on success. Not raised for a command that fails inside
    // a transaction: a reconnect there would drop the transaction under its caller's feet.
    std::function<void(TTvADOConnection&, int recordsAffected, const TDbError* error,
                       TEventStatus& status, const QString& commandText)> OnExecuteComplete;

    // Runs one command on the provider, connecting first when needed.
    bool execute(const DbCommand& command, QList<DbParam>& params, RecordStore* result);
    // The same for the command that fills `reader`'s rows: with `command.firstRows` set it may
    // return after that many and leave the rest in `pending`, which the reader reads on. Until
    // the reader is done, the connection has it read every row (TDataSet::fetchAll) before
    // any other command, a transaction's start and its own close.
    bool execute(const DbCommand& command, QList<DbParam>& params, RecordStore* result,
                 std::unique_ptr<DbPendingRows>& pending, TDataSet* reader);
    // The reader's rows are all in, or the rest was dropped, or reading failed (`error`: the
    // observers and OnExecuteComplete hear of it as of a failed command).
    void fetchEnded(TDataSet* reader, const DbCommand& command, const TDbError* error);
    // Reads the rest of a list still arriving on this connection; throws its error.
    void completeFetch();

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_inTransaction; }

    // Observers see every call; the id removes one again.
    int addObserver(std::function<void(const DbCallRecord&)> observer);
    void removeObserver(int id);

    // Datasets attached to this connection are closed when it closes.
    void attachDataSet(TDataSet* dataSet);
    void detachDataSet(TDataSet* dataSet);

    // The engine behind a Data Source other than "(local)"; empty until one is registered.
    static void registerServerProvider(DbProviderFactory factory);
    // The provider for a parsed connection string; throws TDbError when none fits.
    static std::unique_ptr<DbProvider> createProvider(const ::ConnectionString& settings);
    QString providerName() const;

private:
    bool run(const DbCommand& command, QList<DbParam>& params, RecordStore* result,
             std::unique_ptr<DbPendingRows>* pending, TDataSet* reader);
    void notify(const DbCallRecord& record);

    std::unique_ptr<DbProvider> m_provider;
    QVariant m_session;             // the provider's session, carried over a reconnect
    bool m_inTransaction = false;
    bool m_connecting = false;
    std::vector<std::pair<int, std::function<void(const DbCallRecord&)>>> m_observers;
    int m_nextObserver = 1;
    std::vector<TDataSet*> m_dataSets;
    QPointer<TDataSet> m_reader;   // the dataset whose rows are still arriving, if any
};

// Begins a transaction; rolls it back when it goes out of scope uncommitted.
class TTvTransaction {
public:
    explicit TTvTransaction(TTvADOConnection& connection);
    ~TTvTransaction();
    void commit();
    TTvTransaction(const TTvTransaction&) = delete;
    TTvTransaction& operator=(const TTvTransaction&) = delete;

private:
    TTvADOConnection& m_connection;
    bool m_done = false;
};
