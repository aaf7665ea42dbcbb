// Connecting through the data module on the real local database: the login and its refusals,
// the version prompt, the menus after login, disconnect, the silent reconnect, the plots rules
// and the shared wrappers.
#include "crop_records/register.h"
#include "framework/ui/textdirection.h"
#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/session/settingskeys.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/procwrappers.h"
#include "support/tempsettings.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Each test gets its own database in a temporary folder, two accounts made there and a main form
// already filled with the first account's credentials. Opening data().Conn1 is what runs the
// login, so a test sets its conditions first, on the form or in the database through sql(), then
// opens and reads the outcome from the form and the datasets. A test that tries several conditions
// closes Conn1 after each successful login so that the next Open logs in afresh.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Lang = 1;
        // This has to come before the first connection: the (local) data source resolves to the
        // database file in this folder, so every connection below, including those made by sql(),
        // reaches the same temporary database.
        LocalProvider::setDataFolder(m_data.path());
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"RemoteDB"_s, u"0"_s);
        // The account, made as vorn-admin makes it, on a connection without the module's events.
        TTvADOConnection admin;
        admin.ConnectionString = u"Data Source=(local);Initial Catalog=Vorn"_s;
        // Account 5 is the one the form logs in with; account 6 exists so that a test can block it
        // without touching the first. Only the first element names std::pair, because the range
        // takes its element type from it.
        for (const auto& [user, id] : {std::pair{5, u"grower"_s}, {6, u"other"_s}}) {
            TTvADOStoredProc create(admin, u"VornLocal_CreateAccount;1"_s);
            create.addParam(u"@PUser"_s, ftInteger, pdInput, user);
            create.addParam(u"@PId"_s, ftString, pdInput, id, 50);
            create.addParam(u"@PPass"_s, ftString, pdInput, u"s3cret"_s, 50);
            create.addParam(u"@PName"_s, ftString, pdInput, u"משק גדעון"_s, 100);
            create.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 100);
            create.ExecProc();
            // @PError goes in empty and may come back filled, so it can only be checked once
            // ExecProc has run. An account that was not made then stops the setup here rather than
            // showing up later as a puzzling login refusal.
            create.raiseOnPError();
        }
        // The season belongs to account 5 and its name matches the AYear given to the form below,
        // which is where the 2026 in the season label comes from.
        TTvADOStoredProc season(admin, u"SP1000i_Seasons;1"_s);
        season.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
        season.addParam(u"@PName"_s, ftString, pdInput, u"2026"_s, 50);
        season.addParam(u"@PBeginDate"_s, ftDateTime, pdInput, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        season.addParam(u"@PEndDate"_s, ftDateTime, pdInput, QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
        season.ExecProc();
        m_frm.UserCode = 5;
        m_frm.UserId = u"grower"_s;
        m_frm.UserPassword = u"s3cret"_s;
        m_frm.AYear = 2026;
        // Tests that log in repeatedly set this again before every Open, so no attempt depends on
        // what the previous one left in it.
        m_frm.buttonDown = true;
        for (const char* name : {"MnuDiarys", "MnuMoney"}) {
            QAction* menu = m_frm.component(QString::fromLatin1(name));
            // The two menus differ on purpose: MnuMoney has tag 0 and so counts as untagged, which
            // hides it in English, while MnuDiarys has a nonzero tag and is watched for being
            // enabled or disabled.
            menu->setProperty("Tag", QString::fromLatin1(name) == u"MnuMoney"_s ? 0 : 5);
            m_frm.menus << menu;
        }
        m_data2 = std::make_unique<TData>();
        registerCropRecordsHooks(*m_data2);
    }
    void TearDown() override
    {
        // The module goes first, while its hooks and the data folder are still in place. The
        // hooks, the folder, the user flags and Lang outlive the fixture, so they are put back by
        // hand; otherwise a read-only login or an English case would leak into the next test.
        m_data2.reset();
        cropRecordsHooks() = {};
        LocalProvider::setDataFolder({});
        ReadOnlyUser = SuperUserMode = false;
        Lang = 1;
    }
    // Runs one statement on a separate, short-lived connection, so it works while Conn1 is closed
    // and does not set off the login. What it changes is seen by the next Open of Conn1.
    void sql(const QString& text)
    {
        TTvADOConnection c;
        c.ConnectionString = u"Data Source=(local);Initial Catalog=Vorn"_s;
        QList<DbParam> none;
        c.execute({cmdText, text, 30}, none, nullptr);
    }
    TData& data() { return *m_data2; }
    bool visible(const char* name) { return m_frm.component(QString::fromLatin1(name))->isVisible(); }
    bool enabled(const char* name) { return m_frm.component(QString::fromLatin1(name))->isEnabled(); }

    TempSettings m_settings;
    QTemporaryDir m_data;
    TestMainFrm m_frm;
    std::unique_ptr<TData> m_data2;
};
} // namespace

TEST_F(LoginTest, ConnectLogsInAndLoadsTheProfileAndLists)
{
    // The counter is compared with its value before Open, so the check does not depend on how many
    // connections earlier tests made.
    const int connects = ConnectCount;
    data().Conn1->Open();
    ASSERT_TRUE(data().Conn1->Connected());
    EXPECT_EQ(m_frm.AYearName, u"2026"_s);
    EXPECT_EQ(m_frm.panels[0], StatusText(583));
    EXPECT_TRUE(m_frm.caption.endsWith(u"    "_s + Isolated(u"משק גדעון"_s))) << m_frm.caption.toStdString();
    EXPECT_EQ(m_frm.seasonLabel, LangText(501) + u":  "_s + Isolated(u"2026"_s));
    EXPECT_TRUE(m_frm.keepAlive);
    EXPECT_TRUE(data().UserInfoQry->Active());
    EXPECT_FALSE(data().UserInfoQry->Connection());   // detached after opening
    EXPECT_TRUE(data().FieldsQry->Active());
    EXPECT_EQ(data().PaymentSourceMemoQry->RecordCount(), 2);
    EXPECT_EQ(ConnectCount, connects + 1);

    // Closing has to undo the login: the attached plots list closes, the keep-alive stops, and the
    // menus go to their logged-out state exactly once.
    data().Conn1->Close();
    EXPECT_FALSE(data().FieldsQry->Active());
    EXPECT_EQ(m_frm.panels[2], StatusText(584));
    EXPECT_FALSE(m_frm.keepAlive);
    EXPECT_EQ(m_frm.loggedOutMenus, 1);
}

TEST_F(LoginTest, RefusedLoginsCloseTheConnectionWithTheirText)
{
    // Only account 6 is blocked, so the three cases below, which use other codes, still fail for
    // their own reasons.
    sql(u"UPDATE Users SET Blocked = 1 WHERE UserCode = 6"_s);
    struct Case { const char* name; QString id; QString password; int user; QString error; };
    // A wrong password and an unknown id give the same text, so the message does not tell which of
    // the two was wrong. The third case has a valid id and password but code 9 instead of 5, and
    // that mismatch has its own text.
    const Case cases[] = {
        {"wrong password", u"grower"_s, u"nope"_s, 5, StatusText(585)},
        {"unknown id", u"nobody"_s, u"s3cret"_s, 5, StatusText(585)},
        {"another account's code", u"grower"_s, u"s3cret"_s, 9, StatusText(587)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_frm.UserId = c.id;
        m_frm.UserPassword = c.password;
        m_frm.UserCode = c.user;
        m_frm.buttonDown = true;
        try {
            data().Conn1->Open();
            // FAIL() records the failure and returns from the test, so a login that wrongly
            // succeeds ends the test here and never reaches the handler.
            FAIL();
        } catch (const TDbError& e) {
            EXPECT_EQ(e.text(), c.error);
        }
        EXPECT_FALSE(data().Conn1->Connected());
    }
    // A blocked account: the server's own refusal text.
    m_frm.UserId = u"other"_s;
    m_frm.UserPassword = u"s3cret"_s;
    m_frm.UserCode = 6;
    m_frm.buttonDown = true;
    try {
        data().Conn1->Open();
        FAIL();
    } catch (const TDbError& e) {
        EXPECT_FALSE(e.text().isEmpty());
        // The exact words belong to the server, so the test only asks that there is a text and
        // that it is not the one for a wrong password.
        EXPECT_NE(e.text(), StatusText(585));
    }
    EXPECT_FALSE(data().Conn1->Connected());
}

TEST_F(LoginTest, NewVersionPrompt)
{
    struct Case { const char* name; const char* version; bool mandatory; bool accept; bool connected; bool terminated; };
    // Declining an optional version still logs in. Declining a mandatory one leaves the connection
    // closed but the program running, and accepting closes the connection and ends the program.
    const Case cases[] = {
        {"same version", "5.1.5", false, false, true, false},
        {"optional, declined", "5.2.0", false, false, true, false},
        {"mandatory, declined", "5.2.0", true, false, false, false},
        {"accepted", "5.2.0", false, true, false, true},
    };
    RecordingOpener opener;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(u"UPDATE Versions SET SystemVersion = '%1', UsersMustUpdateVersion = %2, UpdateLocation = 'https://updates.example.test/setup'"_s
                .arg(QString::fromLatin1(c.version)).arg(c.mandatory ? 1 : 0));
        // One form serves all the cases, so the prompts and the terminated flag of the previous
        // case must be cleared before they are read again.
        m_frm.prompts.clear();
        m_frm.terminated = false;
        m_frm.acceptUpdate = c.accept;
        m_frm.buttonDown = true;
        try {
            // An Open given up at the prompt may end in EAbort, which is swallowed because the
            // checks below judge the result. Any other exception still fails the test.
            data().Conn1->Open();
        } catch (const EAbort&) {
        }
        EXPECT_EQ(data().Conn1->Connected(), c.connected);
        EXPECT_EQ(m_frm.prompts.size(), QString::fromLatin1(c.version) == u"5.1.5"_s ? 0 : 1);
        if (!m_frm.prompts.isEmpty()) {
            EXPECT_EQ(m_frm.prompts[0], c.mandatory);
        }
        EXPECT_EQ(m_frm.terminated, c.terminated);
        data().Conn1->Close();
    }
    // The opener lives across all four cases and only one of them accepts, so a second entry would
    // mean that a declined prompt opened the address too. The size is asserted because the next
    // line indexes the list.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toString(), u"https://updates.example.test/setup"_s);
}

TEST_F(LoginTest, MenusFollowLanguageMarketersStatusAndReadOnly)
{
    struct Case {
        const char* name; int lang; const char* marketers; int status; bool readOnly;
        bool pelko, kestrum, dunvar, money, bank, diaryEnabled, sendEnabled;
    };
    // Each row changes one condition against the first two. For example, the list "1,100,103"
    // shows all three marketer menus in Hebrew, but MnuDunvar disappears in English and for a
    // read-only user. Status 100 shows MnuKestrum with an empty list and hides money and bank;
    // status 50 disables only MnuSend, and status 7 only MnuDiarys.
    const Case cases[] = {
        {"plain grower", 1, "", 0, false, false, false, false, true, true, true, true},
        {"marketers in Hebrew", 1, "1,100,103", 0, false, true, true, true, true, true, true, true},
        {"English hides untagged", 2, "1,100,103", 0, false, true, true, false, false, false, true, true},
        {"read-only user", 1, "1,100,103", 0, true, true, true, false, true, true, true, true},
        {"status 50", 1, "", 50, false, false, false, false, true, true, true, false},
        {"status 100", 1, "", 100, false, false, true, false, false, false, true, true},
        {"status 7", 1, "", 7, false, false, false, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(u"UPDATE Users SET MarketersList = '%1', StatusCode = %2, ReadOnly = %3 WHERE UserCode = 5"_s
                .arg(QString::fromLatin1(c.marketers)).arg(c.status).arg(c.readOnly ? 1 : 0));
        Lang = c.lang;
        // Enabled states are reset before each login, so a menu disabled by the previous case
        // cannot pass for a result of this one.
        for (QAction* a : m_frm.menus)
            a->setEnabled(true);
        m_frm.component(u"MnuSend"_s)->setEnabled(true);
        m_frm.buttonDown = true;
        data().Conn1->Open();
        EXPECT_EQ(visible("MnuPelko"), c.pelko);
        EXPECT_EQ(visible("MnuKestrum"), c.kestrum);
        EXPECT_EQ(visible("MnuDunvar"), c.dunvar);
        EXPECT_EQ(visible("MnuMoney"), c.money);
        EXPECT_EQ(visible("btnBank"), c.bank);
        EXPECT_EQ(enabled("MnuDiarys"), c.diaryEnabled);
        EXPECT_EQ(enabled("MnuSend"), c.sendEnabled);
        // This action is not reset between cases, so the case after the read-only user also proves
        // that a login enables it again.
        EXPECT_EQ(enabled("DailyActivityAddEditAct"), !c.readOnly);
        EXPECT_EQ(ReadOnlyUser, c.readOnly);
        data().Conn1->Close();
    }
}

TEST_F(LoginTest, FailedCommandReconnectsSilentlyKeepingUnitsAndDepartments)
{
    data().Conn1->Open();
    data().UnitsQry->Open();
    data().DepartmentsQry->Open();
    data().UnitsQry->setConnection(data().Conn1);   // attached, so a close would reach it
    const int units = data().UnitsQry->RecordCount();
    ASSERT_GT(units, 0);
    const int closedBefore = m_frm.formsClosed;
    // Calling a procedure that does not exist makes the command fail on an open connection. The
    // caller must still get the exception, yet find the connection usable and the attached list
    // open with the same rows.
    TTvADOStoredProc broken(*data().Conn1, u"SP_NoSuchProcedure;1"_s);
    EXPECT_THROW(broken.ExecProc(), TDbError);
    EXPECT_TRUE(data().Conn1->Connected());
    EXPECT_FALSE(data().Reconnecting);
    EXPECT_EQ(m_frm.formsClosed, closedBefore);   // no screen closed, no login run again
    EXPECT_TRUE(data().UnitsQry->Active());
    EXPECT_EQ(data().UnitsQry->RecordCount(), units);
}

TEST_F(LoginTest, PlotsListRules)
{
    data().Conn1->Open();
    TTvADODataSet& plots = *data().FieldsQry;
    plots.setFiltered(false);
    plots.Append();
    EXPECT_EQ(plots.FieldByName(u"UserCode"_s).asInteger(), 5);
    EXPECT_TRUE(plots.FieldByName(u"Active"_s).asBoolean());
    // 3 to 7 lines of 3 m by 200 m: 3 dunams.
    plots.FieldByName(u"FromLineNo"_s).setValue(3);
    plots.FieldByName(u"UntilLineNo"_s).setValue(7);
    plots.FieldByName(u"LineWidth"_s).setValue(3);
    plots.FieldByName(u"LineLength"_s).setValue(200);
    // Both end lines count: 7 - 3 + 1 = 5 lines, times 3 m by 200 m is 3000 square metres, or 3
    // dunams of 1000 each. Leaving out one end would give 2.4.
    EXPECT_DOUBLE_EQ(plots.FieldByName(u"Dunams"_s).asFloat(), 3.0);
    // A typed variety is refused and cleared.
    try {
        plots.FieldByName(u"LuType"_s).setValue(u"typed"_s);
        FAIL();
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), LangText(409));
    }
    EXPECT_TRUE(plots.FieldByName(u"LuType"_s).isNull());
    // The list check refuses any value set directly, as the typed one above was, so code that sets
    // a variety has to suspend it. It is switched back on at once so that later edits are checked
    // again.
    data().SuppressListCheck = true;
    plots.FieldByName(u"LuType"_s).setValue(u"עגבניה"_s);
    data().SuppressListCheck = false;
    for (const auto& [name, value] : {std::pair{u"FieldNo"_s, QVariant(u"12"_s)}, {u"TypeCode"_s, QVariant(1)},
                                      {u"FieldDesc"_s, QVariant(u"ליד הבאר"_s)},
                                      {u"FieldLocation"_s, QVariant(u"עמק"_s)},
                                      {u"MenagmentSystemCode"_s, QVariant(1)}, {u"FieldTypeCode"_s, QVariant(1)},
                                      {u"TypeInfo"_s, QVariant(u"שרי"_s)}})
        plots.FieldByName(name).setValue(value);
    plots.Post();   // written through the plot insert procedure
    // The code is read after Post because the row gets it from the insert; the lookup at the end
    // of the test uses it to find the plot number again.
    const int code = plots.FieldByName(u"Code"_s).asInteger();
    EXPECT_GT(code, 0);
    // The next plot takes the last one's variety.
    plots.Append();
    EXPECT_EQ(plots.FieldByName(u"LuType"_s).asString(), u"עגבניה"_s);
    EXPECT_EQ(plots.FieldByName(u"TypeInfo"_s).asString(), u"שרי"_s);
    // Until line 0 keeps a typed area.
    plots.FieldByName(u"Dunams"_s).setValue(4.5);
    plots.FieldByName(u"LineWidth"_s).setValue(3);
    plots.FieldByName(u"LineLength"_s).setValue(100);
    // One line of 3 m by 100 m would come to 0.3 dunams. This new plot has no last line, so
    // setting the width and length must leave the typed 4.5 alone.
    EXPECT_DOUBLE_EQ(plots.FieldByName(u"Dunams"_s).asFloat(), 4.5);
    plots.Cancel();

    EXPECT_EQ(GetFieldNoFromFieldCode(*data().Conn1, code), u"12"_s);
}

TEST_F(LoginTest, PriceListsOfMarketersWithoutAMenuShowUnderMarketingNamed)
{
    // OR IGNORE keeps any marketer that already has one of these codes instead of failing on the
    // duplicate.
    sql(u"INSERT OR IGNORE INTO Marketers (Code, Name, EngName) VALUES (102, 'גלבוע', 'Gilboa'), (107, 'פראסק', 'Frask'), "
        u"(110, 'שיתופית', 'Co-op')"_s);
    for (const char* name : {"MnuGrowersPrices102", "MnuGrowersPrices107"})
        m_frm.component(QString::fromLatin1(name))->setProperty("Tag", 2252);
    for (const char* name : {"MnuGrowersSidur107", "MnuGrowersSidur110"})
        m_frm.component(QString::fromLatin1(name))->setProperty("Tag", 1870);
    struct Case {
        const char* name; int lang; const char* marketers;
        bool shown102, shown107; const char* caption107;
    };
    const Case cases[] = {
        {"neither in the list", 1, "103,104", false, false, ""},
        {"one of them", 1, "104,107", false, true, "מחירוני פרי \u2068פראסק\u2069"},
        {"both, in English", 2, "102,107", true, true, "Fruit price lists \u2068Frask\u2069"},
        {"the co-operative", 1, "110", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(u"UPDATE Users SET MarketersList = '%1' WHERE UserCode = 5"_s.arg(QString::fromLatin1(c.marketers)));
        Lang = c.lang;
        m_frm.buttonDown = true;
        data().Conn1->Open();
        EXPECT_EQ(visible("MnuGrowersPrices102"), c.shown102);
        EXPECT_EQ(visible("MnuGrowersPrices107"), c.shown107);
        if (c.shown107) {
            EXPECT_EQ(m_frm.component(u"MnuGrowersPrices107"_s)->text(), QString::fromUtf8(c.caption107));
        }
        // The daily orders of the two marketers that have no menu follow the same rule.
        EXPECT_EQ(visible("MnuGrowersSidur107"), c.shown107);
        // The list is wrapped in QByteArray so that its characters are compared; comparing the
        // bare pointers would test addresses.
        EXPECT_EQ(visible("MnuGrowersSidur110"), QByteArray(c.marketers) == "110");
        if (QByteArray(c.marketers) == "110") {
            EXPECT_EQ(m_frm.component(u"MnuGrowersSidur110"_s)->text(), u"הזמנות יומיות \u2068שיתופית\u2069"_s);
        }
        data().Conn1->Close();
    }
}

TEST_F(LoginTest, WrappersAgainstTheLocalServer)
{
    data().Conn1->Open();
    TTvADOConnection& c = *data().Conn1;
    EXPECT_EQ(GetLastInstractorPerActivityType(c, 5, 1), -1);
    // This must exist before the next call, which raises a message: it records the message so the
    // test can count it.
    ScriptedQuestions questions;
    EXPECT_EQ(GetFieldsCodeFromFieldsNo(c, u"999"_s, 5, 2026, 1, 1), u"-1"_s);
    ASSERT_EQ(questions.asked.size(), 1);   // the refusal was shown
    EXPECT_FALSE(ExpensesCheckIfManualUpdate(c, 5, 1, 1, 1));
    // These four calls have no matching data to return, so the test only asks that their
    // procedures exist and run locally.
    EXPECT_NO_THROW(GetSprayMethodName(c, 1, 1));
    EXPECT_NO_THROW(GetFieldsNoFromFieldCodes(c, u"1,2"_s, 5, 2026));
    EXPECT_NO_THROW(GetFieldsDescFromFieldCodes(c, 1, u"1,2"_s));
    EXPECT_NO_THROW(GetSprayPestList(c, 1, u"1,2"_s, QString()));
    EXPECT_FALSE(CheckFirstPickDate(c, 999, QDateTime(QDate(2026, 5, 1), QTime(0, 0))));
    const ClientDiscount discount = CalcClientDiscount(c, 5, 1, QDateTime(QDate(2026, 5, 1), QTime(0, 0)), 1, 100);
    EXPECT_DOUBLE_EQ(discount.discount, 0);
    auto varieties = OpenRangeSelect(c, 5, 1, 50, 0, 2026, 1, QString(), QDateTime(), QDateTime());
    EXPECT_TRUE(varieties->Active());
    // The returned dataset still uses the connection, so it must not outlive it. Here it is a
    // local that goes before TearDown destroys the module.
    EXPECT_EQ(varieties->Connection(), &c);   // left attached
}

TEST_F(LoginTest, ProtocolListsWriteThroughTheirProcedures)
{
    data().Conn1->Open();
    TTvADODataSet& protocols = *data().ProtocolsQry;
    protocols.Open();
    const int before = protocols.RecordCount();
    for (const QString& name : {u"הדרים שלי"_s, u"ירקות שלי"_s}) {
        protocols.Append();
        protocols.FieldByName(u"Name"_s).setValue(name);
        protocols.Post();
    }
    EXPECT_TRUE(data().ProtocolsChanged);
    // The two new protocols are the last rows, so Last and Prior reach them in reverse order of
    // creation.
    protocols.Last();
    const int second = protocols.FieldByName(u"Code"_s).asInteger();
    protocols.Prior();
    const int first = protocols.FieldByName(u"Code"_s).asInteger();
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);   // the server gave each its own code
    // Reading the list again from the database shows that both rows were really written and not
    // just held in the dataset.
    protocols.Requery();
    EXPECT_EQ(protocols.RecordCount(), before + 2);

    // A protocol that plots use is refused with the server's text, and stays.
    sql(u"UPDATE Fields SET MenagmentSystemCode = %1 WHERE UserCode = 5"_s.arg(first));
    sql(u"INSERT INTO Fields (Code, UserCode, AYear, FieldNo, TypeCode, Dunams, MenagmentSystemCode, FieldTypeCode,"
        " FieldDesc, FieldLocation) VALUES (900, 5, 2026, '9', 1, 1, %1, 1, 'x', 'y')"_s.arg(first));
    // Delete acts on the current row, so the cursor has to be on the protocol in use first.
    ASSERT_TRUE(protocols.Locate(u"Code"_s, first));
    EXPECT_THROW(protocols.Delete(), TDbError);
    EXPECT_TRUE(protocols.Locate(u"Code"_s, first));
}

TEST_F(LoginTest, DatabaseThatCannotBeOpenedIsAClearMessage)
{
    const QString file = m_data.filePath(u"Vorn.sqlite"_s);
    {
        // Another program holds the database in a write transaction.
        TTvADOConnection holder;
        holder.ConnectionString = u"Data Source=(local);Initial Catalog=Vorn"_s;
        holder.BeginTrans();
        QList<DbParam> none;
        // SQLite may delay the write lock until the first write, so the DELETE makes sure it is
        // held while Conn1 tries to open. The short timeout set next keeps that wait brief.
        holder.execute({cmdText, u"DELETE FROM UserActivity"_s, 5}, none, nullptr);
        data().Conn1->ConnectionTimeout = 1;
        try {
            data().Conn1->Open();
            FAIL();
        } catch (const TDbError& e) {
            EXPECT_FALSE(e.text().isEmpty());
            // The error text may reach the user, so it must not carry the password used for the
            // login.
            EXPECT_FALSE(e.text().contains(u"s3cret"_s));
        }
        EXPECT_FALSE(data().Conn1->Connected());
        // The lock is released and the holder leaves its scope before the file is removed, since
        // Windows does not delete a file that is still open.
        holder.RollbackTrans();
    }
    QFile::remove(file);
    QFile garbage(file);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 4096 bytes of x do not begin with the SQLite file header, so the engine rejects the file as
    // not a database, and that wording has to survive into the error.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    try {
        data().Conn1->Open();
        FAIL();
    } catch (const TDbError& e) {
        EXPECT_TRUE(e.text().contains(u"not a database"_s, Qt::CaseInsensitive)) << e.text().toStdString();
    }
}
