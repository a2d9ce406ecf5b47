/*
 * Holds the program's globals and its main frame. The constructor stops at once when another copy
 * holds the instance lock; otherwise SetUp builds the panels, opens the sockets and starts a
 * one-second timer that rereads the interface table, repaints signal marks and hands tables to the
 * sockets. Datagram events go to free handlers together with the rack panel, and Art-Net also goes
 * to the signal listener. The added addresses live in g_addedAddresses, whose change callback
 * saves the file and repaints the rack.
 */
#include "app/MainFrame.h"

#include "app/AddDevicesDialog.h"
#include "app/CompareWindow.h"
#include "app/ControlPanel.h"
#include "app/Globals.h"
#include "app/InterfaceTable.h"
#include "app/ListenSetting.h"
#include "app/RackFileCommand.h"
#include "app/RackPanel.h"
#include "app/ReportCommand.h"
#include "app/SignalMarks.h"
#include "app/UniversesWindow.h"
#include "common/AddressList.h"
#include "common/Colours.h"
#include "common/Pictures.h"
#include "devices/DeviceRegistry.h"
#include "net/ArtNetSocket.h"
#include "net/BaseNetEvent.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"
#include "signal/UniverseNumbers.h"

#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>

rkMainFrame* g_mainFrame = nullptr;
ntTarnetSocket* g_tarnetSocket = nullptr;
ntArtNetSocket* g_artNetSocket = nullptr;
rkUpdateSocket* g_updateSocket = nullptr;
float g_uiScale = 1.0f;
bool g_autoSend = true;
bool g_autoPoll = true;
// Diagnostics go to standard output unless something changes this.
std::FILE* g_diagnostics = stdout;
AddressList g_addedAddresses;

wxBEGIN_EVENT_TABLE(rkMainFrame, wxFrame)
    EVT_MENU(wxID_EXIT, rkMainFrame::OnQuit)
    EVT_TIMER(ID_TIMER, rkMainFrame::OnTimer)
    EVT_NT_NET(ID_TARNET_SOCKET, rkMainFrame::OnTarnetEvent)
    EVT_NT_NET(ID_ARTNET_SOCKET, rkMainFrame::OnArtNetEvent)
    EVT_NT_NET(ID_UPDATE_SOCKET, rkMainFrame::OnUpdateEvent)
    EVT_NT_NET(ID_SACN_SOCKET, rkMainFrame::OnSacnEvent)
wxEND_EVENT_TABLE()

wxString ItemCountText(int count)
{
    // Singular only for exactly one; zero takes the plural.
    if (count == 1)
        return "1 Item Detected";
    return wxString::Format("%d Items Detected", count);
}

namespace
{
void ShowOops(wxWindow* parent, const wxString& text)
{
    wxMessageDialog message(parent, text, "Oops!", wxOK | wxICON_ERROR);
    message.ShowModal();
}
} // namespace

rkMainFrame::rkMainFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              "frame"),
      m_timer(this, ID_TIMER), m_addressFile(rkAddressListFile::UserFilePath())
{
    // Checked before SetUp, so a second copy opens no socket and sets no global; the destructor
    // tests the same lock.
    if (m_instanceLock.HeldElsewhere())
    {
        ShowOops(this, "PatchDesk is already running on this computer. Please close it before "
                       "starting PatchDesk again.");
        Close(true);
        return;
    }
    SetUp();
}

void rkMainFrame::SetUp()
{
    SetBackgroundColour(*wxBLACK);
    SetIcon(wxIcon(GetAppIconImage()));
    g_uiScale = 1.0f;

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_controlPanel = new rkControlPanel(this, wxID_ANY);
    m_rackPanel = new rkRackPanel(this, wxID_ANY);
    sizer->Add(m_controlPanel, 0, wxALL | wxEXPAND, 0);
    sizer->Add(m_rackPanel, 1, wxALL | wxEXPAND, 0);
    // Tab runs through the strip's controls, then the rack's, and round again.
    m_controlPanel->m_tabNeighbour = m_rackPanel;
    m_rackPanel->m_tabNeighbour = m_controlPanel;
    g_autoPoll = true;
    g_autoSend = true;
    m_rackPanel->SetBackgroundColour(DarkGreyColour());
    SetSizer(sizer);
    Layout();

    const bool opened = OpenProgramSockets(this);
    if (!opened)
    {
        // ShowModal runs an event loop, so the update socket is muted before the box rather than
        // after it; the other sockets are muted once the box is closed.
        g_updateSocket->m_muted = true;
        ShowOops(this, "Could not initialize all sockets. Please make sure that you are not "
                       "running LinkRay or Unit Flasher simultaniously.");
        MuteProgramSockets();
        Close(true);
    }

    Fit();
    // 810 by 500 pixels times g_uiScale, which SetUp has just set to 1.
    const wxSize size(static_cast<int>(810 * g_uiScale), static_cast<int>(500 * g_uiScale));
    SetMinSize(size);
    SetSize(size);
    SetMenuBar(new wxMenuBar);
    CreateStatusBar(2, wxSTB_DEFAULT_STYLE, 0, "status_line");
    SetStatusText(ItemCountText(0), 0);
    // The rack's first heartbeat polls: the subnet broadcasts must be known by then.
    FollowInterfaces();
    m_timer.Start(1000, wxTIMER_CONTINUOUS);
    // Set only once the panels and the menu bar exist.
    g_mainFrame = this;
    LoadAddedAddresses();
    // Without open sockets no listener is made; every method that uses m_signalListener, except
    // OnRackUniversesChanged, then does nothing.
    if (opened)
        StartListening();
}

rkMainFrame::~rkMainFrame()
{
    m_timer.Stop();
    // The listener goes first, before the windows that read it.
    m_signalListener.reset();
    // It reads the rack's map, which goes with the panels.
    delete m_universesWindow;
    delete m_compareWindow;
    // A window that found another PatchDesk running opened nothing: the globals are not its.
    if (m_instanceLock.HeldElsewhere())
        return;
    DeleteProgramSockets();
    // The callback is cleared first, so emptying the list cannot call back into this frame, which
    // would save an empty list and repaint panels that are going away.
    g_addedAddresses.m_changed = nullptr;
    g_addedAddresses.Assign({});
    // Cleared only when it still points at this frame.
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

void rkMainFrame::ShowNotice(const wxString& text)
{
    SetStatusText(text, 1);
}

void rkMainFrame::UpdateItemCount()
{
    // Setting the text repaints the window there and then, and a thousand devices arrive
    // within milliseconds: the count is shown once the datagrams waiting are handled.
    if (m_itemCountPending)
        return;
    // Many calls before the queued call runs make one status update: the flag is cleared only
    // inside it.
    m_itemCountPending = true;
    CallAfter([this] {
        m_itemCountPending = false;
        SetStatusText(ItemCountText(m_rackPanel->VisibleDeviceCount()), 0);
    });
}

void rkMainFrame::MuteAndClose()
{
    MuteProgramSockets();
    Close(true);
}

void rkMainFrame::OnQuit(wxCommandEvent&)
{
    Close(true);
}

void rkMainFrame::OnTimer(wxTimerEvent&)
{
    FollowInterfaces();
}

void rkMainFrame::FollowInterfaces()
{
    // Copies are taken before the refresh so that a changed table can be told apart.
    const IPv4List addresses = g_localAddresses;
    const IPv4List netmasks = g_netmasks;
    RefreshInterfaceTable();
    // Which devices are in reach is drawn: a new table shows on every device at once.
    if (addresses != g_localAddresses || netmasks != g_netmasks)
    {
        m_rackPanel->Refresh();
        if (m_signalListener)
            m_signalListener->SetInterfaces(g_localAddresses);
    }
    FollowSignalMarks();
    // The sockets get the tables on every tick, changed or not.
    HandTablesToSockets();
}

void rkMainFrame::LoadAddedAddresses()
{
    std::vector<AddressRange> entries;
    const wxString problem = m_addressFile.Load(entries);
    g_addedAddresses.Assign(entries);
    // The callback is set after the first Assign, so loading the list cannot start a save of what
    // was just read.
    g_addedAddresses.m_changed = [this] { OnAddedAddressesChanged(); };
    HandTablesToSockets();
    // Whatever could be read is kept and in use; only the problem is reported.
    if (!problem.empty())
        ReportSoon("PatchDesk cannot read all of its list of added devices in " +
                   m_addressFile.Path() + ": " + problem +
                   "\n\nIt writes the list anew when you change it.");
}

void rkMainFrame::OnAddedAddressesChanged()
{
    HandTablesToSockets();
    // Which devices are in reach is drawn.
    m_rackPanel->Refresh();
    const wxString problem = m_addressFile.Save(g_addedAddresses.Entries());
    // A failed save is reported once per run; a later success does not clear the flag.
    if (problem.empty() || m_saveFailureReported)
        return;
    m_saveFailureReported = true;
    ReportSoon("PatchDesk cannot save its list of added devices in " + m_addressFile.Path() +
               ": " + problem + "\n\nThe list holds until PatchDesk ends.");
}

void rkMainFrame::ReportSoon(const wxString& text)
{
    // The text is captured by value, since the message box shows it after this call has returned.
    CallAfter([this, text] {
        wxMessageDialog message(this, text, "Added devices", wxOK | wxICON_WARNING);
        message.ShowModal();
    });
}

void rkMainFrame::ShowAddDevices()
{
    // With no update socket, the dialog gets no poll schedule.
    rkAddDevicesDialog dialog(this, g_addedAddresses,
                              g_updateSocket ? &g_updateSocket->m_pollSchedule : nullptr);
    dialog.ShowModal();
}

void rkMainFrame::OnTarnetEvent(ntBaseNetEvent& event)
{
    OnTarnetDatagram(event.m_data, event.m_length, event.m_sender, m_rackPanel);
}

void rkMainFrame::OnArtNetEvent(ntBaseNetEvent& event)
{
    OnArtNetDatagram(event.m_data, event.m_length, event.m_sender, m_rackPanel);
    // The same Art-Net datagram serves both discovery and DMX listening.
    if (m_signalListener)
        m_signalListener->OnArtNetDatagram(event.m_data, event.m_length, event.m_sender);
}

void rkMainFrame::OnSacnEvent(ntBaseNetEvent& event)
{
    if (m_signalListener)
        m_signalListener->OnSacnDatagram(event.m_data, event.m_length, event.m_sender);
}

void rkMainFrame::StartListening()
{
    // The listener posts its socket events to this frame under ID_SACN_SOCKET, which the event
    // table sends to OnSacnEvent.
    m_signalListener = std::make_unique<rkSignalListener>(this, ID_SACN_SOCKET);
    m_signalListener->SetInterfaces(g_localAddresses);
    m_signalListener->SetEnabled(LoadListenForDmx(m_addressFile.Path()));
    m_signalListener->SetAddedUniverses(LoadAddedUniverses(m_addressFile.Path()));
    // Bound only after the listener exists, since OnRackUniversesChanged uses it without a null
    // check.
    m_rackPanel->Bind(EVT_UNIVERSES_CHANGED, &rkMainFrame::OnRackUniversesChanged, this);
}

void rkMainFrame::OnRackUniversesChanged(wxCommandEvent& event)
{
    // Skip lets other handlers of this event run too.
    event.Skip();
    std::set<int> universes;
    // Only sACN rows count, and the set merges a universe that appears on several rows.
    for (const UniverseRow& row : m_rackPanel->Universes().Map().rows)
        if (row.key.protocol == DmxProtocol::Sacn)
            universes.insert(row.key.universe);
    m_signalListener->SetRackUniverses(universes);
}

void rkMainFrame::FollowSignalMarks()
{
    // With no DMX heard since the last look, and nothing live that may turn stale,
    // there is nothing to do.
    if (!m_signalListener)
        return;
    const LiveSignal& signal = m_signalListener->Signal();
    // Both conditions are needed: a new generation means new DMX, and live universes may turn
    // stale with no packet at all.
    if (signal.Generation() == m_markedGeneration && signal.Universes().empty())
        return;
    m_markedGeneration = signal.Generation();
    std::vector<SignalState> states =
        RowSignalStates(m_rackPanel->Universes(), signal, SignalClock::now());
    // A repaint happens only when some row's mark differs from the last one drawn.
    if (states == m_markedStates)
        return;
    m_markedStates = std::move(states);
    m_rackPanel->Refresh();
}

bool rkMainFrame::IsListening() const
{
    return m_signalListener && m_signalListener->Enabled();
}

void rkMainFrame::SetListening(bool listen)
{
    if (!m_signalListener)
        return;
    m_signalListener->SetEnabled(listen);
    // The listener follows the choice even when the save fails; the failure is only reported.
    ReportSettingsProblem(SaveListenForDmx(m_addressFile.Path(), listen));
}

void rkMainFrame::ReportSettingsProblem(const wxString& problem)
{
    if (!problem.empty())
        ReportSoon("PatchDesk cannot save its settings in " + m_addressFile.Path() + ": " + problem);
}

void rkMainFrame::AskForAddedUniverses()
{
    if (!m_signalListener)
        return;
    wxString text = wxString::FromUTF8(UniverseNumbersText(m_signalListener->AddedUniverses()));
    // Each pass opens the dialog with the text last typed, until the text parses or the user
    // cancels.
    for (;;)
    {
        wxTextEntryDialog dialog(this,
                                 "sACN universes to watch beside the rack's, for example 7, 12, 100-103:",
                                 "Watch sACN universes", text);
        if (dialog.ShowModal() != wxID_OK)
            return;
        text = dialog.GetValue();
        std::string problem;
        if (const std::optional<std::set<int>> universes = ParseUniverseNumbers(text.utf8_string(), problem))
        {
            m_signalListener->SetAddedUniverses(*universes);
            // The new universes are in use before the save, so a failed save loses them only at
            // the next start.
            ReportSettingsProblem(SaveAddedUniverses(m_addressFile.Path(), *universes));
            return;
        }
        wxMessageDialog message(this, wxString::FromUTF8(problem), "Watch sACN universes",
                                wxOK | wxICON_WARNING);
        message.ShowModal();
    }
}

void rkMainFrame::OnUpdateEvent(ntBaseNetEvent& event)
{
    OnUpdateDatagram(event.m_data, event.m_length, event.m_sender, m_rackPanel);
}

void rkMainFrame::ShowUniverses()
{
    // Made once and kept after it is closed; the destructor deletes it.
    if (!m_universesWindow)
        m_universesWindow = new rkUniversesWindow(this, m_rackPanel, m_signalListener.get());
    m_universesWindow->ShowBeside(this);
}

void rkMainFrame::AskForReport()
{
    AskAndWriteReport(this, m_rackPanel);
}

void rkMainFrame::SaveRack()
{
    AskAndSaveRack(this, m_rackPanel);
}

void rkMainFrame::CompareWithSavedRack()
{
    wxString fileName;
    // Nothing is shown when choosing or reading the file gives no rack.
    if (const std::optional<SavedRack> saved = AskAndReadRack(this, fileName))
        ShowComparison(*saved, fileName);
}

void rkMainFrame::ShowComparison(const SavedRack& saved, const wxString& fileName)
{
    if (!m_compareWindow)
        m_compareWindow = new rkCompareWindow(this, m_rackPanel);
    m_compareWindow->Open(saved, fileName, this);
}
