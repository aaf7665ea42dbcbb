// What the workers and finance subsystem plugs into the program at start-up.
#pragma once

#include "framework/forms/screenregistry.h"

// The screens of workers, payroll and finance, opened by their class names.
void registerStaffFinanceScreens(ScreenRegistry& registry);
