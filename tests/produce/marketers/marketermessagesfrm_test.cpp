// The marketer messages on the demo account: only the messages of the user's marketers meant
// for him, marking one read by its system number (read or not), and an attachment opened at its
// encoded address under the site's users' files, marking only a message not yet read.
#include "marketersfixture.h"

#include "framework/data/dm.h"
#include "framework/texts/langstrings.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace {
class MarketerMessagesFrmTest : public MarketersTest {
protected:
    void SetUp() override
    {
        MarketersTest::SetUp();
        m_reports = ReportsURL;
        ReportsURL = u"https://reports.example/pages/reports/"_s;
    }
    void TearDown() override
    {
        ReportsURL = m_reports;
        MarketersTest::TearDown();
    }
    TMarketerMessagesFrm& messages()
    {
        return command<TMarketerMessagesFrm>(u"MessagesActExecute"_s, u"TMarketerMessagesFrm"_s);
    }
    // Enter on a column of a message.
    void act(TMarketerMessagesFrm& frm, int marketer, int serial, const QString& field)
    {
        ASSERT_TRUE(frm.Qry1().Locate(u"MarketerCode;MarketerSerial"_s, QVariantList{marketer, serial}));
        selectCell(frm, field);
        QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    }
    QString readDate(int marketer, int serial)
    {
        return scalar(u"SELECT ReadDate FROM MarketerMessagesRead WHERE UserCode = 5 AND MarketerCode = %1 "
                      "AND MarketerSerial = %2"_s.arg(marketer).arg(serial)).toString();
    }

    QString m_reports;
};

TEST_F(MarketerMessagesFrmTest, TheListHoldsTheMessagesOfTheUsersMarketersMeantForHim)
{
    sql(u"INSERT INTO MarketerMessages (MarketerCode, MarketerSerial, UserCode, ADate, ATime, Header) VALUES "
        "(116, 1, 6, '2026-03-01 00:00:00', '1899-12-30 08:00:00', 'לחשבון אחר'), "
        "(125, 1, NULL, '2026-03-01 00:00:00', '1899-12-30 08:00:00', 'משווק שאינו ברשימה'), "
        "(116, 2, NULL, '2026-03-01 00:00:00', '1899-12-30 10:30:00', 'לכל המגדלים')"_s);
    logIn(2);
    TMarketerMessagesFrm& frm = messages();
    TTvADODataSet& rows = frm.Qry1();
    EXPECT_EQ(lastCall(u"X221s_MarketerMessagesUserA;1"_s).params.size(), 2);
    EXPECT_EQ(paramValue(lastCall(u"X221s_MarketerMessagesUserA;1"_s), u"@Lang"_s).toInt(), 2);
    EXPECT_EQ(callsOf(u"X221s_MarketerMessagesUserA;1"_s).size(), 1);   // made by the command: read once
    QStringList shown;
    for (rows.First(); !rows.Eof(); rows.Next())
        shown << u"%1/%2 %3 %4"_s.arg(rows.FieldByName(u"MarketerCode"_s).asInteger())
                     .arg(rows.FieldByName(u"MarketerSerial"_s).asInteger())
                     .arg(rows.FieldByName(u"LuMarketer"_s).asString(),
                          rows.FieldByName(u"MessageExcepted"_s).asBoolean() ? u"read"_s : u"new"_s);
    // Newest first, the marketers' names in the user's language.
    EXPECT_EQ(shown, QStringList({u"103/5001 Dunvar new"_s, u"104/7001 KVR read"_s, u"116/2 Tarpol Citrus new"_s}));
    // The current message's text under the list; no row is made here.
    rows.First();
    EXPECT_TRUE(frm.DBMemo1()->toPlainText().contains(u"מחירון הפלפל"_s));
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Insert);
    EXPECT_THROW(rows.Append(), EAbort);
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(rows.RecordCount(), 3);
    EXPECT_EQ(frm.findChild<QLabel*>(u"StatusPanel2"_s)->text(), LangText(2251));
    EXPECT_EQ(frm.windowTitle(), LangText(2237));
}

TEST_F(MarketerMessagesFrmTest, TheSystemNumberMarksTheMessageReadEvenWhenItWasRead)
{
    TMarketerMessagesFrm& frm = messages();
    const QString firstRead = readDate(104, 7001);
    ASSERT_FALSE(firstRead.isEmpty());
    for (const auto& [marketer, serial] : {std::pair{104, 7001}, {103, 5001}}) {
        SCOPED_TRACE(serial);
        m_calls.clear();
        act(frm, marketer, serial, u"MarketerSerial"_s);
        const DbCallRecord mark = lastCall(u"WS1200_MarketerMessageMarkAsRead;1"_s);
        EXPECT_EQ(paramNames(mark), QStringList({u"@PMarketerCode"_s, u"@PMarketerSerial"_s, u"@PUser"_s}));
        EXPECT_EQ(paramValue(mark, u"@PMarketerCode"_s).toInt(), marketer);
        EXPECT_EQ(paramValue(mark, u"@PMarketerSerial"_s).toInt(), serial);
        EXPECT_EQ(paramValue(mark, u"@PUser"_s).toInt(), 5);
        // Read again, on the same message.
        EXPECT_EQ(callsOf(u"X221s_MarketerMessagesUserA;1"_s).size(), 1);
        EXPECT_EQ(frm.Qry1().FieldByName(u"MarketerSerial"_s).asInteger(), serial);
        EXPECT_TRUE(frm.Qry1().FieldByName(u"MessageExcepted"_s).asBoolean());
    }
    EXPECT_EQ(readDate(104, 7001), firstRead);   // the first reading's day stays
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(MarketerMessagesFrmTest, AnAttachmentOpensAtItsEncodedAddressAndMarksOnlyAnUnreadMessage)
{
    sql(u"UPDATE MarketerMessages SET FileName = '../secret?x=1' WHERE MarketerCode = 103 AND MarketerSerial = 5001"_s);
    RecordingOpener opened;
    TMarketerMessagesFrm& frm = messages();
    // A header with a file reads as a link; one without, as plain text.
    const TField& header = frm.Qry1().FieldByName(u"Header"_s);
    for (const auto& [marketer, serial, link] : {std::tuple{103, 5001, true}, {104, 7001, false}}) {
        ASSERT_TRUE(frm.Qry1().Locate(u"MarketerCode;MarketerSerial"_s, QVariantList{marketer, serial}));
        QFont font;
        QColor text(Qt::black);
        frm.dbGrid1GetCellParams(header, frm.Qry1().activeRow(), font, text);
        EXPECT_EQ(font.underline(), link);
        EXPECT_EQ(text, link ? QColor(Qt::blue) : QColor(Qt::black));
    }

    struct Case {
        const char* name;
        QString reports;
        int opened;
        int marks;
    };
    const Case cases[] = {
        {"unread", u"https://reports.example/pages/reports/"_s, 1, 1},
        {"read already", u"https://reports.example/pages/reports/"_s, 1, 0},
        {"a site that is no web address", u"file:///srv/pages/reports/"_s, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportsURL = c.reports;
        opened.opened.clear();
        m_calls.clear();
        act(frm, 103, 5001, u"Header"_s);
        ASSERT_EQ(opened.opened.size(), c.opened);
        if (c.opened) {   // the server's name stays one file name in the users' files folder
            EXPECT_EQ(opened.opened[0].toString(QUrl::FullyEncoded),
                      u"https://reports.example/pages/UsersFiles/..%2Fsecret%3Fx%3D1"_s);
        }
        EXPECT_EQ(callsOf(u"WS1200_MarketerMessageMarkAsRead;1"_s).size(), c.marks);
    }
    EXPECT_FALSE(readDate(103, 5001).isEmpty());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}
} // namespace
