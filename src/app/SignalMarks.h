#pragma once
// The signal marks over the rack: a dot at the upper right of every DMX port whose
// universe the program can hear (Art-Net, sACN), green when live, amber when stale,
// grey when nothing is heard. Drawn in the rack root's coordinates, after the devices.

#include "signal/LiveSignal.h"

class rkUniverseWatch;
class wxGraphicsContext;

void DrawSignalMarks(wxGraphicsContext* gc, const rkUniverseWatch& watch, const LiveSignal& signal,
                     SignalClock::time_point now);

// The state of each row of the rack's map in row order: the marks change when it does.
std::vector<SignalState> RowSignalStates(const rkUniverseWatch& watch, const LiveSignal& signal,
                                         SignalClock::time_point now);
