#pragma once
// The one main window. Owns the three sockets (deleted in the destructor), the DMX
// listener with its sACN sockets, and, as
// child windows, the control panel above the rack panel. It reads the added device
// addresses at start and saves them whenever they change. A window that finds another
// PatchDesk running sets up nothing: it says so and closes, which ends the program.

#include "app/AddressListFile.h"
#include "app/InstanceLock.h"
#include "app/ProgramSockets.h"
#include "app/SignalListener.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

class rkControlPanel;
class rkRackPanel;
class rkUniversesWindow;
class rkCompareWindow;
struct SavedRack;
class ntBaseNetEvent;

constexpr int ID_TIMER = 6000;
constexpr int ID_SACN_SOCKET = 6004;

// "0 Items Detected", "1 Item Detected", "2 Items Detected", ...
wxString ItemCountText(int count);

class rkMainFrame : public wxFrame
{
public:
    explicit rkMainFrame(const wxString& title);
    ~rkMainFrame() override;

    rkRackPanel* GetRackPanel() const { return m_rackPanel; }
    void UpdateItemCount();
    // A sentence about something left undone, in the status line beside the count.
    void ShowNotice(const wxString& text);
    void MuteAndClose();
    // The strip's commands: the universes window beside this one, made at first use, and
    // the report.
    void ShowUniverses();
    void AskForReport();
    // The "Add devices" dialog over the added addresses, modal.
    void ShowAddDevices();
    // The live rack into a file, and a saved one beside the live rack in the compare
    // window, made at first use.
    void SaveRack();
    void CompareWithSavedRack();
    void ShowComparison(const SavedRack& saved, const wxString& fileName);
    // "Listen for DMX": kept in the settings file. The listener is null in a window that
    // set nothing up.
    bool IsListening() const;
    void SetListening(bool listen);
    // "Watch sACN universes": the numbers typed in a text dialog are joined beside the
    // rack's and kept in the settings file.
    void AskForAddedUniverses();
    const rkSignalListener* SignalListener() const { return m_signalListener.get(); }

    void OnQuit(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    // Reads the interface table and hands its addresses and broadcasts to the sockets.
    void FollowInterfaces();
    void OnTarnetEvent(ntBaseNetEvent& event);
    void OnArtNetEvent(ntBaseNetEvent& event);
    void OnUpdateEvent(ntBaseNetEvent& event);
    void OnSacnEvent(ntBaseNetEvent& event);

    rkControlPanel* m_controlPanel = nullptr;
    rkRackPanel* m_rackPanel = nullptr;
    rkUniversesWindow* m_universesWindow = nullptr;  // deleted before the panels
    rkCompareWindow* m_compareWindow = nullptr;      // deleted before the panels
    wxTimer m_timer;

private:
    void SetUp();
    void LoadAddedAddresses();
    void OnAddedAddressesChanged();
    // Once the window is up: a message box would hold up the start.
    void ReportSoon(const wxString& text);
    // An empty problem is none.
    void ReportSettingsProblem(const wxString& problem);
    void StartListening();
    // Repaints the rack when a universe's signal mark changed; looked at every second.
    void FollowSignalMarks();
    void OnRackUniversesChanged(wxCommandEvent& event);

    rkInstanceLock m_instanceLock;
    rkAddressListFile m_addressFile;
    std::unique_ptr<rkSignalListener> m_signalListener;
    unsigned long m_markedGeneration = 0;
    std::vector<SignalState> m_markedStates;
    bool m_saveFailureReported = false;
    bool m_itemCountPending = false;

    wxDECLARE_EVENT_TABLE();
};
