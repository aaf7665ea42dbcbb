// Screens and shared lists on the data module's own connection, on the real local database:
// a failed command elsewhere reconnects without touching an open screen's rows or its unposted
// edit, a failing write keeps the row in edit, a second account sees none of the first one's
// lists, and the shared lists open with their declared fields and lookups.
#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/forms/tvbasicgridfrm.h"
#include "framework/forms/tvbasicmasterdetailfrm.h"
#include "framework/session/settingskeys.h"
#include "support/tempsettings.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A grid screen whose list and update both run through the small procedures that extraProcedures
// supplies. Insert and remove stay empty, so the tests using it change existing rows and do not
// add or delete any.
class TRowsFrm final : public TTvBasicGridFrm {
public:
    explicit TRowsFrm(TTvADOConnection& conn) : TTvBasicGridFrm(conn, u"RowsFrm"_s)
    {
        setListProcedure(u"SPT_Rows_s;1"_s);
        // The value 5 is the UserCode of the three seeded rows; with another user the procedure
        // returns nothing and the counts of 3 below fail.
        Qry1().addParam(u"@PUser"_s, ftInteger, pdInput, 5);
        setWriteProcedures({.insert = {}, .update = u"SPT_Rows_u;1"_s, .remove = {}});
        setKeyField(u"Code"_s);
        addColumn(u"Name"_s, 0);
    }
};

// Header and lines run the same select with the same user, so the lines number three whichever
// header row is current. A lost or doubled reload therefore shows up as a plain change in the
// count.
class TDocFrm final : public TTvBasicMasterDetailFrm {
public:
    explicit TDocFrm(TTvADOConnection& conn) : TTvBasicMasterDetailFrm(conn, u"DocFrm"_s)
    {
        HQry().CommandText = u"SPT_Rows_s;1"_s;
        HQry().addParam(u"@PUser"_s, ftInteger, pdInput, 5);
        DQry().CommandText = u"SPT_Rows_s;1"_s;
        DQry().addParam(u"@PUser"_s, ftInteger, pdInput, 5);
        // The lines are loaded from the header's own opening, so showing the screen is enough to
        // fill both datasets.
        HQry().AfterOpen = [this](TDataSet&) { reloadLines(); };
        addLineColumn(u"Name"_s, 0);
    }
};

class ScreenListsTest : public DatabaseTest {
protected:
    QString extraSchema() const override
    {
        return uR"sql(
CREATE TABLE TestRows (Code INTEGER PRIMARY KEY, UserCode INTEGER, Name NVARCHAR(50));
INSERT INTO TestRows VALUES (1, 5, 'Alon'), (2, 5, 'Brosh'), (3, 5, 'Dekel');
)sql"_s;
    }
    // The first statement of the update raises its error just when the new name is 'Locked'; for
    // another name its WHERE yields no row and the UPDATE runs. A test thus picks success or
    // refusal by the text it types.
    QString extraProcedures() const override
    {
        return uR"sql(
-- procedure SPT_Rows_s;1
SELECT Code, Name FROM TestRows WHERE UserCode = @PUser ORDER BY Code;

-- procedure SPT_Rows_u;1
SELECT raise_error('The row is locked') WHERE @PName = 'Locked';
UPDATE TestRows SET Name = @PName WHERE Code = @PCode AND UserCode = @PUser;
)sql"_s;
    }
    // The order matters: the accounts are created on the fixture's connection, that connection is
    // closed, and then the data module gets its connection string before logIn opens it. Each test
    // starts logged in as user 5.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Lang = 1;
        // Both accounts get the same password because logIn fills in that one password for
        // whichever user it is given.
        for (const auto& [user, id] : {std::pair{5, u"grower"_s}, {6, u"other"_s}}) {
            TTvADOStoredProc create(conn(), u"VornLocal_CreateAccount;1"_s);
            create.addParam(u"@PUser"_s, ftInteger, pdInput, user);
            create.addParam(u"@PId"_s, ftString, pdInput, id, 50);
            create.addParam(u"@PPass"_s, ftString, pdInput, u"s3cret"_s, 50);
            create.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 100);
            create.ExecProc();
            // A refusal arrives as text in @PError and not as a failed call, so without this line
            // an account that was not created would go unnoticed until the login.
            create.raiseOnPError();
        }
        conn().Close();
        // A profile that names no connection keeps the one set here: the test's database.
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"RemoteDB"_s, QString());
        m_data = std::make_unique<TData>();
        m_data->Conn1->ConnectionString = db().connectionString();
        m_frm.buttonDown = true;
        m_frm.AYear = 2026;
        logIn(5, u"grower"_s);
    }
    // The module goes first, while the database it is connected to still exists. The two mode
    // flags are globals and would otherwise carry over into the next test.
    void TearDown() override
    {
        m_data.reset();
        ReadOnlyUser = SuperUserMode = false;
        DatabaseTest::TearDown();
    }
    // The main form's user fields are filled before Open, so that the connection opens under the
    // account just named. Calling it again after a Close switches the module to another account.
    void logIn(int user, const QString& id)
    {
        m_frm.UserCode = user;
        m_frm.UserId = id;
        m_frm.UserPassword = u"s3cret"_s;
        m_frm.buttonDown = true;
        m_data->Conn1->Open();
        ASSERT_TRUE(m_data->Conn1->Connected());
    }
    // A command that fails on the module's connection: the module reconnects silently.
    void failACommandElsewhere()
    {
        // The procedure does not exist, so ExecProc must throw. By the time the exception arrives
        // here, the connection is expected to be open again and the Reconnecting flag cleared.
        TTvADOStoredProc broken(*m_data->Conn1, u"SP_NoSuchProcedure;1"_s);
        EXPECT_THROW(broken.ExecProc(), TDbError);
        EXPECT_TRUE(m_data->Conn1->Connected());
        EXPECT_FALSE(m_data->Reconnecting);
    }

    TempSettings m_settings;
    TestMainFrm m_frm;
    ScriptedQuestions m_questions;
    std::unique_ptr<TData> m_data;
};
} // namespace

// Opens a grid with an unposted edit and a master-detail screen, breaks a command on the shared
// connection, and then compares everything the user could see with what it was before.
TEST_F(ScreenListsTest, AReconnectAfterAFailedCommandLeavesOpenScreensAsTheUserHasThem)
{
    TRowsFrm grid(*m_data->Conn1);
    grid.show();
    TDocFrm doc(*m_data->Conn1);
    doc.show();
    TTvADODataSet& rows = *grid.DS1();
    ASSERT_EQ(rows.RecordCount(), 3);
    // Row 2 rather than the first, so that a silent reopening, which would start from the top, is
    // told apart from rows left alone. The header below is moved to its last row for the same
    // reason.
    rows.setRecNo(2);
    rows.Edit();
    rows.FieldByName(u"Name"_s).setValue(u"Brosh typed"_s);
    doc.HQry().Last();
    ASSERT_EQ(doc.DQry().RecordCount(), 3);
    // The count is taken after both screens are open, so the comparison covers just the reconnect.
    const int closedBefore = m_frm.formsClosed;

    failACommandElsewhere();

    EXPECT_EQ(m_frm.formsClosed, closedBefore);
    EXPECT_TRUE(rows.Active());
    EXPECT_EQ(rows.RecordCount(), 3);
    EXPECT_EQ(rows.RecNo(), 2);
    EXPECT_EQ(rows.State(), dsEdit);
    EXPECT_EQ(rows.FieldByName(u"Name"_s).asString(), u"Brosh typed"_s);
    EXPECT_EQ(grid.gridModel()->rowCount(), 3);
    EXPECT_EQ(doc.HQry().RecNo(), 3);
    EXPECT_EQ(doc.DQry().RecordCount(), 3);
    // The kept edit is written on the reopened connection.
    rows.Post();
    // Read straight from the table, so it proves that the write reached the database and not just
    // the dataset.
    EXPECT_EQ(db().scalar(u"SELECT Name FROM TestRows WHERE Code = 2"_s).toString(), u"Brosh typed"_s);
}

// Drives the write as a user would, through the grid's model and current cell, with no direct call
// to Post.
TEST_F(ScreenListsTest, AFailingWriteKeepsTheRowInEditWithTheUsersValues)
{
    TRowsFrm frm(*m_data->Conn1);
    frm.show();
    QTableView& grid = *frm.dbGrid1();
    TDataSetModel& model = *frm.gridModel();
    const int name = model.columnOf(u"Name"_s);
    grid.setCurrentIndex(model.index(0, name));
    // Setting a cell through the model puts the dataset in edit by itself, which the next check
    // confirms before the row is left.
    ASSERT_TRUE(model.setData(model.index(0, name), u"Locked"_s));
    ASSERT_EQ(frm.DS1()->State(), dsEdit);

    // Leaving the row posts it; the update procedure refuses, the connection reconnects.
    grid.setCurrentIndex(model.index(2, name));

    // One refused write must give one message; the scripted questions collect it in place of a
    // dialog.
    ASSERT_EQ(m_questions.errors.size(), 1);
    EXPECT_TRUE(m_questions.errors[0].contains(u"The row is locked"_s)) << m_questions.errors[0].toStdString();
    EXPECT_TRUE(m_data->Conn1->Connected());
    TTvADODataSet& rows = *frm.DS1();
    EXPECT_TRUE(rows.Active());
    EXPECT_EQ(rows.State(), dsEdit);
    EXPECT_EQ(rows.RecNo(), 1);
    EXPECT_EQ(rows.FieldByName(u"Name"_s).asString(), u"Locked"_s);
    EXPECT_EQ(model.rowCount(), 3);
    // The move to row 2 of the grid was asked for but must be undone, or the grid would point at
    // one row while the dataset edits another.
    EXPECT_EQ(grid.currentIndex().row(), 0);
    // The procedure raises before its UPDATE, so the stored name is still the seeded one.
    EXPECT_EQ(db().scalar(u"SELECT Name FROM TestRows WHERE Code = 1"_s).toString(), u"Alon"_s);
}

TEST_F(ScreenListsTest, TheNextAccountFindsNoListOfTheFirstOnesRows)
{
    db().exec(uR"sql(
INSERT INTO MenagmentSystems (Code, UserCode, Name, MarketerCode) VALUES (9001, 5, 'Own protocol', 0),
    (9002, 5, 'New protocol', -999);
INSERT INTO DiaryMaintH (UserCode, UserSerial, Name, MaintGroupCode) VALUES (5, 1, 'Sprayer of 5', 6);
INSERT INTO BudgetClauses (UserCode, UserSerial, Name) VALUES (5, 101, 'Clause of 5');
INSERT INTO BankAccounts (UserCode, UserSerial, Name) VALUES (5, 1, 'Bank of 5');
)sql"_s);
    TData& d = *m_data;
    // ownRows marks the lists that must hold at least one row for the first account. Without that
    // check the comparison for the second account could pass on lists that were empty all along.
    struct List { const char* name; TTvADODataSet* list; bool ownRows; };
    const List lists[] = {
        {"FieldOpQry", d.FieldOpQry, false},
        {"SprayersQry", d.SprayersQry, true},
        {"ProtocolsQry", d.ProtocolsQry, true},
        {"ProtocolsNewQry", d.ProtocolsNewQry, true},
        {"BudgetClausesQry", d.BudgetClausesQry, true},
        {"BankAccountsQry", d.BankAccountsQry, true},
        {"FertTypesQry", d.FertTypesQry, true},
        {"ProductsQry", d.ProductsQry, true},
        {"SeasonsQry", d.SeasonsQry, false},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(l.name);
        // Some lists may already be open after the login, so Open is called for the closed ones
        // alone.
        if (!l.list->Active())
            l.list->Open();
        if (l.ownRows) {
            EXPECT_GT(l.list->RecordCount(), 0);
        }
    }

    // Closing the connection has to close each list. One left open would skip the Open below and
    // still show the rows of user 5.
    d.Conn1->Close();
    for (const List& l : lists) {
        SCOPED_TRACE(l.name);
        EXPECT_FALSE(l.list->Active());
    }

    logIn(6, u"other"_s);
    for (const List& l : lists) {
        SCOPED_TRACE(l.name);
        if (!l.list->Active())
            l.list->Open();
        // FindField gives null for a list without a UserCode column, and the loop condition then
        // skips it. Rows are read by their store position, so the list's current record does not
        // move.
        const TField* user = l.list->FindField(u"UserCode"_s);
        for (int i = 0; user && i < l.list->RecordCount(); ++i)
            EXPECT_EQ(user->valueAtRow(l.list->storeRowAt(i)).toInt(), 6);
    }
}

// Prepares one row for each list it checks, reopens the lists, and compares the lookup texts with
// the names behind their keys.
TEST_F(ScreenListsTest, SharedListsOpenWithTheirFieldsAndLookups)
{
    db().exec(uR"sql(
INSERT INTO Marketers (Code, Name) VALUES (104, 'Marketer 104');
UPDATE Users SET MarketersList = '104' WHERE UserCode = 5;
INSERT INTO Seasons (UserCode, Code, Name) VALUES (5, 2026, '2026');
INSERT INTO Clients (UserCode, UserSerial, Name, MarketerCode) VALUES (5, 1, 'Client', 104);
INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name) VALUES (5, 900, 2, 'Box');
INSERT INTO MarketersProducts (UserCode, UserSerial, Name, MarketerCode, FamilyCode)
    SELECT 5, 1, 'Product', 104, t.FamilyCode FROM Types t ORDER BY t.Code LIMIT 1;
INSERT INTO Fields (UserCode, AYear, FieldNo, TypeCode) SELECT 5, 2026, '1', min(Code) FROM Types;
)sql"_s);
    TData& d = *m_data;
    // The lists are closed first so that they read the rows just inserted. The three checked for
    // their lookup fields come last, after departments, marketers and families have been reread.
    for (TTvADODataSet* ds : {d.DepartmentsQry, d.GrowerMarketersQry, d.GrowersFamiliesQry, d.ProductsQry,
                              d.ClientsQry, d.MarketersProductsQry}) {
        ds->Close();
        ds->Open();
    }

    // The list may hold other products, so the test moves to serial 900, whose DepartmentCode is
    // 2; the expected text is the name of department 2 in the database.
    ASSERT_TRUE(d.ProductsQry->Locate(u"UserSerial"_s, 900));
    EXPECT_EQ(d.ProductsQry->FieldByName(u"LuDepartment"_s).asString(),
              db().scalar(u"SELECT Name FROM Departments WHERE Code = 2"_s).toString());
    EXPECT_EQ(d.ClientsQry->FieldByName(u"LuMarketer"_s).asString(), u"Marketer 104"_s);
    EXPECT_EQ(d.MarketersProductsQry->FieldByName(u"LuMarketer"_s).asString(), u"Marketer 104"_s);
    // The family comes from whichever type has the lowest code, so the test asks for some name and
    // not a particular one.
    EXPECT_FALSE(d.MarketersProductsQry->FieldByName(u"LuFamily"_s).asString().isEmpty());

    // A screen's settings on a field last over a reopening: the fields are the list's own.
    d.ClientsQry->FieldByName(u"Name"_s).setTag(1234);
    d.ClientsQry->Close();
    d.ClientsQry->Open();
    EXPECT_EQ(d.ClientsQry->FieldByName(u"Name"_s).tag(), 1234);

    // The plots list takes no longer texts than the plot procedures write.
    for (const auto& [field, size] : {std::pair{u"FieldDesc"_s, 50}, {u"PlantingInfo"_s, 50}, {u"Remarks"_s, 200}})
        EXPECT_EQ(d.FieldsQry->FieldByName(field).size(), size) << field.toStdString();
}
