#include "register.h"

using namespace Qt::StringLiterals;

void registerStaffFinanceScreens(ScreenRegistry& registry)
{
    (void)registry;
}
