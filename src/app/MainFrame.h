#pragma once
// The one main window. Owns the three sockets (deleted in the destructor) and, as
// child windows, the control panel above the rack panel. A window that finds another
// PatchDesk running sets up nothing: it says so and closes, which ends the program.

#include "app/InstanceLock.h"

#include <wx/frame.h>
#include <wx/timer.h>

class rkControlPanel;
class rkRackPanel;
class ntBaseNetEvent;

constexpr int ID_TIMER = 6000;
constexpr int ID_TARNET_SOCKET = 6001;
constexpr int ID_ARTNET_SOCKET = 6002;
constexpr int ID_UPDATE_SOCKET = 6003;

// "0 Items Detected", "1 Item Detected", "2 Items Detected", ...
wxString ItemCountText(int count);

class rkMainFrame : public wxFrame
{
public:
    explicit rkMainFrame(const wxString& title);
    ~rkMainFrame() override;

    rkRackPanel* GetRackPanel() const { return m_rackPanel; }
    void UpdateItemCount();
    void MuteAndClose();

    void OnQuit(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnTarnetEvent(ntBaseNetEvent& event);
    void OnArtNetEvent(ntBaseNetEvent& event);
    void OnUpdateEvent(ntBaseNetEvent& event);

    rkControlPanel* m_controlPanel = nullptr;
    rkRackPanel* m_rackPanel = nullptr;
    wxTimer m_timer;

private:
    void SetUp();
    bool OpenSockets();
    void MuteSockets();

    rkInstanceLock m_instanceLock;
    bool m_itemCountPending = false;

    wxDECLARE_EVENT_TABLE();
};
