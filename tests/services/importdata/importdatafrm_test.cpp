// The daily pallets import, logged in to a real local database, against a loopback online
// services peer: the day loop, the service's messages, an error that stops it, and the notes.
#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/installation.h"
#include "framework/settings/registry.h"
#include "services/importdata/importdatafrm.h"
#include "services/onlineservices/vornservicesvs.h"
#include "services/registrations.h"
#include "services/vornwebservice/vornwebservice1.h"
#include "support/loopbackhttpserver.h"
#include "support/soaptest.h"
#include "support/tempsettings.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
using namespace SoapTest;
const QString kLocal = u"Data Source=(local);Initial Catalog=Vorn"_s;

// Gives each test its own database with grower 5, season 2024, marketer 103 and four buffered
// pallets, and a logged-in Data module. The tests queue the service's answers, click through the
// window and then read the tables back with scalar().
class ImportDataFrmTest : public ::testing::Test {
protected:
    // The order matters: the data folder and settings come before the first connection, the
    // account before the rows that refer to it, and all the data before the login at the end.
    void SetUp() override
    {
        Lang = 1;
        RegisterWebServiceClients();
        TSoapClient::setDefaultTimeout(400);
        QUrl host(server.url());
        // Only the scheme, host and port are kept for the setting.
        host.setPath({});
        Installation::setValue(QString::fromLatin1(kVornServicesVSHostSetting), host.toString());
        LocalProvider::setDataFolder(m_data.path());
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"RemoteDB"_s, u"0"_s);
        {
            TTvADOConnection admin;
            admin.ConnectionString = kLocal;
            TTvADOStoredProc create(admin, u"VornLocal_CreateAccount;1"_s);
            create.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
            create.addParam(u"@PId"_s, ftString, pdInput, u"grower"_s, 50);
            create.addParam(u"@PPass"_s, ftString, pdInput, u"s3cret"_s, 50);
            create.addParam(u"@PName"_s, ftString, pdInput, u"משק גדעון"_s, 100);
            create.ExecProc();
            // The pallet dates and AYear below all fall in this season.
            TTvADOStoredProc season(admin, u"SP1000i_Seasons;1"_s);
            season.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
            season.addParam(u"@PName"_s, ftString, pdInput, u"2024"_s, 50);
            season.addParam(u"@PBeginDate"_s, ftDateTime, pdInput, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
            season.addParam(u"@PEndDate"_s, ftDateTime, pdInput, QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
            season.ExecProc();
        }
        // 103 is the marketer each test opens the window for. GrowerCode 31 comes back as VornNo
        // in the imported lines.
        sql(u"UPDATE Users SET MarketersList = '103', GrowerCode = 31 WHERE UserCode = 5"_s);
        sql(u"INSERT INTO Marketers (Code, Name) VALUES (103, 'בית האריזה')"_s);
        sql(u"INSERT INTO Clients (UserCode, UserSerial, Name, MarketerCode) VALUES (5, 10, 'לקוח המשווק', 103)"_s);
        // Pallets of three days; day 3's entry note is already a closed note, day 1's a draft.
        sql(u"INSERT INTO QuorvanePalletsBuffer (UserCode, COMPANY, CURDATE, DOCNO, ACTNAME, SERIAL, QUANT, TQUANT,"
            " PLATNUM, PART, PARTNAME, PARTDES) VALUES"
            " (5, 103, '2024-03-04 00:00:00', 'E1', 'P-1', 'S-1', 40, 400.5, '7', 7001, 'TOM', 'עגבניה'),"
            " (5, 103, '2024-03-04 00:00:00', 'E1', 'P-2', 'S-2', 30, 310, '8', 7002, 'CUC', 'מלפפון'),"
            " (5, 103, '2024-03-05 00:00:00', 'E2', 'P-3', 'S-3', 20, 205, '7', 7001, 'TOM', 'עגבניה'),"
            " (5, 103, '2024-03-06 00:00:00', 'E3', 'P-4', 'S-4', 10, 99, '9', 7003, 'PEP', 'פלפל')"_s);
        // Both notes start without Import, so a 1 there later shows that the import wrote the
        // note.
        sql(u"INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, Closed, ExtNo) VALUES"
            " (5, 1, 1, 10, '2024-03-04 00:00:00', 0, 'E1'), (5, 2, 2, 10, '2024-03-06 00:00:00', 1, 'E3')"_s);
        // The draft's amount of 99 matches no pallet of E1 (40 and 30), so a leftover line would
        // show in the results.
        sql(u"INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, Amount) VALUES (5, 1, 1, 99), (5, 2, 2, 10)"_s);

        // The user code, id, password and year must match the account and season created above, or
        // the login below fails.
        m_frm.UserCode = 5;
        m_frm.UserId = u"grower"_s;
        m_frm.UserPassword = u"s3cret"_s;
        m_frm.AYear = 2024;
        m_frm.buttonDown = true;
        m_module = std::make_unique<TData>();
        Data = m_module.get();
        Data->Conn1->Open();
        ASSERT_TRUE(Data->Conn1->Connected()) << questions.errors.join(u'\n').toStdString();
    }
    void TearDown() override
    {
        // The module and its connection go before the data folder setting is cleared, and the
        // timeout is put back for other tests in the process.
        m_module.reset();
        Data = nullptr;
        LocalProvider::setDataFolder({});
        TSoapClient::setDefaultTimeout(0);
    }
    // Opens a connection of its own on each call, so it works in SetUp before Data exists.
    void sql(const QString& text)
    {
        TTvADOConnection c;
        c.ConnectionString = kLocal;
        QList<DbParam> none;
        c.execute({cmdText, text, 30}, none, nullptr);
    }
    // Reads the first column of the first row through the logged-in connection, so it needs a
    // finished SetUp. Queries with several rows join them with group_concat to fit one string.
    QString scalar(const QString& text)
    {
        TTvADODataSet q;
        q.CommandType = cmdText;
        q.CommandText = text;
        q.setConnection(Data->Conn1);
        q.Open();
        return q.field(0).asString();
    }
    // The operation succeeds whatever the message; an empty one means there is nothing to tell the
    // user.
    static CannedAnswer dayAnswer(const QByteArray& message)
    {
        return {.body = answer("Quorvane_GetDailyPallets_A",
                               "<Quorvane_GetDailyPallets_AResult>true</Quorvane_GetDailyPallets_AResult><PMsg>"
                                   + message + "</PMsg>")};
    }
    // A window over the first three days of March 2024, its OK button clicked.
    void import(TImportDataFrm& frm, const QDate& from = {2024, 3, 4}, const QDate& to = {2024, 3, 6})
    {
        // The default range is 4 to 6 March, the three days that have pallets. The click runs the
        // import before it returns, so the tests can check the results straight away.
        frm.findChild<QDateEdit*>(u"FromDate"_s)->setDate(from);
        frm.findChild<QDateEdit*>(u"ToDate"_s)->setDate(to);
        frm.findChild<QPushButton*>(u"btnCommit"_s)->click();
    }
    QByteArrayList requestedDays() const
    {
        QByteArrayList days;
        for (const RecordedRequest& r : server.requests) {
            // Skips the 6 characters of the tag and takes the 10 of the date, so a value starting
            // 2024-03-04T gives 2024-03-04. Each recorded request is expected to hold a Date
            // element.
            const qsizetype at = r.body.indexOf("<Date>");
            days << r.body.mid(at + 6, 10);
        }
        return days;
    }

    TempSettings settings;
    LoopbackHttpServer server;
    ScriptedQuestions questions;
    TestMainFrm m_frm;

private:
    QTemporaryDir m_data;
    // Declared after m_data, so it is destroyed before the folder its database lives in.
    std::unique_ptr<TData> m_module;
};
} // namespace

TEST_F(ImportDataFrmTest, OpensForTheMarketerWithThisMonthUpToYesterday)
{
    // With no parent given, the test owns the window.
    std::unique_ptr<TImportDataFrm> frm(TImportDataFrm::CreateForMarketer(nullptr, 103));
    EXPECT_EQ(frm->windowTitle(), u"יבוא נתונים"_s);
    EXPECT_EQ(frm->findChild<QLabel*>(u"lblMarketer"_s)->text(), u"משווק: בית האריזה"_s);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(frm->findChild<QDateEdit*>(u"FromDate"_s)->date(), QDate(today.year(), today.month(), 1));
    // On the first of a month this puts ToDate before FromDate: on 1 May the range is 1 May to 30
    // April.
    EXPECT_EQ(frm->findChild<QDateEdit*>(u"ToDate"_s)->date(), today.addDays(-1));
    auto* next = frm->findChild<QAbstractButton*>(u"btnToDateNext"_s);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->toolTip(), u"יום הבא"_s);
    // One click moves ToDate a single day, from yesterday to today.
    next->click();
    EXPECT_EQ(frm->findChild<QDateEdit*>(u"ToDate"_s)->date(), today);
    // A range that ends before it begins imports nothing and says nothing.
    import(*frm, {2024, 3, 6}, {2024, 3, 4});
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(questions.asked.isEmpty());
    EXPECT_TRUE(questions.errors.isEmpty());
    // The window is never shown, so isVisible() would be false in any case; isHidden() tells that
    // the label itself is hidden.
    EXPECT_TRUE(frm->findChild<QLabel*>(u"lblCurDate"_s)->isHidden());
}

TEST_F(ImportDataFrmTest, ImportsDayByDayAndTellsTheServiceMessages)
{
    // The queued answers serve 4 and 5 March in turn, and the standing answer set next serves 6
    // March.
    server.queueAnswers({dayAnswer(""), dayAnswer("אין משטחים חדשים")});
    server.setAnswer(dayAnswer(""));
    std::unique_ptr<TImportDataFrm> frm(TImportDataFrm::CreateForMarketer(nullptr, 103));
    import(*frm);
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u'\n').toStdString();
    EXPECT_EQ(requestedDays(), QByteArrayList({"2024-03-04", "2024-03-05", "2024-03-06"}));
    // The company code sent is the code of the marketer the window was opened for.
    EXPECT_TRUE(server.requests[0].body.contains("<CompanyCode>103</CompanyCode><SystemCode>7</SystemCode>"));
    // The second day's message is told, and that day is imported all the same.
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].text, u"אין משטחים חדשים"_s);
    EXPECT_TRUE(frm->findChild<QLabel*>(u"lblCurDate"_s)->isHidden());
    // The draft of E1 entered again, E2 new, the closed E3 left alone.
    EXPECT_EQ(scalar(u"SELECT group_concat(ExtNo || ':' || Closed || ':' || Import, ' ') FROM "
                     "(SELECT * FROM SendH ORDER BY ExtNo)"_s),
              u"E1:0:1 E2:0:1 E3:1:0"_s);
    EXPECT_EQ(scalar(u"SELECT group_concat(h.ExtNo || '/' || d.LineNumber || '/' || d.PalletNo || '/' || d.Amount"
                     " || '/' || m.MarketerProductCode || '/' || d.VornNo, ' ') FROM SendHD d"
                     " JOIN SendH h ON h.UserCode = d.UserCode AND h.UserSerial = d.MasterSerial"
                     " JOIN MarketersProducts m ON m.UserCode = d.UserCode AND m.UserSerial = d.MarketerProductCode"
                     " WHERE h.Import = 1"_s),
              u"E1/1/P-1/40.0/7001/31 E1/2/P-2/30.0/7002/31 E2/1/P-3/20.0/7001/31"_s);
    // P-4 was not added to the closed note, although its product 7003 does join the list checked
    // below.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM SendHD WHERE MasterSerial = 2"_s), u"1"_s);
    // Every product of the days is on the marketer's list, once.
    EXPECT_EQ(scalar(u"SELECT group_concat(MarketerProductCode || '=' || Name, ' ') FROM "
                     "(SELECT * FROM MarketersProducts WHERE MarketerCode = 103 ORDER BY MarketerProductCode)"_s),
              u"7001=עגבניה 7002=מלפפון 7003=פלפל"_s);
}

// The second of three days fails. The third must not be requested, though the standing answer
// would have let it succeed.
TEST_F(ImportDataFrmTest, AnErrorStopsAtItsDayAndKeepsTheDaysBefore)
{
    server.queueAnswers({dayAnswer(""), {.status = 500, .body = fault("Quorvane is down")}});
    server.setAnswer(dayAnswer(""));
    std::unique_ptr<TImportDataFrm> frm(TImportDataFrm::CreateForMarketer(nullptr, 103));
    import(*frm);
    ASSERT_EQ(questions.errors.size(), 1);
    // The user sees the fault's own text, with nothing added.
    EXPECT_EQ(questions.errors[0], u"Quorvane is down"_s);
    EXPECT_EQ(requestedDays(), QByteArrayList({"2024-03-04", "2024-03-05"}));
    EXPECT_TRUE(frm->findChild<QLabel*>(u"lblCurDate"_s)->isHidden());
    // E1 was saved before the failure and stays; E2 has pallets in the buffer but no note, because
    // its day's request failed.
    EXPECT_EQ(scalar(u"SELECT group_concat(ExtNo, ' ') FROM (SELECT ExtNo FROM SendH WHERE Import = 1)"_s), u"E1"_s);
}

TEST_F(ImportDataFrmTest, EnterAndEscPressTheOkAndCancelButtons)
{
    server.setAnswer(dayAnswer(""));
    // The window frees itself after closing, so the test watches it through a QPointer and does
    // not own it.
    QPointer<TImportDataFrm> frm = TImportDataFrm::CreateForMarketer(nullptr, 103);
    frm->show();
    auto* from = frm->findChild<QDateEdit*>(u"FromDate"_s);
    from->setDate({2024, 3, 4});
    frm->findChild<QDateEdit*>(u"ToDate"_s)->setDate({2024, 3, 4});
    // The key goes to the date field, not to the button, as when a user presses Enter while
    // editing. Both dates are 4 March, so one request is expected.
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(requestedDays(), QByteArrayList({"2024-03-04"}));
    // A finished import leaves the window open for another range.
    EXPECT_TRUE(frm->isVisible());

    QTest::keyClick(from, Qt::Key_Escape);
    // Still the one request from Enter: Esc closes without importing.
    EXPECT_EQ(server.requests.size(), 1);
    ASSERT_TRUE(frm);
    // Closing hides the window at once, but the object lives until its posted deletion is
    // delivered, which the next line forces.
    EXPECT_FALSE(frm->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frm.isNull());
}
