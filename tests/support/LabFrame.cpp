/*
 * Opens the main window with the lab's peer namespace in place and pushes a recorder on top of the
 * frame's handlers, so network events are logged before the frame handles them. Teardown unhooks
 * the recorder and waits until the window is really deleted.
 */
#include "support/LabFrame.h"

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "net/UpdateSocket.h"
#include "support/EventLoop.h"

#include <wx/app.h>

NetEventRecorder::NetEventRecorder()
{
    Bind(ntEVT_NET, &NetEventRecorder::OnNet, this);
}

void NetEventRecorder::OnNet(ntBaseNetEvent& event)
{
    events.push_back({event.GetId(), event.m_sender,
                      Bytes(event.m_data, event.m_data + event.m_length)});
    event.Skip();  // the frame's own handler still runs
}

LabFrame::LabFrame() : m_peer(std::string(LOCAL) + "/24", std::string(PEER) + "/24")
{
    if (!m_peer.ok())
        return;
    frame = new rkMainFrame("PatchDesk under test");
    frame->PushEventHandler(&recorder);
    frame->Show(true);
}

LabFrame::~LabFrame()
{
    // Nothing to do when the frame already closed itself and is no longer a top-level window.
    if (frame == nullptr || !wxTopLevelWindows.Find(frame))
        return;
    // Popped only while on top, so the frame no longer routes events to the recorder, which dies
    // with this object.
    if (frame->GetEventHandler() == &recorder)
        frame->PopEventHandler();
    frame->Destroy();
    WaitUntilDestroyed();
}

bool LabFrame::WaitForAddressTables()
{
    return RunLoopUntil([] { return g_updateSocket && !g_updateSocket->m_localAddresses.empty(); },
                        3000);
}

bool LabFrame::WaitUntilDestroyed()
{
    const wxWindow* watched = frame;
    // Destroy defers deletion to idle time, which the loop's idle processing runs; frame is
    // cleared only once the window is gone.
    const bool gone = RunLoopUntil([watched] { return !wxTopLevelWindows.Find(watched); }, 3000);
    if (gone)
        frame = nullptr;
    return gone;
}
