/*
 * Connects to SQL Server through FreeTDS db-lib, runs procedures and parameterised SQL, and turns
 * the answers into RecordStore columns and QVariant outputs. A call packs its parameters, sends
 * them as a remote procedure call, reads the first result set with columns into a ResultRows of
 * its own and hands that to the caller's store only after success. A list read in batches leaves a
 * Pending object, which reads the rest and holds the connection until it ends. Errors reach the
 * Messages object set for the thread. A command must be finished or cancelled before the next one
 * starts.
 */
#include "sqlserverprovider.h"
#include "dberror.h"
#include "framework/settings/registry.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

// Microsoft's field names for DBDATEREC2 (year, dayofyear, ...) and dbopen's MS semantics.
#define MSDBLIB 1
#include <sybfront.h>
#include <sybdb.h>

using namespace Qt::StringLiterals;

namespace {

// TDS types db-lib can report that sybdb.h does not name.
constexpr int sybUnique = 36;
constexpr int xsybVarBinary = 165;
constexpr int xsybVarChar = 167;
constexpr int xsybBinary = 173;
constexpr int xsybChar = 175;
constexpr int xsybNVarChar = 231;
constexpr int xsybNChar = 239;

constexpr int libraryInfoSeverity = 1;       // EXINFO: not a failure
constexpr int maxTextBytes = 4000;           // UTF-8 bytes db-lib still sends as nvarchar(n)
constexpr int maxOutputChars = 4000;         // nvarchar(4000)
constexpr int maxBinaryBytes = 8000;         // varbinary(8000)
constexpr int ticksPerDay = 300 * 86400;     // datetime keeps 1/300 s
constexpr int defaultPort = 1433;

// Session options as ADO's SQL Server provider sets them, so procedures behave as they did
// there; db-lib connections start with these off.
constexpr const char* sessionDefaults =
    "SET ANSI_NULLS ON SET ANSI_PADDING ON SET ANSI_WARNINGS ON SET ANSI_NULL_DFLT_ON ON "
    "SET CONCAT_NULL_YIELDS_NULL ON SET QUOTED_IDENTIFIER ON SET TEXTSIZE 2147483647";
// This statement and the next must use the same name. SQL Server takes a repeated savepoint name
// to mean the latest one, so each call inside a transaction can set it afresh and go back only as
// far as its own start.
constexpr const char* savepointSql = "SAVE TRANSACTION vorn_call";
// A transaction an error made uncommittable cannot go back to a savepoint; the caller's
// rollback ends it.
constexpr const char* undoCallSql = "IF XACT_STATE() = 1 ROLLBACK TRANSACTION vorn_call";
// The count test lets this run without an error where the server has already ended the transaction
// by itself.
constexpr const char* rollbackSql = "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION";

// ---------------------------------------------------------------------------------------------
// Messages. db-lib's handlers are process-wide: they report into the provider whose call is
// running on this thread.

struct Messages {
    QStringList serverErrors;
    int serverCode = 0;
    QStringList libraryErrors;
    int libraryCode = 0;
    bool timedOut = false;
    // Set while a login runs: a time-out then ends the attempt at once instead of cancelling a
    // command. CurrentMessages sets it; clear leaves it alone.
    bool loggingIn = false;

    void clear()
    {
        serverErrors.clear();
        libraryErrors.clear();
        serverCode = libraryCode = 0;
        timedOut = false;
    }
    bool failed() const { return !serverErrors.isEmpty() || !libraryErrors.isEmpty() || timedOut; }
    // Server errors come first, all of them on separate lines, then the time-out, then the first
    // library error. A time-out during login is left to the library's own text, since no query was
    // running.
    QString text() const
    {
        if (!serverErrors.isEmpty())
            return serverErrors.join(u'\n');
        if (timedOut && !loggingIn)
            return u"Query timeout expired"_s;
        return libraryErrors.isEmpty() ? QString() : libraryErrors.first();
    }
    int code() const { return serverCode ? serverCode : libraryCode; }
};

// Null outside a CurrentMessages scope; both handlers then drop what they are told, for instance
// when the destructor closes the connection with no scope set.
thread_local Messages* t_messages = nullptr;

// Points this thread's handlers at one Messages object for a scope and empties it at the start.
// Scopes may nest, as when open runs the session options through runBatch, and the earlier pointer
// comes back at the end. In that case both scopes use the same object, so the inner one wipes what
// the outer one gathered.
struct CurrentMessages {
    Messages* previous;
    CurrentMessages(Messages& messages, bool loggingIn) : previous(t_messages)
    {
        messages.clear();
        messages.loggingIn = loggingIn;
        t_messages = &messages;
    }
    ~CurrentMessages() { t_messages = previous; }
    CurrentMessages(const CurrentMessages&) = delete;
    CurrentMessages& operator=(const CurrentMessages&) = delete;
};

// Called by db-lib for its own errors. INT_CANCEL makes the db-lib function that failed return
// FAIL, so the code that called it sees the failure and asks Messages for the reason.
int onLibraryError(DBPROCESS*, int severity, int dberr, int oserr, char* dberrstr, char* oserrstr)
{
    Messages* m = t_messages;
    if (!m || dberr == SYBESMSG)   // SYBESMSG only points at the server's messages
        return INT_CANCEL;
    if (dberr == SYBETIME && !m->loggingIn && !m->timedOut) {
        // Cancels the command and keeps the connection; a second time-out gives it up.
        m->timedOut = true;
        return INT_TIMEOUT;
    }
    if (dberr == SYBETIME)
        m->timedOut = true;
    if (severity == libraryInfoSeverity)
        return INT_CANCEL;
    QString text = QString::fromUtf8(dberrstr ? dberrstr : "").trimmed();
    // The system's reason is added in brackets when there is one. EINPROGRESS only says that a
    // non-blocking connect is under way, so it explains nothing.
    if (oserr > 0 && oserr != EINPROGRESS && oserrstr && *oserrstr)
        text += u" ("_s + QString::fromUtf8(oserrstr) + u')';
    if (!m->libraryErrors.contains(text))
        m->libraryErrors.append(text);
    if (!m->libraryCode)
        m->libraryCode = dberr;
    return INT_CANCEL;
}

// Called by db-lib for each message from the server. From severity 11 on, the message marks the
// call as failed even where the db-lib functions themselves succeed, as after a RAISERROR that the
// procedure ran on from.
int onServerMessage(DBPROCESS*, DBINT msgno, int, int severity, char* msgtext, char*, char*, int)
{
    Messages* m = t_messages;
    if (!m || severity <= 10)   // informational: PRINT, database changes, warnings
        return 0;
    m->serverErrors.append(QString::fromUtf8(msgtext ? msgtext : "").trimmed());
    if (!m->serverCode)
        m->serverCode = int(msgno);
    return 0;
}

// Runs the set-up once per process: C++ guards the initialisation of a function's static, so two
// threads opening at the same moment share one dbinit. A failure is remembered too, and every
// later call throws again.
void initLibrary()
{
    static const bool ready = [] {
        if (dbinit() == FAIL)
            return false;
        dberrhandle(onLibraryError);
        dbmsghandle(onServerMessage);
        return true;
    }();
    if (!ready)
        throw TDbError(u"The FreeTDS library could not be initialised"_s);
}

// Thrown inside a call when db-lib reports failure; the collected messages say why.
struct CallFailed {};

// ---------------------------------------------------------------------------------------------
// Login

bool isHostChar(QChar c)
{
    // Plain ASCII letters and digits only. QChar::isLetter would let through other scripts, and a
    // blank, a bracket or a line break would alter the settings file the name goes into.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || c == u'.' || c == u'-' || c == u'_';
}

bool isInstanceChar(QChar c)
{
    return isHostChar(c) || c == u'$' || c == u'#';
}

// "host", "host\instance" and a port text into the login; `what` names the source in errors.
void setServer(SqlServerLogin& login, const QString& hostPart, const QString& portText, const QString& what)
{
    // Example: 'db01\SALES' without a port text gives host db01, instance SALES and port 1433;
    // with the port text '1500' it gives host db01, no instance and port 1500. The login is
    // changed only after all the checks, so a throw leaves it as it was.
    QString host = hostPart.trimmed();
    QString instance;
    const qsizetype slash = host.indexOf(u'\\');
    if (slash >= 0) {
        instance = host.sliced(slash + 1).trimmed();
        host = host.left(slash).trimmed();
    }
    // Only plain names reach the FreeTDS settings file: nothing can add a line to it.
    if (host.isEmpty() || !std::all_of(host.begin(), host.end(), isHostChar))
        throw TDbError(u"'%1' does not name a SQL Server host"_s.arg(what));
    if (slash >= 0 && (instance.isEmpty() || !std::all_of(instance.begin(), instance.end(), isInstanceChar)))
        throw TDbError(u"'%1' does not name a SQL Server instance"_s.arg(what));
    int port = defaultPort;
    if (!portText.trimmed().isEmpty()) {
        bool ok = false;
        port = portText.trimmed().toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            throw TDbError(u"The port in '%1' is not a number from 1 to 65535"_s.arg(what));
        instance.clear();   // an explicit port wins over the instance, as on Windows
    }
    login.host = host;
    login.instance = instance;
    login.port = port;
}

QString serverText(const SqlServerLogin& login)
{
    return login.instance.isEmpty() ? u"%1,%2"_s.arg(login.host).arg(login.port)
                                    : login.host + u'\\' + login.instance;
}

// A settings file of this login alone: a shared name would let another copy of the program,
// logging in at the same moment, send this login to its server.
void writeConfigFile(QTemporaryFile& file, const SqlServerLogin& login)
{
    // The runtime folder belongs to the user's session; where the platform names none, the
    // temporary folder serves. QTemporaryFile replaces the XXXXXX with characters that make the
    // name unique.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    file.setFileTemplate(QDir(folder).filePath(u"vorn-freetds-XXXXXX.conf"_s));
    if (!file.open())
        throw TDbError(u"Cannot write the FreeTDS settings file in %1: %2"_s.arg(folder, file.errorString()));
    const QByteArray text = SqlServerProvider::freetdsConfig(login).toUtf8();
    if (file.write(text) != text.size() || !file.flush())
        throw TDbError(u"Cannot write the FreeTDS settings file %1: %2"_s.arg(file.fileName(), file.errorString()));
    // Closing keeps the file on disk. It is removed when the caller's QTemporaryFile is destroyed,
    // so that object has to live until dbopen has read the file.
    file.close();
}

// FREETDSCONF names the file for the one dbopen in this scope, then is as it was.
class ConfigFileInUse {
public:
    // m_had keeps an unset variable apart from one that was set but empty, so the destructor can
    // put back either state. Both members are read before the body changes the variable.
    explicit ConfigFileInUse(const QString& path)
        : m_had(qEnvironmentVariableIsSet("FREETDSCONF")), m_previous(qgetenv("FREETDSCONF"))
    {
        qputenv("FREETDSCONF", QFile::encodeName(path));
    }
    ~ConfigFileInUse()
    {
        if (m_had)
            qputenv("FREETDSCONF", m_previous);
        else
            qunsetenv("FREETDSCONF");
    }
    ConfigFileInUse(const ConfigFileInUse&) = delete;
    ConfigFileInUse& operator=(const ConfigFileInUse&) = delete;

private:
    bool m_had;
    QByteArray m_previous;
};

// ---------------------------------------------------------------------------------------------
// Values

TFieldType effectiveType(const DbParam& param)
{
    // A declared type wins; ftUnknown is worked out from the type the QVariant holds. An invalid
    // QVariant lands on the default and counts as text, so a null of another type needs its type
    // declared.
    if (param.type != ftUnknown)
        return param.type;
    switch (param.value.typeId()) {
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return ftInteger;
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
        return ftLargeint;
    case QMetaType::Double: case QMetaType::Float:
        return ftFloat;
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime:
        return ftDateTime;
    case QMetaType::QByteArray:
        return ftBlob;
    default:
        return ftWideString;
    }
}

bool isOutput(TParameterDirection direction)
{
    return direction == pdOutput || direction == pdInputOutput;
}

QString withAt(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.startsWith(u'@') ? trimmed : u'@' + trimmed;
}

QStringView bareName(const QString& name)
{
    QStringView view(name);
    view = view.trimmed();
    return view.startsWith(u'@') ? view.sliced(1) : view;
}

template <typename T>
QByteArray bytesOf(T value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// The same value text convertValue gives, as the UTF-8 db-lib sends.
QByteArray textBytes(const DbParam& param, const QVariant& value)
{
    return convertValue(value, ftWideString, param.name).toString().toUtf8();
}

// db-lib may report nullable types (INTN, FLTN, ...) by size; these are the sized types.
int concreteType(int type, int length)
{
    // The nullable types share one code for several widths, and the length of the data tells which
    // is meant: SYBINTN with 2 bytes is SYBINT2, SYBFLTN with 4 is SYBREAL. An integer length not
    // listed falls to the 4-byte type. Other types pass unchanged.
    switch (type) {
    case SYBINTN:
        return length == 1 ? SYBINT1 : length == 2 ? SYBINT2 : length == 8 ? SYBINT8 : SYBINT4;
    case SYBFLTN:
        return length == 4 ? SYBREAL : SYBFLT8;
    case SYBMONEYN:
        return length == 4 ? SYBMONEY4 : SYBMONEY;
    case SYBDATETIMN:
        return length == 4 ? SYBDATETIME4 : SYBDATETIME;
    case SYBBITN:
        return SYBBIT;
    default:
        return type;
    }
}

bool isCharType(int type)
{
    switch (type) {
    case SYBCHAR: case SYBVARCHAR: case SYBTEXT: case SYBNVARCHAR: case SYBNTEXT:
    case xsybChar: case xsybVarChar: case xsybNChar: case xsybNVarChar:
        return true;
    default:
        return false;
    }
}

bool isBinaryType(int type)
{
    switch (type) {
    case SYBBINARY: case SYBVARBINARY: case SYBIMAGE: case xsybBinary: case xsybVarBinary:
        return true;
    default:
        return false;
    }
}

bool isDateTimeType(int type)
{
    switch (type) {
    case SYBDATETIME: case SYBDATETIME4: case SYBMSDATE: case SYBMSTIME: case SYBMSDATETIME2:
    case SYBMSDATETIMEOFFSET: case SYBDATE: case SYBTIME: case SYBBIGDATETIME: case SYBBIGTIME:
        return true;
    default:
        return false;
    }
}

// One value read from db-lib, in the storage kind it decodes to.
struct Cell {
    // For text and binary taken straight from db-lib, the bytes stay valid only until the next row
    // is read, so they have to be copied before that.
    StorageKind kind = StorageKind::Text;
    int64_t i = 0;
    double f = 0;
    const char* bytes = nullptr;   // text (UTF-8) or binary, inside db-lib's row or `owned`
    int length = 0;
    QByteArray owned;

    QVariant variant() const
    {
        switch (kind) {
        case StorageKind::Int:
            return i >= INT_MIN && i <= INT_MAX ? QVariant(int(i)) : QVariant(qlonglong(i));
        case StorageKind::Float:
            return f;
        case StorageKind::Bool:
            return i != 0;
        case StorageKind::DateTime:
            return DbDateTime::toDateTime(i);
        case StorageKind::Text:
            return QString::fromUtf8(bytes, length);
        case StorageKind::Blob:
            return QByteArray(bytes, length);
        }
        return {};
    }
};

bool toFloat(int type, const BYTE* data, int length, double& out)
{
    return dbconvert(nullptr, type, data, length, SYBFLT8, reinterpret_cast<BYTE*>(&out), sizeof out) > 0;
}

// A fixed-size value from db-lib's buffer, which need not be aligned.
template <typename T>
T readAs(const BYTE* data)
{
    T v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

// False when the value cannot be read (a type db-lib cannot convert): the cell stays null.
bool decodeCell(int dbType, const BYTE* data, int length, Cell& cell)
{
    const int type = concreteType(dbType, length);
    switch (type) {
    case SYBINT1:
        cell.kind = StorageKind::Int;
        cell.i = data[0];
        return true;
    case SYBINT2:
        cell.kind = StorageKind::Int;
        cell.i = readAs<int16_t>(data);
        return true;
    case SYBINT4:
        cell.kind = StorageKind::Int;
        cell.i = readAs<int32_t>(data);
        return true;
    case SYBINT8:
        cell.kind = StorageKind::Int;
        cell.i = readAs<int64_t>(data);
        return true;
    case SYBBIT:
        cell.kind = StorageKind::Bool;
        cell.i = data[0] != 0;
        return true;
    case SYBFLT8:
        cell.kind = StorageKind::Float;
        std::memcpy(&cell.f, data, sizeof cell.f);
        return true;
    case SYBREAL: {
        cell.kind = StorageKind::Float;
        cell.f = readAs<float>(data);
        return true;
    }
    // Decimal and money values become doubles, so one with more than about 15 significant digits
    // loses its last ones.
    case SYBMONEY: case SYBMONEY4: case SYBDECIMAL: case SYBNUMERIC:
        cell.kind = StorageKind::Float;
        return toFloat(type, data, length, cell.f);
    case sybUnique: {
        char text[40];
        const DBINT n = dbconvert(nullptr, type, data, length, SYBCHAR, reinterpret_cast<BYTE*>(text), sizeof text);
        // The buffer is not read as a terminated string: n gives the length of the text, 36
        // characters for a GUID.
        if (n <= 0)
            return false;
        // As ADO shows a GUID: braced, upper case.
        cell.owned = '{' + QByteArray(text, n).toUpper() + '}';
        cell.kind = StorageKind::Text;
        cell.bytes = cell.owned.constData();
        cell.length = int(cell.owned.size());
        return true;
    }
    default:
        break;
    }
    if (isDateTimeType(type)) {
        DBDATEREC2 rec{};
        if (dbanydatecrack(nullptr, &rec, type, data) != SUCCEED)
            return false;
        // Year and day of the year read the same in Microsoft's and Sybase's conventions.
        const QDate date = QDate(rec.year, 1, 1).addDays(rec.dayofyear - 1);
        if (!date.isValid())
            return false;
        cell.kind = StorageKind::DateTime;
        // Milliseconds on one running scale, with the fraction rounded: 0.003333333 s gives 3 and
        // 0.006666667 s gives 7. A fraction that rounds up to a full second carries into the
        // seconds, the minutes and the day by plain addition.
        cell.i = DbDateTime::fromDate(date) + ((int64_t(rec.hour) * 60 + rec.minute) * 60 + rec.second) * 1000
            + (int64_t(rec.nanosecond) + 500000) / 1000000;
        return true;
    }
    if (isCharType(type) || isBinaryType(type)) {
        cell.kind = isCharType(type) ? StorageKind::Text : StorageKind::Blob;
        cell.bytes = reinterpret_cast<const char*>(data);
        cell.length = length;
        return true;
    }
    // Anything else (sql_variant, xml, ...) as the text db-lib makes of it.
    QByteArray text(qsizetype(length) * 4 + 64, Qt::Uninitialized);
    // A text that does not fit the buffer, 4 bytes per source byte plus 64, makes dbconvert fail,
    // and the cell stays null. A 16-byte value has room for 128 characters.
    const DBINT n = dbconvert(nullptr, type, data, length, SYBCHAR, reinterpret_cast<BYTE*>(text.data()),
                              DBINT(text.size()));
    if (n < 0)
        return false;
    text.truncate(n);
    cell.owned = text;
    cell.kind = StorageKind::Text;
    cell.bytes = cell.owned.constData();
    cell.length = int(cell.owned.size());
    return true;
}

void writeCell(RecordStore& store, int column, int row, int dbType, const BYTE* data, int length)
{
    // appendRow has made the cell null already, so a null or unreadable value needs no write.
    if (!data)
        return;
    Cell cell;
    if (!decodeCell(dbType, data, length, cell))
        return;
    const StorageKind kind = storageKindOf(store.columnInfo(column).type);
    // The store's column type decides, not the server's. When the two differ in kind, say a bit
    // read into an integer column, the value takes the slower way through QVariant and setValue,
    // which throws if it does not convert.
    if (kind != cell.kind) {
        store.setValue(column, row, cell.variant());
        return;
    }
    switch (kind) {
    case StorageKind::Int: case StorageKind::Bool: case StorageKind::DateTime:
        store.setInt(column, row, cell.i);
        return;
    case StorageKind::Float:
        store.setFloat(column, row, cell.f);
        return;
    case StorageKind::Text:
        store.setTextUtf8(column, row, cell.bytes, cell.length);
        return;
    case StorageKind::Blob:
        store.setBlob(column, row, QByteArray(cell.bytes, cell.length));
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Result sets

// One result set's rows. The first ones are kept apart from the caller's store until the call
// has succeeded or, for a list read in batches, until its first batch is in; later batches go
// straight into the caller's store.
struct ResultRows {
    RecordStore rows;
    std::vector<int> targets;   // per result column: its column in the store being filled
    std::vector<int> types;     // per result column: db-lib's type
    std::vector<bool> added;    // per result column: not one the caller's store had
    // The first columns of rows, this many, mirror the caller's store in the same order; those
    // behind them come from the result set alone.
    int existing = 0;

    // Matches the result columns to the store by name. A column the store already has keeps the
    // store's type, and writeCell converts its cells; the others are added with a type derived
    // from the server's. It has to run after dbresults, which makes the column data known.
    void setUp(DBPROCESS* proc, const RecordStore& shape)
    {
        for (int c = 0; c < shape.columnCount(); ++c) {
            const RecordStore::ColumnInfo& info = shape.columnInfo(c);
            rows.addColumn(info.name, info.type, info.size);
        }
        existing = shape.columnCount();
        const int columns = dbnumcols(proc);
        QStringList seen;
        for (int i = 1; i <= columns; ++i) {
            const char* raw = dbcolname(proc, i);
            QString base = QString::fromUtf8(raw ? raw : "");
            if (base.isEmpty())   // an unnamed expression
                base = u"Column%1"_s.arg(i);
            QString name = base;
            // Names are made distinct without regard to case, so that each finds its own column:
            // Id, id and ID become Id, id_1 and ID_2.
            for (int n = 1; seen.contains(name, Qt::CaseInsensitive); ++n)
                name = base + u'_' + QString::number(n);
            seen.append(name);
            const int type = dbcoltype(proc, i);
            const int column = rows.columnIndex(name);
            if (column >= 0 && column < existing) {
                targets.push_back(column);
                added.push_back(false);
            } else {
                const auto [fieldType, size] = SqlServerProvider::fieldTypeOf(type, dbcollen(proc, i));
                targets.push_back(rows.addColumn(name, fieldType, size));
                added.push_back(true);
            }
            types.push_back(type);
        }
    }

    // Reads up to `limit` rows (every row for 0) into `into`; true when it stopped at the limit.
    bool read(DBPROCESS* proc, RecordStore& into, int limit)
    {
        // Stopping at the limit does not prove that more rows exist. With 100 rows and a limit of
        // 100 this returns true, and the next read meets NO_MORE_ROWS and returns false with
        // nothing added.
        const int columns = int(targets.size());
        for (int n = 0; limit == 0 || n < limit; ++n) {
            const STATUS rc = dbnextrow(proc);
            if (rc == NO_MORE_ROWS)
                return false;
            if (rc == FAIL)
                throw CallFailed{};
            if (rc != REG_ROW)   // COMPUTE rows: no procedure of ours makes them
                continue;
            const int row = into.appendRow();
            for (int i = 0; i < columns; ++i)
                writeCell(into, targets[size_t(i)], row, types[size_t(i)], dbdata(proc, i + 1), dbdatlen(proc, i + 1));
        }
        return true;
    }

    // A column declared in the caller's store has to come back in the result set. The name of the
    // first one that did not is returned, or an empty string.
    QString missingColumn() const
    {
        for (int c = 0; c < existing; ++c)
            if (std::find(targets.begin(), targets.end(), c) == targets.end())
                return rows.columnInfo(c).name;
        return {};
    }

    // Moves the rows into `result`: whole when it is empty and the layouts line up, else
    // column by column. The columns then point into `result`.
    void deliver(RecordStore& result)
    {
        // The whole store can be moved when the added columns sit at existing, existing + 1 and so
        // on, since the targets then hold for the caller's store unchanged. After the move, rows
        // must not be read again.
        bool inOrder = result.rowCount() == 0;
        int expected = existing;
        for (size_t i = 0; i < targets.size(); ++i)
            if (added[i] && targets[i] != expected++)
                inOrder = false;
        if (inOrder) {
            result = std::move(rows);
            return;
        }
        // For each column of result, the column of rows that feeds it, or -1 for none. With two
        // columns there before and one added, the map is 0, 1, 2, and the added column's target
        // becomes the index that addColumn returned.
        std::vector<int> map(size_t(result.columnCount()), -1);
        for (int c = 0; c < existing; ++c)
            map[size_t(c)] = c;
        for (size_t i = 0; i < targets.size(); ++i) {
            if (!added[i])
                continue;
            const RecordStore::ColumnInfo& info = rows.columnInfo(targets[i]);
            map.push_back(targets[i]);
            targets[i] = result.addColumn(info.name, info.type, info.size);
        }
        result.reserve(result.rowCount() + rows.rowCount());
        for (int r = 0; r < rows.rowCount(); ++r) {
            const int row = result.appendRow();
            for (int c = 0; c < int(map.size()); ++c) {
                const int f = map[size_t(c)];
                // A new row starts all null, so nulls are left out of the copy.
                if (f >= 0 && !rows.isNull(f, r))
                    result.setValue(c, row, rows.value(f, r));
            }
        }
        rows = RecordStore();
    }
};

struct ReturnedValue {
    QString name;
    QVariant value;
};

} // namespace

// ---------------------------------------------------------------------------------------------

struct SqlServerProvider::Impl {
    DBPROCESS* proc = nullptr;
    QString server;            // "host,port" for messages
    bool inTransaction = false;
    int commandTimeout = 30;
    Messages messages;

    void close();

    bool dead() const { return !proc || dbdead(proc); }

    // Discards what is left of the current command so the connection can take the next.
    void cancel()
    {
        if (!dead())
            dbcancel(proc);
    }

    // Has to be called before another command starts: it reads the collected messages, which a new
    // scope empties. The connection is called lost only when the server sent no error of its own.
    TDbError failure(const QString& what) const
    {
        QString text = messages.text();
        if (text.isEmpty())
            text = u"The call to SQL Server %1 failed"_s.arg(server);
        if (dead() && messages.serverErrors.isEmpty())
            text = u"The connection to SQL Server %1 was lost: %2"_s.arg(server, text);
        return TDbError(text, what, messages.code());
    }

    // Runs constant SQL text and reads past its results.
    void runBatch(const char* sql, const QString& what)
    {
        if (dead())
            throw TDbError(u"The connection to SQL Server %1 was lost"_s.arg(server), what);
        CurrentMessages current(messages, false);
        dbsettime(commandTimeout);
        dbfreebuf(proc);   // text a failed send left behind would run ahead of this
        bool ok = dbcmd(proc, sql) == SUCCEED && dbsqlexec(proc) == SUCCEED;
        RETCODE rc;
        // A batch can yield several results, and the connection is not ready for a new command
        // until dbresults has answered NO_MORE_RESULTS.
        while (ok && (rc = dbresults(proc)) != NO_MORE_RESULTS) {
            if (rc == FAIL)
                ok = false;
            else
                dbcanquery(proc);
        }
        if (!ok || messages.failed()) {
            const TDbError error = failure(what);
            cancel();
            throw error;
        }
    }

    struct Pending;
    Pending* pending = nullptr;   // a list still being read: nothing else may run meanwhile

    void refuseWhilePending(const QString& what) const
    {
        if (pending)
            throw TDbError(u"A list is still being read on this connection"_s, what);
    }

    // Runs part of a call with its messages collected. A failure comes back as the error to
    // raise, the rest of the call cancelled so the connection takes the next command.
    std::optional<TDbError> attempt(const QString& what, const std::function<void()>& step);
    // The results after the list, skipped, then the output parameters and the return status.
    // Throws CallFailed, or TDbError when an output does not convert.
    void finishCall(QList<DbParam>& params, std::vector<ReturnedValue>& returns, std::optional<int>& status,
                    bool resultsLeft);

    void captureReturns(std::vector<ReturnedValue>& returns, std::optional<int>& status)
    {
        // Outputs may come with any result of the call, so this runs after each of them. A later
        // set replaces the earlier one as a whole, and a result without outputs leaves what was
        // captured.
        const int count = dbnumrets(proc);
        if (count > 0) {
            returns.clear();
            for (int i = 1; i <= count; ++i) {
                const char* name = dbretname(proc, i);
                const int length = dbretlen(proc, i);
                const BYTE* data = dbretdata(proc, i);
                returns.push_back({QString::fromUtf8(name ? name : ""),
                                   length < 0 ? QVariant() : decodeValue(dbrettype(proc, i), data, length)});
            }
        }
        if (dbhasretstat(proc))
            status = int(dbretstatus(proc));
    }
};

// The rest of a list whose first rows were delivered, read from db-lib as they come. The
// call's other results and its outputs follow the last row.
struct SqlServerProvider::Impl::Pending final : DbPendingRows {
    Impl* d;
    // Only the column mapping matters here: deliver has handed over the rows and made the targets
    // fit the caller's store.
    ResultRows rows;
    QString what;
    bool finished = false;

    Pending(Impl* impl, ResultRows columns, QString name)
        : d(impl), rows(std::move(columns)), what(std::move(name))
    {
        d->pending = this;
    }

    ~Pending() override
    {
        if (!finished && d) {
            end();
            d->cancel();   // the rest is dropped; the connection takes the next command
        }
    }

    // Frees the connection for other commands. The pointer d is kept, as the destructor still
    // needs it to cancel the call.
    void end()
    {
        finished = true;
        if (d)
            d->pending = nullptr;
    }

    // Adds up to limit more rows to the caller's store. False means that more may follow. True
    // means that the list, the results after it and the outputs have been read, and the outputs
    // are then in params. A call after the end, or after an error, returns true and reads nothing.
    bool fetch(RecordStore& store, int limit) override
    {
        if (finished)
            return true;
        if (!d || d->dead()) {
            const QString server = d ? d->server : QString();
            end();
            throw TDbError(u"The connection to SQL Server %1 was lost before the list was read to its end"_s.arg(server), what);
        }
        bool more = false;
        const std::optional<TDbError> error = d->attempt(what, [&] {
            // dbsettime is process-wide, so another connection may have changed the limit since
            // the last batch.
            dbsettime(d->commandTimeout);
            more = rows.read(d->proc, store, limit);
            if (d->messages.failed())
                throw CallFailed{};
            if (more)
                return;
            std::vector<ReturnedValue> returns;
            std::optional<int> status;
            d->finishCall(params, returns, status, true);
        });
        if (more && !error)
            return false;
        // Ended before the throw: attempt has already cancelled a failed batch, so the connection
        // is free and the destructor has nothing left to do.
        end();
        if (error)
            throw *error;
        return true;
    }
};

void SqlServerProvider::Impl::close()
{
    // A list still being read loses its way back to the provider here, so its next fetch raises an
    // error and its destructor leaves the closed connection alone.
    if (pending)
        pending->d = nullptr;
    pending = nullptr;
    if (proc)
        dbclose(proc);
    proc = nullptr;
    inTransaction = false;
}

std::optional<TDbError> SqlServerProvider::Impl::attempt(const QString& what, const std::function<void()>& step)
{
    std::optional<TDbError> error;
    CurrentMessages current(messages, false);
    try {
        step();
    } catch (const CallFailed&) {
        error = failure(what);
    } catch (const TDbError& e) {
        // An error raised deeper down, such as a failed conversion, may not know which call it
        // belongs to and gets this one's name. An error that names its procedure passes unchanged.
        error = e.procedure().isEmpty() ? TDbError(e.text(), what, e.code()) : e;
    }
    if (error)
        cancel();
    return error;
}

void SqlServerProvider::Impl::finishCall(QList<DbParam>& params, std::vector<ReturnedValue>& returns,
                                         std::optional<int>& status, bool resultsLeft)
{
    // Outputs can be waiting already when the last row has just been read, so they are collected
    // before, between and after the remaining results.
    captureReturns(returns, status);
    RETCODE rc;
    while (resultsLeft && (rc = dbresults(proc)) != NO_MORE_RESULTS) {
        if (rc != SUCCEED)
            throw CallFailed{};
        if (dbnumcols(proc) > 0)   // only the first result set is the list
            dbcanquery(proc);
        captureReturns(returns, status);
    }
    captureReturns(returns, status);
    if (messages.failed())
        throw CallFailed{};
    // Output values are converted before any is written, so a failure writes none.
    std::vector<std::pair<qsizetype, QVariant>> outputs;
    for (const ReturnedValue& r : returns) {
        for (qsizetype i = 0; i < params.size(); ++i) {
            const DbParam& p = params[i];
            // Names are compared without the '@' and without regard to case, and the first
            // matching output parameter takes the value. If the server returned nothing for a
            // parameter, an output keeps the null that execute gave it and an in/out one the value
            // it was sent with.
            if (isOutput(p.direction) && bareName(p.name).compare(bareName(r.name), Qt::CaseInsensitive) == 0) {
                outputs.emplace_back(i, p.type == ftUnknown ? r.value : convertValue(r.value, p.type, p.name));
                break;
            }
        }
    }
    for (auto& [i, value] : outputs)
        params[i].value = std::move(value);
    for (DbParam& p : params)
        if (p.direction == pdReturnValue)
            p.value = status.value_or(0);
}

SqlServerProvider::SqlServerProvider() : d(std::make_unique<Impl>()) {}

SqlServerProvider::~SqlServerProvider()
{
    d->close();
}

QString SqlServerProvider::name() const
{
    return u"sqlserver"_s;
}

SqlServerLogin SqlServerProvider::loginFor(const ConnectionString& settings)
{
    const QString integrated = settings.value(u"Integrated Security"_s).trimmed();
    if (integrated.compare(u"SSPI"_s, Qt::CaseInsensitive) == 0
        || integrated.compare(u"true"_s, Qt::CaseInsensitive) == 0
        || integrated.compare(u"yes"_s, Qt::CaseInsensitive) == 0)
        throw TDbError(u"Windows authentication (Integrated Security) is not available here: the profile needs a SQL Server login"_s);
    const QString source = settings.value(u"Data Source"_s).trimmed();
    if (source.isEmpty())
        throw TDbError(u"The connection string names no Data Source"_s);

    SqlServerLogin login;
    const qsizetype comma = source.indexOf(u',');
    login.source = (comma < 0 ? source : source.left(comma)).trimmed();
    // Example: the Data Source 'db01\SALES,1500' gives the source 'db01\SALES', which
    // withClientAlias looks up, then host db01 and port 1500. The instance is dropped in favour of
    // the port.
    setServer(login, login.source, comma < 0 ? QString() : source.sliced(comma + 1), source);
    login.database = settings.value(u"Initial Catalog"_s).trimmed();
    login.user = settings.value(u"User ID"_s).trimmed();
    if (login.user.isEmpty())
        throw TDbError(u"The connection string for SQL Server %1 names no User ID: the profile needs a SQL Server login"_s
                           .arg(source));
    // Taken as it stands: unlike the names, a password may begin or end with blanks.
    login.password = settings.value(u"Password"_s);
    login.appName = u"Vorn"_s;
    return login;
}

SqlServerLogin SqlServerProvider::withClientAlias(SqlServerLogin login)
{
    // The registry value has the form 'DBMSSOCN,db02,1500': protocol, host and an optional port.
    // This one sends the login to db02 on port 1500; without the third part setServer falls back
    // to 1433, whatever port the connection string gave. An empty text splits into a single part,
    // so the login then stays as it is.
    const QString alias = RegReadString(RegRoot::LocalMachine,
                                        u"SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo"_s, login.source);
    const QStringList parts = alias.split(u',');
    // Only a TCP/IP alias (DBMSSOCN) can be followed; named pipes and the rest are Windows's.
    if (parts.size() < 2 || parts[0].trimmed().compare(u"DBMSSOCN"_s, Qt::CaseInsensitive) != 0)
        return login;
    setServer(login, parts[1], parts.size() > 2 ? parts[2] : QString(),
              u"client alias %1 = %2"_s.arg(login.source, alias));
    return login;
}

QString SqlServerProvider::freetdsConfig(const SqlServerLogin& login)
{
    // The section name is the lower-case host that open passes to dbopen, which looks the server
    // up by it. The two must stay the same, or FreeTDS would miss this section and the settings in
    // it.
    QString text = u"[%1]\n\thost = %2\n"_s.arg(login.host.toLower(), login.host);
    // Either a port or an instance is written, not both: given an instance, FreeTDS asks the
    // server for the port.
    if (login.instance.isEmpty())
        text += u"\tport = %1\n"_s.arg(login.port);
    else
        text += u"\tinstance = %1\n"_s.arg(login.instance);
    // db-lib cannot ask for TLS per login (DBSETLENCRYPT is not implemented): this does.
    text += u"\ttds version = 7.4\n\tencryption = require\n"_s;
    return text;
}

void SqlServerProvider::open(const ConnectionString& settings, int connectTimeoutSeconds)
{
    close();
    const SqlServerLogin login = withClientAlias(loginFor(settings));
    const QString server = serverText(login);
    initLibrary();
    QTemporaryFile config;
    writeConfigFile(config, login);

    // Marks the scope as a login, so a time-out inside dbopen gives up the attempt.
    CurrentMessages current(d->messages, true);
    LOGINREC* rec = dblogin();
    if (!rec)
        throw TDbError(u"Cannot connect to SQL Server %1: out of memory"_s.arg(server));
    QByteArray password = login.password.toUtf8();
    DBSETLUSER(rec, login.user.toUtf8().constData());
    DBSETLPWD(rec, password.constData());
    password.fill('\0');
    DBSETLAPP(rec, login.appName.toUtf8().constData());
    // Makes db-lib take and hand over text as UTF-8, which the fromUtf8 and toUtf8 calls and the
    // size sums in this code rely on.
    DBSETLCHARSET(rec, "UTF-8");
    DBSETLVERSION(rec, DBVERSION_74);
    // The database goes in the login itself, so no name is ever put into SQL text.
    if (!login.database.isEmpty())
        DBSETLDBNAME(rec, login.database.toUtf8().constData());
    dbsetlogintime(std::max(connectTimeoutSeconds, 0));
    DBPROCESS* proc = nullptr;
    {
        const ConfigFileInUse inUse(config.fileName());
        proc = dbopen(rec, login.host.toLower().toUtf8().constData());
    }
    dbloginfree(rec);   // the login record holds the password
    if (!proc) {
        QString text = d->messages.text();
        if (text.isEmpty())
            text = u"no answer"_s;
        throw TDbError(u"Cannot connect to SQL Server %1: %2"_s.arg(server, text), {}, d->messages.code());
    }
    // Stored before the session options run, since runBatch works on d->proc; if they fail, the
    // half-ready connection is closed again.
    d->proc = proc;
    d->server = server;
    d->commandTimeout = std::max(connectTimeoutSeconds, 0);
    try {
        d->runBatch(sessionDefaults, {});
    } catch (const TDbError& e) {
        d->close();
        throw TDbError(u"Cannot connect to SQL Server %1: %2"_s.arg(server, e.text()), {}, e.code());
    }
    d->commandTimeout = DbCommand().timeoutSeconds;   // until a command brings its own
}

void SqlServerProvider::close()
{
    d->close();
}

bool SqlServerProvider::isOpen() const
{
    // A connection that dropped still counts as open until close runs; execute tests for that
    // separately.
    return d->proc != nullptr;
}

SqlServerParamPacking SqlServerProvider::packParam(const DbParam& param)
{
    SqlServerParamPacking out;
    const bool output = isOutput(param.direction);
    out.status = output ? DBRPCRETURN : 0;
    // An output-only parameter goes out as NULL: its value is the procedure's to set.
    const QVariant value = param.direction == pdOutput ? QVariant() : param.value;
    const bool null = !value.isValid() || value.isNull();
    const TFieldType type = effectiveType(param);
    // For types of fixed width db-lib knows the length from the type: a dataLength of -1 says so,
    // and 0 stands for NULL.
    const auto fixed = [&](int dbType, const QByteArray& bytes) {
        out.type = dbType;
        out.dataLength = null ? 0 : -1;
        out.data = null ? QByteArray() : bytes;
        return out;
    };
    switch (storageKindOf(type)) {
    case StorageKind::Int: {
        const int dbType = type == ftLargeint ? SYBINT8 : type == ftSmallint ? SYBINT2 : SYBINT4;
        if (null)
            return fixed(dbType, {});
        // The value is widened to 64 bits first, so one that is too large is refused instead of
        // cut off: 40000 for an ftSmallint parameter throws, as smallint ends at 32767.
        const qlonglong v = convertValue(value, ftLargeint, param.name).toLongLong();
        const bool fits = dbType == SYBINT8 || (dbType == SYBINT2 ? v >= SHRT_MIN && v <= SHRT_MAX
                                                                   : v >= INT_MIN && v <= INT_MAX);
        if (!fits)
            throw TDbError(u"%1 is out of range for %2 parameter %3"_s.arg(v).arg(fieldTypeName(type), param.name));
        if (dbType == SYBINT2)
            return fixed(dbType, bytesOf(DBSMALLINT(v)));
        if (dbType == SYBINT4)
            return fixed(dbType, bytesOf(DBINT(v)));
        return fixed(dbType, bytesOf(DBBIGINT(v)));
    }
    case StorageKind::Bool:
        return fixed(SYBBIT, null ? QByteArray() : bytesOf(DBBIT(convertValue(value, ftBoolean, param.name).toBool())));
    case StorageKind::Float:
        // Currency too: money's 4 decimals fit a double, and the server converts float to money.
        return fixed(SYBFLT8, null ? QByteArray() : bytesOf(DBFLT8(convertValue(value, ftFloat, param.name).toDouble())));
    case StorageKind::DateTime: {
        if (null)
            return fixed(SYBDATETIME, {});
        // datetime cannot hold a time alone, so a QTime goes out on day 0 of the server's scale, 1
        // January 1900.
        const QDateTime dt = value.typeId() == QMetaType::QTime
            ? QDateTime(QDate(1900, 1, 1), value.toTime())
            : convertValue(value, ftDateTime, param.name).toDateTime();
        if (!dt.isValid()) {   // an empty date, as a null QVariant would be
            out.type = SYBDATETIME;
            out.dataLength = 0;
            return out;
        }
        static const qint64 epoch = QDate(1900, 1, 1).toJulianDay();
        // datetime is sent as days since 1 January 1900, negative before it, and ticks of 1/300 s
        // since midnight.
        qint64 days = dt.date().toJulianDay() - epoch;
        qint64 ticks = (qint64(dt.time().msecsSinceStartOfDay()) * 3 + 5) / 10;   // to 1/300 s, rounded
        // Rounding can reach midnight: 23:59:59.999 is 86399999 ms, times 3 plus 5 is 259200002,
        // and a tenth of that is 25920000, exactly ticksPerDay. It is sent as 0 ticks on the next
        // day.
        if (ticks >= ticksPerDay) {
            ++days;
            ticks -= ticksPerDay;
        }
        // Tested after the carry, so 9999-12-31 23:59:59.999, which rounds into the year 10000, is
        // refused.
        if (days < QDate(1753, 1, 1).toJulianDay() - epoch
            || days > QDate(9999, 12, 31).toJulianDay() - epoch)
            throw TDbError(u"'%1' is outside SQL Server's datetime range (1753 to 9999) for %2"_s
                               .arg(value.toString(), param.name));
        DBDATETIME packed{DBINT(days), DBINT(ticks)};
        return fixed(SYBDATETIME, bytesOf(packed));
    }
    case StorageKind::Blob: {
        const QByteArray bytes = null ? QByteArray() : convertValue(value, ftBlob, param.name).toByteArray();
        out.type = bytes.size() > maxBinaryBytes ? SYBIMAGE : SYBVARBINARY;
        out.dataLength = int(bytes.size());
        out.data = bytes;
        if (output) {
            if (bytes.size() > maxBinaryBytes)
                throw TDbError(u"An output parameter holds at most %1 bytes: %2"_s.arg(maxBinaryBytes).arg(param.name));
            out.type = SYBVARBINARY;
            // The room for the returned value, at least as long as the value sent in and at most
            // 8000: a size of 100 with 150 bytes going in gives 150.
            out.maxLength = param.size > 0 ? std::min(std::max(param.size, int(bytes.size())), maxBinaryBytes)
                                           : maxBinaryBytes;
        }
        return out;
    }
    case StorageKind::Text: {
        // UTF-8 in SYBVARCHAR: over TDS 7 db-lib sends it as nvarchar, widened to UCS-2.
        const QByteArray utf8 = null ? QByteArray() : textBytes(param, value);
        // Counted in bytes, not characters: 3000 letters of 2 UTF-8 bytes each make 6000 bytes and
        // go as ntext.
        out.type = utf8.size() > maxTextBytes ? SYBNTEXT : SYBVARCHAR;
        out.dataLength = int(utf8.size());
        out.data = utf8;
        if (output) {
            if (utf8.size() > maxTextBytes)
                throw TDbError(u"An output parameter holds at most %1 characters: %2"_s.arg(maxOutputChars).arg(param.name));
            out.type = SYBVARCHAR;
            // Counted in UTF-16 units, as nvarchar counts its length, not in UTF-8 bytes. A size
            // of 10 with 25 characters going in gives 25.
            const int chars = int(QString::fromUtf8(utf8).size());
            out.maxLength = param.size > 0 ? std::min(std::max(param.size, chars), maxOutputChars) : maxOutputChars;
        }
        return out;
    }
    }
    return out;
}

std::pair<TFieldType, int> SqlServerProvider::fieldTypeOf(int dbType, int size)
{
    // The type chosen here should have the storage kind that decodeCell gives for the same server
    // type; otherwise each cell of the column takes the conversion path in writeCell.
    const int type = concreteType(dbType, size);
    switch (type) {
    case SYBINT1: case SYBINT2: case SYBINT4:
        return {ftInteger, 0};
    case SYBINT8:
        return {ftLargeint, 0};
    case SYBBIT:
        return {ftBoolean, 0};
    case SYBFLT8: case SYBREAL: case SYBMONEY: case SYBMONEY4: case SYBDECIMAL: case SYBNUMERIC:
        return {ftFloat, 0};
    case sybUnique:
        // The 36 characters of a GUID and the two braces decodeCell adds.
        return {ftGuid, 38};
    default:
        break;
    }
    if (isDateTimeType(type))
        return {ftDateTime, 0};
    if (isBinaryType(type))
        return {ftBlob, 0};
    // db-lib sizes text columns for UTF-8, 4 bytes a character; (max) columns have no size.
    constexpr int utf8Bytes = 4;
    // A varchar(50) column is reported as 200 bytes: (200 + 3) / 4 = 50. A size above 32000 bytes
    // counts as none, which 0 expresses.
    return {ftWideString, isCharType(type) && size > 0 && size <= 8000 * utf8Bytes ? (size + utf8Bytes - 1) / utf8Bytes : 0};
}

QVariant SqlServerProvider::decodeValue(int dbType, const unsigned char* data, int length)
{
    Cell cell;
    if (!data || !decodeCell(dbType, data, length, cell))
        return {};
    return cell.variant();
}

// Turns each :name marker into @name, the form T-SQL knows, and copies the rest unchanged: WHERE a
// = :id AND b = ':id' becomes WHERE a = @id AND b = ':id'. Quoted text, bracketed names and
// comments are copied without looking for markers in them.
QString SqlServerProvider::rewriteMarkers(const QString& sql)
{
    const auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Copies a quoted run up to its closing quote; a doubled closing quote stays inside.
    const auto copyQuoted = [&](QChar close) {
        // In 'it''s' the second quote is followed by another, so both are copied and the run goes
        // on to the last one. Without a closing quote the run takes the rest of the text.
        out += sql[i++];
        while (i < n) {
            const QChar c = sql[i++];
            out += c;
            if (c == close) {
                if (i < n && sql[i] == close)
                    out += sql[i++];
                else
                    return;
            }
        }
    };
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == u'\'' || c == u'"') {
            copyQuoted(c);
        } else if (c == u'[') {
            copyQuoted(u']');
        } else if (c == u'-' && next == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).sliced(i, stop - i);
            i = stop;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(u"*/"_s, i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QStringView(sql).sliced(i, stop - i);
            i = stop;
        } else if (c == u':' && next == u':') {
            // Tested before the marker case: in geography::Parse the second colon would otherwise
            // start a marker and become '@'.
            out += u"::"_s;
            i += 2;
        } else if (c == u':' && isNameChar(next)) {
            out += u'@';
            ++i;
            while (i < n && isNameChar(sql[i]))
                out += sql[i++];
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Builds the @params text of sp_executesql, for example '@Id int, @Name nvarchar(40) OUTPUT'. The
// types have to agree with what packParam sends for the same parameter, and both start from
// effectiveType and storageKindOf. The return value is no parameter of the statement and is left
// out.
QString SqlServerProvider::paramDeclarations(const QList<DbParam>& params)
{
    QStringList declarations;
    for (const DbParam& p : params) {
        if (p.direction == pdReturnValue)
            continue;
        const QString name = withAt(p.name);
        // The names are the one part of this text that comes from outside: plain identifiers only.
        const QStringView bare = QStringView(name).sliced(1);
        if (bare.isEmpty() || !std::all_of(bare.begin(), bare.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; }))
            throw TDbError(u"'%1' is not a valid parameter name"_s.arg(p.name));
        const TFieldType type = effectiveType(p);
        QString sqlType;
        switch (storageKindOf(type)) {
        case StorageKind::Int:
            sqlType = type == ftLargeint ? u"bigint"_s : type == ftSmallint ? u"smallint"_s : u"int"_s;
            break;
        case StorageKind::Bool:
            sqlType = u"bit"_s;
            break;
        case StorageKind::Float:
            sqlType = u"float"_s;
            break;
        case StorageKind::DateTime:
            sqlType = u"datetime"_s;
            break;
        case StorageKind::Blob: {
            const bool hasValue = p.direction != pdOutput && !p.value.isNull();
            const int length = hasValue ? int(convertValue(p.value, ftBlob, p.name).toByteArray().size()) : 0;
            // A declared size is raised to the length of the value, so the declaration cuts
            // nothing off: size 10 with 25 bytes gives varbinary(25). Without a size the
            // declaration is varbinary(8000) up to that length and varbinary(max) beyond.
            const int size = p.size > 0 ? std::max(p.size, length) : std::max(length, maxBinaryBytes);
            sqlType = size > maxBinaryBytes ? u"varbinary(max)"_s : u"varbinary(%1)"_s.arg(size);
            break;
        }
        case StorageKind::Text: {
            const bool hasValue = p.direction != pdOutput && !p.value.isNull();
            const int length = hasValue ? int(convertValue(p.value, ftWideString, p.name).toString().size()) : 0;
            // Without a declared size, texts of up to 4000 units all share nvarchar(4000), so the
            // declaration does not change with each value.
            const int size = p.size > 0 ? std::max(p.size, length) : std::max(length, maxOutputChars);
            sqlType = size > maxOutputChars ? u"nvarchar(max)"_s : u"nvarchar(%1)"_s.arg(size);
            break;
        }
        }
        declarations.append(name + u' ' + sqlType + (isOutput(p.direction) ? u" OUTPUT"_s : QString()));
    }
    return declarations.join(u", "_s);
}

// Runs one command and tells whether a result set with columns came back, even when result is null
// and its rows are dropped. The steps depend on their order: check, pack, set the savepoint, send,
// read, deliver. The caller's store is touched only by the delivery at the end, so a failed call
// leaves its rows and columns as they were.
bool SqlServerProvider::execute(const DbCommand& command, QList<DbParam>& params, RecordStore* result,
                                std::unique_ptr<DbPendingRows>* pending)
{
    QString what = command.text;
    if (command.kind == cmdText) {
        what = command.text.simplified();
        if (what.size() > 80)
            what = what.left(77) + u"..."_s;
    } else if (command.kind != cmdStoredProc) {
        throw TDbError(u"SQL Server runs procedures and SQL text only"_s, command.text);
    }
    if (!d->proc)
        throw TDbError(u"The connection is not open"_s, command.text);
    if (d->dead())
        throw TDbError(u"The connection to SQL Server %1 was lost"_s.arg(d->server), what);
    d->refuseWhilePending(what);

    // As on the server: an output-only parameter starts null.
    for (DbParam& p : params)
        if (p.direction == pdOutput || p.direction == pdReturnValue)
            p.value = QVariant();

    // Everything is packed before anything is sent: a value that does not convert leaves the
    // connection idle.
    struct Outgoing {
        QByteArray name;
        SqlServerParamPacking packing;
    };
    // Lives outside the step below, so the bytes whose addresses go to dbrpcparam last until the
    // call has been sent.
    std::vector<Outgoing> outgoing;
    QByteArray procedure;
    try {
        if (command.kind == cmdStoredProc) {
            procedure = command.text.trimmed().toUtf8();
        } else {
            procedure = "sp_executesql";
            // sp_executesql takes the statement first, then the declarations, then the parameters
            // they declare, so these two go in ahead of the rest.
            outgoing.push_back({"@stmt", packParam({u"@stmt"_s, ftWideMemo, pdInput, 0, rewriteMarkers(command.text)})});
            const QString declarations = paramDeclarations(params);
            if (!declarations.isEmpty())
                outgoing.push_back({"@params", packParam({u"@params"_s, ftWideMemo, pdInput, 0, declarations})});
        }
        for (const DbParam& p : params)
            if (p.direction != pdReturnValue)
                outgoing.push_back({withAt(p.name).toUtf8(), packParam(p)});
    } catch (const TDbError& e) {
        throw TDbError(e.text(), what, e.code());
    }

    d->commandTimeout = std::max(command.timeoutSeconds, 0);
    // Inside a transaction a failed call is taken back to this savepoint, so the caller can go on
    // with the work done before it. The savepoint runs as a batch of its own, ahead of the call.
    if (d->inTransaction)
        d->runBatch(savepointSql, what);
    // Inside a transaction a list is read to its end. Together with beginTransaction, which
    // refuses while a list is pending, this keeps the two apart: commit, rollback and the undo
    // below never meet a half-read call.
    const bool batches = pending && result && command.firstRows > 0 && !d->inTransaction;

    bool gotRows = false;
    bool more = false;   // the list stopped after its first batch
    std::optional<ResultRows> rows;
    const std::optional<TDbError> error = d->attempt(what, [&] {
        dbsettime(d->commandTimeout);
        if (dbrpcinit(d->proc, procedure.constData(), 0) != SUCCEED)
            throw CallFailed{};
        for (Outgoing& o : outgoing) {
            BYTE* value = o.packing.data.isEmpty() ? nullptr : reinterpret_cast<BYTE*>(o.packing.data.data());
            if (dbrpcparam(d->proc, o.name.constData(), BYTE(o.packing.status), o.packing.type,
                           o.packing.maxLength, o.packing.dataLength, value) != SUCCEED) {
                // Drops the half-built call, so the next dbrpcinit starts from nothing.
                dbrpcinit(d->proc, "", DBRPCRESET);
                throw CallFailed{};
            }
        }
        if (dbrpcsend(d->proc) != SUCCEED || dbsqlok(d->proc) != SUCCEED)
            throw CallFailed{};
        std::vector<ReturnedValue> returns;
        std::optional<int> status;
        bool resultsLeft = true;
        // Passes over results without columns, such as the row count of an UPDATE, until the first
        // one with columns. When the caller wants no rows, result sets are dropped and the loop
        // runs to the end.
        for (;;) {
            const RETCODE rc = dbresults(d->proc);
            if (rc == NO_MORE_RESULTS) {
                resultsLeft = false;
                break;
            }
            if (rc != SUCCEED)
                throw CallFailed{};
            if (dbnumcols(d->proc) > 0) {
                gotRows = true;
                if (result) {
                    // The first result set with columns is the list, as ADO opens it;
                    // which one comes last is known only once every row is read.
                    rows.emplace();
                    rows->setUp(d->proc, *result);
                    more = rows->read(d->proc, rows->rows, batches ? command.firstRows : 0);
                    break;
                }
                dbcanquery(d->proc);
            }
            d->captureReturns(returns, status);
        }
        // An error that the procedure raised and ran on from fails the call here, although each
        // dbresults succeeded.
        if (d->messages.failed())
            throw CallFailed{};
        if (rows) {
            const QString missing = rows->missingColumn();
            if (!missing.isEmpty())
                throw TDbError(u"Field '%1' not found"_s.arg(missing), what);
        }
        // With rows still to come the outputs are not there yet; the last fetch of the Pending
        // object collects them.
        if (!more)
            d->finishCall(params, returns, status, resultsLeft);
    });
    if (error) {
        // The error is already complete, so the messages that runBatch empties here are no longer
        // needed. What is thrown is the error of the call, whatever becomes of the undo.
        if (d->inTransaction && !d->dead()) {
            try {
                d->runBatch(undoCallSql, what);
            } catch (const TDbError&) {
                // The caller's rollback ends what is left of the transaction.
            }
        }
        throw *error;
    }
    if (more) {
        // From here the rest owns the open call: it ends it however this goes.
        auto rest = std::make_unique<Impl::Pending>(d.get(), std::move(*rows), what);
        // Run on the new object's own ResultRows, because deliver adjusts the targets that its
        // later fetches write through. If it throws, rest is destroyed and cancels the call.
        rest->rows.deliver(*result);
        // The outputs of a batched list arrive in this copy, after the last row, and not in the
        // caller's params.
        rest->params = params;
        *pending = std::move(rest);
        return gotRows;
    }
    if (rows && result)
        rows->deliver(*result);
    return gotRows;
}

void SqlServerProvider::beginTransaction()
{
    if (!d->proc)
        throw TDbError(u"The connection is not open"_s);
    if (d->inTransaction)
        throw TDbError(u"A transaction is already open"_s);
    d->refuseWhilePending({});
    d->runBatch("BEGIN TRANSACTION", {});
    // Set only after the server agreed, so a failed BEGIN leaves the provider outside a
    // transaction.
    d->inTransaction = true;
}

void SqlServerProvider::commitTransaction()
{
    if (!d->proc || !d->inTransaction)
        throw TDbError(u"No transaction is open"_s);
    // Cleared before the commit is sent: whatever the outcome, the provider counts the transaction
    // as over.
    d->inTransaction = false;
    try {
        d->runBatch("COMMIT TRANSACTION", {});
    } catch (const TDbError&) {
        // A commit that failed must not leave the server's transaction holding its locks.
        try {
            d->runBatch(rollbackSql, {});
        } catch (const TDbError&) {
        }
        // Rethrows the error of the commit; one from the rollback has ended in its own handler.
        throw;
    }
}

void SqlServerProvider::rollbackTransaction()
{
    if (!d->proc || !d->inTransaction)
        throw TDbError(u"No transaction is open"_s);
    d->inTransaction = false;
    d->runBatch(rollbackSql, {});
}
