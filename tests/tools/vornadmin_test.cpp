// vorn-admin run as an installer runs it: its own process, its own folders.
#include "framework/db/localprovider.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
struct AdminRun {
    int exitCode = -1;
    QString output;
};

// vorn-admin with the data and both settings folders of the test.
class AdminTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString dataFolder() const { return path(u"data"_s); }
    QString userSettings() const { return path(u"user"_s); }
    QString machineSettings() const { return path(u"machine"_s); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VORN_DATA_DIR"_s, dataFolder());
        env.insert(u"VORN_SETTINGS_DIR"_s, m_userSettings.isEmpty() ? userSettings() : m_userSettings);
        env.insert(u"VORN_MACHINE_SETTINGS_DIR"_s, machineSettings());
        // No keyring: the tests beside this one share the session's, and a demo login there
        // would be theirs too.
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + m_dir.filePath(u"no-bus"_s));
        return env;
    }
    void start(QProcess& process, const QStringList& args) const
    {
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QString::fromUtf8(VORN_ADMIN), args);
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    AdminRun run(const QStringList& args, const QByteArray& input = {}) const
    {
        QProcess process;
        start(process, args);
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAll())};
    }

    QTemporaryDir m_dir;
    QString m_userSettings;
};

int modeOf(const QString& file)
{
    struct stat st{};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The schema version of a database file read directly, -1 when it is no database.
int userVersion(const QString& file)
{
    sqlite3* db = nullptr;
    int version = -1;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            version = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return version;
}
} // namespace

// run.sh makes a demo account whenever no login is stored: an unwritable settings folder once
// made a new account at every run while saying the login was stored.
TEST_F(AdminTest, ALoginThatCannotBeStoredIsAFailure)
{
    QFile blocker(path(u"not-a-folder"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_userSettings = path(u"not-a-folder/vorn"_s);   // a file where a folder must be: unwritable for root too
    const AdminRun demo = run({u"create-demo"_s, u"--store-login"_s});
    EXPECT_NE(demo.exitCode, 0) << demo.output.toStdString();
    EXPECT_TRUE(demo.output.contains(u"could not be stored"_s)) << demo.output.toStdString();
    EXPECT_FALSE(demo.output.contains(u"the login is stored"_s)) << demo.output.toStdString();
    EXPECT_EQ(run({u"has-login"_s}).exitCode, 1);

    m_userSettings.clear();
    const AdminRun stored = run({u"create-demo"_s, u"--store-login"_s});
    EXPECT_EQ(stored.exitCode, 0) << stored.output.toStdString();
    EXPECT_TRUE(stored.output.contains(u"the login is stored; no keyring answered"_s)) << stored.output.toStdString();
    EXPECT_EQ(run({u"has-login"_s}).exitCode, 0);
    // The login and the database are the user's alone.
    EXPECT_EQ(modeOf(userSettings()), 0700);
    EXPECT_EQ(modeOf(userSettings() + u"/user.ini"_s), 0600);
    EXPECT_EQ(modeOf(dataFolder()), 0700);
    EXPECT_EQ(modeOf(dataFolder() + u"/Vorn.sqlite"_s), 0600);
}

TEST_F(AdminTest, SetRefusesASecretAndPointsToSetSecret)
{
    const AdminRun secret = run({u"set"_s, u"Database/Password"_s, u"Pl4in-text"_s});
    EXPECT_NE(secret.exitCode, 0);
    EXPECT_TRUE(secret.output.contains(u"set-secret Database/Password"_s)) << secret.output.toStdString();
    EXPECT_EQ(run({u"set"_s, u"Web/GrowerPortalAccessCode"_s, u"c0de"_s}).exitCode, 1);

    EXPECT_EQ(run({u"set"_s, u"Database/Server745"_s, u"db.example"_s}).exitCode, 0);
    const AdminRun shown = run({u"show"_s});
    EXPECT_TRUE(shown.output.contains(u"db.example"_s)) << shown.output.toStdString();
    EXPECT_FALSE(shown.output.contains(u"Pl4in-text"_s) || shown.output.contains(u"c0de"_s));
}

// Killed while it builds the database, at several moments: what stands in the database's place
// afterwards is nothing or the whole database, never a half one that a later start would take
// up (an empty file it would refuse, a schema it would never finish).
TEST_F(AdminTest, ACreationKilledHalfwayLeavesNoHalfDatabase)
{
    const QString file = dataFolder() + u"/Vorn.sqlite"_s;
    const QString building = file + u".creating"_s;
    int complete = 0;
    {   // The version a whole database has.
        QTemporaryDir scratch;
        LocalProvider whole;
        whole.open(ConnectionString::parse(u"Local File=\""_s + scratch.filePath(u"w.sqlite"_s) + u'"'), 5);
        complete = whole.schemaVersion();
    }
    ASSERT_GT(complete, 0);
    bool killedBeforeTheEnd = false;
    for (int delayMs : {0, 2, 5, 10, 20, 40, 80}) {
        SCOPED_TRACE(delayMs);
        QDir(dataFolder()).removeRecursively();
        QProcess process;
        start(process, {u"create-demo"_s});
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(building) && !QFileInfo::exists(file) && clock.elapsed() < 20000
               && process.state() == QProcess::Running)
            QThread::usleep(200);
        QThread::msleep(delayMs);
        if (process.state() == QProcess::Running)
            ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(20000);
        if (!QFileInfo::exists(file))
            killedBeforeTheEnd = true;
        else
            EXPECT_EQ(userVersion(file), complete);
    }
    EXPECT_TRUE(killedBeforeTheEnd);
    // The next run builds it whole and leaves nothing of the killed ones behind.
    const AdminRun again = run({u"create-demo"_s});
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_EQ(userVersion(file), complete);
    EXPECT_FALSE(QFileInfo::exists(building));
}

// The number the tax authority registered the program under, written into its export files:
// digits only, at most the files' eight.
TEST_F(AdminTest, TheTaxRegistrationNumberIsStoredWhenItFitsTheFiles)
{
    for (const QString& refused : {u"12345678X"_s, u"123456789"_s, u"-5"_s}) {
        const AdminRun run1 = run({u"set-tax-registration"_s, refused});
        EXPECT_EQ(run1.exitCode, 1) << qPrintable(refused);
        EXPECT_TRUE(run1.output.contains(u"up to 8 digits"_s)) << run1.output.toStdString();
    }
    const AdminRun stored = run({u"set-tax-registration"_s, u"00012345"_s});
    EXPECT_EQ(stored.exitCode, 0) << stored.output.toStdString();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(dataFolder() + u"/Vorn.sqlite"_s).constData(), &db, SQLITE_OPEN_READONLY,
                              nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT RegTaxCode FROM IncomeTaxSoftware", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "00012345");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
