// The division of costs among plots on the demo grower's real local database: its plots of
// season 2026 ("1" and "2" and the rest), the sprayer's maintenance actions (action 1 costs 350),
// its budget clauses, and every question and picker answered by the test.
#pragma once

#include "../financefixture.h"

#include "staff_finance/expenses/invoicedividefrm.h"

#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "support/listpick.h"
#include "support/testseams.h"

#include <QTableView>
#include <QTest>

class ExpenseTest : public FinanceTest {
protected:
    void TearDown() override
    {
        delete InvoiceDivideFrm;
        FinanceTest::TearDown();
    }

    // The division screen of a source as its caller opens it, through the registry.
    TInvoiceDivideFrm& divide(int type, int serial, double amount, bool fromList, int source = 0)
    {
        const QVariantMap args{{u"ExpenseType"_s, type}, {u"ExpenseSerial"_s, serial}, {u"Amount"_s, amount},
                               {u"ADate"_s, QDate(2026, 3, 5)}, {u"ExpenseSource"_s, source},
                               {u"FromExpensesList"_s, fromList}};
        auto* frm = qobject_cast<TInvoiceDivideFrm*>(
            ScreenRegistry::instance().single(u"TInvoiceDivideFrm"_s, *data().Conn1, args, u"InvoiceDivideFrm"_s));
        if (!frm)
            throw std::runtime_error("the division screen is not registered");
        frm->show();
        return *frm;
    }
    // A plot's code by its number in the demo season.
    int plot(const char* number)
    {
        return scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '%1'"_s
                          .arg(QString::fromLatin1(number))).toInt();
    }
    // A row of a source written straight to the database.
    void addRow(int serial, int type, int source, int fieldCode, double sum, double percent, int season = 2026)
    {
        sql(u"INSERT INTO Expenses (UserCode, UserSerial, SeasonCode, FieldCode, \"Date\", ExpenseType, ExpenseSource, "
            "ExpenseSerial, Amount, Price, \"Sum\", APercent) VALUES (5, (SELECT coalesce(max(UserSerial), 0) + 1 FROM "
            "Expenses WHERE UserCode = 5), %1, %2, '2026-03-05 00:00:00', %3, %4, %5, 1, %6, %6, %7)"_s
                .arg(season).arg(fieldCode).arg(type).arg(source).arg(serial).arg(sum).arg(percent));
    }
    static void selectColumn(TTvBasicGridFrm& frm, const QString& fieldName)
    {
        TDataSetModel& model = *frm.gridModel();
        frm.dbGrid1()->setCurrentIndex(model.index(model.dataSet()->currentIndex(), model.columnOf(fieldName)));
    }
    // Enter on a column of the current row: its picker.
    static void pressEnterOn(TTvBasicGridFrm& frm, const QString& fieldName)
    {
        selectColumn(frm, fieldName);
        QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    }
    static QString postRefusal(TDataSet& rows)
    {
        try {
            rows.Post();
        } catch (const TDbError& e) {
            return e.text();
        }
        return {};
    }
    static double number(TDataSet& rows, const char16_t* field)
    {
        return rows.FieldByName(QString::fromUtf16(field)).asFloat();
    }

    ScriptedQuestions questions;
};
