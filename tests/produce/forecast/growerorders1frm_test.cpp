// The pick forecast: the near-date warning, a Quorvane marketer's purchase orders sent back line
// by line, the own forecast by variety, and the marketer of the last command.
#include "forecastfixture.h"

#include "produce/forecast/daypanel.h"

#include "produce/forecast/growerorders1frm.h"

#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"

#include <QDateEdit>
#include <QToolButton>

namespace {
// Drives the pick forecast window through the commands that open it, and checks what the user is
// told, what goes to Quorvane's service and what is stored locally. A test opens the window with
// kvr() or own(), which share one global window, moves the day with showDay, types through the
// grid's model and posts with the navigator. The outcome is read from the fixture's recorded
// messages, requests and database calls. These recordings pile up, so a test that counts the calls
// of one step empties them first.
class GrowerOrders1FrmTest : public ForecastTest {
protected:
    void SetUp() override
    {
        // The loop below stores four lines, two for each day: 7001 with 2 pallets and no remark,
        // 7002 with 4 pallets and a remark. Five days ahead lies outside the near-date warning, so
        // tests that edit there are not stopped by it.
        ForecastTest::SetUp();
        // KVR's purchase orders of tomorrow and of five days ahead.
        for (int days : {1, 5})
            sql(uR"sql(INSERT INTO QuorvanePurchaseOrders (UserCode, COMPANY, PODATE, PARTNAME, PARTDES, SUPNAME,
                PALLETQUANT, REMARKS) VALUES
                (5, 104, '%1 00:00:00', '7001', 'עגבניות שרי', '31270', 2, NULL),
                (5, 104, '%1 00:00:00', '7002', 'אבוקדו האס', '31270', 4, 'בוקר'))sql"_s.arg(day(days)));
    }

    // The forecast as a marketer's command opens it: KVR's purchase orders, or Brivane's, whose
    // lines are the grower's own forecast.
    TGrowerOrders1Frm& open(const char* handler)
    {
        // The command is run by its handler's name, and queued events are delivered before the
        // global window pointer is read. A command that opened nothing ends the test with an
        // exception instead of a null dereference.
        m_table->execute(QString::fromLatin1(handler));
        QCoreApplication::processEvents();
        if (!GrowerOrders1Frm)
            throw std::runtime_error("no forecast window");
        return *GrowerOrders1Frm;
    }
    // This command selects marketer 104 and own() selects 112; while the window is open both give
    // back the same one.
    TGrowerOrders1Frm& kvr() { return open("GrowersOrdersKVRActExecute"); }
    TGrowerOrders1Frm& own() { return open("N162Click"); }

    // The date goes in through the day panel's editor, so the window reacts as it does to the
    // user. The offset counts from today: 1 is tomorrow, -1 yesterday.
    static void showDay(TGrowerOrders1Frm& frm, int fromToday)
    {
        frm.dayPanel().dateEdit()->setDate(QDate::currentDate().addDays(fromToday));
    }
    // The user types pallets into a line's cell.
    static void typePallets(TGrowerOrders1Frm& frm, int row, double pallets)
    {
        frm.Qry1().fetchAll();   // the rows the grid shows once they are all in
        // The result of setData is not looked at, because the near-date warning may turn the edit
        // down; callers judge by the dataset's state.
        frm.gridModel()->setData(cell(*frm.dbGrid1(), u"Pallets"_s, row), pallets);
    }
    // Posting goes through the navigator's button, so the tests read a refusal from the recorded
    // messages and not from an exception.
    static void post(TGrowerOrders1Frm& frm) { frm.Nav1()->button(TDBNavigator::nbPost)->click(); }
    // The row of a variety in the own forecast.
    static int rowOfType(TGrowerOrders1Frm& frm, int type)
    {
        // The index returned is a display position, as typePallets takes it; storeRowAt turns it
        // into the row the store keeps the values under. The result is -1 when no line has the
        // variety, so check it before use.
        TTvADODataSet& rows = frm.Qry1();
        for (int i = 0; i < rows.RecordCount(); ++i)
            if (rows.FieldByName(u"TypeCode"_s).valueAtRow(rows.storeRowAt(i)).toInt() == type)
                return i;
        return -1;
    }
    bool columnShown(TGrowerOrders1Frm& frm, const QString& field)
    {
        return !frm.dbGrid1()->isColumnHidden(frm.gridModel()->columnOf(field));
    }
};
} // namespace

// Each case needs a window of its own, since the warning is given once per window. For tomorrow
// the first typing of 7 brings message 4708 and leaves the dataset browsing, and the second opens
// the edit. For two days ahead the first typing already goes in.
TEST_F(GrowerOrders1FrmTest, ANearPickDateWarnsAtTheFirstEditOnly)
{
    const struct {
        const char* name;
        int fromToday;
        bool warned;
    } cases[] = {{"yesterday", -1, true}, {"today", 0, true}, {"tomorrow", 1, true}, {"in two days", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_questions.errors.clear();
        TGrowerOrders1Frm& frm = own();
        showDay(frm, c.fromToday);
        // Row 0 is typed into next, so the day must have at least one line.
        ASSERT_GT(frm.Qry1().RecordCount(), 0);
        typePallets(frm, 0, 7);
        if (c.warned) {
            EXPECT_EQ(m_questions.errors, QList<QString>{MessageText(4708)});
            EXPECT_EQ(frm.Qry1().State(), dsBrowse);
            typePallets(frm, 0, 7);   // the second attempt goes through
        }
        // One message after two attempts shows that the second attempt was silent.
        EXPECT_EQ(m_questions.errors.size(), c.warned ? 1 : 0);
        EXPECT_EQ(frm.Qry1().State(), dsEdit);
        EXPECT_EQ(frm.Qry1().FieldByName(u"Pallets"_s).asFloat(), 7.0);
        // The edit is dropped before the window goes, and deleting the window makes own() open a
        // new one that has not warned yet.
        frm.Qry1().Cancel();
        delete &frm;
    }
}

// Posting a KVR line first asks Quorvane_CheckPOStat about the day. A STAT of Y stops there and
// keeps the line in edit. With N, or when the check itself fails, Quorvane_AddPO follows, and even
// its refusal is only told while the post completes.
TEST_F(GrowerOrders1FrmTest, AQuorvaneLineIsCheckedAgainstItsDayThenSentAsAPurchaseOrder)
{
    const struct {
        const char* name;
        // Sets the service's answers for the case. It runs after the window has opened and the day
        // has moved, so those refreshes are not affected.
        std::function<void()> peer;
        QStringList errors;
        QStringList told;
        // Tells whether the order was requested, which is also true when the service then refused
        // it.
        bool sent;
    } cases[] = {
        {"a closed day keeps the line in edit and sends nothing",
         [this] { answer("Quorvane_CheckPOStat", true, {}, "<STAT>Y</STAT>"); },
         {MessageText(4709)}, {}, false},
        {"a refused order is told and the post is done",
         [this] {
             answer("Quorvane_CheckPOStat", true, {}, "<STAT>N</STAT>");
             answer("Quorvane_AddPO", false, "הכמות חורגת מההזמנה");
         },
         {}, {u"הכמות חורגת מההזמנה"_s}, true},
        {"a failed check is told and lets the order through",
         [this] { answer("Quorvane_CheckPOStat", false, "השירות אינו זמין"); },
         {}, {u"השירות אינו זמין"_s}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGrowerOrders1Frm& frm = kvr();
        showDay(frm, 5);
        // Opening the window and changing the day have already called the service; emptying the
        // recordings leaves the calls of the post alone.
        m_peer.requests.clear();
        m_questions.asked.clear();
        m_questions.errors.clear();
        c.peer();
        // Row 1 is the line of 7002, whose 4 pallets become 6.
        typePallets(frm, 1, 6);
        post(frm);
        EXPECT_EQ(m_questions.errors, c.errors);
        QStringList told;
        for (const Question& q : m_questions.asked)
            told << q.text;
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(operations(), c.sent ? QByteArrayList({"Quorvane_CheckPOStat", "Quorvane_AddPO"})
                                       : QByteArrayList({"Quorvane_CheckPOStat"}));
        EXPECT_EQ(frm.Qry1().State(), c.sent ? dsBrowse : dsEdit);
        EXPECT_EQ(frm.Qry1().FieldByName(u"Pallets"_s).asFloat(), 6.0);   // as typed either way
        // With no such request value(0) gives an empty body, so the checks below fail instead of
        // reading past the end.
        const QByteArray check = requestsOf("Quorvane_CheckPOStat").value(0);
        EXPECT_TRUE(member(check, "Date").startsWith(day(5).toLatin1())) << check.constData();
        EXPECT_EQ(member(check, "CompanyCode"), "104");
        if (c.sent) {
            const QByteArray order = requestsOf("Quorvane_AddPO").value(0);
            EXPECT_TRUE(member(order, "PODATE").startsWith(day(5).toLatin1() + "T00:00:00")) << order.constData();
            // PALLETQUANT is the typed 6, while REMARKS is the stored remark, sent along though
            // nobody touched it.
            for (const auto& [name, value] : {std::pair{"PARTNAME", "7002"}, {"PALLETQUANT", "6"}, {"REMARKS", "בוקר"},
                                             {"RECORDTYPE", "12"}, {"SUPNAME", "31270"}, {"SystemCode", "7"}})
                EXPECT_EQ(QString::fromUtf8(member(order, name)), QString::fromUtf8(value)) << name;
        }
        // After the closed day the line is still in edit here, so it is cancelled before the
        // window is deleted.
        frm.Qry1().Cancel();
        delete &frm;
    }
    // The local buffer is the packhouse's: the next reading shows what its own refresh stored.
    EXPECT_EQ(scalar(u"SELECT PALLETQUANT FROM QuorvanePurchaseOrders WHERE PARTNAME = '7002' AND PODATE LIKE '%1%'"_s
                         .arg(day(5))).toDouble(), 4.0);
}

// An own forecast is saved with the old value beside the new one, so a value changed in the
// meantime is noticed. After the refusal the line and OldPallets both take the stored value;
// otherwise each further post would be refused as well.
TEST_F(GrowerOrders1FrmTest, AnOwnForecastTheServerRefusesIsToldAndTheLineShowsWhatIsStored)
{
    const int grapes = scalar(u"SELECT TypeCode FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '7'"_s).toInt();
    // The forecast has to be stored before showDay reads that day.
    sql(u"INSERT INTO GrowersOrders (UserCode, ADate, TypeCode, Pallets) VALUES (5, '%1 00:00:00', %2, 3)"_s
            .arg(day(5)).arg(grapes));
    TGrowerOrders1Frm& frm = own();
    EXPECT_TRUE(operations().isEmpty());   // nothing asked of a packhouse system
    EXPECT_TRUE(columnShown(frm, u"LuType"_s));
    EXPECT_FALSE(columnShown(frm, u"SUPNAME"_s));
    showDay(frm, 5);
    // The own forecast has a line for each variety, so the one holding the stored 3 pallets must
    // be looked for.
    const int row = rowOfType(frm, grapes);
    ASSERT_GE(row, 0);
    // Once the line is current, OldPallets holds its value, which the post later sends as
    // @POldValue.
    frm.dbGrid1()->setCurrentIndex(cell(*frm.dbGrid1(), u"Pallets"_s, row));
    EXPECT_EQ(frm.OldPallets, 3.0);

    // Changed elsewhere since it was read: not accepted, told, and the line shows the stored
    // value, which the next change starts from.
    sql(u"UPDATE GrowersOrders SET Pallets = 5"_s);
    typePallets(frm, row, 7);
    post(frm);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << m_questions.errors.join(u'\n').toStdString();
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked.first().text, MessageText(9101));
    // Two empty texts would also be equal, so the message must be shown to exist.
    EXPECT_FALSE(MessageText(9101).isEmpty());
    EXPECT_EQ(frm.Qry1().State(), dsBrowse);
    // The line is read again after the refusal, and the dataset must still stand on the same
    // variety.
    EXPECT_EQ(frm.Qry1().FieldByName(u"TypeCode"_s).asInteger(), grapes);
    EXPECT_EQ(frm.Qry1().FieldByName(u"Pallets"_s).asFloat(), 5.0);
    EXPECT_EQ(frm.OldPallets, 5.0);
    EXPECT_EQ(scalar(u"SELECT Pallets FROM GrowersOrders"_s).toDouble(), 5.0);
    const DbCallRecord refused = lastCall(u"SP70u_GrowersOrders;1"_s);
    EXPECT_EQ(paramNames(refused), (QStringList{u"@RETURN_VALUE"_s, u"@PUser"_s, u"@PDate"_s, u"@PType"_s,
                                                u"@POldValue"_s, u"@PNewValue"_s, u"@PRemarks"_s}));
    EXPECT_EQ(paramValue(refused, u"@PType"_s).toInt(), grapes);
    // The old value sent is the 3 that was read, not the 5 stored since; that difference is the
    // ground for the refusal.
    EXPECT_EQ(paramValue(refused, u"@POldValue"_s).toDouble(), 3.0);
    EXPECT_EQ(paramValue(refused, u"@PNewValue"_s).toDouble(), 7.0);

    // Accepted twice on the same line: the second change starts from the first.
    for (const double pallets : {7.0, 9.0}) {
        // The posts go from 5 to 7 and from 7 to 9. Had OldPallets stayed at 5 after the first,
        // the second would be refused.
        typePallets(frm, row, pallets);
        post(frm);
        EXPECT_EQ(frm.Qry1().FieldByName(u"Pallets"_s).asFloat(), pallets);
        EXPECT_EQ(scalar(u"SELECT Pallets FROM GrowersOrders"_s).toDouble(), pallets);
    }
    EXPECT_TRUE(m_questions.errors.isEmpty()) << m_questions.errors.join(u'\n').toStdString();
}

TEST_F(GrowerOrders1FrmTest, EachMarketersCommandReadsItsOwnLinesWithItsColumns)
{
    TGrowerOrders1Frm& frm = kvr();
    EXPECT_EQ(frm.pickDate(), QDate::currentDate().addDays(1));
    EXPECT_TRUE(columnShown(frm, u"SUPNAME"_s));
    EXPECT_FALSE(columnShown(frm, u"LuType"_s));
    showDay(frm, 5);
    EXPECT_EQ(frm.Qry1().RecordCount(), 2);
    // A line typed for KVR and left unposted.
    typePallets(frm, 0, 8);

    // Turning to the own forecast posts the pending 8 pallets first, as a check and an order under
    // KVR's code. Reading the own lines then asks the service for nothing.
    own();
    EXPECT_EQ(GrowerOrders1Frm, &frm);   // the one window
    EXPECT_EQ(m_frm.CurrentMarketerCode, 112);
    EXPECT_EQ(frm.marketerCode(), 112);
    EXPECT_TRUE(columnShown(frm, u"LuType"_s));
    EXPECT_FALSE(columnShown(frm, u"SUPNAME"_s));
    // The day chosen for KVR is kept and does not go back to tomorrow.
    EXPECT_EQ(frm.pickDate(), QDate::currentDate().addDays(5));
    EXPECT_EQ(paramValue(lastCall(u"SP70sA_GrowersOrders;1"_s), u"@PMarketer"_s).toInt(), 112);
    EXPECT_GT(frm.Qry1().RecordCount(), 2);   // a line for every variety of the season's plots
    // A KVR line would carry its part number here, such as 7001.
    EXPECT_TRUE(frm.Qry1().FieldByName(u"PARTNAME"_s).isNull());

    kvr();
    EXPECT_EQ(frm.marketerCode(), 104);
    EXPECT_TRUE(columnShown(frm, u"SUPNAME"_s));
    EXPECT_EQ(frm.Qry1().RecordCount(), 2);
    EXPECT_EQ(paramValue(lastCall(u"SP70sA_GrowersOrders;1"_s), u"@PMarketer"_s).toInt(), 104);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << m_questions.errors.join(u'\n').toStdString();

    // KVR's line went to KVR before the window turned to Brivane's; every refresh was KVR's.
    EXPECT_EQ(operations(), (QByteArrayList{"Quorvane_GetPoForUser", "Quorvane_GetPoForUser", "Quorvane_CheckPOStat",
                                            "Quorvane_AddPO", "Quorvane_GetPoForUser"}));
    for (const RecordedRequest& r : m_peer.requests)
        EXPECT_EQ(member(r.body, "CompanyCode"), "104");
    EXPECT_EQ(member(requestsOf("Quorvane_AddPO").value(0), "PALLETQUANT"), "8");
    // The refresh on the way back to KVR asks for the kept day.
    EXPECT_TRUE(member(requestsOf("Quorvane_GetPoForUser").last(), "PODATE").startsWith(day(5).toLatin1()));
}

// From tomorrow, two steps forward and one back give days 2, 3 and 2. If the button and the date
// editor's change both refreshed, more than three requests would be recorded.
TEST_F(GrowerOrders1FrmTest, TheDayButtonsStepTheDayAndRefreshThePurchaseOrdersOncePerStep)
{
    TGrowerOrders1Frm& frm = kvr();
    EXPECT_EQ(frm.windowTitle(), LangText(4701));
    EXPECT_EQ(frm.dayPanel().SpeedButton1()->toolTip(), LangText(1651));
    m_peer.requests.clear();
    frm.dayPanel().SpeedButton1()->click();
    frm.dayPanel().SpeedButton1()->click();
    frm.dayPanel().SpeedButton2()->click();
    QByteArrayList days;
    // The first ten characters are the date without its time, the form day() gives.
    for (const QByteArray& body : requestsOf("Quorvane_GetPoForUser"))
        days << member(body, "PODATE").left(10);
    EXPECT_EQ(days, (QByteArrayList{day(2).toLatin1(), day(3).toLatin1(), day(2).toLatin1()}));
    EXPECT_EQ(operations().size(), 3);
    EXPECT_EQ(frm.pickDate(), QDate::currentDate().addDays(2));

    // A refresh the service refuses is told, and the lines are read as they stand.
    answer("Quorvane_GetPoForUser", false, "אין הזמנות חדשות");
    // The day moves from 2 to 3 although the service refused, and the local lines are read for the
    // new day.
    frm.dayPanel().SpeedButton1()->click();
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked.first().text, u"אין הזמנות חדשות"_s);
    EXPECT_EQ(frm.pickDate(), QDate::currentDate().addDays(3));
    EXPECT_EQ(paramValue(lastCall(u"SP70sA_GrowersOrders;1"_s), u"@PDate"_s).toDate(), frm.pickDate());

    // A refresh that fails outright leaves the day and its lines as they were.
    m_peer.setAnswer({.status = 500, .body = SoapTest::fault("down")});
    // With the responder gone, the fixed 500 answer set above is what the next request gets.
    m_peer.setResponder(nullptr);
    frm.dayPanel().SpeedButton1()->click();
    EXPECT_EQ(m_questions.errors.size(), 1);
    EXPECT_EQ(frm.pickDate(), QDate::currentDate().addDays(3));
    // The editor has to return to day 3 too, or it would show a date other than that of the lines.
    EXPECT_EQ(frm.dayPanel().dateEdit()->date(), frm.pickDate());
}
