// The dated logs on the demo account: the day each opens on and keeps, what a new row sends
// (a complaint's zero dates and grower number, a tool row's amounts in the procedure's order with
// a key of its table), and the worker picker that offers the active workers only.
#include "crop_records/monitoring/monitoringfixture.h"

#include "framework/texts/langstrings.h"
#include "framework/utils/dateparts.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
// Opens the log forms, edits their rows and date field, and checks what reaches the database
// through the recorded procedure calls and the tables themselves. The calls collect in m_calls, so
// a test clears it just before the step it wants to look at, and an empty or one-item list then
// proves how often the log was read. Saving a new row fetches a key and then inserts, and both
// calls are checked. A complaint's empty date travels as 30 December 1899, the zero of OLE
// automation dates, and is stored as null.
QDateTime dayZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }
QDateTime midnight(const QDate& date) { return QDateTime(date, QTime(0, 0)); }

class DatedLogsTest : public MonitoringTest {
protected:
    // Sends the event directly, so the form reacts before this returns and no window system has to
    // give it the focus.
    static void activate(QWidget& frm)
    {
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&frm, &activation);
    }
    // Gives one day for each read, so comparing the whole list checks the number of reads along
    // with their dates.
    QList<QDateTime> readsOf(const QString& procedure)
    {
        QList<QDateTime> days;
        for (const DbCallRecord& call : callsOf(procedure))
            days << paramValue(call, u"@PADate"_s).toDateTime();
        return days;
    }
};
} // namespace

TEST_F(DatedLogsTest, ComplaintsOpenOnTheFirstOfTheMonthAndAComplaintWithoutDatesSendsDayZero)
{
    // Set before the form opens; the insert must carry this marketer although the test never
    // enters one in the row.
    m_frm.MarketerCode = 4;
    auto& frm = show<TComplaintsFrm>();
    const QDate first = FirstDayOfMonth(QDate::currentDate());
    EXPECT_EQ(frm.DateRange()->text(), first.toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(readsOf(u"SP508s_Complaints;1"_s), QList<QDateTime>{midnight(first)});
    EXPECT_EQ(frm.Label18()->text(), u"הצג מתאריך"_s);

    TTvADODataSet& rows = *frm.DS1();
    rows.Append();
    rows.FieldByName(u"CompSource"_s).setValue(u"רשת שיווק"_s);
    m_calls.clear();
    rows.Post();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    EXPECT_EQ(paramValue(lastCall(u"SP110_GetTableKey;1"_s), u"@PTable"_s).toString(), u"Complaints"_s);
    const DbCallRecord insert = lastCall(u"SP508i_Complaints;1"_s);
    EXPECT_EQ(paramNames(insert),
              (QStringList{u"@PUser"_s, u"@PSerial"_s, u"@PADate"_s, u"@PCompSource"_s, u"@PProduct"_s,
                           u"@PCompDesc"_s, u"@PResp"_s, u"@PCorrAction"_s, u"@PCorrAcctReport"_s, u"@PCloseDate"_s,
                           u"@PMarketer"_s, u"@PGrowerNo"_s, u"@PCompDate"_s}));
    for (const QString& date : {u"@PADate"_s, u"@PCloseDate"_s, u"@PCompDate"_s})
        EXPECT_EQ(paramValue(insert, date).toDateTime(), dayZero()) << qPrintable(date);
    EXPECT_EQ(paramValue(insert, u"@PGrowerNo"_s).toString(), u"0"_s);
    EXPECT_EQ(paramValue(insert, u"@PMarketer"_s).toInt(), 4);
    // The key is also written back to the row, so the row on screen and the stored one share a
    // serial.
    EXPECT_EQ(paramValue(insert, u"@PSerial"_s), rows.FieldByName(u"UserSerial"_s).value());

    // Kept with no dates, and still listed when the list is read again.
    EXPECT_TRUE(scalar(u"SELECT ADate IS NULL AND CloseDate IS NULL FROM Complaints WHERE UserCode = 5"_s).toBool());
    frm.btnRetryClick();
    // The form lists from the first of the month, yet a complaint without a date must not drop
    // out.
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(rows.FieldByName(u"CompSource"_s).asString(), u"רשת שיווק"_s);
}

TEST_F(DatedLogsTest, TheToolAndFirstAidLogsReturnToTodayOnActivationAndTheRodentLogKeepsItsDay)
{
    const QDate today = QDate::currentDate(), chosen = today.addDays(-10);
    struct Case {
        const char* name;
        std::function<TDatedLogFrm&()> open;
        QString select;
        bool backToToday;
    };
    // The written return type keeps these references to the shared base; a deduced one would be a
    // copy, which a QWidget does not allow.
    const Case cases[] = {
        {"tools", [&]() -> TDatedLogFrm& { return show<TToolsDistFrm>(); }, u"SP507s_ToolsDist;1"_s, true},
        {"first aid", [&]() -> TDatedLogFrm& { return show<TPlasterDistFrm>(); }, u"SP506s_PlastersDist;1"_s, true},
        {"rodents", [&]() -> TDatedLogFrm& { return show<TRodentControlFrm>(); }, u"SP509s_RodentControl;1"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        TDatedLogFrm& frm = c.open();
        // The field starts empty and the list is today's.
        EXPECT_TRUE(frm.DateRange()->text().remove(u'/').trimmed().isEmpty());
        EXPECT_EQ(readsOf(c.select), QList<QDateTime>{midnight(today)});

        frm.setListDate(chosen);
        // The log still holds the read made on opening, so the last entry is the one for the
        // chosen day.
        EXPECT_EQ(readsOf(c.select).last(), midnight(chosen));
        m_calls.clear();
        activate(frm);
        EXPECT_EQ(frm.listDate(), c.backToToday ? today : chosen);
        // Returning to today takes exactly one read; the rodent log keeps its list and reads
        // nothing.
        EXPECT_EQ(readsOf(c.select), c.backToToday ? QList<QDateTime>{midnight(today)} : QList<QDateTime>{});
        // A date half typed reads nothing yet.
        m_calls.clear();
        frm.DateRange()->setText(u"0"_s);
        EXPECT_TRUE(readsOf(c.select).isEmpty());
        delete &frm;
    }
}

TEST_F(DatedLogsTest, AToolRowSendsTheReturnedAmountFirstWithAKeyOfItsTable)
{
    auto& frm = show<TToolsDistFrm>();
    TTvADODataSet& rows = *frm.DS1();
    rows.Append();
    rows.FieldByName(u"ADate"_s).setValue(midnight(QDate::currentDate()));
    // Unequal amounts make a swap visible: 3 went out and 1 came back, while the procedure takes
    // the returned amount before the one handed out.
    rows.FieldByName(u"AmountOut"_s).setValue(3);
    rows.FieldByName(u"AmountIn"_s).setValue(1);
    rows.FieldByName(u"WorkerCode"_s).setValue(2);
    m_calls.clear();
    rows.Post();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    const DbCallRecord key = lastCall(u"SP110_GetTableKey;1"_s);
    EXPECT_EQ(paramValue(key, u"@PTable"_s).toString(), u"ToolsDist"_s);
    const DbCallRecord insert = lastCall(u"SP507i_ToolsDist;1"_s);
    EXPECT_EQ(paramNames(insert), (QStringList{u"@PUser"_s, u"@PSerial"_s, u"@PADate"_s, u"@PAmountIn"_s,
                                               u"@PAmountOut"_s, u"@PRemarks"_s, u"@PWorkerCode"_s}));
    EXPECT_EQ(paramValue(insert, u"@PSerial"_s).toInt(), paramValue(key, u"@PKey1"_s).toInt());
    EXPECT_EQ(paramValue(insert, u"@PAmountIn"_s).toInt(), 1);
    EXPECT_EQ(paramValue(insert, u"@PAmountOut"_s).toInt(), 3);
    EXPECT_EQ(scalar(u"SELECT AmountOut || '/' || AmountIn || '/' || WorkerCode FROM ToolsDist WHERE UserCode = 5"_s)
                  .toString(), u"3/1/2"_s);
    EXPECT_EQ(rows.FieldByName(u"LuWorker"_s).asString(), u"אחמד עלי"_s);
}

TEST_F(DatedLogsTest, TheWorkerListOffersTheActiveWorkersOnly)
{
    // Worker 4 has left: an old row still names her.
    sql(u"INSERT INTO RodentControl (UserCode, UserSerial, ADate, StationNo, WorkerCode) "
        "VALUES (5, 1, date('now', 'localtime') || ' 00:00:00', '7', 4)"_s);
    // The log opens on today's list, so the row above carries the local date; a UTC date could put
    // it on a neighbouring day.
    auto& frm = show<TRodentControlFrm>();
    TTvADODataSet& rows = *frm.DS1();
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(rows.FieldByName(u"LuWorker"_s).asString(), u"רונית ברק"_s);

    QStringList offered;
    // Has to be in place before enterOn opens the list; it gathers the codes on offer and picks
    // worker 5.
    answerList(offered, u"Code"_s, 5);
    enterOn(frm, u"LuWorker"_s);
    EXPECT_EQ(List1Frm->windowTitle(), LangText(1288));
    EXPECT_EQ(offered.size(), 11);
    EXPECT_FALSE(offered.contains(u"4"_s));
    // The choice reaches the row at once, and the table when the row is posted.
    EXPECT_EQ(rows.FieldByName(u"WorkerCode"_s).asInteger(), 5);
    rows.Post();
    EXPECT_EQ(scalar(u"SELECT WorkerCode FROM RodentControl WHERE UserCode = 5"_s).toInt(), 5);

    // A cancelled choice keeps the worker.
    offered.clear();
    answerList(offered, u"Code"_s, {});
    enterOn(frm, u"LuWorker"_s);
    EXPECT_EQ(rows.FieldByName(u"WorkerCode"_s).asInteger(), 5);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
}

TEST_F(DatedLogsTest, TheLogsSpeakTheUsersLanguage)
{
    // Set before the forms are shown, so they come up in language 2 from the start.
    Lang = 2;
    IsRightToLeft = false;
    auto& complaints = show<TComplaintsFrm>();
    EXPECT_EQ(complaints.windowTitle(), LangText(203));
    EXPECT_EQ(complaints.Label18()->text(), LangText(1490));
    QStringList expected;
    for (int i = 0; i < 9; ++i)
        expected << LangText(1491 + i);
    EXPECT_EQ(titles(complaints), expected);
    auto& tools = show<TToolsDistFrm>();
    EXPECT_EQ(tools.windowTitle(), u"Tools distribution"_s);
    EXPECT_EQ(tools.Label18()->text(), u"display from"_s);
    EXPECT_EQ(titles(tools),
              (QStringList{u"date"_s, u"Amount out"_s, u"Amount returned"_s, u"Action taken"_s, u"Employee name"_s}));
}
