// Workers' output by card reader on the demo grower's real local database: readings written
// as the card readers leave them, the cuts read through the screen's own procedure, and the
// screen opened through the screen registry as the main window's command opens it.
#pragma once

#include "staff_finance/register.h"
#include "staff_finance/workers/workerspowerfrm.h"
#include "framework/pickers/rangefrm.h"
#include "support/growertest.h"

#include <QDate>

class WorkersPowerTest : public GrowerTest {
protected:
    // Readings of these tests lie in March 2025, away from the demo's weeks up to today.
    static QDate march(int day) { return QDate(2025, 3, day); }

    void SetUp() override
    {
        GrowerTest::SetUp();
        registerStaffFinanceScreens(ScreenRegistry::instance());
    }
    void TearDown() override
    {
        delete WorkersPowerFrm;
        delete RangeFrm;
        GrowerTest::TearDown();
    }

    struct Reading {
        QString card;
        int worker = 0;      // 0: none yet
        QDate day;
        QString time = QStringLiteral("08:00:00");
        int crates = 1;
        int user = kUser;
    };
    void add(const Reading& r)
    {
        sql(QStringLiteral("INSERT INTO WorkersPower (UserCode, UserSerial, WorkerCardNo, WorkerCode, ADate, ADateTime, "
                           "ACount, Info) SELECT %1, coalesce(max(UserSerial), 0) + 1, '%2', %3, '%4 00:00:00', "
                           "'%4 %5', %6, 'קורא 1' FROM WorkersPower WHERE UserCode = %1")
                .arg(r.user)
                .arg(r.card)
                .arg(r.worker > 0 ? QString::number(r.worker) : QStringLiteral("NULL"))
                .arg(r.day.toString(Qt::ISODate), r.time)
                .arg(r.crates));
    }

    // A cut read as the screen reads it.
    std::unique_ptr<TTvADODataSet> cut(int type, QDate from, QDate to, const QString& workers = {})
    {
        auto rows = std::make_unique<TTvADODataSet>();
        rows->CommandText = QStringLiteral("SP_WorkersPower_Select;1");
        rows->addParam(QStringLiteral("@PUser"), ftInteger, pdInput, kUser);
        rows->addParam(QStringLiteral("@PQryType"), ftInteger, pdInput, type);
        rows->addParam(QStringLiteral("@PFromDate"), ftDateTime, pdInput, QDateTime(from, QTime(0, 0)));
        rows->addParam(QStringLiteral("@PToDate"), ftDateTime, pdInput, QDateTime(to, QTime(0, 0)));
        rows->addParam(QStringLiteral("@PWorkers"), ftString, pdInput, workers, 4000);
        rows->setConnection(data().Conn1);
        rows->Open();
        rows->fetchAll();
        return rows;
    }
};
