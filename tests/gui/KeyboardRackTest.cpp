// End to end: the rack by keyboard alone. Real key events (XTest) move the focus ring
// through the strip and the rack, open dialogs, set every field and confirm or cancel;
// the simulated devices show what went out, and the window's pixels show the ring.

#include "app/ControlPanel.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/Colours.h"
#include "common/Controls/CanvasBitmapButton.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasHexKeyboard.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasSwitch.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "common/Controls/CanvasTextControl.h"
#include "common/IPv4.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "common/Controls/CanvasIPTextControl.h"
#include "common/Controls/CanvasNumberKeyboard.h"
#include "ports/DMXPort.h"
#include "ports/DMXPortDialog.h"
#include "ports/EthernetPort.h"
#include "ports/EthernetPortDialog.h"
#include "ports/GlobalSettingsDialog.h"
#include "ports/SwitchPort.h"
#include "ports/SwitchPortDialog.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"
#include "support/NodeSettingsBytes.h"
#include "support/OffScreen.h"
#include "support/RackNodes.h"
#include "support/SwitchSettingsBytes.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const ROBIN = "model=robin ip=10.77.0.12 devid=0x0C12 id=12 name=\"FOH Robin\" "
                          "lock=unlocked display=on extra1=18 extra2=52 "
                          "dmx1=out:artnet:0x01 dmx3=out:sacn:7000:0x0A0B0C0D\n";
const char* const SECOND_ROBIN = "model=robin ip=10.77.0.13 devid=0x0C13 id=13 name=\"Side\"\n";
const char* const THIRD_ROBIN = "model=robin ip=10.77.0.14 devid=0x0C14 id=14 name=\"Back\"\n";
const char* const ROBIN_WITH_MAC = "model=robin ip=10.77.0.12 devid=0x0C12 mac=00:11:22:c3:d4:e5\n";
const char* const PLOVER = "model=plover ip=10.77.0.19 devid=0x1319 id=119 name=\"Stage SW\" "
                           "lock=unlocked display=5s mode=0x0203 sw5=loop:6 sw6=loop:5\n";
constexpr uint8_t SACN_123_HIGH = 0x03;  // sACN codes start at 0x0300
constexpr uint8_t SACN_123_LOW = 0x7B;   // 123
constexpr int MAX_PRESSES = 40;

class KeyboardRack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lab.ok());
        rack = lab.frame->GetRackPanel();
        strip = lab.frame->m_controlPanel;
    }

    // The window as it comes up: the pointer over it (without a window manager the keys
    // go to the window under the pointer) and the strip holding the keyboard's focus.
    void StartAtTheStrip()
    {
        wxUIActionSimulator().MouseMove(rack->ClientToScreen(wxPoint(5, 5)));
        strip->SetFocus();
        RunLoopFor(150);
    }

    // The simulator with these devices, every one read back, and the window as it comes
    // up; the device at the address, or null.
    rkBaseNode* Start(const std::string& devices, size_t count, const char* address)
    {
        sim = std::make_unique<DeviceSimulator>(lab.m_peer, devices);
        if (!sim->ok() || !RunLoopUntil([&] { return LabAllReadBack(rack, count); }, 10000))
            return nullptr;
        StartAtTheStrip();
        return LabNodeAt(rack, address);
    }

    rkCanvasControl* Ring() const { return rack->m_root->m_ringItem; }
    rkCanvasControl* DialogRing() const
    {
        return rack->m_root->m_dialog ? rack->m_root->m_dialog->m_ringItem : nullptr;
    }

    // Tab, one real key at a time, until the ring rests on the leaf.
    bool TabTo(const rkCanvasControl* leaf)
    {
        for (int i = 0; i < MAX_PRESSES && Ring() != leaf; ++i)
            user.Key(WXK_TAB);
        return Ring() == leaf && rack->m_ringShown;
    }

    void Keys(std::initializer_list<int> keys)
    {
        for (int key : keys)
            user.Key(key);
    }

    LabFrame lab;
    std::unique_ptr<DeviceSimulator> sim;
    rkRackPanel* rack = nullptr;
    rkControlPanel* strip = nullptr;
    UserActions user;
};

// Where the ring's four edges cross the middle of each side of a leaf, in client pixels:
// the ring is drawn 3 units outside the box with a pen 2 units wide.
std::vector<wxPoint> RingEdgePoints(rkRackPanel* rack, const rkCanvasControl* leaf, bool inDialog)
{
    const wxPoint at = leaf->RootPosition();
    const wxSize size = leaf->m_size;
    const std::vector<wxPoint> canvas = {{at.x - 3, at.y + size.y / 2},
                                         {at.x + size.x + 3, at.y + size.y / 2},
                                         {at.x + size.x / 2, at.y - 3},
                                         {at.x + size.x / 2, at.y + size.y + 3}};
    std::vector<wxPoint> client;
    for (const wxPoint& point : canvas)
    {
        if (inDialog)
            client.push_back(point);
        else
            client.push_back(wxPoint(int(rack->m_offset.x + rack->m_scale * point.x),
                                     int(rack->m_offset.y + rack->m_scale * point.y -
                                         rack->ScrollPixels())));
    }
    return client;
}

// Every edge of the ring is in the ring's colour.
testing::AssertionResult RingAround(rkRackPanel* rack, const rkCanvasControl* leaf, bool inDialog,
                                    const char* picture)
{
    const wxImage shown = PaintRackWindow(rack);
    SaveBesideTests(shown, picture);
    std::string found;
    bool all = true;
    for (const wxPoint& point : RingEdgePoints(rack, leaf, inDialog))
    {
        const std::string pixel = PixelAt(shown, point);
        found += " " + pixel;
        all = all && pixel == Rgb(FocusRingColour());
    }
    return all ? testing::AssertionSuccess() : testing::AssertionFailure() << "ring edges:" << found;
}

} // namespace

TEST_F(KeyboardRack, TabWalksTheStripThenTheRackAndKeysAloneSetADmxPort)
{
    rkBaseNode* robin = Start(ROBIN, 1, "10.77.0.12");
    ASSERT_NE(robin, nullptr);

    // The strip left to right; the buttons disabled beside the automatic switches are passed.
    struct Stop
    {
        const char* name;
        const rkCanvasControl* control;
    };
    const Stop stripOrder[] = {{"logo", strip->m_logoButton},
                               {"auto scan", strip->m_scanControl->m_switch},
                               {"rack commands", strip->m_commandsButton},
                               {"auto update", strip->m_updateControl->m_switch},
                               {"exit", strip->m_exitButton}};
    for (const Stop& stop : stripOrder)
    {
        SCOPED_TRACE(stop.name);
        user.Key(WXK_TAB);
        EXPECT_EQ(strip->m_root->m_ringItem, stop.control);
        EXPECT_TRUE(strip->m_ringShown);
    }
    // On into the rack, back to the strip, and into the rack again.
    user.Key(WXK_TAB);
    ASSERT_TRUE(RunLoopUntil([&] { return wxWindow::FindFocus() == rack; }, 2000));
    const std::vector<rkCanvasControl*> order = rack->RingOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(Ring(), order.front());
    EXPECT_TRUE(rack->m_ringShown);
    EXPECT_FALSE(strip->m_ringShown) << "one ring at a time";
    user.Key(WXK_TAB, wxMOD_SHIFT);
    EXPECT_EQ(strip->m_root->m_ringItem, strip->m_exitButton);
    EXPECT_TRUE(strip->m_ringShown);
    EXPECT_FALSE(rack->m_ringShown);
    user.Key(WXK_TAB);
    EXPECT_EQ(Ring(), order.front());

    // Tab reaches every DMX port, the node settings and the network settings of the device.
    std::vector<rkCanvasControl*> visited;
    rkDMXPort* third = robin->m_dmxPorts[2];
    for (int i = 0; i < MAX_PRESSES && Ring() != third; ++i)
    {
        visited.push_back(Ring());
        user.Key(WXK_TAB);
    }
    ASSERT_EQ(Ring(), third);
    const auto seen = [&](const rkCanvasControl* leaf) {
        return std::find(visited.begin(), visited.end(), leaf) != visited.end() || leaf == third;
    };
    EXPECT_TRUE(seen(robin->m_summary));
    for (rkDMXPort* port : {robin->m_dmxPorts[0], robin->m_dmxPorts[1]})
        EXPECT_TRUE(seen(port)) << "port " << port->m_portIndex + 1;

    // The arrows move along the row of ports.
    user.Key(WXK_LEFT);
    EXPECT_EQ(Ring(), robin->m_dmxPorts[1]);
    user.Key(WXK_RIGHT);
    EXPECT_EQ(Ring(), third);
    EXPECT_TRUE(RingAround(rack, third, false, "keyboard-ring-port.png"));
    EXPECT_FALSE(RingAround(rack, robin->m_dmxPorts[1], false, "keyboard-ring-port-neighbour.png"));

    // Enter opens the port's dialog with the ring on its first row.
    user.Key(WXK_RETURN);
    auto* dialog = dynamic_cast<rkDMXPortDialog*>(rack->m_root->m_dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_port, third);
    EXPECT_EQ(DialogRing(), dialog->m_directionControl);
    EXPECT_TRUE(RingAround(rack, dialog->m_directionControl, true, "keyboard-ring-dialog.png"));

    // Direction by the arrow, protocol kept, universe on the keypad: 1, 2, 3.
    user.Key(WXK_LEFT);
    EXPECT_EQ(dialog->m_directionControl->m_selection, DmxPortSettings::DIRECTION_INPUT);
    Keys({WXK_TAB, WXK_TAB});
    EXPECT_EQ(DialogRing(), dialog->m_universeText);
    EXPECT_EQ(rack->m_root->m_focus, dialog->m_universeText) << "the ringed field takes the keys";
    user.Key(WXK_TAB);
    ASSERT_EQ(DialogRing(), dialog->m_keypad->m_keys[0]);
    EXPECT_TRUE(RingAround(rack, dialog->m_keypad->m_keys[0], true, "keyboard-ring-keypad.png"));
    for (int key = 1; key <= 3; ++key)
    {
        Keys({WXK_RIGHT, WXK_SPACE});
        EXPECT_EQ(DialogRing(), dialog->m_keypad->m_keys[key]);
    }
    EXPECT_EQ(dialog->m_universeText->m_text, "123");
    user.Key(WXK_DOWN);
    EXPECT_EQ(DialogRing(), dialog->m_keypad->m_keys[7]) << "down a row";
    EXPECT_TRUE(sim->Received("SetDmxPort").empty()) << "nothing goes out before OK";

    user.Key(WXK_TAB);
    EXPECT_EQ(DialogRing(), dialog->m_okButton);
    user.Key(WXK_RETURN);
    EXPECT_EQ(rack->m_root->m_dialog, nullptr);
    ASSERT_TRUE(RunLoopUntil([&] { return !sim->Received("SetDmxPort").empty(); }, 3000));
    RunLoopFor(200);
    const std::vector<SimulatedRequest> sets = sim->Received("SetDmxPort");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].device, "10.77.0.12");
    EXPECT_BYTES(sets[0].bytes,
                 (Bytes{0x00, 0x36, 0x93, 0x16,        // magic
                        0x00, 0x01,                    // version
                        0x00, 0x30,                    // opcode SetDmxPort
                        0x02,                          // port number: the third port
                        0x01,                          // direction input
                        0x01,                          // enabled
                        0x01,                          // input form
                        SACN_123_HIGH, SACN_123_LOW,   // universe code
                        0x64,                          // fixed byte of the input form
                        0x00, 0x00, 0x00,              // unused
                        0x0A, 0x0B, 0x0C, 0x0D}));     // options as the device reported them

    // The ring is back on the port it opened, after the repaints the send brought.
    EXPECT_EQ(Ring(), third);
    RunLoopFor(300);
    EXPECT_TRUE(RingAround(rack, third, false, "keyboard-ring-after-ok.png"));
}

TEST_F(KeyboardRack, NodeSettingsSetByKeysAlone)
{
    rkBaseNode* robin = Start(ROBIN, 1, "10.77.0.12");
    ASSERT_NE(robin, nullptr);
    ASSERT_TRUE(TabTo(robin->m_summary));

    user.Key(WXK_SPACE);
    auto* dialog = dynamic_cast<rkGlobalSettingsDialog*>(rack->m_root->m_dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogRing(), dialog->m_nameText);
    for (size_t i = 0; i < wxString("FOH Robin").length(); ++i)
        user.Key(WXK_BACK);
    user.Type("Stage Left");  // the space is typed, not pressed
    EXPECT_EQ(dialog->m_nameText->m_text, "Stage Left");
    user.Key(WXK_TAB);
    EXPECT_EQ(DialogRing(), dialog->m_displayControl);
    Keys({WXK_RIGHT, WXK_RIGHT, WXK_RIGHT});  // stops at the last segment
    EXPECT_EQ(dialog->m_displayControl->m_selection, 2);
    user.Key(WXK_TAB);
    EXPECT_EQ(DialogRing(), dialog->m_lockSwitch);
    user.Key(WXK_LEFT);
    EXPECT_TRUE(dialog->m_lockSwitch->m_on);
    EXPECT_TRUE(RingAround(rack, dialog->m_lockSwitch, true, "keyboard-ring-lock.png"));
    user.Key(WXK_RETURN);  // on a field, Enter is OK
    EXPECT_EQ(rack->m_root->m_dialog, nullptr);

    ASSERT_TRUE(RunLoopUntil([&] { return !sim->Received("SetNodeSettings").empty(); }, 3000));
    RunLoopFor(200);
    const std::vector<SimulatedRequest> sent = sim->Received("SetNodeSettings");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_BYTES(sent[0].bytes, SetNodeSettingsBytes("Stage Left",
                                                     2,   // locked
                                                     5,   // one minute
                                                     18,  // extra bytes echoed as read
                                                     52));
}

TEST_F(KeyboardRack, EscapeClosesWithoutSendingOrChangingAnything)
{
    rkBaseNode* robin = Start(ROBIN, 1, "10.77.0.12");
    ASSERT_NE(robin, nullptr);

    // A DMX port: every control used, then Escape.
    rkDMXPort* first = robin->m_dmxPorts[0];
    const DmxPortSettings portBefore = first->m_settings;
    const wxString shownBefore = first->GetUniverseText();
    ASSERT_TRUE(TabTo(first));
    user.Key(WXK_RETURN);
    auto* dmx = dynamic_cast<rkDMXPortDialog*>(rack->m_root->m_dialog);
    ASSERT_NE(dmx, nullptr);
    Keys({WXK_LEFT, WXK_TAB, WXK_RIGHT, WXK_TAB, WXK_TAB, WXK_RIGHT, WXK_RETURN});
    EXPECT_NE(first->m_settings.protocol, portBefore.protocol) << "the edit went into the port";
    user.Key(WXK_ESCAPE);
    EXPECT_EQ(rack->m_root->m_dialog, nullptr);
    EXPECT_EQ(first->m_settings.direction, portBefore.direction);
    EXPECT_EQ(first->m_settings.protocol, portBefore.protocol);
    EXPECT_EQ(first->m_settings.universe, portBefore.universe);
    EXPECT_EQ(first->GetUniverseText(), shownBefore);
    EXPECT_FALSE(first->m_changed);
    EXPECT_EQ(Ring(), first) << "the ring stays on the port";

    // The node settings: a name typed and the lock switched, then Escape.
    ASSERT_TRUE(TabTo(robin->m_summary));
    user.Key(WXK_RETURN);
    auto* node = dynamic_cast<rkGlobalSettingsDialog*>(rack->m_root->m_dialog);
    ASSERT_NE(node, nullptr);
    user.Type("X");
    Keys({WXK_TAB, WXK_TAB, WXK_LEFT});
    EXPECT_EQ(robin->m_settings.name, "FOH RobinX");
    user.Key(WXK_ESCAPE);
    EXPECT_EQ(rack->m_root->m_dialog, nullptr);
    EXPECT_EQ(robin->m_settings.name, "FOH Robin");
    EXPECT_FALSE(robin->m_settings.locked);
    EXPECT_EQ(robin->m_summary->m_touched, 0u);
    EXPECT_FALSE(robin->m_summary->m_changed);

    // Nothing went out, and a read-back finds the device as it was.
    RunLoopFor(500);
    EXPECT_TRUE(sim->Received("SetDmxPort").empty());
    EXPECT_TRUE(sim->Received("SetNodeSettings").empty());
    robin->StartQuery();
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 1); }, 5000));
    EXPECT_EQ(first->GetUniverseText(), shownBefore);
    EXPECT_EQ(robin->m_settings.name, "FOH Robin");
}

TEST_F(KeyboardRack, TheRingStaysOnItsPortWhileDevicesGo)
{
    ASSERT_NE(Start(std::string(ROBIN) + SECOND_ROBIN + THIRD_ROBIN, 3, "10.77.0.12"), nullptr);
    // In rack order, whichever answered first on top; the ring on the middle one.
    const std::vector<rkBaseNode*> robins = RackNodes(rack);
    ASSERT_EQ(robins.size(), 3u);
    rkDMXPort* port = robins[1]->m_dmxPorts[1];
    ASSERT_TRUE(TabTo(port));
    Keys({WXK_RIGHT, WXK_LEFT});
    EXPECT_EQ(Ring(), port);
    const int topBefore = port->RootPosition().y;

    // The devices fall silent, so none is found again once it is taken out (they would
    // turn lost only after five seconds).
    sim->ToggleSilence();
    // The device above goes: the rack closes up and the ring follows its port.
    rack->RemoveDevice(robins[0]);
    ASSERT_TRUE(RunLoopUntil([&] { return port->RootPosition().y < topBefore; }, 3000));
    RunLoopFor(200);
    EXPECT_EQ(Ring(), port);
    EXPECT_TRUE(RingAround(rack, port, false, "keyboard-ring-relaid.png"));

    // The device with the ring goes: the ring moves on to the next device's first control.
    rack->RemoveDevice(robins[1]);
    RunLoopFor(200);
    EXPECT_EQ(Ring(), robins[2]->m_summary);
    EXPECT_TRUE(RingAround(rack, robins[2]->m_summary, false, "keyboard-ring-handed-on.png"));

    // The last goes too: no ring on a freed control, and Tab carries on to the strip.
    rack->RemoveDevice(robins[2]);
    RunLoopFor(200);
    EXPECT_EQ(Ring(), nullptr);
    user.Key(WXK_TAB, wxMOD_SHIFT);
    EXPECT_EQ(strip->m_root->m_ringItem, strip->m_exitButton) << "the empty rack passes Tab on";
}

TEST_F(KeyboardRack, TheRackScrollsToKeepTheRingInView)
{
    std::string devices;
    for (int i = 0; i < 6; ++i)
        devices += wxString::Format("model=robin ip=10.77.0.%d devid=0x0C%d id=%d\n", 20 + i, 20 + i,
                                    20 + i).ToStdString();
    ASSERT_NE(Start(devices, 6, "10.77.0.20"), nullptr);
    const auto inView = [&](const rkCanvasControl* leaf) {
        const double top = rack->m_offset.y + rack->m_scale * leaf->RootPosition().y - rack->ScrollPixels();
        return top >= 0 && top + rack->m_scale * leaf->m_size.y <= rack->GetClientSize().y;
    };
    for (int i = 0; i < MAX_PRESSES && !rack->m_ringShown; ++i)
        user.Key(WXK_TAB);
    ASSERT_TRUE(rack->m_ringShown);

    // Down the whole rack and on to the strip; every control is shown as the ring reaches it.
    int deepest = 0;
    size_t visited = 0;
    while (rack->m_ringShown && visited <= rack->RingOrder().size())
    {
        EXPECT_TRUE(inView(Ring())) << "control " << visited << " at scroll " << rack->ScrollPixels();
        deepest = std::max(deepest, rack->ScrollPixels());
        ++visited;
        user.Key(WXK_TAB);
    }
    EXPECT_EQ(visited, rack->RingOrder().size());
    EXPECT_GT(deepest, 0) << "the rack is taller than the window, so it scrolled";
    EXPECT_TRUE(strip->m_ringShown);

    // Back from the strip to the last control, then from the top again.
    user.Key(WXK_TAB, wxMOD_SHIFT);
    EXPECT_EQ(Ring(), rack->RingOrder().back());
    EXPECT_TRUE(inView(Ring()));
    rack->Scroll(0, 0);
    user.Key(WXK_UP);  // within the device: its ring leaf is shown again
    EXPECT_TRUE(inView(Ring()));
}

TEST_F(KeyboardRack, NetworkSettingsSetByKeysAlone)
{
    rkBaseNode* robin = Start(ROBIN_WITH_MAC, 1, "10.77.0.12");
    ASSERT_NE(robin, nullptr);
    ASSERT_TRUE(TabTo(robin->m_ethernetPort2));

    user.Key(WXK_RETURN);
    auto* dialog = dynamic_cast<rkEthernetPortDialog*>(rack->m_root->m_dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogRing(), dialog->m_dhcpControl);
    // With DHCP chosen Tab passes the greyed fields; back to Manual it reaches them.
    Keys({WXK_RIGHT, WXK_TAB});
    EXPECT_EQ(DialogRing(), dialog->m_okButton);
    Keys({WXK_TAB, WXK_TAB});
    EXPECT_EQ(DialogRing(), dialog->m_dhcpControl) << "Set to Default, then round to the top";
    Keys({WXK_LEFT, WXK_TAB, WXK_TAB});
    EXPECT_EQ(DialogRing(), dialog->m_maskText);
    for (size_t i = dialog->m_maskText->m_text.length(); i > 0; --i)
        user.Key(WXK_BACK);
    user.Type("255.255.0.0");
    EXPECT_TRUE(RingAround(rack, dialog->m_maskText, true, "keyboard-ring-mask.png"));
    Keys({WXK_TAB, WXK_RETURN});
    EXPECT_EQ(rack->m_root->m_dialog, nullptr);

    ASSERT_TRUE(RunLoopUntil([&] { return !sim->Received("SetIpConfig").empty(); }, 3000));
    Bytes expected = {
        'B', '-', 'N', 0x00,     // magic and its zero byte
        0x00, 0x88,              // opcode SetIpConfig
        0x00, 0x00,              // zero
        0x0C, 0x12, 0x01, 0x03,  // Robin 0x0C12
        0x00, 0x00,              // zero
        12, 0, 77, 10,           // 10.77.0.12 as it was
        0, 0, 255, 255,          // 255.255.0.0 typed
    };
    expected.resize(282, 0x00);
    for (const SimulatedRequest& request : sim->Received("SetIpConfig"))
        EXPECT_BYTES(request.bytes, expected);
}

TEST_F(KeyboardRack, SwitchPortSetByKeysAlone)
{
    rkBaseNode* plover = Start(PLOVER, 1, "10.77.0.19");
    ASSERT_NE(plover, nullptr);
    rkSwitchPort* fourth = plover->m_switchPorts[3];
    ASSERT_TRUE(TabTo(fourth));

    user.Key(WXK_RETURN);
    auto* dialog = dynamic_cast<rkSwitchPortDialog*>(rack->m_root->m_dialog);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->m_speedControl, nullptr);
    EXPECT_EQ(DialogRing(), dialog->m_speedControl);
    Keys({WXK_RIGHT, WXK_RIGHT});  // 100
    user.Key(WXK_DOWN);            // as Tab
    EXPECT_EQ(DialogRing(), dialog->m_roleControl);
    user.Key(WXK_TAB);
    EXPECT_EQ(DialogRing(), dialog->m_vlanText) << "the greyed loop partner is passed";
    user.Type("12");
    user.Key(WXK_TAB);
    ASSERT_EQ(DialogRing(), dialog->m_keypad->m_keys[0]);  // "1", top left
    Keys({WXK_RIGHT, WXK_RIGHT});
    EXPECT_EQ(DialogRing(), dialog->m_keypad->m_keys[2]);
    user.Key(WXK_SPACE);  // "3" on the keypad goes into the field last used
    EXPECT_EQ(dialog->m_vlanText->m_text, "123");
    EXPECT_TRUE(RingAround(rack, dialog->m_keypad->m_keys[2], true, "keyboard-ring-switch.png"));
    user.Key(WXK_TAB);
    EXPECT_EQ(DialogRing(), dialog->m_okButton);
    user.Key(WXK_RETURN);
    EXPECT_EQ(rack->m_root->m_dialog, nullptr);

    ASSERT_TRUE(RunLoopUntil([&] { return !sim->Received("SetSwitchSettings").empty(); }, 3000));
    RunLoopFor(200);
    const std::vector<SimulatedRequest> sent = sim->Received("SetSwitchSettings");
    ASSERT_EQ(sent.size(), 1u);
    const Bytes expected = StageSwitchSettings({
        SwitchEntry(1, 0, 1),    // port 1: Normal, Auto, VLAN 1
        SwitchEntry(1, 0, 1),    // port 2
        SwitchEntry(1, 0, 1),    // port 3
        SwitchEntry(1, 2, 123),  // port 4: Normal, speed 100, VLAN 123
        SwitchEntry(2, 0, 6),    // port 5: looped to port 6, as read
        SwitchEntry(2, 0, 5),    // port 6: looped to port 5
        SwitchEntry(1, 0, 1),    // port 7
        SwitchEntry(1, 0, 1),    // port 8
    });
    EXPECT_BYTES(sent[0].bytes, expected);
}
