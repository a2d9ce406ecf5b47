// The control panel in the real main window, pressed with the real pointer: its controls
// and their places, the two switches, "Scan", "Update" and the logo. What leaves the
// program is captured instead of sent.

#include "app/AddDevicesDialog.h"
#include "app/ControlPanel.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/Controls/CanvasBitmapButton.h"
#include "common/Controls/CanvasButton.h"
#include "common/Colours.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "ports/EthernetPort.h"
#include "ports/DMXPort.h"
#include "support/CapturedSockets.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"
#include "support/OffScreen.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <string>
#include <utility>

#include <vector>

namespace
{
// Both switch-and-buttons are laid out by their first paint.
bool Painted(rkControlPanel* panel)
{
    return panel->m_scanControl->m_textWidth != -1.0 &&
           panel->m_updateControl->m_textWidth != -1.0;
}

class ControlPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lab.ok());
        panel = lab.frame->m_controlPanel;
        ASSERT_TRUE(RunLoopUntil([this] { return Painted(panel); }, 5000));
        // A node added before the interfaces are known would be read again once they
        // are, and its read-back requests would mingle with what a test expects.
        ASSERT_TRUE(RunLoopUntil([] { return !g_localAddresses.empty(); }, 5000));
    }
    void TearDown() override
    {
        g_autoSend = true;
        g_autoPoll = true;
    }

    // A device of the rack whose messages go to address 10.77.0.<last>.
    rkBaseNode* AddNode(int last, int dmxPorts)
    {
        rkRackPanel* rack = lab.frame->GetRackPanel();
        auto* node = new rkBaseNode(rack->m_root, dmxPorts, 0);
        node->m_net.ip = node->m_net.newIp = 0x0A4D0000u | uint32_t(last);
        node->m_net.mask = node->m_net.newMask = 0xFFFFFF00;
        node->m_net.deviceId = uint32_t(0x0100 + last);
        // As if read back: nothing unread is ever sent.
        node->m_statusRead = true;
        for (rkDMXPort* port : node->m_dmxPorts)
            port->m_read = true;
        rack->AddDevice(node);
        return node;
    }

    LabFrame lab;
    rkControlPanel* panel = nullptr;
    UserActions user;
};

// Captured sends of one kind: (host, Tarnet opcode or port number) in order.
std::vector<std::pair<wxString, int>> Sends(const std::vector<SentDatagram>& sent, size_t at)
{
    std::vector<std::pair<wxString, int>> summary;
    for (const SentDatagram& datagram : sent)
        summary.push_back({datagram.host, datagram.bytes.at(at)});
    return summary;
}

// A recording panel in a window of its own: its logo opens nothing on the desktop.
class RecordingControlPanel : public rkControlPanel
{
public:
    using rkControlPanel::rkControlPanel;
    std::vector<wxString> m_opened;
    std::vector<wxString> m_menu;  // the labels of the last menu shown
    wxPoint m_menuAt;

protected:
    void OpenWebSite(const wxString& address) override { m_opened.push_back(address); }
    void ShowCommands(wxMenu& menu, wxPoint at) override
    {
        m_menu.clear();
        for (const wxMenuItem* item : menu.GetMenuItems())
            m_menu.push_back(item->GetItemLabelText());
        m_menuAt = at;
    }
};
} // namespace

TEST_F(ControlPanel, HoldsItsControlsAndKeepsExitAtTheRightEdge)
{
    EXPECT_EQ(panel->m_title, "Control");
    EXPECT_EQ(panel->GetMinSize(), wxSize(800, 60));
    EXPECT_EQ(panel->m_scale, 1.0);
    EXPECT_EQ(panel->m_offset, wxPoint(0, 0));
    const std::vector<rkCanvasControl*> expected = {panel->m_logoButton, panel->m_scanControl,
                                                    panel->m_updateControl, panel->m_exitButton,
                                                    panel->m_commandsButton};
    EXPECT_EQ(std::vector<rkCanvasControl*>(panel->m_root->m_children->begin(),
                                            panel->m_root->m_children->end()),
              expected);
    EXPECT_EQ(panel->m_logoButton->m_position, wxPoint(7, 7));
    EXPECT_EQ(panel->m_logoButton->m_size, wxSize(91, 46));
    EXPECT_EQ(panel->m_scanControl->m_position, wxPoint(110, 20));
    EXPECT_EQ(panel->m_scanControl->m_label, "Scan");
    EXPECT_EQ(panel->m_updateControl->m_label, "Update");
    EXPECT_EQ(panel->m_exitButton->m_label, "Exit");
    EXPECT_EQ(panel->m_exitButton->m_size, wxSize(40, 20));
    EXPECT_EQ(panel->m_commandsButton->m_label, wxString::FromUTF8("Rack \u25BE"));
    // Automatic at start: the one-shot buttons wait.
    EXPECT_TRUE(panel->m_scanControl->m_switch->m_on);
    EXPECT_FALSE(panel->m_scanControl->m_button->m_enabled);
    EXPECT_TRUE(panel->m_updateControl->m_switch->m_on);
    EXPECT_FALSE(panel->m_updateControl->m_button->m_enabled);

    lab.frame->SetClientSize(1000, 600);
    ASSERT_TRUE(RunLoopUntil([&] { return panel->GetClientSize().x == 1000; }, 3000));
    EXPECT_EQ(panel->m_exitButton->m_position, wxPoint(1000 - 40 - 20, 20));
    // By its painted width now: 10 units left of "Exit".
    rkCanvasSwitchAndButton* update = panel->m_updateControl;
    EXPECT_EQ(update->m_position.y, 20);
    EXPECT_EQ(update->m_position.x + update->m_size.x, 940 - 10);
    EXPECT_EQ(panel->m_commandsButton->m_position.y, 20);
    EXPECT_EQ(panel->m_commandsButton->m_position.x + panel->m_commandsButton->m_size.x,
              update->m_position.x - 10);
    EXPECT_EQ(panel->m_logoButton->m_position, wxPoint(7, 7));
    EXPECT_EQ(panel->m_scanControl->m_position, wxPoint(110, 20));

    // At the smallest width the commands button still keeps clear of the scan control.
    // The window goes no narrower than the rack's devices want.
    lab.frame->SetClientSize(panel->GetMinSize().x, 600);
    ASSERT_TRUE(RunLoopUntil([&] { return panel->GetClientSize().x < 1000; }, 3000));
    const rkCanvasSwitchAndButton* scan = panel->m_scanControl;
    EXPECT_GE(panel->m_commandsButton->m_position.x, scan->m_position.x + scan->m_size.x + 10);
}

TEST_F(ControlPanel, SwitchesTurnAutomaticScanAndSendOffAndOn)
{
    struct Case
    {
        const char* name;
        rkCanvasSwitchAndButton* control;
        const bool* flag;
    };
    for (const Case& c : {Case{"scan", panel->m_scanControl, &g_autoPoll},
                          Case{"update", panel->m_updateControl, &g_autoSend}})
    {
        SCOPED_TRACE(c.name);
        user.Click(panel, c.control->m_switch);
        EXPECT_FALSE(*c.flag);
        EXPECT_TRUE(c.control->m_button->m_enabled);
        user.Click(panel, c.control->m_switch);
        EXPECT_TRUE(*c.flag);
        EXPECT_FALSE(c.control->m_button->m_enabled);
    }
}

TEST_F(ControlPanel, ScanBroadcastsOneArtPollOnEverySubnetOnlyWhenScanningIsOff)
{
    CapturedSockets sockets;
    sockets.artNet.m_broadcastTexts = Strings({"10.77.0.255"});
    user.Click(panel, panel->m_scanControl->m_button);  // disabled
    EXPECT_TRUE(sockets.artNet.sent.empty());

    user.Click(panel, panel->m_scanControl->m_switch);
    user.Click(panel, panel->m_scanControl->m_button);
    ASSERT_EQ(sockets.artNet.sent.size(), 1u);
    EXPECT_EQ(sockets.artNet.sent[0].host, "10.77.0.255");
    EXPECT_BYTES(sockets.artNet.sent[0].bytes, (Bytes{
                                                   'A', 'r', 't', '-', 'N', 'e', 't', 0,  // ID
                                                   0x00, 0x20,  // OpCode ArtPoll, low byte first
                                                   0x00, 0x0E,  // protocol version 14
                                                   0x03,        // flags
                                                   0x00,        // diagnostics priority
                                               }));
    EXPECT_TRUE(sockets.tarnet.sent.empty());
}

TEST_F(ControlPanel, UpdateSendsEveryVisibleDeviceItsHeldChangesInRackOrder)
{
    // Scanning off before the capture starts: a poll may go out while the click is handled.
    user.Click(panel, panel->m_scanControl->m_switch);
    CapturedSockets sockets;
    sockets.update.m_broadcastTexts = Strings({"10.77.0.255"});
    user.Click(panel, panel->m_updateControl->m_switch);
    ASSERT_FALSE(g_autoSend);

    rkBaseNode* first = AddNode(21, 3);
    rkBaseNode* unchanged = AddNode(22, 1);
    rkBaseNode* hidden = AddNode(23, 1);
    rkBaseNode* last = AddNode(24, 1);
    hidden->m_hidden = true;
    testing::internal::CaptureStdout();
    for (rkBaseNode* node : {last, hidden, first})
        node->m_dmxPorts[0]->MarkChanged();
    first->m_dmxPorts[2]->MarkChanged();
    first->m_ethernetPort->MarkChanged();
    last->m_summary->MarkChanged();
    EXPECT_TRUE(sockets.tarnet.sent.empty()) << "held while auto update is off";
    EXPECT_TRUE(sockets.update.sent.empty()) << "held while auto update is off";

    user.Click(panel, panel->m_updateControl->m_button);
    testing::internal::GetCapturedStdout();
    // Only what carries a held change, device by device: the changed DMX ports (port
    // number at byte 8, the untouched port 2 left out), and for the node settings first
    // the read of the device's status they are built over.
    const std::vector<std::pair<wxString, int>> tarnet = {
        {"10.77.0.21", 0x30}, {"10.77.0.21", 0x30},
        {"10.77.0.24", 0x21}, {"10.77.0.24", 0x30},
    };
    // The heartbeats meanwhile may ask the read again, never anything else.
    const std::vector<std::pair<wxString, int>> sent = Sends(sockets.tarnet.sent, 7);
    ASSERT_GE(sent.size(), 4u);
    const std::vector<std::pair<wxString, int>> firstFour(sent.begin(), sent.begin() + 4);
    EXPECT_EQ(firstFour, tarnet);
    for (size_t i = 4; i < sent.size(); ++i)
        EXPECT_EQ(sent[i], tarnet[2]);
    EXPECT_EQ(sockets.tarnet.sent[0].bytes.at(8), 0);
    EXPECT_EQ(sockets.tarnet.sent[1].bytes.at(8), 2);
    // The IP configuration of the one device whose address was changed, broadcast on the
    // subnet and to all, names the device by its identifier at byte 9; then the poll that
    // reads the last device's name.
    ASSERT_GE(sockets.update.sent.size(), 3u);
    const std::vector<SentDatagram> ipConfig(sockets.update.sent.begin(),
                                             sockets.update.sent.begin() + 2);
    EXPECT_EQ(Sends(ipConfig, 9), (std::vector<std::pair<wxString, int>>{{"10.77.0.255", 21},
                                                                         {"255.255.255.255", 21}}));
    for (size_t i = 2; i < sockets.update.sent.size(); ++i)
        EXPECT_EQ(sockets.update.sent[i].host, "10.77.0.24");
    EXPECT_FALSE(first->m_pendingChanges);
    EXPECT_FALSE(last->m_pendingChanges);
    EXPECT_TRUE(hidden->m_pendingChanges);
    EXPECT_FALSE(unchanged->m_pendingChanges);

    // Turning auto update back on sends nothing that still waits; only the read the last
    // device's settings wait for may be asked again.
    sockets.Clear();
    user.Click(panel, panel->m_updateControl->m_switch);
    ASSERT_TRUE(g_autoSend);
    for (const auto& [host, opcode] : Sends(sockets.tarnet.sent, 7))
        EXPECT_EQ(std::make_pair(host, opcode), std::make_pair(wxString("10.77.0.24"), 0x21));
    for (const SentDatagram& datagram : sockets.update.sent)
        EXPECT_EQ(datagram.host, "10.77.0.24");
}

namespace
{
// The dialog closed by the user without adding anything.
struct ExpectAddDevicesClosed : wxExpectModalBase<rkAddDevicesDialog, ExpectAddDevicesClosed>
{
    int OnInvoked(rkAddDevicesDialog*) const override { return wxID_CANCEL; }
};
} // namespace

// The real menu takes the press's release; "Add devices…" is chosen with the keys while
// the pointer rests over the rack, and the dialog closes: the button is drawn released
// without the pointer passing over it.
TEST_F(ControlPanel, RackButtonIsDrawnReleasedOnceAddDevicesCloses)
{
    const rkCanvasButton* button = panel->m_commandsButton;
    const std::string released = Rgb(LightGreyColour());
    const auto drawn = [&] {  // left of the caption
        return PixelAt(PaintWindow(panel), button->m_position + wxPoint(3, 3));
    };
    ASSERT_EQ(drawn(), released);
    bool opened = false;
    bool chosen = false;
    // Keys, as XTest queues them behind the release of the press.
    panel->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        if (std::exchange(opened, true))
            return;
        panel->CallAfter([this] {
            wxUIActionSimulator input;
            input.MouseMove(lab.frame->GetRackPanel()->GetScreenRect().GetBottomRight() -
                            wxPoint(20, 20));
            for (int item = 0; item < 5; ++item)
                input.Char(WXK_DOWN);
            input.Char(WXK_RETURN);
        });
    });
    panel->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        chosen = event.GetId() == rkControlPanel::ID_ADD_DEVICES;
        event.Skip();
    });
    wxTEST_DIALOG(
        {
            user.Click(panel, button);
            ASSERT_TRUE(RunLoopUntil([&] { return chosen; }, 5000)) << "Add devices chosen";
        },
        ExpectAddDevicesClosed());
    EXPECT_EQ(drawn(), released);
}

namespace
{
// A recording strip in a window of its own, shown and laid out by its first paint.
class RecordingStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Strip", wxPoint(0, 0), wxSize(820, 100));
        panel = new RecordingControlPanel(frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        ASSERT_TRUE(RunLoopUntil([&] { return Painted(panel); }, 5000));
    }
    void TearDown() override
    {
        frame->Destroy();
        RunLoopFor(20);
    }

    wxFrame* frame = nullptr;
    RecordingControlPanel* panel = nullptr;
    UserActions user;
};
} // namespace

TEST_F(RecordingStrip, LogoOpensTheMakersWebSite)
{
    user.Click(panel, panel->m_logoButton);
    EXPECT_EQ(panel->m_opened, std::vector<wxString>{PATCHDESK_WEB_ADDRESS});
}

TEST_F(RecordingStrip, OneButtonOpensANativeMenuOfTheRackCommandsUnderIt)
{
    user.Click(panel, panel->m_commandsButton);
    EXPECT_EQ(panel->m_menu, (std::vector<wxString>{wxString::FromUTF8("Save rack\u2026"),
                                                    wxString::FromUTF8("Compare\u2026"),
                                                    wxString::FromUTF8("Universes\u2026"),
                                                    wxString::FromUTF8("Report\u2026"),
                                                    wxString::FromUTF8("Add devices\u2026"),
                                                    wxString(),
                                                    wxString::FromUTF8("Watch sACN universes\u2026"),
                                                    "Listen for DMX"}));
    const rkCanvasButton* button = panel->m_commandsButton;
    EXPECT_EQ(panel->m_menuAt,
              wxPoint(button->m_position.x, button->m_position.y + button->m_size.y));
}
