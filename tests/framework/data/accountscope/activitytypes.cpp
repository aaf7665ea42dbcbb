// The grower's activity types and professional advisers.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Registers, while its static is initialized, a set-up that makes one activity type and one
// adviser per account, and the calls that update and delete them. The set-up stores each row's key
// by name in Rows::more, and the calls read it back through key(). The names must match on both
// sides: an unknown one gives an empty QVariant and so 0, with no error. The user parameter stays
// kCaller whichever account's Rows a call receives; the row key is what changes.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

Params typeParams(int serial)
{
    return {{u"@PUser"_s, kCaller},      {u"@PSerial"_s, serial},        {u"@PMasterSerial"_s, 1},
            {u"@PName"_s, u"חריש"_s},     {u"@PHourCost"_s, 120.0},       {u"@PRemarks"_s, u""_s},
            {u"@PDunamCost"_s, 40.0},     {u"@Active"_s, true}};
}

Params adviserParams(int serial)
{
    return {{u"@PUserCode"_s, kCaller}, {u"@PUserSerial"_s, serial}, {u"@PName"_s, u"יועץ"_s},
            {u"@PEngName"_s, u"Adviser"_s}, {u"@PID"_s, u""_s}, {u"@PSpecAreaCode"_s, 1}, {u"@PRemarks"_s, u""_s}};
}

// Keys numbered per account differ between the two, so one account's key cannot stand for a row
// of the other's own.
const int registered = registerArea({
    "activity types and advisers",
    [](scope::Database& db, Rows& r) {
        // Types and advisers go into separate tables, so one number serves both: 500 for user 5,
        // 600 for user 6.
        const int type = r.user * 100, adviser = r.user * 100;
        db.exec(u"INSERT INTO FieldsOpD (UserCode, UserSerial, MasterSerial, Name) VALUES (%1, %2, 1, 'חריש')"_s
                    .arg(r.user).arg(type));
        db.exec(u"INSERT INTO Instractors (UserCode, UserSerial, Name, SpecAreaCode) VALUES (%1, %2, 'יועץ', 1)"_s
                    .arg(r.user).arg(adviser));
        r.more.insert(u"type"_s, type);
        r.more.insert(u"adviser"_s, adviser);
    },
    {
        {"SP63uA_FieldsOpD;1", "activity type", [](const Rows& r) { return typeParams(key(r, "type")); }},
        {"SP63d_FieldsOpD;1", "activity type", [](const Rows& r) {
             // The set-up makes one type per account, so this delete names the same row as the
             // update above.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "type")}};
         }},
        {"SP1033u_Instractors;1", "adviser", [](const Rows& r) { return adviserParams(key(r, "adviser")); }},
        {"SP1033d_Instractors;1", "adviser", [](const Rows& r) {
             return Params{{u"@PUserCode"_s, kCaller}, {u"@PUserSerial"_s, key(r, "adviser")}};
         }},
    },
    {{"SP63iA_FieldsOpD;1", "keyed by the caller's account: the serial is the account's next, the kind the catalogue's"},
     {"SP1033i_Instractors;1", "keyed by the caller's account: the serial is the account's next"}},
});
} // namespace
