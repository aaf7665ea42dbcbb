// The local server's salary procedures as the screens call them: the demo's calculated month,
// a statement's days of the time sheet, the rows' key and a worker that salary rows name.
#include "payrollfixture.h"

using namespace Qt::StringLiterals;

// Runs salary procedures of the local database directly and checks the rows or the message they
// give back, with no screen involved. The helper turns a procedure name and a list of values into
// an opened dataset, and the tests then walk it row by row. The first test compares a calculation
// with salary rows already stored for the same month, so it depends on the demo data; the other
// two insert the rows they need first. The fixture supplies the connection, the user code and the
// one-line SQL helpers.
class SalaryProceduresTest : public PayrollTest {
protected:
    // A procedure's rows on the program's connection.
    std::unique_ptr<TTvADODataSet> open(const QString& procedure, const std::vector<std::pair<QString, QVariant>>& params)
    {
        // The command and its parameters are set before Open, because Open is what runs the
        // procedure. The dataset belongs to the caller and is freed when the test's pointer goes
        // out of scope.
        auto rows = std::make_unique<TTvADODataSet>();
        rows->CommandText = procedure;
        // The variant's own type picks the parameter type: a QString goes as a string of size
        // 1000, anything else as an integer of size 0. A date or a fraction passed here would
        // therefore be declared an integer.
        for (const auto& [name, value] : params)
            rows->addParam(name, value.typeId() == QMetaType::QString ? ftString : ftInteger, pdInput, value,
                           value.typeId() == QMetaType::QString ? 1000 : 0);
        rows->setConnection(data().Conn1);
        rows->Open();
        // Reads the rows to the end before the caller compares RecordCount or searches with
        // Locate.
        rows->fetchAll();
        return rows;
    }
};

TEST_F(SalaryProceduresTest, DemoMonthIsCalculatedAsTheScreenCalculatesIt)
{
    // Month and year are both taken from the shifted date, so a run in January asks for December
    // of the year before.
    const QDate last = QDate::currentDate().addMonths(-1);
    auto sums = open(u"SP24calc_WorkersSelerysC;1"_s,
                     {{u"@PUser"_s, kUser}, {u"@PMonth"_s, last.month()}, {u"@PYear"_s, last.year()}});
    auto rows = open(u"SP24s_WorkersSelerys;1"_s,
                     {{u"@PUser"_s, kUser}, {u"@PYear"_s, last.year()}, {u"@PMonth"_s, last.month()}});
    // A row for each worker and pair of holdings of the month's time sheets: worker 2's extra
    // hours paid by the neighbour are a row of their own.
    EXPECT_EQ(sums->RecordCount(), 9);
    // Equal counts are required before the loop. Together with the lookup of each stored row
    // below, they show that neither side has a row the other lacks.
    ASSERT_EQ(rows->RecordCount(), sums->RecordCount());
    int paidElsewhere = 0;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const auto f = [&](const char* name) { return rows->FieldByName(QString::fromLatin1(name)).asFloat(); };
        SCOPED_TRACE(rows->FieldByName(u"WorkerCode"_s).asInteger());
        // The worker's code alone does not identify a row: worker 2 has one row paid by his own
        // holding and one paid by the neighbour, so both holdings belong to the key.
        const QVariantList key{rows->FieldByName(u"WorkerCode"_s).value(), rows->FieldByName(u"VornNo"_s).value(),
                               rows->FieldByName(u"VornPayingNo"_s).value()};
        ASSERT_TRUE(sums->Locate(u"WorkerCode;VornNo;VornPayingNo"_s, key));
        // Advances and bonuses are expected only where the two holdings are equal. On the row paid
        // elsewhere they must be 0, otherwise the same money would be counted twice for one
        // worker.
        const bool own = rows->FieldByName(u"VornNo"_s).asInteger() == rows->FieldByName(u"VornPayingNo"_s).asInteger();
        paidElsewhere += own ? 0 : 1;
        EXPECT_DOUBLE_EQ(f("RegularHours"), sums->FieldByName(u"RegHours"_s).asFloat());
        EXPECT_DOUBLE_EQ(f("InAdvancePayments"), own ? sums->FieldByName(u"InAdvance"_s).asFloat() : 0);
        EXPECT_DOUBLE_EQ(f("Bonuses"), own ? sums->FieldByName(u"WorkerBonus"_s).asFloat()
                                                 + sums->FieldByName(u"GroupBonus"_s).asFloat()
                                           : 0);
        // The total is recomputed from the row's own hours and prices, so a difference of up to
        // 0.01 is allowed for rounding. The values above are compared as plain copies.
        EXPECT_NEAR(f("TotalPayment"),
                    f("RegularHoursForCalc") * f("PricePerRegularHour") + f("ExtraHours") * f("PricePerExtraHours")
                        + f("ExtraHours2") * f("PricePerExtraHours2") + f("Bonuses") + f("ExtraBonus"),
                    0.01);
    }
    EXPECT_EQ(paidElsewhere, 1);
    // The month's days off, each counted once: two of vacation, one of sickness, one other.
    EXPECT_EQ(scalar(u"SELECT sum(DaysOff) || '/' || sum(SicknessDays) || '/' || sum(OtherDays) FROM WorkersSelerys "
                     "WHERE UserCode = 5"_s).toString(),
              u"2.0/1.0/1.0"_s);
}

TEST_F(SalaryProceduresTest, StatementDaysCarryTheHoursForPaymentTheDaysOffAndTheMonthsDayCount)
{
    // Hours are stored as fractions of a day, so 8 hours is 8 / 24.0; the decimal point keeps SQL
    // from dividing integers, which would give 0. Day 2 has two rows, one for each paying holding,
    // and worker 5's row is there to be filtered out.
    sql(u"INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate, VornNo, VornPayingNo, "
        "TotRegular, TotExtra) VALUES (5, 3, 2025, 3, 2, '2025-03-02 00:00:00', 1, 1, 8 / 24.0, 1 / 24.0), "
        "(5, 3, 2025, 3, 2, '2025-03-02 00:00:00', 1, 2, 0, 2 / 24.0), "
        "(5, 3, 2025, 3, 5, '2025-03-05 00:00:00', 1, 1, 7.5 / 24.0, 0), "
        "(5, 5, 2025, 3, 5, '2025-03-05 00:00:00', 1, 1, 8 / 24.0, 0)"_s);
    // Half a day of type 2 should come back as sickness and one day of type 3 as other days off.
    sql(u"INSERT INTO WorkersDaysOff (UserCode, UserSerial, WorkerCode, ADate, Amount, DaysOffTypeCode) VALUES "
        "(5, 901, 3, '2025-03-02 00:00:00', 0.5, 2), (5, 902, 3, '2025-03-05 00:00:00', 1, 3)"_s);
    auto days = open(u"SP22s_WorkersTimeSheet;1"_s,
                     {{u"@PUser"_s, kUser}, {u"@PMonth"_s, 3}, {u"@PYear"_s, 2025}, {u"@PWorker"_s, 3}});
    QStringList read;
    for (days->First(); !days->Eof(); days->Next()) {
        const auto f = [&](const char* name) { return days->FieldByName(QString::fromLatin1(name)).asString(); };
        read << f("ADay") + u":"_s + f("VornPayingNo") + u" "_s + f("TotRegularForSelery") + u" "_s + f("DaysOff") + u"/"_s
                    + f("SicknessDays") + u"/"_s + f("OtherDays") + u" "_s + f("ToatlDays");
    }
    // Reads as day:paying holding, regular hours, vacation/sickness/other, day count. The half day
    // of sickness stands only on the first row of day 2, and the count is 2 on all three rows
    // because days 2 and 5 are counted, not rows.
    EXPECT_EQ(read, (QStringList{u"2:1 8 0/0.5/0 2"_s, u"2:2 0 0/0/0 2"_s, u"5:1 7.5 0/0/1 2"_s}));
}

TEST_F(SalaryProceduresTest, WorkerThatSalaryRowsNameIsNotDeleted)
{
    sql(u"INSERT INTO Workers (UserCode, Code, Name, WorkersGroupCode, Active) VALUES (5, 77, 'עובד עונתי', 1, 1)"_s);
    // One salary row is enough to block the deletion, and the message below reports that count of
    // 1.
    sql(u"INSERT INTO WorkersSelerys (UserCode, WorkerCode, Ayear, AMonth, VornNo, VornPayingNo) VALUES (5, 77, 2025, 3, 1, 1)"_s);
    TTvADOStoredProc sp(*data().Conn1, u"SP17d_Workers;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    sp.addParam(u"@PWorker"_s, ftInteger, pdInput, 77);
    // The refusal comes back as text in this parameter, so it is declared for output as well and
    // given room for 100 characters.
    sp.addParam(u"@PError"_s, ftString, pdInputOutput, QString(), 100);
    sp.ExecProc();
    EXPECT_EQ(sp.ParamByName(u"@PError"_s).value().toString(), u"לעובד רשומות 1 שורות שכר, ולכן אי אפשר למחוק אותו"_s);
    // The message alone would not prove the refusal, so the worker's row is also looked up.
    EXPECT_EQ(count(u"Workers WHERE UserCode = 5 AND Code = 77"_s), 1);
}
