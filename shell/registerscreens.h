// The screens of the main window's subsystem, registered at start-up.
#pragma once

class ScreenRegistry;

void registerShellScreens(ScreenRegistry& registry);
