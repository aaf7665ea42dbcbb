// The local database's rules for writes. Every procedure that writes or deletes, called by one
// account on another account's row: refused, with nothing changed anywhere in the database; the
// same call on the caller's own row goes through, so it is the account that refused it. A new
// write procedure joins the table kForeignCalls with a row, or kOwnAccountOnly with the reason it
// cannot reach another's rows. And no delete reaches past its row: a plot with records stays.
#include "accountscope/accountscope.h"
#include "support/testdatabase.h"

#include "framework/db/localprovider.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace scope {
// The returned 0 has no meaning of its own: it lets each area file register itself by initialising
// a namespace-level constant, before the tests run.
int registerArea(Area area)
{
    // The cast is legal because the vector inside areas() is not itself const; only the reference
    // handed out is.
    const_cast<std::vector<Area>&>(areas()).push_back(std::move(area));
    return 0;
}

// A local static is built on first use, so an area file can register before this file's own
// globals are initialised. The order of areas across files is left open by the language: a row
// maker can't count on another area's rows, while a params function can, since it runs after all
// of them.
const std::vector<Area>& areas()
{
    static std::vector<Area> all;
    return all;
}
} // namespace scope

namespace {
using namespace scope;
using ForeignCall = scope::Call;

// The plot's code with a begin and an end time: plot 7 gives "7,06:00:00,07:30:00". The view read
// at the end of this file gives the same text back.
QString timesOf(int plot) { return u"%1,06:00:00,07:30:00"_s.arg(plot); }
// As with timesOf, the plot's code leads the text and is the one part that changes between
// accounts.
QString pickOf(int plot) { return u"%1,06:00:00,09:00:00,120,480,,1,20,"_s.arg(plot); }
// Goes in empty and comes back with the refusal, if there is one; run() reads it after the call.
Param error() { return {u"@PError"_s, u""_s, pdInputOutput}; }
// Carries no value, so run() has no type to derive and binds it as an integer.
Param output(const char* name) { return {QString::fromLatin1(name), {}, pdOutput}; }

// One list serves a new spray and the revision of an old one. The account is r.user, so a caller
// that wants to send another account's plot under its own code must pass a copy of the rows with
// user changed.
std::vector<Param> sprayParams(const Rows& r, int material, bool revision)
{
    std::vector<Param> p{{u"@PUser"_s, r.user}, {u"@PADate"_s, day(5, 2)},
                         {u"@FieldsAndTimes"_s, timesOf(r.plot)},
                         {u"@PSprayMetirials"_s, u"%1,250,כנימות"_s.arg(material)}, {u"@PSprayMethodCode"_s, 1},
                         {u"@PMetirialsAndPests"_s, u""_s}, error()};
    // A revision names the existing spray by both its keys; a new spray has none yet and takes
    // them as outputs.
    if (revision) {
        p.push_back({u"@PFK"_s, r.sprayFK});
        p.push_back({u"@PSerial"_s, r.spraySerial});
    } else {
        p.push_back(output("@PNewFK"));
        p.push_back(output("@PSerial"));
    }
    return p;
}

// Set in SetUp before the accounts are made. The table below is built once, but its functions read
// this at each call, so they see the current test's value.
int g_material = 0;   // the catalogue's first spray material

// Each entry is a function of the rows, so the same call can be built for the other account and
// then for the caller, with only the keys changed. A plain value in an entry must therefore suit
// the caller's own call, which has to succeed. The table is static, so pointers into it stay good.
const std::vector<ForeignCall>& foreignCalls()
{
    static const std::vector<ForeignCall> table{
        {"SP1000u_Seasons;1", "season", [](const Rows& r) {
             // The empty season is 2027 for the caller and 2031 for the other account, so the
             // caller has no season of its own that the other's code could mean.
             return std::vector<Param>{{u"@PUser"_s, kCaller}, {u"@PCode"_s, r.emptySeason}, {u"@PName"_s, u"עונה"_s}};
         }},
        {"SP1000d_Seasons;1", "season", [](const Rows& r) {
             // The season has no plots, so nothing recorded in it can hold back the caller's own
             // delete.
             return std::vector<Param>{{u"@PLangCode"_s, 1}, {u"@PUser"_s, kCaller}, {u"@PCode"_s, r.emptySeason}, error()};
         }},
        {"SP31i_Fields;1", "season of the new plot", [](const Rows& r) {
             // The new plot is the caller's; only the season it is to stand in belongs to r.
             return std::vector<Param>{{u"@PVersion"_s, 1}, output("@PCode"), {u"@PUserCode"_s, kCaller},
                                       {u"@PAYear"_s, r.emptySeason}, {u"@PFieldNo"_s, u"40"_s}, {u"@PDunams"_s, 1.0}};
         }},
        {"SP31u_Fields;1", "plot", [](const Rows& r) {
             // Both accounts have a season 2026 from the demo data, so the plot's code is what
             // sets the two calls apart.
             return std::vector<Param>{{u"@PVersion"_s, 1}, {u"@PCode"_s, r.plot}, {u"@PUserCode"_s, kCaller},
                                       {u"@PAYear"_s, 2026}, {u"@PFieldNo"_s, u"41"_s}, {u"@PDunams"_s, 2.0}};
         }},
        {"SP31d_Fields;1", "plot", [](const Rows& r) { return std::vector<Param>{{u"@PCode"_s, r.plot}}; }},
        {"SP62_ImportFields;1", "season", [](const Rows& r) {
             return std::vector<Param>{{u"@PUser"_s, kCaller}, {u"@PYear"_s, r.emptySeason}};
         }},
        {"SP62_ChangeFiledsSeason;1", "plot", [](const Rows& r) {
             return std::vector<Param>{{u"@PUser"_s, kCaller}, {u"@PFields"_s, QString::number(r.plot)},
                                       {u"@PNewYear"_s, 2027}, {u"@POldYear"_s, 2026}};
         }},
        {"SP72i_MenagmentSysemsPerUser;1", "protocol code", [](const Rows& r) {
             // An insert that chooses its own code. For the other account it is a code already
             // taken by that account; for the caller it must be a free one, so with protocols 40
             // and 41 it sends 141.
             return std::vector<Param>{{u"@Serial"_s, r.user == kCaller ? r.emptyProtocol + 100 : r.protocol},
                                       {u"@PName"_s, u"פרוטוקול"_s}, {u"@PUser"_s, kCaller}, {u"@PMarketer"_s, -999}};
         }},
        {"SP72u_MenagmentSysemsPerUser;1", "protocol", [](const Rows& r) {
             // No user is sent, so the refusal has to come from the account that is logged in.
             return std::vector<Param>{{u"@Serial"_s, r.protocol}, {u"@PName"_s, u"שם חדש"_s}};
         }},
        {"SP72d_MenagmentSysemsPerUser;1", "protocol", [](const Rows& r) {
             // Uses the protocol without materials, so that the caller's own delete meets no
             // record.
             return std::vector<Param>{{u"@Serial"_s, r.emptyProtocol}, {u"@LangCode"_s, 1}, error()};
         }},
        {"X207u_SprayMetirialsByProtocol;1", "protocol's material", [](const Rows& r) {
             // Both accounts' protocols hold the same material, so the protocol's code alone tells
             // the rows apart.
             return std::vector<Param>{{u"@PSystem"_s, r.protocol}, {u"@PSprayMetirialCode"_s, r.material},
                                       {u"@PPest"_s, u"תריפס"_s}, {u"@PMinAmountPerDunam"_s, 1.0},
                                       {u"@PMaxAmountPerDunam"_s, 2.0}};
         }},
        {"X207d_SprayMetirialsFromMenagmentSysem;1", "protocol's material", [](const Rows& r) {
             return std::vector<Param>{{u"@PSystem"_s, r.protocol}, {u"@PSprayMetirialCode"_s, r.material}};
         }},
        {"SP34iD_FieldsDiary;1", "plot of the activity", [](const Rows& r) {
             return std::vector<Param>{{u"@PDate"_s, day(4, 14)}, {u"@PUser"_s, kCaller}, {u"@POpCode"_s, 1},
                                       {u"@FieldsAndTimes"_s, timesOf(r.plot)}, {u"@PWorkers"_s, u"1"_s}};
         }},
        {"SP34uD_FieldsDiary;1", "activity", [](const Rows& r) {
             // The activity was recorded on plot 2, and this moves it to the free plot. With the
             // other account's rows the plot and both activity keys are all foreign.
             return std::vector<Param>{{u"@PDate"_s, day(4, 15)}, {u"@PUser"_s, kCaller}, {u"@POpCode"_s, 1},
                                       {u"@FieldsAndTimes"_s, timesOf(r.plot)}, {u"@PSerial"_s, r.generalSerial},
                                       {u"@PFK"_s, r.generalFK}, {u"@PUpDateExpenses"_s, true}};
         }},
        {"SP18iD_DiarySpray;1", "plot of the spray", [](const Rows& r) {
             // sprayParams takes the account from its rows, so a copy is changed to kCaller: the
             // other's plot then goes out under the caller's code.
             Rows own = r;
             own.user = kCaller;
             return sprayParams(own, g_material, false);
         }},
        {"SP18uD_DiarySpray;1", "spray", [](const Rows& r) {
             // The same change of account as for a new spray; here the spray's keys stay the
             // other's too.
             Rows own = r;
             own.user = kCaller;
             return sprayParams(own, g_material, true);
         }},
        {"SP58iD_DiaryPick;1", "plot of the pick", [](const Rows& r) {
             return std::vector<Param>{{u"@PADate"_s, day(6, 20)}, {u"@PUser"_s, kCaller}, {u"@PPickData"_s, pickOf(r.plot)}};
         }},
        {"SP58uD_DiaryPick;1", "pick", [](const Rows& r) {
             return std::vector<Param>{{u"@PADate"_s, day(6, 21)}, {u"@PUser"_s, kCaller}, {u"@PPickData"_s, pickOf(r.plot)},
                                       {u"@PFK"_s, r.pickFK}, {u"@PSerial"_s, r.pickSerial}};
         }},
        {"SP12u_UserInfo;1", "account details", [](const Rows& r) {
             // The user code is itself the key of the row, so it is r.user here: the foreign call
             // sends 6 while account 5 is logged in.
             return std::vector<Param>{{u"@User"_s, r.user}, {u"@Email"_s, u"grower@example.test"_s}, {u"@PFertsAmount"_s, 2}};
         }},
        {"SP_Categories_Update;1", "category value", [](const Rows& r) {
             // Code and old code are equal, so the value keeps its code. The other account's is 18
             // and the caller's 15, so 18 matches nothing of the caller's.
             return std::vector<Param>{{u"@PUserCode"_s, kCaller}, {u"@CategoryCode"_s, 1}, {u"@Code"_s, r.categoryValue},
                                       {u"@OldCode"_s, r.categoryValue}, {u"@Name"_s, u"גבעה"_s}, {u"@Lang"_s, u"1"_s},
                                       error()};
         }},
        {"SP_Categories_Delete;1", "category value", [](const Rows& r) {
             return std::vector<Param>{{u"@PUserCode"_s, kCaller}, {u"@CategoryCode"_s, 1}, {u"@Code"_s, r.categoryValue}};
         }},
        {"SP69u_NewFields;1", "new-plot record", [](const Rows& r) {
             return std::vector<Param>{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, r.newField}, {u"@PName"_s, u"גוש"_s},
                                       {u"@PFields"_s, u"1"_s}, {u"@PYear"_s, 2026}};
         }},
        {"SP69d_NewFields;1", "new-plot record", [](const Rows& r) {
             return std::vector<Param>{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, r.newField}};
         }},
    };
    return table;
}

// Writes that name their rows by the caller's account alone, so no call of theirs reaches another
// account's rows; and those that are not the client's.
const std::vector<std::pair<const char*, const char*>> kOwnAccountOnly{
    {"SP3A_Sec;1", "the login: the account is named by its id and password"},
    {"SP1001s_SuperUserGrowers;1", "a super user's switch tokens, for the accounts he may switch to"},
    {"SP2_SetUserVersion;1", "keyed by the caller's account"},
    {"SP32u_UserActivity;1", "keyed by the caller's account"},
    {"SP110_GetTableKey;1", "keyed by the caller's account"},
    {"SP1000i_Seasons;1", "keyed by the caller's account"},
    {"SP1050i_Screens;1", "keyed by the caller's account"},
    {"SP1050u_Screens;1", "keyed by the caller's account"},
    {"SP_Categories_Insert;1", "keyed by the caller's account"},
    {"SP_CategoryName_Update;1", "keyed by the caller's account"},
    {"SP69i_NewFields;1", "keyed by the caller's account"},
    {"VornParlendoRegisteration;1", "keyed by the caller's account"},
    {"VornParlendoVerifyCode;1", "keyed by the caller's account"},
    {"SP2000_ImportPalletsFromQuorvane;1", "keyed by the caller's account"},
    {"VornLocal_CreateAccount;1", "vorn-admin's, run by whoever sets up the computer"},
    {"VornLocal_SetPassword;1", "vorn-admin's, run by whoever sets up the computer"},
    {"VornLocal_AddDemoData;1", "vorn-admin's, run by whoever sets up the computer"},
};

// Builds two accounts with the same kinds of rows and logs in as the first. It is also the
// scope::Database handed to each area's row maker, so areas write through the same connection and
// the same run() as the tests.
class AccountScopeTest : public DatabaseTest, public scope::Database {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        conn().Open();
        // Must come before makeAccount, which copies it into the rows and records a spray with it.
        g_material = db().scalar(u"SELECT min(Code) FROM SprayMetirials"_s).toInt();
        m_caller = makeAccount(kCaller, 2027);
        m_other = makeAccount(kOther, 2031);
        // Comes after both accounts are filled; from here on the connection belongs to account 5.
        // A failed login ends the test, as every later refusal would mean nothing.
        ASSERT_TRUE(logIn(u"grower5"_s));
    }

    // Through the procedures the client and vorn-admin use, except for the few rows that have none.
    Rows makeAccount(int user, int emptySeason)
    {
        run(u"VornLocal_CreateAccount;1"_s, {{u"@PUser"_s, user}, {u"@PId"_s, u"grower%1"_s.arg(user)},
                                             {u"@PPass"_s, u"pass%1"_s.arg(user)}, error()});
        // Brings the season 2026 and the numbered plots that are looked up below.
        run(u"VornLocal_AddDemoData;1"_s, {{u"@PUser"_s, user}, {u"@PYear"_s, 2026}, error()});
        Rows r;
        r.user = user;
        r.emptySeason = emptySeason;
        r.material = g_material;
        // Keys that are numbered per account differ between the two, so that one account's key
        // cannot stand for a row of the other's own.
        r.categoryValue = user * 3;
        r.newField = user * 3;
        // arg() replaces every %2, so 2031 becomes both the code and the begin date 2031-01-01.
        db().exec(u"INSERT INTO Seasons (UserCode, Code, Name, BeginDate) VALUES (%1, %2, 'ריקה', '%2-01-01 00:00:00')"_s
                      .arg(user)
                      .arg(emptySeason));
        // A plot's code is not numbered per account, so it is looked up by the account and the
        // number on the plot. A number that isn't there gives 0.
        const auto plot = [&](const char* fieldNo) {
            return db().scalar(u"SELECT Code FROM Fields WHERE UserCode = %1 AND FieldNo = '%2'"_s.arg(user).arg(
                                   QString::fromLatin1(fieldNo))).toInt();
        };
        // This plot must stay without records, since SP31d_Fields is to delete it; the activities
        // below all go to plot 2.
        r.plot = plot("3");   // the demo records irrigation on plot 1
        const int busy = plot("2");
        r.busyPlot = busy;
        // Protocol codes are shared by all accounts, so the maximum is taken over the whole table;
        // with no protocols the first code is 1.
        const int firstProtocol = db().scalar(u"SELECT coalesce(max(Code), 0) + 1 FROM MenagmentSystems"_s).toInt();
        for (int code : {firstProtocol, firstProtocol + 1})
            run(u"SP72i_MenagmentSysemsPerUser;1"_s, {{u"@Serial"_s, code}, {u"@PName"_s, u"שלי"_s},
                                                        {u"@PUser"_s, user}, {u"@PMarketer"_s, 0}});
        r.protocol = firstProtocol;
        r.emptyProtocol = firstProtocol + 1;
        // Only the first protocol gets a material, which leaves the second one deletable.
        db().exec(u"INSERT INTO SprayMetirialsByProtocol (MenagmentSystemCode, SprayMetirialCode) VALUES (%1, %2)"_s
                      .arg(r.protocol)
                      .arg(r.material));
        db().exec(u"INSERT INTO Categories (UserCode, CategoryCode, Code, Name) VALUES (%1, 1, %2, 'גבעה')"_s.arg(user).arg(
            r.categoryValue));
        db().exec(u"INSERT INTO NewFields (UserCode, UserSerial, AYear, Name, Fields) VALUES (%1, %2, 2026, 'גוש', '2')"_s
                      .arg(user)
                      .arg(r.newField));

        // Finds the keys of the record just made: the highest FK of that source, then its lowest
        // serial. It must be called straight after the procedure, before another record of the
        // same source raises the maximum.
        const auto keysOf = [&](int source) {
            const int fk = db().scalar(u"SELECT max(FK) FROM Activities WHERE UserCode = %1 AND Source = %2"_s.arg(user).arg(
                                           source)).toInt();
            const int serial = db().scalar(u"SELECT min(UserSerial) FROM ActivityFields WHERE UserCode = %1 AND FK = %2"_s
                                               .arg(user)
                                               .arg(fk)).toInt();
            return std::pair{fk, serial};
        };
        run(u"SP34iD_FieldsDiary;1"_s, {{u"@PDate"_s, day(3, 1)}, {u"@PUser"_s, user}, {u"@POpCode"_s, 1},
                                        {u"@FieldsAndTimes"_s, timesOf(busy)}, {u"@PWorkers"_s, u"1"_s}});
        std::tie(r.generalFK, r.generalSerial) = keysOf(1);
        // sprayParams reads the plot from the rows, so a copy carries plot 2 and r keeps the free
        // one.
        Rows onBusy = r;
        onBusy.plot = busy;
        run(u"SP18iD_DiarySpray;1"_s, sprayParams(onBusy, r.material, false));
        std::tie(r.sprayFK, r.spraySerial) = keysOf(2);
        run(u"SP58iD_DiaryPick;1"_s, {{u"@PADate"_s, day(6, 1)}, {u"@PUser"_s, user}, {u"@PPickData"_s, pickOf(busy)}});
        std::tie(r.pickFK, r.pickSerial) = keysOf(3);
        // Runs last, so an area's row maker can build on the rows above; what it adds to r is kept
        // in the result.
        for (const Area& area : areas())
            if (area.makeRows)
                area.makeRows(*this, r);
        return r;
    }

    // True when the login let the account in.
    bool logIn(const QString& id, int lang = 1, const QString& password = {})
    {
        TTvADODataSet login;
        login.CommandText = u"SP3A_Sec;1"_s;
        login.addParam(u"@PId"_s, ftString, pdInput, id, 50);
        // The default follows makeAccount: "grower6" gives "pass6". Only the last character is
        // taken, so an account with two digits needs its password passed in: "grower12" would give
        // "pass2".
        login.addParam(u"@PPass"_s, ftString, pdInput, password.isEmpty() ? u"pass"_s + id.right(1) : password, 50);
        login.addParam(u"@PLang"_s, ftInteger, pdInputOutput, lang);
        login.setConnection(&conn());
        login.Open();
        // A wrong password shows as a result without a row, not as an error.
        return login.RecordCount() == 1;
    }

    // Returns the refusal, or an empty text when the call went through. A procedure can refuse by
    // raising an error or by filling a text parameter, and both end up in the same result, so
    // tests need only isEmpty().
    QString run(const QString& procedure, const Params& params) override
    {
        TTvADOStoredProc sp(conn(), procedure);
        for (const Param& p : params) {
            // A value decides its own type; an output without one is bound as an integer. Text
            // gets a size of 4000 to leave room for a message coming back.
            const TFieldType type = p.value.isValid() ? paramTypeOf(p.value) : ftInteger;
            sp.addParam(p.name, type, p.direction, p.value, type == ftString ? 4000 : 0);
        }
        try {
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        // Many procedures have only one of these parameters or neither, so the pointer is tested
        // before its text is read. The first one with text wins.
        for (const char16_t* refusal : {u"@PError", u"@PMsg"})
            if (TParameter* p = sp.FindParam(QString::fromUtf16(refusal)); p && !p->asString().isEmpty())
                return p->asString();
        return {};
    }

    QVariant scalar(const QString& sql) override { return db().scalar(sql); }
    void exec(const QString& sql) override { db().exec(sql); }

    // Every row of every table, read outside the program's connection.
    QString snapshot()
    {
        // This second connection sees only what is committed, so a snapshot must be taken outside
        // an open transaction: a change still pending would not show.
        sqlite3* file = nullptr;
        sqlite3_open_v2(db().filePath().toUtf8().constData(), &file, SQLITE_OPEN_READONLY, nullptr);
        QStringList tables;
        sqlite3_stmt* st = nullptr;
        // Sorted by name, so two snapshots can be compared as plain text. The names are all read
        // before the loop below, which uses the same statement variable again.
        sqlite3_prepare_v2(file, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        QString all;
        for (const QString& table : tables) {
            all += table + u'\n';
            sqlite3_prepare_v2(file, ("SELECT * FROM \"" + table.toUtf8() + "\"").constData(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                // A NULL column gives a null pointer, which fromUtf8 takes as an empty text, so
                // only the bar is added.
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    all += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))) + u'|';
                all += u'\n';
            }
            // Each statement is finalized before the next prepare overwrites its pointer; one left
            // open would also keep sqlite3_close from closing the file.
            sqlite3_finalize(st);
        }
        sqlite3_close(file);
        return all;
    }

    // Filled by SetUp here; SchemaUpgradeTest skips that SetUp, so its tests can't use them.
    Rows m_caller, m_other;
};
} // namespace

// The framework's own calls and every area's.
std::vector<const ForeignCall*> allCalls()
{
    // Holds pointers into the static tables, which is sound because every area has registered
    // before a test runs.
    std::vector<const ForeignCall*> calls;
    for (const ForeignCall& c : foreignCalls())
        calls.push_back(&c);
    for (const Area& area : areas())
        for (const ForeignCall& c : area.calls)
            calls.push_back(&c);
    return calls;
}

TEST_F(AccountScopeTest, EveryWriteOnAnotherAccountsRowIsRefusedAndChangesNothing)
{
    for (const ForeignCall* call : allCalls()) {
        const ForeignCall& c = *call;
        SCOPED_TRACE(c.procedure);
        const QString procedure = QString::fromLatin1(c.procedure);
        // Taken anew for each call, so a change is blamed on the call that made it.
        const QString before = snapshot();
        EXPECT_FALSE(run(procedure, c.params(m_other)).isEmpty()) << "another account's " << c.otherAccountsRow;
        EXPECT_TRUE(snapshot() == before) << "another account's " << c.otherAccountsRow << " changed";

        // Opened only after the comparison above. Without the rollback, SP31d_Fields would really
        // delete the caller's plot, and the later calls that name that plot would fail.
        TTvTransaction undone(conn());   // the caller's own row, rolled back for the next call
        const QString own = run(procedure, c.params(m_caller));
        EXPECT_TRUE(own.isEmpty()) << "the caller's own " << c.otherAccountsRow << ": " << qPrintable(own);
    }
}

// Checks both ways: a procedure that writes must be listed, and a listed one must write, so an
// entry left behind by a procedure that now only reads fails too.
TEST_F(AccountScopeTest, EveryWriteProcedureIsInTheTable)
{
    // A provider of its own on the same database, used only to ask which procedures there are and
    // which of them write.
    LocalProvider provider;
    provider.open(ConnectionString::parse(db().connectionString()), 5);
    QStringList listed;
    for (const ForeignCall* c : allCalls())
        listed << QString::fromLatin1(c->procedure);
    for (const auto& [procedure, why] : kOwnAccountOnly)
        listed << QString::fromLatin1(procedure);
    for (const Area& area : areas())
        for (const auto& [procedure, why] : area.ownAccountOnly)
            listed << QString::fromLatin1(procedure);
    for (const QString& name : provider.procedureNames()) {
        if (provider.procedureWrites(name)) {
            EXPECT_TRUE(listed.contains(name, Qt::CaseInsensitive))
                << qPrintable(name) << " writes: give it a row in tests/framework/data/accountscope/";
        }
    }
    for (const QString& name : listed)
        EXPECT_TRUE(provider.procedureWrites(name)) << qPrintable(name) << " is no write procedure";
}

TEST_F(AccountScopeTest, TheLoginsAccountStaysOverAReconnectAndGoesWithTheNextLogin)
{
    // Tries to delete the account's free plot and tells whether it was let through. The rollback
    // keeps the plot, so the same delete can be tried again after each change of login.
    const auto deletes = [&](const Rows& r) {
        TTvTransaction undone(conn());
        return run(u"SP31d_Fields;1"_s, {{u"@PCode"_s, r.plot}}).isEmpty();
    };
    conn().Close();
    conn().Open();   // as the silent reconnect after an error does, without a login
    EXPECT_TRUE(deletes(m_caller));
    EXPECT_FALSE(deletes(m_other));

    EXPECT_FALSE(logIn(u"grower5"_s, 1, u"wrong"_s));
    // The failed login has taken the account away: even the plot that could be deleted a moment
    // ago is now refused.
    EXPECT_FALSE(deletes(m_caller));

    ASSERT_TRUE(logIn(u"grower6"_s));
    // The two answers have changed places: what decides is the login of the moment, not which
    // account was first.
    EXPECT_TRUE(deletes(m_other));
    EXPECT_FALSE(deletes(m_caller));
}

TEST_F(AccountScopeTest, APlotWithRecordsStaysAndTheRefusalNamesThemInTheLoginsLanguage)
{
    // Looks in account 5 alone, since both accounts have plots with these numbers.
    const auto plot = [&](const char* fieldNo) {
        return db().scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '%1'"_s.arg(
                               QString::fromLatin1(fieldNo))).toInt();
    };
    const int busy = plot("2");
    QString before;
    struct Case {
        int lang;
        const char* fieldNo;
        QString refusal;
    };
    // The three activities on plot 2 are the general one, the spray and the pick from makeAccount;
    // the pick also has a record of its own, hence picks (1). A new record on plot 2 in
    // makeAccount or in an area's row maker can change these counts.
    const Case cases[] = {
        {2, "2", u"Plot 2 cannot be deleted, it still has: activities (3), picks (1), cost shares (3)"_s},
        {1, "2", u"לא ניתן למחוק את חלקה 2, עדיין רשומים בה: פעילויות (3), קטיפים (1), שיוכי עלויות (3)"_s},
        {2, "1", u"Plot 1 cannot be deleted, it still has: irrigation and fertilisation records (5)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        SCOPED_TRACE(c.fieldNo);
        ASSERT_TRUE(logIn(u"grower5"_s, c.lang));
        before = snapshot();   // the login stamps the account
        // Compared as std::string, so that a failure prints readable text.
        EXPECT_EQ(run(u"SP31d_Fields;1"_s, {{u"@PCode"_s, plot(c.fieldNo)}}).toStdString(), c.refusal.toStdString());
        EXPECT_TRUE(snapshot() == before);
    }
    // Nor does a delete of the plot or of its activities take their records with it.
    for (const QString& sql :
         {u"DELETE FROM Fields WHERE Code = %1"_s.arg(busy), u"DELETE FROM Activities WHERE UserCode = 5"_s})
        EXPECT_THROW(db().exec(u"PRAGMA foreign_keys = ON; "_s + sql), TDbError) << qPrintable(sql);
    // before still holds the snapshot of the last case, as nothing has logged in or written since;
    // both deletes must have failed whole.
    EXPECT_TRUE(snapshot() == before);
}

namespace {
// A database made by the migrations before the cascades were dropped, with records in it, then
// opened with all of them.
class SchemaUpgradeTest : public AccountScopeTest {
protected:
    // Calls the base SetUp of DatabaseTest and passes over AccountScopeTest's, whose procedures
    // the old schema doesn't have. The order matters: old sources, open, fill, count, close, full
    // sources, open again.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The database as version 14 left it: its own migrations and catalogue, no procedures
        // (today's may name tables it does not have yet), its records written as plain rows.
        for (const QString& folder : {u"schema"_s, u"seed"_s}) {
            QDir(m_old.path()).mkpath(folder);
            // The names begin with four digits, so comparing text is comparing versions:
            // "0014_a.sql" is below "0015", while "0015_a.sql", being longer, is not.
            for (const QString& name : QDir(u":/local_server/"_s + folder).entryList({u"*.sql"_s}))
                if (name < u"0015"_s)
                    QFile::copy(u":/local_server/"_s + folder + u'/' + name, m_old.filePath(folder + u'/' + name));
        }
        QDir(m_old.path()).mkpath(u"procedures"_s);
        // Must be set before Open, which builds the database from these folders.
        LocalProvider::setSourceFolders({m_old.filePath(u"schema"_s), m_old.filePath(u"seed"_s)},
                                        {m_old.filePath(u"procedures"_s)});
        conn().Open();
        const int material = db().scalar(u"SELECT min(Code) FROM SprayMetirials"_s).toInt();
        // Listed with parents before the rows that refer to them. All the field records are on
        // plot 2, whose delete the test tries later.
        const QString rows[] = {
            u"INSERT INTO Users (UserCode, UserId, PasswordHash) VALUES (5, 'grower5', 'pbkdf2$old')"_s,
            u"INSERT INTO Seasons (UserCode, Code, Name) VALUES (5, 2026, 'עונה')"_s,
            u"INSERT INTO Fields (Code, UserCode, AYear, FieldNo) VALUES (1, 5, 2026, '1'), (2, 5, 2026, '2')"_s,
            u"INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate) VALUES "
            "(5, 1, 1, 1, '2026-03-01 00:00:00'), (5, 2, 2, 5, '2026-05-02 00:00:00')"_s,
            u"INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime) VALUES "
            "(5, 1, 1, 1, 2, '1899-12-30 06:00:00', '1899-12-30 07:30:00'), "
            "(5, 2, 2, 1, 2, '1899-12-30 06:00:00', '1899-12-30 07:30:00')"_s,
            u"INSERT INTO ActivityWorkers (UserCode, FK, WorkerCode) VALUES (5, 1, 1)"_s,
            u"INSERT INTO ActivitySprayMetirials (UserCode, FK, Pos, SprayMetirialCode) VALUES (5, 2, 1, %1)"_s.arg(material),
            u"INSERT INTO ActivityExpenses (UserCode, UserSerial, FK, Amount) VALUES (5, 1, 1, 10), (5, 2, 2, 20)"_s,
            u"INSERT INTO DiaryPick (UserCode, UserSerial, FieldCode, ADate, Amount) VALUES "
            "(5, 1, 2, '2026-06-01 00:00:00', 480)"_s,
            u"INSERT INTO NewFields (UserCode, UserSerial, AYear, Name, Fields) VALUES (5, 1, 2026, 'גוש', '2')"_s,
            u"INSERT INTO MenagmentSystems (Code, UserCode, Name) VALUES (900, 5, 'שלי')"_s,
            u"INSERT INTO SprayMetirialsByProtocol (MenagmentSystemCode, SprayMetirialCode) VALUES (900, %1)"_s.arg(material),
        };
        for (const QString& sql : rows)
            db().exec(sql);
        // Counted while the old schema is still in place, as the measure for the upgraded one.
        m_counts = counts();
        conn().Close();
        // Empty lists bring back the built-in folders, so the next Open runs the migrations from
        // 0015 on over the records above.
        LocalProvider::setSourceFolders({}, {});
        conn().Open();
    }
    // Puts the row counts into one text in a fixed order, so a single comparison covers all ten
    // tables. It shows rows lost or doubled when a migration rebuilds a table, not values changed
    // inside them.
    QString counts()
    {
        QStringList n;
        for (const char* table : {"Seasons", "Fields", "Activities", "ActivityFields", "ActivityWorkers",
                                  "ActivitySprayMetirials", "ActivityExpenses", "DiaryPick", "NewFields",
                                  "SprayMetirialsByProtocol"})
            n << db().scalar(u"SELECT count(*) FROM "_s + QString::fromLatin1(table)).toString();
        return n.join(u',');
    }

    // Removed with its files when the fixture is destroyed, so the source folders must no longer
    // point to it by then.
    QTemporaryDir m_old;
    QString m_counts;
};
} // namespace

TEST_F(SchemaUpgradeTest, EveryRecordStaysAndNoTableCascadesADelete)
{
    // The schema and seed files share one numbering, so the highest number over both is the
    // version to expect: "0023_a.sql" counts as 23.
    int newest = 0;
    for (const QString& folder : {u"schema"_s, u"seed"_s})
        for (const QString& name : QDir(u":/local_server/"_s + folder).entryList({u"*.sql"_s}))
            newest = std::max(newest, name.left(4).toInt());
    EXPECT_EQ(db().scalar(u"PRAGMA user_version"_s).toInt(), newest);
    EXPECT_EQ(counts(), m_counts);
    // Lists each foreign key whose delete rule is anything but NO ACTION, as table.column. With
    // none, group_concat gives NULL, which reads as an empty text; otherwise the failure names the
    // keys at fault.
    EXPECT_EQ(db().scalar(u"SELECT group_concat(t.name || '.' || k.\"from\") FROM sqlite_schema t, "
                           "pragma_foreign_key_list(t.name) k WHERE t.type = 'table' AND k.on_delete <> 'NO ACTION'"_s)
                  .toString(),
              QString());
    const int busy = db().scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '2'"_s).toInt();
    EXPECT_THROW(db().exec(u"PRAGMA foreign_keys = ON; DELETE FROM Fields WHERE Code = %1"_s.arg(busy)), TDbError);
    // The rebuilt tables read as before through the views that name them.
    EXPECT_EQ(db().scalar(u"SELECT FieldsAndTimes FROM ActivityFieldsTexts WHERE UserCode = 5 AND FK = 1"_s).toString(),
              u"%1,06:00:00,07:30:00"_s.arg(busy));
}
