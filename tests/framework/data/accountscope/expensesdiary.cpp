// The expenses diary's price update of the diaries.
#include "accountscope.h"

using namespace scope;

namespace {
const int registered = registerArea({
    "expenses diary",
    [](scope::Database&, Rows&) {},
    {},
    {{"SP1037u_tam;1", "names no row: it prices the caller's own activities and irrigation rows of a date range"}},
});
} // namespace
