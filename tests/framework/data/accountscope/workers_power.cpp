// Workers' output by card reader.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// With no calls and no row maker, this area only adds a name to the list that
// EveryWriteProcedureIsInTheTable checks.
const int registered = registerArea({
    "workers power",
    nullptr,
    {},
    {{"SP_WorkersPower_UpdateWorkerCode_Later;1",
      "names no row: binds the caller's own waiting readings to the caller's own workers"}},
});
} // namespace
