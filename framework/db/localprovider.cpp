#include "localprovider.h"
#include "dberror.h"
#include "localcommalist.h"
#include "localpasswords.h"
#include "../texts/langstrings.h"
#include "../utils/files.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------
// Procedure files

namespace LocalProcedureFile {
namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v';
}

QStringView trimmedView(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
        || u == u'_';
}

// A comment line whose first word is `word`, and what follows it.
bool commentWord(QStringView line, QStringView word, QStringView& name)
{
    QStringView rest = trimmedView(line);
    if (!rest.startsWith(u"--"))
        return false;
    rest = trimmedView(rest.sliced(2));
    if (!rest.startsWith(word, Qt::CaseInsensitive))
        return false;
    if (rest.size() > word.size() && !isBlank(rest[word.size()]))
        return false;
    name = trimmedView(rest.sliced(word.size()));
    return true;
}

// A header is any comment line whose first word is "procedure" or "fragment"; a bad one is an
// error rather than a comment, so a typo cannot quietly fold one block into the one above it.
bool headerName(QStringView line, QStringView& name, bool& fragment)
{
    fragment = false;
    if (commentWord(line, u"procedure", name))
        return true;
    fragment = true;
    return commentWord(line, u"fragment", name);
}

// A fragment's name: letters, digits and "_", no group number.
QString fragmentKey(QStringView name)
{
    return name.contains(u';') ? QString() : key(name);
}
} // namespace

QString key(QStringView name)
{
    name = trimmedView(name);
    const qsizetype semicolon = name.indexOf(u';');
    const QStringView base = semicolon < 0 ? name : name.first(semicolon);
    if (base.isEmpty())
        return {};
    for (QChar c : base)
        if (!isNameChar(c))
            return {};
    int group = 1;
    if (semicolon >= 0) {
        const QStringView digits = name.sliced(semicolon + 1);
        if (digits.isEmpty() || digits.size() > 9)
            return {};
        group = 0;
        for (QChar c : digits) {
            if (c < u'0' || c > u'9')
                return {};
            group = group * 10 + (c.unicode() - u'0');
        }
    }
    QString result = base.toString().toLower();
    if (group != 1)
        result += u';' + QString::number(group);
    return result;
}

QList<LocalProcedureBlock> parse(const QString& text, const QString& fileName)
{
    QList<LocalProcedureBlock> blocks;
    qsizetype bodyStart = -1;
    qsizetype pos = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    int lineNumber = 0;
    const auto endBlock = [&](qsizetype end) {
        if (!blocks.isEmpty() && bodyStart >= 0)
            blocks.last().body = text.sliced(bodyStart, end - bodyStart);
    };
    while (pos < text.size()) {
        ++lineNumber;
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).sliced(pos, end - pos);
        QStringView name;
        bool fragment = false;
        if (headerName(line, name, fragment)) {
            const QString k = fragment ? fragmentKey(name) : key(name);
            if (k.isEmpty())
                throw TDbError(u"Malformed %1 header \"%2\" (%3, line %4)"_s
                                   .arg(fragment ? u"fragment"_s : u"procedure"_s, trimmedView(line).toString(), fileName)
                                   .arg(lineNumber));
            endBlock(pos);
            blocks.append({name.toString(), k, QString(), lineNumber, fragment});
            bodyStart = end < text.size() ? end + 1 : end;
        } else if (blocks.isEmpty()) {
            const QStringView t = trimmedView(line);
            if (!t.isEmpty() && !t.startsWith(u"--"))
                throw TDbError(u"Text before the first procedure header (%1, line %2)"_s
                                   .arg(fileName)
                                   .arg(lineNumber));
        }
        pos = end + 1;
    }
    endBlock(text.size());
    return blocks;
}

QList<LocalProcedureSegment> segments(const LocalProcedureBlock& block, const QString& fileName)
{
    QList<LocalProcedureSegment> parts;
    const QString& body = block.body;
    int lineNumber = block.line;
    qsizetype textStart = 0;
    int textLine = block.line + 1;
    qsizetype pos = 0;
    const auto endText = [&](qsizetype end) {
        if (end > textStart)
            parts.append({body.sliced(textStart, end - textStart), QString(), textLine});
    };
    while (pos < body.size()) {
        ++lineNumber;
        qsizetype end = body.indexOf(u'\n', pos);
        if (end < 0)
            end = body.size();
        QStringView name;
        if (commentWord(QStringView(body).sliced(pos, end - pos), u"use", name)) {
            const QString k = fragmentKey(name);
            if (k.isEmpty())
                throw TDbError(u"Malformed use of a fragment \"%1\" (%2, line %3)"_s
                                   .arg(trimmedView(QStringView(body).sliced(pos, end - pos)).toString(), fileName)
                                   .arg(lineNumber),
                               block.name);
            endText(pos);
            parts.append({QString(), k, lineNumber});
            textStart = end < body.size() ? end + 1 : end;
            textLine = lineNumber + 1;
        }
        pos = end + 1;
    }
    endText(body.size());
    return parts;
}
} // namespace LocalProcedureFile

// ---------------------------------------------------------------------------------------------
// SQLite helpers

namespace {

QString s_dataFolder;
QStringList s_schemaFolders;
QStringList s_procedureFolders;

std::vector<LocalProvider::FunctionRegistrar>& functionRegistrars()
{
    // Named here, not self-registered: the linker drops a static initialiser of a static library.
    static std::vector<LocalProvider::FunctionRegistrar> registrars{&LocalPasswords::registerFunctions,
                                                                     &LocalCommaList::registerFunctions};
    return registrars;
}

constexpr int progressSteps = 1000;   // VM instructions between time-out checks

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

struct Statement {
    StmtPtr stmt;
    std::vector<QString> bindNames;     // per bind index - 1, without "@", ":" or "$"
    std::vector<QString> outputNames;   // output statements: column names without "@"
    bool output = false;                // every column is named "@..."
    bool returnsRows = false;
    int line = 0;
};

struct Procedure {
    QString name;
    QString file;
    int line = 0;
    std::vector<Statement> statements;
    int resultStatement = -1;           // the last statement giving a result set
    bool readOnly = true;
};

// A failure while preparing or running SQL text, before it is put into the caller's terms.
struct SqlFailure {
    QString message;
    int line = 0;
    int code = SQLITE_ERROR;
};

QString errorText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// What can be wrong with a database file, by the message number of its text.
enum FileTrouble {
    kNoTrouble = 0,
    kEmptyFile = 2650,
    kNotADatabase = 2651,
    kDamagedFile = 2652,
    kReadOnlyFolder = 2653,
    kReadOnlyFile = 2654,
    kDiskFull = 2655,
    kLockedFile = 2656,
    kCannotOpen = 2657,
    kCannotReadOrWrite = 2658,
};

// The user's text naming the file and the cause, with SQLite's or the system's own words after
// it for support.
QString troubleText(int trouble, const QString& path, const QString& detail)
{
    QString text = MessageText(trouble).arg(QDir::toNativeSeparators(path));
    if (!detail.isEmpty())
        text += u'\n' + detail;
    return text;
}

bool isWritable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Why the file or its folder refuses writes, if it does.
int readOnlyTrouble(const QString& path)
{
    if (QFileInfo::exists(path) && !isWritable(path))
        return kReadOnlyFile;
    if (!isWritable(QFileInfo(path).absolutePath()))
        return kReadOnlyFolder;
    return kNoTrouble;
}

int systemTrouble(int error, const QString& path)
{
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return kDiskFull;
    if (error == EACCES || error == EPERM || error == EROFS)
        return readOnlyTrouble(path);
    return kNoTrouble;
}

// The trouble behind a failed SQLite call; none when the failure is not about the file (a
// refusal, a constraint, a mistake in a procedure).
int sqliteTrouble(int code, int systemError, const QString& path)
{
    int trouble = kNoTrouble;
    switch (code & 0xff) {
    case SQLITE_FULL: return kDiskFull;
    case SQLITE_BUSY: return kLockedFile;
    case SQLITE_NOTADB: return kNotADatabase;
    case SQLITE_CORRUPT: return kDamagedFile;
    case SQLITE_READONLY:
        if (code == SQLITE_READONLY_DIRECTORY)
            return kReadOnlyFolder;
        trouble = readOnlyTrouble(path);
        return trouble ? trouble : kReadOnlyFile;
    case SQLITE_CANTOPEN: case SQLITE_PERM:
        trouble = systemTrouble(systemError, path);
        if (!trouble)
            trouble = readOnlyTrouble(path);
        return trouble ? trouble : kCannotOpen;
    case SQLITE_IOERR:
        trouble = systemTrouble(systemError, path);
        return trouble ? trouble : kCannotReadOrWrite;
    default:
        return kNoTrouble;
    }
}

// The system's error behind SQLite's last failure on a file. SQLite's own note of it is lost to
// any later call, so also the write-ahead log's and the database file's last errors are asked.
int lastSystemError(sqlite3* db)
{
    int error = sqlite3_system_errno(db);
    if (error != 0)
        return error;
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log && log->pMethods
        && log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK && error != 0)
        return error;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK)
        return error;
    return 0;
}

// A failed system call on the database's file or folder, in the user's terms.
TDbError systemFailure(int error, const QString& path)
{
    const int trouble = systemTrouble(error, path);
    return TDbError(troubleText(trouble ? trouble : kCannotOpen, path, qt_error_string(error)));
}

// An existing file that is empty or no database is refused before SQLite sees it: SQLite would
// take an empty file for a new database and build one in its place.
void checkDatabaseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TDbError(troubleText(kCannotOpen, path, file.errorString()));
    const QByteArray header = file.read(16);
    if (header.isEmpty() && file.size() == 0)
        throw TDbError(troubleText(kEmptyFile, path, {}));
    if (header != QByteArray("SQLite format 3", 16))
        throw TDbError(troubleText(kNotADatabase, path, QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB))));
}

struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

const char* skipSpaceAndComments(const char* p, const char* end)
{
    while (p < end) {
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') {
            ++p;
        } else if (p + 1 < end && p[0] == '-' && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
        } else if (p + 1 < end && p[0] == '/' && p[1] == '*') {
            p += 2;
            while (p + 1 < end && !(p[0] == '*' && p[1] == '/'))
                ++p;
            p = p + 1 < end ? p + 2 : end;
        } else {
            break;
        }
    }
    return p;
}

QByteArray firstKeyword(const char* p, const char* end)
{
    QByteArray word;
    for (; p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')); ++p)
        word += char(*p & ~0x20);
    return word;
}

bool isTransactionControl(const QByteArray& keyword)
{
    return keyword == "BEGIN" || keyword == "COMMIT" || keyword == "END" || keyword == "ROLLBACK"
        || keyword == "SAVEPOINT" || keyword == "RELEASE";
}

bool isSchemaChange(const QByteArray& keyword)
{
    return keyword == "CREATE" || keyword == "DROP" || keyword == "ALTER";
}

// SQL text being prepared statement by statement, with a line count that moves forward
// with it (a seed file can hold thousands of statements).
struct SqlText {
    const char* begin;
    const char* end;
    const char* tail;
    int firstLine;
    const char* counted;
    int line;

    SqlText(const QByteArray& sql, int first)
        : begin(sql.constData()), end(begin + sql.size()), tail(begin), firstLine(first),
          counted(begin), line(first)
    {
    }
    int lineAt(const char* at)
    {
        if (at < counted) {
            counted = begin;
            line = firstLine;
        }
        for (; counted < at; ++counted)
            if (*counted == '\n')
                ++line;
        return line;
    }
};

// Prepares the statement at the text's tail and moves the tail past it. False at the end.
// With `runSchemaChanges` a CREATE/DROP/ALTER is also run, so that later statements of the
// same block can be prepared against the tables it makes (the caller rolls it back).
bool prepareNext(sqlite3* db, SqlText& text, unsigned flags, bool runSchemaChanges, Statement& out)
{
    const char* const end = text.end;
    for (;;) {
        const char* start = skipSpaceAndComments(text.tail, end);
        if (start >= end)
            return false;
        sqlite3_stmt* raw = nullptr;
        const char* next = nullptr;
        // The length counts the QByteArray's terminating NUL: without it SQLite copies the
        // whole rest of the text for every statement.
        const int rc = sqlite3_prepare_v3(db, start, int(end - start) + 1, flags, &raw, &next);
        if (rc != SQLITE_OK) {
            const int offset = sqlite3_error_offset(db);
            const char* at = offset >= 0 && offset < end - start ? start + offset : start;
            throw SqlFailure{errorText(db), text.lineAt(at), sqlite3_extended_errcode(db)};
        }
        if (!raw) {
            if (next <= start)   // an embedded NUL ends what SQLite reads
                throw SqlFailure{u"Unexpected character in SQL text"_s, text.lineAt(start)};
            text.tail = next;
            continue;
        }
        out = Statement();
        out.stmt.reset(raw);
        out.line = text.lineAt(start);
        text.tail = next;

        const QByteArray keyword = firstKeyword(start, end);
        if (isTransactionControl(keyword))
            throw SqlFailure{u"Transaction statements are not allowed: the call runs in its own transaction"_s,
                             out.line};

        const int binds = sqlite3_bind_parameter_count(raw);
        out.bindNames.reserve(size_t(binds));
        for (int i = 1; i <= binds; ++i) {
            const char* name = sqlite3_bind_parameter_name(raw, i);
            if (!name || name[0] == '?')
                throw SqlFailure{u"Parameters are bound by name: write @Name, not ?"_s, out.line};
            out.bindNames.push_back(QString::fromUtf8(name + 1));
        }

        const int columns = sqlite3_column_count(raw);
        out.returnsRows = columns > 0;
        out.output = columns > 0;
        for (int i = 0; i < columns && out.output; ++i) {
            const char* name = sqlite3_column_name(raw, i);
            if (!name || name[0] != '@')
                out.output = false;
            else
                out.outputNames.push_back(QString::fromUtf8(name + 1));
        }
        if (!out.output)
            out.outputNames.clear();

        if (runSchemaChanges && isSchemaChange(keyword)) {
            sqlite3_step(raw);
            sqlite3_reset(raw);
        }
        return true;
    }
}

void exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : errorText(db);
        sqlite3_free(message);
        throw TDbError(text, {}, sqlite3_extended_errcode(db));
    }
}

int userVersion(sqlite3* db)
{
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (!stmt || sqlite3_step(raw) != SQLITE_ROW)
        throw TDbError(errorText(db), {}, sqlite3_extended_errcode(db));
    return sqlite3_column_int(raw, 0);
}

// The first row that refers to a missing row, as "table (parent)"; empty when there is none.
QString foreignKeyViolation(sqlite3* db)
{
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA foreign_key_check", -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (!stmt)
        throw TDbError(errorText(db), {}, sqlite3_extended_errcode(db));
    if (sqlite3_step(raw) != SQLITE_ROW)
        return {};
    const auto text = [raw](int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, column)));
    };
    return u"%1 (%2)"_s.arg(text(0), text(2));
}

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TDbError(u"Cannot read %1: %2"_s.arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

QStringList sqlFiles(const QString& folder)
{
    const QDir dir(folder);
    QStringList paths;
    for (const QString& name : dir.entryList({u"*.sql"_s}, QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

void raiseError(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const unsigned char* text = argc > 0 ? sqlite3_value_text(argv[0]) : nullptr;
    if (text && *text)
        sqlite3_result_error(context, reinterpret_cast<const char*>(text), sqlite3_value_bytes(argv[0]));
    else
        sqlite3_result_error(context, "raise_error was called without a text", -1);
}

// The session functions of the procedures: begin_session(account, language) and end_session()
// for the login, session_account() (NULL before a login) and session_lang() (1 then) for the rest.
void registerSessionFunctions(sqlite3* db, std::optional<qint64>* sessionAccount, int* sessionLang)
{
    struct Slots {
        std::optional<qint64>* account;
        int* lang;
    };
    static const auto slotsOf = [](sqlite3_context* context) {
        return static_cast<Slots*>(sqlite3_user_data(context));
    };
    const auto begin = [](sqlite3_context* context, int, sqlite3_value** argv) {
        Slots* s = slotsOf(context);
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            s->account->reset();
        } else {
            *s->account = sqlite3_value_int64(argv[0]);
            *s->lang = sqlite3_value_type(argv[1]) == SQLITE_NULL ? 1 : sqlite3_value_int(argv[1]);
        }
        sqlite3_result_null(context);
    };
    const auto end = [](sqlite3_context* context, int, sqlite3_value**) {
        Slots* s = slotsOf(context);
        s->account->reset();
        *s->lang = 1;
        sqlite3_result_null(context);
    };
    const auto account = [](sqlite3_context* context, int, sqlite3_value**) {
        const Slots* s = slotsOf(context);
        if (*s->account)
            sqlite3_result_int64(context, **s->account);
        else
            sqlite3_result_null(context);
    };
    const auto language = [](sqlite3_context* context, int, sqlite3_value**) {
        sqlite3_result_int(context, *slotsOf(context)->lang);
    };
    auto* slots = new Slots{sessionAccount, sessionLang};
    const auto freeSlots = [](void* p) { delete static_cast<Slots*>(p); };
    // The first registration owns the slots and frees them when the connection closes.
    const struct {
        const char* name;
        int args;
        void (*function)(sqlite3_context*, int, sqlite3_value**);
        void (*destroy)(void*);
    } functions[] = {{"begin_session", 2, begin, freeSlots}, {"end_session", 0, end, nullptr},
                     {"session_account", 0, account, nullptr}, {"session_lang", 0, language, nullptr}};
    for (const auto& f : functions)
        if (sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8, slots, f.function, nullptr, nullptr,
                                       f.destroy) != SQLITE_OK)
            throw TDbError(errorText(db), {}, sqlite3_extended_errcode(db));
}

// Resets a statement and drops its bound values (they may hold a password) when a step ends.
struct ResetGuard {
    sqlite3_stmt* stmt;
    ~ResetGuard() { release(); }
    void release()
    {
        if (!stmt)
            return;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        stmt = nullptr;
    }
};

bool isOutputDirection(TParameterDirection direction)
{
    return direction == pdOutput || direction == pdInputOutput || direction == pdReturnValue;
}

void bindValue(sqlite3_stmt* stmt, int index, const DbParam& param)
{
    QVariant value = param.value;
    if (!value.isNull() && param.type != ftUnknown)
        value = convertValue(value, param.type, param.name);
    if (!value.isValid() || value.isNull() || isEmptyDate(value)) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
    case QMetaType::Double: case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime:
        value = DbDateTime::format(DbDateTime::fromDateTime(value.toDateTime()));
        break;
    case QMetaType::QDate:
        value = DbDateTime::format(DbDateTime::fromDate(value.toDate()));
        break;
    case QMetaType::QTime:
        value = value.toTime().toString(u"HH:mm:ss"_s);
        break;
    default:
        break;
    }
    const QByteArray utf8 = value.toString().toUtf8();
    sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

QVariant columnVariant(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: {
        const qlonglong v = sqlite3_column_int64(stmt, column);
        return v >= INT_MIN && v <= INT_MAX ? QVariant(int(v)) : QVariant(v);
    }
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    case SQLITE_BLOB: {
        const char* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return QByteArray(data ? data : "", sqlite3_column_bytes(stmt, column));
    }
    default:
        return {};
    }
}

// The field type of a declared column type, SQL Server names included.
std::pair<TFieldType, int> typeOfDeclared(const char* declared)
{
    QByteArray text = QByteArray(declared).trimmed().toUpper();
    int size = 0;
    const qsizetype paren = text.indexOf('(');
    if (paren >= 0) {
        const qsizetype close = text.indexOf(')', paren);
        size = text.mid(paren + 1, close < 0 ? -1 : close - paren - 1).trimmed().toInt();
        text = text.left(paren).trimmed();
    }
    static const std::map<QByteArray, TFieldType> types = {
        {"INTEGER", ftInteger}, {"INT", ftInteger}, {"SMALLINT", ftInteger}, {"TINYINT", ftInteger},
        {"BIGINT", ftLargeint},
        {"REAL", ftFloat}, {"FLOAT", ftFloat}, {"DOUBLE", ftFloat}, {"DOUBLE PRECISION", ftFloat},
        {"MONEY", ftFloat}, {"SMALLMONEY", ftFloat}, {"NUMERIC", ftFloat}, {"DECIMAL", ftFloat},
        {"DATETIME", ftDateTime}, {"DATETIME2", ftDateTime}, {"DATE", ftDateTime},
        {"SMALLDATETIME", ftDateTime},
        {"BIT", ftBoolean}, {"BOOLEAN", ftBoolean}, {"BOOL", ftBoolean},
        {"BLOB", ftBlob}, {"IMAGE", ftBlob}, {"VARBINARY", ftBlob}, {"BINARY", ftBlob},
    };
    const auto it = types.find(text);
    if (it == types.end())
        return {ftWideString, size};   // TEXT, VARCHAR(n), NVARCHAR(n), CHAR(n) and the unknown
    return {it->second, it->second == ftWideString ? size : 0};
}

// One result column on its way into the store.
struct ColumnPlan {
    QString name;
    int target = -1;       // column in the store being filled; -1 until a value decides its type
    bool added = false;    // a column the caller's store did not have
    bool undecided = false;   // no declared type and only nulls so far: the first value types it
    bool widen = false;    // an added integer column met a value beyond 32 bits
    StorageKind kind = StorageKind::Text;
};

bool parseBool(const char* text, int length, bool& value)
{
    const QByteArray t = QByteArray::fromRawData(text, length).trimmed();
    if (t == "1" || t.compare("true", Qt::CaseInsensitive) == 0)
        value = true;
    else if (t == "0" || t.compare("false", Qt::CaseInsensitive) == 0)
        value = false;
    else
        return false;
    return true;
}

// Stores one non-null cell converted to the column's kind. A value that does not convert
// (text in a number column, a non-date in a date column) is left null: SQLite lets any value
// into any column, and one odd cell must not make the whole list unreadable.
// `value` comes from sqlite3_column_value: the connection runs without a mutex, so it may be
// read directly, which spares the per-call checks of the sqlite3_column_* functions.
inline void writeCell(RecordStore& store, ColumnPlan& plan, sqlite3_value* value, int type, int row)
{
    const int c = plan.target;
    const auto text = [value] { return reinterpret_cast<const char*>(sqlite3_value_text(value)); };
    switch (plan.kind) {
    case StorageKind::Text: {
        const char* t = text();
        store.setTextUtf8(c, row, t, sqlite3_value_bytes(value));
        return;
    }
    case StorageKind::Int:
        if (type == SQLITE_INTEGER) {
            const int64_t v = sqlite3_value_int64(value);
            if (v < INT_MIN || v > INT_MAX)
                plan.widen = true;
            store.setInt(c, row, v);
        } else if (type == SQLITE_FLOAT) {
            const double d = sqlite3_value_double(value);
            if (d == std::trunc(d) && std::fabs(d) < 9.2e18)
                store.setInt(c, row, int64_t(d));
        } else if (type == SQLITE_TEXT) {
            bool ok = false;
            const char* t = text();
            const qlonglong v = QByteArray::fromRawData(t, sqlite3_value_bytes(value)).trimmed().toLongLong(&ok);
            if (ok) {
                if (v < INT_MIN || v > INT_MAX)
                    plan.widen = true;
                store.setInt(c, row, v);
            }
        }
        return;
    case StorageKind::Float:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            store.setFloat(c, row, sqlite3_value_double(value));
        } else if (type == SQLITE_TEXT) {
            bool ok = false;
            const char* t = text();
            const double v = QByteArray::fromRawData(t, sqlite3_value_bytes(value)).toDouble(&ok);
            if (ok)
                store.setFloat(c, row, v);
        }
        return;
    case StorageKind::Bool:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            store.setInt(c, row, sqlite3_value_double(value) != 0);
        } else if (type == SQLITE_TEXT) {
            bool v;
            const char* t = text();
            if (parseBool(t, sqlite3_value_bytes(value), v))
                store.setInt(c, row, v);
        }
        return;
    case StorageKind::DateTime:
        if (type == SQLITE_TEXT) {
            int64_t msecs;
            const char* t = text();
            if (DbDateTime::parse(t, sqlite3_value_bytes(value), msecs))
                store.setInt(c, row, msecs);
        }
        return;
    case StorageKind::Blob: {
        const char* data = static_cast<const char*>(sqlite3_value_blob(value));
        store.setBlob(c, row, QByteArray(data ? data : "", sqlite3_value_bytes(value)));
        return;
    }
    }
}

// Copies every row of `from` to the end of `to`; map[c] is the column of `from` for column c
// of `to`, or -1.
void appendRows(const RecordStore& from, RecordStore& to, const std::vector<int>& map)
{
    to.reserve(to.rowCount() + from.rowCount());
    for (int r = 0; r < from.rowCount(); ++r) {
        const int row = to.appendRow();
        for (int c = 0; c < int(map.size()); ++c) {
            const int f = map[size_t(c)];
            if (f < 0 || from.isNull(f, r))
                continue;
            const StorageKind kind = storageKindOf(to.columnInfo(c).type);
            if (kind != storageKindOf(from.columnInfo(f).type)) {
                to.setValue(c, row, from.value(f, r));
                continue;
            }
            switch (kind) {
            case StorageKind::Int: case StorageKind::Bool: case StorageKind::DateTime:
                to.setInt(c, row, from.intAt(f, r)); break;
            case StorageKind::Float: to.setFloat(c, row, from.floatAt(f, r)); break;
            case StorageKind::Text: to.setText(c, row, from.textAt(f, r)); break;
            case StorageKind::Blob: to.setBlob(c, row, from.blobAt(f, r)); break;
            }
        }
    }
}

// The type a column without a declared one takes from its first value.
TFieldType typeOfValue(sqlite3_value* value, int type)
{
    if (type == SQLITE_INTEGER) {
        const int64_t v = sqlite3_value_int64(value);
        return v < INT_MIN || v > INT_MAX ? ftLargeint : ftInteger;
    }
    if (type == SQLITE_FLOAT)
        return ftFloat;
    if (type == SQLITE_BLOB)
        return ftBlob;
    return ftWideString;
}

// Rows read from one result set. The first ones are kept apart from the caller's store until
// the call commits or, for a list read in batches, until its first batch is in; later batches
// go straight into the caller's store.
struct ResultRows {
    RecordStore rows;
    std::vector<ColumnPlan> plans;
    int existing = 0;   // leading columns copied from the caller's store

    // The columns of the statement, shaped by the caller's store.
    void setUp(sqlite3_stmt* stmt, const RecordStore& shape)
    {
        for (int c = 0; c < shape.columnCount(); ++c) {
            const RecordStore::ColumnInfo& info = shape.columnInfo(c);
            rows.addColumn(info.name, info.type, info.size);
        }
        existing = shape.columnCount();
        const int columns = sqlite3_column_count(stmt);
        plans.resize(size_t(columns));
        QStringList seen;
        for (int i = 0; i < columns; ++i) {
            ColumnPlan& plan = plans[size_t(i)];
            const QString base = QString::fromUtf8(sqlite3_column_name(stmt, i));
            plan.name = base;
            for (int n = 1; seen.contains(plan.name, Qt::CaseInsensitive); ++n)
                plan.name = base + u'_' + QString::number(n);
            seen.append(plan.name);
            const int column = rows.columnIndex(plan.name);
            if (column >= 0 && column < existing) {
                plan.target = column;
            } else if (const char* declared = sqlite3_column_decltype(stmt, i)) {
                const auto [type, size] = typeOfDeclared(declared);
                plan.target = rows.addColumn(plan.name, type, size);
                plan.added = true;
            } else {
                plan.added = true;
                plan.undecided = true;
                continue;
            }
            plan.kind = storageKindOf(rows.columnInfo(plan.target).type);
        }
    }

    // Steps up to `limit` rows (every row for 0) into `into`: the scratch store `rows` at
    // first, the caller's store once delivered. Gives the last step's code: SQLITE_ROW when
    // it stopped at the limit.
    int read(sqlite3_stmt* stmt, RecordStore& into, int limit)
    {
        const int columns = int(plans.size());
        ColumnPlan* const plan = plans.data();
        int rc = SQLITE_ROW;
        for (int n = 0; limit == 0 || n < limit; ++n) {
            if ((rc = sqlite3_step(stmt)) != SQLITE_ROW)
                break;
            const int row = into.appendRow();
            for (int i = 0; i < columns; ++i) {
                sqlite3_value* value = sqlite3_column_value(stmt, i);
                const int type = sqlite3_value_type(value);
                if (type == SQLITE_NULL)
                    continue;
                if (plan[i].undecided) {
                    const TFieldType fieldType = typeOfValue(value, type);
                    if (plan[i].target < 0)
                        plan[i].target = into.addColumn(plan[i].name, fieldType);
                    else   // null in every row so far: nothing to convert
                        into.retypeColumn(plan[i].target, fieldType, 0);
                    plan[i].kind = storageKindOf(fieldType);
                    plan[i].undecided = false;
                }
                writeCell(into, plan[i], value, type, row);
            }
        }
        widen(into);
        return rc;
    }

    // After the first rows: a column with no value yet is text until one comes.
    void settle()
    {
        for (ColumnPlan& p : plans) {
            if (p.target < 0) {
                p.target = rows.addColumn(p.name, ftWideString);
                p.kind = StorageKind::Text;
            }
        }
    }

    // Only an added integer column grows to 64 bits; a declared one keeps its type.
    void widen(RecordStore& store)
    {
        for (ColumnPlan& p : plans) {
            if (p.widen && p.added && p.target >= 0 && store.columnInfo(p.target).type == ftInteger)
                store.retypeColumn(p.target, ftLargeint, 0);
            p.widen = false;
        }
    }

    // A column the caller's store declared that the result set does not have, if any.
    QString missingColumn() const
    {
        for (int c = 0; c < existing; ++c)
            if (std::none_of(plans.begin(), plans.end(), [c](const ColumnPlan& p) { return !p.added && p.target == c; }))
                return rows.columnInfo(c).name;
        return {};
    }

    // Moves the rows into `result`: whole when the store was empty and its layout matches,
    // otherwise column by column. The columns then point into `result`.
    void deliver(RecordStore& result)
    {
        bool inOrder = result.rowCount() == 0;
        int expected = existing;
        for (const ColumnPlan& plan : plans)
            if (plan.added && plan.target != expected++)
                inOrder = false;
        if (inOrder) {
            result = std::move(rows);
            return;
        }
        std::vector<int> map(size_t(result.columnCount()), -1);
        for (int c = 0; c < existing; ++c)
            map[size_t(c)] = c;
        for (ColumnPlan& plan : plans) {
            if (!plan.added)
                continue;
            const RecordStore::ColumnInfo& info = rows.columnInfo(plan.target);
            map.push_back(plan.target);
            plan.target = result.addColumn(plan.name, info.type, info.size);
        }
        appendRows(rows, result, map);
        rows = RecordStore();
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------

struct LocalProvider::Impl {
    sqlite3* db = nullptr;
    QString path;
    int version = 0;
    bool inTransaction = false;
    std::unordered_map<QString, std::unique_ptr<Procedure>> procedures;
    StmtPtr beginDeferred, beginImmediate, commit, rollback, savepoint, release, rollbackTo;
    QDeadlineTimer deadline;
    bool timedOut = false;
    struct Pending;
    Pending* pending = nullptr;   // a list still being read: nothing else may run meanwhile
    // The account the login procedure let in on this connection, and its language: what the
    // procedures that name a row by its key alone check the row against.
    std::optional<qint64> sessionAccount;
    int sessionLang = 1;

    ~Impl() { close(); }

    void close();
    void closeDatabase()
    {
        procedures.clear();
        for (StmtPtr* s : {&beginDeferred, &beginImmediate, &commit, &rollback, &savepoint, &release, &rollbackTo})
            s->reset();
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
        inTransaction = false;
        version = 0;
    }

    TDbError failure(int rc, const QString& what) const
    {
        if ((rc & 0xff) == SQLITE_INTERRUPT && timedOut)
            return TDbError(u"Query timeout expired"_s, what, rc);
        return inFileTerms(TDbError(errorText(db), what, sqlite3_extended_errcode(db)));
    }

    // A failure about the database file itself (full disk, read-only, locked, damaged) in the
    // user's terms, naming the file; any other failure as it is.
    TDbError inFileTerms(const TDbError& error) const
    {
        const int trouble = sqliteTrouble(error.code(), db ? lastSystemError(db) : 0, path);
        if (!trouble)
            return error;
        return TDbError(troubleText(trouble, path, error.text()), error.procedure(), error.code());
    }

    StmtPtr prepareControl(const char* sql)
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK)
            throw TDbError(errorText(db), {}, sqlite3_extended_errcode(db));
        return StmtPtr(raw);
    }

    int runControl(const StmtPtr& stmt)
    {
        const int rc = sqlite3_step(stmt.get());
        sqlite3_reset(stmt.get());
        return rc;
    }

    void control(const StmtPtr& stmt, const QString& what = {})
    {
        const int rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_DONE) {
            TDbError error = failure(rc, what);
            sqlite3_reset(stmt.get());
            throw error;
        }
        sqlite3_reset(stmt.get());
    }

    static int onProgress(void* data)
    {
        auto* d = static_cast<Impl*>(data);
        if (!d->deadline.hasExpired())
            return 0;
        d->timedOut = true;
        return 1;
    }

    // A command's time-out, for as long as its statements run.
    struct TimeoutGuard {
        Impl* d;
        TimeoutGuard(Impl* impl, qint64 msecs) : d(impl)
        {
            d->timedOut = false;
            if (msecs > 0) {
                d->deadline.setRemainingTime(msecs);
                sqlite3_progress_handler(d->db, progressSteps, onProgress, d);
            }
        }
        ~TimeoutGuard() { sqlite3_progress_handler(d->db, 0, nullptr, nullptr); }
    };

    void refuseWhilePending(const QString& what) const
    {
        if (pending)
            throw TDbError(u"A list is still being read on this connection"_s, what);
    }

    void connect(const QString& file, int timeoutSeconds, bool creating);
    void create(const QString& file, int timeoutSeconds);
    void checkStructure();
    void applyMigrations();
    void loadProcedures();
    bool run(Procedure* procedure, const QByteArray* text, const QString& what,
             QList<DbParam>& params, RecordStore* result, int timeoutSeconds, int firstRows,
             std::unique_ptr<DbPendingRows>* pendingRows);
    void startCall(bool readOnly, const QString& what);
    void endCall(const QString& what);
    void undoCall();
};

// The rest of a list whose first rows were delivered: its statement keeps stepping inside the
// call's read transaction, which ends when the last row is read or the rest is dropped.
struct LocalProvider::Impl::Pending final : DbPendingRows {
    Impl* d;
    sqlite3_stmt* stmt;
    Statement ownStatement;        // a text command's statement lives here
    std::unique_ptr<ResultRows> rows;
    QString what;
    qint64 budgetMs;               // the command's time-out left; 0 for none
    bool finished = false;

    Pending(Impl* impl, sqlite3_stmt* statement, std::unique_ptr<ResultRows> columns, QString name,
            qint64 msecs)
        : d(impl), stmt(statement), rows(std::move(columns)), what(std::move(name)), budgetMs(msecs)
    {
        d->pending = this;
    }

    ~Pending() override
    {
        if (!finished && d) {
            end();
            d->undoCall();
        }
    }

    void end()
    {
        finished = true;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (d)
            d->pending = nullptr;
    }

    bool fetch(RecordStore& store, int limit) override
    {
        if (finished)
            return true;
        if (!d) {
            finished = true;
            throw TDbError(u"The connection closed before the list was read to its end"_s, what);
        }
        int rc;
        {
            QElapsedTimer spent;
            spent.start();
            const TimeoutGuard timeout(d, budgetMs > 0 ? std::max<qint64>(budgetMs, 1) : 0);
            try {
                rc = rows->read(stmt, store, limit);
            } catch (const TDbError& e) {   // a column that could not take its first value
                end();
                d->undoCall();
                throw TDbError(e.text(), what, e.code());
            }
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                const TDbError error = d->failure(rc, what);
                end();
                d->undoCall();
                throw error;
            }
            if (budgetMs > 0)
                budgetMs = std::max<qint64>(1, budgetMs - spent.elapsed());
        }
        if (rc == SQLITE_ROW)
            return false;
        end();
        d->endCall(what);
        return true;
    }
};

void LocalProvider::Impl::close()
{
    if (pending)
        pending->d = nullptr;   // its statement goes with the database; it can only fail now
    pending = nullptr;
    closeDatabase();
}

void LocalProvider::Impl::applyMigrations()
{
    std::map<int, QString> files;
    for (const QString& folder : LocalProvider::schemaFolders()) {
        for (const QString& file : sqlFiles(folder)) {
            const QString name = QFileInfo(file).fileName();
            qsizetype digits = 0;
            while (digits < name.size() && name[digits].isDigit() && name[digits].unicode() < 128)
                ++digits;
            if (digits == 0)
                continue;
            bool ok = false;
            const int number = name.first(digits).toInt(&ok);
            if (!ok || number <= 0)
                throw TDbError(u"Migration %1 needs a number from 1 to %2"_s.arg(file).arg(INT_MAX));
            const auto [it, inserted] = files.emplace(number, file);
            if (!inserted)
                throw TDbError(u"Migrations %1 and %2 have the same number %3"_s
                                   .arg(it->second, file)
                                   .arg(number));
        }
    }
    version = userVersion(db);
    // A migration may rebuild a table the way SQLite prescribes: with the foreign keys off, so
    // that dropping the old table deletes no rows that refer to it, and checked before it commits.
    exec(db, "PRAGMA foreign_keys = OFF");
    struct KeysBackOn {
        sqlite3* db;
        ~KeysBackOn() { sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr); }
    } keysBackOn{db};
    for (const auto& [number, file] : files) {
        if (number <= version)
            continue;
        const QByteArray sql = readTextFile(file).toUtf8();
        exec(db, "BEGIN IMMEDIATE");
        try {
            // Read again under the write lock: another program may have upgraded meanwhile.
            version = userVersion(db);
            if (number > version) {
                SqlText text(sql, 1);
                Statement st;
                try {
                    while (prepareNext(db, text, 0, false, st)) {
                        int rc;
                        while ((rc = sqlite3_step(st.stmt.get())) == SQLITE_ROW) {
                        }
                        if (rc != SQLITE_DONE)
                            throw SqlFailure{errorText(db), st.line, sqlite3_extended_errcode(db)};
                        st.stmt.reset();
                    }
                } catch (const SqlFailure& f) {
                    throw TDbError(u"Migration %1 failed at line %2: %3"_s.arg(file).arg(f.line).arg(f.message),
                                   {}, f.code);
                }
                st.stmt.reset();
                if (const QString broken = foreignKeyViolation(db); !broken.isEmpty())
                    throw TDbError(u"Migration %1 leaves rows that refer to nothing: %2"_s.arg(file, broken));
                // user_version takes no bound value; the number is an int parsed from the file name.
                exec(db, QByteArray("PRAGMA user_version = " + QByteArray::number(number)).constData());
            }
            exec(db, "COMMIT");
        } catch (...) {
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        version = std::max(version, number);
    }
}

void LocalProvider::Impl::loadProcedures()
{
    struct Source {
        LocalProcedureBlock block;
        QString file;
    };
    std::vector<Source> blocks;
    std::unordered_map<QString, const Source*> fragments;
    for (const QString& folder : LocalProvider::procedureFolders())
        for (const QString& file : sqlFiles(folder))
            for (LocalProcedureBlock& block : LocalProcedureFile::parse(readTextFile(file), file))
                blocks.push_back({std::move(block), file});
    for (const Source& source : blocks) {
        if (!source.block.fragment)
            continue;
        const Source*& slot = fragments[source.block.key];
        if (slot)
            throw TDbError(u"Fragment %1 is defined twice: %2 line %3 and %4 line %5"_s
                               .arg(source.block.name, slot->file)
                               .arg(slot->block.line)
                               .arg(source.file)
                               .arg(source.block.line),
                           source.block.name);
        slot = &source;
    }

    std::unordered_map<QString, std::unique_ptr<Procedure>> loaded;
    for (const Source& source : blocks) {
        const LocalProcedureBlock& block = source.block;
        const QString& file = source.file;
        if (block.fragment) {
            for (const LocalProcedureSegment& part : LocalProcedureFile::segments(block, file))
                if (!part.use.isEmpty())
                    throw TDbError(u"A fragment cannot use another fragment (%1, line %2)"_s.arg(file).arg(part.line),
                                   block.name);
            continue;
        }
        auto& slot = loaded[block.key];
        if (slot)
            throw TDbError(u"Procedure %1 is defined twice: %2 line %3 and %4 line %5"_s
                               .arg(block.name, slot->file)
                               .arg(slot->line)
                               .arg(file)
                               .arg(block.line),
                           block.name);
        slot = std::make_unique<Procedure>();
        Procedure& proc = *slot;
        proc.name = block.name;
        proc.file = file;
        proc.line = block.line;

        // Prepared inside a savepoint that is rolled back, so that a block's own
        // CREATE TEMP TABLE is seen by its later statements and then undone. A used
        // fragment's statements are prepared in their place, from the fragment's text.
        exec(db, "SAVEPOINT vorn_check");
        const auto prepare = [&](const QString& text, int line, const QString& where) {
            const QByteArray sql = text.toUtf8();
            SqlText statements(sql, line);
            try {
                Statement st;
                while (prepareNext(db, statements, SQLITE_PREPARE_PERSISTENT, true, st))
                    proc.statements.push_back(std::move(st));
            } catch (const SqlFailure& f) {
                sqlite3_exec(db, "ROLLBACK TO vorn_check; RELEASE vorn_check", nullptr, nullptr, nullptr);
                throw TDbError(u"%1 (%2, line %3)"_s.arg(f.message, where).arg(f.line), block.name, f.code);
            }
        };
        for (const LocalProcedureSegment& part : LocalProcedureFile::segments(block, file)) {
            if (part.use.isEmpty()) {
                prepare(part.text, part.line, file);
                continue;
            }
            const auto fragment = fragments.find(part.use);
            if (fragment == fragments.end()) {
                sqlite3_exec(db, "ROLLBACK TO vorn_check; RELEASE vorn_check", nullptr, nullptr, nullptr);
                throw TDbError(u"No fragment %1 to use (%2, line %3)"_s.arg(part.use, file).arg(part.line),
                               block.name);
            }
            const Source& used = *fragment->second;
            prepare(used.block.body, used.block.line + 1, used.file + u" fragment "_s + used.block.name);
        }
        exec(db, "ROLLBACK TO vorn_check; RELEASE vorn_check");
        if (proc.statements.empty())
            throw TDbError(u"The procedure has no statements (%1, line %2)"_s.arg(file).arg(block.line),
                           block.name);
        for (size_t i = 0; i < proc.statements.size(); ++i) {
            const Statement& st = proc.statements[i];
            if (st.returnsRows && !st.output)
                proc.resultStatement = int(i);
            if (!sqlite3_stmt_readonly(st.stmt.get()))
                proc.readOnly = false;
        }
    }
    procedures = std::move(loaded);
}

void LocalProvider::Impl::startCall(bool readOnly, const QString& what)
{
    if (inTransaction)
        control(savepoint, what);
    else
        control(readOnly ? beginDeferred : beginImmediate, what);
}

void LocalProvider::Impl::endCall(const QString& what)
{
    if (inTransaction) {
        control(release, what);
        return;
    }
    const int rc = sqlite3_step(commit.get());
    if (rc != SQLITE_DONE) {
        TDbError error = failure(rc, what);
        sqlite3_reset(commit.get());
        undoCall();
        throw error;
    }
    sqlite3_reset(commit.get());
}

void LocalProvider::Impl::undoCall()
{
    // Some errors (an interrupt, a full disk) end the whole transaction by themselves.
    if (sqlite3_get_autocommit(db))
        return;
    if (inTransaction) {
        runControl(rollbackTo);
        runControl(release);
    } else {
        runControl(rollback);
    }
}

bool LocalProvider::Impl::run(Procedure* procedure, const QByteArray* text, const QString& what,
                              QList<DbParam>& params, RecordStore* result, int timeoutSeconds,
                              int firstRows, std::unique_ptr<DbPendingRows>* pendingRows)
{
    if (inTransaction && sqlite3_get_autocommit(db))
        throw TDbError(u"The transaction was ended by an earlier error; roll it back first"_s, what);

    // As on the server: an output-only parameter starts null inside the procedure.
    for (DbParam& p : params)
        if (p.direction == pdOutput || p.direction == pdReturnValue)
            p.value = QVariant();
    std::vector<QStringView> keys;
    keys.reserve(size_t(params.size()));
    for (const DbParam& p : params)
        keys.push_back(p.name.startsWith(u'@') ? QStringView(p.name).sliced(1) : QStringView(p.name));
    const auto findParam = [&](QStringView name, bool outputOnly) {
        for (size_t i = 0; i < keys.size(); ++i)
            if ((!outputOnly || isOutputDirection(params[qsizetype(i)].direction))
                && keys[i].compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };

    // Text commands are prepared one statement at a time, so that a statement can use a table
    // an earlier one created.
    Statement textStatement;
    std::optional<SqlText> sqlText;
    bool readOnly = procedure ? procedure->readOnly : false;
    bool havePrepared = false;
    if (text) {
        sqlText.emplace(*text, 1);
        try {
            havePrepared = prepareNext(db, *sqlText, 0, false, textStatement);
        } catch (const SqlFailure& f) {
            throw inFileTerms(TDbError(f.message, what, f.code));
        }
        readOnly = havePrepared && sqlite3_stmt_readonly(textStatement.stmt.get())
            && skipSpaceAndComments(sqlText->tail, sqlText->end) >= sqlText->end;
    }

    const TimeoutGuard timeout(this, qint64(std::max(timeoutSeconds, 0)) * 1000);
    // A list may be read in batches only when nothing after its rows can still change them:
    // a read-only call whose last statement gives them, outside a transaction.
    const bool batches = pendingRows && result && firstRows > 0 && readOnly && !inTransaction
        && (!procedure || procedure->resultStatement == int(procedure->statements.size()) - 1);

    startCall(readOnly, what);
    std::unique_ptr<ResultRows> rows;
    ResetGuard stepping{nullptr};   // the list's statement, when it stopped after its first batch
    bool returnSet = false;
    bool gaveResult = false;
    QString refusal;
    bool refusalReceived = false;
    try {
        for (size_t index = 0;; ++index) {
            Statement* st;
            if (procedure) {
                if (index >= procedure->statements.size())
                    break;
                st = &procedure->statements[index];
            } else {
                if (index > 0) {
                    try {
                        if (!prepareNext(db, *sqlText, 0, false, textStatement))
                            break;
                    } catch (const SqlFailure& f) {
                        throw inFileTerms(TDbError(f.message, what, f.code));
                    }
                } else if (!havePrepared) {
                    break;
                }
                st = &textStatement;
            }
            sqlite3_stmt* stmt = st->stmt.get();
            ResetGuard reset{stmt};

            for (size_t b = 0; b < st->bindNames.size(); ++b) {
                const int p = findParam(st->bindNames[b], false);
                if (p < 0)
                    sqlite3_bind_null(stmt, int(b) + 1);
                else
                    bindValue(stmt, int(b) + 1, params[p]);
            }

            if (st->output) {
                const int rc = sqlite3_step(stmt);
                if (rc == SQLITE_ROW) {
                    for (size_t c = 0; c < st->outputNames.size(); ++c) {
                        const QString& name = st->outputNames[c];
                        int p = findParam(name, true);
                        if (p < 0 && name.compare(u"RETURN_VALUE"_s, Qt::CaseInsensitive) == 0)
                            for (qsizetype i = 0; i < params.size() && p < 0; ++i)
                                if (params[i].direction == pdReturnValue)
                                    p = int(i);
                        const QVariant value = columnVariant(stmt, int(c));
                        if (p >= 0) {
                            DbParam& param = params[p];
                            param.value = param.type == ftUnknown ? value : convertValue(value, param.type, param.name);
                            if (param.direction == pdReturnValue)
                                returnSet = true;
                        }
                        if (name.compare(u"PError"_s, Qt::CaseInsensitive) == 0 && !value.isNull()
                            && !value.toString().isEmpty()) {
                            refusal = value.toString();
                            refusalReceived = p >= 0;
                        }
                    }
                } else if (rc != SQLITE_DONE) {
                    throw failure(rc, what);
                }
                if (!refusal.isEmpty())
                    break;
            } else if (result && st->returnsRows
                       && (!procedure || int(index) == procedure->resultStatement)) {
                rows = std::make_unique<ResultRows>();
                gaveResult = true;
                rows->setUp(stmt, *result);
                const int rc = rows->read(stmt, rows->rows, batches ? firstRows : 0);
                rows->settle();
                if (rc == SQLITE_ROW) {   // more rows to come: the statement keeps its place
                    stepping.stmt = stmt;
                    reset.stmt = nullptr;
                    break;
                }
                if (rc != SQLITE_DONE)
                    throw failure(rc, what);
            } else {
                if (st->returnsRows && (!procedure || int(index) == procedure->resultStatement))
                    gaveResult = true;
                int rc;
                while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                }
                if (rc != SQLITE_DONE)
                    throw failure(rc, what);
            }
        }
        // As ADO does on open: a declared field needs its column.
        if (rows && refusal.isEmpty()) {
            const QString missing = rows->missingColumn();
            if (!missing.isEmpty())
                throw TDbError(u"Field '%1' not found"_s.arg(missing), what);
        }
        // A list read in batches keeps its call open until its last row.
        if (!stepping.stmt) {
            if (refusal.isEmpty())
                endCall(what);
            else
                undoCall();
        }
    } catch (const TDbError& e) {
        stepping.release();
        undoCall();
        if (e.procedure().isEmpty())
            throw TDbError(e.text(), what, e.code());
        throw;
    } catch (...) {
        stepping.release();
        undoCall();
        throw;
    }

    if (!returnSet)
        for (DbParam& p : params)
            if (p.direction == pdReturnValue)
                p.value = 0;
    if (!refusal.isEmpty()) {
        if (!refusalReceived)   // no parameter to carry it: the caller would never see it
            throw TDbError(refusal, what);
        return false;
    }
    if (stepping.stmt) {
        // From here the rest owns the open call: it ends it however this goes.
        const qint64 left = timeoutSeconds > 0 ? std::max<qint64>(1, deadline.remainingTime()) : 0;
        auto rest = std::make_unique<Pending>(this, stepping.stmt, std::move(rows), what, left);
        stepping.stmt = nullptr;
        if (!procedure)
            rest->ownStatement = std::move(textStatement);
        rest->rows->deliver(*result);
        rest->params = params;
        *pendingRows = std::move(rest);
        return gaveResult;
    }
    if (rows && result)
        rows->deliver(*result);
    return gaveResult;
}

// ---------------------------------------------------------------------------------------------

LocalProvider::LocalProvider() : d(std::make_unique<Impl>()) {}

LocalProvider::~LocalProvider() = default;

QString LocalProvider::name() const
{
    return u"local"_s;
}

void LocalProvider::setDataFolder(const QString& folder)
{
    s_dataFolder = folder;
}

QString LocalProvider::dataFolder()
{
    if (!s_dataFolder.isEmpty())
        return s_dataFolder;
    const QString env = qEnvironmentVariable("VORN_DATA_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void LocalProvider::registerFunctions(FunctionRegistrar registrar)
{
    functionRegistrars().push_back(std::move(registrar));
}

void LocalProvider::setSourceFolders(const QStringList& schemaFolders, const QStringList& procedureFolders)
{
    s_schemaFolders = schemaFolders;
    s_procedureFolders = procedureFolders;
}

QStringList LocalProvider::schemaFolders()
{
    if (!s_schemaFolders.isEmpty())
        return s_schemaFolders;
    return {u":/local_server/schema/"_s, u":/local_server/seed/"_s};
}

QStringList LocalProvider::procedureFolders()
{
    if (!s_procedureFolders.isEmpty())
        return s_procedureFolders;
    return {u":/local_server/procedures/"_s};
}

QString LocalProvider::databasePath(const ConnectionString& settings)
{
    const QString file = settings.value(u"Local File"_s).trimmed();
    if (!file.isEmpty())
        return file;
    QString catalog = settings.value(u"Initial Catalog"_s).trimmed();
    if (catalog.isEmpty())
        catalog = u"Vorn"_s;
    if (catalog.contains(u'/') || catalog.contains(u'\\') || catalog.startsWith(u'.'))
        throw TDbError(u"Initial Catalog '%1' is not a valid database name"_s.arg(catalog));
    return QDir(dataFolder()).filePath(catalog + u".sqlite"_s);
}

void LocalProvider::Impl::connect(const QString& file, int timeoutSeconds, bool creating)
{
    // One connection is used by one thread at a time: SQLite's own mutex is not needed. Never
    // SQLITE_OPEN_CREATE: a missing database is built by create(), not left empty here.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr) != SQLITE_OK) {
        if (!db)
            throw TDbError(u"out of memory"_s);
        throw TDbError(errorText(db), {}, sqlite3_extended_errcode(db));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, timeoutSeconds > 0 ? timeoutSeconds * 1000 : INT_MAX);
    exec(db, "PRAGMA foreign_keys = ON");
    // A database being built is thrown away whole when building fails, so it needs no journal;
    // the one in place keeps its writes in the write-ahead log.
    exec(db, creating ? "PRAGMA journal_mode = OFF" : "PRAGMA journal_mode = WAL");
    if (creating)
        exec(db, "PRAGMA synchronous = OFF");
    if (sqlite3_create_function_v2(db, "raise_error", 1, SQLITE_UTF8, nullptr, raiseError,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
        throw TDbError(errorText(db), {}, sqlite3_extended_errcode(db));
    sessionAccount.reset();
    sessionLang = 1;
    registerSessionFunctions(db, &sessionAccount, &sessionLang);
    for (const FunctionRegistrar& registrar : functionRegistrars())
        registrar(db);
    beginDeferred = prepareControl("BEGIN");
    beginImmediate = prepareControl("BEGIN IMMEDIATE");
    commit = prepareControl("COMMIT");
    rollback = prepareControl("ROLLBACK");
    savepoint = prepareControl("SAVEPOINT vorn_call");
    release = prepareControl("RELEASE vorn_call");
    rollbackTo = prepareControl("ROLLBACK TO vorn_call");
}

// A new database is built beside its place and moved in only once its schema and catalogue are
// complete, so a full disk or a killed program leaves no half database where the program
// looks. One program builds at a time; another waits and then finds the database made.
void LocalProvider::Impl::create(const QString& file, int timeoutSeconds)
{
    const QByteArray target = QFile::encodeName(file);
    const QByteArray building = target + ".creating";
    for (;;) {
        FileDescriptor lock{::open(building.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)};
        if (lock.fd < 0)
            throw systemFailure(errno, file);
        while (::flock(lock.fd, LOCK_EX) != 0)
            if (errno != EINTR)
                throw systemFailure(errno, file);
        // The builder before us may have moved or removed the file we waited on.
        struct stat held, named;
        if (::fstat(lock.fd, &held) != 0 || ::stat(building.constData(), &named) != 0
            || held.st_ino != named.st_ino || held.st_dev != named.st_dev)
            continue;
        if (QFileInfo::exists(file)) {
            ::unlink(building.constData());
            return;
        }
        // What a killed builder left is started over.
        struct Discard {
            const QByteArray& name;
            bool keep = false;
            ~Discard()
            {
                if (!keep)
                    ::unlink(name.constData());
            }
        } discard{building};
        if (::ftruncate(lock.fd, 0) != 0 || ::fchmod(lock.fd, 0600) != 0)
            throw systemFailure(errno, file);
        connect(QFile::decodeName(building), timeoutSeconds, true);
        applyMigrations();
        close();
        if (::fsync(lock.fd) != 0)
            throw systemFailure(errno, file);
        // A database that a program which does not wait made meanwhile stands.
        if (::renameat2(AT_FDCWD, building.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
            discard.keep = true;
        } else if (errno == EINVAL || errno == ENOSYS) {
            if (::rename(building.constData(), target.constData()) != 0)
                throw systemFailure(errno, file);
            discard.keep = true;
        } else if (errno != EEXIST) {
            throw systemFailure(errno, file);
        }
        FileDescriptor folder{::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                                     O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (folder.fd >= 0)
            ::fsync(folder.fd);
        return;
    }
}

// A damaged page found at connect stops the connect, before anything is written over it. The
// check reads every page, about 4 ms a megabyte (13 ms on an account of 20,000 plots), so a
// larger file is left to the reads: a damaged page they meet is reported the same way.
void LocalProvider::Impl::checkStructure()
{
    constexpr qint64 kCheckedBytes = qint64(32) << 20;
    if (QFileInfo(path).size() + QFileInfo(path + u"-wal"_s).size() > kCheckedBytes)
        return;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &raw, nullptr) != SQLITE_OK)
        throw TDbError(errorText(db), {}, sqlite3_extended_errcode(db));
    StmtPtr stmt(raw);
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        const QString result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
        if (result != u"ok"_s)
            throw TDbError(result, {}, SQLITE_CORRUPT);
    } else if (rc != SQLITE_DONE) {
        throw TDbError(errorText(db), {}, sqlite3_extended_errcode(db));
    }
}

void LocalProvider::open(const ConnectionString& settings, int connectTimeoutSeconds)
{
    close();
    const QString path = databasePath(settings);
    d->path = path;
    try {
        if (!MakeOwnerOnlyPath(QFileInfo(path).absolutePath()))
            throw systemFailure(errno, path);
        if (QFileInfo::exists(path))
            checkDatabaseFile(path);
        else
            d->create(path, connectTimeoutSeconds);
        d->connect(path, connectTimeoutSeconds, false);
        d->checkStructure();
        d->applyMigrations();
        d->loadProcedures();
    } catch (const TDbError& e) {
        const TDbError error = d->inFileTerms(e);
        d->close();
        throw error;
    } catch (...) {
        d->close();
        throw;
    }
}

void LocalProvider::close()
{
    d->close();
}

QVariant LocalProvider::session() const
{
    if (!d->db || !d->sessionAccount)
        return {};
    return QVariantMap{{u"file"_s, d->path}, {u"account"_s, *d->sessionAccount}, {u"lang"_s, d->sessionLang}};
}

void LocalProvider::resumeSession(const QVariant& session)
{
    const QVariantMap map = session.toMap();
    // A session belongs to the database it was opened on.
    if (!d->db || map.value(u"file"_s).toString() != d->path || !map.contains(u"account"_s))
        return;
    d->sessionAccount = map.value(u"account"_s).toLongLong();
    d->sessionLang = map.value(u"lang"_s).toInt();
}

bool LocalProvider::isOpen() const
{
    return d->db != nullptr;
}

QString LocalProvider::fileName() const
{
    return d->db ? d->path : QString();
}

int LocalProvider::schemaVersion() const
{
    return d->version;
}

bool LocalProvider::hasProcedure(const QString& name) const
{
    return d->procedures.count(LocalProcedureFile::key(name)) != 0;
}

QStringList LocalProvider::procedureNames() const
{
    QStringList names;
    for (const auto& [key, procedure] : d->procedures)
        names << procedure->name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool LocalProvider::procedureWrites(const QString& name) const
{
    const auto it = d->procedures.find(LocalProcedureFile::key(name));
    return it != d->procedures.end() && !it->second->readOnly;
}

sqlite3* LocalProvider::handle() const
{
    return d->db;
}

bool LocalProvider::execute(const DbCommand& command, QList<DbParam>& params, RecordStore* result,
                            std::unique_ptr<DbPendingRows>* pending)
{
    if (!d->db)
        throw TDbError(u"The connection is not open"_s, command.text);
    d->refuseWhilePending(command.text);
    if (command.kind == cmdStoredProc) {
        const auto it = d->procedures.find(LocalProcedureFile::key(command.text));
        if (it == d->procedures.end())
            throw TDbError(u"Could not find stored procedure '%1'."_s.arg(command.text), command.text);
        return d->run(it->second.get(), nullptr, it->second->name, params, result, command.timeoutSeconds,
                      command.firstRows, pending);
    }
    if (command.kind == cmdText) {
        QString what = command.text.simplified();
        if (what.size() > 80)
            what = what.left(77) + u"..."_s;
        const QByteArray sql = command.text.toUtf8();
        return d->run(nullptr, &sql, what, params, result, command.timeoutSeconds, command.firstRows, pending);
    }
    throw TDbError(u"The local database runs procedures and SQL text only"_s, command.text);
}

void LocalProvider::beginTransaction()
{
    if (!d->db)
        throw TDbError(u"The connection is not open"_s);
    d->refuseWhilePending({});
    if (d->inTransaction)
        throw TDbError(u"A transaction is already open"_s);
    d->control(d->beginImmediate);
    d->inTransaction = true;
}

void LocalProvider::commitTransaction()
{
    if (!d->db || !d->inTransaction)
        throw TDbError(u"No transaction is open"_s);
    if (sqlite3_get_autocommit(d->db)) {
        d->inTransaction = false;
        throw TDbError(u"The transaction was rolled back by an earlier error"_s);
    }
    const int rc = sqlite3_step(d->commit.get());
    if (rc != SQLITE_DONE) {
        TDbError error = d->failure(rc, {});
        sqlite3_reset(d->commit.get());
        if (sqlite3_get_autocommit(d->db))
            d->inTransaction = false;
        throw error;
    }
    sqlite3_reset(d->commit.get());
    d->inTransaction = false;
}

void LocalProvider::rollbackTransaction()
{
    if (!d->db || !d->inTransaction)
        throw TDbError(u"No transaction is open"_s);
    d->inTransaction = false;
    if (!sqlite3_get_autocommit(d->db))
        d->control(d->rollback);
}
