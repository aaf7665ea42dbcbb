// The local database's file: refused when it is none, built aside and moved in whole, owner-only,
// and every failure about it told in the user's terms with its path.
#include "framework/db/dberror.h"
#include "framework/db/localprovider.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "support/withoutroot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
// A folder with a schema of one table and its procedures; the database file in a subfolder.
class LocalFiles {
public:
    LocalFiles()
    {
        QDir(m_dir.path()).mkpath(u"schema"_s);
        QDir(m_dir.path()).mkpath(u"procedures"_s);
        write(u"schema/0001_t.sql"_s, u"CREATE TABLE T (Id INTEGER PRIMARY KEY, Data BLOB);\n"_s);
        write(u"procedures/t.sql"_s, u"-- procedure SP_TAdd;1\nINSERT INTO T (Data) VALUES (@PData);\n"
                                     "-- procedure SP_TSize;1\nSELECT count(*) AS N, sum(length(Data)) AS Bytes FROM T;\n"_s);
        LocalProvider::setSourceFolders({path(u"schema"_s)}, {path(u"procedures"_s)});
    }
    ~LocalFiles() { LocalProvider::setSourceFolders({}, {}); }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString folder() const { return path(u"data"_s); }
    QString dbFile() const { return path(u"data/Vorn.sqlite"_s); }
    void write(const QString& relative, const QByteArray& bytes) const
    {
        QFile file(path(relative));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    void write(const QString& relative, const QString& text) const { write(relative, text.toUtf8()); }
    QByteArray read(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    std::unique_ptr<LocalProvider> open(int timeoutSeconds = 5) const
    {
        auto provider = std::make_unique<LocalProvider>();
        provider->open(ConnectionString::parse(u"Local File=\""_s + dbFile() + u'"'), timeoutSeconds);
        return provider;
    }
    // The text of the error the open gives, empty when it opens.
    QString openError() const
    {
        try {
            open();
        } catch (const TDbError& e) {
            return e.text();
        }
        return {};
    }

private:
    QTemporaryDir m_dir;
};

void addRow(LocalProvider& db, const QByteArray& data)
{
    QList<DbParam> params{{u"@PData"_s, ftBlob, pdInput, 0, data}};
    db.execute({cmdStoredProc, u"SP_TAdd"_s}, params, nullptr);
}

int rowCount(LocalProvider& db)
{
    RecordStore rows;
    QList<DbParam> none;
    db.execute({cmdStoredProc, u"SP_TSize"_s}, none, &rows);
    return rows.value(0, 0).toInt();
}

// The error text of a file's trouble, as the user reads it first.
QString trouble(int message, const QString& file)
{
    return MessageText(message).arg(QDir::toNativeSeparators(file));
}

int modeOf(const QString& path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A small disk for this process: no file grows past `bytes` until the guard ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);   // a write past the limit fails instead of killing us
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
};
} // namespace

// SQLite takes an empty file for a new database and would build one in its place.
TEST(LocalDbFile, AnEmptyOrForeignFileIsRefusedAndLeftAsItIs)
{
    struct Case { const char* name; QByteArray bytes; int message; };
    const Case cases[] = {
        {"empty", QByteArray(), 2650},
        {"garbage", QByteArray(4096, 'x'), 2651},
        {"a text", QByteArray("Plots of 2024\n"), 2651},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalFiles local;
        QDir().mkpath(local.folder());
        local.write(u"data/Vorn.sqlite"_s, c.bytes);
        const QString text = local.openError();
        EXPECT_TRUE(text.startsWith(trouble(c.message, local.dbFile()))) << text.toStdString();
        EXPECT_EQ(local.read(local.dbFile()), c.bytes);
        EXPECT_EQ(QDir(local.folder()).entryList(QDir::Files), QStringList(u"Vorn.sqlite"_s));
    }
    {   // In English for an English user.
        LocalFiles local;
        QDir().mkpath(local.folder());
        local.write(u"data/Vorn.sqlite"_s, QByteArray());
        const int saved = Lang;
        Lang = 2;
        const QString text = local.openError();
        Lang = saved;
        EXPECT_EQ(text, u"The database file \"%1\" is empty (0 bytes); it was left as it is."_s.arg(local.dbFile()));
    }
}

TEST(LocalDbFile, ANewDatabaseIsOwnerOnlyWhateverTheUmask)
{
    LocalFiles local;
    const mode_t saved = ::umask(0);
    {
        auto db = local.open();
        addRow(*db, "x");
        for (const QString& file : {local.dbFile(), local.dbFile() + u"-wal"_s, local.dbFile() + u"-shm"_s}) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_EQ(modeOf(file), 0600);
        }
        EXPECT_EQ(modeOf(local.folder()), 0700);
    }
    ::umask(saved);
    EXPECT_EQ(QDir(local.folder()).entryList(QDir::Files), QStringList(u"Vorn.sqlite"_s));
}

// A full disk (this process's file size limit, which holds for root as well) while building
// the database leaves nothing in its place; a full disk later is told with the file's path and
// leaves what was written.
TEST(LocalDbFile, AFullDiskIsToldAndLeavesNoHalfDatabase)
{
    LocalFiles local;
    QString text;
    {
        FileSizeLimit disk(2048);
        text = local.openError();
    }
    EXPECT_TRUE(text.startsWith(trouble(2655, local.dbFile()))) << text.toStdString();
    EXPECT_EQ(QDir(local.folder()).entryList(QDir::Files), QStringList());

    auto db = local.open();
    addRow(*db, QByteArray(1000, 'a'));
    const qint64 used = QFileInfo(local.dbFile()).size() + QFileInfo(local.dbFile() + u"-wal"_s).size();
    try {
        FileSizeLimit disk(rlim_t(used + 64 * 1024));
        addRow(*db, QByteArray(1 << 20, 'b'));
        ADD_FAILURE() << "no error";
    } catch (const TDbError& e) {
        EXPECT_TRUE(e.text().startsWith(trouble(2655, local.dbFile()))) << e.text().toStdString();
        EXPECT_EQ(e.procedure(), u"SP_TAdd;1"_s);
    }
    EXPECT_EQ(rowCount(*db), 1);
    addRow(*db, QByteArray(1 << 20, 'c'));
    EXPECT_EQ(rowCount(*db), 2);
}

TEST(LocalDbFile, AReadOnlyFolderOrFileIsTold)
{
    LocalFiles local;
    local.open();   // made and closed: no write-ahead log left beside it
    QDir().mkpath(local.path(u"empty"_s));
    GiveToActionUser(local.path({}));
    const QString empty = local.path(u"empty/Vorn.sqlite"_s);
    const QString text = RunWithoutRoot([&] {
        const auto attempt = [](const std::function<void()>& action) {
            try {
                action();
            } catch (const TDbError& e) {
                return e.text();
            }
            return u"no error"_s;
        };
        QStringList results;
        const QByteArray folder = QFile::encodeName(local.folder());
        const QByteArray file = QFile::encodeName(local.dbFile());
        // No database yet, in a folder that takes no files.
        ::chmod(QFile::encodeName(local.path(u"empty"_s)).constData(), 0555);
        results << attempt([&] {
            LocalProvider db;
            db.open(ConnectionString::parse(u"Local File=\""_s + empty + u'"'), 5);
        });
        // A database in such a folder: its write-ahead log cannot be made.
        ::chmod(folder.constData(), 0555);
        results << attempt([&] { local.open(); });
        ::chmod(folder.constData(), 0755);
        // A read-only database opens for reading; a write is refused.
        ::chmod(file.constData(), 0444);
        results << attempt([&] {
            auto db = local.open();
            rowCount(*db);
            addRow(*db, "x");
        });
        return results.join(u"\n--\n"_s);
    });
    const QStringList results = text.split(u"\n--\n"_s);
    ASSERT_EQ(results.size(), 3) << text.toStdString();
    EXPECT_TRUE(results[0].startsWith(trouble(2653, empty))) << results[0].toStdString();
    EXPECT_TRUE(results[1].startsWith(trouble(2653, local.dbFile()))) << results[1].toStdString();
    EXPECT_TRUE(results[2].startsWith(trouble(2654, local.dbFile()))) << results[2].toStdString();
    EXPECT_FALSE(QFileInfo::exists(empty));
}

TEST(LocalDbFile, ADatabaseLockedByAnotherProgramIsTold)
{
    LocalFiles local;
    auto db = local.open(1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(local.dbFile()).constData(), &other), SQLITE_OK);
    sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO T (Data) VALUES ('theirs');", nullptr, nullptr, nullptr);
    try {
        addRow(*db, "mine");
        ADD_FAILURE() << "no error";
    } catch (const TDbError& e) {
        EXPECT_TRUE(e.text().startsWith(trouble(2656, local.dbFile()))) << e.text().toStdString();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    addRow(*db, "mine");
    EXPECT_EQ(rowCount(*db), 1);
}

// Rows of T fill the end of the file; a page of them overwritten is a damaged database.
TEST(LocalDbFile, ADamagedPageIsToldAtConnectAndWhenALaterReadMeetsIt)
{
    LocalFiles local;
    {
        auto db = local.open();
        for (int i = 0; i < 300; ++i)
            addRow(*db, QByteArray(1000, char('a' + i % 26)));
    }   // closed: the rows are in the file itself now
    const auto damage = [&] {
        QFile file(local.dbFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((file.size() / 4096 - 3) * 4096));
        file.write(QByteArray(4096, char(0xFF)));
    };

    auto db = local.open();
    damage();
    {   // Found by a read: what the open had cached is gone once the cache is let go.
        RecordStore none;
        QList<DbParam> params;
        db->execute({cmdText, u"PRAGMA shrink_memory"_s}, params, nullptr);
        try {
            rowCount(*db);
            ADD_FAILURE() << "no error";
        } catch (const TDbError& e) {
            EXPECT_TRUE(e.text().startsWith(trouble(2652, local.dbFile()))) << e.text().toStdString();
        }
    }
    db.reset();

    const QByteArray damaged = local.read(local.dbFile());
    const QString text = local.openError();
    EXPECT_TRUE(text.startsWith(trouble(2652, local.dbFile()))) << text.toStdString();
    EXPECT_EQ(local.read(local.dbFile()), damaged);
}
