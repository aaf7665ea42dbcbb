// What the crop-records subsystem plugs into the program at start-up.
#pragma once

class TData;

// The plot and protocol write routines the data module's shared lists call.
void registerCropRecordsHooks(TData& data);
