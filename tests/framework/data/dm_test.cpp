// The connection profiles: the connection string and web addresses each one chooses, the
// user check and the question before a connect, the client alias.
#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/installation.h"
#include "framework/settings/keyring.h"
#include "framework/texts/langstrings.h"
#include "support/tempsettings.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Made with: openssl enc -aes-256-ecb -nopad -K <hex of kKey> over the zero-padded text.
const QString kKey = u"vorn-connection-key-0123456789ab"_s;
const QString kCipher747 =
    u"680000005f7a9e07a5603cc35aa858e9ddeb640b7ef0c0fd3cf8b7f8832291b56c47bfd34bd84446c964f4ef"
    "19b1bebb9451ed585db00c68c620153e321c048a60d9fba7774a10ca510d70f6c7b0e6b80372fd26c5cc9d36fa"
    "19efbd47d10fc5fca3b16f1a5dd84a7e396471e70892de54bf797f"_s;
// Profiles 747 and 748 must both yield this string, since SetUp stores the same cipher under both
// settings. Its password is compared unquoted, unlike in 745 and 746, where the connection string
// is put together from separate values.
const QString kPlain747 = u"Provider=SQLOLEDB.1;Password=pw;User ID=grower;Initial Catalog=Vorn;"
                          "Data Source=db747.example.test,9651"_s;

// Gives each test the same installation values, keyring entries and empty address globals, so that
// a test only has to pick a profile with setProfile and then change the one value it is about.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Installation::setValue(QString::fromLatin1(Installation::kServer745), u"db745.example.test"_s);
        Installation::setValue(QString::fromLatin1(Installation::kServer746), u"db746.example.test"_s);
        Installation::setValue(QString::fromLatin1(Installation::kSqlLogin), u"grower"_s);
        Installation::setValue(QString::fromLatin1(Installation::kConnectionString747), kCipher747);
        Installation::setValue(QString::fromLatin1(Installation::kConnectionString748), kCipher747);
        Installation::setValue(QString::fromLatin1(Installation::kHostedReportServer), u"reports.example.test"_s);
        Installation::setValue(QString::fromLatin1(Installation::kHostedWebServer), u"web2.example.test"_s);
        Installation::setValue(QString::fromLatin1(Installation::kProductWebServer), u"www.example.test"_s);
        // The language is a global. ConnectNotStartedByTheButtonAsksFirst compares the question
        // with its Hebrew text, so it depends on this value.
        Lang = 1;
        // The result is kept instead of asserted, so that only the test which needs the keyring is
        // skipped when none answers. The && stops at the first failed write, which leaves that
        // write's message in m_keyringError. The password holds a semicolon and a quote on
        // purpose, to exercise the quoting in the connection string.
        m_keyring = Keyring::write(QString::fromLatin1(Installation::kSqlPassword), u"p;w\"d"_s, &m_keyringError)
            && Keyring::write(QString::fromLatin1(Installation::kConnectionKey), kKey, &m_keyringError);
        // Local databases go into this test's own folder. TearDown resets the folder before the
        // fixture, and with it m_data, is destroyed.
        LocalProvider::setDataFolder(m_data.path());
        for (QString* url : {&ReportRequestURL, &ActionQuerysURL, &KestrumPagesURL, &ReportsURL,
                             &ZjReportsURL, &EurepgapPagesURL})
            url->clear();
    }
    void TearDown() override { LocalProvider::setDataFolder({}); }
    void setProfile(const QString& value)
    {
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"RemoteDB"_s, value);
    }

    TempSettings m_settings;
    QTemporaryDir m_data;
    bool m_keyring = false;
    QString m_keyringError;
};
} // namespace

TEST_F(ProfileTest, EachProfileChoosesItsConnectionStringAndAddresses)
{
    // Profiles 745 and 746 take their password from the keyring, and 747 and 748 need the key kept
    // there to read their stored string.
    if (!m_keyring)
        GTEST_SKIP() << "no keyring answers on this machine: " << m_keyringError.toStdString();
    struct Case {
        const char* profile;
        QString connection;   // "keep": the string stays as it was
        QString request;      // ReportRequestURL after the connect; empty: unchanged (empty)
        QString reports;
    };
    // The password p;w"d must come out as "p;w""d": wrapped in quotes because a bare semicolon
    // would end the value, with the inner quote doubled. Profile 745 differs from 746 in its
    // database and in taking its two addresses from two hosts, one of them over https. Profile 748
    // sets a connection string but no addresses, and an empty or unknown profile changes nothing.
    const Case cases[] = {
        {"0", u"Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=Vorn;Data Source=(local)"_s,
         u"http://localhost/pages/GetInst.asp"_s, u"http://localhost/pages/reports/"_s},
        {"745", u"Provider=SQLOLEDB.1;Password=\"p;w\"\"d\";Persist Security Info=True;User ID=grower;"
                "Initial Catalog=VornExpenses;Data Source=db745.example.test,9651"_s,
         u"https://reports.example.test/tavrenil/pages/GetInst.asp"_s, u"http://web2.example.test/pages/reports/"_s},
        {"746", u"Provider=SQLOLEDB.1;Password=\"p;w\"\"d\";Persist Security Info=True;User ID=grower;"
                "Initial Catalog=Vorn;Data Source=db746.example.test,9651"_s,
         u"http://www.example.test/pages/GetInst.asp"_s, u"http://www.example.test/pages/reports/"_s},
        {"747", kPlain747, u"http://www.example.test/pages/GetInst.asp"_s, u"http://www.example.test/pages/reports/"_s},
        {"748", kPlain747, QString(), QString()},
        {"", u"keep"_s, QString(), QString()},
        {"12", u"keep"_s, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        setProfile(QString::fromLatin1(c.profile));
        // The addresses are globals that outlive each round. Without this, a profile that sets
        // none would show those of the profile before it.
        ReportRequestURL.clear();
        ReportsURL.clear();
        TData data;
        data.Conn1->ConnectionString = u"keep"_s;
        // The handler is called directly, not through Open, so the string can be checked without
        // any server.
        data.Conn1BeforeConnect(*data.Conn1);
        EXPECT_EQ(data.Conn1->ConnectionString, c.connection);
        data.SetWebBaseAddresses();
        EXPECT_EQ(ReportRequestURL, c.request);
        EXPECT_EQ(ReportsURL, c.reports);
        if (!c.request.isEmpty()) {
            EXPECT_TRUE(EurepgapPagesURL.endsWith(u"/pages/eurepgapml/"_s));
        }
    }
}

TEST_F(ProfileTest, MissingInstallationValueIsAClearError)
{
    setProfile(u"746"_s);
    // This drops every value SetUp wrote with Installation::setValue, so the server of profile 746
    // can no longer be found and the error has to name its key.
    QFile::remove(Installation::file());
    TData data;
    try {
        data.Conn1BeforeConnect(*data.Conn1);
        FAIL();
    } catch (const TDbError& e) {
        EXPECT_TRUE(e.text().contains(u"Database/Server746"_s)) << e.text().toStdString();
    }
}

TEST_F(ProfileTest, AHostedProfileWithoutItsWebHostSaysWhichSettingIsMissing)
{
    // Profile 745 has two rows because it needs both a report host and a web host.
    struct Case { const char* profile; const char* missing; };
    const Case cases[] = {{"745", Installation::kHostedReportServer}, {"745", Installation::kHostedWebServer},
                          {"746", Installation::kProductWebServer}, {"747", Installation::kProductWebServer}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + c.missing);
        // All three hosts are filled again in each round, because the round before emptied one.
        // Only c.missing may be absent when the addresses are set.
        for (const char* host : {Installation::kHostedReportServer, Installation::kHostedWebServer,
                                 Installation::kProductWebServer})
            Installation::setValue(QString::fromLatin1(host), u"host.example.test"_s);
        setProfile(QString::fromLatin1(c.profile));
        Installation::setValue(QString::fromLatin1(c.missing), QString());
        TData data;
        try {
            data.SetWebBaseAddresses();
            FAIL() << "no error";
        } catch (const TDbError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(c.missing))) << e.text().toStdString();
        }
        // In the second row the report host is present and only the web host is missing, so this
        // also requires that ReportRequestURL is not assigned before both hosts are known.
        EXPECT_TRUE(ReportRequestURL.isEmpty());   // no relative address is kept
    }
}

TEST_F(ProfileTest, UserCodeZeroFailsWithText581BeforeConnecting)
{
    TestMainFrm frm;
    frm.UserCode = 0;
    // With the button down no question is asked, so the user check is the only thing that can stop
    // this connect.
    frm.buttonDown = true;
    setProfile(u"0"_s);
    TData data;
    try {
        data.Conn1->Open();
        FAIL();
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), StatusText(581));
    }
    EXPECT_FALSE(data.Conn1->Connected());
    EXPECT_EQ(frm.releases, 1);
    EXPECT_FALSE(QFile::exists(m_data.filePath(u"Vorn.sqlite"_s)));   // nothing was opened
}

TEST_F(ProfileTest, ConnectNotStartedByTheButtonAsksFirst)
{
    ScriptedQuestions questions;
    TestMainFrm frm;
    frm.UserCode = 5;
    frm.UserId = u"grower"_s;
    frm.UserPassword = u"pw"_s;
    setProfile(u"0"_s);
    {
        // The account gets the same code, id and password as the form above. The block closes this
        // connection before the data module opens its own.
        TTvADOConnection admin;
        admin.ConnectionString = u"Data Source=(local);Initial Catalog=Vorn"_s;
        TTvADOStoredProc create(admin, u"VornLocal_CreateAccount;1"_s);
        create.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
        create.addParam(u"@PId"_s, ftString, pdInput, u"grower"_s, 50);
        create.addParam(u"@PPass"_s, ftString, pdInput, u"pw"_s, 50);
        create.addParam(u"@PName"_s, ftString, pdInput, u"Grower"_s, 100);
        create.ExecProc();
    }
    TData data;
    questions.answer(mrNo);
    EXPECT_THROW(data.Conn1->Open(), EAbort);   // declined: abandoned silently
    EXPECT_FALSE(data.Conn1->Connected());
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].text, u"פעולה זו דורשת התחברות לשרת האינטרנט, האם להתחבר?"_s);

    questions.answer(mrYes);
    data.Conn1->Open();
    EXPECT_TRUE(data.Conn1->Connected());
    EXPECT_EQ(data.Conn1->providerName(), u"local"_s);

    data.Conn1->Close();
    frm.buttonDown = true;   // the connect button: no question
    data.Conn1->Open();
    // Still two: one question was declined, one accepted, and the third Open asked nothing.
    EXPECT_EQ(questions.asked.size(), 2);
}

TEST_F(ProfileTest, HostedProfileWritesTheClientAliasOnce)
{
    TestMainFrm frm;
    setProfile(u"746"_s);
    Installation::setValue(QString::fromLatin1(Installation::kAliasServer746), u"alias.example.test"_s);
    TData data;
    QElapsedTimer timer;
    timer.start();
    data.SetWebBaseAddresses();
    // The first call writes the alias and waits. The repeat below must finish in under 400 ms, so
    // the two bounds together tell a write from a mere check.
    EXPECT_GE(timer.elapsed(), 450);
    // The alias value is the network library, the host and the port. DBMSSOCN is the TCP/IP
    // library.
    const QString expected = u"DBMSSOCN,alias.example.test,9651"_s;
    // On 64-bit Windows, 32-bit programs read the Wow6432Node branch, so the alias has to stand in
    // both places.
    for (const QString& key : {u"SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo"_s,
                               u"SOFTWARE\\Wow6432Node\\Microsoft\\MSSQLServer\\Client\\ConnectTo"_s})
        EXPECT_EQ(RegReadString(RegRoot::LocalMachine, key, u"alias.example.test"_s), expected);
    EXPECT_EQ(frm.panelHistory, (QStringList{LangText(408), QString()}));

    frm.panelHistory.clear();
    timer.restart();
    data.SetWebBaseAddresses();   // the alias holds the right data: no write, no wait
    EXPECT_LT(timer.elapsed(), 400);
    EXPECT_TRUE(frm.panelHistory.isEmpty());
}

TEST_F(ProfileTest, WithoutRightsTheAliasIsTriedAtEveryConnect)
{
    TestMainFrm frm;
    setProfile(u"745"_s);
    Installation::setValue(QString::fromLatin1(Installation::kAliasServer745), u"alias.example.test"_s);
    // The machine-wide store becomes unwritable: its file is a folder.
    QFile::remove(settingsFile(RegRoot::LocalMachine));
    QDir().mkpath(settingsFile(RegRoot::LocalMachine));
    TData data;
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer timer;
        timer.start();
        data.SetWebBaseAddresses();
        // Each round waits at least 950 ms, against 450 ms for the successful write above. A
        // failed write raises no error, and the second round shows that the failure is not
        // remembered.
        EXPECT_GE(timer.elapsed(), 950);
    }
    EXPECT_EQ(frm.panelHistory.count(LangText(408)), 2);
}
