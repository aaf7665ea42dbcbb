// The grower's inputs.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
const int registered = registerArea({
    "inputs",
    nullptr,
    {},
    {{"SP27i_Products;1", "keyed by the caller's account: a key already in use there is refused"}},
});
} // namespace
