/*
 * Configures the application's shared database connection and the web addresses that belong to the
 * server in use. The RemoteDB registry value, called the profile here, drives both. Before a
 * connect that is not a reconnect, the profile selects the connection string, and the connect is
 * refused or confirmed according to the main window's state. As the connection is about to open,
 * the profile is read again to fill the global addresses and, for the hosted profiles, to register
 * a SQL Server client alias on this machine. Settings come from the installation, and a missing
 * mandatory one raises TDbError, which names the setting and its file.
 */
#include "dm.h"

#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../session/settingskeys.h"
#include "../settings/installation.h"
#include "../settings/registry.h"
#include "../texts/langstrings.h"
#include "../utils/aes.h"
#include "../utils/connectutils.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

using namespace Qt::StringLiterals;

TData* Data = nullptr;
QString ReportRequestURL;
QString ReportRequestSetting;
QString ActionQuerysURL;
QString KestrumPagesURL;
QString ReportsURL;
QString ZjReportsURL;
QString EurepgapPagesURL;
int ConnectCount = 0;
int ListFilterType = 0;
int ListFilterCategory1 = 0;
int ListFilterCategory2 = 0;
int ListFilterCategory3 = 0;

namespace {
const QString kAliasKey = u"SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo"_s;
const QString kAliasKeyWow = u"SOFTWARE\\Wow6432Node\\Microsoft\\MSSQLServer\\Client\\ConnectTo"_s;

// The registry is read at each call, so a changed profile takes effect at the next connect without
// a restart. Trimming lets a value such as " 745 " still match the exact comparisons made by the
// callers.
QString remoteDb()
{
    return RegReadString(RegRoot::CurrentUser, kVornKey, u"RemoteDB"_s).trimmed();
}

QString required(const char* name, const QString& what)
{
    const QString value = Installation::value(QString::fromLatin1(name));
    if (value.isEmpty())
        throw TDbError(u"Not set up on this computer: %1 (%2 in %3)"_s
                           .arg(what, QString::fromLatin1(name), Installation::file()));
    return value;
}

// An address of the installation with the scheme the profile uses when it names none. A
// hosted profile's host must be set: a relative address would fail only at the first report.
QString webBase(const char* name, const QString& scheme, const QString& what = {})
{
    // The presence of `what` decides whether the setting is mandatory: with it a missing value
    // throws, without it the result is empty and the caller supplies its own default.
    QString base = what.isEmpty() ? Installation::value(QString::fromLatin1(name)) : required(name, what);
    if (base.isEmpty())
        return {};
    if (!base.contains(u"://"_s))
        base = scheme + u"://"_s + base;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

// A value of a connection string, quoted when it holds a separator.
QString quoted(const QString& value)
{
    // Leading or trailing blanks also force quoting, as they would otherwise be lost when the
    // string is parsed. Inner double quotes are doubled: a;b"c becomes "a;b""c" with the outer
    // quotes included.
    if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\'')
        && value.trimmed() == value)
        return value;
    return u'"' + QString(value).replace(u"\""_s, u"\"\""_s) + u'"';
}

QString hostedConnectionString(const char* serverSetting, const QString& catalog)
{
    const QString server = required(serverSetting, u"the hosted database server"_s);
    const QString login = required(Installation::kSqlLogin, u"the hosted database login"_s);
    const QString password = Installation::secret(QString::fromLatin1(Installation::kSqlPassword),
                                                  u"the password of the hosted database login"_s);
    // The number after the comma in Data Source is the TCP port, so the server setting must hold
    // the host alone.
    return u"Provider=SQLOLEDB.1;Password=%1;Persist Security Info=True;User ID=%2;"
           "Initial Catalog=%3;Data Source=%4,9651"_s
        .arg(quoted(password), quoted(login), catalog, server);
}

QString encipheredConnectionString(const char* setting)
{
    const QString cipher = required(setting, u"the enciphered connection string"_s);
    const QString key = Installation::secret(QString::fromLatin1(Installation::kConnectionKey),
                                             u"the connection key"_s);
    const QByteArray plain = DecryptHexAES(cipher, key);
    // The text ends at its first NUL, as a platform string does: the blocks are zero-padded.
    const qsizetype end = plain.indexOf('\0');
    return QString::fromUtf8(end < 0 ? plain : plain.left(end)).trimmed();
}
} // namespace

// The event handlers are attached before the data sets are created and before DataModuleCreate
// first touches the connection state, so they are in place for whatever those steps raise.
TData::TData(QObject* parent) : QObject(parent), Conn1(new TTvADOConnection(this))
{
    setObjectName(u"Data"_s);
    Conn1->setObjectName(u"Conn1"_s);
    Conn1->Provider = u"SQLOLEDB.1"_s;
    Conn1->LoginPrompt = false;
    Conn1->ConnectionTimeout = 5;
    Conn1->CommandTimeout = 5;
    Conn1->BeforeConnect = [this](TTvADOConnection& c) { Conn1BeforeConnect(c); };
    Conn1->OnWillConnect = [this](TTvADOConnection& c, QString& cs, QString& user, QString& pw,
                                  TEventStatus& status) { Conn1WillConnect(c, cs, user, pw, status); };
    Conn1->AfterConnect = [this](TTvADOConnection& c) { Conn1AfterConnect(c); };
    Conn1->BeforeDisconnect = [this](TTvADOConnection& c) { Conn1BeforeDisconnect(c); };
    Conn1->AfterDisconnect = [this](TTvADOConnection& c) { Conn1AfterDisconnect(c); };
    Conn1->OnExecuteComplete = [this](TTvADOConnection& c, int rows, const TDbError* e, TEventStatus& status,
                                      const QString& text) { Conn1ExecuteComplete(c, rows, e, status, text); };
    createDataSets();
    DataModuleCreate();
}

void TData::DataModuleCreate()
{
    Conn1->setConnected(false);
}

// Chooses by exact text match. An unset or unknown profile returns `keep`, which
// Conn1BeforeConnect passes as the current string, so the connection stays as it was configured.
QString TData::connectionStringFor(const QString& profile, const QString& keep)
{
    // SSPI logs in with the Windows account, so the local profile needs no login or password
    // setting.
    if (profile == u"0"_s)
        return u"Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=Vorn;Data Source=(local)"_s;
    if (profile == u"745"_s)
        return hostedConnectionString(Installation::kServer745, u"VornExpenses"_s);
    if (profile == u"746"_s)
        return hostedConnectionString(Installation::kServer746, u"Vorn"_s);
    if (profile == u"747"_s)
        return encipheredConnectionString(Installation::kConnectionString747);
    if (profile == u"748"_s)
        return encipheredConnectionString(Installation::kConnectionString748);
    return keep;
}

void TData::Conn1BeforeConnect(TTvADOConnection& connection)
{
    // A reconnect reuses the string already in place and skips both the user check and the
    // question, so a profile changed meanwhile is not picked up by it.
    if (Reconnecting)
        return;
    connection.ConnectionString = connectionStringFor(remoteDb(), connection.ConnectionString);
    // Without a main window there is no user to check or ask, so the connect goes ahead with the
    // string just set.
    if (!MainFrm)
        return;
    // User code 0 refuses the connect. The button is released first because the throw leaves the
    // handler at once.
    if (MainFrm->UserCode == 0) {
        MainFrm->releaseConnectButton();
        throw TDbError(StatusText(581));
    }
    // A connect that the user did not start with the connect button asks first.
    if (!MainFrm->connectButtonDown() && !ConfirmConnect(&connection))
        Abort();
}

void TData::Conn1WillConnect(TTvADOConnection&, QString&, QString&, QString&, TEventStatus&)
{
    SetWebBaseAddresses();
}

// Both bases are worked out in locals before a global is assigned, so a missing mandatory setting
// throws with the previous addresses still whole.
void TData::SetWebBaseAddresses()
{
    const QString profile = remoteDb();
    QString request, pages;
    const char* requestSetting = Installation::kLocalWebServer;
    if (profile == u"0"_s) {
        QString local = webBase(Installation::kLocalWebServer, u"http"_s);
        if (local.isEmpty())
            local = u"http://localhost"_s;
        request = pages = local + u"/pages/"_s;
    } else if (profile == u"745"_s) {
        // This profile alone takes requests and pages from two different hosts; the others use one
        // base for both. The setting's name is kept alongside in ReportRequestSetting.
        requestSetting = Installation::kHostedReportServer;
        request = webBase(Installation::kHostedReportServer, u"https"_s, u"the hosted report server"_s)
            + u"/tavrenil/pages/"_s;
        pages = webBase(Installation::kHostedWebServer, u"http"_s, u"the hosted web server"_s) + u"/pages/"_s;
    } else if (profile == u"746"_s || profile == u"747"_s) {
        requestSetting = Installation::kProductWebServer;
        request = pages = webBase(Installation::kProductWebServer, u"http"_s, u"the product's web server"_s)
            + u"/pages/"_s;
    } else {
        return;   // any other profile, 748 too, keeps the addresses as they were
    }
    ReportRequestURL = request + u"GetInst.asp"_s;
    ReportRequestSetting = QString::fromLatin1(requestSetting);
    ActionQuerysURL = request + u"ActionQuerys"_s;
    KestrumPagesURL = pages + u"kestrum/"_s;
    ReportsURL = pages + u"reports/"_s;
    ZjReportsURL = pages + u"ZjReports/"_s;
    EurepgapPagesURL = pages + u"eurepgapml/"_s;

    if (profile == u"745"_s)
        ensureClientAlias(Installation::value(QString::fromLatin1(Installation::kAliasServer745)), 1433, false, 1000);
    else if (profile == u"746"_s || profile == u"747"_s)
        ensureClientAlias(Installation::value(QString::fromLatin1(Installation::kAliasServer746)), 9651, true, 500);
}

// Maps a server name to TCP and a port in the SQL Server client's registry settings. An empty name
// or an entry that already matches returns at once, so the wait is paid only when the alias has to
// be written.
void TData::ensureClientAlias(const QString& server, int port, bool bothViews, int waitMs)
{
    if (server.isEmpty())
        return;
    // DBMSSOCN is the client's TCP/IP network library; for a server "myhost" and port 1433 the
    // entry reads "DBMSSOCN,myhost,1433".
    const QString data = u"DBMSSOCN,%1,%2"_s.arg(server).arg(port);
    if (RegReadString(RegRoot::LocalMachine, kAliasKey, server) == data)
        return;
    if (MainFrm)
        MainFrm->SetStatusText(2, LangText(408));
    // Without the rights to the machine-wide store the writes do nothing, silently.
    RegWriteString(RegRoot::LocalMachine, kAliasKey, server, data);
    // 32-bit programs on 64-bit Windows see the Wow6432Node branch, so writing both lets clients
    // of either kind find the alias.
    if (bothViews)
        RegWriteString(RegRoot::LocalMachine, kAliasKeyWow, server, data);
    const QDeadlineTimer wait(waitMs);
    // Events are processed during the wait so the status text can be painted; other handlers may
    // therefore run before this returns. The loop is needed because processEvents can come back
    // early once its queue is empty, and the minimum of 1 covers a deadline that passes between
    // the test and the call.
    while (!wait.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(std::max<qint64>(1, wait.remainingTime())));
    if (MainFrm)
        MainFrm->SetStatusText(2, QString());
}
