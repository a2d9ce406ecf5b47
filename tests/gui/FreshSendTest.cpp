// What PatchDesk sends is the user's change on top of what the device holds now: a
// settings message is built over a fresh read, a dialog sends only what the user touched,
// "Update" sends only the messages that carry a held change, and a read-back is never
// counted done on reports a hold dropped. Against the simulator's device model (ModelLab),
// with the user's clicks on the real window.

#include "Device.h"

#include "app/ControlPanel.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasIPTextControl.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasSwitch.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "devices/Condor.h"
#include "devices/DeviceMessages.h"
#include "ports/DMXPort.h"
#include "ports/DMXPortDialog.h"
#include "ports/EthernetPort.h"
#include "ports/EthernetPortDialog.h"
#include "ports/GlobalSettingsDialog.h"
#include "ports/SwitchPort.h"
#include "ports/SwitchPortDialog.h"
#include "support/EventLoop.h"
#include "support/LabRack.h"
#include "support/ModelLab.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int SETTLE_TICKS = 600;

const std::vector<std::string> RACK = {
    "model=robin ip=10.77.0.11 mask=255.255.255.0 name=\"FOH Robin\" devid=0x0B11 id=11 "
    "lock=unlocked display=on dmx1=out:artnet:0x01 dmx2=in:sacn:12 dmx3=out:artnet:0x05",
    "model=plover ip=10.77.0.19 mask=255.255.255.0 name=\"Core Plover\" devid=0x1319 id=119 "
    "lock=unlocked display=on sw1=trunk sw2=normal:10 sw4=normal:20",
    "model=condor ip=10.77.0.21 mask=255.255.255.0 name=\"Main Condor\" devid=0x1521 id=121 "
    "lock=locked display=1min switchports=18 modules=8 dmx1.1=in:sacn:300 dmx1.2=out:shownet:40",
};
enum Device
{
    ROBIN,
    PLOVER,
    CONDOR
};

// An output on the universe code, options 0.
devsim::DmxPortConfig Output(uint16_t code)
{
    return devsim::DmxPortConfig{devsim::kOutput, code, 0};
}

class FreshSend : public ::testing::Test
{
public:
    rkBaseNode* Node(size_t device) { return m_lab.NodeOf(device); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.ok());
        ASSERT_TRUE(m_lab.DiscoverAll(SETTLE_TICKS));
        m_lab.taken.clear();
    }
    void TearDown() override { g_autoSend = true; }

    // A click on the control, as the user makes it; the dialog it opened, if any.
    rkCanvasControl* Click(const rkCanvasControl* control)
    {
        ScrollIntoView(m_lab.rack, control);
        m_user.Click(m_lab.rack, control);
        return m_lab.rack->m_root->m_dialog;
    }
    // The device's panel changes it: what the program holds is now old.
    void AtPanel(size_t device, const std::function<void(devsim::DeviceState&)>& change)
    {
        devsim::DeviceState state = m_lab.devices[device].State();
        change(state);
        m_lab.ReplaceState(device, state);
    }
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            m_lab.Tick();
    }
    void PressUpdate()
    {
        rkControlPanel* panel = m_lab.frame->m_controlPanel;
        panel->OnControlPressed(panel->m_updateControl->m_button);
        m_lab.SendToDevices();
    }
    // Auto Update off: port 1 of the Robin set to sACN in its dialog and held.
    void HoldSacnOnPortOne()
    {
        g_autoSend = false;
        auto* dialog = dynamic_cast<rkDMXPortDialog*>(Click(Node(ROBIN)->m_dmxPorts[0]));
        ASSERT_NE(dialog, nullptr);
        m_user.ClickSegment(m_lab.rack, dialog->m_protocolControl, DmxPortSettings::PROTOCOL_SACN);
        m_user.Click(m_lab.rack, dialog->m_okButton);
        ASSERT_EQ(m_lab.rack->m_root->m_dialog, nullptr);
        ASSERT_TRUE(Node(ROBIN)->m_dmxPorts[0]->m_changed);
    }
    // The switch port set to Disabled in its dialog, and OK.
    void DisablePort(rkSwitchPort* port)
    {
        auto* dialog = dynamic_cast<rkSwitchPortDialog*>(Click(port));
        ASSERT_NE(dialog, nullptr);
        m_user.ClickSegment(m_lab.rack, dialog->m_roleControl, SwitchPortSettings::ROLE_DISABLED);
        m_user.Click(m_lab.rack, dialog->m_okButton);
    }
    // The address typed over the one shown, and OK.
    void TypeAddress(rkEthernetPortDialog* dialog, const char* address)
    {
        m_user.Click(m_lab.rack, dialog->m_ipText);
        for (int i = 0; i < 12; ++i)
            m_user.Key(WXK_BACK);
        m_user.Type(address);
        m_user.Click(m_lab.rack, dialog->m_okButton);
        ASSERT_EQ(m_lab.rack->m_root->m_dialog, nullptr);
    }
    wxString StatusLine() const { return m_lab.frame->GetStatusBar()->GetStatusText(1); }
    size_t Taken(size_t device, const char* request) const
    {
        return m_lab.Taken(device, request).size();
    }

    ModelLab m_lab{RACK};
    UserActions m_user;
};
} // namespace

// A node's lock changed in its dialog while the device was renamed and its display time-out
// changed at its own panel: what goes out is the device's name and time-out with the lock.
TEST_F(FreshSend, NodeSettingsCarryWhatTheDeviceHoldsNowUnderTheUsersChange)
{
    auto* dialog = dynamic_cast<rkGlobalSettingsDialog*>(Click(Node(ROBIN)->m_summary));
    ASSERT_NE(dialog, nullptr);
    m_user.Click(m_lab.rack, dialog->m_lockSwitch);
    ASSERT_TRUE(dialog->m_lockSwitch->m_on);
    AtPanel(ROBIN, [](devsim::DeviceState& robin) {
        robin.name = "Panel Name";
        robin.displayCode = 5;
    });

    m_user.Click(m_lab.rack, dialog->m_okButton);
    m_lab.SendToDevices();
    EXPECT_EQ(Taken(ROBIN, "SetNodeSettings"), 0u) << "sent before the device was read";
    EXPECT_EQ(Taken(ROBIN, "GetNodeStatus"), 1u);
    m_lab.DeliverReplies(m_lab.RepliesInFlight());

    ASSERT_EQ(Taken(ROBIN, "SetNodeSettings"), 1u);
    const devsim::DeviceState& robin = m_lab.devices[ROBIN].State();
    EXPECT_EQ(robin.name, "Panel Name");
    EXPECT_EQ(robin.displayCode, 5);
    EXPECT_EQ(robin.lockCode, 2);
    EXPECT_FALSE(Node(ROBIN)->m_summary->m_changed);
}

// The same for a switch: one message carries every port and the name.
TEST_F(FreshSend, SwitchSettingsCarryThePortsChangedAtThePanel)
{
    rkSwitchPort* port = Node(PLOVER)->m_switchPorts[1];
    auto* dialog = dynamic_cast<rkSwitchPortDialog*>(Click(port));
    ASSERT_NE(dialog, nullptr);
    m_user.ClickSegment(m_lab.rack, dialog->m_roleControl, SwitchPortSettings::ROLE_DISABLED);
    AtPanel(PLOVER, [](devsim::DeviceState& plover) {
        plover.switchPorts[3].vlan = 33;
        plover.name = "Panel Plover";
    });
    m_user.Click(m_lab.rack, dialog->m_okButton);
    m_lab.SendToDevices();
    EXPECT_EQ(Taken(PLOVER, "SetSwitchSettings"), 0u) << "sent before the switch was read";
    m_lab.DeliverReplies(m_lab.RepliesInFlight());

    ASSERT_EQ(Taken(PLOVER, "SetSwitchSettings"), 1u);
    const devsim::DeviceState& plover = m_lab.devices[PLOVER].State();
    EXPECT_EQ(plover.switchPorts[1].role, devsim::kRoleDisabled);
    EXPECT_EQ(plover.switchPorts[3].vlan, 33);
    EXPECT_EQ(plover.name, "Panel Plover");
}

// The read before the send is on its way when the user opens the port again: the message
// waits until the dialog is closed, then goes over a new read, never carrying the open part.
TEST_F(FreshSend, ASettingsMessageWaitsForADialogOpenedOnAPartOfIt)
{
    rkSwitchPort* port = Node(PLOVER)->m_switchPorts[1];
    ASSERT_NO_FATAL_FAILURE(DisablePort(port));
    m_lab.SendToDevices();
    ASSERT_EQ(Taken(PLOVER, "GetSwitchStatus"), 1u);

    ASSERT_NE(Click(port), nullptr);
    m_lab.DeliverReplies(m_lab.RepliesInFlight());
    Ticks(3);
    EXPECT_EQ(Taken(PLOVER, "SetSwitchSettings"), 0u) << "sent with the port open in its dialog";
    EXPECT_TRUE(port->m_changed);

    // Closed with nothing touched: the change confirmed before goes, over a new read.
    const size_t reads = Taken(PLOVER, "GetSwitchStatus");
    m_user.Click(m_lab.rack, dynamic_cast<rkSwitchPortDialog*>(m_lab.rack->m_root->m_dialog)->m_okButton);
    AtPanel(PLOVER, [](devsim::DeviceState& plover) { plover.switchPorts[3].vlan = 44; });
    Ticks(3);
    EXPECT_GT(Taken(PLOVER, "GetSwitchStatus"), reads);
    ASSERT_EQ(Taken(PLOVER, "SetSwitchSettings"), 1u);
    EXPECT_EQ(m_lab.devices[PLOVER].State().switchPorts[1].role, devsim::kRoleDisabled);
    EXPECT_EQ(m_lab.devices[PLOVER].State().switchPorts[3].vlan, 44);
    EXPECT_FALSE(port->m_changed);
}

// A port's speed changed at the panel after the last read; the user changes the port's
// role in its dialog and leaves the speed alone: the speed the switch holds goes out.
TEST_F(FreshSend, APortsUntouchedSpeedFollowsTheSwitch)
{
    rkSwitchPort* port = Node(PLOVER)->m_switchPorts[3];
    AtPanel(PLOVER, [](devsim::DeviceState& plover) { plover.switchPorts[3].speed = 2; });
    ASSERT_NO_FATAL_FAILURE(DisablePort(port));
    m_lab.Exchange();

    ASSERT_EQ(Taken(PLOVER, "SetSwitchSettings"), 1u);
    EXPECT_EQ(m_lab.devices[PLOVER].State().switchPorts[3].role, devsim::kRoleDisabled);
    EXPECT_EQ(m_lab.devices[PLOVER].State().switchPorts[3].speed, 2) << "the old speed went back";
}

// Within the hold after a switch settings message, a port it carried only as a copy
// follows the switch: the next message carries what the panel set there meanwhile.
TEST_F(FreshSend, APanelChangeWithinTheHoldAfterASendIsNotUndoneByTheNext)
{
    ASSERT_NO_FATAL_FAILURE(DisablePort(Node(PLOVER)->m_switchPorts[1]));
    m_lab.Exchange();
    ASSERT_EQ(Taken(PLOVER, "SetSwitchSettings"), 1u);
    AtPanel(PLOVER, [](devsim::DeviceState& plover) { plover.switchPorts[3].speed = 2; });
    ASSERT_NO_FATAL_FAILURE(DisablePort(Node(PLOVER)->m_switchPorts[2]));
    m_lab.Exchange();

    ASSERT_EQ(Taken(PLOVER, "SetSwitchSettings"), 2u);
    EXPECT_EQ(m_lab.devices[PLOVER].State().switchPorts[2].role, devsim::kRoleDisabled);
    EXPECT_EQ(m_lab.devices[PLOVER].State().switchPorts[3].speed, 2) << "the panel's speed was undone";
}

TEST_F(FreshSend, AReadThatFailsSendsNothingAndHoldsTheChangeInRed)
{
    auto* dialog = dynamic_cast<rkGlobalSettingsDialog*>(Click(Node(ROBIN)->m_summary));
    ASSERT_NE(dialog, nullptr);
    m_user.Click(m_lab.rack, dialog->m_lockSwitch);
    m_lab.SetSilent(ROBIN, true);
    m_user.Click(m_lab.rack, dialog->m_okButton);
    m_lab.SendToDevices();
    Ticks(10);  // beyond every retry of the read

    m_lab.SetSilent(ROBIN, false);
    Ticks(2);
    EXPECT_EQ(Taken(ROBIN, "SetNodeSettings"), 0u);
    EXPECT_TRUE(Node(ROBIN)->m_summary->m_changed) << "the change is no longer drawn red";
    EXPECT_TRUE(Node(ROBIN)->m_pendingChanges) << "\"Update\" would not send it";
    EXPECT_TRUE(StatusLine().Contains("FOH Robin")) << StatusLine();
    EXPECT_TRUE(StatusLine().Contains("could not be read")) << StatusLine();

    // "Update" tries again, and this time the device answers.
    PressUpdate();
    m_lab.DeliverReplies(m_lab.RepliesInFlight());
    EXPECT_EQ(Taken(ROBIN, "SetNodeSettings"), 1u);
    EXPECT_EQ(m_lab.devices[ROBIN].State().lockCode, 2);
}

// The device answered the read, then went away before the message reached it: lost, the
// change is the user's again (red, held for "Update"), not dropped for the device's old lock.
TEST_F(FreshSend, AChangeSentToADeviceThatWentAwayUnheardIsHeldAgain)
{
    auto* dialog = dynamic_cast<rkGlobalSettingsDialog*>(Click(Node(ROBIN)->m_summary));
    ASSERT_NE(dialog, nullptr);
    m_user.Click(m_lab.rack, dialog->m_lockSwitch);
    m_user.Click(m_lab.rack, dialog->m_okButton);
    m_lab.SendToDevices();
    m_lab.SetSilent(ROBIN, true);
    m_lab.DeliverReplies(m_lab.RepliesInFlight());  // the read's answers, already on the way
    EXPECT_FALSE(Node(ROBIN)->m_summary->m_changed) << "the message did not go out";
    for (int tick = 0; tick < SETTLE_TICKS && Node(ROBIN)->m_linkState != LINK_LOST; ++tick)
        m_lab.Tick();
    ASSERT_EQ(Node(ROBIN)->m_linkState, LINK_LOST);

    m_lab.SetSilent(ROBIN, false);
    for (int tick = 0; tick < SETTLE_TICKS && Node(ROBIN)->m_linkState != LINK_ALIVE; ++tick)
    {
        m_lab.Tick();
        m_lab.DeliverReplies(m_lab.RepliesInFlight());
    }
    m_lab.DeliverReplies(m_lab.RepliesInFlight());
    EXPECT_EQ(m_lab.devices[ROBIN].State().lockCode, 1);
    EXPECT_TRUE(Node(ROBIN)->m_summary->m_changed) << "the change is no longer drawn red";
    EXPECT_TRUE(Node(ROBIN)->m_settings.locked) << "the device's old lock took the user's place";
    EXPECT_TRUE(StatusLine().Contains("lost before its change could be confirmed")) << StatusLine();

    PressUpdate();
    m_lab.DeliverReplies(m_lab.RepliesInFlight());
    EXPECT_EQ(m_lab.devices[ROBIN].State().lockCode, 2);
}

// "Update" sends only what carries a held change: a port the user did not touch keeps
// what its panel gave it, and neither the node settings nor the address go out.
TEST_F(FreshSend, UpdateSendsOnlyTheMessagesThatCarryAHeldChange)
{
    ASSERT_NO_FATAL_FAILURE(HoldSacnOnPortOne());
    AtPanel(ROBIN, [](devsim::DeviceState& robin) {
        robin.dmxPorts[2] = Output(0x0209);
        robin.lockCode = 2;
    });

    PressUpdate();
    m_lab.DeliverReplies(m_lab.RepliesInFlight());
    Ticks(2);

    ASSERT_EQ(Taken(ROBIN, "SetDmxPort"), 1u);
    EXPECT_EQ(m_lab.Taken(ROBIN, "SetDmxPort")[0].bytes[8], 0) << "port 1 on the wire is 0";
    EXPECT_EQ(Taken(ROBIN, "SetNodeSettings"), 0u);
    EXPECT_EQ(Taken(ROBIN, "SetIpConfig"), 0u);
    const devsim::DeviceState& robin = m_lab.devices[ROBIN].State();
    EXPECT_EQ(robin.dmxPorts[0].universeCode >> 8, 3) << "sACN";
    EXPECT_EQ(robin.dmxPorts[2].universeCode, 0x0209);
    EXPECT_EQ(robin.lockCode, 2);
}

// Looking is not changing: a dialog closed with nothing touched sends nothing, and a change
// made at the device while it was open stays.
TEST_F(FreshSend, ADialogClosedWithNothingTouchedSendsNothing)
{
    struct Case
    {
        const char* name;
        std::function<rkCanvasControl*(FreshSend&)> item;
        std::function<void(devsim::DeviceState&)> atPanel;
        std::function<bool(const devsim::DeviceState&)> panelChangeKept;
    };
    const Case cases[] = {
        {"node settings", [](FreshSend& t) { return t.Node(ROBIN)->m_summary; },
         [](devsim::DeviceState& s) { s.lockCode = 2; },
         [](const devsim::DeviceState& s) { return s.lockCode == 2; }},
        {"DMX port", [](FreshSend& t) { return t.Node(ROBIN)->m_dmxPorts[1]; },
         [](devsim::DeviceState& s) { s.dmxPorts[1] = Output(0x0207); },
         [](const devsim::DeviceState& s) { return s.dmxPorts[1].universeCode == 0x0207; }},
        {"switch port", [](FreshSend& t) { return t.Node(PLOVER)->m_switchPorts[3]; },
         [](devsim::DeviceState& s) { s.switchPorts[3].vlan = 44; },
         [](const devsim::DeviceState& s) { return s.switchPorts[3].vlan == 44; }},
        {"network", [](FreshSend& t) { return t.Node(ROBIN)->m_ethernetPort2; },
         [](devsim::DeviceState& s) { s.mask = 0xFFFF0000; },
         [](const devsim::DeviceState& s) { return s.mask == 0xFFFF0000; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkCanvasControl* dialog = Click(c.item(*this));
        ASSERT_NE(dialog, nullptr);
        const size_t device = c.item(*this) == Node(PLOVER)->m_switchPorts[3] ? PLOVER : ROBIN;
        AtPanel(device, c.atPanel);
        Ticks(25);  // replies and a poll arrive under the open dialog
        m_lab.taken.clear();
        rkCanvasControl* ok = nullptr;
        for (rkCanvasControl* child : *dialog->m_children)
            if (child->m_label == "OK")
                ok = child;
        ASSERT_NE(ok, nullptr);
        m_user.Click(m_lab.rack, ok);
        EXPECT_EQ(m_lab.rack->m_root->m_dialog, nullptr);
        m_lab.SendToDevices();
        m_lab.DeliverReplies(m_lab.RepliesInFlight());
        for (const TakenRequest& request : m_lab.taken)
            EXPECT_EQ(request.request.rfind("Set", 0), std::string::npos)
                << request.request << " sent by an untouched dialog";
        EXPECT_TRUE(c.panelChangeKept(m_lab.devices[device].State()));
    }
}

// The name is the poll reply's; the node status's bytes there are not defined and may hold
// anything on a real device.
TEST_F(FreshSend, TheNameComesFromThePollReplyAlone)
{
    AtPanel(ROBIN, [](devsim::DeviceState& robin) { robin.name = "Renamed"; });
    Ticks(25);  // a second: a discovery poll and its replies
    EXPECT_EQ(Node(ROBIN)->m_settings.name, "Renamed") << "a renamed device keeps its old name";

    // A status with other bytes where no name is defined renames nothing.
    std::vector<uint8_t> status(NodeStatusMsg::MIN_SIZE, 0);
    const uint8_t header[] = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x80, 0x21};
    std::copy(std::begin(header), std::end(header), status.begin());
    std::fill(status.begin() + 8, status.begin() + 26, 'x');
    status[NodeStatusMsg::LOCK] = 1;
    Node(ROBIN)->OnTarnetMessage(status.data(), static_cast<int>(status.size()));
    EXPECT_EQ(Node(ROBIN)->m_settings.name, "Renamed");
}

// Device static, its network dialog open on Manual; set to DHCP at its panel; the user
// types an address and OK: the address goes out, as a static one.
TEST_F(FreshSend, AnOpenNetworkDialogKeepsItsModeWhenTheDeviceChangesIt)
{
    auto* dialog = dynamic_cast<rkEthernetPortDialog*>(Click(Node(ROBIN)->m_ethernetPort2));
    ASSERT_NE(dialog, nullptr);
    AtPanel(ROBIN, [](devsim::DeviceState& robin) { robin.dhcp = true; });
    Ticks(25);
    ASSERT_NO_FATAL_FAILURE(TypeAddress(dialog, "10.77.0.41"));
    m_lab.SendToDevices();

    const std::vector<TakenRequest> sent = m_lab.Taken(ROBIN, "SetIpConfig");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(m_lab.devices[ROBIN].State().ip, 0x0A4D0029u) << "the typed address was lost";
    EXPECT_FALSE(m_lab.devices[ROBIN].State().dhcp);
}

// Device static, its network dialog open and closed untouched while the device went to
// DHCP at its panel. Opened again, the dialog shows DHCP; a press on the address field
// and OK must not send Manual, which the user never chose.
TEST_F(FreshSend, ANetworkDialogOpensOnWhatTheDeviceHoldsNow)
{
    rkEthernetPort* port = Node(ROBIN)->m_ethernetPort2;
    auto* first = dynamic_cast<rkEthernetPortDialog*>(Click(port));
    ASSERT_NE(first, nullptr);
    AtPanel(ROBIN, [](devsim::DeviceState& robin) { robin.dhcp = true; });
    Ticks(25);
    m_user.Click(m_lab.rack, first->m_okButton);
    ASSERT_EQ(m_lab.rack->m_root->m_dialog, nullptr);
    Ticks(25);

    auto* dialog = dynamic_cast<rkEthernetPortDialog*>(Click(port));
    ASSERT_NE(dialog, nullptr);
    constexpr int dhcpSegment = 1;
    EXPECT_EQ(dialog->m_dhcpControl->m_selection, dhcpSegment) << "the dialog opened on Manual";
    m_user.Click(m_lab.rack, dialog->m_ipText);
    m_user.Click(m_lab.rack, dialog->m_okButton);
    m_lab.SendToDevices();
    Ticks(25);
    EXPECT_TRUE(m_lab.devices[ROBIN].State().dhcp) << "Manual went out, which the user did not choose";
}

// Auto Update off, the Plover's new address held; Auto Update on, a switch port changed
// goes out at once. The address is still held (red), so "Update" must send it.
TEST_F(FreshSend, AnAddressHeldPastASwitchSettingsSendGoesOutOnUpdate)
{
    g_autoSend = false;
    auto* network = dynamic_cast<rkEthernetPortDialog*>(Click(Node(PLOVER)->m_ethernetPort2));
    ASSERT_NE(network, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeAddress(network, "10.77.0.46"));
    ASSERT_TRUE(Node(PLOVER)->m_net.netChanged);

    g_autoSend = true;
    ASSERT_NO_FATAL_FAILURE(DisablePort(Node(PLOVER)->m_switchPorts[1]));
    m_lab.SendToDevices();
    m_lab.DeliverReplies(m_lab.RepliesInFlight());
    Ticks(3);
    ASSERT_EQ(Taken(PLOVER, "SetSwitchSettings"), 1u);

    PressUpdate();
    EXPECT_EQ(m_lab.devices[PLOVER].State().ip, 0x0A4D002Eu) << "Update left the held address unsent";
    EXPECT_FALSE(Node(PLOVER)->m_net.netChanged);
}

// Auto Update off: a press that changes nothing in a dialog (the cursor put in a field,
// the segment already shown pressed again), then OK. The device is changed at its panel;
// "Update" must not send the program's old copy over it.
TEST_F(FreshSend, APressThatChangesNothingOnlyLooks)
{
    struct Case
    {
        const char* name;
        size_t device;
        std::function<rkCanvasControl*(FreshSend&)> item;
        std::function<const rkCanvasControl*(rkCanvasControl*)> pressed;
        std::function<void(devsim::DeviceState&)> atPanel;
        std::function<bool(const devsim::DeviceState&)> panelChangeKept;
    };
    const Case cases[] = {
        {"name field", ROBIN, [](FreshSend& t) { return t.Node(ROBIN)->m_summary; },
         [](rkCanvasControl* d) { return dynamic_cast<rkGlobalSettingsDialog*>(d)->m_nameText; },
         [](devsim::DeviceState& s) { s.name = "Renamed"; },
         [](const devsim::DeviceState& s) { return s.name == "Renamed"; }},
        {"display shown", PLOVER, [](FreshSend& t) { return t.Node(PLOVER)->m_summary; },
         [](rkCanvasControl* d) { return dynamic_cast<rkGlobalSettingsDialog*>(d)->m_displayControl; },
         [](devsim::DeviceState& s) { s.displayCode = 5; },
         [](const devsim::DeviceState& s) { return s.displayCode == 5; }},
        {"address field", ROBIN, [](FreshSend& t) { return t.Node(ROBIN)->m_ethernetPort2; },
         [](rkCanvasControl* d) { return dynamic_cast<rkEthernetPortDialog*>(d)->m_ipText; },
         [](devsim::DeviceState& s) { s.mask = 0xFFFF0000; },
         [](const devsim::DeviceState& s) { return s.mask == 0xFFFF0000; }},
    };
    g_autoSend = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkCanvasControl* dialog = Click(c.item(*this));
        ASSERT_NE(dialog, nullptr);
        const rkCanvasControl* pressed = c.pressed(dialog);
        if (auto* segments = dynamic_cast<const rkCanvasSegementedControl*>(pressed))
            m_user.ClickSegment(m_lab.rack, segments, segments->m_selection);
        else
            m_user.Click(m_lab.rack, pressed);
        for (rkCanvasControl* child : *dialog->m_children)
            if (child->m_label == "OK")
                m_user.Click(m_lab.rack, child);
        ASSERT_EQ(m_lab.rack->m_root->m_dialog, nullptr);
        AtPanel(c.device, c.atPanel);
        Ticks(25);
        PressUpdate();
        m_lab.DeliverReplies(m_lab.RepliesInFlight());
        Ticks(5);
        EXPECT_TRUE(c.panelChangeKept(m_lab.devices[c.device].State())) << "the old copy went out";
    }
}

// Auto Update off, a switch port's change held; "Update" pressed while the port is open
// in its dialog skips it. Closed with nothing touched, it is still red: the next "Update"
// must send it.
TEST_F(FreshSend, AChangeSkippedUnderAnOpenDialogGoesOnTheNextUpdate)
{
    g_autoSend = false;
    rkSwitchPort* port = Node(PLOVER)->m_switchPorts[1];
    ASSERT_NO_FATAL_FAILURE(DisablePort(port));
    auto* dialog = dynamic_cast<rkSwitchPortDialog*>(Click(port));
    ASSERT_NE(dialog, nullptr);
    PressUpdate();
    m_lab.DeliverReplies(m_lab.RepliesInFlight());
    Ticks(3);
    EXPECT_EQ(Taken(PLOVER, "SetSwitchSettings"), 0u) << "sent with the port open in its dialog";
    m_user.Click(m_lab.rack, dialog->m_okButton);
    ASSERT_TRUE(port->m_changed);

    PressUpdate();
    m_lab.DeliverReplies(m_lab.RepliesInFlight());
    Ticks(3);
    EXPECT_EQ(m_lab.devices[PLOVER].State().switchPorts[1].role, devsim::kRoleDisabled)
        << "the held port never went";
    EXPECT_FALSE(port->m_changed);
}

// Auto Update off; port 2 set to sACN 12... the device ignores the port setting; the
// address changes; "Update". The read-back the move starts must not count replies the
// hold dropped as read: the rack ends showing what the device holds.
TEST_F(FreshSend, AReadBackWithinTheHoldIsAskedAgainAfterIt)
{
    AtPanel(ROBIN, [](devsim::DeviceState& robin) { robin.faults.ignore.insert("SetDmxPort"); });
    g_autoSend = false;
    rkBaseNode* robin = Node(ROBIN);
    auto* port = dynamic_cast<rkDMXPortDialog*>(Click(robin->m_dmxPorts[2]));
    ASSERT_NE(port, nullptr);
    m_user.ClickSegment(m_lab.rack, port->m_protocolControl, DmxPortSettings::PROTOCOL_SACN);
    m_user.Click(m_lab.rack, port->m_okButton);
    ASSERT_EQ(robin->m_dmxPorts[2]->m_settings.protocol, DmxPortSettings::PROTOCOL_SACN);
    auto* network = dynamic_cast<rkEthernetPortDialog*>(Click(robin->m_ethernetPort2));
    ASSERT_NE(network, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeAddress(network, "10.77.0.42"));

    PressUpdate();
    ASSERT_TRUE(m_lab.DiscoverAll(SETTLE_TICKS));
    Ticks(60);
    EXPECT_EQ(m_lab.devices[ROBIN].State().ip, 0x0A4D002Au);
    EXPECT_EQ(robin->m_dmxPorts[2]->m_settings.protocol, DmxPortSettings::PROTOCOL_ARTNET)
        << "the rack shows " << robin->m_dmxPorts[2]->GetUniverseText().utf8_string()
        << ", which the device never took";
}

// A module pulled and another put in its slot: its ports are unread until the walk reads
// them, and what the first module held is never written onto the second.
TEST_F(FreshSend, AModulePutBackIsReadAgainBeforeAnythingIsSent)
{
    g_autoSend = false;
    rkBaseNode* condor = Node(CONDOR);
    auto* host = dynamic_cast<rkCondor*>(condor);
    ASSERT_NE(host, nullptr);
    rkBaseNode* module = host->m_modules[0];
    ASSERT_NE(module, nullptr);
    auto* dialog = dynamic_cast<rkDMXPortDialog*>(Click(module->m_dmxPorts[1]));
    ASSERT_NE(dialog, nullptr);
    m_user.ClickSegment(m_lab.rack, dialog->m_directionControl, DmxPortSettings::DIRECTION_DISABLED);
    m_user.Click(m_lab.rack, dialog->m_okButton);

    const std::vector<devsim::DmxPortConfig> first = m_lab.devices[CONDOR].State().modules[0];
    AtPanel(CONDOR, [](devsim::DeviceState& s) { s.modules[0].clear(); });
    Ticks(45);
    ASSERT_EQ(module->m_linkState, LINK_LOST);
    AtPanel(CONDOR, [&](devsim::DeviceState& s) {
        s.modules[0] = first;
        for (devsim::DmxPortConfig& port : s.modules[0])
            port = Output(0x0233);
    });
    Ticks(45);
    ASSERT_EQ(module->m_linkState, LINK_HOSTED);
    ASSERT_TRUE(m_lab.DiscoverAll(SETTLE_TICKS));

    for (rkDMXPort* port : module->m_dmxPorts)
    {
        EXPECT_TRUE(port->m_read);
        EXPECT_EQ(port->m_settings.universe, 0x33) << "port " << port->m_portIndex;
    }
    m_lab.taken.clear();
    PressUpdate();
    m_lab.DeliverReplies(m_lab.RepliesInFlight());
    EXPECT_EQ(Taken(CONDOR, "SetDmxPort"), 0u) << "the first module's change went to the second";
}

TEST_F(FreshSend, AModularSwitchDownTo10PortsIsNamedSmall)
{
    ASSERT_EQ(Node(CONDOR)->m_productName, "LinkRay Condor L");
    AtPanel(CONDOR, [](devsim::DeviceState& s) { s.switchPorts.resize(10); });
    Ticks(45);
    EXPECT_EQ(Node(CONDOR)->m_switchPortCount, 10);
    EXPECT_EQ(Node(CONDOR)->m_productName, "LinkRay Condor S");
}

// "Update" holds the changes of a device out of reach, and says why.
// A dialog opened while the device could be reached, closed with OK (Auto Update on)
// after it went out of reach: the change is held, nothing goes to where it cannot arrive.
TEST_F(FreshSend, AnOkHoldsTheChangeOfADeviceThatWentOutOfReach)
{
    auto* dialog = dynamic_cast<rkDMXPortDialog*>(Click(Node(ROBIN)->m_dmxPorts[0]));
    ASSERT_NE(dialog, nullptr);
    m_user.ClickSegment(m_lab.rack, dialog->m_protocolControl, DmxPortSettings::PROTOCOL_SACN);
    const IPv4List addresses = g_localAddresses;
    g_localAddresses = {ModelLab::FACTORY_ADDRESS};  // the computer left the devices' subnet
    m_user.Click(m_lab.rack, dialog->m_okButton);
    m_lab.SendToDevices();
    g_localAddresses = addresses;

    EXPECT_EQ(Taken(ROBIN, "SetDmxPort"), 0u);
    EXPECT_TRUE(Node(ROBIN)->m_dmxPorts[0]->m_changed);
    EXPECT_TRUE(Node(ROBIN)->m_pendingChanges);
    EXPECT_TRUE(StatusLine().Contains("out of reach")) << StatusLine();
}

// Auto Update on: a switch port's change starts the read before the send; the computer
// leaves the devices' subnet before the answer comes. The settings are held, not sent.
TEST_F(FreshSend, AReadAnsweredAfterTheDeviceWentOutOfReachHoldsTheChange)
{
    rkSwitchPort* port = Node(PLOVER)->m_switchPorts[1];
    ASSERT_NO_FATAL_FAILURE(DisablePort(port));
    m_lab.SendToDevices();
    ASSERT_EQ(Taken(PLOVER, "GetSwitchStatus"), 1u);
    const IPv4List addresses = g_localAddresses;
    g_localAddresses = {ModelLab::FACTORY_ADDRESS};  // the computer left the devices' subnet
    m_lab.DeliverReplies(m_lab.RepliesInFlight());
    m_lab.SendToDevices();
    g_localAddresses = addresses;

    EXPECT_EQ(Taken(PLOVER, "SetSwitchSettings"), 0u) << "sent to a device out of reach";
    EXPECT_TRUE(port->m_changed);
    EXPECT_TRUE(Node(PLOVER)->m_pendingChanges);
}

TEST_F(FreshSend, UpdateHoldsTheChangesOfADeviceOutOfReach)
{
    ASSERT_NO_FATAL_FAILURE(HoldSacnOnPortOne());
    const IPv4List addresses = g_localAddresses;
    g_localAddresses = {ModelLab::FACTORY_ADDRESS};  // the computer left the devices' subnet
    ASSERT_FALSE(Node(ROBIN)->IsReachable());

    PressUpdate();
    g_localAddresses = addresses;

    EXPECT_EQ(Taken(ROBIN, "SetDmxPort"), 0u);
    EXPECT_TRUE(Node(ROBIN)->m_dmxPorts[0]->m_changed);
    EXPECT_TRUE(Node(ROBIN)->m_pendingChanges);
    EXPECT_TRUE(StatusLine().Contains("out of reach")) << StatusLine();
}
