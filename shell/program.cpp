/*
 * Runs each subsystem's registration in turn: the first call hooks into the data module, the other
 * four fill the screen registry.
 */
#include "program.h"
#include "registerscreens.h"

#include "crop_records/register.h"
#include "produce/register.h"
#include "staff_finance/register.h"

void registerSubsystems(TData& data, ScreenRegistry& registry)
{
    registerCropRecordsHooks(data);
    registerShellScreens(registry);
    registerCropRecordsScreens(registry);
    registerProduceScreens(registry);
    registerStaffFinanceScreens(registry);
}
