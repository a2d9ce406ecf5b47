/*
 * Runs a rack with no window on a console event loop. Open takes the instance lock, opens the
 * three program sockets, turns on polling and sending, loads the user's added addresses and fills
 * the interface tables. RunUntil then runs a nested loop in which a repeating timer calls
 * OnHeartbeat until the caller's condition holds or a one-shot limit fires. Each heartbeat reads
 * the sockets, beats the rack and rebuilds the interface tables once a second. Datagram events
 * from the sockets go to the shared handlers with this rack as their target.
 */
#include "app/HeadlessRack.h"

#include "app/AddressListFile.h"
#include "app/Globals.h"
#include "app/InterfaceTable.h"
#include "app/ProgramSockets.h"
#include "common/AddressList.h"
#include "devices/DeviceRegistry.h"
#include "net/BaseNetEvent.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

#include <memory>

namespace
{
constexpr int INTERFACES_MS = 1000;
}

rkHeadlessRack::rkHeadlessRack() : m_timer(this)
{
    Bind(wxEVT_TIMER, &rkHeadlessRack::OnHeartbeat, this);
    Bind(ntEVT_NET, &rkHeadlessRack::OnTarnet, this, ID_TARNET_SOCKET);
    Bind(ntEVT_NET, &rkHeadlessRack::OnArtNet, this, ID_ARTNET_SOCKET);
    Bind(ntEVT_NET, &rkHeadlessRack::OnUpdate, this, ID_UPDATE_SOCKET);
}

rkHeadlessRack::~rkHeadlessRack()
{
    m_timer.Stop();
    // m_open is also set when opening the sockets failed, so whatever OpenProgramSockets did open
    // is deleted here as well.
    if (m_open)
        DeleteProgramSockets();
    // The added addresses are global, so the list that Open loaded is emptied when this rack ends.
    g_addedAddresses.Assign({});
}

std::string rkHeadlessRack::Open()
{
    if (m_lock.HeldElsewhere())
        return "PatchDesk is already running on this computer; close it first";
    m_open = true;
    if (!OpenProgramSockets(this))
    {
        MuteProgramSockets();
        return "could not open UDP ports 6517, 6454 and 6464: another program holds one";
    }
    // A headless run always polls and sends each change at once, and it writes diagnostics to
    // standard error.
    g_autoPoll = true;
    g_autoSend = true;
    g_diagnostics = stderr;
    // Read only: a list the window could not read is its to write anew.
    std::vector<AddressRange> entries;
    rkAddressListFile(rkAddressListFile::UserFilePath()).Load(entries);
    g_addedAddresses.Assign(entries);
    // The first heartbeat polls: the subnet broadcasts must be known by then.
    RefreshInterfaceTable();
    HandTablesToSockets();
    return "";
}

bool rkHeadlessRack::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    // A condition that already holds returns true without creating a loop or starting either
    // timer.
    if (done())
        return true;
    m_done = done;
    bool timedOut = false;
    // The app is the base library's: wxTheApp would name the toolkit's.
    wxAppTraits* traits = wxAppConsole::GetInstance()->GetTraits();
    std::unique_ptr<wxEventLoopBase> loop(traits->CreateEventLoop());
    wxEventLoopActivator active(loop.get());
    wxTimer limit;
    limit.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        timedOut = true;
        loop->Exit();
    });
    // The limit ends the loop and marks the timeout, while the heartbeat ends it unmarked once
    // done() holds; the flag tells the caller which came first.
    limit.StartOnce(timeoutMs);
    m_timer.Start(HEARTBEAT_MS, wxTIMER_CONTINUOUS);
    loop->Run();
    m_timer.Stop();
    // Cleared so that a heartbeat arriving outside RunUntil skips the exit check.
    m_done = nullptr;
    return !timedOut;
}

void rkHeadlessRack::OnHeartbeat(wxTimerEvent&)
{
    ReadSockets();
    Beat();
    // The refresh counts nominal steps, not measured time: after 20 heartbeats of 50 ms the count
    // reaches 1000 and the tables are rebuilt, however late those ticks ran.
    if ((m_sinceInterfacesMs += HEARTBEAT_MS) >= INTERFACES_MS)
    {
        m_sinceInterfacesMs = 0;
        RefreshInterfaceTable();
        HandTablesToSockets();
    }
    if (m_afterBeat)
        m_afterBeat();
    // The active loop is the one that RunUntil activated, so this ends that nested run only.
    if (m_done && m_done())
        wxEventLoopBase::GetActive()->Exit();
}

void rkHeadlessRack::OnTarnet(ntBaseNetEvent& event)
{
    OnTarnetDatagram(event.m_data, event.m_length, event.m_sender, this);
}

void rkHeadlessRack::OnArtNet(ntBaseNetEvent& event)
{
    OnArtNetDatagram(event.m_data, event.m_length, event.m_sender, this);
}

void rkHeadlessRack::OnUpdate(ntBaseNetEvent& event)
{
    OnUpdateDatagram(event.m_data, event.m_length, event.m_sender, this);
}
