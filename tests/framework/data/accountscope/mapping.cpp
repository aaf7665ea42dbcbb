// Plots mapped to the marketers' Quorvane plots.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// The plot's code names the plot in both accounts' tables alike: it is the account that refuses.
const int registered = registerArea({
    "mapping",
    [](scope::Database& db, Rows& r) {
        db.exec(u"INSERT INTO QuorvaneFieldsBuffer (UserCode, COMPANY, PLAT, Name) VALUES (%1, 103, 31001, 'חלקה')"_s
                    .arg(r.user));
    },
    {
        {"QuorvaneFieldsSync_Update;1", "plot", [](const Rows& r) {
             return Params{{u"@UserCode"_s, kCaller}, {u"@Marketer"_s, 103}, {u"@FieldCode"_s, r.plot},
                           {u"@Plat"_s, 31001}};
         }},
    },
    {{"VornLocal_AddDemoQuorvanePlots;1", "vorn-admin's, run by whoever sets up the computer"}},
});
} // namespace
