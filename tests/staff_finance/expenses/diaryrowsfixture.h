// The expenses diary and the price update on the demo grower's real local database: plots "1"
// (4 dunams) and "2" (no area) of season 2026, a general activity on plot "1" written straight
// to the database with its cost share, and every question answered by the test.
#pragma once

#include "../financefixture.h"

#include "staff_finance/expenses/expensesfrm.h"
#include "staff_finance/expenses/invoicedividefrm.h"
#include "staff_finance/expenses/tam1frm.h"

#include "support/testseams.h"

class DiaryRowsTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        sql(u"UPDATE Fields SET Dunams = 4 WHERE Code = %1"_s.arg(plot("1")));
        sql(u"UPDATE Fields SET Dunams = 0 WHERE Code = %1"_s.arg(plot("2")));
    }
    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{InvoiceDivideFrm, ExpensesFrm, Tam1Frm})
            delete w;
        FinanceTest::TearDown();
    }

    int plot(const char* number)
    {
        return scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '%1'"_s
                          .arg(QString::fromLatin1(number))).toInt();
    }
    // An input of the catalogue at a price; its key.
    int addProduct(int department, double price)
    {
        const int serial = scalar(u"SELECT coalesce(max(UserSerial), 0) + 1 FROM Products WHERE UserCode = 5"_s).toInt();
        sql(u"INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, Price) VALUES (5, %1, %2, 'תשומה %1', %3)"_s
                .arg(serial).arg(department).arg(price));
        return serial;
    }
    // A general activity (key `fk`) on plot "1" from 07:00 to 09:00, with one input line and a sub-type,
    // and its one diary row (key `fk` too) with its cost share as the editor leaves it.
    void addActivity(int fk, const QString& day, int product, double amount, double productsCost, int subType = -1,
                     double hourCost = 0)
    {
        sql(u"INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, FieldsubOpCode, ADate, Product1Code, "
            "Product1Amount, ProductsCost, EquipmentCost) VALUES (5, %1, 1, 1, %2, '%3 00:00:00', %4, %5, %6, %7)"_s
                .arg(fk).arg(subType).arg(day).arg(product).arg(amount).arg(productsCost).arg(hourCost));
        sql(u"INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime) "
            "VALUES (5, %1, %1, 1, %2, '1899-12-30 07:00:00', '1899-12-30 09:00:00')"_s.arg(fk).arg(plot("1")));
        sql(u"INSERT INTO ActivityExpenses (UserCode, UserSerial, FK, Amount) VALUES (5, %1, %1, %2)"_s
                .arg(fk).arg(productsCost + 2 * hourCost));
    }
    // A row of the division's table.
    int addExpense(int type, int expenseSerial, int fieldCode, const QString& day, double sum, int season = 2026)
    {
        const int serial = scalar(u"SELECT coalesce(max(UserSerial), 0) + 1 FROM Expenses WHERE UserCode = 5"_s).toInt();
        sql(u"INSERT INTO Expenses (UserCode, UserSerial, SeasonCode, FieldCode, \"Date\", ExpenseType, ExpenseSerial, "
            "Amount, Price, \"Sum\") VALUES (5, %1, %2, %3, '%4 00:00:00', %5, %6, 1, %7, %7)"_s
                .arg(serial).arg(season).arg(fieldCode).arg(day).arg(type).arg(expenseSerial).arg(sum));
        return serial;
    }
    double activityExpense(int fk) { return scalar(u"SELECT Amount FROM ActivityExpenses WHERE UserSerial = %1"_s.arg(fk)).toDouble(); }

    ScriptedQuestions questions;
};
