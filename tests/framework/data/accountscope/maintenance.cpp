// The maintenance diary: tools, their actions and check items, and post-harvest treatments.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Seeds an account with a small tree of rows and builds the calls that insert, change and delete
// at each level. A tool owns an action and a treatment, and the action owns a check item; a second
// tool stands alone. The builders read the seeded keys from Rows through key() and act as kCaller,
// so the Rows decide whose tree is touched. Inserts refer to a seeded parent, which must exist
// before the call is made.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Takes the tool's key directly because nothing else in the call refers to a seeded row. The group
// stays at the seeded 6, while the name changes.
Params toolParams(int tool)
{
    return {{u"@PUser"_s, kCaller}, {u"@PSerial"_s, tool},   {u"@PName"_s, u"מרסס"_s}, {u"@PPlateNo"_s, u""_s},
            {u"@PMaintGroupCode"_s, 6}, {u"@PADate"_s, day(1, 1)}, {u"@PAYear"_s, 2020}, {u"@PVolume"_s, 600.0},
            {u"@PRemarks"_s, u""_s}};
}

// Covers insert and update with one list. An invalid QVariant, which the insert passes as {},
// sends the serial through output(); a valid one is passed as the key of the row to change. A
// QVariant holding 0 is valid, so it would count as a key and not as a missing one.
Params actionParams(const QVariant& serial, int tool)
{
    // The time of day sits on 1899-12-30, the zero day of OLE dates, so only its 8:00 part carries
    // meaning.
    return {{u"@PUser"_s, kCaller},       serial.isValid() ? Param{u"@PSerial"_s, serial} : output("@PSerial"),
            {u"@PMasterSerial"_s, tool},  {u"@PADate"_s, day(3, 1)},
            {u"@PDescription"_s, u"כיול"_s}, {u"@PMaintTypeCode"_s, 60},
            {u"@PNextMaint"_s, day(3, 31)}, {u"@PKm"_s, 10.0}, {u"@PRemarks"_s, u""_s},
            {u"@PATime"_s, QDateTime(QDate(1899, 12, 30), QTime(8, 0))}, {u"@PCost"_s, 100.0}};
}

// The machine is the seeded tool in both uses, and only the serial varies. The insert passes
// kCaller * 100 + 50, which is 150 for a caller numbered 1 and misses the seeded treatments at
// round hundreds such as 100 and 200. The key follows the caller even when the tool comes from
// another account's Rows.
Params treatmentParams(const Rows& r, int serial)
{
    return {{u"@PUser"_s, kCaller},           {u"@PSerial"_s, serial},
            {u"@PMasterSerial"_s, key(r, "tool")}, {u"@PFromDate"_s, day(6, 10)},
            {u"@PToDate"_s, day(6, 12)},      {u"@PSprayMetirialCode"_s, 17},
            {u"@PApplicationMethod"_s, u"שטיפה"_s}, {u"@PTarget"_s, u"ריקבון"_s},
            {u"@PCleaning"_s, true},          {u"@PQuantityTreated"_s, 1000},
            {u"@PAvgTime"_s, 20},             {u"@PAmount"_s, 5.0},
            {u"@PRemarks"_s, u""_s},          {u"@PWorkerCode"_s, 1},
            {u"@PFamily"_s, 23}};
}

// Keys numbered per account differ between the two, so one account's key cannot stand for a row
// of the other's own.
const int registered = registerArea({
    "maintenance",
    [](scope::Database& db, Rows& r) {
        // A sprayer with an action done by a list and a treatment, and a tool nothing refers to.
        const int tool = r.user * 100, emptyTool = tool + 1, action = r.user * 100, item = r.user * 100;
        // Both tools are needed: for user 1, tool 100 receives the children below and tool 101
        // stays without any.
        for (int serial : {tool, emptyTool})
            db.exec(u"INSERT INTO DiaryMaintH (UserCode, UserSerial, Name, MaintGroupCode) VALUES (%1, %2, 'כלי', 6)"_s
                        .arg(r.user).arg(serial));
        // The type 1000 stored here is the one the ready-list call passes for this action.
        db.exec(u"INSERT INTO DiaryMaintD (UserCode, UserSerial, MasterSerial, ADate, MaintTypeCode, Description) "
                "VALUES (%1, %2, %3, '2026-03-01 00:00:00', 1000, 'לפי רשימה')"_s.arg(r.user).arg(action).arg(tool));
        // MasterSerial means the action here, one level below the tool. Tool and action share a
        // number, so mixing them up would not show in the data.
        db.exec(u"INSERT INTO DiaryMaintDD (UserCode, UserSerial, MasterSerial, Name) VALUES (%1, %2, %3, 'פיות')"_s
                    .arg(r.user).arg(item).arg(action));
        // The treatment hangs on the tool itself and not on the action.
        db.exec(u"INSERT INTO PostHarvestTreatments (UserCode, UserSerial, MasterSerial, FromDate, ToDate, "
                "SprayMetirialCode, WorkerCode) VALUES (%1, %2, %3, '2026-06-01 00:00:00', '2026-06-02 00:00:00', 17, 1)"_s
                    .arg(r.user).arg(r.user * 100).arg(tool));
        r.more.insert(u"tool"_s, tool);
        r.more.insert(u"emptyTool"_s, emptyTool);
        r.more.insert(u"action"_s, action);
        r.more.insert(u"item"_s, item);
        // Repeats the expression used in the insert above; change both together or the lookup
        // names a row that does not exist.
        r.more.insert(u"treatment"_s, r.user * 100);
    },
    {
        {"SP47u_DiaryMaintH;1", "tool", [](const Rows& r) { return toolParams(key(r, "tool")); }},
        {"SP47d_DiaryMaintH;1", "tool", [](const Rows& r) {
             // The other tool has an action and a treatment; taking the empty one keeps child rows
             // out of this delete.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "emptyTool")}};
         }},
        {"SP47iB_DiaryMaintD;1", "tool of the new action",
         [](const Rows& r) { return actionParams({}, key(r, "tool")); }},
        {"SP47uB_DiaryMaintD;1", "action",
         [](const Rows& r) { return actionParams(key(r, "action"), key(r, "tool")); }},
        {"SP47d_DiaryMaintD;1", "action", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "action")}};
         }},
        {"SP47ilA_AddReadyList;1", "action", [](const Rows& r) {
             // Adds to the seeded action, which already holds one check item.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "action")}, {u"@PMaintTypeCode"_s, 1000},
                           {u"@PMaintSystemCode"_s, 6}, {u"@PLang"_s, 1}};
         }},
        {"SP47iA_DiaryMaintDD;1", "action of the new check item", [](const Rows& r) {
             // The action is the only seeded reference; the item's key goes through output().
             return Params{{u"@PUser"_s, kCaller}, output("@PSerial"), {u"@PMasterSerial"_s, key(r, "action")},
                           {u"@PName"_s, u"מסננים"_s}, {u"@PDone"_s, false}, {u"@PRemarks"_s, u""_s},
                           {u"@PDefautValue"_s, u""_s}, {u"@PCurrentValue"_s, u""_s}};
         }},
        {"SP47uA_DiaryMaintDD;1", "check item", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "item")}, {u"@PName"_s, u"פיות"_s},
                           {u"@PDone"_s, true}, {u"@PRemarks"_s, u"תקין"_s}, {u"@PDefautValue"_s, u""_s},
                           {u"@PCurrentValue"_s, u""_s}};
         }},
        {"SP47d_DiaryMaintDD;1", "check item", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "item")}};
         }},
        {"SP61iA_PostHarvest;1", "machine of the new treatment",
         [](const Rows& r) { return treatmentParams(r, kCaller * 100 + 50); }},
        {"SP61uA_PostHarvest;1", "treatment", [](const Rows& r) { return treatmentParams(r, key(r, "treatment")); }},
        {"SP61d_PostHarvest;1", "treatment", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "treatment")}};
         }},
    },
    {{"SP47iA_DiaryMaintH;1", "keyed by the caller's account: the key is the account's next"}},
});
} // namespace
