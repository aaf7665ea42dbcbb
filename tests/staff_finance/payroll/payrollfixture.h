// The payroll screens on the demo grower's real local database, with every question answered by
// the test, and the time-sheet rows a test sets up and reads back.
#pragma once

#include "staff_finance/payroll/workersdaysofffrm.h"
#include "staff_finance/payroll/workershoursroundfrm.h"
#include "staff_finance/payroll/workerspaymentsfrm.h"
#include "staff_finance/payroll/workersseleryfrm.h"
#include "staff_finance/register.h"
#include "framework/db/datasetmodel.h"
#include "support/growertest.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

class PayrollTest : public GrowerTest {
protected:
    void SetUp() override
    {
        GrowerTest::SetUp();
        registerStaffFinanceScreens(ScreenRegistry::instance());
    }
    void TearDown() override
    {
        // The hub owns the screens it opened.
        delete WorkersSeleryFrm;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GrowerTest::TearDown();
    }

    // The hub opened on the day given, shown as the user sees it, on the month asked.
    TWorkersSeleryFrm& hub(int year, int month)
    {
        auto* frm = new TWorkersSeleryFrm(data(), QDate(year, month, 1).addMonths(1));
        frm->show();
        EXPECT_EQ(frm->payrollMonth().month, month);
        return *frm;
    }

    // A day of a worker's time sheet; unset times stay on day zero.
    void addDay(int worker, const QDate& day, const QString& s1, const QString& e1, int payingNo = 0,
                const QString& s2 = {}, const QString& e2 = {})
    {
        const auto at = [&](const QString& time) {
            return time.isEmpty() ? QStringLiteral("'1899-12-30 00:00:00'")
                                  : QStringLiteral("'%1 %2:00'").arg(day.toString(Qt::ISODate), time);
        };
        sql(QStringLiteral("INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate, VornNo, "
                           "VornPayingNo, s1, e1, s2, e2, HoursInDay) VALUES (5, %1, %2, %3, %4, '%5 00:00:00', 0, %6, "
                           "%7, %8, %9, %10, 8 / 24.0)")
                .arg(worker).arg(day.year()).arg(day.month()).arg(day.day()).arg(day.toString(Qt::ISODate))
                .arg(payingNo).arg(at(s1), at(e1), at(s2), at(e2)));
    }
    // The days of a worker's month as "day s1-e1 ...", the times as hh:mm.
    QString days(int worker, int year, int month)
    {
        return scalar(QStringLiteral(
                          "SELECT group_concat(d, ' ') FROM (SELECT ADay || ' ' || "
                          "CASE WHEN date(s1) = '1899-12-30' THEN '' ELSE strftime('%H:%M', s1) END || '-' || "
                          "CASE WHEN date(e1) = '1899-12-30' THEN '' ELSE strftime('%H:%M', e1) END AS d "
                          "FROM WorkersTimeSheet WHERE UserCode = 5 AND WorkerCode = %1 AND AYear = %2 AND AMonth = %3 "
                          "ORDER BY ADay, VornPayingNo)")
                          .arg(worker).arg(year).arg(month))
            .toString();
    }
    int count(const QString& where) { return scalar(QStringLiteral("SELECT count(*) FROM ") + where).toInt(); }

    ScriptedQuestions questions;
};
