// The SQL Server provider: the login it builds, what it sends and how it reads db-lib's
// values, and its failures against peers on 127.0.0.1 that are no SQL Server.
#include <sybfront.h>
#include <sybdb.h>
// db-lib's return codes; GoogleTest's macros have these names.
#undef FAIL
#undef SUCCEED

#include "framework/db/connection.h"
#include "framework/db/dberror.h"
#include "framework/db/sqlserverprovider.h"
#include "support/tempsettings.h"

#include <QElapsedTimer>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Registry key of the client aliases. Each value under it is named after an alias and holds
// "library,host[,port]"; the library DBMSSOCN means TCP/IP, DBNMPNTW named pipes.
const QString kConnectTo = u"SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo"_s;
// The semicolon would end the value in a connection string, so the tests put this password in
// quotes. They also search error texts for it, because a failure message must not show it.
const QString kPassword = u"Pw-7f3k;x"_s;

// Copies the object's memory as it lies, so a db-lib struct reaches decodeValue in this machine's
// layout and byte order. T must be trivially copyable.
template <typename T>
QByteArray bytesOf(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// Returns the text of the TDbError the action throws. Without one the result is "(no error)",
// which matches none of the expected texts, so a missing failure fails the test as well.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TDbError& e) {
        return e.text();
    }
    return u"(no error)"_s;
}

// Port 0 lets the system pick a free port. Once the server closes, its number has no listener, so
// a connection attempt is refused rather than left waiting.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// A TCP peer on 127.0.0.1 that takes one connection, keeps what the client sent first and
// answers `reply` (nothing when empty), then holds the line until the client lets go.
class FakePeer {
public:
    // Returns only after the thread is listening, so port() is valid and a client can connect at
    // once. The server and socket are created inside the thread because Qt sockets belong to the
    // thread that made them.
    explicit FakePeer(QByteArray reply)
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        m_thread = std::thread([this, reply, listening = std::move(listening)]() mutable {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            listening.set_value(server.serverPort());
            if (!server.waitForNewConnection(10000))
                return;
            QTcpSocket* socket = server.nextPendingConnection();
            // The whole first packet: its length is in bytes 2 and 3 of the header.
            QDeadlineTimer wait(5000);
            // TCP may deliver the packet in pieces, so reading goes on until the header's
            // big-endian length is reached: bytes 00 2F mean 47 in total, header included. The
            // check for 8 comes first, as bytes 2 and 3 may not have arrived yet. One 5 s deadline
            // covers all the reads.
            while (!wait.hasExpired() && socket->waitForReadyRead(int(wait.remainingTime()))) {
                m_received += socket->readAll();
                if (m_received.size() >= 8
                    && m_received.size() >= ((uchar(m_received[2]) << 8) | uchar(m_received[3])))
                    break;
            }
            if (!reply.isEmpty()) {
                socket->write(reply);
                socket->waitForBytesWritten(2000);
            }
            // Sends nothing further, so the client has to give up by itself. Steps of 100 ms let
            // the loop notice m_stop soon, and waitForReadyRead also processes a disconnect, which
            // changes state().
            while (!m_stop && socket->state() == QAbstractSocket::ConnectedState) {
                socket->waitForReadyRead(100);
                socket->readAll();
            }
        });
        m_port = port.get();
    }
    ~FakePeer() { finish(); }

    quint16 port() const { return m_port; }
    // Stops the peer and returns the bytes it heard. The thread writes m_received without a lock,
    // so it may be read only after the join. A second call, as from the destructor, finds nothing
    // to join. If no client ever came, the join lasts until the 10 s accept wait ends.
    QByteArray finish()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_received;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    quint16 m_port = 0;
    QByteArray m_received;
};

// The ENCRYPTION option of a TDS pre-login packet; -1 when there is none.
int preloginEncryption(const QByteArray& packet)
{
    constexpr int header = 8;
    if (packet.size() < header || uchar(packet[0]) != 0x12)
        return -1;
    // The option table follows the header in entries of five bytes: token, two-byte offset,
    // two-byte length, up to the terminator 0xFF. The bound at + 5 keeps a cut-off entry from
    // being read past the end.
    for (qsizetype at = header; at + 5 <= packet.size() && uchar(packet[at]) != 0xFF; at += 5) {
        // Offsets count from the end of the header, so an offset of 26 means packet[34]. Token
        // 0x01 is ENCRYPTION, and its value is a single byte.
        const int offset = (uchar(packet[at + 1]) << 8) | uchar(packet[at + 2]);
        if (uchar(packet[at]) == 0x01 && header + offset < packet.size())
            return uchar(packet[header + offset]);
    }
    return -1;
}

} // namespace

TEST(SqlServerLogin, MapsConnectionStrings)
{
    // source keeps host and instance but not the port. Without a port the result is 1433, also
    // when an instance is named; with both, the port stays and instance becomes empty. Inside a
    // double-quoted password a doubled quote stands for one, so "a;b""c" gives a;b"c.
    struct Case {
        const char* text;
        const char* source;
        const char* host;
        int port;
        const char* instance;
        const char* database;
        const char* user;
        QString password;
    } cases[] = {
        {"Provider=SQLOLEDB.1;Password=s3cret;Persist Security Info=True;User ID=grower;"
         "Initial Catalog=VornExpenses;Data Source=db.example.test,9651",
         "db.example.test", "db.example.test", 9651, "", "VornExpenses", "grower", u"s3cret"_s},
        {"Data Source=sql.example.test\\VORN;User ID=u;Password=\"a;b\"\"c\"",
         "sql.example.test\\VORN", "sql.example.test", 1433, "VORN", "", "u", u"a;b\"c"_s},
        // An explicit port wins over the instance.
        {"Data Source=sql.example.test\\VORN, 9651;User ID=u;Password='x;y'",
         "sql.example.test\\VORN", "sql.example.test", 9651, "", "", "u", u"x;y"_s},
        {"Data Source=10.0.0.7;Initial Catalog=Vorn;User ID=u", "10.0.0.7", "10.0.0.7", 1433, "", "Vorn", "u", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SqlServerLogin login = SqlServerProvider::loginFor(ConnectionString::parse(QString::fromUtf8(c.text)));
        EXPECT_EQ(login.source, QString::fromUtf8(c.source));
        EXPECT_EQ(login.host, QString::fromUtf8(c.host));
        EXPECT_EQ(login.port, c.port);
        EXPECT_EQ(login.instance, QString::fromUtf8(c.instance));
        EXPECT_EQ(login.database, QString::fromUtf8(c.database));
        EXPECT_EQ(login.user, QString::fromUtf8(c.user));
        EXPECT_EQ(login.password, c.password);
        EXPECT_EQ(login.appName, u"Vorn"_s);
    }
}

TEST(SqlServerLogin, RefusesWhatCannotBeUsedHere)
{
    // error is a fragment the message must contain. 70000 is above the highest TCP port, 65535,
    // and abc is no number; a backslash with nothing after it announces an instance and gives
    // none.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"Integrated Security=SSPI;Initial Catalog=Vorn;Data Source=db.example.test,9651",
         "Windows authentication (Integrated Security) is not available here: the profile needs a SQL Server login"},
        {"Data Source=db.example.test,9651;Password=\"Pw-7f3k;x\"", "names no User ID"},
        {"Data Source=db.example.test,abc;User ID=u;Password=\"Pw-7f3k;x\"", "port"},
        {"Data Source=db.example.test,70000;User ID=u", "port"},
        {"Data Source=db example.test;User ID=u", "does not name a SQL Server host"},
        {"Data Source=db.example.test\\;User ID=u", "does not name a SQL Server instance"},
        {"User ID=u", "names no Data Source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = errorOf([&] { SqlServerProvider::loginFor(ConnectionString::parse(QString::fromUtf8(c.text))); });
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.error))) << text.toStdString();
        EXPECT_FALSE(text.contains(kPassword));
    }
}

TEST(SqlServerLogin, FollowsTcpClientAliasesOnly)
{
    TempSettings settings;
    RegWriteString(RegRoot::LocalMachine, kConnectTo, u"GROWERDB"_s, u"DBMSSOCN,10.1.2.3,9651"_s);
    RegWriteString(RegRoot::LocalMachine, kConnectTo, u"NOPORT"_s, u"dbmssocn,sql.example.test"_s);
    RegWriteString(RegRoot::LocalMachine, kConnectTo, u"INSTANCE"_s, u"DBMSSOCN,sql.example.test\\VORN"_s);
    RegWriteString(RegRoot::LocalMachine, kConnectTo, u"PIPES"_s, u"DBNMPNTW,\\\\pipes\\pipe\\sql\\query"_s);
    // INSTANCE,9651 shows that the alias replaces the whole target: its text has an instance and
    // no port, so the written 9651 is dropped and the port goes back to 1433.
    struct Case {
        const char* source;
        const char* host;
        int port;
        const char* instance;
    } cases[] = {
        {"growerdb,1433", "10.1.2.3", 9651, ""},   // alias names match without case; its port wins
        {"NOPORT", "sql.example.test", 1433, ""},
        {"INSTANCE,9651", "sql.example.test", 1433, "VORN"},
        {"PIPES,9651", "PIPES", 9651, ""},          // not TCP: left as written
        {"other.example.test,9651", "other.example.test", 9651, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // loginFor has to come first: it splits the port from the source, and withClientAlias then
        // looks up the name that remains, growerdb for "growerdb,1433".
        const SqlServerLogin login = SqlServerProvider::withClientAlias(SqlServerProvider::loginFor(
            ConnectionString::parse(u"User ID=u;Data Source=%1"_s.arg(QString::fromUtf8(c.source)))));
        EXPECT_EQ(login.host, QString::fromUtf8(c.host));
        EXPECT_EQ(login.port, c.port);
        EXPECT_EQ(login.instance, QString::fromUtf8(c.instance));
    }
}

TEST(SqlServerLogin, FreetdsSettingsNameTheServerAndRequireTls)
{
    SqlServerLogin login;
    login.host = u"DB.Example.test"_s;
    login.port = 9651;
    const QString byPort = SqlServerProvider::freetdsConfig(login);
    EXPECT_TRUE(byPort.startsWith(u"[db.example.test]\n\thost = DB.Example.test\n\tport = 9651\n"_s)) << byPort.toStdString();
    EXPECT_TRUE(byPort.contains(u"\tencryption = require\n"_s));
    EXPECT_TRUE(byPort.contains(u"\ttds version = 7.4\n"_s));
    // login.port is still 9651 here, yet the settings must leave it out: with an instance name,
    // FreeTDS asks the server machine's browser service for the port.
    login.instance = u"VORN"_s;
    const QString byInstance = SqlServerProvider::freetdsConfig(login);
    EXPECT_TRUE(byInstance.contains(u"\tinstance = VORN\n"_s));
    EXPECT_FALSE(byInstance.contains(u"port"_s));
}

TEST(SqlServerParams, PacksEachTypeAndDirection)
{
    // maxLength is -1 except for text and binary values that come back. dataLength is -1 for a
    // fixed-size value, 0 for NULL and otherwise the byte count. A pure output goes out as NULL
    // whatever it holds, so the 5 in the output int is dropped, while the in/out int sends its 7.
    struct Case {
        const char* what;
        DbParam param;
        int type;
        int status;
        // Room for the returned value: the declared size, or 4000 for text and 8000 for a blob
        // without one, and at least the length sent, so "abc" with size 2 gets 3.
        int maxLength;
        // Text counts in UTF-8 bytes: 2000 Hebrew letters of two bytes make 4000 and still go as
        // SYBVARCHAR, while 4001 one-byte letters go as SYBNTEXT.
        int dataLength;
        // Numbers are little-endian. A datetime is days since 1900-01-01 and ticks of 1/300 s:
        // 2ab10000 is day 45354, and 8ebbe200 is 14859150 ticks, which is 49530.5 s or 13:45:30.5.
        // At 23:59:59.999 the ticks round to 25920000, a full day, so the day rises by one and the
        // ticks become 0.
        const char* hex;   // nullptr: only the length is checked
    } cases[] = {
        {"int", {u"@P"_s, ftInteger, pdInput, 0, 42}, SYBINT4, 0, -1, -1, "2a000000"},
        {"negative int", {u"@P"_s, ftInteger, pdInput, 0, -2}, SYBINT4, 0, -1, -1, "feffffff"},
        {"int from text", {u"@P"_s, ftInteger, pdInput, 0, u" 17"_s}, SYBINT4, 0, -1, -1, "11000000"},
        {"null int", {u"@P"_s, ftInteger, pdInput, 0, {}}, SYBINT4, 0, -1, 0, ""},
        {"output int goes out null", {u"@P"_s, ftInteger, pdOutput, 0, 5}, SYBINT4, DBRPCRETURN, -1, 0, ""},
        {"in/out int", {u"@P"_s, ftInteger, pdInputOutput, 0, 7}, SYBINT4, DBRPCRETURN, -1, -1, "07000000"},
        {"smallint", {u"@P"_s, ftSmallint, pdInput, 0, -2}, SYBINT2, 0, -1, -1, "feff"},
        {"largeint", {u"@P"_s, ftLargeint, pdInput, 0, (1LL << 40) + 1}, SYBINT8, 0, -1, -1, "0100000000010000"},
        {"untyped int", {u"@P"_s, ftUnknown, pdInput, 0, 5}, SYBINT4, 0, -1, -1, "05000000"},
        {"boolean", {u"@P"_s, ftBoolean, pdInput, 0, true}, SYBBIT, 0, -1, -1, "01"},
        {"boolean from text", {u"@P"_s, ftBoolean, pdInput, 0, u"false"_s}, SYBBIT, 0, -1, -1, "00"},
        {"float", {u"@P"_s, ftFloat, pdInput, 0, 1.5}, SYBFLT8, 0, -1, -1, "000000000000f83f"},
        {"currency as float", {u"@P"_s, ftCurrency, pdInput, 0, 12.34}, SYBFLT8, 0, -1, -1, "ae47e17a14ae2840"},
        {"datetime", {u"@P"_s, ftDateTime, pdInput, 0, at(2024, 3, 5, 13, 45, 30, 500)}, SYBDATETIME, 0, -1, -1,
         "2ab100008ebbe200"},
        {"date", {u"@P"_s, ftDate, pdInput, 0, QDate(1900, 1, 1)}, SYBDATETIME, 0, -1, -1, "0000000000000000"},
        {"before 1900", {u"@P"_s, ftDateTime, pdInput, 0, at(1899, 12, 31)}, SYBDATETIME, 0, -1, -1, "ffffffff00000000"},
        {"last millisecond rounds into the next day", {u"@P"_s, ftDateTime, pdInput, 0, at(2024, 3, 5, 23, 59, 59, 999)},
         SYBDATETIME, 0, -1, -1, "2bb1000000000000"},
        {"null date", {u"@P"_s, ftDateTime, pdInput, 0, {}}, SYBDATETIME, 0, -1, 0, ""},
        {"empty date is NULL", {u"@P"_s, ftDateTime, pdInput, 0, QDateTime()}, SYBDATETIME, 0, -1, 0, ""},
        {"untyped empty date is NULL", {u"@P"_s, ftUnknown, pdInput, 0, QDate()}, SYBDATETIME, 0, -1, 0, ""},
        {"Hebrew as UTF-8", {u"@P"_s, ftWideString, pdInput, 50, u"שלום"_s}, SYBVARCHAR, 0, -1, 8, "d7a9d79cd795d79d"},
        {"number as text", {u"@P"_s, ftString, pdInput, 0, 1.5}, SYBVARCHAR, 0, -1, 3, "312e35"},
        {"empty text is NULL to db-lib", {u"@P"_s, ftWideString, pdInput, 10, u""_s}, SYBVARCHAR, 0, -1, 0, ""},
        {"text output", {u"@P"_s, ftWideString, pdOutput, 50, u"x"_s}, SYBVARCHAR, DBRPCRETURN, 50, 0, ""},
        {"text output without a size", {u"@P"_s, ftWideString, pdOutput, 0, {}}, SYBVARCHAR, DBRPCRETURN, 4000, 0, ""},
        {"in/out text without a size keeps room", {u"@P"_s, ftWideString, pdInputOutput, 0, u"abc"_s}, SYBVARCHAR,
         DBRPCRETURN, 4000, 3, "616263"},
        {"in/out text longer than its size", {u"@P"_s, ftWideString, pdInputOutput, 2, u"abc"_s}, SYBVARCHAR,
         DBRPCRETURN, 3, 3, "616263"},
        {"4000 bytes still nvarchar(n)", {u"@P"_s, ftWideMemo, pdInput, 0, QString(2000, QChar(0x05D0))}, SYBVARCHAR,
         0, -1, 4000, nullptr},
        {"longer text as nvarchar(max)", {u"@P"_s, ftWideMemo, pdInput, 0, QString(4001, u'a')}, SYBNTEXT, 0, -1,
         4001, nullptr},
        {"blob", {u"@P"_s, ftBlob, pdInput, 0, QByteArray("\x01\x02", 2)}, SYBVARBINARY, 0, -1, 2, "0102"},
        {"blob output", {u"@P"_s, ftBlob, pdOutput, 0, {}}, SYBVARBINARY, DBRPCRETURN, 8000, 0, ""},
        {"long blob as varbinary(max)", {u"@P"_s, ftBlob, pdInput, 0, QByteArray(8001, 'x')}, SYBIMAGE, 0, -1, 8001,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SqlServerParamPacking p = SqlServerProvider::packParam(c.param);
        EXPECT_EQ(p.type, c.type);
        EXPECT_EQ(p.status, c.status);
        EXPECT_EQ(p.maxLength, c.maxLength);
        EXPECT_EQ(p.dataLength, c.dataLength);
        // An empty hex string is not nullptr: it demands empty data, as for NULL. With nullptr the
        // long values are compared by size.
        if (c.hex)
            EXPECT_EQ(p.data.toHex(), QByteArray(c.hex));
        else
            EXPECT_EQ(p.data.size(), c.dataLength);
    }
}

TEST(SqlServerParams, RefusesValuesTheServerCouldNotTake)
{
    // 3000000000 is above the int limit of 2147483647 and 40000 above the smallint limit of 32767.
    // 1752-12-31 is one day before the first datetime, 1753-01-01. Text of 4001 characters may go
    // in as a long value, but an in/out parameter takes 4000 at most.
    const DbParam cases[] = {
        {u"@PQty"_s, ftInteger, pdInput, 0, u"abc"_s},
        {u"@PQty"_s, ftInteger, pdInput, 0, 3000000000LL},
        {u"@PQty"_s, ftSmallint, pdInput, 0, 40000},
        {u"@PQty"_s, ftDateTime, pdInput, 0, QDate(1752, 12, 31)},
        {u"@PQty"_s, ftWideString, pdInputOutput, 0, QString(4001, u'a')},
    };
    for (const DbParam& p : cases) {
        SCOPED_TRACE(p.value.toString().left(20).toStdString());
        // The message must name the parameter, otherwise the caller of a procedure with many could
        // not tell which value was refused.
        EXPECT_TRUE(errorOf([&] { SqlServerProvider::packParam(p); }).contains(u"@PQty"_s));
    }
}

TEST(SqlServerValues, DecodesDbLibTypes)
{
    DBDATETIMEALL datetime2{};
    datetime2.date = 45354;   // 2024-03-05
    // Time of day in units of 100 ns: 13:45:30 is 49530 s, times 10000000, plus 5000000 for the
    // half second.
    datetime2.time = ((13 * 60 + 45) * 60 + 30) * 10000000ULL + 5000000;
    datetime2.time_prec = 7;
    datetime2.has_date = 1;
    datetime2.has_time = 1;
    DBDATETIMEALL dateOnly{};
    dateOnly.date = 45354;
    dateOnly.has_date = 1;
    // The digits form one integer and scale says how many of them are decimals: 0x003039 is 12345,
    // so scale 2 gives 123.45.
    DBNUMERIC numeric{};
    numeric.precision = 5;
    numeric.scale = 2;
    numeric.array[0] = 0;   // sign: positive; then 12345 big-endian
    numeric.array[1] = 0x00;
    numeric.array[2] = 0x30;
    numeric.array[3] = 0x39;
    // The first three groups are stored little-endian, so 00 01 02 03 is printed as 03020100; the
    // last eight bytes keep their order. Sixteen different byte values make a wrong swap visible.
    const uchar guid[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Money counts ten-thousandths, so 12345678 is 1234.5678. A datetime tick is 3.33 ms and the
    // result is rounded to whole milliseconds: one tick gives 3, two give 7, from 6.67. SYBINTN
    // does not tell its width, so the eight bytes decide for a 64-bit number.
    struct Case {
        const char* what;
        int type;
        QByteArray bytes;
        QVariant expected;
    } cases[] = {
        {"tinyint is unsigned", SYBINT1, QByteArray::fromHex("ff"), 255},
        {"smallint", SYBINT2, QByteArray::fromHex("feff"), -2},
        {"int", SYBINT4, QByteArray::fromHex("2a000000"), 42},
        {"bigint", SYBINT8, QByteArray::fromHex("0100000000010000"), (1LL << 40) + 1},
        {"nullable int by size", SYBINTN, QByteArray::fromHex("0100000000010000"), (1LL << 40) + 1},
        {"bit", SYBBIT, QByteArray::fromHex("01"), true},
        {"float", SYBFLT8, QByteArray::fromHex("000000000000f83f"), 1.5},
        {"real", SYBREAL, QByteArray::fromHex("00002040"), 2.5},
        {"money", SYBMONEY, bytesOf(DBMONEY{0, 12345678}), 1234.5678},
        {"smallmoney", SYBMONEY4, bytesOf(DBMONEY4{12345678}), 1234.5678},
        {"numeric", SYBNUMERIC, bytesOf(numeric), 123.45},
        {"datetime", SYBDATETIME, QByteArray::fromHex("2ab100008ebbe200"), at(2024, 3, 5, 13, 45, 30, 500)},
        {"one tick is 3 ms", SYBDATETIME, QByteArray::fromHex("0000000001000000"), at(1900, 1, 1, 0, 0, 0, 3)},
        {"two ticks are 7 ms", SYBDATETIME, QByteArray::fromHex("0000000002000000"), at(1900, 1, 1, 0, 0, 0, 7)},
        {"smalldatetime", SYBDATETIME4, bytesOf(DBDATETIME4{45354, 13 * 60 + 45}), at(2024, 3, 5, 13, 45)},
        {"datetime2", SYBMSDATETIME2, bytesOf(datetime2), at(2024, 3, 5, 13, 45, 30, 500)},
        {"date", SYBMSDATE, bytesOf(dateOnly), at(2024, 3, 5)},
        {"Hebrew text", SYBCHAR, QByteArray::fromHex("d7a9d79cd795d79d"), u"שלום"_s},
        {"empty text is not null", SYBVARCHAR, QByteArray(""), u""_s},
        {"binary", SYBVARBINARY, QByteArray::fromHex("0102"), QByteArray::fromHex("0102")},
        {"uniqueidentifier as ADO shows it", 36, QByteArray(reinterpret_cast<const char*>(guid), 16),
         u"{03020100-0504-0706-0809-0A0B0C0D0E0F}"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant value = SqlServerProvider::decodeValue(
            c.type, reinterpret_cast<const uchar*>(c.bytes.constData()), int(c.bytes.size()));
        EXPECT_FALSE(value.isNull());
        EXPECT_EQ(value, c.expected) << value.toString().toStdString();
    }
    // NULL is a null pointer with length 0. An empty varchar also has length 0 but a valid
    // pointer, so the length alone must not decide.
    EXPECT_TRUE(SqlServerProvider::decodeValue(SYBINT4, nullptr, 0).isNull());
}

TEST(SqlServerValues, DateTimesSurviveTheRoundTrip)
{
    // Ten milliseconds are exactly three ticks, so times in whole tens, such as 120 ms or 36
    // ticks, come back unchanged. The dates include the first and last day of the datetime range
    // and one before 1900, whose day number is -1 while its ticks still count forward from
    // midnight.
    const QDateTime cases[] = {at(1753, 1, 1), at(1899, 12, 31, 23, 59, 59, 990), at(2024, 2, 29, 12, 0, 0, 120),
                               at(9999, 12, 31, 23, 59, 59, 990)};
    for (const QDateTime& dt : cases) {
        SCOPED_TRACE(dt.toString(Qt::ISODateWithMs).toStdString());
        const SqlServerParamPacking p = SqlServerProvider::packParam({u"@P"_s, ftDateTime, pdInput, 0, dt});
        EXPECT_EQ(SqlServerProvider::decodeValue(p.type, reinterpret_cast<const uchar*>(p.data.constData()),
                                                 int(p.data.size())),
                  QVariant(dt));
    }
}

TEST(SqlServerValues, MapsResultColumnTypes)
{
    // size is the width db-lib reports in bytes, fieldSize what the dataset field gets. A text
    // width is divided by four, so 200 becomes 50 characters, while text and ntext get 0. The 38
    // of a GUID is its printed form: 32 hex digits, four hyphens and two braces.
    struct Case {
        int type;
        int size;
        TFieldType field;
        int fieldSize;
    } cases[] = {
        {SYBINT1, 1, ftInteger, 0}, {SYBINT2, 2, ftInteger, 0}, {SYBINT4, 4, ftInteger, 0},
        {SYBINT8, 8, ftLargeint, 0}, {SYBINTN, 8, ftLargeint, 0}, {SYBBIT, 1, ftBoolean, 0},
        {SYBFLT8, 8, ftFloat, 0}, {SYBREAL, 4, ftFloat, 0}, {SYBMONEY, 8, ftFloat, 0},
        {SYBMONEY4, 4, ftFloat, 0}, {SYBDECIMAL, 17, ftFloat, 0}, {SYBNUMERIC, 17, ftFloat, 0},
        {SYBDATETIME, 8, ftDateTime, 0}, {SYBDATETIME4, 4, ftDateTime, 0}, {SYBMSDATE, 3, ftDateTime, 0},
        {SYBMSTIME, 5, ftDateTime, 0}, {SYBMSDATETIME2, 8, ftDateTime, 0}, {SYBMSDATETIMEOFFSET, 10, ftDateTime, 0},
        // Text sizes are db-lib's UTF-8 buffers, 4 bytes a character.
        {SYBCHAR, 200, ftWideString, 50}, {SYBVARCHAR, 32000, ftWideString, 8000}, {SYBNVARCHAR, 160, ftWideString, 40},
        {SYBTEXT, 2147483647, ftWideString, 0}, {SYBNTEXT, 1073741823, ftWideString, 0},
        {SYBBINARY, 16, ftBlob, 0}, {SYBVARBINARY, 8000, ftBlob, 0}, {SYBIMAGE, 2147483647, ftBlob, 0},
        {36, 16, ftGuid, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(SqlServerProvider::fieldTypeOf(c.type, c.size), std::make_pair(c.field, c.fieldSize));
    }
}

TEST(SqlServerText, RewritesAdoMarkersOutsideQuotes)
{
    // A marker is a colon directly followed by a name, outside quotes, brackets and comments. A
    // doubled quote or ]] does not end the quoted part, so :no in 'it''s :no' stays. In x::int the
    // colon is doubled and in a: b a space follows, so neither changes. An open quote runs to the
    // end of the text.
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT * FROM T WHERE A = :PCode AND B=:P_2x", "SELECT * FROM T WHERE A = @PCode AND B=@P_2x"},
        {"WHERE Name = ':NotAParam' AND X = :P1", "WHERE Name = ':NotAParam' AND X = @P1"},
        {"WHERE N = 'it''s :no' + :Yes", "WHERE N = 'it''s :no' + @Yes"},
        {"SELECT \"a:b\"\":c\", [d:e]]:f], :G", "SELECT \"a:b\"\":c\", [d:e]]:f], @G"},
        {"SELECT x::int, :A", "SELECT x::int, @A"},
        {"-- :Comment\nSELECT :Real /* :Block */ + :After", "-- :Comment\nSELECT @Real /* :Block */ + @After"},
        {"WHERE T = '10:30' AND a: b", "WHERE T = '10:30' AND a: b"},
        {"SELECT 'unterminated :x", "SELECT 'unterminated :x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(SqlServerProvider::rewriteMarkers(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected));
    }
}

TEST(SqlServerText, DeclaresTheParametersForSpExecuteSql)
{
    // The value can overrule the declared size: 5000 characters with size 10 become nvarchar(max),
    // while a memo of three gets nvarchar(4000). A name without @ gets one, and the pdReturnValue
    // entry is left out of the declarations.
    const QList<DbParam> params = {
        {u"@PCode"_s, ftInteger, pdInput, 0, 5},
        {u"@PName"_s, ftWideString, pdInput, 50, u"x"_s},
        {u"@PSerial"_s, ftInteger, pdOutput, 0, {}},
        {u"PNoAt"_s, ftLargeint, pdInput, 0, 1},
        {u"@PWhen"_s, ftDateTime, pdInput, 0, at(2024, 3, 5)},
        {u"@PFlag"_s, ftBoolean, pdInput, 0, true},
        {u"@PAmount"_s, ftCurrency, pdInput, 0, 1.5},
        {u"@PSmall"_s, ftSmallint, pdInput, 0, 1},
        {u"@PMemo"_s, ftWideMemo, pdInput, 0, u"abc"_s},
        {u"@PLong"_s, ftWideString, pdInput, 10, QString(5000, u'a')},
        {u"@PData"_s, ftBlob, pdInput, 0, {}},
        {u"@RETURN_VALUE"_s, ftInteger, pdReturnValue, 0, {}},
        {u"@PIO"_s, ftWideString, pdInputOutput, 20, u"y"_s},
    };
    EXPECT_EQ(SqlServerProvider::paramDeclarations(params).toStdString(),
              "@PCode int, @PName nvarchar(50), @PSerial int OUTPUT, @PNoAt bigint, @PWhen datetime, "
              "@PFlag bit, @PAmount float, @PSmall smallint, @PMemo nvarchar(4000), @PLong nvarchar(max), "
              "@PData varbinary(8000), @PIO nvarchar(20) OUTPUT");
    // Names are the one part of the text from outside: nothing but an identifier gets in.
    EXPECT_TRUE(errorOf([] { SqlServerProvider::paramDeclarations({{u"@P int; DROP TABLE T--"_s, ftInteger, pdInput, 0, 1}}); })
                    .contains(u"not a valid parameter name"_s));
}

TEST(SqlServerConnect, FailsFastOnAClosedPort)
{
    const quint16 port = closedPort();
    SqlServerProvider provider;
    QElapsedTimer timer;
    timer.start();
    const QString text = errorOf([&] {
        provider.open(ConnectionString::parse(
                          u"Password=\"%1\";User ID=grower;Initial Catalog=Vorn;Data Source=127.0.0.1,%2"_s.arg(kPassword).arg(port)),
                      2);
    });
    // Below the 2 s limit passed to open, so the failure must come from the refused connection and
    // not from running out of time.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(text.startsWith(u"Cannot connect to SQL Server 127.0.0.1,%1: "_s.arg(port))) << text.toStdString();
    EXPECT_FALSE(text.contains(kPassword));
    EXPECT_FALSE(provider.isOpen());
}

TEST(SqlServerConnect, GivesUpOnPeersThatAreNoSqlServer)
{
    // The silent peer never answers, so only the time limit can end the attempt. The other sends
    // four times 38 bytes that begin like a packet header, with a length of 0x0030 or 48, and go
    // on as plain text.
    struct Case {
        const char* what;
        QByteArray reply;
    } cases[] = {
        {"silent", {}},
        {"garbage", (QByteArray::fromHex("04010030") + "not a pre-login answer, just bytes").repeated(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own peer, as one takes a single connection. finish() is called only
        // after open has failed, when the client's first packet has been sent.
        FakePeer peer(c.reply);
        SqlServerProvider provider;
        QElapsedTimer timer;
        timer.start();
        const QString text = errorOf([&] {
            provider.open(ConnectionString::parse(
                              u"Password=\"%1\";User ID=grower;Data Source=127.0.0.1,%2"_s.arg(kPassword).arg(peer.port())),
                          2);
        });
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_TRUE(text.startsWith(u"Cannot connect to SQL Server 127.0.0.1,%1: "_s.arg(peer.port()))) << text.toStdString();
        EXPECT_FALSE(text.contains(kPassword));
        EXPECT_FALSE(provider.isOpen());
        // What the peer heard first is a pre-login that requires TLS.
        EXPECT_EQ(preloginEncryption(peer.finish()), 0x01);
    }
}

TEST(SqlServerConnect, HostedProfilesReachTheProviderThroughTheConnection)
{
    TempSettings settings;
    const quint16 port = closedPort();
    RegWriteString(RegRoot::LocalMachine, kConnectTo, u"GROWERDB"_s, u"DBMSSOCN,127.0.0.1,%1"_s.arg(port));
    for (const QString& source : {u"127.0.0.1,%1"_s.arg(port), u"GROWERDB,1433"_s}) {
        SCOPED_TRACE(source.toStdString());
        // Opens through TTvADOConnection instead of the provider, so the test also covers the way
        // from the connection string to the provider and the alias look-up.
        TTvADOConnection conn;
        conn.ConnectionTimeout = 2;
        conn.ConnectionString = u"Provider=SQLOLEDB.1;Password=\"%1\";Persist Security Info=True;User ID=grower;"
                                "Initial Catalog=Vorn;Data Source=%2"_s.arg(kPassword, source);
        const QString text = errorOf([&] { conn.Open(); });
        EXPECT_TRUE(text.startsWith(u"Cannot connect to SQL Server 127.0.0.1,%1: "_s.arg(port))) << text.toStdString();
        EXPECT_FALSE(text.contains(kPassword));
        EXPECT_FALSE(conn.Connected());
    }
}
