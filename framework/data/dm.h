// The data module: the program's one database connection, the connection profiles and the web
// base addresses they choose, and (as the program grows) the shared lists.
#pragma once

#include "../db/connection.h"

#include <QObject>
#include <QString>

class TData : public QObject {
    Q_OBJECT
public:
    explicit TData(QObject* parent = nullptr);

    TTvADOConnection* Conn1;

    // Set while the connection is silently reconnected: the connect handlers do nothing.
    bool Reconnecting = false;

    // On creation the connection stays closed: nothing connects until the user asks.
    void DataModuleCreate();
    // Chooses the connection string by the profile "RemoteDB" and checks that a user is set up.
    void Conn1BeforeConnect(TTvADOConnection& connection);
    void Conn1WillConnect(TTvADOConnection& connection, QString& connectionString, QString& userId,
                          QString& password, TEventStatus& status);
    // The six web addresses of the profile, and the SQL Server client alias of hosted profiles.
    void SetWebBaseAddresses();

    // The connection string of a profile; `keep` is returned for a value that names none.
    static QString connectionStringFor(const QString& remoteDb, const QString& keep);

private:
    void ensureClientAlias(const QString& server, int port, bool bothViews, int waitMs);
};

// The one instance, created by the program entry before the main window.
extern TData* Data;

// The web base addresses, chosen anew at every connect; they keep their values while
// disconnected.
extern QString ReportRequestURL;
extern QString ActionQuerysURL;
extern QString KestrumPagesURL;
extern QString ReportsURL;
extern QString ZjReportsURL;
extern QString EurepgapPagesURL;
extern int ConnectCount;
// The selection list's remembered category filter, reset at every disconnect.
extern int ListFilterType;
extern int ListFilterCategory1;
extern int ListFilterCategory2;
extern int ListFilterCategory3;
