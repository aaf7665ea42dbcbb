// The tax authority's export: its writes fill and empty the export tables of the account that
// runs it, and refuse any other account's code.
#include "accountscope.h"

using namespace scope;

namespace {
const int registered = registerArea({
    "taxexport",
    [](scope::Database&, Rows&) {},
    {},
    {
        {"SP_IncomeTax_DeleteAll;1", "keyed by the caller's account, refused for any other"},
        {"SP_IncomeTax_BKMVDATA_New;1", "keyed by the caller's account, refused for any other"},
        {"SP_IncomeTax_INI_New;1", "keyed by the caller's account, refused for any other"},
        {"SP_IncomeTax_RecordsDataR;1", "keyed by the caller's account, refused for any other"},
        {"VornLocal_SetTaxRegistration;1", "vorn-admin's, run by whoever sets up the computer"},
        {"VornLocal_AddDemoTaxExport;1", "vorn-admin's, run by whoever sets up the computer"},
    },
});
} // namespace
