// Irrigation and fertilisation records: a plot's periods, their batches and copies.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// A period as the diary writes it; the update and the delete name it by its plot and serial alone.
Params periodParams(const Rows& r, int serial)
{
    return {{u"@PFieldCode"_s, key(r, "waterPlot")}, {u"@PSerial"_s, serial},
            {u"@PFieldStageCode"_s, 4},            {u"@PFromDate"_s, day(6, 1)},
            {u"@PToDate"_s, day(6, 2)},            {u"@PStatusCode"_s, 2},
            {u"@PFK"_s, 0},                        {u"@PUpDateExpenses"_s, true},
            error()};
}

// Keys numbered per account (serials, batch numbers) differ between the two, so one account's
// key cannot stand for a row of the other's own.
const int registered = registerArea({
    "irrigation",
    [](scope::Database& db, Rows& r) {
        const auto plotOf = [&](const char* fieldNo) {
            return db.scalar(u"SELECT Code FROM Fields WHERE UserCode = %1 AND FieldNo = '%2'"_s.arg(r.user).arg(
                                 QString::fromLatin1(fieldNo))).toInt();
        };
        // On a plot the demo leaves without irrigation: a period on its own and a batch of two.
        const int plot = plotOf("6"), copyTo = plotOf("7");
        const int single = r.user * 100, batch = r.user * 100;
        for (const auto& [serial, fk] : {std::pair{single, 0}, {single + 1, batch}, {single + 2, batch}}) {
            db.exec(u"INSERT INTO DiaryWater (UserCode, UserSerial, AYear, FieldCode, StatusCode, FieldStageCode, "
                    "FromDate, ToDate, WaterPerDunamPerDay, TotWaterPerDunamPerStage, FK) VALUES (%1, %2, 2026, %3, "
                    "2, 3, '2026-05-01 00:00:00', '2026-05-10 00:00:00', 2, 20, %4)"_s
                        .arg(r.user).arg(serial).arg(plot).arg(fk));
            db.exec(u"INSERT INTO DiaryWaterExpenses (UserCode, UserSerial, FK, Amount) VALUES (%1, %2, %3, 10)"_s
                        .arg(r.user).arg(serial).arg(fk));
        }
        r.more.insert(u"waterPlot"_s, plot);
        r.more.insert(u"copyTo"_s, copyTo);
        r.more.insert(u"period"_s, single);
        r.more.insert(u"batch"_s, batch);
    },
    {
        {"SP21iD_DiaryWater;1", "plot of the new period", [](const Rows& r) {
             return Params{{u"@PFieldCode"_s, key(r, "waterPlot")}, output("@PSerial"), {u"@PFieldStageCode"_s, 3},
                           {u"@PFromDate"_s, day(7, 1)},           {u"@PToDate"_s, day(7, 10)},
                           {u"@PUserCode"_s, kCaller},             {u"@PAYear"_s, 2026},
                           {u"@PStatusCode"_s, 2},                 {u"@PFK"_s, 0, pdInputOutput},
                           {u"@PUpDateExpenses"_s, true},          error()};
         }},
        {"SP21uD_DiaryWater;1", "period", [](const Rows& r) { return periodParams(r, key(r, "period")); }},
        {"SP21d_DiaryWater;1", "period", [](const Rows& r) {
             return Params{{u"@PFieldCode"_s, key(r, "waterPlot")}, {u"@PSerial"_s, key(r, "period")}, error()};
         }},
        {"SP1036_CopyWaterPlan;1", "plot copied from and to", [](const Rows& r) {
             return Params{{u"@FromField"_s, key(r, "waterPlot")}, {u"@PToFields"_s, QString::number(key(r, "copyTo"))},
                           {u"@PUserCode"_s, kCaller}, {u"@PStatusCode"_s, 2}, error()};
         }},
        {"SP90d_DiariesDeleteBeforeUpdate;1", "batch", [](const Rows& r) {
             return Params{{u"@PDiaryType"_s, 7}, {u"@PUser"_s, kCaller}, {u"@PFK"_s, key(r, "batch")},
                           {u"@PStatusCode"_s, 2}, {u"@PUpDateExpenses"_s, 1}, error()};
         }},
    },
    {},
});
} // namespace
