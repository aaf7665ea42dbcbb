// Microsoft SQL Server through FreeTDS db-lib (TDS 7.4, TLS required): stored procedures as
// RPC calls with typed parameters, text commands through sp_executesql, savepoints inside a
// transaction, and the server's own texts in every error.
#pragma once

#include "provider.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

// What a connection string asks for.
struct SqlServerLogin {
    QString source;      // the Data Source host as written, before any port: the alias name
    QString host;
    int port = 1433;
    QString instance;    // "host\instance": the port comes from the server's browser service
    QString database;
    QString user;
    QString password;
    QString appName;
};

// One parameter as dbrpcparam receives it.
struct SqlServerParamPacking {
    int type = 0;          // db-lib type (SYBINT4, ...)
    int status = 0;        // DBRPCRETURN for output and in/out parameters
    int maxLength = -1;    // output buffer size; -1 for fixed types and input parameters
    int dataLength = -1;   // -1 for a fixed type's value, 0 for NULL, else the byte count
    QByteArray data;       // the bytes the value pointer points to; empty for NULL
};

class SqlServerProvider : public DbProvider {
public:
    SqlServerProvider();
    ~SqlServerProvider() override;

    QString name() const override;
    void open(const ConnectionString& settings, int connectTimeoutSeconds) override;
    void close() override;
    bool isOpen() const override;
    using DbProvider::execute;
    bool execute(const DbCommand& command, QList<DbParam>& params, RecordStore* result,
                 std::unique_ptr<DbPendingRows>* pending) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;

    // The login a connection string describes; throws TDbError for what cannot be used here.
    static SqlServerLogin loginFor(const ConnectionString& settings);
    // The login with the machine's client alias for its Data Source applied, as a Windows
    // client resolves it (HKLM\SOFTWARE\Microsoft\MSSQLServer\Client\ConnectTo).
    static SqlServerLogin withClientAlias(SqlServerLogin login);
    // The FreeTDS settings file that connects to the login's server; its section is named
    // after the host, so no other freetds.conf is consulted and TLS stays required.
    static QString freetdsConfig(const SqlServerLogin& login);

    static SqlServerParamPacking packParam(const DbParam& param);
    // The field type and size a result column of a db-lib type is kept as.
    static std::pair<TFieldType, int> fieldTypeOf(int dbType, int size);
    // A db-lib value as the data layer holds it; null for a null pointer.
    static QVariant decodeValue(int dbType, const unsigned char* data, int length);

    // ADO's ":Name" markers outside quotes and comments become "@Name".
    static QString rewriteMarkers(const QString& sql);
    // sp_executesql's @params text for the parameters ("@PCode int, @PName nvarchar(50) OUTPUT").
    static QString paramDeclarations(const QList<DbParam>& params);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
