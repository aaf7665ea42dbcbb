// The local server's expense rows: the diaries' own listed with the division's and corrected by
// hand, the division by plot area and its remainder, added plots, and the records an expense
// keeps from deletion.
#include "expensefixture.h"

#include "framework/utils/procwrappers.h"

using namespace Qt::StringLiterals;

// Runs the stored procedures directly, with no screen between. Both ways a procedure can refuse, a
// TDbError or text in @PError, come back from call() as a string, so a test compares an accepted
// call with QString() and a refused one with its message.
class ExpenseProceduresTest : public ExpenseTest {
protected:
    using Values = std::vector<std::pair<QString, QVariant>>;
    // A procedure of the account's rows; its refusal, empty when it went through.
    QString call(const QString& procedure, const Values& params, bool withError = false,
                 const QStringList& outputs = {})
    {
        TTvADOStoredProc sp(*data().Conn1, procedure);
        // The C++ type of the value picks the parameter type: double, QString and QDateTime have
        // their own, anything else is bound as an integer. A sum must therefore be written as a
        // double; @Sum given as 5.0 goes as ftFloat, while a plain 5 would go as ftInteger.
        for (const auto& [name, value] : params)
            sp.addParam(name, value.typeId() == QMetaType::Double ? ftFloat
                            : value.typeId() == QMetaType::QString ? ftWideString
                            : value.typeId() == QMetaType::QDateTime ? ftDateTime : ftInteger,
                        pdInput, value, value.typeId() == QMetaType::QString ? 4000 : 0);
        if (withError)
            sp.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 200);
        for (const QString& output : outputs)
            sp.addParam(output, ftInteger, pdOutput);
        try {
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        return withError ? sp.ParamByName(u"@PError"_s).asString() : QString();
    }
    // A correction of a listed row, as the expenses list's edit sends it.
    QString correct(int serial, int fieldCode, double sum)
    {
        return call(u"SP1037u_Expenses;1"_s,
                    {{u"@UserCode"_s, kUser}, {u"@UserSerial"_s, serial}, {u"@FieldCode"_s, fieldCode},
                     {u"@PBudgetClauseCode"_s, 3}, {u"@Sum"_s, sum}, {u"@Select"_s, 1}, {u"@SeasonCode"_s, 2026},
                     {u"@DataSource"_s, 1}, {u"@Description"_s, u"תיקון"_s}});
    }
    QString removeRow(int serial)
    {
        return call(u"SP1037d_Expenses;1"_s, {{u"@PUserCode"_s, kUser}, {u"@UserSerial"_s, serial}});
    }
    // The source's rows as the division screen reads them.
    TTvADODataSet& listed(int type, int serial)
    {
        // One dataset serves each call, so it is closed and its parameters are cleared first;
        // otherwise a second call would add the four parameters again to those of the first.
        m_rows.Close();
        m_rows.clearParams();
        m_rows.setConnection(data().Conn1);
        m_rows.CommandText = u"SP64s_InvoiceDivide;1"_s;
        m_rows.addParam(u"@PUserCode"_s, ftInteger, pdInput, kUser);
        m_rows.addParam(u"@PInvoiceSerial"_s, ftInteger, pdInput, serial);
        m_rows.addParam(u"@PExpenseType"_s, ftInteger, pdInput, type);
        m_rows.addParam(u"@PSeasonCode"_s, ftInteger, pdInput, 2026);
        m_rows.Open();
        return m_rows;
    }
    // listed() returns a reference to this member, so a reference taken from an earlier call shows
    // the rows of the latest one.
    TTvADODataSet m_rows;
};

TEST_F(ExpenseProceduresTest, AnActivitysRowsAreListedAndACorrectionIsWhatTheDiaryFindsChangedByHand)
{
    // A day's pruning (activity type 2) on plot "5": its diary row's cost share as the diary made it.
    const int fk = 900, op = 2, row = 9001, own = plot("5");
    sql(u"INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate) VALUES (5, %1, 1, %2, "
        "'2026-03-05 00:00:00')"_s.arg(fk).arg(op));
    sql(u"INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime) VALUES (5, %1, %2, "
        "1, %3, '1899-12-30 07:00:00', '1899-12-30 12:00:00')"_s.arg(row).arg(fk).arg(own));
    sql(u"INSERT INTO ActivityExpenses (UserCode, UserSerial, FK, Amount) VALUES (5, %1, %2, 80)"_s.arg(row).arg(fk));
    // An activity's expense type is 100 plus its FieldOpCode, here 102. Its cost row is listed
    // under -2 times its key, -18002, and the list's FK field holds 9001 rather than the
    // activity's 900.
    TTvADODataSet& rows = listed(100 + op, fk);
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, -2 * row));
    EXPECT_EQ(rows.FieldByName(u"FieldCode"_s).asInteger(), own);
    EXPECT_EQ(rows.FieldByName(u"FK"_s).asInteger(), row);
    EXPECT_EQ(rows.FieldByName(u"DataSource"_s).asInteger(), 0);
    EXPECT_FALSE(rows.FieldByName(u"ExpensSourceName"_s).asString().isEmpty());
    EXPECT_FALSE(ExpensesCheckIfManualUpdate(*data().Conn1, kUser, op, row, fk));

    // Left as the diary made it, the row is the diary's: not deleted here, nor moved to a plot.
    EXPECT_EQ(removeRow(-2 * row), u"הוצאה זו לא הוזנה ידנית ולכן אינה ניתנת למחיקה"_s);
    // The other plot must really differ from the activity's own, or the call would be accepted;
    // plot 8 stands in if 9 and 5 share a code.
    EXPECT_EQ(correct(-2 * row, plot("9") == own ? plot("8") : plot("9"), 12.5),
              u"הוצאה של פעילות שייכת לחלקת הפעילות"_s);
    EXPECT_EQ(correct(-2 * row, own, 12.5), QString());
    EXPECT_TRUE(ExpensesCheckIfManualUpdate(*data().Conn1, kUser, op, row, fk));
    listed(100 + op, fk).Locate(u"UserSerial"_s, -2 * row);
    EXPECT_EQ(m_rows.FieldByName(u"Sum"_s).asFloat(), 12.5);
    EXPECT_EQ(m_rows.FieldByName(u"BudgetClauseCode"_s).asInteger(), 3);
    EXPECT_EQ(m_rows.FieldByName(u"DataSource"_s).asInteger(), 1);
    // The same delete was refused above; with DataSource now 1 it goes through, and it removes the
    // diary's own cost row from ActivityExpenses.
    EXPECT_EQ(removeRow(-2 * row), QString());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ActivityExpenses WHERE UserCode = 5 AND UserSerial = %1"_s.arg(row)).toInt(), 0);
}

TEST_F(ExpenseProceduresTest, DivisionByAreaLeavesTheRoundingOnTheLargestPlot)
{
    struct Case {
        const char* name;
        std::vector<double> dunams;   // plots "1", "2", "3", in that order
        double total;
        QString shares;
    };
    // With equal areas 100 / 3 rounds to 33.33, three of them make 99.99, and the missing 0.01
    // goes to the first plot: 33.34. With areas 0 and 5 the first plot gets 0.0 and the whole
    // 99.99 falls to the second.
    const Case cases[] = {
        {"10 and 30", {10, 30}, 1000, u"250.0 750.0"_s},
        {"thirds, the largest first", {2, 1, 1}, 100, u"50.0 25.0 25.0"_s},
        {"thirds of equal plots", {1, 1, 1}, 100, u"33.34 33.33 33.33"_s},
        {"a remainder on the largest", {1, 3, 1}, 10, u"2.0 6.0 2.0"_s},
        {"one plot of none", {0, 5}, 99.99, u"0.0 99.99"_s},
    };
    // Raised before use, so the cases get 101 to 105. A serial of its own keeps a case's rows out
    // of the next case's division and read-back.
    int serial = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++serial;
        // The plots' areas and the expense's rows in one statement: each connection costs time.
        QString rows;
        // A plot not named by the case gets no row, so an area left from an earlier case has no
        // part in the division. UserSerial rises with the plot number, which the read-back sorts
        // by.
        for (size_t i = 0; i < c.dunams.size(); ++i)
            rows += u"UPDATE Fields SET Dunams = %1 WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '%2'; "
                    "INSERT INTO Expenses (UserCode, UserSerial, SeasonCode, FieldCode, ExpenseType, ExpenseSerial) "
                    "SELECT 5, (SELECT coalesce(max(UserSerial), 0) + 1 FROM Expenses), 2026, Code, 8, %3 FROM Fields "
                    "WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '%2'; "_s.arg(c.dunams[i]).arg(i + 1).arg(serial);
        sql(rows);
        EXPECT_EQ(call(u"SP1037_ExpensesInvoiceDivideBySize;1"_s,
                       {{u"@UserCode"_s, kUser}, {u"@ExpenseSerial"_s, serial}, {u"@ExpenseType"_s, 8},
                        {u"@Sum"_s, c.total}}),
                  QString());
        EXPECT_EQ(scalar(u"SELECT group_concat(\"Sum\", ' ') FROM (SELECT \"Sum\" FROM Expenses WHERE UserCode = 5 "
                         "AND ExpenseSerial = %1 ORDER BY UserSerial)"_s.arg(serial)).toString(),
                  c.shares);
    }
    // Plots of no area at all: nothing to divide by.
    sql(u"UPDATE Fields SET Dunams = 0 WHERE UserCode = 5"_s);
    // serial is still 105, so this divides the two rows of the last case, whose plots now have no
    // area.
    EXPECT_EQ(call(u"SP1037_ExpensesInvoiceDivideBySize;1"_s,
                   {{u"@UserCode"_s, kUser}, {u"@ExpenseSerial"_s, serial}, {u"@ExpenseType"_s, 8}, {u"@Sum"_s, 5.0}}),
              u"לחלקות שנבחרו אין שטח"_s);
}

TEST_F(ExpenseProceduresTest, AddedPlotsAreTheAccountsActivePlotsWithTheirFamilyAndVariety)
{
    // Family and variety are sent as 0, yet the rows must carry each plot's own, which the join
    // below checks.
    const auto add = [&](const QString& codes) {
        return call(u"SP_ExpensesInvoiceDivide_AddFields;1"_s,
                    {{u"@UserCode"_s, kUser}, {u"@ExpenseSerial"_s, 1}, {u"@Date"_s, QDateTime(QDate(2026, 3, 5), {})},
                     {u"@Year"_s, 2026}, {u"@FieldsCodes"_s, codes}, {u"@ExpenseType"_s, 6}, {u"@ExpenseSource"_s, 1},
                     {u"@Active"_s, 1}, {u"@BudgetClauseCode"_s, 11}, {u"@FamilyTypeCode"_s, 0}, {u"@TypeCode"_s, 0},
                     {u"@Season"_s, 0}, {u"@Description"_s, u"כיול"_s}},
                    false, {u"@GetExpenseSerial"_s});
    };
    // Every active plot of the season when none is named: "11" is not active.
    EXPECT_EQ(add(QString()), QString());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Expenses WHERE UserCode = 5 AND ExpenseType = 6"_s).toInt(), 10);
    // Rows whose season, family, variety, clause or description differ drop out of the count, so
    // 10 of 10 means that all rows match.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Expenses e JOIN Fields p ON p.Code = e.FieldCode JOIN Types t ON "
                     "t.Code = p.TypeCode WHERE e.UserCode = 5 AND e.SeasonCode = p.AYear AND e.TypeCode = p.TypeCode "
                     "AND e.FamilyTypeCode = t.FamilyCode AND e.BudgetClauseCode = 11 AND e.Description = 'כיול'"_s)
                  .toInt(),
              10);
    // A code that is no plot of the account is refused, nothing added.
    EXPECT_EQ(add(u"%1,99999"_s.arg(plot("1"))), u"החלקה לא נמצאה"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Expenses WHERE UserCode = 5"_s).toInt(), 10);
}

TEST_F(ExpenseProceduresTest, RecordsAnExpenseNamesRefuseTheirDelete)
{
    sql(u"INSERT INTO BudgetClauses (UserCode, UserSerial, Name) VALUES (5, 101, 'שכירות מחסן')"_s);
    // Type 6 with expense serial 1 ties the row to maintenance action 1, the one the third case
    // tries to delete.
    addRow(1, 6, 1, plot("4"), 350, 100);
    // Runs before the second row is added, so clause 101 is on one row only and its refusal counts
    // (1).
    sql(u"UPDATE Expenses SET BudgetClauseCode = 101 WHERE UserCode = 5"_s);
    // In season 2025 and on no plot, so this row stands only behind the season's refusal.
    addRow(2, 8, 0, -1, 20, 0, 2025);
    struct Case {
        const char* name;
        QString procedure;
        Values params;
        bool withError;
        QString refusal;   // how the refusal ends
    };
    // The clause's procedure is called without @PError, so its refusal has to arrive as a
    // TDbError; the others may hand theirs back as text.
    const Case cases[] = {
        {"the plot", u"SP31d_Fields;1"_s, {{u"@PCode"_s, plot("4")}}, true,
         u"הוצאות (1)"_s},
        {"the clause", u"SP80d_BudgetClausesPerUser;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, 101}}, false,
         u"לא ניתן למחוק את הסעיף שכירות מחסן, עדיין רשומות בו: הוצאות (1)"_s},
        {"the maintenance action", u"SP47d_DiaryMaintD;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, 1}}, true,
         u"עלות הפעולה חולקה לחלקות (1 שורות), ולכן אי אפשר למחוק אותה"_s},
        {"the season", u"SP1000d_Seasons;1"_s, {{u"@PUser"_s, kUser}, {u"@PCode"_s, 2025}, {u"@PLangCode"_s, 1}}, true,
         u"לא ניתן למחוק עונה שיש בה הוצאות"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString refusal = call(c.procedure, c.params, c.withError);
        EXPECT_TRUE(refusal.endsWith(c.refusal)) << qPrintable(refusal);
    }
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Expenses WHERE UserCode = 5"_s).toInt(), 2);
}
