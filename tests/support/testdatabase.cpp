/*
 * Builds a throwaway database around one connection and reads it back past that connection. The
 * constructor writes a test's extra SQL into the temp folder, names the source folders to
 * LocalProvider and sets up the connection, whose observer fills the call log. scalar and exec
 * each open the file through SQLite themselves and close it before they return or throw.
 */
#include "testdatabase.h"
#include "framework/db/localprovider.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw TDbError(u"Cannot write "_s + path);
    file.write(text.toUtf8());
}
} // namespace

TestDatabase::TestDatabase(const QString& extraProcedures, const QString& extraSchema)
{
    QStringList schema{u":/local_server/schema"_s, u":/local_server/seed"_s};
    QStringList procedures{u":/local_server/procedures"_s};
    if (!extraSchema.isEmpty()) {
        QDir(m_dir.path()).mkpath(u"schema"_s);
        writeFile(m_dir.filePath(u"schema/9000_test.sql"_s), extraSchema);
        schema << m_dir.filePath(u"schema"_s);
    }
    if (!extraProcedures.isEmpty()) {
        QDir(m_dir.path()).mkpath(u"procedures"_s);
        writeFile(m_dir.filePath(u"procedures/test.sql"_s), extraProcedures);
        procedures << m_dir.filePath(u"procedures"_s);
    }
    // The source folders are LocalProvider's static state, not this connection's, so they are set
    // before the connection exists.
    LocalProvider::setSourceFolders(schema, procedures);
    m_connection = std::make_unique<TTvADOConnection>();
    m_connection->ConnectionString = connectionString();
    m_connection->addObserver([this](const DbCallRecord& call) { m_calls.append(call); });
}

TestDatabase::~TestDatabase()
{
    // The observer appends to m_calls, which as a later member would be destroyed before the
    // connection; the reset ends the connection while the log and the temp folder still exist.
    m_connection.reset();
    LocalProvider::setSourceFolders({}, {});
}

QString TestDatabase::filePath() const
{
    return m_dir.filePath(u"test.sqlite"_s);
}

QString TestDatabase::connectionString() const
{
    return u"Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=Vorn;Data Source=(local);Local File=\"%1\""_s
        .arg(filePath());
}

QVariant TestDatabase::scalar(const QString& sql) const
{
    sqlite3* db = nullptr;
    // Read-only, so a missing file is an error here instead of being created empty.
    if (sqlite3_open_v2(filePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw TDbError(u"Cannot open the test database"_s);
    }
    sqlite3_stmt* stmt = nullptr;
    QVariant result;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER: result = qlonglong(sqlite3_column_int64(stmt, 0)); break;
        case SQLITE_FLOAT: result = sqlite3_column_double(stmt, 0); break;
        case SQLITE_TEXT:
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            break;
        // NULL and blobs leave the result an invalid QVariant, as does a query without rows.
        default: break;
        }
    } else if (!stmt) {
        // A null stmt tells a failed prepare from a query that gave no row. The message belongs to
        // db, so it is copied before the close.
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw TDbError(error, sql);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

void TestDatabase::exec(const QString& sql) const
{
    sqlite3* db = nullptr;
    sqlite3_open(filePath().toUtf8().constData(), &db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is SQLite's own allocation: it is copied here, then freed ahead of the throw.
    const QString text = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw TDbError(text, sql);
}

TFieldType paramTypeOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Double: return ftFloat;
    case QMetaType::QString: return ftString;
    case QMetaType::QDateTime: return ftDateTime;
    // Integers of either width end here, and so does an invalid QVariant.
    default: return ftInteger;
    }
}
