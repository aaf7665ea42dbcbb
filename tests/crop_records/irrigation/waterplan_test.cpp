// The daily water consumption chart's figures and page, and the daily diary's select: each
// record's water spread over the days of its period and summed over the chosen plots (a day
// between them without water is 0), a condition that is anything but the caller's plot codes
// refused, the days charted in date order, the grower's licensed-dealer number printed only
// when there is one; and each active plot of the season once, with its entry of the day.
#include "irrigationfixture.h"

#include "crop_records/irrigation/waterplanr1frm.h"
#include "support/pdftext.h"

#include <QTemporaryDir>

namespace {
QString day(int month, int dayOfMonth)
{
    return QDate(2026, month, dayOfMonth).toString(u"yyyy-MM-dd 00:00:00"_s);
}

// The page's text without blanks and direction marks, which pdftotext moves around.
QString pdfText(const QString& path)
{
    return compact(pdfPages(path, {}).join(QString()));
}
} // namespace

class WaterPlanTest : public IrrigationTest {
protected:
    void TearDown() override
    {
        delete WaterPlanR1Frm;
        IrrigationTest::TearDown();
    }

    // A record of what was done (2) or planned (1) on the plot.
    void record(int plot, const QString& from, const QString& to, double water, int status = 2)
    {
        sql(u"INSERT INTO DiaryWater (UserCode, UserSerial, AYear, FieldCode, StatusCode, FieldStageCode, FromDate, "
            "ToDate, WaterPerDunamPerDay) VALUES (5, (SELECT coalesce(max(UserSerial), 0) + 1 FROM DiaryWater WHERE "
            "UserCode = 5), 2026, %1, %2, 3, '%3', '%4', %5)"_s.arg(plot).arg(status).arg(from, to).arg(water));
    }
    // The grower logs in again in a language: the refusals take the login's.
    void logIn(int lang)
    {
        TTvADODataSet login;
        login.CommandText = u"SP3A_Sec;1"_s;
        login.addParam(u"@PId"_s, ftString, pdInput, u"grower"_s, 50);
        login.addParam(u"@PPass"_s, ftString, pdInput, u"s3cret"_s, 50);
        login.addParam(u"@PLang"_s, ftInteger, pdInputOutput, lang);
        login.setConnection(data().Conn1);
        login.Open();
        ASSERT_EQ(login.RecordCount(), 1);
    }
    // Stages the chart; gives the refusal, empty when it went through.
    QString stage(const QString& where, int year = kSeason)
    {
        TTvADOStoredProc sp(*data().Conn1, u"SPR3_WaterPlan;1"_s);
        sp.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        sp.addParam(u"@PYear"_s, ftInteger, pdInput, year);
        sp.addParam(u"@PWhere"_s, ftString, pdInput, where, 500);
        sp.addParam(u"@PError"_s, ftString, pdInputOutput, QString(), 100);
        sp.ExecProc();
        return sp.ParamByName(u"@PError"_s).asString();
    }
    // The staged days as "date=water", in date order.
    QStringList staged()
    {
        TTvADODataSet days;
        days.CommandText = u"SPR3_WaterPlanRpt;1"_s;
        days.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        days.setConnection(data().Conn1);
        days.Open();
        QStringList out;
        for (days.First(); !days.Eof(); days.Next())
            out << days.FieldByName(u"ADate"_s).asDateTime().toString(u"dd/MM"_s) + u'='
                       + QString::number(days.FieldByName(u"TotWater"_s).asFloat(), 'g', 10);
        return out;
    }
    // The report form with these days in this order, its rows read from the database as the
    // command reads them.
    TWaterPlanR1Frm& report(const QList<std::pair<QDate, double>>& days)
    {
        auto* form = new TWaterPlanR1Frm;
        QStringList rows;
        for (const auto& [date, water] : days)
            rows << u"SELECT 5 AS UserCode, '%1' AS ADate, %2 AS TotWater"_s.arg(
                        date.toString(u"yyyy-MM-dd 00:00:00"_s), QString::number(water, 'f', 1));
        form->Qry1.CommandType = cmdText;
        form->Qry1.CommandText = rows.join(u" UNION ALL "_s);
        form->Qry1.setConnection(data().Conn1);
        form->Qry1.Open();
        form->Qry1.setConnection(nullptr);
        return *form;
    }
};

TEST_F(WaterPlanTest, EachRecordsWaterIsSpreadOverItsDaysAndSummedOverTheChosenPlots)
{
    const int a = addPlot(u"80"_s, 2), b = addPlot(u"81"_s, 4), other = addPlot(u"82"_s, 1);
    record(a, day(6, 1), day(6, 3), 3);    // 6 a day for three days
    record(b, day(6, 2), day(6, 2), 1);    // 4 on the second
    record(a, day(6, 6), day(6, 6), 1);    // 2, after two days without water
    record(a, day(6, 1), day(6, 30), 9, 1);   // planned only
    record(other, day(6, 1), day(6, 1), 5);   // not chosen
    ASSERT_EQ(stage(u"%1,%2"_s.arg(a).arg(b)), QString());
    EXPECT_EQ(staged(), (QStringList{u"01/06=6"_s, u"02/06=10"_s, u"03/06=6"_s, u"04/06=0"_s, u"05/06=0"_s,
                                     u"06/06=2"_s}));

    // Staged again, the account's days are replaced; an empty condition charts every plot of the
    // season, the demo's records among them.
    ASSERT_EQ(stage(QString::number(other)), QString());
    EXPECT_EQ(staged(), QStringList{u"01/06=5"_s});
    ASSERT_EQ(stage(QString()), QString());
    const QStringList all = staged();
    EXPECT_TRUE(all.contains(u"01/06=11"_s)) << qPrintable(all.join(u' '));
    EXPECT_TRUE(all.contains(u"02/06=10"_s));
    EXPECT_GT(all.size(), 4);   // the demo's done periods too
    // Another season has none of these plots.
    addSeason(2027, u"2027-01-01 00:00:00"_s);
    ASSERT_EQ(stage(QString(), 2027), QString());
    EXPECT_TRUE(staged().isEmpty());
}

TEST_F(WaterPlanTest, AConditionThatIsNotAListOfTheCallersPlotCodesIsRefusedAndChangesNothing)
{
    const int plot = addPlot(u"83"_s, 2);
    record(plot, day(6, 1), day(6, 2), 1);
    ASSERT_EQ(stage(QString::number(plot)), QString());
    const QStringList before = staged();
    logIn(2);
    const QString notAList = u"The chosen plots are not a list of plot codes"_s;
    const std::pair<QString, QString> cases[] = {
        {u"%1) OR (1=1"_s.arg(plot), notAList},
        {u"%1;DELETE FROM Fields"_s.arg(plot), notAList},
        {u"%1,,%1"_s.arg(plot), notAList},
        {u",%1"_s.arg(plot), notAList},
        {u"%1, %1"_s.arg(plot), notAList},
        {u"%1,999999"_s.arg(plot), u"Plot code 999999 was not found"_s},
    };
    for (const auto& [where, refusal] : cases) {
        SCOPED_TRACE(where.toStdString());
        EXPECT_EQ(stage(where), refusal);
        EXPECT_EQ(staged(), before);
    }
}

TEST_F(WaterPlanTest, TheDailySelectGivesEachActivePlotOnceWithItsEntryOfTheDay)
{
    const int twice = addPlot(u"84"_s, 2), period = addPlot(u"85"_s, 2), planned = addPlot(u"86"_s, 2);
    sql(u"UPDATE Fields SET Active = 0 WHERE UserCode = 5 AND FieldNo = '84'"_s);
    const int inactive = twice;
    const int shown = addPlot(u"87"_s, 3);
    record(shown, day(6, 3), day(6, 3), 1);
    record(shown, day(6, 3), day(6, 3), 2);   // the later entry of the day is the one shown
    record(period, day(6, 1), day(6, 10), 4);  // a period, not an entry of the day
    record(planned, day(6, 3), day(6, 3), 4, 1);
    TTvADODataSet rows;
    rows.CommandText = u"SP21s_DiaryWaterDaily;1"_s;
    rows.addParam(u"@PUserCode"_s, ftInteger, pdInput, kUser);
    rows.addParam(u"@PDate"_s, ftDateTime, pdInput, QDate(2026, 6, 3).startOfDay());
    rows.addParam(u"@PYear"_s, ftInteger, pdInput, kSeason);
    rows.addParam(u"@PLang"_s, ftInteger, pdInput, 1);
    rows.addParam(u"@PStatusCode"_s, ftInteger, pdInput, 2);
    rows.setConnection(data().Conn1);
    rows.Open();
    EXPECT_EQ(rows.RecordCount(),
              scalar(u"SELECT count(*) FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND Active = 1"_s).toInt());
    EXPECT_FALSE(rows.Locate(u"FieldCode"_s, inactive));
    ASSERT_TRUE(rows.Locate(u"FieldCode"_s, shown));
    EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(),
              scalar(u"SELECT max(UserSerial) FROM DiaryWater WHERE FieldCode = %1"_s.arg(shown)).toInt());
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"WaterPerFieldPerDay"_s).asFloat(), 6);
    for (int plot : {period, planned}) {
        ASSERT_TRUE(rows.Locate(u"FieldCode"_s, plot));
        EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), 0);
        EXPECT_TRUE(rows.FieldByName(u"WaterPerDunamPerDay"_s).isNull());
    }
}

TEST_F(WaterPlanTest, TheDaysAreChartedInDateOrderWhateverOrderTheyCameIn)
{
    TWaterPlanR1Frm& form = report({{QDate(2026, 6, 3), 30}, {QDate(2026, 6, 1), 10}, {QDate(2026, 6, 2), 20}});
    QList<QPointF> expected;
    for (int d = 1; d <= 3; ++d)
        expected << QPointF(double(QDate(2026, 6, d).startOfDay().toMSecsSinceEpoch()), 10.0 * d);
    EXPECT_EQ(form.chartPoints(), expected);
}

TEST_F(WaterPlanTest, TheLicensedDealerNumberPrintsOnlyWhenTheGrowerHasOne)
{
    QTemporaryDir folder;
    for (const QString& vatNo : {QString(), u"512345678"_s}) {
        SCOPED_TRACE(vatNo.toStdString());
        sql(u"UPDATE Users SET VatNo = '%1', Address = 'מושב עין יהב' WHERE UserCode = 5"_s.arg(vatNo));
        delete RangeFrm;   // it reads the grower's details when made
        TWaterPlanR1Frm& form = report({{QDate(2026, 6, 1), 10}, {QDate(2026, 6, 2), 12}});
        form.RangeHeader = u"כל החלקות בעונה"_s;
        const QString path = folder.filePath(u"chart.pdf"_s);
        ASSERT_TRUE(form.QR1.exportPdf(path));
        EXPECT_EQ(form.QR1.pageCount(), 1);
        const QString text = pdfText(path);
        EXPECT_TRUE(text.contains(u"גרףצריכתמיםלפיימים"_s)) << qPrintable(text);
        EXPECT_TRUE(text.contains(u"משקגדעון"_s));
        EXPECT_TRUE(text.contains(u"כלהחלקותבעונה"_s));
        EXPECT_EQ(text.contains(u"עוסקמורשה"_s), !vatNo.isEmpty());
        if (!vatNo.isEmpty()) {
            EXPECT_TRUE(text.contains(vatNo));
        }
        delete &form;
    }
}
