// The marketing-result graphs and the grape-size report read only; their demo writes.
#include "accountscope.h"

using namespace scope;

namespace {
const int registered = registerArea({
    "graphs",
    [](scope::Database&, Rows&) {},
    {},
    {{"VornLocal_AddDemoGrapeGrades;1", "vorn-admin's, run by whoever sets up the computer"}},
});
} // namespace
