/*
 * Waits by dispatching wx events in 10 ms slices and checking a condition between slices. It uses
 * the loop already running, or else a loop of its own made active for the wait.
 */
#include "support/EventLoop.h"

#include <wx/evtloop.h>
#include <wx/stopwatch.h>

namespace
{
template <typename Done>
bool Dispatch(const Done& done, int timeoutMs)
{
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    wxEventLoop ownLoop;
    wxEventLoopBase* loop = active ? active : &ownLoop;
    wxEventLoopActivator activate(active ? nullptr : &ownLoop);
    wxStopWatch clock;
    while (!done())
    {
        // The check comes before each slice, so a wait can run past the timeout by about one
        // slice.
        if (clock.Time() >= timeoutMs)
            return false;
        loop->DispatchTimeout(10);
        // Idle processing also deletes windows and sockets destroyed meanwhile.
        loop->ProcessIdle();
    }
    return true;
}
} // namespace

bool RunLoopUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return Dispatch(condition, timeoutMs);
}

void RunLoopFor(int ms)
{
    Dispatch([] { return false; }, ms);
}
