#pragma once
// A universe the live signal model has heard, with its sources in the order first heard.

#include "signal/SignalSource.h"
#include "universes/UniverseMap.h"

#include <vector>

struct WatchedUniverse
{
    UniverseKey key{DmxProtocol::None, 0};
    std::vector<SignalSource> sources;
    SignalClock::time_point lastHeard{};
};
