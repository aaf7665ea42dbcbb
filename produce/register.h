// What the produce subsystem plugs into the program at start-up.
#pragma once

#include "framework/forms/screenregistry.h"

// The screens of deliveries, packhouse, marketers and labels, opened by their class names.
void registerProduceScreens(ScreenRegistry& registry);
