// The embedded local database: one SQLite file, its schema brought up to date from numbered
// migration files, and "stored procedures" that are SQL blocks read from procedure files.
#pragma once

#include "provider.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct sqlite3;

// One block of a procedure file, headed by a line "-- procedure NAME;1", or by "-- fragment
// NAME" for statements that procedures share.
struct LocalProcedureBlock {
    QString name;   // as the header writes it
    QString key;    // what look-up compares (see LocalProcedureFile::key)
    QString body;   // the text after the header line up to the next header
    int line = 0;   // 1-based line of the header
    bool fragment = false;
};

// A run of a procedure's text, or a line "-- use NAME" that runs a fragment's statements there.
struct LocalProcedureSegment {
    QString text;   // empty for a use
    QString use;    // the fragment's look-up key
    int line = 0;   // 1-based line in the file where the text or the use line starts
};

namespace LocalProcedureFile {
// Splits a procedure file into its blocks; throws TDbError naming the file and line for text
// before the first header or a malformed header. Needs no database.
QList<LocalProcedureBlock> parse(const QString& text, const QString& fileName);
// A block's body split at its "-- use NAME" lines; throws TDbError for a malformed one.
QList<LocalProcedureSegment> segments(const LocalProcedureBlock& block, const QString& fileName);
// The look-up form of a procedure name: case folded, a ";1" group number dropped, so that
// "SP4_NewsURL" and "sp4_newsurl;1" meet. Empty when the name is not a valid one.
QString key(QStringView name);
} // namespace LocalProcedureFile

class LocalProvider : public DbProvider {
public:
    LocalProvider();
    ~LocalProvider() override;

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
    // The account of the login on this connection, which the procedures read as
    // session_account() and session_lang(); carried over a reconnect to the same file.
    QVariant session() const override;
    void resumeSession(const QVariant& session) override;

    // Where "<Initial Catalog>.sqlite" lives when the connection string names no "Local File".
    // Empty: $VORN_DATA_DIR, else the application data folder.
    static void setDataFolder(const QString& folder);
    static QString dataFolder();
    // Folders of migration files and of procedure files; an empty list means the compiled-in
    // defaults (":/local_server/schema/" and ":/local_server/seed/"; ":/local_server/procedures/").
    static void setSourceFolders(const QStringList& schemaFolders, const QStringList& procedureFolders);
    static QStringList schemaFolders();
    static QStringList procedureFolders();
    // The file a connection string opens.
    static QString databasePath(const ConnectionString& settings);
    // SQL functions for the procedures: each registrar runs on every connection after it opens
    // and before its procedures are prepared; it throws TDbError when SQLite refuses one.
    // The password functions (localpasswords.h) are always registered.
    using FunctionRegistrar = std::function<void(sqlite3*)>;
    static void registerFunctions(FunctionRegistrar registrar);

    QString fileName() const;        // of the open database
    int schemaVersion() const;       // the database's user_version after open
    bool hasProcedure(const QString& name) const;
    // Every procedure of the open database, as its header names it, and whether it writes.
    QStringList procedureNames() const;
    bool procedureWrites(const QString& name) const;
    sqlite3* handle() const;         // for tools and tests; null while closed

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
