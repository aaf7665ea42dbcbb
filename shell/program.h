// The whole program put together: what each subsystem plugs in at start-up. The entry calls it,
// and so do the walk of every command and the screen tour, so a screen that registers joins
// both.
#pragma once

class ScreenRegistry;
class TData;

void registerSubsystems(TData& data, ScreenRegistry& registry);
