// End to end: a user edits switch ports in the real window against simulated switches,
// and the modular switch reads and sends modules that sit after empty slots.

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasNumberKeyboard.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasTextControl.h"
#include "devices/BaseNode.h"
#include "devices/Condor.h"
#include "ports/DMXPort.h"
#include "ports/SwitchPort.h"
#include "ports/SwitchPortDialog.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabRack.h"
#include "support/LabFrame.h"
#include "support/OffScreen.h"
#include "support/RackNodes.h"
#include "support/SwitchSettingsBytes.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Fixture for driving the real rack window against simulated switches. Every case waits on the
// event loop with RunLoopUntil and a timeout in milliseconds instead of assuming replies arrive at
// once.
class SwitchEditing : public ::testing::Test
{
protected:
    // lab.ok() has to hold before any case runs, because every helper below reaches the rack
    // through lab.frame.
    void SetUp() override { ASSERT_TRUE(lab.ok()); }
    // Cases switch g_autoSend to hold edits or to send them at once. Restoring the value captured
    // at construction keeps one case's choice out of the next.
    void TearDown() override { g_autoSend = m_savedAutoSend; }

    // Looked up on each call rather than cached, so every helper goes through the frame's current
    // rack panel.
    rkRackPanel* Rack() { return lab.frame->GetRackPanel(); }

    rkBaseNode* NodeAt(const char* address) { return LabNodeAt(Rack(), address); }

    // Every port of the switch reported and its read-back over.
    static bool ReadBack(const rkBaseNode* node)
    {
        // A null node counts as not read back, which lets waits poll before the node exists.
        // std::all_of is true for an empty port list, so a node with no switch ports only needs
        // QUERY_IDLE.
        return node && node->m_queryStep == QUERY_IDLE &&
               std::all_of(node->m_switchPorts.begin(), node->m_switchPorts.end(),
                           [](const rkSwitchPort* port) { return port->m_read; });
    }

    rkSwitchPortDialog* ClickPort(rkSwitchPort* port)
    {
        // A click on the port must open the port dialog as the rack root's m_dialog. The wait
        // gives up after two seconds and leaves the null to the checks below.
        user.Click(Rack(), port);
        RunLoopUntil([this] { return Rack()->m_root->m_dialog != nullptr; }, 2000);
        // The cast yields null if some other dialog opened, so the equality check fails instead of
        // the cast crashing.
        auto* dialog = dynamic_cast<rkSwitchPortDialog*>(Rack()->m_root->m_dialog);
        EXPECT_NE(dialog, nullptr);
        if (dialog)
        {
            // Guards against the click landing on a neighbouring port, whose dialog would look the
            // same.
            EXPECT_EQ(dialog->EditedControl(), port);
        }
        return dialog;
    }

    // The centre of one segment in the panel's client pixels.
    wxPoint SegmentPoint(const rkCanvasSegementedControl* control, int index)
    {
        // ClientPointOf gives the control's centre. Subtracting half its size gives the top-left,
        // and the segment rectangle is offset from there.
        const wxPoint centre = UserActions::ClientPointOf(Rack(), control);
        // SegmentRect is relative to the control's own top-left. Only its x and width pick the
        // column, and the click lands at half the segment's height.
        const wxRect segment = control->SegmentRect(index);
        // Worked example: a 300×30 control centred at (500,200) whose segment starts at x=200 with
        // width 100 and height 30 gives (350,185) + (250,15) = (600,200).
        return centre - wxPoint(control->m_size.x / 2, control->m_size.y / 2) +
               wxPoint(segment.x + segment.width / 2, segment.height / 2);
    }

    void ClickDigit(const rkSwitchPortDialog* dialog, int digit)
    {
        // The keypad's m_keys run 1 to 9 and then 0, so digit d sits at (d + 9) % 10. Digit 5 is
        // key 4 and digit 0 is key 9.
        user.Click(Rack(), dialog->m_keypad->m_keys[(digit + 9) % 10]);
    }

    void ClickOk(const rkSwitchPortDialog* dialog)
    {
        user.Click(Rack(), dialog->m_okButton);
        // OK has to close the dialog within two seconds. That is EXPECT rather than ASSERT, so a
        // dialog left open still lets the rest of the case report.
        EXPECT_TRUE(RunLoopUntil([this] { return Rack()->m_root->m_dialog == nullptr; }, 2000));
    }


    // SwitchStatus replies the program took since the recorder was last cleared.
    std::vector<Bytes> SwitchStatusReplies()
    {
        // Collects every matching reply since the recorder was last cleared, in arrival order, so
        // .back() is the newest.
        std::vector<Bytes> replies;
        // Only datagrams on the Tarnet socket count. The size check guards the reads of bytes 6
        // and 7, which hold the big-endian opcode 0x8041, the reply form of GetSwitchStatus.
        for (const RecordedNetEvent& event : lab.recorder.events)
            if (event.id == ID_TARNET_SOCKET && event.bytes.size() > 7 && event.bytes[6] == 0x80 &&
                event.bytes[7] == 0x41)
                replies.push_back(event.bytes);
        return replies;
    }

    LabFrame lab;
    UserActions user;

private:
    // Taken from the global when the fixture is built, before any case body can change it.
    const bool m_savedAutoSend = g_autoSend;
};

// Port 5 and port 6 start looped to each other. Looping port 2 to port 5 below therefore has to
// release port 6 as well.
const char* const PLOVER = "model=plover ip=10.77.0.19 devid=0x1319 id=119 name=\"Stage SW\" "
                           "lock=unlocked display=5s mode=0x0203 sw5=loop:6 sw6=loop:5\n";

Bytes EntryOf(const Bytes& message, int portIndex)
{
    // Eight-port settings and status carry 16-byte entries from byte 66. Port index 3 covers bytes
    // 114 to 129. The caller checks that the message is long enough.
    const size_t at = 66 + 16 * portIndex;
    return Bytes(message.begin() + at, message.begin() + at + 16);
}
} // namespace

TEST_F(SwitchEditing, LoopPairingAndVlanGoOutInOneSettingsMessage)
{
    // The simulator answers on lab.m_peer, so the rack sees the device below at its ip.
    DeviceSimulator sim(lab.m_peer, PLOVER);
    ASSERT_TRUE(sim.ok());
    // Ten seconds covers discovery plus the whole status read of all eight ports.
    ASSERT_TRUE(RunLoopUntil([this] { return ReadBack(NodeAt("10.77.0.19")); }, 10000));
    rkBaseNode* plover = NodeAt("10.77.0.19");
    ASSERT_EQ(plover->m_switchPorts[4]->GetRoleText(), "Loop 6");
    g_autoSend = false;  // held until "Update"
    // Scrolls the switch into view so the later clicks land on visible controls.
    Rack()->Scroll(0, plover->m_position.y);

    // Port 2: Trunk/Loop with the mouse, partner 5 on the keypad.
    rkSwitchPortDialog* dialog = ClickPort(plover->m_switchPorts[1]);
    ASSERT_NE(dialog, nullptr);
    // Segment 2 of the role control is Trunk/Loop and segment 1 is Normal, as the pixel checks
    // below confirm. Choosing Loop is what enables the partner field.
    user.ClickAt(Rack(), SegmentPoint(dialog->m_roleControl, 2));
    ASSERT_TRUE(dialog->m_partnerText->m_enabled);
    user.Click(Rack(), dialog->m_partnerText);
    ClickDigit(dialog, 5);  // the dialog's first key starts a fresh entry
    ClickDigit(dialog, 5);
    EXPECT_EQ(dialog->m_partnerText->m_text, "5");

    // Paints the window off screen so the drawn state can be checked pixel by pixel, and keeps a
    // copy beside the tests.
    const wxImage screen = PaintRackWindow(Rack());
    SaveBesideTests(screen, "dialog-switch.png");
    const wxPoint roleAt = UserActions::ClientPointOf(Rack(), dialog->m_roleControl) -
                           wxPoint(dialog->m_roleControl->m_size.x / 2,
                                   dialog->m_roleControl->m_size.y / 2);
    const wxRect normal = dialog->m_roleControl->SegmentRect(1);
    const wxRect loop = dialog->m_roleControl->SegmentRect(2);
    // Samples 3 pixels in from each segment's top-left corner. This avoids borders while staying
    // inside the fill colour.
    EXPECT_EQ(PixelAt(screen, roleAt + wxPoint(loop.x + 3, 3)), "170,170,170")
        << "Trunk/Loop is drawn selected";
    EXPECT_EQ(PixelAt(screen, roleAt + wxPoint(normal.x + 3, 3)), "0,0,0")
        << "Normal is drawn unselected on the dialog's black";
    ClickOk(dialog);

    // Port 4: VLAN 123 typed on the keyboard, speed 100 with the mouse.
    dialog = ClickPort(plover->m_switchPorts[3]);
    ASSERT_NE(dialog, nullptr);
    user.Click(Rack(), dialog->m_vlanText);
    user.Type("123");
    EXPECT_EQ(dialog->m_vlanText->m_text, "123");
    user.ClickAt(Rack(), SegmentPoint(dialog->m_speedControl, 2));
    ClickOk(dialog);

    // Ports 2 and 4 were edited. Port 5 changed as port 2's new partner, and port 6 lost its
    // partner 5, so all four are marked.
    for (int index : {1, 3, 4, 5})
        EXPECT_TRUE(plover->m_switchPorts[index]->m_changed) << "drawn red: port " << index + 1;
    EXPECT_TRUE(plover->m_pendingChanges);
    // g_autoSend is false, so nothing has gone yet. This call sends everything held at once.
    plover->SendAllSettings();  // what "Update" does
    ASSERT_TRUE(RunLoopUntil([&] { return !sim.Received("SetSwitchSettings").empty(); }, 3000));

    // Cleared so that SwitchStatusReplies below sees only replies to the fresh query, not the ones
    // from discovery.
    lab.recorder.events.clear();
    plover->StartQuery();
    ASSERT_TRUE(RunLoopUntil([&] { return !SwitchStatusReplies().empty() && ReadBack(plover); },
                             5000));
    const std::vector<SimulatedRequest> sent = sim.Received("SetSwitchSettings");
    // All four changed ports, including the partner changes, must travel in a single
    // SetSwitchSettings rather than one message per port.
    ASSERT_EQ(sent.size(), 1u) << "every changed port in one message";
    // SwitchEntry takes role, speed and partner-or-VLAN: role 2 is Loop, 1 is Normal, and speed 2
    // is the speed control's segment 2, 100.
    const Bytes expected = StageSwitchSettings({
        SwitchEntry(1, 0, 1),    // port 1: Normal, Auto, VLAN 1
        SwitchEntry(2, 0, 5),    // port 2: looped to port 5
        SwitchEntry(1, 0, 1),    // port 3
        SwitchEntry(1, 2, 123),  // port 4: Normal, speed 100, VLAN 123
        SwitchEntry(2, 0, 2),    // port 5: looped back to port 2
        SwitchEntry(1, 0, 1),    // port 6: released from port 5, Normal on VLAN 1
        SwitchEntry(1, 0, 1),    // port 7
        SwitchEntry(1, 0, 1),    // port 8
    });
    EXPECT_BYTES(sent[0].bytes, expected);
    EXPECT_EQ(sent[0].device, "10.77.0.19");

    // The switch reports the new settings back.
    const Bytes status = SwitchStatusReplies().back();
    // 450 bytes is the eight-port status size. The check guards the EntryOf reads, the last of
    // which ends at byte 194.
    ASSERT_GE(status.size(), 450u);
    EXPECT_BYTES(EntryOf(status, 1), SwitchEntry(2, 0, 5));
    EXPECT_BYTES(EntryOf(status, 4), SwitchEntry(2, 0, 2));
    // VLAN is stored low byte first at entry offset 2. 123 fits in that byte alone.
    EXPECT_EQ(EntryOf(status, 3)[2], 123);
    const char* const shown[] = {"Normal", "Loop 5", "Normal", "Normal",
                                 "Loop 2", "Normal", "Normal", "Normal"};
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE("port " + std::to_string(i + 1));
        EXPECT_EQ(plover->m_switchPorts[i]->GetRoleText(), shown[i]);
        // Once the switch's own status is read back, the changed marks (drawn red) must be gone.
        EXPECT_FALSE(plover->m_switchPorts[i]->m_changed);
    }
    EXPECT_EQ(plover->m_switchPorts[3]->m_settings.vlan, 123);
    EXPECT_FALSE(plover->m_pendingChanges);
}

namespace
{
// Each device has an empty slot before a filled one. Modules count 4 ports in slot 1 for the first
// device, and 2 in slot 0 and 3 in slot 2 for the second, with one DMX port preset on each module
// after the gap.
const char* const CONDORS =
    "model=condor ip=10.77.0.21 devid=0x1521 id=121 switchports=10 modules=0/4 "
    "dmx2.4=out:shownet:9\n"
    "model=condor ip=10.77.0.22 devid=0x1622 id=122 switchports=10 modules=2/0/3 "
    "dmx3.2=in:sacn:200:0x11223344\n";

// Every module port the switch's table names, reported; the walk over.
bool ModulesReadBack(const rkCondor* condor)
{
    // A null condor or one still mid-query counts as not read, so waits can poll before the rack
    // has the device.
    if (!condor || condor->m_queryStep != QUERY_IDLE)
        return false;
    // For each slot, every port the switch's module table names must have been read. A slot whose
    // table count is nonzero but has no module object also fails.
    for (int slot = 0; slot < rkCondor::MODULE_SLOTS; ++slot)
        for (int j = 0; j < condor->m_moduleDmxCount[slot]; ++j)
            if (!condor->m_modules[slot] || !condor->m_modules[slot]->m_dmxPorts[j]->m_read)
                return false;
    return true;
}

// SetDmxPort in its 164-byte output form, Art-Net universe code.
Bytes OutputSetDmxPort(uint8_t portNumber, uint16_t universeCode, uint32_t options)
{
    // Header of the expected message: magic, version, and opcode 0x0030 big-endian. The port
    // number follows, then direction, enable and form bytes.
    Bytes message = {
        0x00, 0x36, 0x93, 0x16,  // magic
        0x00, 0x01,              // version
        0x00, 0x30,              // opcode SetDmxPort
        portNumber,              // 16 x (slot + 1) + port on the module
        2,                       // direction Output
        1,                       // enabled
        2,                       // output form
        static_cast<uint8_t>(universeCode >> 8), static_cast<uint8_t>(universeCode),
    };
    // Zero padding up to byte 160. The four option bytes then end the message at 164 bytes.
    message.resize(160, 0);
    const Bytes optionWord = {static_cast<uint8_t>(options >> 24),  // option word, big-endian
                              static_cast<uint8_t>(options >> 16),
                              static_cast<uint8_t>(options >> 8), static_cast<uint8_t>(options)};
    message.insert(message.end(), optionWord.begin(), optionWord.end());
    return message;
}
} // namespace

TEST_F(SwitchEditing, ModulesAfterAnEmptySlotAreReadAndSent)
{
    DeviceSimulator sim(lab.m_peer, CONDORS);
    ASSERT_TRUE(sim.ok());
    const char* const addresses[] = {"10.77.0.21", "10.77.0.22"};
    // dynamic_cast yields null if the node at that address is not a condor, which ModulesReadBack
    // and describe both tolerate.
    auto condorAt = [this](const char* address) {
        return dynamic_cast<rkCondor*>(NodeAt(address));
    };
    auto allRead = [&] {
        return std::all_of(std::begin(addresses), std::end(addresses),
                           [&](const char* address) { return ModulesReadBack(condorAt(address)); });
    };
    // Appended to a failed wait so the output shows which query step and port each device was
    // stuck on.
    auto describe = [&] {
        std::string text;
        for (const char* address : addresses)
            if (const rkCondor* condor = condorAt(address))
                text += std::string(address) + " step " + std::to_string(condor->m_queryStep) +
                        " asking for port " + std::to_string(condor->m_queryIndex) + "\n";
        return text;
    };
    // Fifteen seconds covers both switches' status reads plus every module-port walk.
    ASSERT_TRUE(RunLoopUntil(allRead, 15000)) << describe();

    struct Case
    {
        const char* address;
        int slot;         // the module after the gap
        int port;         // on that module
        uint32_t options; // as the module reported them
        std::vector<int> sentPorts;
    };
    // Port numbers are 16 × (slot + 1) + port. The first device's slot 1 yields 32 to 35. The
    // second's slot 0 yields 16 and 17, and its slot 2 yields 48 to 50, so the empty slot 1 is
    // skipped.
    const Case cases[] = {
        {"10.77.0.21", 1, 3, 0, {32, 33, 34, 35}},
        {"10.77.0.22", 2, 1, 0x11223344, {16, 17, 48, 49, 50}},
    };

    // Read back as the modules report them.
    rkBaseNode* sole = condorAt("10.77.0.21")->m_modules[1];
    ASSERT_NE(sole, nullptr);
    EXPECT_EQ(sole->m_dmxPorts[3]->m_settings.protocol, DmxPortSettings::PROTOCOL_SHOWNET);
    EXPECT_EQ(sole->m_dmxPorts[3]->m_settings.universe, 9);
    rkBaseNode* third = condorAt("10.77.0.22")->m_modules[2];
    ASSERT_NE(third, nullptr);
    // The empty slot between the two filled ones gets no module object.
    EXPECT_EQ(condorAt("10.77.0.22")->m_modules[1], nullptr);
    EXPECT_EQ(third->m_dmxPorts[1]->m_settings.direction, DmxPortSettings::DIRECTION_INPUT);
    EXPECT_EQ(third->m_dmxPorts[1]->m_settings.protocol, DmxPortSettings::PROTOCOL_SACN);
    EXPECT_EQ(third->m_dmxPorts[1]->m_settings.universe, 200);
    // The option word read here is expected back unchanged in the SetDmxPort sent below.
    EXPECT_EQ(third->m_dmxPorts[1]->m_settings.options, 0x11223344u);

    g_autoSend = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.address);
        rkCondor* condor = condorAt(c.address);
        // The edit the DMX port dialog makes: output on Art-Net universe 7.
        rkDMXPort* edited = condor->m_modules[c.slot]->m_dmxPorts[c.port];
        edited->m_settings.direction = DmxPortSettings::DIRECTION_OUTPUT;
        edited->m_settings.protocol = DmxPortSettings::PROTOCOL_ARTNET;
        edited->m_settings.universe = 7;
        edited->MarkChanged();
        // Every read port of every module held, so that each filled slot is sent.
        for (rkBaseNode* module : condor->m_modules)
            if (module)
                for (rkDMXPort* port : module->m_dmxPorts)
                    port->m_changed = true;
        condor->SendAllSettings();  // what "Update" does
        // Worked example: slot 1, port 3 gives 16 × 2 + 3 = 35, and slot 2, port 1 gives 49.
        const uint8_t number = static_cast<uint8_t>(16 * (c.slot + 1) + c.port);
        auto sentPorts = [&] {
            std::vector<int> ports;
            // Received lists requests from both devices, so they are filtered by address. Byte 8
            // is the port number.
            for (const SimulatedRequest& request : sim.Received("SetDmxPort"))
                if (request.device == c.address && request.bytes.size() > 8)
                    ports.push_back(request.bytes[8]);
            return ports;
        };
        // Waits until at least as many ports as expected have arrived. The exact list, including
        // order and no extras, is compared next.
        ASSERT_TRUE(RunLoopUntil([&] { return sentPorts().size() >= c.sentPorts.size(); }, 3000));
        EXPECT_EQ(sentPorts(), c.sentPorts);
        for (const SimulatedRequest& request : sim.Received("SetDmxPort"))
        {
            if (request.device == c.address && request.bytes.size() > 8 &&
                request.bytes[8] == number)
            {
                // Only the edited port's message is compared byte for byte. It must carry output,
                // Art-Net 7, and the options the module reported.
                EXPECT_BYTES(request.bytes, OutputSetDmxPort(number, 0x0207, c.options));
            }
        }
        // The port's changed mark must be cleared by the send itself, not by the read-back that
        // follows.
        EXPECT_FALSE(edited->m_changed);

        // The module reports the new setting back.
        lab.recorder.events.clear();
        condor->StartQuery();
        ASSERT_TRUE(RunLoopUntil([&] { return ModulesReadBack(condor); }, 5000)) << describe();
        bool reported = false;
        for (const RecordedNetEvent& event : lab.recorder.events)
            if (event.id == ID_TARNET_SOCKET && event.bytes.size() >= 164 &&
                event.bytes[7] == 0x31 && event.bytes[8] == number)
            {
                reported = true;
                EXPECT_EQ(event.bytes[9], 2) << "direction Output";
                EXPECT_EQ(event.bytes[12], 0x02) << "Art-Net";
                EXPECT_EQ(event.bytes[13], 0x07) << "universe 7";
            }
        EXPECT_TRUE(reported);
    }
}

TEST_F(SwitchEditing, AnEditOnOnePortKeepsTheSpeedAnotherPortRuns)
{
    // The device string puts port 4 on VLAN 1 at speed 100. No other port is named.
    DeviceSimulator sim(lab.m_peer, "model=plover ip=10.77.0.19 devid=0x1319 id=119 "
                                     "sw4=normal:1:100\n");
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(RunLoopUntil([this] { return ReadBack(NodeAt("10.77.0.19")); }, 10000));
    rkBaseNode* plover = NodeAt("10.77.0.19");
    // With auto-send on, OK alone sends the settings, so the wait below needs no explicit send.
    g_autoSend = true;
    Rack()->Scroll(0, plover->m_position.y);

    rkSwitchPortDialog* dialog = ClickPort(plover->m_switchPorts[0]);
    ASSERT_NE(dialog, nullptr);
    user.Click(Rack(), dialog->m_vlanText);
    user.Type("20");
    ClickOk(dialog);
    ASSERT_TRUE(RunLoopUntil([&] { return !sim.Received("SetSwitchSettings").empty(); }, 3000));
    const Bytes sent = sim.Received("SetSwitchSettings")[0].bytes;
    ASSERT_EQ(sent.size(), 450u);
    EXPECT_BYTES(EntryOf(sent, 0), SwitchEntry(1, 0, 20));  // the edit: VLAN 20
    // Port 4's entry must still carry speed code 2. Sending one port's edit rebuilds every entry
    // from what the node holds.
    EXPECT_BYTES(EntryOf(sent, 3), SwitchEntry(1, 2, 1));   // untouched: still 100

    dialog = ClickPort(plover->m_switchPorts[3]);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->m_speedControl, nullptr);
    // Reopening port 4 shows that the node's own copy of the speed survived the send as well.
    EXPECT_EQ(dialog->m_speedControl->m_selection, 2);  // "100"
    ClickOk(dialog);
}
