/*
 * Drives the strip of canvas controls at the top of the main window: a logo, Scan, a Rack menu
 * button, Update and Exit, all children of a root control that this panel owns and deletes.
 * OnControlPressed turns presses into global switches (automatic sending and polling), an ArtPoll,
 * a send of every held change, or the commands menu, whose items OnCommand passes to the main
 * frame. OnResize pins Exit, Update and the menu button to the right edge, and AfterPaint lays
 * them out again when painting has changed their sizes.
 */
#include "app/ControlPanel.h"

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/Controls/CanvasBitmapButton.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "common/Pictures.h"
#include "devices/BaseNode.h"
#include "net/ArtNetSocket.h"

#include <wx/menu.h>
#include <wx/utils.h>

#ifndef PATCHDESK_WEB_ADDRESS
#error "PATCHDESK_WEB_ADDRESS is set by the build"
#endif

rkControlPanel::rkControlPanel(wxWindow* parent, wxWindowID id)
    : rkBaseCanvasPanel(parent, id, "Control")
{
    m_root = new rkCanvasControl(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString);
    // The minimum size, like the layout below, is scaled by g_uiScale.
    SetMinSize(wxSize(static_cast<int>(800 * g_uiScale), static_cast<int>(60 * g_uiScale)));
    m_logoButton = new rkCanvasBitmapButton(m_root, wxPoint(7, 7), GetLogoImage());
    m_updateControl =
        new rkCanvasSwitchAndButton(m_root, wxPoint(529, 20), wxSize(211, 20), "Update");
    m_logoButton->SetImageScale(0.5f);
    m_root->AddChild(m_logoButton);
    m_scanControl = new rkCanvasSwitchAndButton(m_root, wxPoint(110, 20), wxSize(50, 100), "Scan");
    m_root->AddChild(m_scanControl);
    m_root->AddChild(m_updateControl);
    m_exitButton = new rkCanvasButton(m_root, wxPoint(710, 20), wxSize(40, 20), "Exit");
    m_root->AddChild(m_exitButton);
    // These positions are only initial; OnResize moves Exit, Update and the menu button.
    m_commandsButton = m_root->Adopt(new rkCanvasButton(m_root, wxPoint(449, 20), wxSize(70, 20),
                                                        wxString::FromUTF8("Rack \u25BE")));
    // One handler serves the menu identifiers from ID_SHOW_UNIVERSES to ID_LISTEN_FOR_DMX, and
    // OnCommand tells them apart.
    Bind(wxEVT_MENU, &rkControlPanel::OnCommand, this, ID_SHOW_UNIVERSES, ID_LISTEN_FOR_DMX);
}

rkControlPanel::~rkControlPanel()
{
    delete m_root;
}

void rkControlPanel::OnControlPressed(rkCanvasControl* control)
{
    // Each paired control has a button and a switch: Update's button sends now and its switch sets
    // g_autoSend from its on state; Scan's button polls once and its switch sets g_autoPoll.
    if (control == m_updateControl->m_button)
        SendHeldChanges();
    else if (control == m_updateControl->m_switch)
        g_autoSend = m_updateControl->m_switch->m_on;
    else if (control == m_scanControl->m_button)
        g_artNetSocket->SendArtPoll(0);
    else if (control == m_scanControl->m_switch)
        g_autoPoll = m_scanControl->m_switch->m_on;
    else if (control == m_logoButton)
        OpenWebSite(PATCHDESK_WEB_ADDRESS);
    else if (control == m_exitButton)
        g_mainFrame->MuteAndClose();
    else if (control == m_commandsButton)
        OpenCommands();
}

void rkControlPanel::OnResize()
{
    const float s = g_uiScale;
    const int width = GetClientSize().GetWidth();
    const int top = static_cast<int>(20 * s);
    // Example at scale 1 with a client width of 800: Exit 40 wide gives exitX 740, Update 211 wide
    // gives 740 - 221 = 519, and the menu button 70 wide gives 519 - 80 = 439.
    const int exitX = static_cast<int>((width - m_exitButton->m_size.x) - 20 * s);
    m_exitButton->SetPosition(wxPoint(exitX, top));
    const int updateX = static_cast<int>(exitX - (10 * s + m_updateControl->m_size.x));
    m_updateControl->SetPosition(wxPoint(updateX, top));
    const int commandsX = static_cast<int>(updateX - (10 * s + m_commandsButton->m_size.x));
    m_commandsButton->SetPosition(wxPoint(commandsX, top));
    // The sizes laid out here let AfterPaint notice when painting resized a control.
    m_laidOutUpdateSize = m_updateControl->m_size;
    m_laidOutExitSize = m_exitButton->m_size;
}

void rkControlPanel::AfterPaint()
{
    // Left as painted, the update control would reach into "Exit" and take its presses.
    if (m_updateControl->m_size == m_laidOutUpdateSize && m_exitButton->m_size == m_laidOutExitSize)
        return;
    OnResize();
    Refresh();
}

std::vector<rkCanvasControl*> rkControlPanel::RingGroups()
{
    // The root is the only group, holding every control of the strip.
    return {m_root};
}

void rkControlPanel::OpenWebSite(const wxString& address)
{
    // Flags 0: the toolkit shows a busy cursor while the browser starts.
    wxLaunchDefaultBrowser(address, 0);
}

void rkControlPanel::ShowCommands(wxMenu& menu, wxPoint at)
{
    PopupMenu(&menu, at);
}

void rkControlPanel::OpenCommands()
{
    // The menu is built anew on each opening, so the "Listen for DMX" check shows the current
    // state.
    wxMenu menu;
    menu.Append(ID_SAVE_RACK, wxString::FromUTF8("Save rack\u2026"));
    menu.Append(ID_COMPARE_RACK, wxString::FromUTF8("Compare\u2026"));
    menu.Append(ID_SHOW_UNIVERSES, wxString::FromUTF8("Universes\u2026"));
    menu.Append(ID_WRITE_REPORT, wxString::FromUTF8("Report\u2026"));
    menu.Append(ID_ADD_DEVICES, wxString::FromUTF8("Add devices\u2026"));
    menu.AppendSeparator();
    menu.Append(ID_WATCH_UNIVERSES, wxString::FromUTF8("Watch sACN universes\u2026"));
    menu.AppendCheckItem(ID_LISTEN_FOR_DMX, "Listen for DMX")
        ->Check(g_mainFrame && g_mainFrame->IsListening());
    const wxPoint corner = m_commandsButton->m_position;
    // The menu opens under the button's lower left corner; PopupMenu returns only after the menu
    // is dismissed.
    ShowCommands(menu, wxPoint(corner.x, corner.y + m_commandsButton->m_size.y));
    // The menu took the press's release, and the dialog a command opened the pointer.
    m_root->ResetMouseStates();
    Refresh();
}

void rkControlPanel::OnCommand(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case ID_SHOW_UNIVERSES:
        g_mainFrame->ShowUniverses();
        break;
    case ID_WRITE_REPORT:
        g_mainFrame->AskForReport();
        break;
    case ID_ADD_DEVICES:
        g_mainFrame->ShowAddDevices();
        break;
    case ID_SAVE_RACK:
        g_mainFrame->SaveRack();
        break;
    case ID_COMPARE_RACK:
        g_mainFrame->CompareWithSavedRack();
        break;
    case ID_WATCH_UNIVERSES:
        g_mainFrame->AskForAddedUniverses();
        break;
    case ID_LISTEN_FOR_DMX:
        g_mainFrame->SetListening(event.IsChecked());
        break;
    }
}

void rkControlPanel::SendHeldChanges()
{
    rkCanvasControlList devices;
    g_mainFrame->GetRackPanel()->CollectDevices(devices, false);
    for (rkCanvasControl* device : devices)
    {
        // Controls that are not nodes are skipped, and only nodes with held changes send and
        // repaint.
        auto* node = dynamic_cast<rkBaseNode*>(device);
        if (node && node->m_pendingChanges)
        {
            node->SendAllSettings();
            node->Refresh();
        }
    }
}
