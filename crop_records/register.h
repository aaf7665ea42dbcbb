// What the crop-records subsystem plugs into the program at start-up.
#pragma once

#include "framework/forms/screenregistry.h"

class TData;

// The plot and protocol write routines the data module's shared lists call.
void registerCropRecordsHooks(TData& data);

// The screens of crop records, opened by their class names ("TFieldsFrm", ...).
void registerCropRecordsScreens(ScreenRegistry& registry);
