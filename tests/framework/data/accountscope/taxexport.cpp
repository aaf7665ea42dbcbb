// The tax authority's export: its writes fill and empty the export tables of the account that
// runs it, and refuse any other account's code.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// The export names the account by its code alone: the other account's code is the other's row.
Params exportOf(const Rows& r, Params more = {})
{
    Params p{{u"@UserCode"_s, r.user}, {u"@PFromDate"_s, day(1, 1)}, {u"@PToDate"_s, day(12, 31)},
             {u"@PRandNo"_s, 123456789LL}};
    p.insert(p.end(), more.begin(), more.end());
    return p;
}

const int registered = registerArea({
    "taxexport",
    [](scope::Database&, Rows&) {},
    {
        {"SP_IncomeTax_DeleteAll;1", "export tables", [](const Rows& r) { return exportOf(r); }},
        {"SP_IncomeTax_BKMVDATA_New;1", "export tables", [](const Rows& r) {
             return exportOf(r, {{u"@PRecordsNumber"_s, 0, pdInputOutput},
                                 {u"@PSerialA100"_s, 0, pdInputOutput},
                                 {u"@PSerialC100"_s, 0, pdInputOutput}});
         }},
        {"SP_IncomeTax_INI_New;1", "export tables", [](const Rows& r) {
             return exportOf(r, {{u"@PPropt"_s, u"DATA"_s}, {u"@PRecordsNumber"_s, 2}, {u"@PSerial"_s, 0, pdInputOutput}});
         }},
        {"SP_IncomeTax_RecordsDataR;1", "export runs", [](const Rows& r) {
             return Params{{u"@UserCode"_s, r.user},          {u"@CreateDate"_s, u"01/02/26"_s},
                           {u"@CreateTime"_s, u"10:00"_s},   {u"@CreatePath"_s, u"/tmp/OPENFRMT"_s},
                           {u"@FromDate"_s, day(1, 1)},      {u"@ToDate"_s, day(12, 31)}};
         }},
    },
    {
        {"VornLocal_SetTaxRegistration;1", "vorn-admin's, run by whoever sets up the computer"},
        {"VornLocal_AddDemoTaxExport;1", "vorn-admin's, run by whoever sets up the computer"},
    },
});
} // namespace
