#include "register.h"

using namespace Qt::StringLiterals;

void registerProduceScreens(ScreenRegistry& registry)
{
    (void)registry;
}
