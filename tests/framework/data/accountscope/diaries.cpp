// The diaries: the delete of a diary row or of a whole instruction.
#include "accountscope.h"

namespace {
using namespace scope;

const int registered = registerArea({
    "diaries",
    {},
    {},
    {{"SP34dB_FieldsDiary;1", "names its rows by the caller's @PUser and the account's own instruction and row numbers"},
     {"VornLocal_AddDemoDiary;1", "vorn-admin's, run by whoever sets up the computer"}},
});
} // namespace
