#pragma once
// Runs the real wx event loop until a condition holds, instead of sleeping.

#include <functional>

// True when the condition held before the timeout; timers and socket events are
// dispatched meanwhile.
bool RunLoopUntil(const std::function<bool()>& condition, int timeoutMs);

// Dispatches events for the given time (for "nothing must happen" checks).
void RunLoopFor(int ms);
