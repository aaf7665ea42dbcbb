// The marketers' information files on the real local database: the default marketer by the
// user's marketers list, one tab per message type, the unread rows, and the file's address.
#include "framework/data/dm.h"
#include "framework/session/globals.h"
#include "shell/filesmessages/filesmessagesfrm.h"
#include "support/tempsettings.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Tests the screen from its constructor to the address it hands to the browser. SetUp seeds one
// user, three marketers and three files, then points the global Data at a module that reads the
// same database. show() builds the screen from a marketers list, and the tests read its combo box,
// tabs and DS1 back. The module must exist before the first show() and must outlive the screen, so
// TearDown takes them apart in the opposite order. Expected names, counts and orders come from the
// seeded rows, so a change there changes the results here.
class FilesMessagesFrmTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_frm.UserCode = 5;
        conn().Open();
        // SortOrder puts Notices (code 2) ahead of Forms (code 1), so tab order differs from code
        // order. N-2 alone has a row in MarketerFilesRead, and its empty FileName makes it the
        // file that cannot be opened.
        db().exec(uR"sql(
INSERT INTO Users (UserCode, UserId, PasswordHash, Name, MarketersList)
    VALUES (5, 'grower', 'pbkdf2$x', 'Grower', '100,104,7');
INSERT INTO Marketers (Code, Name) VALUES (100, 'Kestrum'), (104, 'KVR'), (7, 'Aviv');
INSERT INTO FilesMessagesTypes (MarketerCode, Code, Name, SortOrder) VALUES
    (104, 1, 'Forms', 2), (104, 2, 'Notices', 1), (7, 1, 'General', 1);
INSERT INTO MarketerFiles (MarketerCode, Code, MasterSerial, Name, ADate, WriterName, FileName) VALUES
    (104, 'F-1', 1, 'Training form', '2026-02-01 00:00:00', 'KVR', 'forms/training 1.pdf'),
    (104, 'N-1', 2, 'Season opening', '2026-03-01 00:00:00', 'KVR', '../secret?x=1'),
    (104, 'N-2', 2, 'Prices', '2026-01-01 00:00:00', 'KVR', '');
INSERT INTO MarketerFilesRead (UserCode, MarketerCode, FileCode) VALUES (5, 104, 'N-2');
)sql"_s);
        // File addresses derive from this one: the last folder, reports/, gives way to UsersFiles/
        // in the expected results.
        ReportsURL = u"https://reports.example/pages/reports/"_s;
        // The data module's shared lists on this test's database, without its connect and login.
        m_module = std::make_unique<TData>();
        Data = m_module.get();
        // Without these handlers, opening Conn1 runs none of the module's own steps; the
        // connection string below then lets its lists see the rows written through db().
        Data->Conn1->BeforeConnect = nullptr;
        Data->Conn1->AfterConnect = nullptr;
        Data->Conn1->BeforeDisconnect = nullptr;
        Data->Conn1->ConnectionString = db().connectionString();
    }
    void TearDown() override
    {
        // The screen goes first because it works with the module's lists, and Data is cleared
        // before the module it points to is freed.
        m_screen.reset();
        Data = nullptr;
        m_module.reset();
        DatabaseTest::TearDown();
    }
    // Builds a new screen and then frees the previous one, so a reference from an earlier call
    // must not be used afterwards. The event loop runs once to let the show and layout events
    // through.
    TFilesMessagesFrm& show(const QString& list)
    {
        m_screen = std::make_unique<TFilesMessagesFrm>(conn(), list);
        m_screen->resize(900, 500);
        m_screen->show();
        QCoreApplication::processEvents();
        return *m_screen;
    }
    QStringList tabs() const
    {
        QStringList names;
        for (int i = 0; i < m_screen->PagesTab()->count(); ++i)
            names << m_screen->PagesTab()->tabText(i);
        return names;
    }

    TempSettings m_settings;
    TestMainFrm m_frm;
    std::unique_ptr<TData> m_module;
    std::unique_ptr<TFilesMessagesFrm> m_screen;
};

TEST_F(FilesMessagesFrmTest, OpensOnTheDefaultMarketerWithItsTypes)
{
    struct Case { const char* list; int marketer; QStringList tabs; };
    // The first list holds both 104 and 100, and 104 wins. Marketer 100 has no message types in
    // the seed, so it gives no tabs and DS1 stays closed.
    const QList<Case> cases{
        {"100,104,7", 104, {u"Notices"_s, u"Forms"_s}},
        {"100,7", 100, {}},
        {"7,3", 7, {u"General"_s}},   // none of 102, 104, 100: the list's first row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        TFilesMessagesFrm& frm = show(QString::fromLatin1(c.list));
        EXPECT_EQ(frm.cmbMarketers()->currentData().toInt(), c.marketer);
        EXPECT_EQ(tabs(), c.tabs);
        EXPECT_EQ(frm.DS1()->Active(), !c.tabs.isEmpty());
    }
}

TEST_F(FilesMessagesFrmTest, TheMarketersAreTheDataModulesListReopenedAtCreationAndRefresh)
{
    TFilesMessagesFrm& frm = show(u"100,104,7"_s);
    const auto listed = [&] {
        QStringList names;
        for (int i = 0; i < frm.cmbMarketers()->count(); ++i)
            names << frm.cmbMarketers()->itemText(i);
        return names;
    };
    ASSERT_TRUE(Data->GrowerMarketersQry->Active());
    EXPECT_EQ(listed().size(), Data->GrowerMarketersQry->RecordCount());
    EXPECT_EQ(listed().size(), 3);
    // The marketer needs both its own row and a place in the user's list. Code 102 ranks ahead of
    // 104 as a default, so the last check proves that a refresh keeps the current choice rather
    // than choosing a default again.
    db().exec(u"INSERT INTO Marketers (Code, Name) VALUES (102, 'Zemer'); "
              "UPDATE Users SET MarketersList = '100,104,7,102' WHERE UserCode = 5"_s);
    frm.btnRetryClick();
    EXPECT_TRUE(listed().contains(u"Zemer"_s));
    EXPECT_EQ(Data->GrowerMarketersQry->RecordCount(), 4);
    EXPECT_EQ(frm.cmbMarketers()->currentData().toInt(), 104);   // the choice stays
}

TEST_F(FilesMessagesFrmTest, TabsListTheirFilesReadOnly)
{
    TFilesMessagesFrm& frm = show(u"100,104,7"_s);
    // N-1 is dated March and N-2 January, so N-1 is the first row; it has no read row for user 5,
    // hence Flag 0.
    ASSERT_EQ(frm.DS1()->RecordCount(), 2);   // Notices, newest first
    EXPECT_EQ(frm.DS1()->FieldByName(u"Code"_s).asString(), u"N-1"_s);
    EXPECT_EQ(frm.DS1()->FieldByName(u"Flag"_s).asInteger(), 0);
    frm.PagesTab()->setCurrentIndex(1);
    ASSERT_EQ(frm.DS1()->RecordCount(), 1);
    EXPECT_EQ(frm.DS1()->FieldByName(u"Name"_s).asString(), u"Training form"_s);
    // The codes follow the tabs: Notices is 2 and Forms is 1.
    EXPECT_EQ(frm.typeCodes(), (QList<int>{2, 1}));

    // Typing, inserting and deleting change nothing and say nothing.
    ScriptedQuestions asked;
    frm.dbGrid1()->setFocus();
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Insert);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClicks(frm.dbGrid1(), u"x"_s);
    EXPECT_EQ(frm.DS1()->RecordCount(), 1);
    EXPECT_EQ(frm.DS1()->State(), dsBrowse);
    EXPECT_TRUE(asked.asked.isEmpty());
    EXPECT_TRUE(asked.errors.isEmpty());
}

TEST_F(FilesMessagesFrmTest, OnlyTheNameColumnOpensTheFile)
{
    TFilesMessagesFrm& frm = show(u"104"_s);
    RecordingOpener opened;
    QTableView* grid = frm.dbGrid1();
    // Sends a plain click before the double click, as a real mouse does. The clicks go to the
    // viewport because visualRect() gives viewport coordinates.
    const auto doubleClick = [&](int row, int column) {
        const QModelIndex at = grid->model()->index(row, column);
        grid->setCurrentIndex(at);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    };
    doubleClick(0, 2);   // the date
    EXPECT_TRUE(opened.opened.isEmpty());
    doubleClick(1, 1);   // a file without a name on the server
    EXPECT_TRUE(opened.opened.isEmpty());
    doubleClick(0, 1);
    ASSERT_EQ(opened.opened.size(), 1);
    // The server's name stays one file name inside the users' files folder.
    EXPECT_EQ(opened.opened[0].toString(QUrl::FullyEncoded),
              u"https://reports.example/pages/UsersFiles/..%2Fsecret%3Fx%3D1"_s);
    EXPECT_EQ(TFilesMessagesFrm::fileAddress(u"forms/training 1.pdf"_s).toString(QUrl::FullyEncoded),
              u"https://reports.example/pages/UsersFiles/forms%2Ftraining%201.pdf"_s);
}
} // namespace
