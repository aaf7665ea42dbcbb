/*
 * Runs LocalProvider against real SQLite files in temporary folders. A typical test writes
 * migration and procedure files, opens a provider, which applies new migrations and checks the
 * procedures, then sends commands with DbParam lists and reads back outputs and a RecordStore. In
 * a procedure, a column named after a parameter sets that parameter, "@PError" refuses the call,
 * and a call that fails or is refused leaves no writes. The source folders are static state of
 * LocalProvider, so they must be set before an open and cleared after the test.
 */
#include "framework/db/dberror.h"
#include "framework/db/localprovider.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// With the defaults this is an input of no stated type whose value is null; outputs pass {} as the
// value and state their direction.
DbParam param(const QString& name, const QVariant& value = {}, TParameterDirection direction = pdInput,
              TFieldType type = ftUnknown)
{
    DbParam p;
    p.name = name;
    p.value = value;
    p.direction = direction;
    p.type = type;
    return p;
}

// A temp folder with its own migration and procedure folders; the provider's source folders
// point at them for the test's lifetime.
class LocalDb {
public:
    // The folders are made first because write() opens files with QFile, which creates a file but
    // not the folder it belongs in.
    LocalDb()
    {
        QDir(m_dir.path()).mkpath(u"schema"_s);
        QDir(m_dir.path()).mkpath(u"seed"_s);
        QDir(m_dir.path()).mkpath(u"procedures"_s);
        useSources();
    }
    // Empty lists bring back the compiled-in sources, so a later test in the same process does not
    // look in a folder that is gone. This body runs before m_dir is destroyed, while the folder
    // still exists.
    ~LocalDb() { LocalProvider::setSourceFolders({}, {}); }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Nothing is created here; the file appears with the first open.
    QString dbFile() const { return path(u"test.sqlite"_s); }
    // Schema and seed go in as one list of migration folders, so their files share one numbering:
    // the same number in both is an error.
    void useSources() const
    {
        LocalProvider::setSourceFolders({path(u"schema"_s), path(u"seed"_s)}, {path(u"procedures"_s)});
    }

    // Truncates, so writing a name again replaces the file. A failed ASSERT_TRUE leaves only this
    // function; the calling test is marked failed but goes on.
    void write(const QString& relative, const QString& text) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    void remove(const QString& relative) const { QFile::remove(path(relative)); }

    // Gives a new connection to the same file at each call, so a test can reopen after changing
    // the sources. Open errors leave as TDbError. Tests declare LocalDb before the provider, so
    // the provider is destroyed first, while its folder is still there.
    std::unique_ptr<LocalProvider> open() const
    {
        auto provider = std::make_unique<LocalProvider>();
        provider->open(ConnectionString::parse(u"Local File="_s + dbFile()), 5);
        return provider;
    }

private:
    QTemporaryDir m_dir;
};

// Leaves the command's kind at its default, which runs the text as a procedure name. Returns
// whether the call gave a result set: the tests expect true even when no store is passed for it,
// and false when there were only output columns or a refusal.
bool call(LocalProvider& db, const QString& procedure, QList<DbParam>& params, RecordStore* result = nullptr)
{
    DbCommand command;
    command.text = procedure;
    return db.execute(command, params, result);
}

// Lets a test pass a braced list. The named params is an lvalue here, so this reaches the overload
// above and does not call itself; output values are lost with the temporary.
bool call(LocalProvider& db, const QString& procedure, QList<DbParam>&& params, RecordStore* result = nullptr)
{
    return call(db, procedure, params, result);
}

// Takes the parameters by value, so outputs do not come back to the caller.
void sql(LocalProvider& db, const QString& text, QList<DbParam> params = {}, RecordStore* result = nullptr,
         int timeoutSeconds = 30)
{
    DbCommand command;
    command.kind = cmdText;
    command.text = text;
    command.timeoutSeconds = timeoutSeconds;
    db.execute(command, params, result);
}

// Reads the first cell of the first row; RecordStore takes the column before the row. No rows and
// a NULL cell both give a null QVariant, so a test that must tell them apart needs its own
// RecordStore.
QVariant scalar(LocalProvider& db, const QString& text)
{
    RecordStore rows;
    sql(db, text, {}, &rows);
    return rows.rowCount() ? rows.value(0, 0) : QVariant();
}

// SQLite numbers Code itself when an insert leaves it out. The UNIQUE Name is what provokes
// constraint errors below, yet it admits several rows whose Name is NULL.
const QString itemsSchema = u"CREATE TABLE Items (Code INTEGER PRIMARY KEY, Name TEXT UNIQUE, Remark TEXT);\n"_s;

} // namespace

// Uses no LocalDb: empty source lists select the files in the program's Qt resources. Writing
// LocalInfo and reading it through SP_LocalInfo_Get needs both a compiled-in migration and a
// compiled-in procedure.
TEST(LocalProvider, DefaultSourcesAreCompiledIn)
{
    EXPECT_TRUE(QFile(u":/local_server/procedures/framework.sql"_s).exists());
    EXPECT_TRUE(QFile(u":/local_server/schema/0001_framework.sql"_s).exists());

    QTemporaryDir dir;
    LocalProvider::setSourceFolders({}, {});
    // The subfolders do not exist yet, so the open has to create them. With no "Local File" in the
    // connection string, the file is named after the catalog: Grower becomes
    // new/folder/Grower.sqlite.
    LocalProvider::setDataFolder(dir.filePath(u"new/folder"_s));
    LocalProvider db;
    db.open(ConnectionString::parse(u"Data Source=(local);Initial Catalog=Grower"_s), 5);
    // The data folder is static too, so it is reset for later tests; the open provider keeps the
    // file name it already has.
    LocalProvider::setDataFolder({});
    EXPECT_EQ(db.fileName(), dir.filePath(u"new/folder/Grower.sqlite"_s));
    EXPECT_TRUE(QFile::exists(db.fileName()));
    EXPECT_GE(db.schemaVersion(), 1);

    sql(db, u"INSERT INTO LocalInfo (Name, Value) VALUES (@PName, @PValue)"_s,
        {param(u"@PName"_s, u"Owner"_s), param(u"@PValue"_s, u"רמת הגולן"_s)});
    RecordStore rows;
    EXPECT_TRUE(call(db, u"SP_LocalInfo_Get"_s, {param(u"@PName"_s, u"Owner"_s)}, &rows));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, 0).toString(), u"רמת הגולן"_s);
}

TEST(LocalProvider, ProcedureFileParse)
{
    // Mixes what the parser must tolerate: a byte order mark, both kinds of line end, a header
    // with no space after the dashes or several before the name, and a last header without a line
    // end. "-- procedures below are old" is no header, because the word goes on after "procedure",
    // so it stays in the body of sp_b.
    const QString text = u"\uFEFF-- Plots\r\n\r\n-- procedure SP_A;1\r\nSELECT 1;\r\n"
                         "--procedure   sp_b\nSELECT 2;\nSELECT 3;\n-- procedures below are old\n"
                         "-- procedure SP_C;2"_s;
    const QList<LocalProcedureBlock> blocks = LocalProcedureFile::parse(text, u"f.sql"_s);
    ASSERT_EQ(blocks.size(), 3);
    // The name stays as written, while the key used for lookup is in lower case and drops ";1".
    // Another number stays in the key, as in "sp_c;2".
    EXPECT_EQ(blocks[0].name, u"SP_A;1"_s);
    EXPECT_EQ(blocks[0].key, u"sp_a"_s);
    EXPECT_EQ(blocks[0].line, 3);
    EXPECT_EQ(blocks[0].body, u"SELECT 1;\r\n"_s);
    EXPECT_EQ(blocks[1].key, u"sp_b"_s);
    EXPECT_EQ(blocks[1].body, u"SELECT 2;\nSELECT 3;\n-- procedures below are old\n"_s);
    EXPECT_EQ(blocks[2].key, u"sp_c;2"_s);
    EXPECT_EQ(blocks[2].line, 9);
    EXPECT_TRUE(blocks[2].body.isEmpty());

    // A fragment block, and a procedure that uses it between two runs of its own text.
    const QList<LocalProcedureBlock> shared = LocalProcedureFile::parse(
        u"-- fragment Log_Call\nINSERT INTO Log VALUES (1);\n-- procedure SP_D\nSELECT 1;\n  --  use log_call\nSELECT 2;\n"_s,
        u"f.sql"_s);
    ASSERT_EQ(shared.size(), 2);
    EXPECT_TRUE(shared[0].fragment);
    EXPECT_EQ(shared[0].key, u"log_call"_s);
    EXPECT_FALSE(shared[1].fragment);
    const QList<LocalProcedureSegment> parts = LocalProcedureFile::segments(shared[1], u"f.sql"_s);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].text, u"SELECT 1;\n"_s);
    EXPECT_EQ(parts[0].line, 4);
    EXPECT_EQ(parts[1].use, u"log_call"_s);
    EXPECT_EQ(parts[1].line, 5);
    EXPECT_EQ(parts[2].text, u"SELECT 2;\n"_s);
    EXPECT_EQ(parts[2].line, 6);

    EXPECT_EQ(LocalProcedureFile::key(u" SP4_NewsURL;1 "_s), LocalProcedureFile::key(u"sp4_newsurl"_s));
    // An empty key marks a name whose part after the semicolon is not a number.
    EXPECT_TRUE(LocalProcedureFile::key(u"SP;x"_s).isEmpty());

    // Here fragment is a piece of the expected message, not an SQL fragment.
    struct Case { const char* text; const char* fragment; };
    const Case bad[] = {
        {"-- fine\nSELECT 1;\n-- procedure SP_A;1\n", "line 2"},
        {"-- procedure SP-A;1\n", "Malformed"},
        {"-- procedure SP_A;1 extra\n", "Malformed"},
        {"-- procedure\n", "Malformed"},
        {"-- fragment F;1\n", "Malformed fragment"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.text);
        try {
            LocalProcedureFile::parse(QString::fromUtf8(c.text), u"f.sql"_s);
            ADD_FAILURE() << "no error";
        } catch (const TDbError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.fragment))) << e.what();
            EXPECT_TRUE(e.text().contains(u"f.sql"_s)) << e.what();
        }
    }
}

// A parameter matches without regard to case, to ":" or "@", or to a missing prefix, as with PQty.
// One that the SQL uses but the caller did not pass is NULL, which is why Remark prints as "-";
// one that the SQL does not use is ignored. An output set by one statement can be read by the
// next: @PSerial is computed first and then inserted as Code.
TEST(LocalProvider, OutputAndInOutParameters)
{
    LocalDb local;
    local.write(u"schema/0001_items.sql"_s, itemsSchema);
    local.write(u"procedures/items.sql"_s, uR"(
-- procedure SP_ItemAdd;1
SELECT coalesce(max(Code), 0) + 1 AS "@PSerial" FROM Items;
INSERT INTO Items (Code, Name, Remark) VALUES (:PSerial, @pname, @PNotPassed);
SELECT @PQty * 2 AS "@PQty", 'ok' AS "@PStatus";
SELECT 'never' AS "@PUnset" WHERE 0;
)"_s);
    auto db = local.open();
    // On the empty table max(Code) is NULL, so the first serial is 0 + 1 = 1; the second call
    // finds 1 and gives 2.
    for (int expected : {1, 2}) {
        SCOPED_TRACE(expected);
        QList<DbParam> params = {
            param(u"@PName"_s, u"Item %1"_s.arg(expected)),
            param(u"@PSerial"_s, {}, pdOutput, ftInteger),
            param(u"PQty"_s, 5, pdInputOutput, ftInteger),
            param(u"@PStatus"_s, {}, pdOutput),
            param(u"@PUnset"_s, u"stale"_s, pdOutput),
            param(u"@PInOutUnset"_s, 9, pdInputOutput),
            param(u"@PUnused"_s, 42),
        };
        RecordStore rows;
        // Statements whose columns are all named after parameters form no result set, so the call
        // returns false and the store gets no columns.
        EXPECT_FALSE(call(*db, u"sp_itemadd"_s, params, &rows));
        EXPECT_EQ(rows.columnCount(), 0);
        EXPECT_EQ(params[1].value, QVariant(expected));
        EXPECT_EQ(params[2].value, QVariant(10));
        EXPECT_EQ(params[3].value, QVariant(u"ok"_s));
        // The statement for @PUnset returns no row, so the stale text is cleared to null. An
        // in-out parameter that nothing sets keeps the value passed in, here 9.
        EXPECT_TRUE(params[4].value.isNull());
        EXPECT_EQ(params[5].value, QVariant(9));
    }
    EXPECT_EQ(scalar(*db, u"SELECT group_concat(Code || Name || coalesce(Remark, '-'), ',') FROM Items"_s),
              QVariant(u"1Item 1-,2Item 2-"_s));
}

// The parameter is found by its direction, not by its name: "@Result" receives the 7 as well. A
// procedure that sets no return value gives 0, not the 99 left in the parameter.
TEST(LocalProvider, ReturnValue)
{
    LocalDb local;
    local.write(u"procedures/p.sql"_s, uR"(
-- procedure SP_Sets;1
SELECT 7 AS "@RETURN_VALUE";
-- procedure SP_Silent;1
SELECT 1 WHERE 0;
)"_s);
    auto db = local.open();
    struct Case { const char* procedure; const char* paramName; int expected; };
    const Case cases[] = {
        {"SP_Sets", "@RETURN_VALUE", 7},
        {"SP_Sets", "@Result", 7},
        {"SP_Silent", "@RETURN_VALUE", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure + std::string(" ") + c.paramName);
        QList<DbParam> params = {param(QString::fromUtf8(c.paramName), 99, pdReturnValue, ftInteger)};
        call(*db, QString::fromUtf8(c.procedure), params);
        EXPECT_EQ(params[0].value, QVariant(c.expected));
    }
}

// The first call finds no Apple, so the "@PError" statement returns no row and does not refuse;
// the call leaves two rows, the draft and Apple. The second call inserts its draft, finds Apple
// and is refused, and the count must still be 2 because that draft is undone.
TEST(LocalProvider, RefusalStopsAndRollsBack)
{
    LocalDb local;
    local.write(u"schema/0001_items.sql"_s, itemsSchema);
    local.write(u"procedures/items.sql"_s, uR"(
-- procedure SP_ItemSave;1
INSERT INTO Items (Remark) VALUES (@PName || ' draft');
SELECT 'השם כבר קיים' AS "@PError" FROM Items WHERE Name = @PName;
INSERT INTO Items (Name) VALUES (@PName);
SELECT 'after' AS "@PAfter";
SELECT * FROM Items;
)"_s);
    auto db = local.open();
    QList<DbParam> params = {param(u"@PName"_s, u"Apple"_s), param(u"@PError"_s, {}, pdOutput),
                             param(u"@PAfter"_s, {}, pdOutput)};
    EXPECT_TRUE(call(*db, u"SP_ItemSave"_s, params));
    EXPECT_TRUE(params[1].value.isNull());
    EXPECT_EQ(params[2].value, QVariant(u"after"_s));

    RecordStore rows;
    // Reuses the list of the first call on purpose: @PAfter still holds "after" and must come back
    // null, as the statement that sets it is not reached.
    params[0].value = u"Apple"_s;
    EXPECT_FALSE(call(*db, u"SP_ItemSave"_s, params, &rows));
    EXPECT_EQ(params[1].value, QVariant(u"השם כבר קיים"_s));
    EXPECT_TRUE(params[2].value.isNull()) << "statements after the refusal ran";
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(scalar(*db, u"SELECT count(*) FROM Items"_s), QVariant(2)) << "the refused call wrote";

    // With no parameter to carry the refusal, it is raised instead of lost.
    try {
        call(*db, u"SP_ItemSave"_s, {param(u"@PName"_s, u"Apple"_s)});
        ADD_FAILURE() << "no error";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"השם כבר קיים"_s);
    }
    EXPECT_EQ(scalar(*db, u"SELECT count(*) FROM Items"_s), QVariant(2));
}

// Mode 1 fails through raise_error and mode 2 on the UNIQUE name, both after two inserts have
// succeeded. Mode 0 runs to the end with the names 'first', 'second' and 'third', which would
// clash if rows of a failed call were still there.
TEST(LocalProvider, ErrorsRollBackTheWholeCall)
{
    LocalDb local;
    local.write(u"schema/0001_items.sql"_s, itemsSchema);
    local.write(u"procedures/items.sql"_s, uR"(
-- procedure SP_ItemsAdd;1
INSERT INTO Items (Name) VALUES ('first');
INSERT INTO Items (Name) VALUES ('second');
SELECT raise_error('החלקה אינה קיימת') WHERE @PMode = 1;
INSERT INTO Items (Name) VALUES (CASE WHEN @PMode = 2 THEN 'first' ELSE 'third' END);
)"_s);
    auto db = local.open();
    struct Case { int mode; QString text; int code; };
    const Case cases[] = {
        {1, u"החלקה אינה קיימת"_s, SQLITE_ERROR},
        {2, u"UNIQUE constraint failed: Items.Name"_s, SQLITE_CONSTRAINT_UNIQUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        try {
            call(*db, u"SP_ItemsAdd"_s, {param(u"@PMode"_s, c.mode)});
            ADD_FAILURE() << "no error";
        } catch (const TDbError& e) {
            EXPECT_EQ(e.text(), c.text);
            // The name comes from the procedure file, so it carries ";1" although the call left it
            // out. The code in mode 2 is SQLite's extended one, which names the kind of
            // constraint.
            EXPECT_EQ(e.procedure(), u"SP_ItemsAdd;1"_s);
            EXPECT_EQ(e.code(), c.code);
        }
        EXPECT_EQ(scalar(*db, u"SELECT count(*) FROM Items"_s), QVariant(0));
    }
    call(*db, u"SP_ItemsAdd"_s, {param(u"@PMode"_s, 0)});
    EXPECT_EQ(scalar(*db, u"SELECT count(*) FROM Items"_s), QVariant(3));
}

// A name without a number means number 1. For a procedure that does not exist the error repeats
// the name as the caller wrote it, with no ";1" added.
TEST(LocalProvider, UnknownProcedure)
{
    LocalDb local;
    local.write(u"procedures/p.sql"_s, u"-- procedure SP4_NewsURL;1\nSELECT 'x' AS Url;\n"_s);
    auto db = local.open();
    EXPECT_TRUE(db->hasProcedure(u"sp4_newsurl"_s));
    EXPECT_TRUE(db->hasProcedure(u"SP4_NewsURL;1"_s));
    EXPECT_FALSE(db->hasProcedure(u"SP4_NewsURL;2"_s));
    try {
        call(*db, u"SP4_NewsURLs"_s, {});
        ADD_FAILURE() << "no error";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"Could not find stored procedure 'SP4_NewsURLs'."_s);
        EXPECT_EQ(e.procedure(), u"SP4_NewsURLs"_s);
    }
}

// Procedures are checked at open, so one bad file fails the whole open even though a.sql is sound,
// instead of failing at the first call.
TEST(LocalProvider, ProcedureFileErrorsFailOpen)
{
    struct Case {
        const char* name;
        QString second;         // procedures/b.sql; a.sql holds SP_Good
        QStringList fragments;  // in the error's details
    };
    const Case cases[] = {
        {"syntax error", u"-- comment\n\n-- procedure SP_Bad;1\nSELECT 1;\nSELECT 1,\n  2 3;\n"_s,
         {u"SP_Bad;1"_s, u"b.sql"_s, u"line 6"_s, u"syntax error"_s}},
        {"unknown table", u"-- procedure SP_Bad;1\nSELECT 1;\n\nSELECT x\n  FROM Nowhere;\n"_s,
         {u"SP_Bad;1"_s, u"line 4"_s, u"no such table: Nowhere"_s}},
        {"duplicate", u"-- procedure sp_good;1\nSELECT 2;\n"_s, {u"a.sql"_s, u"b.sql"_s, u"twice"_s}},
        {"transaction", u"-- procedure SP_Bad;1\nCOMMIT;\n"_s, {u"SP_Bad;1"_s, u"Transaction statements"_s}},
        {"empty", u"-- procedure SP_Bad;1\n-- nothing yet\n"_s, {u"SP_Bad;1"_s, u"no statements"_s}},
        {"text before header", u"SELECT 1;\n-- procedure SP_Bad;1\nSELECT 1;\n"_s, {u"b.sql"_s, u"line 1"_s}},
        {"unknown fragment", u"-- procedure SP_Bad;1\nSELECT 1;\n-- use Nothing\n"_s,
         {u"SP_Bad;1"_s, u"No fragment nothing"_s, u"line 3"_s}},
        {"fragment using a fragment", u"-- fragment F\n-- use G\n-- fragment G\nSELECT 1;\n"_s,
         {u"F"_s, u"cannot use another fragment"_s, u"line 2"_s}},
        {"error in a used fragment", u"-- fragment F\nSELECT 1;\nSELECT x FROM Nowhere;\n-- procedure SP_Bad;1\n-- use F\n"_s,
         {u"SP_Bad;1"_s, u"fragment F"_s, u"line 3"_s, u"no such table: Nowhere"_s}},
        {"duplicate fragment", u"-- fragment F\nSELECT 1;\n-- fragment f\nSELECT 2;\n"_s, {u"Fragment f"_s, u"twice"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalDb local;
        local.write(u"procedures/a.sql"_s, u"-- procedure SP_Good;1\nSELECT 1;\n"_s);
        local.write(u"procedures/b.sql"_s, c.second);
        // Opened directly and not through local.open(), so the object is still at hand after the
        // exception and isOpen() can be checked.
        LocalProvider db;
        try {
            db.open(ConnectionString::parse(u"Local File="_s + local.dbFile()), 5);
            ADD_FAILURE() << "opened";
        } catch (const TDbError& e) {
            for (const QString& fragment : c.fragments)
                EXPECT_TRUE(e.details().contains(fragment)) << e.what() << " lacks " << fragment.toStdString();
        }
        EXPECT_FALSE(db.isOpen());
    }
}

TEST(LocalProvider, FragmentsRunInTheProceduresThatUseThem)
{
    LocalDb local;
    local.write(u"schema/0001_items.sql"_s, itemsSchema);
    // The fragment sees the caller's parameters and the temp table made before it, and sets an
    // output of the procedure; the procedures come from another file than the fragment.
    local.write(u"procedures/a.sql"_s, u"-- fragment Add_Item\n"
                                       "INSERT INTO Items (Name, Remark) SELECT @PName, Note FROM Notes;\n"
                                       "SELECT last_insert_rowid() AS \"@PCode\";\n"_s);
    // Both procedures drop Notes at the end because a temp table lives as long as the connection;
    // left behind, it would make the second CREATE fail.
    local.write(u"procedures/b.sql"_s, u"-- procedure SP_AddPlain;1\n"
                                       "CREATE TEMP TABLE Notes (Note TEXT);\nINSERT INTO Notes VALUES ('plain');\n"
                                       "-- use Add_Item\nDROP TABLE Notes;\n"
                                       "-- procedure SP_AddLoud;1\n"
                                       "CREATE TEMP TABLE Notes (Note TEXT);\nINSERT INTO Notes VALUES (upper(@PName));\n"
                                       "-- use add_item\nDROP TABLE Notes;\n"
                                       "SELECT Name, Remark FROM Items ORDER BY Code;\n"_s);
    auto db = local.open();
    QList<DbParam> plain{param(u"@PName"_s, u"olive"_s), param(u"@PCode"_s, {}, pdOutput)};
    call(*db, u"SP_AddPlain"_s, plain);
    EXPECT_EQ(plain[1].value.toInt(), 1);
    RecordStore rows;
    QList<DbParam> loud{param(u"@PName"_s, u"fig"_s), param(u"@PCode"_s, {}, pdOutput)};
    call(*db, u"SP_AddLoud"_s, loud, &rows);
    EXPECT_EQ(loud[1].value.toInt(), 2);
    // The rows show each caller's own Notes and @PName in the shared fragment: olive with "plain"
    // as code 1, then fig with "FIG" as code 2.
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(1, 0).toString(), u"plain"_s);
    EXPECT_EQ(rows.value(1, 1).toString(), u"FIG"_s);
    EXPECT_FALSE(db->hasProcedure(u"Add_Item"_s));   // a fragment is not a procedure
}

// Sends values in as parameters, then reads them back by two routes: as outputs of the same call,
// and as columns of a later result set.
TEST(LocalProvider, ValuesRoundTrip)
{
    LocalDb local;
    local.write(u"schema/0001_t.sql"_s, u"CREATE TABLE T (Id INTEGER PRIMARY KEY, Name NVARCHAR(40), "
                                         "Amount MONEY, Done BIT, Stamp DATETIME, Pic BLOB, Big BIGINT);\n"_s);
    local.write(u"procedures/t.sql"_s, uR"(
-- procedure SP_TPut;1
INSERT INTO T VALUES (@PId, @PName, @PAmount, @PDone, @PStamp, @PPic, @PBig);
SELECT Stamp AS "@PStampOut", Name AS "@PNameOut" FROM T WHERE Id = @PId;
-- procedure SP_TGet;1
SELECT * FROM T ORDER BY Id;
)"_s);
    auto db = local.open();
    struct Case { QVariant name, amount, done, stamp, pic, big; };
    // The cases are all NULL, then ordinary values with a zero byte in the blob and a number
    // beyond 32 bits, then edge values: quotes and SQL in a text, which must stay data, an empty
    // blob and a time with milliseconds.
    const Case cases[] = {
        {{}, {}, {}, {}, {}, {}},
        {u"שדה צפוני"_s, 12.5, true, QDateTime(QDate(2024, 3, 1), QTime(6, 30)), QByteArray("\0\1\2", 3),
         qlonglong(1) << 40},
        {u"Plot \"7\"; DROP TABLE T"_s, -0.25, false, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 123)),
         QByteArray(), qlonglong(-5)},
    };
    // The index is stored as Id and SP_TGet orders by Id, so row i of the result belongs to
    // cases[i].
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        QList<DbParam> params = {
            param(u"@PId"_s, i), param(u"@PName"_s, c.name), param(u"@PAmount"_s, c.amount),
            param(u"@PDone"_s, c.done, pdInput, ftBoolean), param(u"@PStamp"_s, c.stamp),
            param(u"@PPic"_s, c.pic), param(u"@PBig"_s, c.big),
            param(u"@PStampOut"_s, {}, pdOutput, ftDateTime), param(u"@PNameOut"_s, {}, pdOutput),
        };
        call(*db, u"SP_TPut"_s, params);
        SCOPED_TRACE(i);
        // The stamp was stored as text; the ftDateTime stated on the output parameter makes it
        // come back as a QDateTime.
        EXPECT_EQ(params[7].value, c.stamp);
        EXPECT_EQ(params[8].value, c.name);
    }
    // Dates are stored as ISO text, with milliseconds only when there are some. The first case
    // adds nothing, since group_concat skips NULL.
    EXPECT_EQ(scalar(*db, u"SELECT group_concat(Stamp, '|') FROM T"_s),
              QVariant(u"2024-03-01 06:30:00|1999-12-31 23:59:59.123"_s));

    RecordStore rows;
    EXPECT_TRUE(call(*db, u"SP_TGet"_s, {}, &rows));
    ASSERT_EQ(rows.rowCount(), int(std::size(cases)));
    for (int i = 0; i < rows.rowCount(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(rows.value(1, i), c.name);
        EXPECT_EQ(rows.value(2, i), c.amount);
        EXPECT_EQ(rows.value(3, i), c.done);
        EXPECT_EQ(rows.value(4, i), c.stamp);
        // NULL is compared separately because toByteArray() gives an empty array both for NULL and
        // for an empty blob, so the next check cannot tell them apart.
        EXPECT_EQ(rows.isNull(5, i), c.pic.isNull());
        EXPECT_EQ(rows.value(5, i).toByteArray(), c.pic.toByteArray());
        EXPECT_EQ(rows.value(6, i), c.big);
    }
}

// A column with a declared type takes its field type from that, with a size only for text types
// that state a length: VARCHAR(12) gives 12 but NUMERIC(10,2) gives 0. An unknown type name such
// as WHATEVER becomes text.
TEST(LocalProvider, ResultColumnTypes)
{
    LocalDb local;
    local.write(u"schema/0001_t.sql"_s, uR"(
CREATE TABLE Typed (i INTEGER, s SMALLINT, b BIGINT, r REAL, m MONEY, n NUMERIC(10,2), dt DATETIME,
    d DATE, bit BIT, bl BLOB, t TEXT, v VARCHAR(12), nv NVARCHAR(30), c CHAR(3), odd WHATEVER);
INSERT INTO Typed (i, dt, v) VALUES (1, 'not a date', 'abc');
)"_s);
    // Columns that are plain expressions are typed from the values in all rows. "late" is NULL
    // first and an integer through the 8 in row 2; "grows" starts as 7 and widens because
    // 5000000000 does not fit 32 bits; "n" has no value at all and falls back to text. "Name" and
    // "name" clash without case, so the second is renamed "name_1".
    local.write(u"procedures/p.sql"_s, uR"(
-- procedure SP_Declared;1
SELECT * FROM Typed;
-- procedure SP_Inferred;1
SELECT 1 AS i, 5000000000 AS big, 1.5 AS f, 'x' AS t, x'00' AS bl, NULL AS n, NULL AS late, 7 AS grows,
    i AS Name, v AS name FROM Typed
UNION ALL SELECT 2, 3, 4, 'y', x'01', NULL, 8, 5000000000, 0, 'w';
)"_s);
    auto db = local.open();
    struct Column { const char* name; TFieldType type; int size; };
    struct Case { const char* procedure; std::vector<Column> columns; };
    const Case cases[] = {
        {"SP_Declared", {{"i", ftInteger, 0}, {"s", ftInteger, 0}, {"b", ftLargeint, 0}, {"r", ftFloat, 0},
                         {"m", ftFloat, 0}, {"n", ftFloat, 0}, {"dt", ftDateTime, 0}, {"d", ftDateTime, 0},
                         {"bit", ftBoolean, 0}, {"bl", ftBlob, 0}, {"t", ftWideString, 0},
                         {"v", ftWideString, 12}, {"nv", ftWideString, 30}, {"c", ftWideString, 3},
                         {"odd", ftWideString, 0}}},
        {"SP_Inferred", {{"i", ftInteger, 0}, {"big", ftLargeint, 0}, {"f", ftFloat, 0},
                         {"t", ftWideString, 0}, {"bl", ftBlob, 0}, {"n", ftWideString, 0},
                         {"late", ftInteger, 0}, {"grows", ftLargeint, 0}, {"Name", ftInteger, 0},
                         {"name_1", ftWideString, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        RecordStore rows;
        call(*db, QString::fromUtf8(c.procedure), {}, &rows);
        ASSERT_EQ(rows.columnCount(), int(c.columns.size()));
        for (int i = 0; i < rows.columnCount(); ++i) {
            SCOPED_TRACE(c.columns[i].name);
            EXPECT_EQ(rows.columnInfo(i).name, QString::fromUtf8(c.columns[i].name));
            EXPECT_EQ(rows.columnInfo(i).type, c.columns[i].type);
            EXPECT_EQ(rows.columnInfo(i).size, c.columns[i].size);
        }
        if (c.procedure == std::string("SP_Declared")) {
            EXPECT_TRUE(rows.isNull(rows.columnIndex(u"dt"_s), 0)) << "a text that is not a date";
            EXPECT_EQ(rows.value(rows.columnIndex(u"v"_s), 0), QVariant(u"abc"_s));
        } else {
            EXPECT_TRUE(rows.isNull(6, 0));
            EXPECT_EQ(rows.value(6, 1), QVariant(8));
            EXPECT_EQ(rows.value(7, 1), QVariant(qlonglong(5000000000)));
        }
    }
}

// Columns added before the call keep their type and order, and result columns are matched to them
// without case. Values are converted to the declared type: Code 6 becomes the text "6", '0'
// becomes false, and 'many' as an integer or '' as a date becomes NULL. Note was not declared, so
// it is added at the end.
TEST(LocalProvider, DeclaredColumnsAreFilledAndRowsAppended)
{
    LocalDb local;
    local.write(u"schema/0001_t.sql"_s, uR"(
CREATE TABLE T (Code INTEGER, Qty TEXT, Stamp TEXT, Flag TEXT, Note TEXT);
INSERT INTO T VALUES (5, '12', '2024-01-02 03:04:05', 'true', 'n1'), (6, 'many', '', '0', 'n2');
)"_s);
    local.write(u"procedures/p.sql"_s, u"-- procedure SP_T;1\nSELECT * FROM T WHERE Code >= @PFrom ORDER BY Code;\n"_s);
    auto db = local.open();
    RecordStore rows;
    rows.addColumn(u"code"_s, ftWideString, 10);
    rows.addColumn(u"Qty"_s, ftInteger);
    rows.addColumn(u"Stamp"_s, ftDateTime);
    rows.addColumn(u"Flag"_s, ftBoolean);
    call(*db, u"SP_T"_s, {param(u"@PFrom"_s, 6)}, &rows);
    // The store is not cleared between calls: the first adds the row with Code 6, this one adds 5
    // and 6, which makes three rows.
    call(*db, u"SP_T"_s, {param(u"@PFrom"_s, 0)}, &rows);

    ASSERT_EQ(rows.columnCount(), 5);
    EXPECT_EQ(rows.columnInfo(0).type, ftWideString);
    EXPECT_EQ(rows.columnInfo(4).name, u"Note"_s);
    ASSERT_EQ(rows.rowCount(), 3);
    struct Row { QVariant code, qty, stamp, flag, note; };
    const Row expected[] = {
        {u"6"_s, {}, {}, false, u"n2"_s},
        {u"5"_s, 12, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), true, u"n1"_s},
        {u"6"_s, {}, {}, false, u"n2"_s},
    };
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows.value(0, r), expected[r].code);
        EXPECT_EQ(rows.value(1, r), expected[r].qty);
        EXPECT_EQ(rows.value(2, r), expected[r].stamp);
        EXPECT_EQ(rows.value(3, r), expected[r].flag);
        EXPECT_EQ(rows.value(4, r), expected[r].note);
    }

    // A declared column the result set lacks fails the open, as a persistent field does.
    RecordStore missing;
    missing.addColumn(u"Extra"_s, ftInteger);
    try {
        call(*db, u"SP_T"_s, {}, &missing);
        ADD_FAILURE() << "no error";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"Field 'Extra' not found"_s);
    }
    // A failed match must not add the result's own columns to the store.
    EXPECT_EQ(missing.columnCount(), 1);
}

// Two statements return rows, but the store keeps only the last, Picked. The "@PCount" statement
// after it sets an output and does not count as a result set. With 'a' as @PAfter only 'b' is
// greater, so the one row is "b!".
TEST(LocalProvider, LastResultSetWins)
{
    LocalDb local;
    local.write(u"schema/0001_items.sql"_s, itemsSchema + u"INSERT INTO Items (Name) VALUES ('a'), ('b');\n"_s);
    // Picked is created by one statement and used by the next ones, so the check at open has to
    // cope with a table that does not exist before the procedure runs.
    const QString block = uR"(SELECT Name FROM Items;
CREATE TEMP TABLE Picked (Name TEXT);
INSERT INTO Picked SELECT Name || '!' FROM Items WHERE Name > @PAfter;
SELECT Name AS Picked FROM Picked;
DROP TABLE Picked;
SELECT count(*) AS "@PCount" FROM Items;
)"_s;
    // Checking SP_Reset at open must not drop the real table.
    local.write(u"procedures/p.sql"_s, u"-- procedure SP_Pick;1\n"_s + block
                    + u"-- procedure SP_Reset;1\nDROP TABLE Items;\n"_s);
    auto db = local.open();
    // The procedure runs twice on one connection, which needs Picked to be dropped properly, and
    // then the same block runs as plain text under the same rules.
    for (bool text : {false, false, true}) {
        SCOPED_TRACE(text ? "text" : "procedure");
        QList<DbParam> params = {param(u"@PAfter"_s, u"a"_s), param(u"@PCount"_s, {}, pdOutput)};
        RecordStore rows;
        DbCommand command;
        command.kind = text ? cmdText : cmdStoredProc;
        command.text = text ? block : u"SP_Pick"_s;
        EXPECT_TRUE(db->execute(command, params, &rows));
        ASSERT_EQ(rows.columnCount(), 1);
        EXPECT_EQ(rows.columnInfo(0).name, u"Picked"_s);
        ASSERT_EQ(rows.rowCount(), 1);
        EXPECT_EQ(rows.value(0, 0), QVariant(u"b!"_s));
        EXPECT_EQ(params[1].value, QVariant(2));
    }
}

// The schema version is the highest migration number applied, kept in the file's user_version.
// Numbers may leave gaps: after 1, the files 2 and 10 are applied and the version is 10.
TEST(LocalProvider, SchemaUpgradeAppliesOnlyNewFiles)
{
    LocalDb local;
    local.write(u"schema/0001_items.sql"_s, itemsSchema + u"INSERT INTO Items (Name) VALUES ('seeded');\n"_s);
    // Has no leading number, so it is not taken as a migration; its text would fail as SQL.
    local.write(u"schema/notes.sql"_s, u"this is not a migration"_s);
    {
        auto db = local.open();
        EXPECT_EQ(db->schemaVersion(), 1);
        sql(*db, u"INSERT INTO Items (Name) VALUES (@P)"_s, {param(u"@P"_s, u"mine"_s)});
    }
    local.write(u"schema/0002_remark.sql"_s, u"ALTER TABLE Items ADD COLUMN Unit TEXT DEFAULT 'kg';\n"_s);
    local.write(u"seed/0010_units.sql"_s, u"CREATE TABLE Units (Name TEXT);\nINSERT INTO Units VALUES ('kg');\n"_s);
    auto db = local.open();
    EXPECT_EQ(db->schemaVersion(), 10);
    // "seeded" appears once, so the first file was not run again, and "mine", inserted between the
    // two opens, is kept and gets the new column's default.
    EXPECT_EQ(scalar(*db, u"SELECT group_concat(Name || '/' || Unit, ',') FROM Items"_s),
              QVariant(u"seeded/kg,mine/kg"_s));
    EXPECT_EQ(scalar(*db, u"SELECT count(*) FROM Units"_s), QVariant(1));
    EXPECT_EQ(scalar(*db, u"PRAGMA user_version"_s), QVariant(10));
    EXPECT_EQ(scalar(*db, u"PRAGMA journal_mode"_s), QVariant(u"wal"_s));
    EXPECT_EQ(scalar(*db, u"PRAGMA foreign_keys"_s), QVariant(1));
}

// The third migration creates C and writes to A before it fails. The last two checks make sure
// that neither remains, although both statements had succeeded.
TEST(LocalProvider, MigrationErrors)
{
    LocalDb local;
    local.write(u"schema/0001_a.sql"_s, u"CREATE TABLE A (x);\n"_s);
    local.write(u"schema/0002_b.sql"_s, u"CREATE TABLE B (x);\n"_s);
    local.write(u"schema/0003_c.sql"_s, u"CREATE TABLE C (x);\nINSERT INTO A VALUES (1);\nINSERT INTO Nowhere VALUES (1);\n"_s);
    // Returns the details of the error, which hold the file and line, and an empty text if the
    // open succeeds, so that the contains() checks then fail.
    const auto openError = [&] {
        try {
            local.open();
        } catch (const TDbError& e) {
            return e.details();
        }
        return QString();
    };
    const QString failed = openError();
    EXPECT_TRUE(failed.contains(u"0003_c.sql"_s)) << failed.toStdString();
    EXPECT_TRUE(failed.contains(u"line 3"_s)) << failed.toStdString();
    EXPECT_TRUE(failed.contains(u"no such table: Nowhere"_s)) << failed.toStdString();

    // "3" and "0003" are the same number, so the two files clash across folders and the error has
    // to name both.
    local.write(u"seed/3_dup.sql"_s, u"SELECT 1;\n"_s);
    const QString duplicate = openError();
    EXPECT_TRUE(duplicate.contains(u"0003_c.sql"_s) && duplicate.contains(u"3_dup.sql"_s)) << duplicate.toStdString();

    local.remove(u"seed/3_dup.sql"_s);
    local.remove(u"schema/0003_c.sql"_s);
    auto db = local.open();
    EXPECT_EQ(db->schemaVersion(), 2);
    EXPECT_EQ(scalar(*db, u"SELECT count(*) FROM sqlite_schema WHERE name = 'C'"_s), QVariant(0));
    EXPECT_EQ(scalar(*db, u"SELECT count(*) FROM A"_s), QVariant(0));
}

// Outside a transaction a failed call is undone as a whole; inside one only the call's own writes
// go. "bad" inserts two rows before it raises its error, and both disappear while the rows of
// "doc" stay and can be committed.
TEST(LocalProvider, CallsInsideATransactionAreSavepoints)
{
    LocalDb local;
    local.write(u"schema/0001_items.sql"_s, itemsSchema);
    local.write(u"procedures/p.sql"_s, uR"(
-- procedure SP_Add;1
INSERT INTO Items (Name) VALUES (@PName);
INSERT INTO Items (Name) VALUES (@PName || ' line');
SELECT raise_error('refused ' || @PName) WHERE @PName = 'bad';
)"_s);
    auto db = local.open();
    const auto names = [&] { return scalar(*db, u"SELECT group_concat(Name, ',') FROM Items"_s); };

    db->beginTransaction();
    // Transactions do not nest: a second begin throws and the first one stays open for the calls
    // below.
    EXPECT_THROW(db->beginTransaction(), TDbError);
    call(*db, u"SP_Add"_s, {param(u"@PName"_s, u"doc"_s)});
    EXPECT_THROW(call(*db, u"SP_Add"_s, {param(u"@PName"_s, u"bad"_s)}), TDbError);
    EXPECT_EQ(names(), QVariant(u"doc,doc line"_s));
    db->commitTransaction();
    EXPECT_EQ(names(), QVariant(u"doc,doc line"_s));

    db->beginTransaction();
    call(*db, u"SP_Add"_s, {param(u"@PName"_s, u"gone"_s)});
    db->rollbackTransaction();
    EXPECT_EQ(names(), QVariant(u"doc,doc line"_s));
    // The rollback has ended the transaction, so there is nothing left to commit and the call
    // throws.
    EXPECT_THROW(db->commitTransaction(), TDbError);

    {   // A second connection sees only committed rows.
        auto other = local.open();
        EXPECT_EQ(scalar(*other, u"SELECT count(*) FROM Items"_s), QVariant(2));
    }
}

TEST(LocalProvider, CommandTimeout)
{
    LocalDb local;
    auto db = local.open();
    // The recursion has no end condition and count(*) yields no row before its input ends, so only
    // the one-second limit can stop it.
    const QString endless = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                            "SELECT count(*) FROM n"_s;
    try {
        sql(*db, endless, {}, nullptr, 1);
        ADD_FAILURE() << "no error";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"Query timeout expired"_s);
    }
    // The interrupted statement must leave the connection usable.
    EXPECT_EQ(scalar(*db, u"SELECT 1"_s), QVariant(1));
}

// Items are numbered from 1 and kept as they are: "1, 2," gives "1", " 2" with its space, and an
// empty third item after the last comma.
TEST(LocalProvider, CommaItemsSplitsAsTheClientDoes)
{
    LocalDb local;
    auto db = local.open();
    struct Case { QVariant list; QString items; };
    // A NULL list and an empty one both give one empty item. That item is an empty text and not
    // NULL, or the concatenation would be NULL and "1:" would not appear.
    const Case cases[] = {
        {QVariant(), u"1:"_s},
        {u""_s, u"1:"_s},
        {u"7"_s, u"1:7"_s},
        {u"1, 2,"_s, u"1:1|2: 2|3:"_s},
        {u",1,,שדה"_s, u"1:|2:1|3:|4:שדה"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toString().toStdString());
        RecordStore rows;
        sql(*db, u"SELECT group_concat(Pos || ':' || Item, '|') FROM comma_items(@PList)"_s,
            {param(u"@PList"_s, c.list)}, &rows);
        EXPECT_EQ(rows.value(0, 0), QVariant(c.items));
    }
    // Without its list it is no table at all.
    EXPECT_THROW(sql(*db, u"SELECT count(*) FROM comma_items"_s), TDbError);
}

// Its day number once wrapped into a date of 4714 BC.
TEST(LocalProvider, AnEmptyDateIsBoundAsNull)
{
    LocalDb local;
    auto db = local.open();
    // An invalid date still sits in a QVariant that has a type, so the emptiness must be found in
    // the date itself. The three field types cover a type left open, a date and a date sent as
    // text.
    for (const QVariant& empty : {QVariant(QDateTime()), QVariant(QDate())})
        for (TFieldType type : {ftUnknown, ftDateTime, ftWideString}) {
            SCOPED_TRACE(fieldTypeName(type).toStdString());
            RecordStore rows;
            sql(*db, u"SELECT @PDate IS NULL AS Empty"_s, {param(u"@PDate"_s, empty, pdInput, type)}, &rows);
            ASSERT_EQ(rows.rowCount(), 1);
            EXPECT_EQ(rows.value(0, 0), QVariant(1));
        }
}
