// Pest checks, soil and water tests, and the complaints, tools, first-aid and rodent logs.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Seeds an account with two plots, a worker and one row in each of six logs, then builds the
// insert, update, delete and copy calls on them. A small function for each log fills its parameter
// list and takes the serial as an argument, so insert and update share it: inserts pass kNewSerial
// and updates the seeded logRow. Plots and workers come from the Rows, which gives inserts a
// reference to seeded data although their own key is new. Deletes share byKey().
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Puts a bare time on 1899-12-30, the zero day of OLE dates, matching how the seed writes its
// ATime values. Hours run from 0 to 23; 8 gives 08:00.
QDateTime timeOfDay(int hour) { return QDateTime(QDate(1899, 12, 30), QTime(hour, 0)); }

// The plot is the only seeded reference, which is what the insert relies on. March 6 at 8:00
// differs from the seeded March 5 at 7:00, so an accepted update moves the row.
Params pestCheck(const Rows& r, int serial)
{
    return {{u"@PUser"_s, kCaller},          {u"@PSerial"_s, serial},          {u"@PADate"_s, day(3, 6)},
            {u"@PATime"_s, timeOfDay(8)},    {u"@PFieldOpCode"_s, 8},          {u"@PFieldCode"_s, key(r, "checkedPlot")},
            {u"@PFieldUnit"_s, u"שורה 1"_s}, {u"@PPreformerName"_s, u"בודק"_s}, {u"@POpType"_s, 1},
            {u"@PName"_s, u"כנימות"_s},      {u"@PSpreadCode"_s, 2},           {u"@PTreatment"_s, u""_s},
            {u"@PRemarks"_s, u""_s}};
}

// Built like the pest check and on the same plot, with its own time of 9:00. EC 1.5 replaces the
// seeded 2.0 when the update is accepted.
Params groundCheck(const Rows& r, int serial)
{
    return {{u"@PUser"_s, kCaller},       {u"@PSerial"_s, serial}, {u"@PADate"_s, day(3, 6)},
            {u"@PATime"_s, timeOfDay(9)}, {u"@PFieldOpCode"_s, 9}, {u"@PFieldCode"_s, key(r, "checkedPlot")},
            {u"@PFieldUnit"_s, u""_s},    {u"@PDepth"_s, 30},      {u"@PEC"_s, 1.5},
            {u"@PRemarks"_s, u""_s},      {u"@NinLeafstalk"_s, 0.0}};
}

// Needs no Rows because a complaint names neither plot nor worker. Its own serial is the only key
// to a seeded row, so just the update and the delete are built as cases, and the insert is listed
// with its reason at the end.
Params complaint(int serial)
{
    return {{u"@PUser"_s, kCaller},         {u"@PSerial"_s, serial},         {u"@PADate"_s, day(3, 6)},
            {u"@PCompSource"_s, u"רשת"_s},  {u"@PProduct"_s, u"שרי"_s},      {u"@PCompDesc"_s, u"רך"_s},
            {u"@PResp"_s, u"דני"_s},        {u"@PCorrAction"_s, u""_s},      {u"@PCorrAcctReport"_s, u""_s},
            {u"@PCloseDate"_s, day(3, 9)},  {u"@PMarketer"_s, 0},            {u"@PGrowerNo"_s, u"0"_s},
            {u"@PCompDate"_s, day(3, 5)}};
}

// The worker is the seeded reference; the insert depends on it because its own serial is new.
Params tools(const Rows& r, int serial)
{
    return {{u"@PUser"_s, kCaller}, {u"@PSerial"_s, serial},   {u"@PADate"_s, day(3, 6)},
            {u"@PAmountIn"_s, 1},   {u"@PAmountOut"_s, 2},     {u"@PRemarks"_s, u""_s},
            {u"@PWorkerCode"_s, key(r, "logWorker")}};
}

Params plasters(const Rows& r, int serial)
{
    return {{u"@PUser"_s, kCaller}, {u"@PSerial"_s, serial}, {u"@PADate"_s, day(3, 6)},
            {u"@PWorkerCode"_s, key(r, "logWorker")}, {u"@PChecked"_s, true}};
}

// The station number is free text and not a key to a seeded row, so the worker is again the only
// reference.
Params rodents(const Rows& r, int serial)
{
    return {{u"@PUser"_s, kCaller},     {u"@PSerial"_s, serial},     {u"@PADate"_s, day(3, 6)},
            {u"@PStationNo"_s, u"4"_s}, {u"@PFeedSign"_s, true},     {u"@PBaitChanged"_s, false},
            {u"@PWorkerCode"_s, key(r, "logWorker")}};
}

// Account and serial are enough for the six deletes. The name selects which seeded key is used,
// and must be one the seed has stored.
Params byKey(const Rows& r, const char* name)
{
    return {{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, name)}};
}

// Serials numbered per account differ between the two, so one account's key cannot stand for a
// row of the other's own; a new row's serial is free in both.
constexpr int kNewSerial = 900;

// Initialising this constant is what calls registerArea; nothing below reads its value.
const int registered = registerArea({
    "monitoring",
    [](scope::Database& db, Rows& r) {
        // Plots of their own, so the other areas' plots keep what they have.
        const auto plot = [&](const char* fieldNo) {
            // The plot's Code is left out of the insert, so it has to be looked up afterwards
            // instead of being computed from the user as the other keys are.
            db.exec(u"INSERT INTO Fields (UserCode, AYear, FieldNo) VALUES (%1, 2026, '%2')"_s.arg(r.user).arg(
                QString::fromLatin1(fieldNo)));
            // Account, year and plot number together pick out the row just inserted. The number
            // must therefore be unused in that account and year, or the query could return another
            // plot. Without a match toInt() yields 0.
            return db.scalar(u"SELECT Code FROM Fields WHERE UserCode = %1 AND AYear = 2026 AND FieldNo = '%2'"_s
                                 .arg(r.user)
                                 .arg(QString::fromLatin1(fieldNo)))
                .toInt();
        };
        // The first plot carries the seeded checks; the second starts without any and is the
        // target of the copy.
        const int checked = plot("90"), target = plot("91");
        // User 1 gets serial 11 and worker 131, user 2 gets 21 and 231. Seeded serials end in 1,
        // so 900 can never be one of them.
        const int serial = r.user * 10 + 1, worker = r.user * 100 + 31;
        // The worker goes in before the three logs below that refer to it.
        db.exec(u"INSERT INTO Workers (UserCode, Code, Name, Active) VALUES (%1, %2, 'בודק', 1)"_s.arg(r.user).arg(worker));
        db.exec(u"INSERT INTO DiaryPetsMonitor (UserCode, UserSerial, ADate, ATime, FieldCode, OpType, Name) "
                "VALUES (%1, %2, '2026-03-05 00:00:00', '1899-12-30 07:00:00', %3, 1, 'תריפס')"_s
                    .arg(r.user).arg(serial).arg(checked));
        db.exec(u"INSERT INTO DiaryGroundCheck (UserCode, UserSerial, ADate, ATime, FieldCode, EC) "
                "VALUES (%1, %2, '2026-03-05 00:00:00', '1899-12-30 07:00:00', %3, 2.0)"_s
                    .arg(r.user).arg(serial).arg(checked));
        db.exec(u"INSERT INTO Complaints (UserCode, UserSerial, ADate) VALUES (%1, %2, '2026-03-05 00:00:00')"_s
                    .arg(r.user).arg(serial));
        // These three logs share the columns used here, so one statement serves them. The table
        // name is placed into the text as the first argument, which shifts user, serial and worker
        // to the second, third and fourth markers.
        for (const char* table : {"ToolsDist", "PlastersDist", "RodentControl"})
            db.exec(u"INSERT INTO %1 (UserCode, UserSerial, ADate, WorkerCode) VALUES (%2, %3, '2026-03-05 00:00:00', %4)"_s
                        .arg(QString::fromLatin1(table)).arg(r.user).arg(serial).arg(worker));
        r.more.insert(u"checkedPlot"_s, checked);
        r.more.insert(u"targetPlot"_s, target);
        r.more.insert(u"logWorker"_s, worker);
        // One entry is enough for six tables because each log's row was inserted under the same
        // serial.
        r.more.insert(u"logRow"_s, serial);
    },
    {
        {"SP19i_DiaryPetsMonitor;1", "plot of the check", [](const Rows& r) { return pestCheck(r, kNewSerial); }},
        {"SP19u_DiaryPetsMonitor;1", "pest check", [](const Rows& r) { return pestCheck(r, key(r, "logRow")); }},
        {"SP19d_DiaryPetsMonitor;1", "pest check", [](const Rows& r) { return byKey(r, "logRow"); }},
        {"SP1022_CopyPetsMonitor;1", "plot copied from", [](const Rows& r) {
             // No account is passed here: the two plots and the dates are all the call carries.
             // The seeded check of March 5 falls on the first day of the range, so there is a row
             // to copy. The target is converted to text because the parameter takes a list.
             return Params{{u"@FromField"_s, key(r, "checkedPlot")}, {u"@PToFields"_s, r.key("targetPlot").toString()},
                           {u"@PFromDate"_s, day(3, 5)}, {u"@PToDate"_s, day(3, 7)}};
         }},
        {"SP20iA_DiaryGroundCheck;1", "plot of the test", [](const Rows& r) { return groundCheck(r, kNewSerial); }},
        {"SP20uA_DiaryGroundCheck;1", "test", [](const Rows& r) { return groundCheck(r, key(r, "logRow")); }},
        {"SP20d_DiaryGroundCheck;1", "test", [](const Rows& r) { return byKey(r, "logRow"); }},
        {"SP508u_Complaints;1", "complaint", [](const Rows& r) { return complaint(key(r, "logRow")); }},
        {"SP508D_Complaints;1", "complaint", [](const Rows& r) { return byKey(r, "logRow"); }},
        {"SP507i_ToolsDist;1", "worker of the tools row", [](const Rows& r) { return tools(r, kNewSerial); }},
        {"SP507u_ToolsDist;1", "tools row", [](const Rows& r) { return tools(r, key(r, "logRow")); }},
        {"SP507D_ToolsDist;1", "tools row", [](const Rows& r) { return byKey(r, "logRow"); }},
        {"SP506i_PlastersDist;1", "worker of the plasters row", [](const Rows& r) { return plasters(r, kNewSerial); }},
        {"SP506u_PlastersDist;1", "plasters row", [](const Rows& r) { return plasters(r, key(r, "logRow")); }},
        {"SP506D_PlastersDist;1", "plasters row", [](const Rows& r) { return byKey(r, "logRow"); }},
        {"SP509i_RodentControl;1", "worker of the station check", [](const Rows& r) { return rodents(r, kNewSerial); }},
        {"SP509u_RodentControl;1", "station check", [](const Rows& r) { return rodents(r, key(r, "logRow")); }},
        {"SP509D_RodentControl;1", "station check", [](const Rows& r) { return byKey(r, "logRow"); }},
    },
    {{"SP508i_Complaints;1", "keyed by the caller's account: a key already in use there is refused"},
     {"VornLocal_AddDemoMonitoring;1", "vorn-admin's, run by whoever sets up the computer"}},
});
} // namespace
