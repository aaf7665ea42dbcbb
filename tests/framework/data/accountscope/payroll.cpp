// The payroll: time sheets, days off and advances.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Seeds a worker with a time-sheet day, a day off and an advance, then offers payroll calls that
// name them. The worker comes first because the other three rows carry its code. Insert calls are
// tied to an account's rows by the worker from r, while updates and deletes of days off and
// payments use the row's own serial from r. The account parameter stays kCaller in them all.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Serves both insert and update of a day off: the insert passes serial 0, the update the seeded
// key. The date, 10 March, differs from the seeded 9 March, so an update changes the row.
Params dayOffParams(const Rows& r, int serial)
{
    return {{u"@PUserCode"_s, kCaller}, {u"@PUserSerial"_s, serial}, {u"@PWorkerCode"_s, key(r, "payrollWorker")},
            {u"@ADate"_s, day(3, 10)},  {u"@PAmount"_s, 1.0},         {u"@PDaysOffTypeCode"_s, 1},
            {u"@PRemarks"_s, u""_s},    error()};
}

// Builds the insert and update of an advance. Year and month go in only when inserting; the
// update's parameter list leaves them out. The amount of 500 differs from the seeded 300, so an
// update is visible in the row.
Params paymentParams(const Rows& r, int serial, bool inserting)
{
    Params p{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, serial}, {u"@PWorker"_s, key(r, "payrollWorker")}};
    if (inserting) {
        p.push_back({u"@PYear"_s, 2026});
        p.push_back({u"@PMonth"_s, 3});
    }
    p.push_back({u"@PDate"_s, day(3, 15)});
    p.push_back({u"@PTotMoney"_s, 500.0});
    p.push_back({u"@PRemarks"_s, u""_s});
    p.push_back(error());
    return p;
}

// Keys numbered per account differ between the two, so one account's key cannot stand for a row
// of the other's own.
const int registered = registerArea({
    "payroll",
    [](scope::Database& db, Rows& r) {
        // A worker of this account alone, with a day of March, a day off and an advance.
        const int worker = r.user * 100 + 7, serial = r.user * 100;
        db.exec(u"INSERT INTO Workers (UserCode, Code, Name, WorkersGroupCode, Active) VALUES (%1, %2, 'שכיר', 1, 1)"_s
                    .arg(r.user).arg(worker));
        db.exec(u"INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate, s1, e1) VALUES "
                "(%1, %2, 2026, 3, 2, '2026-03-02 00:00:00', '2026-03-02 05:45:00', '2026-03-02 14:00:00')"_s
                    .arg(r.user).arg(worker));
        db.exec(u"INSERT INTO WorkersDaysOff (UserCode, UserSerial, WorkerCode, ADate, DaysOffTypeCode) "
                "VALUES (%1, %2, %3, '2026-03-09 00:00:00', 1)"_s.arg(r.user).arg(serial).arg(worker));
        db.exec(u"INSERT INTO WorkersPayments (UserCode, UserSerial, WorkerCode, AYear, AMonth, ADate, TotMoney) "
                "VALUES (%1, %2, %3, 2026, 3, '2026-03-15 00:00:00', 300)"_s.arg(r.user).arg(serial).arg(worker));
        r.more.insert(u"payrollWorker"_s, worker);
        r.more.insert(u"dayOff"_s, serial);
        r.more.insert(u"payment"_s, serial);
    },
    {
        {"SP22CopyNew_WorkersTimeSheet;1", "worker to copy from", [](const Rows& r) {
             // Day 2 of March 2026 is the day the seeded time sheet covers, so the source worker
             // has hours to copy.
             return Params{{u"@PUser"_s, kCaller},      {u"@PMonth"_s, 3}, {u"@PYear"_s, 2026},
                           {u"@PFromWorker"_s, key(r, "payrollWorker")}, {u"@PToWorkers"_s, u""_s},
                           {u"@PDays"_s, u"2"_s},        error()};
         }},
        {"SP22ARound_WorkersTimeSheet;1", "worker of the list", [](const Rows& r) {
             // Taken as fractions of a day, the window 0.2 to 0.26 runs from 04:48 to about 06:14
             // and 0.25 is 06:00. The seeded start of 05:45, about 0.24, falls inside it. The
             // worker goes in as text because the parameter is a list.
             return Params{{u"@PUser"_s, kCaller},   {u"@PFromDate"_s, day(3, 1)}, {u"@PToDate"_s, day(3, 31)},
                           {u"@PFromTime"_s, 0.2},   {u"@PToTime"_s, 0.26},      {u"@PSetTime"_s, 0.25},
                           {u"@POpType"_s, 1},       {u"@PWorkers"_s, QString::number(key(r, "payrollWorker"))},
                           error()};
         }},
        {"SP_WorkersDaysOff_Insert;1", "worker of the day off",
         [](const Rows& r) { return dayOffParams(r, 0); }},
        {"SP_WorkersDaysOff_Update;1", "day off", [](const Rows& r) { return dayOffParams(r, key(r, "dayOff")); }},
        {"SP_WorkersDaysOff_Delete;1", "day off", [](const Rows& r) {
             return Params{{u"@PUserCode"_s, kCaller}, {u"@PUserSerial"_s, key(r, "dayOff")}, error()};
         }},
        {"SP23i_workersPayments;1", "worker of the payment",
         [](const Rows& r) { return paymentParams(r, kCaller * 100 + 50, true); }},
        {"SP23u_workersPayments;1", "payment", [](const Rows& r) { return paymentParams(r, key(r, "payment"), false); }},
        {"SP23d_workersPayments;1", "payment", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "payment")}, error()};
         }},
    },
    {{"SP22dAllWorkers_WorkersTimeSheet;1", "keyed by the caller's account: the month of its own workers"},
     {"sp74s_WorkersActivityToSelery;1", "keyed by the caller's account: its own diary fills its own workers' days"}},
});
} // namespace
