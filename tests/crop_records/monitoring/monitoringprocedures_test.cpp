// The local procedures of pest checks, tests and the logs on the demo account: the copy of a
// day's checks to other plots, the records that keep a plot or a worker from being deleted, the
// checks and tests as rows of their plot's diary, and the logs listed from a day on.
#include "monitoringfixture.h"

#include "support/testdatabase.h"

using namespace Qt::StringLiterals;

namespace {
using Params = std::vector<std::pair<QString, QVariant>>;

QDateTime midnight(const QDate& date) { return QDateTime(date, QTime(0, 0)); }
// The text form in which days are written into the tables: QDate(2026, 3, 1) gives "2026-03-01
// 00:00:00".
QString sqlDay(const QDate& date) { return date.toString(Qt::ISODate) + u" 00:00:00"_s; }

// Checks are seeded with plain SQL and counted with plain SQL, so a procedure called through run
// is judged by what it left in the tables; column is for procedures that return rows.
class MonitoringProceduresTest : public MonitoringTest {
protected:
    // The call's refusal, empty when it went through.
    QString run(const QString& procedure, const Params& params)
    {
        TTvADOStoredProc sp(*data().Conn1, procedure);
        for (const auto& [name, value] : params) {
            // The type follows the value. Text is declared 4000 characters wide, since a list of
            // plot codes travels as one string; other types carry size 0.
            const TFieldType type = paramTypeOf(value);
            sp.addParam(name, type, pdInput, value, type == ftString ? 4000 : 0);
        }
        try {
            // A database error becomes the returned text, so a test can compare the whole refusal.
            // Other exceptions pass through and fail the test.
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        return {};
    }
    // The values keep the order in which the procedure returns its rows, so comparing the whole
    // list checks the sorting as well as the filter.
    QStringList column(const QString& procedure, const Params& params, const QString& field)
    {
        TTvADODataSet rows;
        rows.CommandText = procedure;
        for (const auto& [name, value] : params)
            rows.addParam(name, paramTypeOf(value), pdInput, value);
        rows.setConnection(data().Conn1);
        rows.Open();
        QStringList out;
        for (rows.First(); !rows.Eof(); rows.Next())
            out << rows.FieldByName(field).asString();
        return out;
    }
    void addCheck(int serial, const QString& fieldNo, const QDate& day, const QString& time, const QString& name)
    {
        // The two-argument arg fills %2 and %3 in one pass, after %1 has gone. The time is kept as
        // a moment on 1899-12-30, apart from the day in ADate, and each check is of group 1
        // (OpType).
        sql(u"INSERT INTO DiaryPetsMonitor (UserCode, UserSerial, ADate, ATime, FieldCode, FieldUnit, OpType, Name) "
            "VALUES (5, %1, '%2', '1899-12-30 %3', %4, 'שורה 1', 1, '%5')"_s
                .arg(serial).arg(sqlDay(day), time).arg(plotCode(fieldNo)).arg(name));
    }
    // Account 6, beside the logged-in one.
    void addOtherAccount()
    {
        admin(u"VornLocal_CreateAccount;1"_s, [](TTvADOStoredProc& p) {
            p.addParam(u"@PUser"_s, ftInteger, pdInput, 6);
            p.addParam(u"@PId"_s, ftString, pdInput, u"other"_s, 50);
            p.addParam(u"@PPass"_s, ftString, pdInput, u"pass6"_s, 50);
        });
    }
    int checksOn(const QDate& day)
    {
        // date() cuts the time off, so a copied check counts on its day whatever time its ADate
        // holds.
        return scalar(u"SELECT count(*) FROM DiaryPetsMonitor WHERE UserCode = 5 AND date(ADate) = '%1'"_s
                          .arg(day.toString(Qt::ISODate))).toInt();
    }
};
} // namespace

TEST_F(MonitoringProceduresTest, TheCopyTakesTheDaysChecksToEveryActivePlotOnceWithTheGeneratorsKeys)
{
    const QDate today = QDate::currentDate(), yesterday = today.addDays(-1), tomorrow = today.addDays(1);
    addCheck(1, u"1"_s, today, u"07:00:00"_s, u"תריפס"_s);
    addCheck(2, u"1"_s, today, u"07:30:00"_s, u"כנימות"_s);
    addCheck(3, u"1"_s, yesterday, u"07:00:00"_s, u"אקריות"_s);   // another day: stays
    addCheck(4, u"2"_s, tomorrow, u"07:00:00"_s, u"תריפס"_s);     // plot 2 has the first already
    const Params copy{{u"@FromField"_s, plotCode(u"1"_s)}, {u"@PToFields"_s, u""_s},
                      {u"@PFromDate"_s, midnight(today)}, {u"@PToDate"_s, midnight(tomorrow)}};
    ASSERT_EQ(run(u"SP1022_CopyPetsMonitor;1"_s, copy), QString());
    const int active = scalar(u"SELECT count(*) FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND Active = 1"_s).toInt();
    // With plots beyond 1 and 2 the count below also proves that the copy reaches plots that had
    // no checks at all.
    ASSERT_GT(active, 2);
    // Each active plot ends with the two names of today. Plot 2 had one of them already and gets
    // just the other, so a second row of the same name there would break the count.
    EXPECT_EQ(checksOn(tomorrow), 2 * active);   // plot 2's own and one copy
    // The account's inactive plots and plots of other seasons must not have received a copy.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryPetsMonitor m JOIN Fields f ON f.Code = m.FieldCode "
                     "WHERE f.Active = 0 OR f.AYear <> 2026"_s).toInt(), 0);
    // Distinct serials equal to the number of rows mean that no key was used twice. With 10 active
    // plots: 4 seeded checks, plus 20 for tomorrow, less the one of plot 2 that was seeded, makes
    // 23.
    EXPECT_EQ(scalar(u"SELECT count(DISTINCT UserSerial) FROM DiaryPetsMonitor WHERE UserCode = 5"_s).toInt(),
              4 + 2 * active - 1);

    // Again: nothing more; and the next key follows the copies.
    ASSERT_EQ(run(u"SP1022_CopyPetsMonitor;1"_s, copy), QString());
    EXPECT_EQ(checksOn(tomorrow), 2 * active);
    // A key taken now must lie above the highest copied one, or the next check entered by hand
    // would collide with a copy.
    EXPECT_GT(data().NextUserSerial(u"DiaryPetsMonitor"_s),
              scalar(u"SELECT max(UserSerial) FROM DiaryPetsMonitor WHERE UserCode = 5"_s).toInt());

    // A list names plots of the account only, by their codes.
    addOtherAccount();
    // The demo data gives account 6 plots of its own, so the code used below exists but belongs to
    // someone else.
    admin(u"VornLocal_AddDemoData;1"_s, [](TTvADOStoredProc& p) {
        p.addParam(u"@PUser"_s, ftInteger, pdInput, 6);
        p.addParam(u"@PYear"_s, ftInteger, pdInput, 2026);
    });
    const QString others = scalar(u"SELECT min(Code) FROM Fields WHERE UserCode = 6"_s).toString();
    const int before = scalar(u"SELECT count(*) FROM DiaryPetsMonitor"_s).toInt();
    struct Case { QString list; QString refusal; };
    // The first list starts with a good plot, so the unchanged count shows that one bad code
    // refuses the whole list and plot 3 gets nothing either. The second shows that "3x" is not
    // read as 3.
    const Case cases[] = {{QString::number(plotCode(u"3"_s)) + u","_s + others, u"חלקה "_s + others + u" לא נמצאה"_s},
                          {u"3x"_s, u"חלקה 3x לא נמצאה"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        Params named = copy;
        // Positions follow the order in copy: 0 is the source plot, 1 the target list, 3 the
        // target day.
        named[1].second = c.list;
        // A day without checks is needed here: tomorrow already holds the copies, so a copy that
        // wrongly went through would add nothing and the count would not show it.
        named[3].second = midnight(today.addDays(5));
        EXPECT_EQ(run(u"SP1022_CopyPetsMonitor;1"_s, named), c.refusal);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryPetsMonitor"_s).toInt(), before);
    }
    Params foreign = copy;
    foreign[0].second = others.toInt();
    EXPECT_EQ(run(u"SP1022_CopyPetsMonitor;1"_s, foreign), u"החלקה לא נמצאה"_s);
}

TEST_F(MonitoringProceduresTest, APlotWithChecksAndTestsAndAWorkerInTheLogsAreNotDeleted)
{
    addCheck(1, u"3"_s, QDate(2026, 3, 1), u"07:00:00"_s, u"תריפס"_s);
    sql(u"INSERT INTO DiaryGroundCheck (UserCode, UserSerial, ADate, FieldCode) VALUES (5, 1, '2026-03-01', %1)"_s
            .arg(plotCode(u"3"_s)));
    // One row in each of the two tables, and the refusal names the plot and both tables with their
    // counts.
    EXPECT_EQ(run(u"SP31d_Fields;1"_s, {{u"@PCode"_s, plotCode(u"3"_s)}}),
              u"לא ניתן למחוק את חלקה 3, עדיין רשומים בה: בדיקות פיקוח מזיקים (1), בדיקות קרקע ומים (1)"_s);

    sql(u"INSERT INTO Workers (UserCode, Code, Name, Active) VALUES (5, 77, 'עובד', 1)"_s);
    // One row in each of three logs, which the refusal adds up to 3.
    for (const QString& table : {u"ToolsDist"_s, u"PlastersDist"_s, u"RodentControl"_s})
        sql(u"INSERT INTO %1 (UserCode, UserSerial, ADate, WorkerCode) VALUES (5, 1, '2026-03-01', 77)"_s.arg(table));
    EXPECT_EQ(run(u"SP17d_Workers;1"_s, {{u"@PUser"_s, 5}, {u"@PWorker"_s, 77}}),
              u"העובד רשום ב-3 שורות של יומני חלוקת הכלים, הפלסטרים ובקרת המכרסמים, ולכן אי אפשר למחוק אותו"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Workers WHERE UserCode = 5 AND Code = 77"_s).toInt(), 1);
}

TEST_F(MonitoringProceduresTest, ChecksAndTestsAreRowsOfTheirPlotsDiary)
{
    addCheck(1, u"1"_s, QDate(2026, 3, 1), u"07:00:00"_s, u"תריפס"_s);
    // The two rows are on different days, so the order of the joined text below is fixed.
    sql(u"INSERT INTO DiaryGroundCheck (UserCode, UserSerial, ADate, ATime, FieldCode, FieldUnit, FieldOpCode) "
        "VALUES (5, 1, '2026-03-02 00:00:00', '1899-12-30 08:00:00', %1, 'באר', 9)"_s.arg(plotCode(u"2"_s)));
    // Each row is flattened to code:source:plot:description:time. The check comes out as 8 with
    // its name as description, the test as 9 with its unit; time() drops the 1899-12-30 part.
    EXPECT_EQ(scalar(u"SELECT group_concat(FieldOpCode || ':' || Source || ':' || FieldCode || ':' || FieldOpDesc "
                     "|| ':' || time(BeginTime), ' ') FROM (SELECT * FROM MonitoringDiaryRows ORDER BY ADate)"_s)
                  .toString(),
              u"8:8:%1:תריפס:07:00:00 9:9:%2:באר:08:00:00"_s.arg(plotCode(u"1"_s)).arg(plotCode(u"2"_s)));
}

TEST_F(MonitoringProceduresTest, TheLogsListTheirRowsFromTheDayOnWithTheUndatedFirst)
{
    const QDate today = QDate::currentDate();
    addOtherAccount();
    // %2 stands in two rows, so today's date is shared by the row of account 5 that must be listed
    // and the row of account 6 that must not.
    sql(u"INSERT INTO ToolsDist (UserCode, UserSerial, ADate, Remarks) VALUES (5, 1, '%1', 'before'), "
        "(5, 2, '%2', 'today'), (5, 3, '%3', 'later'), (5, 4, NULL, 'undated'), (6, 5, '%2', 'other account')"_s
            .arg(sqlDay(today.addDays(-5)), sqlDay(today), sqlDay(today.addDays(3))));
    // The row of five days ago and the other account's row drop out. The row without a date passes
    // the day filter and leads the list.
    EXPECT_EQ(column(u"SP507s_ToolsDist;1"_s, {{u"@PUser"_s, 5}, {u"@PADate"_s, midnight(today)}}, u"Remarks"_s),
              (QStringList{u"undated"_s, u"today"_s, u"later"_s}));
    // The names of a group's checks come with the group's pests.
    addCheck(1, u"1"_s, today, u"07:00:00"_s, u"זבוב לבן מקומי"_s);
    const QStringList insects = column(u"SP115sl_GetDiaryPetsNameByUser;1"_s,
                                       {{u"@PUser"_s, 5}, {u"@POp"_s, 1}, {u"@PLang"_s, 1}}, u"Name"_s);
    EXPECT_TRUE(insects.contains(u"זבוב לבן מקומי"_s));
    EXPECT_TRUE(insects.contains(u"כנימות עלה"_s));
    // A name from outside group 1 must stay out, which shows that the group narrows the list.
    EXPECT_FALSE(insects.contains(u"קימחון"_s));
}
