// The local server's card readings: the six cuts (what they group, which readings they keep, the
// shares), the workers and dates that limit them, the late link, and a worker whose readings
// keep it from being deleted.
#include "workerspowerfixture.h"

#include "framework/utils/datasetutils.h"

using namespace Qt::StringLiterals;

namespace {
// A cut's rows as "card:crates", in their order.
QString cardsAndCrates(TTvADODataSet& rows)
{
    QStringList out;
    for (rows.First(); !rows.Eof(); rows.Next())
        out << rows.FieldByName(u"WorkerCardNo"_s).asString() + u':' + rows.FieldByName(u"ACount"_s).asString();
    return out.join(u' ');
}
} // namespace

class WorkersPowerProceduresTest : public WorkersPowerTest {
protected:
    // Moshe Cohen (worker 5, card 105) and Ahmad Ali (worker 2, card 102) in March, a card that no
    // worker holds, a reading before March and another account's reading on the same day.
    void SetUp() override
    {
        WorkersPowerTest::SetUp();
        add({u"105"_s, 5, march(3), u"08:00:00"_s, 5});
        add({u"102"_s, 2, march(3), u"08:10:00"_s, 3});
        add({u"105"_s, 5, march(3), u"09:30:00"_s, 7});
        add({u"777"_s, 0, march(3), u"10:00:00"_s, 4});
        add({u"105"_s, 5, march(4), u"07:15:00"_s, 2});
        add({u"777"_s, 0, march(4), u"11:00:00"_s, 1});
        add({u"102"_s, 2, march(31), u"23:59:00"_s, 1});
        add({u"105"_s, 5, QDate(2025, 2, 28), u"12:00:00"_s, 100});
        add({u"105"_s, 5, march(3), u"08:00:00"_s, 9, 6});
    }
    QVariant workerOf(const QString& card, QDate day)
    {
        return scalar(u"SELECT WorkerCode FROM WorkersPower WHERE UserCode = 5 AND WorkerCardNo = '%1' AND date(ADate) = '%2'"_s
                          .arg(card, day.toString(Qt::ISODate)));
    }
};

TEST_F(WorkersPowerProceduresTest, EachCutGroupsItsReadingsAndItsSharesAddUpToAHundred)
{
    const struct {
        int type;
        const char* rows;
    } cuts[] = {
        {1, "105:5 102:3 105:7 777:4 105:2 777:1 102:1"},
        {2, "102:3 105:12 777:4 105:2 777:1 102:1"},   // by day, then name; the card without a worker last
        {3, "102:4 105:14 777:5"},
        {4, "105:5 102:3 105:7 105:2 102:1"},
        {5, "102:3 105:12 105:2 102:1"},
        {6, "102:4 105:14"},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.type);
        auto rows = cut(c.type, march(1), march(31));
        EXPECT_EQ(cardsAndCrates(*rows), QString::fromLatin1(c.rows));
        double shares = 0;
        const int total = SumIntegerField(*rows, u"ACount"_s);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const double share = rows->FieldByName(u"APercent"_s).asFloat();
            EXPECT_NEAR(share, rows->FieldByName(u"ACount"_s).asInteger() * 100.0 / total, 1e-9);
            shares += share;
        }
        EXPECT_NEAR(shares, 100.0, 1e-9);
    }

    // A sum stands for its group with the last reading's card, day and time, and the names come
    // with the rows.
    auto perWorker = cut(3, march(1), march(31));
    ASSERT_TRUE(perWorker->Locate(u"WorkerCode"_s, 5));
    EXPECT_EQ(perWorker->FieldByName(u"Name"_s).asString(), u"משה כהן"_s);
    EXPECT_EQ(perWorker->FieldByName(u"EngName"_s).asString(), u"Moshe Cohen"_s);
    EXPECT_EQ(perWorker->FieldByName(u"ADateTime"_s).asDateTime(), QDateTime(march(4), QTime(7, 15)));
    EXPECT_EQ(perWorker->FieldByName(u"ADate"_s).asDateTime(), QDateTime(march(4), QTime(0, 0)));
    EXPECT_TRUE(perWorker->FieldByName(u"Info"_s).isNull());
    EXPECT_EQ(perWorker->FieldByName(u"APercent"_s).dataType(), ftFloat);
}

TEST_F(WorkersPowerProceduresTest, WorkersAndDatesLimitTheCut)
{
    const struct {
        const char* name;
        QDate from, to;
        QString workers;
        const char* rows;
    } cases[] = {
        {"one worker", march(1), march(31), u"5"_s, "105:14"},
        {"blanks and what is no code", march(1), march(31), u" 5 , x,,2 "_s, "102:4 105:14"},
        {"no such worker", march(1), march(31), u"99"_s, ""},
        {"one day", march(4), march(4), QString(), "105:2 777:1"},
        {"the whole last day", march(31), march(31), QString(), "102:1"},
        {"dates the wrong way round", march(31), march(1), QString(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = cut(3, c.from, c.to, c.workers);
        EXPECT_EQ(cardsAndCrates(*rows), QString::fromLatin1(c.rows));
    }
    // A list as long as the parameter holds.
    QStringList many;
    for (int code = 1000; many.join(u',').size() < 3990; ++code)
        many << QString::number(code);
    many << u"2"_s;
    EXPECT_EQ(cardsAndCrates(*cut(3, march(1), march(31), many.join(u','))), u"102:4"_s);
}

TEST_F(WorkersPowerProceduresTest, LateLinkGivesEachWaitingReadingTheWorkerThatHoldsItsCardNow)
{
    add({u"109"_s, 0, march(10)});
    add({u" 0109"_s, 0, march(11)});   // as a reader may pad it
    add({u"109"_s, 2, march(12)});     // bound already: stays
    add({u"104"_s, 0, march(13)});     // worker 4 left; worker 12 holds the card now
    add({u"113"_s, 0, march(14)});     // no worker holds it
    sql(u"UPDATE Workers SET CardNo = 104 WHERE UserCode = 5 AND Code = 12"_s);
    // Another account with a worker of its own on the same card.
    sql(u"INSERT INTO Workers (UserCode, Code, Name, WorkersGroupCode, Active, CardNo) VALUES (6, 9, 'אחר', 1, 1, 109)"_s);
    add({u"109"_s, 0, march(10), u"08:00:00"_s, 1, 6});

    TTvADOStoredProc sp(*data().Conn1, u"SP_WorkersPower_UpdateWorkerCode_Later;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    sp.ExecProc();

    EXPECT_EQ(workerOf(u"109"_s, march(10)).toInt(), 9);
    EXPECT_EQ(workerOf(u" 0109"_s, march(11)).toInt(), 9);
    EXPECT_EQ(workerOf(u"109"_s, march(12)).toInt(), 2);
    EXPECT_EQ(workerOf(u"104"_s, march(13)).toInt(), 12);
    EXPECT_TRUE(workerOf(u"113"_s, march(14)).isNull());
    EXPECT_TRUE(workerOf(u"777"_s, march(3)).isNull());
    EXPECT_TRUE(scalar(u"SELECT WorkerCode FROM WorkersPower WHERE UserCode = 6 AND WorkerCardNo = '109'"_s).isNull());
}

TEST_F(WorkersPowerProceduresTest, DemoMonthHasADozenCardsAndOneHandedOverLate)
{
    const QString recent = u"FROM WorkersPower WHERE UserCode = 5 AND ADate >= date('now', 'localtime', '-27 days')"_s;
    EXPECT_EQ(scalar(u"SELECT count(DISTINCT WorkerCardNo) "_s + recent).toInt(), 12);
    // Card 109 is worker 9's now, but its readings came in before.
    EXPECT_EQ(scalar(u"SELECT CardNo FROM Workers WHERE UserCode = 5 AND Code = 9"_s).toInt(), 109);
    EXPECT_GT(scalar(u"SELECT count(*) "_s + recent + u" AND WorkerCardNo = '109' AND WorkerCode IS NULL"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT count(*) "_s + recent + u" AND WorkerCardNo <> '109' AND WorkerCardNo <> '113' "
                     "AND WorkerCode IS NULL"_s).toInt(), 0);
}

TEST_F(WorkersPowerProceduresTest, WorkerWithReadingsIsNotDeleted)
{
    sql(u"INSERT INTO Workers (UserCode, Code, Name, WorkersGroupCode, Active, CardNo) VALUES (5, 50, 'חדש', 1, 1, 150)"_s);
    add({u"150"_s, 50, march(20)});
    TTvADOStoredProc sp(*data().Conn1, u"SP17d_Workers;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    sp.addParam(u"@PWorker"_s, ftInteger, pdInput, 50);
    sp.addParam(u"@PError"_s, ftString, pdInputOutput, QString(), 200);
    sp.ExecProc();
    const QString refusal = sp.ParamByName(u"@PError"_s).asString();
    EXPECT_TRUE(refusal.contains(u"1 קריאות כרטיס"_s)) << qPrintable(refusal);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Workers WHERE UserCode = 5 AND Code = 50"_s).toInt(), 1);

    // Readings waiting for their card's worker name no worker.
    sql(u"UPDATE WorkersPower SET WorkerCode = NULL WHERE UserCode = 5 AND WorkerCardNo = '150'"_s);
    sp.ParamByName(u"@PError"_s).setValue(QString());
    sp.ExecProc();
    EXPECT_EQ(sp.ParamByName(u"@PError"_s).asString(), QString());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Workers WHERE UserCode = 5 AND Code = 50"_s).toInt(), 0);
}
