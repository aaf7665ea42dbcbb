// The salary rows of a month.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// A row of the account's own worker for March 2026, worked and paid at holding 7.
Params rowKey(const Rows& r)
{
    return {{u"@PUser"_s, kCaller}, {u"@PWorker"_s, r.key("salaryWorker")}, {u"@PYear"_s, 2026}, {u"@PMonth"_s, 3}};
}

// Builds the insert and update of a salary row on top of rowKey, which has no holding in it. The
// insert uses holding 8 for both work and pay, so it does not meet the seeded row at 7 for the
// same worker and month. The update passes 7 as both old and new holding, so it finds that row and
// leaves it where it is.
Params rowValues(const Rows& r, bool inserting)
{
    Params p = rowKey(r);
    for (const char* name : {"@PRegularHours", "@PPricePerRegularHour", "@PExtraHours", "@PPricePerExtraHours",
                             "@PBonuses", "@PExtraBonus", "@PTotalPayment", "@PInAdvancePayments"})
        p.push_back({QString::fromLatin1(name), 1.0});
    p.push_back({u"@PRemarks"_s, u""_s});
    p.push_back({u"@PVornNo"_s, inserting ? 8 : 7});
    if (!inserting)
        p.push_back({u"@POldVornNo"_s, 7});
    p.push_back({u"@PVornPayingNo"_s, inserting ? 8 : 7});
    if (!inserting)
        p.push_back({u"@POldVornPayingNo"_s, 7});
    for (const char* name : {"@PExtraHours2", "@PPricePerExtraHours2", "@PRegularHoursForCalc"})
        p.push_back({QString::fromLatin1(name), 1.0});
    // The two procedures name this parameter differently, so the name has to follow the mode.
    p.push_back({inserting ? u"@PDaysOff"_s : u"@PDaysOffDays"_s, 0.0});
    p.push_back({u"@PSicknessDays"_s, 0.0});
    p.push_back({u"@POtherDays"_s, 0.0});
    p.push_back(error());
    return p;
}

const int registered = registerArea({
    "salaries",
    [](scope::Database& db, Rows& r) {
        // Account 2 gets worker 208; the payroll area uses 207, so the two would not clash in one
        // database.
        const int worker = r.user * 100 + 8;
        db.exec(u"INSERT INTO Workers (UserCode, Code, Name, WorkersGroupCode, Active) VALUES (%1, %2, 'שכיר', 1, 1)"_s
                    .arg(r.user).arg(worker));
        db.exec(u"INSERT INTO WorkersSelerys (UserCode, WorkerCode, Ayear, AMonth, VornNo, VornPayingNo, RegularHours) "
                "VALUES (%1, %2, 2026, 3, 7, 7, 100)"_s.arg(r.user).arg(worker));
        r.more.insert(u"salaryWorker"_s, worker);
    },
    {
        {"SP24i_workersSelerys;1", "worker of the row", [](const Rows& r) { return rowValues(r, true); }},
        {"SP24u_workersSelerys;1", "salary row", [](const Rows& r) { return rowValues(r, false); }},
        {"SP24d_workersSelerys;1", "salary row", [](const Rows& r) {
             // Worker, year and month may match several rows, so both holdings are added to single
             // out the seeded one.
             Params p = rowKey(r);
             p.push_back({u"@PVornNo"_s, 7});
             p.push_back({u"@PVornPayingNo"_s, 7});
             p.push_back(error());
             return p;
         }},
    },
    {{"SP24calc_WorkersSelerysC;1",
      "reads the caller's own month: it writes only a temp table of the month's sums, dropped before it ends"}},
});
} // namespace
