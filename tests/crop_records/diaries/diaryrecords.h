// Activities written into the demo season through the editor's own write procedures, with only
// what a diary shows: the plots by number, the times, the type and the materials.
#pragma once

#include "framework/db/adodataset.h"

#include <QDate>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace DiaryRecords {
// The helpers turn plot numbers into codes, pack them with times or amounts into one
// comma-separated text, run the write procedure and return the FK of the new instruction. That FK
// is what tests use to find or delete the rows. Account, workers and manager are fixed, so callers
// give only what differs. Only spray and demoDiary turn an error text from the procedure into an
// exception.
constexpr int kUser = 5;

// Looks by account and number but not by season. When a number exists in two seasons either plot
// may come back, so add a second one only after the last call that needs the first.
inline int plotCode(TTvADOConnection& conn, const QString& fieldNo)
{
    TTvADODataSet ds;
    ds.CommandType = cmdText;
    ds.CommandText = u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = @PNo"_s;
    ds.addParam(u"@PNo"_s, ftString, pdInput, fieldNo, 20);
    ds.setConnection(&conn);
    ds.Open();
    return ds.FieldByName(u"Code"_s).asInteger();
}

// "code,begin,end" for each plot.
inline QString plotsAndTimes(TTvADOConnection& conn, const QStringList& fieldNos, const QString& begin,
                             const QString& end)
{
    // A flat list with three parts for each plot and the same times for all: codes 7 and 9 would
    // give "7,06:00:00,08:00:00,9,06:00:00,08:00:00".
    QStringList parts;
    for (const QString& no : fieldNos)
        parts << QString::number(plotCode(conn, no)) << begin << end;
    return parts.join(u',');
}

// For procedures that do not return the FK. It is right only straight after the write, while the
// new activity has the highest FK of the account.
inline int lastFK(TTvADOConnection& conn)
{
    TTvADODataSet ds;
    ds.CommandType = cmdText;
    ds.CommandText = u"SELECT max(FK) AS FK FROM Activities WHERE UserCode = 5"_s;
    ds.setConnection(&conn);
    ds.Open();
    return ds.FieldByName(u"FK"_s).asInteger();
}

// A general activity (or a pick with a delivery note, 15) on the plots; gives its FK.
inline int work(TTvADOConnection& conn, const QDate& date, int opCode, const QStringList& fieldNos,
                const QString& begin = u"07:00:00"_s, const QString& end = u"09:00:00"_s,
                const QString& desc = {})
{
    TTvADOStoredProc sp(conn, u"SP34iD_FieldsDiary;1"_s);
    sp.addParam(u"@PDate"_s, ftDateTime, pdInput, QDateTime(date, QTime(0, 0)));
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    sp.addParam(u"@POpCode"_s, ftInteger, pdInput, opCode);
    sp.addParam(u"@FieldsAndTimes"_s, ftString, pdInput, plotsAndTimes(conn, fieldNos, begin, end), 8000);
    // Two workers here and one in spray and pick, a difference the tests see in the names shown.
    sp.addParam(u"@PWorkers"_s, ftString, pdInput, u"1,2"_s, 4000);
    sp.addParam(u"@PDesc"_s, ftString, pdInput, desc, 50);
    sp.addParam(u"@PManager"_s, ftInteger, pdInput, 1);
    sp.ExecProc();
    return lastFK(conn);
}

// A spray of materials ("code,total amount,against" each) over `area` dunams; gives its FK.
inline int spray(TTvADOConnection& conn, const QDate& date, const QStringList& fieldNos, const QString& materials,
                 double area, bool closed = true, const QString& pests = {},
                 const QString& begin = u"06:00:00"_s, const QString& end = u"08:00:00"_s)
{
    TTvADOStoredProc sp(conn, u"SP18iD_DiarySpray;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    sp.addParam(u"@PADate"_s, ftDateTime, pdInput, QDateTime(date, QTime(0, 0)));
    sp.addParam(u"@FieldsAndTimes"_s, ftString, pdInput, plotsAndTimes(conn, fieldNos, begin, end), 8000);
    sp.addParam(u"@PSprayMetirials"_s, ftWideString, pdInput, materials, 4000);
    sp.addParam(u"@PWorkers"_s, ftString, pdInput, u"1"_s, 4000);
    sp.addParam(u"@PManager"_s, ftInteger, pdInput, 1);
    // The dose per dunam and each plot's share are worked out from this area, so it should be the
    // sum of the plots' areas when a test checks shares.
    sp.addParam(u"@PTotDunams"_s, ftFloat, pdInput, area);
    sp.addParam(u"@PMetirialsAndPests"_s, ftString, pdInput, pests, 4000);
    sp.addParam(u"@PClosed"_s, ftBoolean, pdInput, closed);
    sp.addParam(u"@PError"_s, ftString, pdOutput, QVariant(), 100);
    sp.addParam(u"@PNewFK"_s, ftInteger, pdOutput);
    sp.addParam(u"@PSerial"_s, ftInteger, pdOutput);
    sp.ExecProc();
    // A refusal comes back as text in @PError, so it is raised before the new FK is read.
    sp.raiseOnPError();
    return sp.ParamByName(u"@PNewFK"_s).asInteger();
}

// A pick of `amount` on each plot; gives its FK.
inline int pick(TTvADOConnection& conn, const QDate& date, const QStringList& fieldNos, double amount)
{
    QStringList rows;
    // Nine parts for each plot, the last four empty. They must stay, since the next plot's code is
    // expected in the tenth place. QString::number keeps six significant digits, so 300 is written
    // as it is but 1234567 would become 1.23457e+06.
    for (const QString& no : fieldNos)
        rows << QString::number(plotCode(conn, no)) << u"07:00"_s << u"10:00"_s << QString::number(amount)
             << u"0"_s << QString() << QString() << QString() << QString();
    TTvADOStoredProc sp(conn, u"SP58iD_DiaryPick;1"_s);
    sp.addParam(u"@PADate"_s, ftDateTime, pdInput, QDateTime(date, QTime(0, 0)));
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    sp.addParam(u"@PPickData"_s, ftWideString, pdInput, rows.join(u','), 8000);
    sp.addParam(u"@PWorkers"_s, ftString, pdInput, u"1"_s, 250);
    sp.addParam(u"@PManager"_s, ftInteger, pdInput, 1);
    sp.ExecProc();
    return lastFK(conn);
}

// The demo's diary, "today" being `today`.
inline void demoDiary(TTvADOConnection& conn, const QDate& today, int season)
{
    TTvADOStoredProc sp(conn, u"VornLocal_AddDemoDiary;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    sp.addParam(u"@PYear"_s, ftInteger, pdInput, season);
    // The date and the season are passed separately, so the caller has to choose a date that suits
    // the season.
    sp.addParam(u"@PDate"_s, ftDateTime, pdInput, QDateTime(today, QTime(0, 0)));
    sp.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 100);
    sp.ExecProc();
    sp.raiseOnPError();
}
} // namespace DiaryRecords
