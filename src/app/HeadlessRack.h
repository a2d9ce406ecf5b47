#pragma once
// The rack without a window, for the command line: the program's three sockets, the
// heartbeat and the look at the host's interfaces once a second, on the base library's
// event loop, so it needs no display. Devices are found and read back as in the window,
// with the added addresses of the user's list; every change goes out at once ("Auto
// Update" on).

#include "app/DeviceRack.h"
#include "app/InstanceLock.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <functional>
#include <string>

class ntBaseNetEvent;

class rkHeadlessRack : public wxEvtHandler, public rkDeviceRack
{
public:
    rkHeadlessRack();
    ~rkHeadlessRack() override;

    // Opens the sockets and starts polling; the reason when it cannot (another PatchDesk
    // runs here, a port is held).
    std::string Open();
    // Heartbeats until done() holds, checked after each; false when timeoutMs passed first.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs);
    // Called after every heartbeat, before done() is asked.
    std::function<void()> m_afterBeat;

private:
    void OnHeartbeat(wxTimerEvent& event);
    void OnTarnet(ntBaseNetEvent& event);
    void OnArtNet(ntBaseNetEvent& event);
    void OnUpdate(ntBaseNetEvent& event);

    rkInstanceLock m_lock;
    wxTimer m_timer;
    bool m_open = false;
    int m_sinceInterfacesMs = 0;
    std::function<bool()> m_done;
};
